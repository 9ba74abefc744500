#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace abc {

// A game that keeps a record, by the name its keys use: the scene catalogue's row of its script
// says which (`SceneScriptRow::record`).
struct Game {
    std::string_view name;
};
// The game a scene script keeps a record of, by its row; a nameless one for a script with none.
Game recordedGame(const Script& script);

// How well a letter is known, as the parent report colours it.
enum class Mastery { NotMet, Met, Practising, Known };

// A letter's record in one language, summed over the games.
struct LetterRecord {
    std::int64_t heard = 0;    // times its page was heard
    std::int64_t written = 0;  // times it was written to the end in the tracing scene
    std::int64_t came = 0;     // times a game asked for it
    std::int64_t first = 0;    // found at the first try
    std::int64_t missed = 0;   // wrong answers while it was asked for
    std::int64_t streak = 0;   // days running on which it was found at the first try
    std::string okDay;         // the last of those days
    std::string seen;          // the last day a game asked for it
    // Times it was written to the end by switch (play by switch), apart from `written`.
    std::int64_t writtenBySwitch = 0;
};

// Days since 1970-01-01 of a "YYYY-MM-DD" date; nothing when it is not one.
std::optional<std::int64_t> dayNumber(std::string_view date);
std::string dateText(std::int64_t day);

// The child's record on this device (the engine's record store, progress.json beside the
// settings or the page's storage): what each letter did in each game, the rounds of five tasks
// and the stickers they earned, and the minutes played each day. Nothing of it leaves the
// device. Changes are staged as they happen and written together at the end of each task, at
// each change of scene and when the app ends, so a frame never waits for a disk during a drag.
class Progress {
  public:
    static constexpr int kRoundTasks = 5;
    static constexpr int kChartDays = 14;
    static constexpr std::string_view kPracticeKey = "practice";  // a stored setting, 0 or 1

    explicit Progress(Engine& e);
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    static Progress& of(Engine& e) { return e.service<Progress>(); }

    // Events of the letter page, the tracing scene and the games.
    void heard(std::string_view lang, std::string_view letter);
    // A letter written by switch counts apart from those written by hand.
    void written(std::string_view lang, std::string_view letter, bool bySwitch = false);
    void came(std::string_view lang, Game g, std::string_view letter);
    void found(std::string_view lang, Game g, std::string_view letter, bool firstTry);
    void missed(std::string_view lang, Game g, std::string_view letter);
    // A word the child read (the reading game's picture chosen right), by its text.
    void wordRead(std::string_view lang, std::string_view word);

    // Rounds: a finished task adds a mark to its game's round; the fifth mark finishes it (the
    // marks then start again) and earns a sticker, whose name is returned (empty when every
    // sticker is earned or none is known): `chosen`, drawn as the round started, or, when that
    // one is earned already or none was drawn, one drawn now.
    int roundMarks(Game g) const;
    struct TaskResult {
        int marks = 0;  // marks of the round after this task, 1 to 5
        bool roundDone = false;
        std::string sticker;  // earned by this round
    };
    TaskResult taskDone(Game g, const std::vector<std::string>& stickers,
                        const std::string& chosen = "");
    // A sticker not earned yet, drawn from `draw`; empty when every one is earned.
    std::string drawSticker(const std::vector<std::string>& stickers, Random& draw) const;

    // Stickers: earned ones, and whether the album has shown them yet.
    bool earned(std::string_view sticker) const;
    bool isNew(std::string_view sticker) const;
    void markSeen(std::string_view sticker);

    // Reading.
    LetterRecord letter(std::string_view lang, std::string_view letter) const;
    std::int64_t count(std::string_view lang, Game g, std::string_view letter,
                       std::string_view what) const;
    Mastery mastery(std::string_view lang, std::string_view letter) const;
    // Words read in a language, all told, and how often one word was.
    std::int64_t wordsRead(std::string_view lang) const;
    std::int64_t timesRead(std::string_view lang, std::string_view word) const;
    // The practice weight of a letter: 1 for a letter with nothing recorded, more for misses,
    // less for first-try finds and for a streak of days that has not yet lapsed.
    double weight(std::string_view lang, std::string_view letter) const;
    double wordWeight(std::string_view lang, const std::vector<std::string>& letters) const;
    // The practice choice among a words document's "words": any but `previous` (-1: none),
    // drawn with `random` by the weight of their letters, so words with the letters the child
    // misses come more often. -1 when there is no other word to draw.
    int practiceWord(std::string_view lang, const Json& words, int previous, Random& random) const;
    bool practiceOn() const;
    // Minutes played on each of the last `days` days, the oldest first and today last.
    std::vector<double> minutesByDay(int days) const;
    const std::string& today() const { return e_.app().today; }

    // Writes what is staged (and the play time so far).
    void commit();
    // A count as the record keeps it: whole, from 0 to a 32-bit integer's greatest, whatever a
    // file holds; a streak is at most kMaxStreak days.
    static constexpr std::int64_t kMaxStreak = 5;

  private:
    std::string key(std::string_view lang, std::string_view letter, std::string_view what) const;
    std::int64_t get(const std::string& key) const;
    void add(const std::string& key, std::int64_t by);
    void countStreak(std::string_view lang, std::string_view letter);
    void breakStreak(std::string_view lang, std::string_view letter);

    Engine& e_;
};

// A choice among `weights` (each > 0) with the engine's random numbers, in proportion to them.
int weightedChoice(Random& random, const std::vector<double>& weights);

}  // namespace abc
