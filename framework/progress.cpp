#include "framework/progress.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "framework/languages.h"
#include "framework/my_scene_script.h"
#include "framework/parent_choices.h"
#include "framework/play_clock.h"
#include "platform/limits.h"
#include "platform/log.h"

namespace abc {
namespace {

// Weights of practice: a miss counts four times what a find does, and finds alone bring a
// letter down to half an unmet one's weight; a streak of good days divides that until it lapses
// (a streak of n days lasts 2^n days since its last good day), so a known letter still comes
// back now and then.
constexpr double kMissWeight = 2.0, kFindWeight = 0.5;
constexpr double kMinBase = 0.5, kMinWeight = 0.1, kMaxWeight = 8.0;

}  // namespace

Game recordedGame(const Script& script) {
    const SceneScriptRow* row = script.engine().scripts().rowOf(script);
    if (row && !row->record.empty()) return {row->record};
    log::warn("no game's record for this scene script: its play is not recorded");
    return {};
}

// The proleptic Gregorian calendar, days counted from 1970-01-01 (Howard Hinnant's algorithm).
std::optional<std::int64_t> dayNumber(std::string_view date) {
    int y = 0, m = 0, d = 0;
    if (date.size() != 10 || date[4] != '-' || date[7] != '-') return std::nullopt;
    auto num = [&](std::size_t at, std::size_t len, int& out) {
        auto [p, ec] = std::from_chars(date.data() + at, date.data() + at + len, out);
        return ec == std::errc() && p == date.data() + at + len;
    };
    if (!num(0, 4, y) || !num(5, 2, m) || !num(8, 2, d) || m < 1 || m > 12 || d < 1 || d > 31)
        return std::nullopt;
    y -= m <= 2;
    std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    std::int64_t yoe = y - era * 400;
    std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string dateText(std::int64_t day) {
    day += 719468;
    std::int64_t era = (day >= 0 ? day : day - 146096) / 146097;
    std::int64_t doe = day - era * 146097;
    std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    std::int64_t y = yoe + era * 400;
    std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    std::int64_t mp = (5 * doy + 2) / 153;
    std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
    std::int64_t m = mp + (mp < 10 ? 3 : -9);
    y += m <= 2;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld", static_cast<long long>(y),
                  static_cast<long long>(m), static_cast<long long>(d));
    return buf;
}

int weightedChoice(Random& random, const std::vector<double>& weights) {
    // Whole thousandths, so the draw is the engine's uniform integers and the same everywhere.
    std::vector<int> parts;
    int total = 0;
    for (double w : weights) {
        int p = std::max(1, static_cast<int>(std::lround(std::clamp(w, 0.001, 1000.0) * 1000)));
        parts.push_back(p);
        total += p;
    }
    int r = random.range(0, total);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (r < parts[i]) return static_cast<int>(i);
        r -= parts[i];
    }
    return parts.empty() ? 0 : static_cast<int>(parts.size()) - 1;
}

// ---- The record ----

Progress::Progress(Engine& e) : e_(e) {
    std::string& today = e.app().today;
    if (!dayNumber(today)) {
        log::warn("no date for the record (\"" + today + "\"); days are counted as 1970-01-01");
        today = dateText(0);
    }
}

// The play clock keeps its own time as it ends; what the record staged is written here.
Progress::~Progress() {
    e_.record().commit();
}

std::string Progress::key(std::string_view lang, std::string_view letter,
                          std::string_view what) const {
    // The letter in capitals, so a game's "a" and a page's "A" count together.
    return std::string(lang) + "." + Languages::of(e_).cases(lang).capitals(letter) + "." +
           std::string(what);
}

std::int64_t Progress::get(const std::string& key) const {
    return std::clamp<std::int64_t>(e_.record().getInt(key, 0), 0, limits::kCountMax);
}

void Progress::add(const std::string& key, std::int64_t by) {
    e_.record().add(key, by);
}

void Progress::heard(std::string_view lang, std::string_view letter) {
    if (letter.empty()) return;
    add(key(lang, letter, "heard"), 1);
    commit();
}

