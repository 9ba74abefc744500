#include "scenes/Report.h"

#include <algorithm>
#include <cmath>

#include "framework/initiate.h"
#include "framework/languages.h"
#include "framework/profiles.h"
#include "framework/progress.h"
#include "platform/log.h"

namespace abc {
namespace {

constexpr int kColumns = 7;
constexpr float kTileSpacing = 88;
constexpr float kTileScale = 80.0f / 96;  // the tile picture is 96 px
constexpr float kLetterScale = 0.2f;      // the 320 px letter pictures, 64 px on a tile
constexpr float kChosenScale = 1.12f;
constexpr Vec2 kShapeAt{36, -34};            // on the tile picture, past the letter's corner
constexpr float kShapeScale = 1.25f;         // the 32 px shape pictures, 33 px on a tile
constexpr float kChosenLetterScale = 0.35f;  // 112 px, as large as letters are stored
constexpr float kBarSpacing = 34, kBarWidth = 24, kBarHeight = 230;
constexpr double kChartMinutes = 10;  // the chart's top is at least ten minutes
constexpr float kDigitWidth = 36;     // a digit picture is 36 x 52
// Digits at least 12 points tall on a phone (their ink is 36 of the picture's 52 px).
constexpr float kSmallDigits = 0.62f, kPanelDigits = 0.62f;
constexpr float kCountRowGap = 46;  // the lines of the counts picture, centred on it
// Today's bar in a colour of its own, apart from every colour of the letters' tiles.
constexpr Color kTodayBar{0.6f, 0.42f, 0.95f, 1};
constexpr Color kPastBar{0.36f, 0.6f, 0.95f, 1};
// Above the letters, right of the back button and the child's card (where children share the
// device); the number in the room its picture leaves.
constexpr Vec2 kWordsAt{-236, 274};
constexpr float kWordsScale = 0.9f, kWordsPicture = 380, kWordsNumberAt = 92;

std::string dayOfMonth(const std::string& date) {
    return date.size() == 10 ? date.substr(8, 2) : "";
}

}  // namespace

Color masteryColour(int mastery) {
    switch (mastery) {
        case static_cast<int>(Mastery::Met):
            return {0.62f, 0.8f, 1, 1};
        case static_cast<int>(Mastery::Practising):
            return {1, 0.72f, 0.35f, 1};
        case static_cast<int>(Mastery::Known):
            return {0.5f, 0.85f, 0.44f, 1};
        default:
            return {0.87f, 0.88f, 0.9f, 1};
    }
}

// The shape a mastery shows beside its colour, so the grid reads without telling colours apart
// (the legend carries the same); none while a letter is not met.
std::string masteryShape(int mastery) {
    switch (mastery) {
        case static_cast<int>(Mastery::Met):
            return "Pictures/UI/mastery_dot";
        case static_cast<int>(Mastery::Practising):
            return "Pictures/UI/mastery_ring";
        case static_cast<int>(Mastery::Known):
            return "Pictures/UI/mastery_star";
        default:
            return "";
    }
}

Report::Report() {
    onClick("onLetterClick", [this](ObjectRef o) { onLetterClick(o); });
    onClick("onBackClick", [this](ObjectRef) { onBackClick(); });
}

void Report::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("grid", grid);
    b.ref("chart", chart);
    b.ref("panel", panel);
}

void Report::start() {
    cfgName = "JSON/{%LANG%}Letter";
    MySceneScript::start();
    image(engine().mainCanvas(), "legend", "Pictures/UI/" + lang + "/report_legend", {-280, -268},
          0.95f);
    // Under the chart's days, inside the panel.
    image(engine().mainCanvas(), "caption", "Pictures/UI/" + lang + "/report_caption", {338, -288},
          0.8f);
    showWhose();
    showWordsRead();
    readAlphabet();
    layOutGrid();
    drawChart();
    showCounts(0);
}

// Where children share the device, whose report this is: the card of the child chosen in the
// parent area, beside the back button.
void Report::showWhose() {
    Profiles& profiles = Profiles::of(engine());
    if (profiles.count() < 2) return;
    ProfileArt art = ProfileArt::read(loadCfgFile("JSON/Profiles"));
    profileCard(engine(), art, profiles.active(), engine().mainCanvas(), "profile_badge",
                {-470, 300}, 90);
}

