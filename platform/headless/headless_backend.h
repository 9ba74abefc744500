#pragma once

#include <map>
#include <string>

#include "platform/backend.h"

namespace abc {

// Pictures known by their size only, sounds by their length; nothing is drawn or heard.
class HeadlessTextures : public TextureLoader {
  public:
    std::optional<TextureInfo> load(const std::string& file) override;
    void release(int id) override { live_.erase(id); }
    std::size_t live() const { return live_.size(); }

  private:
    std::map<int, std::string> live_;
    int next_ = 1;
};

class HeadlessAudio : public AudioOutput {
  public:
    std::optional<ClipInfo> load(const std::string& file) override;
    void release(int id) override { live_.erase(id); }
    void play(int, int, float) override {}
    void stop(int) override {}

  private:
    std::map<int, float> live_;
    int next_ = 1;
};

}  // namespace abc
