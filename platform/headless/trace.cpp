#include "platform/headless/trace.h"

#include <algorithm>

#include "platform/engine.h"

namespace abc {

void TraceWriter::event(std::string_view ev, Json fields) {
    if (!out_) return;
    Json line = Json::object();
    double t = engine_ ? engine_->time() : 0.0;
    std::int64_t frame = engine_ ? std::max<std::int64_t>(0, engine_->frameNumber()) : 0;
    // Four decimals keep the trace readable; the clock itself is exact.
    line.set("t", static_cast<float>(std::round(t * 1e4) / 1e4));
    line.set("frame", Json::integer(frame));
    line.set("ev", ev);
    for (const auto& key : fields.keys()) line.set(key, fields[key]);
    std::string text = line.dump();
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

}  // namespace abc