// The back key leaves the report, as its button does.
void Report::onGui(const GuiEvent&) {
    if (engine().input().backReleased) onBackClick();
}

// The alphabet in the order of the letter pages: each page's letter pair names its letter.
void Report::readAlphabet() {
    std::string box = cfg["containers"].at(0).str();
    for (const Json& page : cfg["list"].children())
        for (const Json& item : page["items"].children()) {
            if (item["container"].str() != box) continue;
            auto chars = utf8Characters(item["name"].str());
            std::string id = item["img"].str();
            if (chars.empty() || !id.starts_with("pair_")) continue;
            letters_.push_back({Languages::of(engine()).cases(lang).capitals(chars.front()),
                                "Pictures/Letters/" + lang + "/upper_" + id.substr(5)});
        }
    if (letters_.empty())
        log::warn("parent report: " + cfgName + " names no letters; the grid is empty");
}

void Report::layOutGrid() {
    for (int k = 0; k < static_cast<int>(letters_.size()); ++k) tiles_.push_back(placeTile(k));
    logCall("layOutGrid " + std::to_string(letters_.size()));
}

// Letter k's tile, in reading order, coloured by the record.
ObjectRef Report::placeTile(int k) {
    int rows = (static_cast<int>(letters_.size()) + kColumns - 1) / kColumns;
    float x = (static_cast<float>(k % kColumns) - (kColumns - 1) / 2.0f) * kTileSpacing;
    float y = ((rows - 1) / 2.0f - static_cast<float>(k / kColumns)) * kTileSpacing;
    ObjectRef tile =
        image(grid, "tile_" + letters_[k].text, "Pictures/UI/report_tile", {x, y}, kTileScale);
    Object* t = engine().get(tile);
    Mastery m = Progress::of(engine()).mastery(lang, letters_[k].text);
    t->image->color = masteryColour(static_cast<int>(m));
    t->button = Button{"onLetterClick", {}};
    t->image->takesHits = true;
    engine().userData(tile).data_i = k;
    image(tile, "letter", letters_[k].picture, {0, 4}, kLetterScale / kTileScale);
    markShape(tile, m);
    return tile;
}

// Above the letters, the words the child has read in this language, all told.
void Report::showWordsRead() {
    image(engine().mainCanvas(), "words_read", "Pictures/UI/" + lang + "/report_words", kWordsAt,
          kWordsScale);
    float left = kWordsAt.x - kWordsPicture * kWordsScale / 2;
    placeNumber(engine().mainCanvas(), Progress::of(engine()).wordsRead(lang),
                {left + kWordsNumberAt * kWordsScale, kWordsAt.y}, kPanelDigits, true);
}

// Fourteen bars, today's last and brightest, each with its minutes above and every other one
// its day below.
void Report::drawChart() {
    Progress& progress = Progress::of(engine());
    std::vector<double> minutes = progress.minutesByDay(Progress::kChartDays);
    double top = std::max(kChartMinutes, *std::max_element(minutes.begin(), minutes.end()));
    std::int64_t today = dayNumber(progress.today()).value_or(0);
    for (int d = 0; d < static_cast<int>(minutes.size()); ++d) {
        float x = (static_cast<float>(d) + 0.5f) * kBarSpacing;
        float h = static_cast<float>(minutes[d] / top) * kBarHeight;
        bool isToday = d + 1 == static_cast<int>(minutes.size());
        if (h >= 1) {
            ObjectRef bar = image(chart, "bar" + std::to_string(d + 1), "Pictures/UI/report_bar",
                                  {x, h / 2}, 1);
            Object* b = engine().get(bar);
            b->image->size = {kBarWidth, h};
            b->image->color = isToday ? kTodayBar : kPastBar;
        }
        auto whole = static_cast<std::int64_t>(std::lround(minutes[d]));
        if (whole > 0) placeNumber(chart, whole, {x, h + 14}, kSmallDigits, true);
        // Every other day has its date, today's among them: two dates large enough to read
        // do not fit side by side under two bars.
        if ((minutes.size() - 1 - d) % 2 != 0) continue;
        std::string day = dayOfMonth(dateText(today - Progress::kChartDays + 1 + d));
        placeNumber(chart, std::stoll(day.empty() ? "0" : day), {x, -18}, kSmallDigits, true);
    }
}

