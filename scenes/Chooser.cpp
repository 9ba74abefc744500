#include "scenes/Chooser.h"

#include <algorithm>

#include "framework/initiate.h"
#include "platform/log.h"

namespace abc {
namespace {

constexpr float kCardSize = 230, kCardStep = 280, kRowStep = 290;
constexpr int kPerRow = 4;

}  // namespace

Chooser::Chooser() {
    onClick("onProfileClick", [this](ObjectRef o) { onProfileClick(o); });
}

void Chooser::bind(FieldBinder& b) {
    MySceneScript::bind(b);
    b.ref("cards", cards);
}

void Chooser::start() {
    cfgName = "JSON/Profiles";
    MySceneScript::start();
    art = ProfileArt::read(cfg);
    layOutCards();
}

// One row of up to four cards, or two rows sharing them, the first row the longer.
void Chooser::layOutCards() {
    if (!engine().get(cards)) {
        log::warn("chooser: the scene has no \"cards\"; nothing to choose");
        return;
    }
    std::vector<int> numbers = Profiles::of(engine()).numbers();
    int n = static_cast<int>(numbers.size());
    int rows = n > kPerRow ? 2 : 1;
    int firstRow = (n + rows - 1) / rows;
    for (int k = 0; k < n; ++k) {
        int row = k < firstRow ? 0 : 1;
        int inRow = row == 0 ? firstRow : n - firstRow;
        int col = row == 0 ? k : k - firstRow;
        float x = (static_cast<float>(col) - static_cast<float>(inRow - 1) / 2) * kCardStep;
        float y = rows == 1 ? 0 : (row == 0 ? kRowStep / 2 : -kRowStep / 2);
        int p = numbers[static_cast<std::size_t>(k)];
        profileCard(engine(), art, p, cards, "profile_" + std::to_string(p), {x, y}, kCardSize,
                    "onProfileClick");
    }
    logCall("layOutCards " + std::to_string(n));
}

void Chooser::onProfileClick(ObjectRef o) {
    Object* card = engine().get(o);
    if (!card || !card->userData || leaving) return;
    int n = card->userData->data_i;
    logCall("onProfileClick " + std::to_string(n));
    if (!Profiles::of(engine()).choose(n)) return;
    PlayAudioFile("correct", 0.5f);
    float s = card->localScale.x;
    tweenSequence()
        .append(tw::scale(o, s * 1.15f, 0.15f).setEase(Ease::OutBack))
        .append(tw::scale(o, s, 0.15f).setEase(Ease::OutSine));
    goOn();
}

// The back key: the child who played last goes on playing.
void Chooser::onGui(const GuiEvent&) {
    if (!engine().input().backReleased || leaving) return;
    Profiles::of(engine()).choose(Profiles::of(engine()).active());
    goOn();
}

void Chooser::goOn() {
    leaving = true;
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

}  // namespace abc
