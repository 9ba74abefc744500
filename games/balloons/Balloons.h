#pragma once

#include <set>
#include <string>
#include <vector>

#include "framework/hints.h"
#include "framework/my_scene_script.h"
#include "framework/pointer_tracker.h"
#include "framework/round_strip.h"

namespace abc {

// The balloon game: balloons carrying letters rise from the bottom; the child pops those with
// the needed letter, which fly into the row of clouds that spells the word.
class Balloons : public MySceneScript {
  public:
    ObjectRef canvas;
    ObjectRef o_balloons;
    ObjectRef o_clouds;
    ObjectRef o_card;
    ObjectRef o_boom;
    Pointer pointer;
    ObjectRef obj;  // the balloon most recently hit by a press; cleared when the press ends
    RoutineHandle ballCoroutine;
    std::string path;
    std::vector<ObjectRef> balloons;
    bool balloon_enabled = true;
    int counter = 0;
    float start_interval = 1.0f;
    float ballon_lifetime = 8.0f;
    int old_n = 0;
    int old_c = 0;
    int old_l = 0;
    int bad_ball_cnt = 0;
    int word_num = 0;
    int word_oldnum = -1;
    int letter_num = 0;
    Json words;
    int titleSndNum = 0;
    int validSndNum = 0;
    // Correct letters popped but not yet landed: the next pop is judged against the letter
    // after theirs, so a letter of the word is never caught twice.
    int lettersInFlight = 0;
    // Says the card's letter once the title of a new word has been heard.
    RoutineHandle letterCoroutine;
    RoundStrip round;                 // this round's marks, bottom right
    std::set<std::string> missedNow;  // letters of this word not found at the first try
    Hints hints;                      // the family's choice of help, read at scene start
    std::string showingWay;  // the needed letter whose balloons glow after misses; empty: none
    std::string title;       // the title this word began with, said again by the ear

    Balloons();
    void bind(FieldBinder& b) override;
    void start() override;
    static std::vector<std::string> picturesAhead(Engine& engine);
    void update() override;
    void onGui(const GuiEvent& e) override;

    // The word cycle.
    void taskCreate(bool firstStart);
    int chooseWord();
    void showWordClouds();
    Json findLetterJSON(const std::string& s);
    void showCurLetter(float sayAfter = 0);
    float playTitleSound();
    std::string getValidSound();
    Routine restartTask();
    void hideAllBalloons();
    void onHomeClick();
    void onCardClick();
    void onEarClick();

    // The launcher.
    Routine startBallon();
    ObjectRef findUnusedBall();
    void onBallMoveCompleted(ObjectRef o);

    // The current word's letters, one text per character.
    std::vector<std::string> wordLetters() const;
    // The letter the next correct pop must carry; empty when every letter is caught.
    std::string neededLetter() const;

  private:
    Routine sayCurLetter(float after);
    Routine sayTitleAgain();
    bool playable() const;
    std::string wordsPath() const;
    static std::vector<std::string> balloonPictures(const Json& cfg, const Json& words,
                                                    const std::string& lang, LetterCase c);
    Json currentWord() const;
    void launchBalloon();
    std::string chooseLetter(int& entry);
    void pop(ObjectRef b);
    void recordWrongPop(const std::string& needed);
    void showWay(const std::string& needed);
    void hideWay();
    ObjectRef letterOn(ObjectRef balloon) const;
    void land(ObjectRef l);
    ObjectRef cloud(const std::string& name) const;
    void clearChildren(ObjectRef parent);
};

}  // namespace abc
