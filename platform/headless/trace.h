#pragma once

#include <cstdio>
#include <string>

#include "platform/backend.h"

namespace abc {

class Engine;

// One JSON object per line; every event carries "t" (virtual seconds), "frame" and "ev".
class TraceWriter : public EventSink {
public:
    explicit TraceWriter(std::FILE* out) : out_(out) {}
    void setEngine(const Engine* e) { engine_ = e; }
    void event(std::string_view ev, Json fields) override;

private:
    std::FILE* out_;
    const Engine* engine_ = nullptr;
};

}  // namespace abc
