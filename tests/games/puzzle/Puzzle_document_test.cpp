/*
 * Starts the puzzle on malformed English documents and checks that it gives up cleanly, with a log
 * line naming the reason. Every case gets its own temporary content folder, a run started on that
 * folder, and then a fixed script of presses and taps. Silence, an invisible help hand and rows
 * still parked off their resting places show that the input found nothing to act on.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "games/puzzle/Puzzle.h"
#include "tests/games/puzzle/puzzle_run.h"

namespace abc::testing {
namespace {

namespace fs = std::filesystem;

// A copy of the fixture content whose English document is replaced (or removed when empty).
class BrokenContent {
  public:
    // The name becomes part of a folder name, so it must be valid there. The process id keeps test
    // processes running at the same time out of one another's folders.
    explicit BrokenContent(const std::string& name, const std::string& document) {
        dir_ =
            fs::temp_directory_path() / ("puzzle_doc_" + name + "_" + std::to_string(::getpid()));
        // A folder left by an aborted run would make the copy below fail, because the copy options
        // do not allow overwriting.
        fs::remove_all(dir_);
        fs::copy(sourcePath("tests/fixtures/puzzle"), dir_, fs::copy_options::recursive);
        fs::path doc = dir_ / "JSON" / "enPuzzle.json";
        // Removed even when a replacement follows, so that an empty document leaves no file at
        // all.
        fs::remove(doc);
        if (!document.empty()) std::ofstream(doc) << document;
    }
    ~BrokenContent() { fs::remove_all(dir_); }
    std::string path() const { return dir_.string(); }

  private:
    fs::path dir_;
};

const char* kItem =
    R"({"letter": {"name": "A", "img": "Pictures/Fix/letter_a", "scale": 1, "pos": "0,0",
    "snd": "fx_letter_a"}, "images": [{"img": "Pictures/Fix/apple", "scale": 1, "pos": "0,0",
    "snd": "fx_word_apple"}]})";
const char* kSounds = R"("sounds": {"titles": ["fx_title_1"], "valid": ["fx_praise_1"]})";

// The sounds argument is pasted in as a raw fragment, key included, so a case can rename or empty
// that part and still give well-formed JSON.
std::string document(const std::string& items, const std::string& sounds = kSounds) {
    return "{\"items\": [" + items + "], " + sounds + "}";
}
std::string items(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? ", " : "") + std::string(kItem);
    return s;
}

TEST(PuzzleDocument, ADocumentOutsideTheContractShowsNothingToPlayAndNeverCrashes) {
    const std::string two = items(2), three = items(3);
    struct Case {
        const char* name;
        std::string doc;
        const char* logged;
    };
    // Three good items come before the bad one where an item is at fault, so the count check
    // passes and the log names item 4, counted from one. In items_not_a_list, position 10 is the
    // opening bracket after the items key, so replacing two characters there turns the empty list
    // into an object.
    const Case cases[] = {
        {"missing", "", "is missing"},
        {"unreadable", "{\"items\": [", "is missing"},
        {"two_items", document(two), "at least 3 items"},
        {"items_not_a_list", document("").replace(10, 2, "{}"), "at least 3 items"},
        {"no_images", document(three + R"(, {"letter": {"img": "Pictures/Fix/letter_b"}})"),
         "item 4 has no \"images\""},
        {"empty_images",
         document(three + R"(, {"letter": {"img": "Pictures/Fix/letter_b"}, "images": []})"),
         "item 4 has no \"images\""},
        {"picture_not_an_object",
         document(three + R"(, {"letter": {"img": "x"}, "images": ["apple"]})"),
         "picture 1 is not an object"},
        {"letter_without_img",
         document(three + R"(, {"letter": {"name": "B"}, "images": [{"img": "x"}]})"),
         "\"letter\" has no \"img\""},
        {"empty_titles", document(three, R"("sounds": {"titles": [], "valid": ["fx_praise_1"]})"),
         "\"titles\""},
        {"empty_praise", document(three, R"("sounds": {"titles": ["fx_title_1"], "valid": []})"),
         "\"valid\""},
        {"no_sounds", document(three, R"("sounds_vol": {})"), "\"titles\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BrokenContent content(c.name, c.doc);
        PuzzleRun p({}, content.path());
        // Both phrases must stand in the same log line; finding them in two separate lines does
        // not count.
        bool logged = false;
        for (const std::string& line : p.run.logs)
            logged |= line.find("nothing to play") != std::string::npos &&
                      line.find(c.logged) != std::string::npos;
        EXPECT_TRUE(logged) << (p.run.logs.empty() ? "no log" : p.run.logs.back());
        // A child pressing everywhere: pieces' and letters' places, the next button, long waits.
        std::string script;
        for (int k = 1; k <= 3; ++k)
            script += "press " + at(p.screen(PuzzleRun::piece(k))) +
                      "\nframes 2\nrelease 640 100\nframes 2\n";
        // Twelve seconds is longer than the ten after which the help hand shows in a playable
        // task, so a countdown started by mistake would be seen.
        script += "tap next\ntap puzzle2_1\nwait 12\ntap next\nwait 3\n";
        p.run.run(script);
        EXPECT_TRUE(p.run.sounds().empty());
        EXPECT_EQ(p.handOpacity(), 0);
        for (int k = 1; k <= 3; ++k) {
            // Had the rows slid in, they would rest at -220 and 316 instead.
            EXPECT_EQ(p.object(PuzzleRun::piece(k)).localPos.y, -550) << "the rows stay hidden";
            EXPECT_EQ(p.object(PuzzleRun::target(k)).localPos.y, 550);
        }
    }
}

}  // namespace
}  // namespace abc::testing
