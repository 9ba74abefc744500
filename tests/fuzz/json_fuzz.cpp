// Arbitrary bytes through the JSON reader, then the value operations the scenes use.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    abc::Json v =
        abc::Json::parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
    if (!v) return 0;
    abc::Json c = v.copy();
    std::string text = c.dump();
    abc::Json again = abc::Json::parse(text);
    if (!again) __builtin_trap();  // what the writer writes, the reader reads
    for (const auto& key : v.keys()) v[key].set("x", abc::Json::integer(1));
    for (std::size_t i = 0; i < v.size() && i < 64; ++i) (void)v.at(i).str();
    return 0;
}
