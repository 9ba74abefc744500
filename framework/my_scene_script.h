#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/parent_choices.h"
#include "framework/script_no_analitics.h"

namespace abc {

// What every scene script has: the language, its document, one audio channel with the
// "clip:volume" sound names, timed sound lists and the button pulse.
class MySceneScript : public ScriptNoAnalitics {
  public:
    AudioChannel* audio = nullptr;
    Json cfg;
    std::string cfgName;
    float delay = 0;
    std::string lang = "en";
    LetterVoice letterVoice = LetterVoice::Names;  // the family's choice, read at scene start
    LetterCase letterCase = LetterCase::Scene;     // the family's choice, read at scene start
    bool calmMotion = false;                       // the family's choice, read at scene start

    void bind(FieldBinder& b) override;
    void start() override;  // the base scene-start step

    Json loadCfgFile(const std::string& name);
    // The language the scenes are shown in, and a document ("JSON/{%LANG%}Words") as start()
    // loads it in that language, for what runs before the script does (nothing when missing).
    static std::string shownLanguage(Engine& engine);
    static Json documentAhead(Engine& engine, const std::string& name);
    static LetterCase chosenCase(Engine& engine);  // the family's, as start() reads it
    // Whether two letters are the same but for case, by the shown language's letter pages.
    bool sameLetter(std::string_view a, std::string_view b) const;
    float PlayAudioFile(std::string_view filename);
    float PlayAudioFile(std::string_view filename, float vol);
    // `onClip`, when given, hears each sound name of the list as it starts (an empty piece too).
    Routine PlaySoundList(std::vector<std::string> arr, float interval, Routine chained = {},
                          std::function<void(const std::string&)> onClip = {});
    Vec2 parseStringToVector2(std::string_view s);
    // The games' picture factory: a new object at the scene root showing the picture the
    // descriptor names (its "path", empty when absent, followed by its "img"), at its "scale"
    // and "pos". It is named `name` when one is given, else by the descriptor's "name", else by
    // the picture's path followed by the descriptor's "prefix". Its UserData json is the
    // descriptor itself, not a copy; the caller gives it its parent. A letter picture shows in
    // the family's chosen case; the descriptor's "in_word" is the letter's place in a word.
    ObjectRef createImageObject(Json json, std::string_view name = {});
    static std::string pictureOf(const Json& json);  // the picture a descriptor names
    // The clips that say the letter a description holds, as the family chose: its name (the
    // clip under `nameKey`), its sound (the clip under "sound"), or both.
    std::vector<std::string> letterClips(const Json& letter,
                                         std::string_view nameKey = "snd") const;
    // Says that letter at `vol` (a clip's own volume suffix wins); a name and a sound follow
    // each other, and any other sound played meanwhile ends the pair. Returns how long it takes.
    float sayLetter(const Json& letter, float vol = 1, std::string_view nameKey = "snd");
    // A letter picture in the family's chosen case (itself when the content has none such).
    std::string letterImage(std::string_view picture, int inWord = -1) const;
    // Every letter picture of the scene's canvas shown in the chosen case.
    void showLetterCase();
    void PlayButtonEffect(ObjectRef o);
    std::string getConnectionType();

  protected:
    void logCall(std::string_view what) const;

  private:
    void warnAgainstSchema(const std::string& name, const Json& doc) const;
    Routine sayInTurn(std::vector<std::string> clips, float vol, float wait);
    RoutineHandle sayingLetter_;  // the rest of a name and a sound still to be said
    bool inLetter_ = false;       // the pair itself is playing its next clip
};

// A decimal number with '.' as the point; nothing when the text is not one.
std::optional<float> parseDecimal(std::string_view s);
std::vector<std::string> split(std::string_view s, char sep);
// A position text as the documents write one: "(100.3, 40.0)", one decimal per number.
std::string positionText(float x, float y);
std::string replaceAll(std::string s, std::string_view from, std::string_view to);
// One text per letter: the characters of a UTF-8 text, a broken byte standing alone.
std::vector<std::string> utf8Characters(std::string_view text);

}  // namespace abc
