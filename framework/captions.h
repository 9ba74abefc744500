#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/parent_choices.h"
#include "platform/json.h"
#include "platform/object.h"

namespace abc {

class Engine;

// What a spoken clip says, as the captions show it: the whole line, and the word or letter it
// names, picked out (empty when it names none).
struct CaptionLine {
    std::string text;
    std::string pick;
};

// The line a caption entry shows in the family's letter case. An entry is the content's
// ({"text": "{0} is for {1}", "parts": [{"kind": "letter", "upper": "A", "lower": "a"}, ...],
// "pick": 1}): each "{N}" stands for its part, a letter or a word, written in `c`. Nothing for an
// entry without a text.
std::optional<CaptionLine> captionLine(const Json& entry, LetterCase c);

// Every spoken line shown as text at the bottom of the screen while it plays, when the family
// chose captions: whatever played the clip, since the engine tells each clip as it starts. The
// text of each clip is the table its language's voices come with (Sounds/<lang>/captions.json,
// the clip's language being its name's prefix); a clip without an entry (an effect) shows none.
class Captions {
  public:
    explicit Captions(Engine& e) : e_(e) {}
    Captions(const Captions&) = delete;
    Captions& operator=(const Captions&) = delete;

    static Captions& of(Engine& e);
    // The table entry of a clip, null when it has none.
    Json entryOf(std::string_view clip);
    void heard(const AudioChannel& ch);  // a clip started
    void step();                         // once a frame: the caption goes when its clip is over

    // Where the band sits and how large its letters are, in canvas units.
    static constexpr float kBandWidth = 1200, kBandHeight = 120, kBandMargin = 10;
    static constexpr float kLineSize = 38, kPickSize = 58;
    // The band of a line that fits on one (most lines), from the bottom: what nothing grows into.
    static constexpr float kOneLineBand =
        kBandMargin + std::max(kBandHeight * 0.75f, kPickSize * 1.3f + 2 * kBandMargin);
    // The smallest letters a caption is drawn with, in points (CSS pixels on a phone).
    static constexpr float kMinPoints = 18;

  private:
    void show(const CaptionLine& line);
    void hide();
    float letterSize(float wanted) const;
    static float widthOf(const std::string& text, float size);

    Engine& e_;
    std::map<std::string, Json, std::less<>> tables_;  // by language, read on first use
    ObjectRef band_;
    int channel_ = 0;  // the channel whose clip the band shows
    double until_ = 0;
};

// Sets the engine to tell the captions of each clip it plays.
void installCaptions(Engine& e);

}  // namespace abc
