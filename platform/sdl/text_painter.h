#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>

#include "platform/backend.h"

namespace abc {

// One text as the window draws it: a copy of what the engine asked for, so that a frame can be
// drawn again after the object is gone.
struct TextItem {
    std::string text;
    std::string font;
    float pixelSize = 0;
    Color color;
    TextAlign align = TextAlign::Center;
    Vec2 center, box;
    float rotationDeg = 0;
    bool cut = false;  // the object's text was longer than what is drawn
    bool operator==(const TextItem&) const;
};
TextItem textItem(const DrawText& d);

// Draws text with SDL2_ttf: the app's font (Andika Bold: the content's copy, else the one Debian's
// fonts-sil-andika installs), each size opened once, each text rendered once into a texture while
// it is on show.
class TextPainter {
  public:
    TextPainter(SDL_Renderer* renderer, const std::string& fontFile);
    ~TextPainter();
    TextPainter(const TextPainter&) = delete;
    TextPainter& operator=(const TextPainter&) = delete;

    void draw(const TextItem& t, float screenHeight);
    // After each frame shown: textures not drawn for a while go.
    void sweep();

  private:
    struct Rendered {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int lastUsed = 0;
    };
    using Key = std::tuple<std::string, int, int, int>;  // text, pixel size, wrap width, align
    TTF_Font* font(int pixelSize);
    Rendered* render(const TextItem& t, int pixelSize, int wrap);
    static bool fitsOnePicture(TTF_Font* f, const std::string& text, int wrap);

    SDL_Renderer* renderer_;
    bool started_ = false;
    std::string file_;
    std::map<int, TTF_Font*> fonts_;
    std::map<Key, Rendered> rendered_;
    int frame_ = 0;
};

}  // namespace abc
