#pragma once

#include "framework/my_scene_script.h"

namespace abc {

// The sticker album: every sticker a round can earn, in album order, on the two pages of a book.
// Earned ones show in colour and those earned since the album was last opened bounce in; the
// rest are grey outlines to aim for. A tap on an earned sticker gives it a wiggle.
class Album : public MySceneScript {
  public:
    static constexpr int kColumns = 8;
    ObjectRef page;  // the stickers are laid out on it, centred

    Album();
    void bind(FieldBinder& b) override;
    void start() override;
    void onGui(const GuiEvent& e) override;
    void layOutStickers();
    void onStickerClick(ObjectRef o);
    void onHomeClick();

  private:
    ObjectRef placeSticker(const Json& sticker, int k, int rows);
    void bounceIn(ObjectRef o, int order);
};

}  // namespace abc
