#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/my_scene_script.h"
#include "framework/pointer_tracker.h"
#include "framework/stroke_tracer.h"

namespace abc {

// Letter tracing: one letter at a time, large and pale, written stroke by stroke with a finger.
// A dot marks where the child goes on and an arrow the way the stroke goes from there; ink
// follows the finger along the stroke, the letter's outline drawn over it; a finished letter
// says its name (or its sound, as the family chose), is praised, bursts into stars and counts as
// written in the child's record (capital and small letter alike). Each slip has its own gentle
// cue: a press away from the dot makes the dot pulse and the finger's ink fade, going back along
// the stroke nudges the arrow the right way, leaving the stroke stops the ink with a soft sound
// and a ring where to come back. Before the first try of each letter, and when the child has
// been idle for ten seconds, the help hand writes the strokes still to do, slowly, with the ink
// appearing behind it; after three tries on a stroke that came to nothing, it writes that
// stroke at once. A tap on the letter says it. From a letter page the scene writes that
// letter, capital then small, and goes back to the page; from the menu it walks through the
// alphabet, going on where the last visit stopped. A family that chose capitals only, or small
// letters only, gets only those. Played by switch, the dot is a target: choosing it writes the rest
// of that stroke as the hand does, and the letter counts as written by switch.
class Tracing : public MySceneScript {
  public:
    ObjectRef letter;  // the letter's frame: pictures, ink and guides, in the picture's pixels
    ObjectRef ps;      // the stars of a finished letter
    Pointer pointer;
    Json strokes;   // the stroke document
    int page = -1;  // the letter page's letter; -1 walks through the alphabet
    int walk = 0;   // place in the walk: letter walk / 2, its capital when even
    int step = 0;   // from a page: 0 the capital, 1 the small letter
    Json entry;     // the stroke document's entry of the letter being written
    StrokeTracer tracer;
    bool isComplete = false;      // the letter is written; its praise runs
    bool isHelpBlocked = false;   // the idle countdown is running, or the hand is writing
    bool isShowing = false;       // the hand is writing
    RoutineHandle helpCoroutine;  // the countdown and the hand's writing
    int titleSndNum = 0;
    int validSndNum = 0;
    std::set<std::string> shown;  // letters the hand has written in this visit

    Tracing();
    void bind(FieldBinder& b) override;
    static std::vector<std::string> picturesAhead(Engine& engine);

    // Scene start and the letter to write.
    void start() override;
    void readRoute();
    void playTitleSound();
    void createTask();
    std::string currentLetter() const;
    static Json findStrokes(const Json& strokes, const std::string& name);

    // Writing.
    void update() override;
    void onGui(const GuiEvent& e) override;
    void followFinger();
    void settle();
    void offerToSwitch();
    Routine writeBySwitch();
    void showSlips();
    void judgeTap();
    void strokeFinished();
    void completeLetter();
    Routine nextLetter();
    void advance();
    void prefetchNextLetter();

    // Showing how.
    Routine showHow(float wait, bool oneStroke = false);
    void stopShowing();
    void showHelpCursor(bool flag, float tm);

    // Buttons.
    void onNextClick(ObjectRef o);
    void onHomeClick();

  private:
    struct Place {  // a letter of the route: page, walk and step as above
        int page = -1;
        int walk = 0;
        int step = 0;
    };
    static Place storedPlace(Engine& engine, const Json& cfg, const std::string& lang,
                             LetterCase letters);
    static std::string letterAt(const Json& cfg, const Place& at);
    static std::vector<std::string> letterPictures(const Json& cfg, const Json& strokes,
                                                   const std::string& name);
    std::optional<Place> placeAfter(std::set<int>& walked) const;
    std::vector<std::vector<Vec2>> readStrokes(const Json& e, Vec2 pictureSize) const;
    void syncInk();
    void drawDemo(std::size_t stroke, float length);
    void clearDemo();
    void placeHand(Vec2 tipAt);  // its fingertip at a point of the letter's frame
    void placeGuides();
    void animateGuides();
    void drawStray();
    void burstStars();
    void reportState();
    void showPicture(ObjectRef o, const std::string& picture);
    Vec2 fingerPoint() const;  // the pointer in the letter's frame
    Vec2 framePoint(Vec2 screen) const;
    float band() const;
    Vec3 toCanvas(Vec2 local) const;  // a point of the letter's frame in canvas units
    ObjectRef child(const char* name) const;
    bool writes(bool small) const;
    static bool writes(LetterCase letters, bool small);
    int neediestLetter(int current, std::set<int>& walked) const;
    std::string walkKey() const;
    static std::string walkKey(const Settings& s, const std::string& lang);
    std::string returnScene() const;
    float letterWidth() const;
    Color inkColor() const;

    float restScale_ = 1;  // the letter frame's scale in the scene
    float dotScale_ = 1;
    std::size_t inkRevision_ = 0;
    std::size_t finishedStrokes_ = 0;
    std::vector<ObjectRef> inkPieces_;
    std::vector<ObjectRef> demoPieces_;
    std::set<int> walked_;     // letters written in this visit, with practice on
    std::vector<Vec2> trail_;  // the finger's points since the last update, screen pixels
    double pressedAt_ = 0;
    double saidAt_ = -100;  // a tap's saying of the letter
    // When each cue began: the dot's pulse, the arrow's nudge, the ring where to come back.
    double dotCueAt_ = -100, arrowCueAt_ = -100, comeBackAt_ = -100;
    bool writingBySwitch_ = false;  // a stroke is being written by switch
    bool bySwitch_ = false;         // some stroke of this letter was written by switch
    RoutineHandle switchRoutine_;
    bool strayTouch_ = false;  // this touch writes nothing; its ink fades
    ObjectRef stray_;
};

}  // namespace abc
