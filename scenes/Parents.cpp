#include "scenes/Parents.h"

#include <algorithm>

#include "framework/initiate.h"
#include "framework/languages.h"
#include "framework/parent_choices.h"
#include "framework/play_clock.h"
#include "platform/log.h"
#include "platform/text.h"

namespace abc {

// How the rows are laid out. Six fit between the title and the bar at the bottom, a label
// beside its buttons; more choices go on further pages. On a screen where a button would be
// drawn under 44 points tall (a phone), fewer rows a page, each label above its buttons, and
// every button of the area larger, so a grown-up's finger finds them and the words read.
struct Parents::Layout {
    int rowsPerPage;
    float rowStep;
    float buttonScale;  // of the templates' buttons and the area's own
    float labelY;       // the label's place in its row
    float controlsY;    // the buttons' place in their row
    float controlsX;    // moves a row's buttons across
    float spread;       // widens the spacing of a row's buttons
    // Where a label's box starts and how wide it is: beside its buttons, up to them; above them,
    // the row's width, starting clear of the home button.
    float labelLeft, labelWidth;
};

namespace {

constexpr Color kLabel{0.16f, 0.2f, 0.32f, 1};
constexpr Color kChosenLabel{1, 1, 1, 1};
// Option buttons sit side by side from the template's place; a row with more of them than fit
// at this spacing draws them closer, and smaller, to stay on the screen.
constexpr float kOptionStep = 205;
// Three gaps are the span of four buttons at full spacing: 3 * 205 = 615.
constexpr float kOptionsWidth = 3 * kOptionStep;

constexpr Parents::Layout kBeside{6, 75, 1, 0, 0, 0, 1, -600, 370};
constexpr Parents::Layout kAbove{3, 155, 1.45f, 30, -42, -290, 1.4f, -520, 840};
constexpr float kMinButtonPoints = 44;
constexpr float kSmallestLabel = 0.8f;  // of its size, a long label made to fit its line
constexpr float kFirstControlX = -130;  // the first option's place in the templates
// The area's own buttons that grow with the rows' (its home button is large enough as it is).
constexpr std::string_view kAreaButtons[] = {"report",    "reset",       "page_prev",
                                             "page_next", "confirm_yes", "confirm_no"};

// Fills {0} with n and {1} with m, so "{0}/{1}" with 2 and 3 gives "2/3". A pattern missing from
// the document falls back to the bare number.
std::string format(const Json& pattern, int n, int m = 0) {
    std::string p = pattern.isText() ? pattern.str() : "{0}";
    return replaceAll(replaceAll(p, "{0}", std::to_string(n)), "{1}", std::to_string(m));
}

// The profiles' cards, as large as the layout's buttons and a little apart.
constexpr float kCardBeside = 70, kCardAbove = 100, kCardGap = 16;
constexpr float kCardFromOption = 60;  // the first card's left edge is the first option's
constexpr Color kOtherCard{1, 1, 1, 0.45f};
constexpr Vec2 kShownAt{-310, 300};  // beside the title, clear of it in every language

}  // namespace

Parents::Parents() {
    onClick("onChoiceClick", [this](ObjectRef o) { onChoiceClick(o); });
    onClick("onStepClick", [this](ObjectRef o) { onStepClick(o); });
    onClick("onPageClick", [this](ObjectRef o) { onPageClick(o); });
    onClick("onResetClick", [this](ObjectRef) { onResetClick(); });
    onClick("onProfileClick", [this](ObjectRef o) { onProfileClick(o); });
    onClick("onProfileAddClick", [this](ObjectRef) { onProfileAddClick(); });
    onClick("onProfileActionClick", [this](ObjectRef o) { onProfileActionClick(o); });
    onClick("onResetYesClick", [this](ObjectRef) { onResetYesClick(); });
    onClick("onResetNoClick", [this](ObjectRef) { onResetNoClick(); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
    onClick("onReportClick", [this](ObjectRef) { onReportClick(); });
}

void Parents::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("confirm", confirm);
    b.ref("rows", rows);
    b.ref("templates", templates);
}

void Parents::start() {
    if (cfgName.empty()) cfgName = "JSON/{%LANG%}Parents";
    MySceneScript::start();
    if (Object* c = engine().get(confirm)) c->active = false;
    art = ProfileArt::read(loadCfgFile("JSON/Profiles"));
    chooseLayout();
    fillTexts();
    buildRows();
    showPage(0);
}

int Parents::pageCount() const {
    int n = static_cast<int>(rowObjects.size());
    return std::max(1, (n + layout->rowsPerPage - 1) / layout->rowsPerPage);
}

// The option template's height on this screen, in points, decides.
void Parents::chooseLayout() {
    const View& v = engine().view();
    float pointsPerUnit = v.viewport().h / v.canvasSize.y / std::max(0.01f, v.pixelsPerPoint);
    const Object* option = nullptr;
    if (const Object* t = engine().get(templates))
        for (ObjectRef c : t->children)
            if (const Object* o = engine().get(c); o && o->name == "option") option = o;
    float height = option && option->image ? option->image->size.y * option->localScale.y : 0;
    layout = height * pointsPerUnit < kMinButtonPoints ? &kAbove : &kBeside;
    if (layout->buttonScale == 1) return;
    for (std::string_view name : kAreaButtons)
        if (Object* o = engine().get(canvasObject(name))) {
            o->localScale.x *= layout->buttonScale;
            o->localScale.y *= layout->buttonScale;
            if (name.starts_with("confirm_")) o->localPos.x *= layout->buttonScale * 0.8f;
        }
}

// The keys of "texts" are names of objects on the canvas. A name without a text object is logged
// and skipped, and the rest are still filled.
void Parents::fillTexts() {
    Json texts = cfg["texts"];
    for (const std::string& name : texts.keys()) {
        Object* o = engine().get(canvasObject(name));
        if (!o || !o->text) {
            log::warn("parent area: no text object \"" + name + "\"");
            continue;
        }
        o->text->text = texts[name].str();
    }
}

ObjectRef Parents::canvasObject(std::string_view name) const {
    return engine().world().find(name, false);
}

void Parents::buildRows() {
    if (!engine().get(rows) || !engine().get(templates)) {
        log::warn("parent area: the scene has no rows or no templates; no choices shown");
        return;
    }
    buildProfileRows();
    for (const ChoiceKey& k : choiceKeys()) {
        ObjectRef row = engine().create(std::string(k.key), rows);
        buildRow(k, row);
        rowObjects.push_back(row);
    }
    for (std::size_t i = 0; i < rowObjects.size(); ++i)
        engine().get(rowObjects[i])->localPos = {
            0, -layout->rowStep * static_cast<float>(static_cast<int>(i) % layout->rowsPerPage), 0};
}

// First, the children: a row of their cards (the one chosen full, the others faint) and a +,
// then what can be done to the chosen one. The rows of the choices each child has their own of
// show that child's.
void Parents::buildProfileRows() {
    Json texts = cfg["profiles"];
    auto label = [&](ObjectRef row, const std::string& name, const std::string& fallback) {
        if (Object* o = engine().get(copyTemplate("label", name, row)); o && o->text) {
            o->text->text = texts[name].isText() ? texts[name].str() : fallback;
            placeLabel(*o);
        }
    };
    profileRow = engine().create("profiles", rows);
    label(profileRow, "label", "Child");
    rowObjects.push_back(profileRow);

    ObjectRef actions = engine().create("profile_actions", rows);
    label(actions, "actions_label", "");
    const char* kActions[] = {"picture", "reset", "remove"};
    for (std::size_t i = 0; i < std::size(kActions); ++i) {
        std::string what = kActions[i];
        ObjectRef b = copyTemplate("option", "profile_" + what, actions);
        Object* o = engine().get(b);
        if (!o) continue;
        o->localPos.x += kOptionStep * layout->spread * static_cast<float>(i);
        o->button = Button{"onProfileActionClick", {}};
        engine().userData(b).data = what;
        if (o->text) o->text->text = texts[what].isText() ? texts[what].str() : what;
        if (what == "remove") removeButton = b;
    }
    rowObjects.push_back(actions);
    showProfiles();
}

void Parents::showProfiles() {
    Object* row = engine().get(profileRow);
    if (!row) return;
    std::vector<ObjectRef> old;
    for (ObjectRef c : row->children)
        if (Object* o = engine().get(c); o && o->name.starts_with("profile_")) old.push_back(c);
    for (ObjectRef c : old) {
        engine().world().setParent(c, {}, false);
        engine().destroy(c);
    }
    Profiles& profiles = Profiles::of(engine());
    float size = layout == &kBeside ? kCardBeside : kCardAbove;
    float x = kFirstControlX + layout->controlsX - kCardFromOption + size / 2;
    for (int n : profiles.numbers()) {
        ObjectRef card = profileCard(engine(), art, n, profileRow, "profile_" + std::to_string(n),
                                     {x, layout->controlsY}, size, "onProfileClick");
        if (n != profiles.active())
            for (Object* o : {engine().get(card), engine().get(engine().get(card)->children[0])})
                if (o && o->image)
                    o->image->color = {o->image->color.r * kOtherCard.r,
                                       o->image->color.g * kOtherCard.g,
                                       o->image->color.b * kOtherCard.b, kOtherCard.a};
        x += size + kCardGap;
    }
    if (profiles.count() < Profiles::kMost) {
        ObjectRef add = engine().create("profile_add", profileRow);
        engine().setImage(add, "Pictures/UI/plus");
        Object* a = engine().get(add);
        a->localPos = {x, layout->controlsY, 0};
        float scale = size / (a->image ? std::max(1.0f, a->image->size.x) : size);
        a->localScale = {scale, scale, 1};
        a->button = Button{"onProfileAddClick", {}};
    }
    if (Object* r = engine().get(removeButton)) r->active = profiles.active() != 1;
    // On every page, whose choices and progress these are.
    engine().destroy(canvasObject("profile_shown"));
    if (profiles.count() >= 2)
        profileCard(engine(), art, profiles.active(), engine().mainCanvas(), "profile_shown",
                    kShownAt, kCardBeside);
}

// A row's label, in its place in the row for this layout, on one line: a label longer than its
// box is drawn a little smaller (the rows are too close for a second line).
void Parents::placeLabel(Object& label) const {
    label.localPos = {layout->labelLeft + layout->labelWidth / 2, layout->labelY, 0};
    if (!label.text) return;
    Text& t = *label.text;
    t.box.x = 0;
    float oneLine = estimateTextSize(t).x;
    t.box.x = layout->labelWidth;
    if (oneLine > t.box.x) t.size *= std::max(kSmallestLabel, t.box.x / oneLine);
}

// A row is its label, then a button per value, or a - and + around the value. A row without
// its labels in the document still works, showing the stored values themselves.
void Parents::buildRow(const ChoiceKey& k, ObjectRef row) {
    const std::string key(k.key);
    Json labels = cfg["choices"][key];
    if (!labels.isObject()) log::warn("parent area: no labels for \"" + key + "\"");
    auto labelOr = [](const Json& label, const std::string& fallback) {
        return label.isText() ? label.str() : fallback;
    };
    if (Object* o = engine().get(copyTemplate("label", key + "_label", row)); o && o->text) {
        o->text->text = labelOr(labels["label"], key);
        placeLabel(*o);
    }

    std::vector<std::string> values = k.buttonValues();
    if (k.languages)  // the languages the document names that the content holds, in its order
        for (const std::string& code : labels["values"].keys())
            if (isLanguageCode(code) && Languages::of(engine()).has(code)) values.push_back(code);
    if (values.empty()) {
        for (const char* part : {"minus", "value", "plus"}) {
            ObjectRef o = copyTemplate(part, key + "_" + part, row);
            if (part != std::string_view("value") && engine().get(o))
                engine().userData(o).data = key + (part == std::string_view("minus") ? "=-" : "=+");
        }
        return;
    }
    float step = kOptionStep * layout->spread;
    if (values.size() > 4)
        step = kOptionsWidth * layout->spread / static_cast<float>(values.size() - 1);
    for (std::size_t i = 0; i < values.size(); ++i) {
        ObjectRef b = copyTemplate("option", key + "_" + values[i], row);
        Object* o = engine().get(b);
        if (!o) continue;
        o->localPos.x += step * static_cast<float>(i);
        o->localScale.x *= step / (kOptionStep * layout->spread);
        o->localScale.y *= step / (kOptionStep * layout->spread);
        engine().userData(b).data = key + "=" + values[i];
        if (o->text) o->text->text = labelOr(labels["values"][values[i]], values[i]);
    }
}

// A new object under `parent` with the template's place across, scale and components.
ObjectRef Parents::copyTemplate(std::string_view name, std::string objectName, ObjectRef parent) {
    const Object* from = nullptr;
    if (const Object* t = engine().get(templates))
        for (ObjectRef c : t->children)
            if (const Object* o = engine().get(c); o && o->name == name) from = o;
    if (!from) {
        log::warn("parent area: no template \"" + std::string(name) + "\"");
        return {};
    }
    ObjectRef ref = engine().create(std::move(objectName), parent);
    Object& o = *engine().get(ref);
    o.localPos = {from->localPos.x, 0, 0};
    o.localScale = from->localScale;
    // A button grows, and the buttons of a row move and spread, as the layout says.
    if (from->button) {
        o.localPos = {kFirstControlX + layout->controlsX +
                          (from->localPos.x - kFirstControlX) * layout->spread,
                      layout->controlsY, 0};
        o.localScale.x *= layout->buttonScale;
        o.localScale.y *= layout->buttonScale;
    } else if (name == "value") {
        o.localPos = {kFirstControlX + layout->controlsX +
                          (from->localPos.x - kFirstControlX) * layout->spread,
                      layout->controlsY, 0};
    }
    o.image = from->image;
    o.text = from->text;
    o.button = from->button;
    return ref;
}

void Parents::showPage(int p) {
    page = std::clamp(p, 0, pageCount() - 1);
    for (std::size_t i = 0; i < rowObjects.size(); ++i)
        if (Object* o = engine().get(rowObjects[i]))
            o->active = static_cast<int>(i) / layout->rowsPerPage == page;
    // The page buttons only where there is somewhere to go.
    bool paged = pageCount() > 1;
    for (std::string_view name : {"page_prev", "page_next", "page_label"})
        if (Object* o = engine().get(canvasObject(name))) o->active = paged;
    setText("page_label", format(cfg["page"], page + 1, pageCount()));
    showChoices();
}

void Parents::showChoices() {
    for (ObjectRef row : rowObjects) {
        std::vector<ObjectRef> buttons;
        engine().world().forEachUnder(row, [&](Object& o) {
            // The option buttons are told from the - and + buttons by their handler name, so the
            // "option" template has to carry "onChoiceClick" for its copies to be coloured.
            if (o.button && o.button->handler == "onChoiceClick") buttons.push_back(o.self);
        });
        for (ObjectRef b : buttons) showChoice(*engine().get(b));
    }
    showNumbers();
}

// The chosen value's button is blue with white letters; the others white with dark letters.
void Parents::showChoice(Object& button) {
    const std::string& assignment = button.userData ? button.userData->data : std::string();
    auto eq = assignment.find('=');
    // Without a '=' the test stops before substr() is reached, and the button is drawn as not
    // chosen.
    bool chosen = eq != std::string::npos && choiceIs(engine().settings(), assignment.substr(0, eq),
                                                      assignment.substr(eq + 1));
    std::string picture = chosen ? "Pictures/UI/option_on" : "Pictures/UI/option";
    // The source name is compared first, so a redraw fetches a texture just for the buttons whose
    // state has changed.
    if (button.image && button.image->source != picture) {
        button.image->texture = engine().resources().texture(picture);
        button.image->source = picture;
    }
    if (button.text) button.text->color = chosen ? kChosenLabel : kLabel;
}

void Parents::showNumbers() {
    const Settings& s = engine().settings();
    // A - and + row shows its value in its own "format", a percent by default.
    for (const ChoiceKey& k : choiceKeys()) {
        if (!k.buttonValues().empty()) continue;
        const std::string key(k.key);
        Json pattern = cfg["choices"][key]["format"];
        setText(key + "_value", format(pattern.isText() ? pattern : cfg["percent"],
                                       std::stoi(choiceValue(s, k.key))));
    }
    double seconds = PlayClock::of(engine()).playedToday();
    setText("played_value", format(cfg["minutes"], static_cast<int>(seconds / 60)));
}

void Parents::setText(std::string_view object, std::string text) {
    if (Object* o = engine().get(canvasObject(object)); o && o->text)
        o->text->text = std::move(text);
}

void Parents::onGui(const GuiEvent&) {
    if (!engine().input().backReleased) return;
    // While the reset question is open, back answers it with no; a second press then leaves the
    // page.
    if (Object* c = engine().get(confirm); c && c->active)
        onResetNoClick();
    else
        onHomeClick();
}

void Parents::onChoiceClick(ObjectRef o) {
    Object* b = engine().get(o);
    std::string assignment = b && b->userData ? b->userData->data : "";
    logCall("onChoiceClick " + assignment);
    // An assignment that is not accepted changes nothing on the page.
    if (!storeChoice(engine().settings(), assignment)) return;
    if (assignment.starts_with("parentLang=")) applyLanguage();
    showChoices();
}

void Parents::onStepClick(ObjectRef o) {
    Object* b = engine().get(o);
    std::string data = b && b->userData ? b->userData->data : "";
    logCall("onStepClick " + data);
    auto eq = data.find('=');
    // Data without a '=' gives no key, and a choice without a step is refused too, so the
    // arithmetic below runs with a real step.
    const ChoiceKey* k = eq == std::string::npos ? nullptr : findChoiceKey(data.substr(0, eq));
    if (!k || k->step <= 0) {
        log::warn("parent area: button \"" + data + "\" names no - and + choice");
        return;
    }
    int step = data.substr(eq + 1).starts_with('-') ? -k->step : k->step;
    std::int64_t now = std::stoll(choiceValue(engine().settings(), k->key));
    // The clamp holds the result within the choice's own limits: with a step of 10 and a maximum
    // of 100, 95 becomes 100 and not 105.
    std::int64_t next = std::clamp<std::int64_t>(now + step, k->min, k->max);
    storeChoice(engine().settings(), std::string(k->key) + "=" + std::to_string(next));
    showNumbers();
    // Heard at once, at the new volume.
    if (Json sample = cfg["choices"][std::string(k->key)]["sample"]; sample.isText())
        PlayAudioFile(sample.str());
}

void Parents::onPageClick(ObjectRef o) {
    Object* b = engine().get(o);
    bool back = b && b->userData && b->userData->data == "-";
    logCall(back ? "onPageClick -" : "onPageClick +");
    // Round from the last page to the first, so one button alone reaches every page.
    int pages = pageCount();
    // Going back adds pages - 1 instead of subtracting 1, since a negative remainder in C++ stays
    // negative. With 3 pages, back from page 0 gives (0 + 2) % 3 = 2.
    showPage((page + (back ? pages - 1 : 1)) % pages);
}

void Parents::onResetClick() {
    logCall("onResetClick");
    ask(Asked::ResetChoices);
}

// The second question, in the words of what it asks about.
void Parents::ask(Asked what) {
    asked = what;
    Json texts = what == Asked::ResetChoices ? cfg["texts"] : cfg["profiles"];
    const char* question = what == Asked::ResetChoices   ? "confirm_text"
                           : what == Asked::ResetProfile ? "confirm_reset"
                                                         : "confirm_remove";
    const char* yes = what == Asked::ResetChoices   ? "confirm_yes"
                      : what == Asked::ResetProfile ? "yes_reset"
                                                    : "yes_remove";
    if (texts[question].isText()) setText("confirm_text", texts[question].str());
    if (texts[yes].isText()) setText("confirm_yes", texts[yes].str());
    if (Object* c = engine().get(confirm)) c->active = true;
}

// The rows below show the chosen child's choices, and the report that child's progress.
void Parents::onProfileClick(ObjectRef o) {
    Object* card = engine().get(o);
    int n = card && card->userData ? card->userData->data_i : 0;
    logCall("onProfileClick " + std::to_string(n));
    if (!Profiles::of(engine()).choose(n)) return;
    showProfiles();
    showChoices();
}

void Parents::onProfileAddClick() {
    logCall("onProfileAddClick");
    Profiles& profiles = Profiles::of(engine());
    int n = profiles.add(art.freePicture(profiles));
    if (n == 0) return;
    profiles.choose(n);
    showProfiles();
    showChoices();
}

void Parents::onProfileActionClick(ObjectRef o) {
    Object* b = engine().get(o);
    std::string what = b && b->userData ? b->userData->data : "";
    logCall("onProfileActionClick " + what);
    Profiles& profiles = Profiles::of(engine());
    int n = profiles.active();
    if (what == "picture") {
        profiles.setPicture(n, art.freePicture(profiles, art.nameOf(profiles, n), n));
        showProfiles();
    } else if (what == "reset") {
        ask(Asked::ResetProfile);
    } else if (what == "remove" && n != 1) {
        ask(Asked::RemoveProfile);
    }
}

void Parents::onResetYesClick() {
    logCall("onResetYesClick");
    if (Object* c = engine().get(confirm)) c->active = false;
    Profiles& profiles = Profiles::of(engine());
    switch (asked) {
        case Asked::ResetChoices:
            resetChoices(engine().settings());
            applyLanguage();
            break;
        case Asked::ResetProfile:
            profiles.reset(profiles.active());
            break;
        case Asked::RemoveProfile:
            profiles.remove(profiles.active());
            break;
    }
    showProfiles();
    showChoices();
}

void Parents::onResetNoClick() {
    logCall("onResetNoClick");
    if (Object* c = engine().get(confirm)) c->active = false;
}

void Parents::onReportClick() {
    logCall("onReportClick");
    Initiate::Fade(engine(), "Report", kBlack, 6);
}

void Parents::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

// The language takes effect at once: stored for every scene, the menu's buttons following it as
// the splash would decide, and this page shown again in it.
void Parents::applyLanguage() {
    std::string chosen = ParentChoices::read(engine().settings()).lang;
    std::string code =
        chosen.empty() || !Languages::of(engine()).has(chosen) ? deviceLanguage() : chosen;
    Settings& s = engine().settings();
    s.setText("lang", code);
    s.setInt("disableLangSwitch", code != "ru" ? 1 : 0);
    if (code == lang) return;
    lang = code;
    Initiate::Fade(engine(), "Parents", kBlack, 6);
}

// What the splash gives this device: its entry in the splash's "langs", else the language now.
std::string Parents::deviceLanguage() {
    // An entry that is missing, not text or empty leaves the current language in place, so the
    // code stored by applyLanguage() is not emptied by a gap in the document.
    Json code = loadCfgFile("JSON/Splash")["langs"][engine().app().deviceLanguage];
    return code.isText() && !code.str().empty() ? code.str() : lang;
}

}  // namespace abc
