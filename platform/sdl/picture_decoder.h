#pragma once

#include <SDL.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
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
    // Blocks until every queued file is decoded.
    void waitUntilIdle();

  private:
    void work();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::string> queue_;
    std::map<std::string, SDL_Surface*> decoded_;  // nullptr: unreadable
    std::string busy_;                             // being decoded by the worker
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace abc
