#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "framework/drag.h"
#include "framework/hints.h"
#include "framework/languages.h"
#include "framework/my_scene_script.h"
#include "framework/progress.h"
#include "framework/round_strip.h"

namespace abc {

// The word game: a word's picture, one slot card per letter, and the word's letters on apples
// in random order. The child drags each letter onto its card; a finished word is praised and
// the next one is built; an idle child is shown a hand gliding from a free letter to its card.
class Words : public MySceneScript, private DragRules {
  public:
    ObjectRef canvas;
    ObjectRef ps;  // the particle emitter played when a word is finished
    Drag drag;     // the pointer and the letter being dragged
    int word_n = 0;
    std::string path;
    int counter = 0;         // letters of the current word not yet placed
    std::vector<int> al_nn;  // word indexes not yet used in this cycle
    int aniCounter = 0;
    bool isAnimating = false;
    bool isHelpBlocked = false;
    RoutineHandle helpCoroutine;
    int titleSndNum = 0;
    int validSndNum = 0;
    RoundStrip round;                 // this round's marks, top left beside the home button
    std::set<std::string> missedNow;  // letters of this word not found at the first try
    Hints hints;                      // the family's choice of help, read at scene start
    bool ghostsShown = false;         // this word's empty cards show their letters faintly
    RoutineHandle missCoroutine;      // the buzz of a miss, then the dropped letter named
    float praiseLength = 0;           // how long the finished word's praise is spoken
    std::string title;                // the title this task began with, said again by the ear

    Words();
    void bind(FieldBinder& b) override;
    void start() override;
    void update() override;
    void onGui(const GuiEvent& e) override;

    // Task layout.
    void createTask();
    int chooseWord();
    void prefetchNextTask();
    static std::vector<std::string> picturesAhead(Engine& engine);
    void setApplesPos();
    void showTaskImage();
    Json findLetterJSON(std::string_view s);
    void hideLayuot(bool animate);
    void hideLetters(bool animate);
    void playTitleSound();
    void completeCardAni();

    // Dragging and completion.
    std::string getValidSound();
    Routine restartTask(bool waitAni, float tm);
    void onNextClick();
    void onHomeClick();
    void onCardClick();
    void onEarClick();

    // Ghost letters: the faint letter of each empty card, for a child who cannot spell yet.
    void makeGhost(ObjectRef card, const Json& d);
    void showGhosts();
    void hideGhost(ObjectRef card);
    void onMiss(const Json& d);

    // Help hand.
    Routine showHelp();
    void showHelp(ObjectRef o);
    ObjectRef findTargetCard(ObjectRef o);
    void showHelpCursor(bool flag, float tm);
    void showHelpCursor(bool flag);

  private:
    // The drag's moments (see DragRules).
    void onPress() override;
    void onPressPlaced() override;
    void onPickUp(ObjectRef letter, Json d) override;
    void onDrop(ObjectRef letter, Json d) override;
    void onTap(ObjectRef letter, Json d) override;
    void onRelease() override;
    std::vector<ObjectRef> dropPlaces(ObjectRef letter) override;
    ObjectRef cardUnder(ObjectRef letter, const std::function<bool(const Json&)>& takes);
    int shownCards() const;
    void placeLetter(ObjectRef letter, ObjectRef card, Json k, Json d);
    void recordWrongDrop(ObjectRef letter, const Json& d);
    void sendHome(ObjectRef letter, const Json& d);
    void completeWord();
    static float cardRowX(int i, int n);
    void layOutCard(int c, int n, const std::vector<std::string>& chars,
                    const std::vector<int>& apples);
    void setEmission(bool on);
    bool documentHasTasks() const;
    static int drawWord(std::vector<int>& pool, const Json& cfg, Random& random,
                        const Progress& progress, std::string_view lang, int previous);
    static std::vector<std::string> taskPictures(const Json& cfg, const LetterCases& cases,
                                                 const std::string& path, int w, LetterCase c);
    static Json findLetterIn(const Json& cfg, const LetterCases& cases, std::string_view s);
    Json currentWord() const;
    Json description(ObjectRef o) const;
    ObjectRef named(std::string_view name) const;

    bool hasWord_ = false;  // a word was drawn in this visit (word_n names it)
};

}  // namespace abc
