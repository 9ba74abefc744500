#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "framework/hints.h"
#include "framework/languages.h"
#include "framework/my_scene_script.h"
#include "framework/progress.h"
#include "framework/round_strip.h"

namespace abc {

// The reading game: a short word shown as its letters far apart. Each letter lights up as its
// sound is said, the letters slide together while the sounds are said again closer in time, and
// the word itself is said; the child then taps the one of three pictures the word names. A right
// picture grows and is praised and the next word comes; a wrong one says its own word and
// shakes, and the sounds are run together again. A tap on a letter says its sound, a tap on the
// word runs the sounds together again.
class Read : public MySceneScript {
  public:
    static constexpr int kPictures = 3;
    static constexpr float kApartGap = 0.4f;     // between the sounds of letters far apart
    static constexpr float kTogetherGap = 0.1f;  // between them as the letters stand together

    // One word to read and the pictures offered for it, by index into the document's words.
    struct Task {
        int word = -1;
        std::array<int, kPictures> pictures{-1, -1, -1};
        int answer = 0;  // the place of the word's own picture
    };

    ObjectRef canvas;
    ObjectRef ps;  // the particle emitter over a picture read right
    std::string path;
    Task task;
    std::vector<int> pool;   // word indexes not yet used in this cycle
    RoundStrip round;        // this round's marks, top centre
    Hints hints;             // the family's choice of help, read at scene start
    bool missedNow = false;  // a wrong picture was tapped for this word
    std::string title;       // the title this visit began with, said again by the ear

    Read();
    void bind(FieldBinder& b) override;
    void start() override;

    // Task layout.
    void createTask();
    int chooseWord();
    static std::vector<std::string> picturesAhead(Engine& engine);
    void layOutLetters();
    void layOutPictures();
    void playTitleSound();

    // The blend: the letters' sounds far apart, then together, then the word.
    Routine blend(float after);
    void replayBlend(float after);
    bool blending() const { return blending_; }
    bool taskFinished() const { return finished_; }  // read right, the next word to come
    bool choosing() const { return picturesShown_ && !finished_ && !blending_; }

    // Taps.
    void onLetterClick(ObjectRef o);
    void onWordClick();
    void onPictureClick(ObjectRef o);
    void onEarClick();
    void onHomeClick();

    // Reading the word right or wrong.
    void wordRead();
    void wrongPicture(int place);
    Routine restartTask(float tm);

    // The current word's letters, one text per character.
    std::vector<std::string> wordLetters() const;
    Json currentWord() const;

  private:
    static Task drawTask(std::vector<int>& pool, const Json& cfg, Random& random,
                         const Progress& progress, std::string_view lang, int previous);
    static int drawWord(std::vector<int>& pool, const Json& cfg, Random& random,
                        const Progress& progress, std::string_view lang, int previous);
    static int practiceWord(const Json& cfg, Random& random, const Progress& progress,
                            std::string_view lang, int previous);
    static std::vector<std::string> taskPictures(const Json& cfg, const std::string& path,
                                                 const Task& t, LetterCase c,
                                                 const LetterCases& cases);
    static Json findLetterIn(const Json& cfg, std::string_view s, const LetterCases& cases);
    bool documentHasTasks() const;
    void prefetchNextTask();
    float sayLetterSound(int i);
    void lightUp(ObjectRef o, float rest);
    float spreadLetters(float duration);
    void joinLetters(float duration);
    void showGround(bool on, float duration);
    std::vector<float> apartPlaces() const;
    std::vector<float> togetherPlaces() const;
    float inkWidth(int i) const;
    void moveLetters(const std::vector<float>& places, float duration);
    void showPictures();
    void recordMisses(int place);
    void shake(ObjectRef o);
    void setEmission(bool on, Vec3 at);
    std::string praiseSound();
    float listLength(const std::vector<std::string>& sounds, float gap) const;
    void clear(ObjectRef parent);
    ObjectRef named(std::string_view name) const;

    std::vector<ObjectRef> letters_;
    std::array<ObjectRef, kPictures> frames_{};
    RoutineHandle blend_;
    bool hasWord_ = false;
    bool blending_ = false;
    bool picturesShown_ = false;
    bool finished_ = false;  // read right: taps wait for the next word
    int titleSndNum_ = 0;
    int validSndNum_ = 0;
    bool titleSaid_ = false;
};

}  // namespace abc