// A letter written to its end is a finished task, its finger already let go: the record is saved
// at once, as at the end of a game's task.
void Progress::written(std::string_view lang, std::string_view letter, bool bySwitch) {
    if (letter.empty()) return;
    add(key(lang, letter, bySwitch ? "written_switch" : "written"), 1);
    commit();
}

void Progress::came(std::string_view lang, Game g, std::string_view letter) {
    if (letter.empty()) return;
    std::string game(g.name);
    add(key(lang, letter, game + ".came"), 1);
    e_.record().stage(key(lang, letter, game + ".seen"), e_.app().today);
}

void Progress::found(std::string_view lang, Game g, std::string_view letter, bool firstTry) {
    if (letter.empty() || !firstTry) return;
    add(key(lang, letter, std::string(g.name) + ".first"), 1);
    countStreak(lang, letter);
}

void Progress::missed(std::string_view lang, Game g, std::string_view letter) {
    if (letter.empty()) return;
    add(key(lang, letter, std::string(g.name) + ".missed"), 1);
    breakStreak(lang, letter);
}

void Progress::wordRead(std::string_view lang, std::string_view word) {
    if (word.empty()) return;
    add(key(lang, word, "read"), 1);
    add(std::string(lang) + ".wordsRead", 1);
}

std::int64_t Progress::wordsRead(std::string_view lang) const {
    return get(std::string(lang) + ".wordsRead");
}

std::int64_t Progress::timesRead(std::string_view lang, std::string_view word) const {
    return get(key(lang, word, "read"));
}

// A first-try find on a new day after yesterday's lengthens the streak; after a gap it starts
// again at one.
void Progress::countStreak(std::string_view lang, std::string_view letter) {
    Settings& r = e_.record();
    std::string okKey = key(lang, letter, "okday"), streakKey = key(lang, letter, "streak");
    std::string last = r.getText(okKey, "");
    if (last == e_.app().today) return;
    auto lastDay = dayNumber(last), today = dayNumber(e_.app().today);
    std::int64_t streak = lastDay && today && *today - *lastDay == 1 ? get(streakKey) + 1 : 1;
    r.stage(streakKey, std::min(streak, kMaxStreak));
    r.stage(okKey, e_.app().today);
}

void Progress::breakStreak(std::string_view lang, std::string_view letter) {
    e_.record().stage(key(lang, letter, "streak"), std::int64_t{0});
}

std::int64_t Progress::count(std::string_view lang, Game g, std::string_view letter,
                             std::string_view what) const {
    return get(key(lang, letter, std::string(g.name) + "." + std::string(what)));
}

LetterRecord Progress::letter(std::string_view lang, std::string_view letter) const {
    LetterRecord r;
    r.heard = get(key(lang, letter, "heard"));
    r.written = get(key(lang, letter, "written"));
    r.writtenBySwitch = get(key(lang, letter, "written_switch"));
    for (const SceneScriptRow& row : e_.scripts().rows()) {
        if (row.record.empty()) continue;
        const Game g{row.record};
        r.came += count(lang, g, letter, "came");
        r.first += count(lang, g, letter, "first");
        r.missed += count(lang, g, letter, "missed");
        std::string seen =
            e_.record().getText(key(lang, letter, std::string(g.name) + ".seen"), "");
        if (seen > r.seen) r.seen = seen;  // dates as text sort as days do
    }
    r.streak = std::min(get(key(lang, letter, "streak")), kMaxStreak);
    r.okDay = e_.record().getText(key(lang, letter, "okday"), "");
    return r;
}

// Known: found at the first try three times or more, and far more often than missed.
// Practising: missed more than that. Met: heard, written, or asked for without a miss yet.
Mastery Progress::mastery(std::string_view lang, std::string_view l) const {
    LetterRecord r = letter(lang, l);
    if (r.first >= 3 && r.first >= 3 * r.missed) return Mastery::Known;
    if (r.missed > 0) return Mastery::Practising;
    if (r.heard > 0 || r.written > 0 || r.writtenBySwitch > 0 || r.came > 0) return Mastery::Met;
    return Mastery::NotMet;
}

