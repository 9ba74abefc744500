#include "framework/parent_choices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/log.h"

namespace abc {
namespace {

struct Logs {
    Logs() {
        log::setSink([this](log::Level, std::string_view t) { lines.emplace_back(t); });
    }
    ~Logs() { log::setSink({}); }
    bool has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};

TEST(ParentChoices, AbsentValuesAreTodaysBehaviour) {
    Settings s;
    ParentChoices c = ParentChoices::read(s);
    EXPECT_EQ(c.lang, "");
    EXPECT_EQ(c.langButtons, LangButtons::Auto);
    EXPECT_EQ(c.letters, LetterCase::Scene);
    EXPECT_EQ(c.voiceVolume, 100);
    EXPECT_EQ(c.effectsVolume, 100);
    EXPECT_EQ(c.backKey, BackKey::Quit);
    EXPECT_EQ(c.timeLimit, 0);
    EXPECT_EQ(c.letterVoice, LetterVoice::Names);
    EXPECT_EQ(c.help, GameHelp::AsDesigned);
}

TEST(ParentChoices, AValueThatCannotBeReadIsTheDefaultWithALogLine) {
    struct Case {
        const char* key;
        Settings::Value stored;
    };
    const Case cases[] = {
        {"parentLang", std::string("DE")},    {"parentLang", std::int64_t{1}},
        {"letterCase", std::string("UPPER")}, {"voiceVolume", std::int64_t{101}},
        {"voiceVolume", std::string("50")},   {"timeLimit", std::int64_t{-10}},
        {"backKey", std::string("")},         {"letterVoice", std::string("loud")},
        {"gameHelp", std::int64_t{2}},        {"gameHelp", std::string("off")},
        {"switchPlay", std::int64_t{1}},      {"captions", std::string("1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Settings s;
        if (auto* t = std::get_if<std::string>(&c.stored))
            s.setText(c.key, *t);
        else
            s.setInt(c.key, std::get<std::int64_t>(c.stored));
        Logs logs;
        ParentChoices read = ParentChoices::read(s);
        ParentChoices defaults;
        EXPECT_EQ(read.lang, defaults.lang);
        EXPECT_EQ(read.letters, defaults.letters);
        EXPECT_EQ(read.voiceVolume, defaults.voiceVolume);
        EXPECT_EQ(read.timeLimit, defaults.timeLimit);
        EXPECT_EQ(read.backKey, defaults.backKey);
        EXPECT_EQ(read.letterVoice, defaults.letterVoice);
        EXPECT_EQ(read.help, defaults.help);
        EXPECT_EQ(read.switchPlay, defaults.switchPlay);
        EXPECT_EQ(read.captions, defaults.captions);
        EXPECT_TRUE(logs.has(std::string("\"") + c.key + "\" cannot be read"));
    }
}

// A settings file as a hand, another program or a broken disk may leave it: each stored value
// read as the area reads it, with a log line naming its key whenever the default stands in.
TEST(ParentChoices, StoredValuesOfEveryKindReadAsTheirValueOrTheirDefaultNamingTheKey) {
    struct Case {
        const char* stored;  // the JSON value of voiceVolume or parentLang
        const char* key;
        const char* read;  // as choiceValue() gives it
        bool logged;       // a line names the key
    };
    const Case cases[] = {
        {"99.9", "voiceVolume", "100", true},
        {"1e2", "voiceVolume", "100", false},
        {"40.4", "voiceVolume", "40", true},
        {"-0.2", "voiceVolume", "0", true},
        {"70", "voiceVolume", "70", false},
        {"true", "voiceVolume", "100", true},
        {"false", "voiceVolume", "100", true},
        {"null", "voiceVolume", "100", true},
        {"[1]", "voiceVolume", "100", true},
        {"{\"a\": 1}", "voiceVolume", "100", true},
        {"\"50\"", "voiceVolume", "100", true},
        {"250", "voiceVolume", "100", true},
        {"-1", "voiceVolume", "100", true},
        {"1e300", "voiceVolume", "100", true},
        {"-1e400", "voiceVolume", "100", true},
        {"99999999999999999999", "voiceVolume", "100", true},
        {"\"ru\"", "parentLang", "ru", false},
        {"\"xx\"", "parentLang", "xx", false},  // a code; the splash asks the content for it
        {"\"xxx\"", "parentLang", "device", true},
        {"5", "parentLang", "device", true},
        {"true", "parentLang", "device", true},
        {"[\"ru\"]", "parentLang", "device", true},
    };
    std::filesystem::path file = std::filesystem::path(::testing::TempDir()) /
                                 ("abc-choices-" + std::to_string(::getpid()) + ".json");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.stored);
        std::ofstream(file) << "{\"" << c.key << "\": " << c.stored << "}";
        Logs logs;
        Settings s(std::make_unique<FileSettingsStorage>(file.string()));
        EXPECT_EQ(choiceValue(s, c.key), c.read);
        EXPECT_EQ(logs.has("\"" + std::string(c.key) + "\""), c.logged);
    }
    std::filesystem::remove(file);
}

TEST(ParentChoices, StoresOnlyTheAreasKeysAndValues) {
    Settings s;
    Logs logs;
    EXPECT_TRUE(storeChoice(s, "parentLang=ru"));
    EXPECT_TRUE(storeChoice(s, "timeLimit=20"));
    EXPECT_TRUE(storeChoice(s, "voiceVolume=0"));
    EXPECT_TRUE(storeChoice(s, "letterVoice=name_sound"));
    EXPECT_TRUE(storeChoice(s, "gameHelp=from_start"));
    for (const char* bad : {"parentLang=deu", "timeLimit=31", "timeLimit=1x",
                            "voiceVolume=", "lang=ru", "letterCase"})
        EXPECT_FALSE(storeChoice(s, bad)) << bad;
    EXPECT_FALSE(s.has("lang"));
    ParentChoices c = ParentChoices::read(s);
    EXPECT_EQ(c.lang, "ru");
    EXPECT_EQ(c.timeLimit, 20);
    EXPECT_EQ(c.voiceVolume, 0);
    EXPECT_EQ(c.letterVoice, LetterVoice::NameThenSound);
    EXPECT_EQ(c.help, GameHelp::FromStart);
    EXPECT_TRUE(choiceIs(s, "timeLimit", "20"));
    EXPECT_TRUE(choiceIs(s, "letterCase", "scene"));  // absent reads as its default
    resetChoices(s);
    EXPECT_TRUE(choiceIs(s, "parentLang", "device"));
    EXPECT_TRUE(choiceIs(s, "voiceVolume", "100"));
}

// The word game's hints of an earlier version, stored as "wordsHelp", are the games' help now.
TEST(ParentChoices, AnOlderWordsHelpIsReadAsTheGamesHelpUntilTheHelpIsChosen) {
    struct Case {
        const char* former;
        GameHelp read;
        const char* shown;
    };
    for (Case c : {Case{"off", GameHelp::AsDesigned, "as_designed"},
                   Case{"after_miss", GameHelp::AfterMiss, "after_miss"},
                   Case{"from_start", GameHelp::FromStart, "from_start"},
                   Case{"lots", GameHelp::AsDesigned, "as_designed"}}) {
        SCOPED_TRACE(c.former);
        Settings s;
        s.setText("wordsHelp", c.former);
        EXPECT_EQ(ParentChoices::read(s).help, c.read);
        EXPECT_EQ(choiceValue(s, "gameHelp"), c.shown);  // the area shows it chosen
        ASSERT_TRUE(storeChoice(s, "gameHelp=after_miss"));
        EXPECT_EQ(ParentChoices::read(s).help, GameHelp::AfterMiss);
        resetChoices(s);
        EXPECT_EQ(ParentChoices::read(s).help, GameHelp::AsDesigned);
    }
}

TEST(ParentChoices, LetterPicturesSwapTheirCasePrefixOnly) {
    struct Case {
        const char* picture;
        LetterCase c;
        int inWord;
        const char* shown;
    };
    const Case cases[] = {
        {"Pictures/Letters/en/upper_a", LetterCase::Scene, -1, "Pictures/Letters/en/upper_a"},
        {"Pictures/Letters/en/upper_a", LetterCase::Lower, -1, "Pictures/Letters/en/lower_a"},
        {"Pictures/Letters/ru/upper_sha", LetterCase::Both, -1, "Pictures/Letters/ru/pair_sha"},
        {"Pictures/Letter/en/pair_b", LetterCase::Upper, -1, "Pictures/Letter/en/upper_b"},
        {"Letters/en/upper_c", LetterCase::Both, 0, "Letters/en/upper_c"},
        {"Letters/en/upper_c", LetterCase::Both, 2, "Letters/en/lower_c"},
        {"Pictures/Words/apple", LetterCase::Lower, -1, "Pictures/Words/apple"},
        {"Pictures/upper_deck/cat", LetterCase::Lower, -1,
         "Pictures/upper_deck/cat"},  // folders stay
    };
    for (const auto& c : cases)
        EXPECT_EQ(letterPicture(c.picture, c.c, c.inWord), c.shown) << c.picture;
}

TEST(ParentChoices, ALetterIsSaidByTheChosenClipsOrByTheOneItHas) {
    EXPECT_EQ(letterClips(LetterVoice::Names, "n", "s"), std::vector<std::string>{"n"});
    EXPECT_EQ(letterClips(LetterVoice::Sounds, "n", "s"), std::vector<std::string>{"s"});
    EXPECT_EQ(letterClips(LetterVoice::NameThenSound, "n", "s"),
              (std::vector<std::string>{"n", "s"}));
    EXPECT_EQ(letterClips(LetterVoice::NameThenSound, "n", ""), std::vector<std::string>{"n"});
    EXPECT_EQ(letterClips(LetterVoice::Sounds, "n", ""), std::vector<std::string>{"n"});
    EXPECT_EQ(letterClips(LetterVoice::Names, "", "s"), std::vector<std::string>{"s"});
}

}  // namespace
}  // namespace abc
