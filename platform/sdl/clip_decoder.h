#pragma once

#include <SDL_mixer.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace abc {

// Decodes clips into mixer chunks on a worker thread, in the order asked, so that a sound a
// scene plays costs its frame no decoding. Chunks only: the mixer's channels stay with the
// main thread.
class ClipDecoder {
  public:
    ClipDecoder() = default;
    ~ClipDecoder();
    ClipDecoder(const ClipDecoder&) = delete;
    ClipDecoder& operator=(const ClipDecoder&) = delete;

    void decode(int id, const std::string& file);
    // The clips decoded since the last call, owned by the caller (nullptr: undecodable).
    std::vector<std::pair<int, Mix_Chunk*>> takeDecoded();
    // Blocks until every queued clip is decoded.
    void waitUntilIdle();
    // Nothing queued, being decoded, or decoded and not yet taken.
    bool idle();
    // Drops the queue, waits for the clip being decoded and frees what nobody took: before the
    // mixer closes.
    void stop();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<int, std::string>> queue_;
    std::vector<std::pair<int, Mix_Chunk*>> decoded_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace abc
