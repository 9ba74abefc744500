#pragma once

#include <optional>

#include "framework/my_scene_script.h"

namespace abc {

// One letter of the alphabet: its pictures in the scene's containers, the stickers or the
// title, a narration, tap-to-hear pictures, previous/next with wrap-around, and automatic play
// that narrates letter after letter. The page reloads its own scene to show another letter.
class Letter : public MySceneScript {
  public:
    ObjectRef play;                // switches automatic play on
    ObjectRef stop;                // switches automatic play off
    int letter_num = 0;            // position of the shown letter in "list"
    RoutineHandle playCoroutine;   // the pending automatic advance
    RoutineHandle sndCoroutine;    // the narration
    bool isPlayng = false;         // the narration is running
    bool isNeedAuto = false;       // advance when the narration ends
    Tween naviStep;                // the button's pulse before the fade to the next page
    ObjectRef shown;               // the container whose picture is being named, if any
    RoutineHandle shownCoroutine;  // ends a tapped picture's highlight when its sound has played
    Tween stickerWiggle;           // a tapped sticker's wiggle

    Letter();
    // The pictures of page n of a letter document, as createLetterLayout() places them.
    static std::vector<std::string> pagePictures(const Json& cfg, int n, const std::string& lang,
                                                 LetterCase c);
    static std::vector<std::string> picturesAhead(Engine& engine);
    void bind(FieldBinder& b) override;

    void start() override;
    void hideContainersImages();
    void createLetterLayout(int n);
    void hideImagesStickers(bool flag, bool title);
    ObjectRef createImageObject(const std::string& file);
    void onPlayClick(ObjectRef o);
    Routine playEnded();
    Routine autoPlay(float tm);
    void onNaviClick(ObjectRef o);
    void onLetterClick(ObjectRef o);
    void onCardClick(ObjectRef o);
    void onHomeClick();
    void onTraceClick(ObjectRef o);
    void onStickerClick(ObjectRef o);
    void onDestroy() override;

    // Showing what the page says: the named picture grows and glows, its word beneath it.
    void showNamed(const std::string& sound);
    void highlight(ObjectRef container);
    void unhighlight();
    ObjectRef writeWord(const Json& p, ObjectRef container);
    Routine unhighlightAfter(float tm);

  private:
    int storedLetter() const;
    static std::optional<int> storedPage(Engine& engine, const Json& cfg);
    std::string pageLetter(const Json& entry) const;
    std::vector<std::string> narration(const Json& entry) const;
    ObjectRef containerNamedBy(const std::string& clip) const;
    Json page() const;
    void placePictures(const Json& p, const std::string& base);
    void placeExtraPicture(const Json& x, const std::string& base);
    void putInto(ObjectRef picture, const Json& pos, ObjectRef container);
    void playContainerSound(ObjectRef o, float vol);
    ObjectRef named(const std::string& name) const;
    const std::string& nameOf(ObjectRef o) const;
    void setActive(ObjectRef o, bool on);
};

}  // namespace abc
