#pragma once

#include <cstdint>

namespace abc {

// Uniform integers from a small, fast generator whose sequence is the same on every platform.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    std::uint64_t seed() const { return seed_; }
    // Uniform in [min, max); min when the range is empty.
    int range(int min, int max);
    std::uint64_t next();
    float unit();  // [0, 1)

  private:
    std::uint64_t seed_ = 1;
    std::uint64_t s_[4] = {};
};

}  // namespace abc
