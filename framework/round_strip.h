#pragma once

#include <array>
#include <string>

#include "framework/my_scene_script.h"
#include "framework/progress.h"

namespace abc {

// A game's round on the screen: a small strip of five marks, filled as tasks finish (it takes
// no hits, so it never stands in a child's way). The fifth task of a round is celebrated with
// confetti and a cheerful clip, and the sticker it earned pops up at the centre for a moment.
class RoundStrip {
  public:
    static constexpr float kMarkSpacing = 50;
    static constexpr float kCheerDelay = 1.6f;  // after the game's own praise has begun
    static constexpr float kStickerShown = 2.2f;

    // Made under `canvas` at `centre` (canvas units); the record's marks of this round shown.
    void build(MySceneScript& host, Game game, ObjectRef canvas, Vec2 centre);
    // A task was finished: the record counts it, the strip shows it, a round is celebrated.
    void taskDone();

    ObjectRef root() const { return root_; }

  private:
    void showMarks(int filled);
    void celebrate(const std::string& sticker);
    void showSticker(const std::string& sticker);
    Routine cheer();

    MySceneScript* host_ = nullptr;
    Game game_;
    ObjectRef canvas_;
    ObjectRef root_;
    std::array<ObjectRef, Progress::kRoundTasks> marks_{};
    ObjectRef confetti_;
    Json stickers_;  // the stickers document
};

// `pictures` and the strip's marks and confetti: what a game's fade names ahead. (The sticker a
// round earns is drawn at random as the round ends, so it is not known ahead.)
std::vector<std::string> withStripPictures(std::vector<std::string> pictures);

// The stickers the record can earn, by name, in album order.
std::vector<std::string> stickerNames(const Json& stickersDocument);

}  // namespace abc
