#include "tools/content_checker.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/script_table.h"
#include "platform/resources.h"
#include "tests/support/content.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/checker";

// The app's own catalogue: its rows name the documents each scene's scripts read.
const ScriptRegistry& knownScripts() {
    return sceneScripts();
}

// A copy of the fixture with one file's text changed.
fs::path brokenCopy(const std::string& file, const std::string& from, const std::string& to) {
    fs::path dir = fs::temp_directory_path() /
                   ("checker-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                    "-" + std::to_string(std::hash<std::string>{}(file + from + to)));
    fs::remove_all(dir);
    fs::copy(kFixture, dir, fs::copy_options::recursive);
    if (from.empty()) {
        fs::remove(dir / file);
        return dir;
    }
    std::string text = *readFile(dir / file);
    auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " not in " << file;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    std::ofstream(dir / file, std::ios::binary) << text;
    return dir;
}

std::string describe(const std::vector<ContentFault>& faults) {
    std::string s;
    for (const auto& f : faults) s += f.file + ": " + f.key + ": " + f.what + "\n";
    return s;
}

TEST(ContentChecker, FindsNothingWrongInAHealthyFolder) {
    auto faults = checkContent(kFixture, knownScripts());
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

struct SeededFault {
    const char* name;
    const char* file;
    const char* from;  // empty: the file is removed
    const char* to;
    const char* faultFile;
    const char* faultKey;
};

class ContentCheckerFaults : public ::testing::TestWithParam<SeededFault> {};

TEST_P(ContentCheckerFaults, ReportsEachSeededFaultWithFileAndKey) {
    const SeededFault& c = GetParam();
    fs::path dir = brokenCopy(c.file, c.from, c.to);
    auto faults = checkContent(dir, knownScripts());
    fs::remove_all(dir);
    bool found = false;
    for (const auto& f : faults)
        found |= f.file == c.faultFile && f.key.find(c.faultKey) != std::string::npos;
    EXPECT_TRUE(found) << c.name << " not reported; got:\n" << describe(faults);
}

TEST(ContentChecker, PassesOnTheRealContent) {
    ASSERT_TRUE(abc::testing::contentGenerated());
    fs::path real = abc::testing::appContent();
    auto faults = checkContent(real, sceneScripts());
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

// A copy of the fixture with one file's bytes replaced (or added).
fs::path copyWith(const std::string& file, const std::string& bytes) {
    fs::path dir =
        fs::temp_directory_path() / ("checker-media-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(std::hash<std::string>{}(file + bytes)));
    fs::remove_all(dir);
    fs::copy(kFixture, dir, fs::copy_options::recursive);
    std::ofstream(dir / file, std::ios::binary) << bytes;
    return dir;
}

void putBe32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// The fixture's picture with its picture data overwritten: every chunk still whole.
std::string damagedPictureData(std::string png) {
    std::size_t idat = png.find("IDAT");
    std::uint32_t len = (static_cast<unsigned char>(png[idat - 4]) << 24) |
                        (static_cast<unsigned char>(png[idat - 3]) << 16) |
                        (static_cast<unsigned char>(png[idat - 2]) << 8) |
                        static_cast<unsigned char>(png[idat - 1]);
    for (std::uint32_t k = 2; k < len; ++k) png[idat + 4 + k] = '\xff';
    return png;
}

TEST(ContentChecker, ReportsPicturesAndSoundsTheDecodersRejectOrTheLimitsRefuse) {
    const std::string png = *readFile(kFixture / "Pictures/p.png");
    const std::string wav = *readFile(kFixture / "Sounds/s.wav");
    const std::string ogg =
        *readFile(fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/engine/Sounds/three.ogg");
    auto claiming = [&](std::uint32_t w, std::uint32_t h) {
        std::string p = png;
        putBe32(p, 16, w);
        putBe32(p, 20, h);
        return p;
    };
    std::string slowWav = wav;
    for (int k = 0; k < 4; ++k) slowWav[24 + k] = slowWav[28 + k] = k == 0 ? '\1' : '\0';  // 1 Hz
    std::string endless = ogg;
    for (int k = 0; k < 8; ++k)
        endless[endless.rfind("OggS") + 6 + k] = k == 7 ? '\x3f' : '\0';  // 2^62

    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* fault;
    };
    const Case cases[] = {
        {"zero-length picture", "Pictures/p.png", "", "refuses this picture: an empty file"},
        {"truncated picture", "Pictures/p.png", png.substr(0, png.size() / 2), "cut short"},
        {"header-only picture", "Pictures/L/en/a.png", png.substr(0, 33), "cut short"},
        {"picture without data", "Pictures/p.png", png.substr(0, 33) + png.substr(png.size() - 12),
         "no picture data"},
        {"2^31 x 2^31", "Pictures/p.png", claiming(0x80000000u, 0x80000000u), "an impossible size"},
        {"20000 x 20000", "Pictures/p.png", claiming(20000, 20000),
         "over the limit of 4096 x 4096"},
        {"damaged picture data", "Pictures/p.png", damagedPictureData(png),
         "the decoder rejects this picture"},
        {"1 Hz sound", "Sounds/s.wav", slowWav, "refuses this sound"},
        {"sound of 2^62 samples", "Sounds/extra.ogg", endless, "more than its"},
    };
    for (const auto& c : cases) {
        fs::path dir = copyWith(c.file, c.bytes);
        auto faults = checkContent(dir, knownScripts());
        fs::remove_all(dir);
        bool found = false;
        for (const auto& f : faults)
            found |= f.file == c.file && f.what.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.what << " not reported; got:\n" << describe(faults);
    }
    fs::path dir = copyWith("Sounds/extra.ogg", ogg);
    auto faults = checkContent(dir, knownScripts());
    fs::remove_all(dir);
    EXPECT_TRUE(faults.empty()) << "a whole OGG decodes to its length:\n" << describe(faults);
}

void putLe32(std::string& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// The fixture's clip (8000 Hz, mono, 16 bit) made `seconds` long.
std::string clipOf(float seconds) {
    std::string wav = readFile(kFixture / "Sounds/s.wav")->substr(0, 44);
    auto bytes = static_cast<std::uint32_t>(seconds * 8000) * 2;
    putLe32(wav, 4, 36 + bytes);
    putLe32(wav, 40, bytes);
    return wav + std::string(bytes, '\0');
}

// In the fixture's puzzle the praise of a finished task is the clip "s" (and no crystal): at
// 2.55 s it outlasts the 2.5 s before the next title. A finished word says "s" three times
// (praise, "this is the word", the word), 0.1 s apart, within the 4.5 s before the next title.
TEST(ContentChecker, ReportsFinishSoundsThatOutlastTheirPause) {
    struct Case {
        float seconds;
        bool puzzleOverruns, wordsOverrun;
    };
    for (Case c : {Case{2.55f, true, true}, Case{2.45f, false, true}, Case{1.4f, false, false}}) {
        fs::path dir = copyWith("Sounds/s.wav", clipOf(c.seconds));
        auto faults = checkContent(dir, knownScripts());
        fs::remove_all(dir);
        int puzzle = 0, words = 0;
        for (const auto& f : faults) {
            puzzle += f.key == "sounds" &&
                      f.what ==
                          "the sounds of a finished task can last 2.55 s (s 2.55 s, 0.2 s "
                          "apart), longer than the game's 2.5 s before the next title";
            words += f.key == "sounds" &&
                     f.what.starts_with("the sounds of a finished word can last ") &&
                     f.what.ends_with("longer than the game's 4.5 s before the next title");
        }
        EXPECT_EQ(puzzle, c.puzzleOverruns ? 2 : 0) << c.seconds << " s clips:\n"
                                                    << describe(faults);  // en and ru
        EXPECT_EQ(words, c.wordsOverrun ? 2 : 0) << c.seconds << " s clips:\n" << describe(faults);
        EXPECT_EQ(static_cast<int>(faults.size()), puzzle + words) << describe(faults);
    }
}

// A language is its code in the content's names: a third one's documents are checked as the
// others are, and the ones it lacks are missing.
TEST(ContentChecker, ChecksALanguageTheContentNamesAndWhatItLacks) {
    fs::path dir = brokenCopy("JSON/enPuzzle.json", "", "");
    std::string puzzle = *readFile(kFixture / "JSON/enPuzzle.json");
    const std::string pos = "\"pos\": \"0,0\", ";
    puzzle.replace(puzzle.find(pos), pos.size(), "");
    std::ofstream(dir / "JSON/xxPuzzle.json", std::ios::binary) << puzzle;
    fs::copy_file(kFixture / "JSON/enPuzzle.json", dir / "JSON/enPuzzle.json");
    auto faults = checkContent(dir, knownScripts());
    fs::remove_all(dir);
    auto has = [&](const std::string& file, const std::string& part) {
        for (const auto& f : faults)
            if ((file.empty() || f.file == file) &&
                (f.key + ": " + f.what).find(part) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(has("JSON/xxPuzzle.json", "items[0].letter.pos: missing")) << describe(faults);
    EXPECT_TRUE(has("", "document JSON/xxWords does not exist")) << describe(faults);
    EXPECT_FALSE(has("JSON/enPuzzle.json", "")) << describe(faults);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContentCheckerFaults,
    ::testing::Values(
        SeededFault{"missing langs", "JSON/Splash.json", "\"langs\"", "\"lang\"",
                    "JSON/Splash.json", "langs"},
        SeededFault{"missing title sound", "JSON/enAlphabet.json", "[\"s\"]", "[\"nope\"]",
                    "JSON/enAlphabet.json", "sounds.titles[0]"},
        SeededFault{"card outside the letter list", "Scenes/enAlphabet.json", "card_1", "card_2",
                    "Scenes/enAlphabet.json", "card_2"},
        SeededFault{"card without a number", "Scenes/enAlphabet.json", "card_1", "cardone",
                    "Scenes/enAlphabet.json", "cardone"},
        SeededFault{"missing letter picture", "JSON/enLetter.json", "\"img\": \"a\"",
                    "\"img\": \"zz\"", "JSON/enLetter.json", "list[0].items[0].img"},
        SeededFault{"container not in the scene", "JSON/enLetter.json",
                    "\"container\": \"box_letter\", \"snd\"", "\"container\": \"box_9\", \"snd\"",
                    "JSON/enLetter.json", "list[1].items[0].container"},
        SeededFault{"narration sound missing", "JSON/enLetter.json", "\"startsnd\": \"s\"}",
                    "\"startsnd\": \"s,x\"}", "JSON/enLetter.json", "list[1].startsnd"},
        SeededFault{"word character without a letter", "JSON/enWords.json", "\"AB\"", "\"AC\"",
                    "JSON/enWords.json", "words[0].text"},
        SeededFault{"missing word key", "JSON/ruWords.json", "\"scale\": 1, ", "",
                    "JSON/ruWords.json", "words[0].scale"},
        SeededFault{"missing eto_slovo", "JSON/enWords.json", ", \"eto_slovo\": \"s\"", "",
                    "JSON/enWords.json", "sounds.eto_slovo"},
        SeededFault{"missing document", "JSON/enLetter.json", "", "", "Scenes/enLetter.json", ""},
        SeededFault{"voice without its caption", "Sounds/en/captions.json", "\"en_word_ab\"",
                    "\"en_word_ba\"", "Sounds/en_word_ab.wav", ""},
        SeededFault{"caption naming a part it lacks", "Sounds/en/captions.json", "\"{0}\"",
                    "\"{1} is for {0}\"", "Sounds/en/captions.json", "en_word_ab"},
        SeededFault{"no table of captions", "Sounds/en/captions.json", "", "",
                    "Sounds/en/captions.json", ""},
        SeededFault{"unknown script class", "Scenes/Words.json", "\"Words\"", "\"Wordz\"",
                    "Scenes/Words.json", "script.class"},
        SeededFault{"scene without objects", "Scenes/Words.json",
                    "[{\"name\": \"Main\", \"script\": {\"class\": \"Words\"}}]", "[]",
                    "Scenes/Words.json", "objects"},
        SeededFault{"typo in a scene key", "Scenes/Words.json", "\"script\"", "\"scirpt\"",
                    "Scenes/Words.json", "objects[0].scirpt"},
        SeededFault{"negative word scale", "JSON/enWords.json", "\"scale\": 1", "\"scale\": -1",
                    "JSON/enWords.json", "words[0].scale"},
        SeededFault{"huge word scale", "JSON/enWords.json", "\"scale\": 1", "\"scale\": 1e30",
                    "JSON/enWords.json", "words[0].scale"},
        SeededFault{"infinite word scale", "JSON/enWords.json", "\"scale\": 1", "\"scale\": 1e999",
                    "JSON/enWords.json", "words[0].scale"},
        SeededFault{"word position far off", "JSON/enWords.json", "\"pos\": \"0,0\"",
                    "\"pos\": \"1e30,0\"", "JSON/enWords.json", "words[0].pos"},
        SeededFault{"apple position not x,y", "JSON/enWords.json", "\"10,10\"", "\"ten\"",
                    "JSON/enWords.json", "apples[0][1]"},
        // One broken copy for each kind of document the catalogue names.
        SeededFault{"menu document missing", "JSON/Mainmenu.json", "", "", "Scenes/enMainmenu.json",
                    ""},
        SeededFault{"puzzle piece without a place", "JSON/ruPuzzle.json",
                    "\"scale\": 1, \"pos\": \"0,0\", \"snd\": \"s\"}]",
                    "\"scale\": 1, \"snd\": \"s\"}]", "JSON/ruPuzzle.json",
                    "items[0].images[0].pos"},
        SeededFault{"balloon letter without its name clip", "JSON/enWords.json",
                    "\"snd1\": \"s\", \"snd\": \"s\"}", "\"snd1\": \"s\"}", "JSON/enWords.json",
                    "letters[0].snd"},
        SeededFault{"balloon picture missing", "Pictures/B/cloud.png", "", "",
                    "JSON/enBalloons.json", "path"},
        SeededFault{"sticker outline missing", "JSON/Stickers.json", "\"outline\": \"Pictures/p\"",
                    "\"outline\": \"Pictures/q\"", "JSON/Stickers.json", "stickers[0].outline"},
        SeededFault{"traced letter without strokes", "JSON/ruTracing.json", "\"lower\": \"a\"",
                    "\"lower\": \"b\"", "JSON/ruTracing.json", "letters[0].lower"},
        SeededFault{"tracing clip missing", "JSON/enTracing.json", "\"done\": \"s\"",
                    "\"done\": \"zz\"", "JSON/enTracing.json", "sounds.done"},
        SeededFault{"strokes not a list", "JSON/enStrokes.json",
                    "\"strokes\": [[[0, 0], [10, 10]]]", "\"strokes\": 5", "JSON/enStrokes.json",
                    "letters[0].strokes"},
        SeededFault{"gate with nine digits", "JSON/enGate.json", ", \"9\"", "", "JSON/enGate.json",
                    "digits"},
        SeededFault{"parent choice without a label", "JSON/ruParents.json",
                    "\"label\": \"Language\"", "\"name\": \"Language\"", "JSON/ruParents.json",
                    "choices.parentLang.label"},
        SeededFault{"device language in no language of the content", "JSON/Splash.json",
                    "\"English\": \"en\"", "\"English\": \"de\"", "JSON/Splash.json",
                    "langs.English"},
        SeededFault{"read letter without its sound clip", "JSON/enRead.json",
                    "{\"name\": \"B\", \"img\": \"p\", \"snd\": \"s\", \"sound\": \"s\"}",
                    "{\"name\": \"B\", \"img\": \"p\", \"snd\": \"s\", \"sound\": \"zz\"}",
                    "JSON/enRead.json", "letters[1].sound"},
        SeededFault{"read word character without a letter", "JSON/ruRead.json", "\"BA\"", "\"BC\"",
                    "JSON/ruRead.json", "words[1].text"},
        SeededFault{"read word picture missing", "JSON/enRead.json",
                    "{\"text\": \"A\", \"img\": \"p\"", "{\"text\": \"A\", \"img\": \"q\"",
                    "JSON/enRead.json", "words[2].img"},
        SeededFault{"read word clip missing", "JSON/enRead.json", "\"scale\": 1, \"snd\": \"s\"}]",
                    "\"scale\": 1, \"snd\": \"zz\"}]", "JSON/enRead.json", "words[2].snd"},
        SeededFault{"read with two words", "JSON/ruRead.json",
                    ", {\"text\": \"A\", \"img\": \"p\", \"scale\": 1, \"snd\": \"s\"}", "",
                    "JSON/ruRead.json", "words"},
        SeededFault{"rest clip missing", "JSON/enRest.json", "[\"s\"]", "[\"zz\"]",
                    "JSON/enRest.json", "sounds.titles[0]"},
        SeededFault{"missing scene picture", "Scenes/enAlphabet.json",
                    "Pictures/p\"}, \"button\": {\"handler\": \"onCardClick\"}},\n    {\"name\": "
                    "\"card_1\"",
                    "Pictures/q\"}, \"button\": {\"handler\": \"onCardClick\"}},\n    {\"name\": "
                    "\"card_1\"",
                    "Scenes/enAlphabet.json", "image.src"}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

}  // namespace
}  // namespace abc
