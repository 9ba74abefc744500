#pragma once

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace abc {

// Decodes pictures into surfaces on a worker thread, ahead of their load, so that the frame
// which builds a scene only uploads them. Surfaces only: the renderer stays on the main thread.
class PictureDecoder {
  public:
    PictureDecoder() = default;
    ~PictureDecoder();
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Queues these files, in order, each once; what an earlier list decoded and nobody took is
    // freed.
    void prefetch(const std::vector<std::string>& files);
    // The decoded surface of a file, owned by the caller: waits while the worker is decoding it;
    // nothing (and the file leaves the queue) when it was not decoded ahead, so the caller
    // decodes it itself at once rather than queue behind other pictures.
    SDL_Surface* take(const std::string& file);
    // A surface decoded ahead and not yet taken, of at most maxBytes of pixels, with its file;
    // nothing when none such is ready.
    std::optional<std::pair<std::string, SDL_Surface*>> takeReady(std::size_t maxBytes);
    // Decodes a file into the pixel format textures are kept in (no conversion at upload).
    static SDL_Surface* decode(const std::string& file);
    // Blocks until every queued file is decoded.
    void waitUntilIdle();
    // Nothing queued, being decoded, or decoded and not yet taken.
    bool idle();
    std::size_t decodedCount() const { return decodedCount_; }  // by the worker, since the start

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::map<std::string, SDL_Surface*> decoded_;  // nullptr: unreadable
    std::string busy_;                             // being decoded by the worker
    bool stopping_ = false;
    std::atomic<std::size_t> decodedCount_ = 0;
    std::thread worker_;
};

}  // namespace abc
