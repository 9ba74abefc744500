#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace abc {

// SHA-256 (FIPS 180-4), fed a piece at a time. The browser page checks each content pack against
// the hash in its file name with this, also where the page has no crypto.subtle (plain http).
class Sha256 {
  public:
    void update(const void* data, std::size_t size);
    std::string hex();  // 64 lower-case hex digits of what was fed; then it starts afresh

  private:
    void compress(const std::uint8_t block[64]);

    std::uint32_t h_[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::uint8_t block_[64] = {};
    std::size_t filled_ = 0;    // bytes waiting in block_
    std::uint64_t length_ = 0;  // bytes fed in all
};

std::string sha256Hex(std::string_view bytes);

}  // namespace abc
