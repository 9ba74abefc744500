#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/my_scene_script.h"
#include "tests/support/content.h"
#include "tests/support/scene_harness.h"

namespace abc::testing {
namespace {

// What a scene says for a letter when the child asks for it, on the app's own content, for
// each stored choice: `act` is the script that asks, `letter` the description it says.
struct Asked {
    const char* scene;
    std::string lang;
    std::string act;
    std::string name, sound;
};

std::vector<std::string> heard(const Asked& a, const char* choice) {
    SceneRun run("content");
    Settings& s = run.engine().settings();
    s.setText("lang", a.lang);
    s.setInt("letter_num", 1);
    if (choice) s.setText("letterVoice", choice);
    run.start(a.scene);
    run.seconds(a.act.empty() ? 0 : 8);  // the scene's own titles are over
    run.clearEvents();
    if (!a.act.empty()) run.run(a.act);
    run.seconds(1.6);
    std::vector<std::string> out;
    for (const std::string& clip : run.sounds())
        if (clip == a.name || clip == a.sound) out.push_back(clip);
    return out;
}

TEST(LetterVoice, TheBoardThePageAndEveryGameSayALetterAsTheFamilyChose) {
    ASSERT_TRUE(contentGenerated());
    std::vector<Asked> asked{
        {"enAlphabet", "en", "tap card_2\n", "en_letter_c", "en_sound_c"},
        {"ruAlphabet", "ru", "tap card_5\n", "ru_letter_e", "ru_sound_e"},
        {"enLetter", "en", "", "en_letter_b", "en_sound_b"},  // the narration's opening
        {"ruLetter", "ru", "tap box_letter\n", "ru_letter_b", "ru_sound_b"},
        {"Balloons", "en", "tap card\n", "", ""},
        {"Puzzle", "ru", "tap puzzle1_1\n", "", ""},
        {"Words", "en", "tap letter_1\n", "", ""},
    };
    for (Asked a : asked) {
        SCOPED_TRACE(a.scene + (" " + a.act));
        if (a.name.empty()) {
            // The game's letter: the description behind the object the script taps.
            SceneRun look("content");
            look.engine().settings().setText("lang", a.lang);
            look.start(a.scene);
            look.seconds(8);
            std::string target = a.act.substr(4, a.act.size() - 5);
            for (int k = 1; target.starts_with("letter_") && k <= 7; ++k)
                if (!look.engine().find("letter_" + std::to_string(k)).empty()) {
                    target = "letter_" + std::to_string(k);  // the first apple with a letter
                    a.act = "tap " + target + "\n";
                    break;
                }
            Object* o = look.engine().get(look.engine().find(target));
            ASSERT_TRUE(o && o->userData);
            Json d = o->userData->json;
            if (d["letter"].isObject()) d = d["letter"];  // a puzzle card holds its letter
            a.name = d.has("snd1") ? d["snd1"].str() : d["snd"].str();
            a.sound = d["sound"].str();
            ASSERT_FALSE(a.sound.empty());
        }
        EXPECT_EQ(heard(a, nullptr), std::vector<std::string>{a.name});
        EXPECT_EQ(heard(a, "names"), std::vector<std::string>{a.name});
        EXPECT_EQ(heard(a, "sounds"), std::vector<std::string>{a.sound});
        EXPECT_EQ(heard(a, "name_sound"), (std::vector<std::string>{a.name, a.sound}));
    }
}

}  // namespace
}  // namespace abc::testing
