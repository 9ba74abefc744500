#include "platform/sdl/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/media_check.h"

namespace abc {

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (auto& [_, s] : decoded_) SDL_FreeSurface(s);
}

void PictureDecoder::prefetch(const std::vector<std::string>& files) {
    {
        std::lock_guard lock(mutex_);
        for (auto it = decoded_.begin(); it != decoded_.end();) {
            if (std::find(files.begin(), files.end(), it->first) != files.end()) {
                ++it;
                continue;
            }
            SDL_FreeSurface(it->second);
            it = decoded_.erase(it);
        }
        queue_.clear();
        for (const std::string& f : files)
            if (f != busy_ && !decoded_.count(f) &&
                std::find(queue_.begin(), queue_.end(), f) == queue_.end())
                queue_.push_back(f);
        // SDL keeps a thread's error text until told the thread is done with it.
        if (!worker_.joinable() && !queue_.empty())
            worker_ = std::thread([this] {
                work();
                SDL_TLSCleanup();
            });
    }
    changed_.notify_all();
}

SDL_Surface* PictureDecoder::take(const std::string& file) {
    std::unique_lock lock(mutex_);
    std::erase(queue_, file);
    changed_.wait(lock, [&] { return busy_ != file; });
    auto it = decoded_.find(file);
    if (it == decoded_.end()) return nullptr;
    SDL_Surface* s = it->second;
    decoded_.erase(it);
    return s;
}

std::optional<std::pair<std::string, SDL_Surface*>> PictureDecoder::takeReady(
    std::size_t maxBytes) {
    std::lock_guard lock(mutex_);
    auto it = std::find_if(decoded_.begin(), decoded_.end(), [&](const auto& d) {
        SDL_Surface* s = d.second;
        return !s ||
               static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h) * 4 <= maxBytes;
    });
    if (it == decoded_.end()) return std::nullopt;
    std::pair<std::string, SDL_Surface*> ready = *it;
    decoded_.erase(it);
    return ready;
}

SDL_Surface* PictureDecoder::decode(const std::string& file) {
    SDL_Surface* s = IMG_Load(file.c_str());
    if (!s) return nullptr;
    Uint32 kept = s->format->Amask ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
    if (s->format->format == kept) return s;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, kept, 0);
    SDL_FreeSurface(s);
    return converted;
}

void PictureDecoder::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return queue_.empty() && busy_.empty(); });
}

bool PictureDecoder::idle() {
    std::lock_guard lock(mutex_);
    return queue_.empty() && busy_.empty() && decoded_.empty();
}

void PictureDecoder::work() {
    std::unique_lock lock(mutex_);
    while (true) {
        changed_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        busy_ = queue_.front();
        queue_.pop_front();
        lock.unlock();
        // The verdict before the decoder; the loader logs a refusal when it asks for the file.
        SDL_Surface* s = inspectPicture(busy_) ? decode(busy_) : nullptr;
        ++decodedCount_;
        lock.lock();
        if (!decoded_.emplace(busy_, s).second) SDL_FreeSurface(s);
        busy_.clear();
        changed_.notify_all();
    }
}

}  // namespace abc
