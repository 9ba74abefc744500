#include "app/session.h"

#include <filesystem>

#include "platform/log.h"

namespace abc {

Session::~Session() {
    log::setSink({});
    if (file_) std::fclose(file_);
}

bool Session::openTrace(const std::string& where) {
    if (where.empty()) return true;
    std::FILE* out = where == "-" ? stdout : std::fopen(where.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "cannot write trace %s\n", where.c_str());
        return false;
    }
    if (out != stdout) file_ = out;
    traceTo(TraceWriter::toFile(out));
    return true;
}

void Session::traceTo(TraceWriter::Output out) {
    trace_ = TraceWriter(std::move(out));
    tracing_ = true;
}

void Session::routeLog(bool debug) {
    log::setDebug(debug);
    if (!debug || !tracing_) return;
    log::setSink([this](log::Level level, std::string_view text) {
        Json f = Json::object();
        f.set("text", text);
        f.set("level", log::name(level));
        trace_.event("log", f);
    });
}

void Session::begin(Engine& engine, int fps, Vec2 screen) {
    engine.setSink(&trace_);
    trace_.setEngine(&engine);
    Json f = Json::object();
    f.set("seed", Json::integer(static_cast<std::int64_t>(engine.random().seed())));
    f.set("fps", Json::integer(fps));
    Json size = Json::array();
    size.push(Json::integer(static_cast<std::int64_t>(screen.x)));
    size.push(Json::integer(static_cast<std::int64_t>(screen.y)));
    f.set("screen", size);
    engine.emit("start", f);
}

int Session::guard(const std::function<int()>& run) {
    try {
        return run();
    } catch (const std::exception& ex) {
        fail(std::string("app failure: ") + ex.what());
        return 1;
    }
}

void Session::fail(const std::string& text) {
    Json f = Json::object();
    f.set("text", text);
    trace_.event("error", f);
    std::fprintf(stderr, "alphabet: %s\n", text.c_str());
}

std::optional<std::string> unusableContent(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return "content folder \"" + folder + "\" is missing";
    if (!fs::is_directory(fs::path(folder) / "Scenes", ec))
        return "content folder \"" + folder + "\" has no Scenes folder";
    return std::nullopt;
}

}  // namespace abc