double Progress::weight(std::string_view lang, std::string_view l) const {
    LetterRecord r = letter(lang, l);
    double w = (1.0 + kMissWeight * static_cast<double>(r.missed)) /
               (1.0 + kFindWeight * static_cast<double>(r.first));
    w = std::clamp(w, kMinBase, kMaxWeight);
    auto ok = dayNumber(r.okDay), today = dayNumber(e_.app().today);
    if (r.streak > 0 && ok && today && *today - *ok < (std::int64_t{1} << r.streak))
        w /= 1.0 + static_cast<double>(r.streak);
    return std::clamp(w, kMinWeight, kMaxWeight);
}

double Progress::wordWeight(std::string_view lang, const std::vector<std::string>& letters) const {
    if (letters.empty()) return 1;
    double sum = 0;
    for (const auto& l : letters) sum += weight(lang, l);
    return sum / static_cast<double>(letters.size());
}

int Progress::practiceWord(std::string_view lang, const Json& words, int previous,
                           Random& random) const {
    std::vector<double> weights;
    std::vector<int> candidates;
    for (int i = 0; i < static_cast<int>(words.size()); ++i) {
        if (i == previous) continue;
        candidates.push_back(i);
        weights.push_back(wordWeight(lang, utf8Characters(words.at(i)["text"].str())));
    }
    if (candidates.empty()) return -1;
    return candidates[static_cast<std::size_t>(weightedChoice(random, weights))];
}

bool Progress::practiceOn() const {
    return choiceIs(e_.settings(), kPracticeKey, "1");
}

// ---- Rounds and stickers ----

int Progress::roundMarks(Game g) const {
    return static_cast<int>(
        std::min<std::int64_t>(get("round." + std::string(g.name)), kRoundTasks - 1));
}

Progress::TaskResult Progress::taskDone(Game g, const std::vector<std::string>& stickers,
                                        const std::string& chosen) {
    TaskResult t;
    t.marks = roundMarks(g) + 1;
    t.roundDone = t.marks == kRoundTasks;
    e_.record().stage("round." + std::string(g.name), std::int64_t{t.roundDone ? 0 : t.marks});
    if (t.roundDone) {
        add("rounds", 1);
        bool known = std::find(stickers.begin(), stickers.end(), chosen) != stickers.end();
        t.sticker = known && !earned(chosen) ? chosen : drawSticker(stickers, e_.random());
        if (!t.sticker.empty()) e_.record().stage("sticker." + t.sticker, std::int64_t{2});
    }
    commit();
    return t;
}

std::string Progress::drawSticker(const std::vector<std::string>& stickers, Random& draw) const {
    std::vector<std::string> left;
    for (const auto& s : stickers)
        if (!earned(s)) left.push_back(s);
    if (left.empty()) return "";
    return left[static_cast<std::size_t>(draw.range(0, static_cast<int>(left.size())))];
}

bool Progress::earned(std::string_view sticker) const {
    return get("sticker." + std::string(sticker)) > 0;
}

bool Progress::isNew(std::string_view sticker) const {
    return get("sticker." + std::string(sticker)) == 2;
}

void Progress::markSeen(std::string_view sticker) {
    if (isNew(sticker)) e_.record().stage("sticker." + std::string(sticker), std::int64_t{1});
}

// ---- Play time ----

std::vector<double> Progress::minutesByDay(int days) const {
    std::vector<double> out;
    const PlayClock* clock = e_.findService<PlayClock>();
    std::int64_t last = dayNumber(today()).value_or(0);
    for (std::int64_t d = last - days + 1; d <= last; ++d) {
        std::string date = dateText(d);
        double s = clock ? clock->playedOn(date)
                         : static_cast<double>(get(std::string(PlayClock::kPlayedKey) + date));
        out.push_back(s / 60.0);
    }
    return out;
}

// The time played so far goes with the record's other changes, in one write.
void Progress::commit() {
    if (PlayClock* clock = e_.findService<PlayClock>())
        clock->save();
    else
        e_.record().commit();
}

}  // namespace abc
