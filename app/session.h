#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/engine.h"
#include "platform/trace.h"

namespace abc {

// What one run of the app does the same whatever its backend: it opens the trace, routes log
// lines, writes the "start" event and turns failures into "error" events. The engine it begins
// must go before it.
class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The trace into a file, "-" for standard output, nothing for ""; false (with a line on
    // standard error) when the file cannot be written.
    bool openTrace(const std::string& where);
    // The trace to a backend's own place for it (the browser's console).
    void traceTo(TraceWriter::Output out);
    bool tracing() const { return tracing_; }
    TraceWriter& trace() { return trace_; }

    // With `debug`, every line (debug included) goes into the trace where there is one, else to
    // standard error; without it, lines from info up go to standard error.
    void routeLog(bool debug);

    // The engine records into the trace and stamps it with its clock; the trace begins with a
    // "start" event.
    void begin(Engine& engine, int fps, Vec2 screen);
    // Runs the app; an exception becomes an "error" event and status 1.
    int guard(const std::function<int()>& run);
    // An "error" event, also shown on standard error (where whoever started the app sees it
    // whether or not there is a trace).
    void fail(const std::string& text);

  private:
    TraceWriter trace_{nullptr};
    std::FILE* file_ = nullptr;  // owned, when the trace is a file of our own
    bool tracing_ = false;
};

// Why a content folder cannot serve the app (it is missing, or holds no scenes); nothing when
// it can.
std::optional<std::string> unusableContent(const std::string& folder);

}  // namespace abc