// The chosen letter large, its tile a little larger, and its counts, one a line of the counts
// picture: heard, written, in games, first try, missed.
void Report::showCounts(int k) {
    if (k < 0 || k >= static_cast<int>(letters_.size())) return;
    if (Object* old = engine().get(chosen_ >= 0 ? tiles_[chosen_] : ObjectRef{}))
        old->localScale = {kTileScale, kTileScale, 1};
    chosen_ = k;
    engine().get(tiles_[k])->localScale = {kTileScale * kChosenScale, kTileScale * kChosenScale, 1};
    Object* p = engine().get(panel);
    if (!p) return;
    std::vector<ObjectRef> old = p->children;
    engine().world().detachChildren(panel);
    for (ObjectRef c : old) engine().destroy(c);

    const Letter& l = letters_[k];
    LetterRecord r = Progress::of(engine()).letter(lang, l.text);
    Mastery m = Progress::of(engine()).mastery(lang, l.text);
    // Left of the counts' icons, clear of them on every line.
    ObjectRef tile = image(panel, "chosen_tile", "Pictures/UI/report_tile", {-200, 0}, 1.5f);
    engine().get(tile)->image->color = masteryColour(static_cast<int>(m));
    image(tile, "chosen_letter", l.picture, {0, 4}, kChosenLetterScale / 1.5f);
    markShape(tile, m);
    image(panel, "counts", "Pictures/UI/" + lang + "/report_counts", {10, 0}, 1);
    constexpr int kRows = 5;
    const std::int64_t values[kRows] = {r.heard, r.written, r.came, r.first, r.missed};
    for (int row = 0; row < kRows; ++row) {
        float y = kCountRowGap * ((kRows - 1) / 2.0f - static_cast<float>(row));
        placeNumber(panel, values[row], {165, y}, kPanelDigits, false);
    }
    logCall("showCounts " + l.text);
}

void Report::onLetterClick(ObjectRef o) {
    Object* t = engine().get(o);
    if (!t || !t->userData) return;
    PlayAudioFile("correct", 0.3f);
    showCounts(t->userData->data_i);
}

// Back to the parent area, or to the menu where this build has none.
void Report::onBackClick() {
    logCall("onBackClick");
    std::string back = engine().sceneExists("Parents") ? "Parents" : lang + "Mainmenu";
    Initiate::Fade(engine(), back, kBlack, 6);
}

// ---- Helpers ----

// A whole number in digit pictures, its first digit or its middle at `at`.
void Report::placeNumber(ObjectRef parent, std::int64_t n, Vec2 at, float scale, bool centred) {
    std::string text = std::to_string(std::max<std::int64_t>(0, n));
    float step = kDigitWidth * scale * 0.78f;
    float x = centred ? at.x - step * static_cast<float>(text.size() - 1) / 2 : at.x;
    for (char c : text) {
        image(parent, std::string("digit_") + c, std::string("Pictures/UI/digit_") + c, {x, at.y},
              scale);
        x += step;
    }
}

// The mastery's shape in the tile's lower right corner, over its edge as a badge.
void Report::markShape(ObjectRef tile, Mastery m) {
    std::string shape = masteryShape(static_cast<int>(m));
    if (!shape.empty()) image(tile, "shape", shape, kShapeAt, kShapeScale);
}

// A picture that takes no hits: only the tiles answer a tap.
ObjectRef Report::image(ObjectRef parent, const std::string& name, const std::string& picture,
                        Vec2 at, float scale) {
    ObjectRef o = engine().create(name, parent);
    engine().setImage(o, picture);
    Object* ob = engine().get(o);
    ob->localPos = {at.x, at.y, 0};
    ob->localScale = {scale, scale, 1};
    if (ob->image) ob->image->takesHits = false;
    return o;
}

}  // namespace abc
