#include "platform/trace.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine.h"

namespace abc {

Json traceLine(double t, std::int64_t frame, std::string_view ev, const Json& fields) {
    Json line = Json::object();
    line.set("t", static_cast<float>(std::round(t * 1e4) / 1e4));
    line.set("frame", Json::integer(std::max<std::int64_t>(0, frame)));
    line.set("ev", ev);
    for (const auto& key : fields.keys()) line.set(key, fields[key]);
    return line;
}

TraceWriter::Output TraceWriter::toFile(std::FILE* file) {
    return [file](const Json& line) {
        if (!file) return;
        std::string text = line.dump();
        text += '\n';
        std::fwrite(text.data(), 1, text.size(), file);
        std::fflush(file);
    };
}

void TraceWriter::event(std::string_view ev, Json fields) {
    if (!out_) return;
    out_(engine_ ? traceLine(engine_->time(), engine_->frameNumber(), ev, fields)
                 : traceLine(0, 0, ev, fields));
}

}  // namespace abc
