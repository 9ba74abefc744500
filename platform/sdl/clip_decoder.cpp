#include "platform/sdl/clip_decoder.h"

#include <SDL.h>

namespace abc {

ClipDecoder::~ClipDecoder() {
    stop();
}

void ClipDecoder::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& [_, c] : decoded_) Mix_FreeChunk(c);
    decoded_.clear();
}

void ClipDecoder::decode(int id, const std::string& file) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        queue_.emplace_back(id, file);
        // SDL keeps a thread's error text until told the thread is done with it.
        if (!worker_.joinable())
            worker_ = std::thread([this] {
                work();
                SDL_TLSCleanup();
            });
    }
    changed_.notify_all();
}

std::vector<std::pair<int, Mix_Chunk*>> ClipDecoder::takeDecoded() {
    std::lock_guard lock(mutex_);
    return std::exchange(decoded_, {});
}

void ClipDecoder::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && !busy_; });
}

bool ClipDecoder::idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty() && !busy_ && decoded_.empty();
}

void ClipDecoder::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto [id, file] = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        lock.unlock();
        Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
        lock.lock();
        decoded_.emplace_back(id, chunk);
        busy_ = false;
        changed_.notify_all();
    }
}

}  // namespace abc
