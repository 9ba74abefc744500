#pragma once

namespace abc {

// A finished task is praised with a list of sounds played `gap` seconds apart while the game
// waits `pause` seconds before it speaks again (the next title or word), on the one channel
// that would cut the praise off. The games wait so, and the content checker holds the clips to
// it: the longest list the documents allow ends within the pause.
struct FinishSounds {
    float gap;
    float pause;
};

// Puzzle: crystal and praise; the pieces leave, then the next task comes with its title.
inline constexpr float kPuzzlePiecesLeave = 1.0f;
inline constexpr float kPuzzleNextTask = 1.5f;
inline constexpr FinishSounds kPuzzleFinish{0.2f, kPuzzlePiecesLeave + kPuzzleNextTask};

// Balloons: crystal, praise and the word; the next word comes with its title.
inline constexpr FinishSounds kBalloonsFinish{0.1f, 4.0f};

// Words: crystal, praise, "this is the word" and the word, this far apart. The finished word
// stays in sight kWordsFinishedInSight, then the layout goes and the next task speaks its title
// kWordsNextTask later. With the games' help on, the word stays until they have been said (and
// no less), and the next title follows kWordsTitleAfterPraise after the hiding starts.
inline constexpr float kWordsPraiseGap = 0.1f;
inline constexpr float kWordsFinishedInSight = 1.5f;
inline constexpr float kWordsNextTask = 3.0f;
inline constexpr float kWordsTitleAfterPraise = 0.5f;
inline constexpr FinishSounds kWordsFinish{kWordsPraiseGap, kWordsFinishedInSight + kWordsNextTask};

}  // namespace abc
