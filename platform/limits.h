#pragma once

#include <cstddef>
#include <cstdint>

// What the app takes in, bounded before any work is done on it: each limit is checked from a
// file's size or header, before it is read, parsed or decoded. The largest real picture is the
// 1280 x 720 background, the longest clip a few seconds, the largest document some 60 kB.
namespace abc::limits {

inline constexpr int kPictureSide = 4096;               // pixels, each way
inline constexpr double kClipSeconds = 60;              // a clip's length
inline constexpr std::uint64_t kClipBytes = 16u << 20;  // a clip's file
inline constexpr std::uint64_t kDocumentBytes = 4u
                                                << 20;  // a document, scene file or settings file
// A text drawn on the screen: its length and lines (what is past them is not drawn), and the side
// of the picture it is drawn into, in screen pixels (a larger one is not drawn at all). The
// longest real text is a few hundred bytes over a few lines.
inline constexpr std::size_t kTextBytes = 4096;
inline constexpr std::size_t kTextLines = 64;
inline constexpr int kTextSide = 4096;
// A pointer's position, screen pixels each way from the origin: a point from further off (or no
// number at all) is none a screen has, and the input queue drops it.
inline constexpr float kPointerReach = 1 << 20;
// A stored number, as a stored setting or a count of the child's record: whole, and a count fits
// in 32 bits.
inline constexpr std::int64_t kCountMax = 2147483647;

}  // namespace abc::limits
