#pragma once

#include <array>

#include "framework/my_scene_script.h"

namespace abc {

// The way into the parent area, kept from children: a small lock that opens only when held
// for two seconds, and then a question a pre-reader cannot answer (three digits written in
// words, tapped in order on a keypad of shuffled digits). A tap on the lock only wiggles it; a
// wrong digit closes the gate. It never leads anywhere but the parent area (or, when the back
// key asked for it, out of the app).
class Gate : public MySceneScript {
  public:
    enum class Purpose { OpenArea, Quit };
    static constexpr float kHoldSeconds = 2;
    static constexpr int kDigits = 3;

    ObjectRef lock;      // held to open the gate
    ObjectRef panel;     // the question and the keypad, inactive while the gate is closed
    ObjectRef question;  // text: the digits in words; its UserData data holds them as digits
    ObjectRef answer;    // text: one mark per digit, filled as they are tapped

    Gate();
    void bind(FieldBinder& b) override;

    void start() override;
    void update() override;
    void open(Purpose why);
    void close();
    bool isOpen() const { return opened; }
    // The back key where the gate is: it closes an open gate, else quits or, when the family
    // chose so, asks the question first.
    void backKey(BackKey rule);
    void onGateKeyClick(ObjectRef o);
    void onGateCloseClick();

  private:
    void followHold();
    bool pressedOnLock(Vec2 screenPos) const;
    void hint();
    void askQuestion();
    void shuffleKeys();
    void showAnswer();
    void pass();

    bool opened = false;
    bool holding = false;
    float held = 0;
    Purpose purpose = Purpose::OpenArea;
    std::array<int, kDigits> digits{};
    int entered = 0;
    std::vector<std::pair<ObjectRef, Vec3>> keys;  // each key and its place in the scene file
};

}  // namespace abc
