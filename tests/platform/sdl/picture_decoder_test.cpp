/*
 * Checks the hand-over between a caller and a decoder that works ahead on a list of files.
 * prefetch gives it the list, waitUntilIdle makes the outcome certain, and take hands out a
 * surface or null. Without the wait, a take races with the decoding, and one test does that on
 * purpose.
 */
#include "platform/sdl/picture_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace abc {
namespace {

const std::string kPictures =
    std::string(ALPHABET_SOURCE_DIR) + "/tests/fixtures/perf/Pictures/UI/";

TEST(PictureDecoder, HandsOverWhatItDecodedAheadOnceAndNothingItWasNotAskedFor) {
    PictureDecoder decoder;
    decoder.prefetch({kPictures + "bg.png", kPictures + "dot.png"});
    decoder.waitUntilIdle();
    SDL_Surface* bg = decoder.take(kPictures + "bg.png");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(bg->w, 40);
    EXPECT_EQ(bg->h, 30);
    // A surface that was taken belongs to the caller, so each test frees what it gets.
    SDL_FreeSurface(bg);
    EXPECT_EQ(decoder.take(kPictures + "bg.png"), nullptr);  // taken already
    EXPECT_EQ(decoder.take(kPictures + "other.png"), nullptr);
    SDL_Surface* dot = decoder.take(kPictures + "dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->w, 10);
    SDL_FreeSurface(dot);
}

TEST(PictureDecoder, AnUnreadableFileGivesNothingAndANewListDropsTheOldOnesLeftovers) {
    PictureDecoder decoder;
    decoder.prefetch({kPictures + "missing.png", kPictures + "dot.png"});
    decoder.waitUntilIdle();
    EXPECT_EQ(decoder.take(kPictures + "missing.png"), nullptr);
    decoder.prefetch({kPictures + "bg.png"});
    decoder.waitUntilIdle();
    EXPECT_EQ(decoder.take(kPictures + "dot.png"), nullptr);  // decoded or not, no longer kept
    SDL_Surface* bg = decoder.take(kPictures + "bg.png");
    ASSERT_NE(bg, nullptr);
    SDL_FreeSurface(bg);
}

// A picture the worker has not started on is the caller's to decode at once.
TEST(PictureDecoder, GivesUpAQueuedPictureToACallerThatCannotWait) {
    PictureDecoder decoder;
    // Fifty pictures go ahead of bg.png, which makes it likely that the worker has not reached it
    // when take is called.
    std::vector<std::string> many(50, kPictures + "dot.png");
    many.push_back(kPictures + "bg.png");
    decoder.prefetch(many);
    SDL_Surface* bg = decoder.take(kPictures + "bg.png");
    if (bg) SDL_FreeSurface(bg);  // the worker may have been quicker
    decoder.waitUntilIdle();
    // Whichever side was quicker, the first take used up the request: a picture withdrawn from the
    // queue must not be decoded later and turn up here.
    EXPECT_EQ(decoder.take(kPictures + "bg.png"), nullptr);
}

TEST(PictureDecoder, GoesAwayCleanlyWithPicturesStillQueued) {
    // There is no wait before the scope ends, so the destructor has to cope with queued work and
    // with a path listed twice.
    PictureDecoder decoder;
    decoder.prefetch({kPictures + "bg.png", kPictures + "dot.png", kPictures + "bg.png"});
}

}  // namespace
}  // namespace abc
