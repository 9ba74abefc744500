#pragma once

#include <string>

namespace abc {

// The verdicts on pictures and clips, the same for every backend: each file is checked from its
// header and structure against the decoders' own rules and the limits (platform/limits.h) before
// anything decodes it. The window decodes only what passes; the headless runner and the browser
// take the size or length given here; the content checker also decodes what passes.

struct PictureVerdict {
    int width = 0, height = 0;
    std::string fault;  // empty when the picture is accepted
    explicit operator bool() const { return fault.empty(); }
};

struct ClipVerdict {
    float length = 0;  // seconds
    std::string fault;
    explicit operator bool() const { return fault.empty(); }
};

// A PNG: signature, a valid header within the side limit, whole chunks, picture data, an end.
// A WebP: its whole RIFF container and a picture header within the side limit.
PictureVerdict inspectPicture(const std::string& file);
// A WAV (PCM) or OGG Vorbis clip within the clip limits, its length from its own data.
ClipVerdict inspectClip(const std::string& file);

// The same, with a log line naming the file and the fault when it is refused.
PictureVerdict acceptPicture(const std::string& file);
ClipVerdict acceptClip(const std::string& file);

}  // namespace abc
