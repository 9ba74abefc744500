#pragma once

#include <array>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/drag.h"
#include "framework/hints.h"
#include "framework/my_scene_script.h"
#include "framework/progress.h"
#include "framework/round_strip.h"

namespace abc {

// The picture-to-letter game: three letters in a top row, their three pictures shuffled and
// tilted in a bottom row; the child drags each picture onto its letter. A finished task is
// praised and the rows slide out and back in with the next one; an idle child is shown a hand
// gliding from a free picture to its letter.
class Puzzle : public MySceneScript, private DragRules {
  public:
    bool isStarted = false;
    Drag drag;  // the pointer and the piece container being held
    int counter = 0;
    bool isAnimating = false;
    bool isHelpBlocked = false;
    std::array<Vec2, 3> p2p{};  // world (x, y) where the piece container of slot k + 1 rests
    RoutineHandle helpCoroutine;
    int titleSndNum = 0;
    int validSndNum = 0;
    RoundStrip round;                 // this round's marks, top centre
    std::set<std::string> missedNow;  // letters of this task not found at the first try
    Hints hints;                      // the family's choice of help, read at scene start
    std::string title;                // the title this task began with, said again by the ear

    Puzzle();
    void bind(FieldBinder& b) override;
    void start() override;
    void update() override;
    void onGui(const GuiEvent& e) override;

    // Task layout.
    void createTask(bool setYpos);
    void prefetchNextTask();
    static std::vector<std::string> picturesAhead(Engine& engine);
    void hideContainersImages();
    void initPuzzlesPositions();
    Routine animatePuzzles2(bool show);
    Routine restartTask();
    void restartPuzzle2X();
    void playTitleSound();

    // Dragging and placing.
    void playValidSound();

    // Buttons.
    void onHomeClick();
    void onNextClick();
    void onCardClick(ObjectRef o);
    void onEarClick();

    // Help hand.
    Routine showHelp();
    void showHelp(ObjectRef o);
    void showHelpCursor(bool flag, float tm);
    void showHelpCursor(bool flag);

  private:
    struct Pick {
        Json item;     // the document's entry: its letter and images
        int slot = 1;  // the bottom-row container of its piece
        Json picture;  // the piece, one of the item's images
        int rot = 1;   // the piece's tilt: 1 or -1
    };
    static std::array<Pick, 3> drawTask(const Json& cfg, Random& random, const Progress& progress,
                                        std::string_view lang);
    static int chooseItem(const Json& cfg, const std::vector<int>& pool, Random& random,
                          const Progress& progress, std::string_view lang);
    // The pictures of the task a generator in this state would draw.
    static std::vector<std::string> taskPictures(const Json& cfg, Random random,
                                                 const Progress& progress, std::string_view lang,
                                                 LetterCase c);

    // The drag's moments (see DragRules).
    void onPressPlaced() override;
    void onPickUp(ObjectRef piece, Json d) override;
    void onDragHeld() override;
    void onDrop(ObjectRef piece, Json d) override;
    void onTap(ObjectRef piece, Json d) override;
    void onRelease() override;
    std::vector<ObjectRef> dropPlaces(ObjectRef piece) override;
    void sendHome(ObjectRef piece, const Json& d);
    bool onLetter(ObjectRef piece, int k);
    void recordWrongDrop(ObjectRef piece, int target);
    void onMiss(const Json& d, int target);
    std::string letterOf(int k);
    bool documentIsPlayable() const;
    ObjectRef pictureObject(Json descriptor);
    ObjectRef container(int i, int row) const;
    Json descriptionOf(ObjectRef o);
    Vec2 homeOf(const Json& description) const;
    static bool isFree(const Json& description);

    bool playable_ = false;  // the document holds what a task needs
};

}  // namespace abc
