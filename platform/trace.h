#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "platform/backend.h"

namespace abc {

class Engine;

// The trace line of one event: "t" (virtual seconds since start, to four decimals; the clock
// itself is exact), "frame", "ev", then the event's own fields.
Json traceLine(double t, std::int64_t frame, std::string_view ev, const Json& fields);

// Writes what the app did as trace lines, each stamped with the engine's clock (zero before an
// engine is set), to wherever the backend keeps them: a file, the browser's console, a test.
class TraceWriter : public EventSink {
  public:
    using Output = std::function<void(const Json& line)>;
    explicit TraceWriter(Output out) : out_(std::move(out)) {}
    // JSON Lines into a file, flushed line by line; a null file writes nothing.
    static Output toFile(std::FILE* file);

    void setEngine(const Engine* e) { engine_ = e; }
    void event(std::string_view ev, Json fields) override;

  private:
    Output out_;
    const Engine* engine_ = nullptr;
};

}  // namespace abc
