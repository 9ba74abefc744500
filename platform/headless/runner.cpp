#include "platform/headless/runner.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace abc {
namespace {

struct Arity {
    const char* verb;
    int min, max;
};
constexpr Arity kCommands[] = {
    {"wait", 1, 1},       {"frames", 1, 1}, {"press", 2, 2},         {"move", 2, 2},
    {"release", 2, 2},    {"touch", 3, 3},  {"tap", 1, 1},           {"drag", 2, 3},
    {"key", 1, 1},        {"set", 2, 2},    {"dump", 1, 1},          {"dump-settings", 0, 0},
    {"screenshot", 1, 1}, {"focus", 1, 1},  {"dump-progress", 0, 0}, {"path", 2, 100000},
};

bool toNumber(const std::string& s, double& out) {
    auto v = parseNumber(s);
    if (v) out = *v;
    return v.has_value();
}

bool toInteger(const std::string& s, std::int64_t& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// "X,Y" in screen pixels.
bool toPoint(const std::string& s, Vec2& out) {
    auto comma = s.find(',');
    double x = 0, y = 0;
    if (comma == std::string::npos || !toNumber(s.substr(0, comma), x) ||
        !toNumber(s.substr(comma + 1), y))
        return false;
    out = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

// A path's points, and its seconds when the last word is a number rather than a point.
bool readPath(const std::vector<std::string>& a, std::vector<Vec2>& points, double& seconds) {
    points.clear();
    seconds = 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        Vec2 p;
        if (toPoint(a[i], p)) {
            points.push_back(p);
        } else if (i + 1 == a.size() && toNumber(a[i], seconds) && seconds >= 0) {
            break;
        } else {
            return false;
        }
    }
    return points.size() >= 2;
}

// Where a finger going at an even speed along the points is at fraction f of the way.
// The path's points from share `from` to share `to` of its length: the corners passed on the
// way, then the point at `to`.
std::vector<Vec2> alongPath(const std::vector<Vec2>& pts, double from, double to) {
    double total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        total += std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    std::vector<Vec2> out;
    double at = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        double seg = std::hypot(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
        if (to * total <= at + seg && seg > 0) {
            float k = static_cast<float>((to * total - at) / seg);
            out.push_back({pts[i - 1].x + (pts[i].x - pts[i - 1].x) * k,
                           pts[i - 1].y + (pts[i].y - pts[i - 1].y) * k});
            return out;
        }
        at += seg;
        if (at > from * total) out.push_back(pts[i]);
    }
    if (out.empty()) out.push_back(pts.back());
    return out;
}

bool checkArgs(const ScriptCommand& c, std::string& why) {
    double d;
    std::int64_t i;
    const auto& a = c.args;
    if (c.verb == "wait" && !(toNumber(a[0], d) && d >= 0)) why = "wait takes seconds";
    if (c.verb == "frames" && !(toInteger(a[0], i) && i >= 0)) why = "frames takes a whole number";
    if ((c.verb == "press" || c.verb == "move" || c.verb == "release") &&
        !(toNumber(a[0], d) && toNumber(a[1], d)))
        why = c.verb + " takes X Y";
    if (c.verb == "touch") {
        static const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        if (std::find(std::begin(kPhases), std::end(kPhases), a[0]) == std::end(kPhases))
            why = "touch phase must be began, moved, stationary, ended or cancelled";
        else if (!(toNumber(a[1], d) && toNumber(a[2], d)))
            why = "touch takes PHASE X Y";
    }
    if (c.verb == "drag" && a.size() == 3 && !(toNumber(a[2], d) && d >= 0))
        why = "drag takes seconds last";
    if (c.verb == "key" && a[0] != "back") why = "the only key is back";
    if (c.verb == "focus" && a[0] != "lost") why = "focus takes lost";
    std::vector<Vec2> points;
    if (c.verb == "path" && !readPath(a, points, d))
        why = "path takes two or more X,Y points, then seconds";
    return why.empty();
}

// The script's touch is one finger, always the same one.
constexpr InputQueue::FingerId kScriptFinger = 0;

void queueTouch(InputQueue& q, const std::string& phase, Vec2 p) {
    if (phase == "began") q.touchDown(kScriptFinger, p);
    if (phase == "moved") q.touchMove(kScriptFinger, p);
    if (phase == "ended") q.touchUp(kScriptFinger, p);
    if (phase == "cancelled") q.touchCancel(kScriptFinger, p);
    // "stationary": a held touch stands still between its moves anyway.
}

double number(const std::string& s) {
    double d = 0;
    toNumber(s, d);
    return d;
}

}  // namespace

Json vecJson(const Vec3& v) {
    Json a = Json::array();
    a.push(Json::number(v.x));
    a.push(Json::number(v.y));
    a.push(Json::number(v.z));
    return a;
}

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& text, std::string& error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        ScriptCommand c{lineNo, {}, {}};
        if (!(words >> c.verb) || c.verb[0] == '#') continue;
        for (std::string w; words >> w;) c.args.push_back(w);
        const Arity* arity = nullptr;
        for (const auto& k : kCommands)
            if (c.verb == k.verb) arity = &k;
        std::string why;
        if (!arity)
            why = "unknown command \"" + c.verb + "\"";
        else if (static_cast<int>(c.args.size()) < arity->min ||
                 static_cast<int>(c.args.size()) > arity->max)
            why = "wrong number of arguments for " + c.verb;
        else
            checkArgs(c, why);
        if (!why.empty()) {
            error = "script line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            return std::nullopt;
        }
        out.push_back(std::move(c));
    }
    return out;
}

void HeadlessRunner::advanceFrames(std::int64_t n) {
    for (std::int64_t i = 0; i < n && !engine_.quitRequested(); ++i) {
        input_.latch(engine_.input());
        engine_.frame(1.0 / fps_);
        if (afterFrame) afterFrame();
    }
}

int HeadlessRunner::run(const std::vector<ScriptCommand>& commands) {
    for (const auto& c : commands) {
        if (engine_.quitRequested()) break;
        std::string error;
        if (!execute(c, error)) {
            std::string text = "script line " + std::to_string(c.line) + ": " + error;
            Json f = Json::object();
            f.set("text", text);
            engine_.emit("error", f);
            log::error(text);
            return 2;
        }
    }
    return 0;
}

bool HeadlessRunner::objectScreenPoint(const std::string& name, Vec2& out,
                                       std::string& error) const {
    ObjectRef r = engine_.find(name);
    if (r.empty()) {
        error = "no active object named \"" + name + "\"";
        return false;
    }
    out = engine_.view().worldToScreen(engine_.world().worldPosition(r));
    return true;
}

bool HeadlessRunner::point(const std::string& where, Vec2& out, std::string& error) const {
    return toPoint(where, out) || objectScreenPoint(where, out, error);
}

bool HeadlessRunner::execute(const ScriptCommand& c, std::string& error) {
    const auto& a = c.args;
    auto at = [&](std::size_t i) { return static_cast<float>(number(a[i])); };
    if (c.verb == "wait") {
        advanceFrames(static_cast<std::int64_t>(std::llround(number(a[0]) * fps_)));
    } else if (c.verb == "frames") {
        advanceFrames(static_cast<std::int64_t>(number(a[0])));
    } else if (c.verb == "press") {
        input_.mouseDown({at(0), at(1)});
    } else if (c.verb == "move") {
        input_.mouseMove({at(0), at(1)});
    } else if (c.verb == "release") {
        input_.mouseUp({at(0), at(1)});
    } else if (c.verb == "touch") {
        queueTouch(input_, a[0], {at(1), at(2)});
    } else if (c.verb == "focus") {
        input_.letGo();
    } else if (c.verb == "tap") {
        Vec2 p;
        if (!objectScreenPoint(a[0], p, error)) return false;
        input_.mouseDown(p);
        advanceFrames(1);
        input_.mouseUp(p);
        advanceFrames(1);
    } else if (c.verb == "drag") {
        Vec2 from, to;
        if (!objectScreenPoint(a[0], from, error) || !point(a[1], to, error)) return false;
        double secs = a.size() > 2 ? number(a[2]) : 0.3;
        std::int64_t steps = std::max<std::int64_t>(1, std::llround(secs * fps_));
        input_.mouseDown(from);
        advanceFrames(1);
        for (std::int64_t k = 1; k <= steps; ++k) {
            float f = static_cast<float>(k) / static_cast<float>(steps);
            input_.mouseMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            advanceFrames(1);
        }
        input_.mouseUp(to);
        advanceFrames(1);
    } else if (c.verb == "path") {
        std::vector<Vec2> pts;
        double secs = 1;
        readPath(a, pts, secs);
        std::int64_t steps = std::max<std::int64_t>(1, std::llround(secs * fps_));
        input_.mouseDown(pts.front());
        advanceFrames(1);
        for (std::int64_t k = 1; k <= steps; ++k) {
            // Every corner of the path the pointer passed in the frame, as a device records them.
            double from = static_cast<double>(k - 1) / static_cast<double>(steps);
            for (Vec2 p : alongPath(pts, from, from + 1.0 / static_cast<double>(steps)))
                input_.mouseMove(p);
            advanceFrames(1);
        }
        input_.mouseUp(pts.back());
        advanceFrames(1);
    } else if (c.verb == "key") {
        input_.back();
    } else if (c.verb == "set") {
        std::int64_t i;
        if (toInteger(a[1], i))
            engine_.settings().setInt(a[0], i);
        else
            engine_.settings().setText(a[0], a[1]);
    } else if (c.verb == "dump") {
        ObjectRef r = engine_.world().find(a[0], false);
        if (r.empty()) {
            error = "no object named \"" + a[0] + "\"";
            return false;
        }
        engine_.emit("object", dumpObject(engine_, r));
    } else if (c.verb == "dump-settings") {
        Json values = Json::parse(engine_.settings().serialize());
        Json f = Json::object();
        f.set("values", values ? values : Json::object());
        engine_.emit("settings", f);
    } else if (c.verb == "dump-progress") {
        Json values = Json::parse(engine_.record().serialize());
        Json f = Json::object();
        f.set("values", values ? values : Json::object());
        engine_.emit("progress", f);
    } else if (c.verb == "screenshot") {
        Renderer* r = engine_.backend().renderer;
        if (!r) {
            log::warn("screenshot " + a[0] + ": no renderer in this run");
        } else if (!r->screenshot(a[0])) {
            error = "could not write screenshot " + a[0];
            return false;
        }
    }
    return true;
}

Json lineJson(const Line& line) {
    Json points = Json::array();
    for (const Vec2& p : line.points) {
        Json xy = Json::array();
        xy.push(Json::number(p.x));
        xy.push(Json::number(p.y));
        points.push(xy);
    }
    Json color = Json::array();
    for (float c : {line.color.r, line.color.g, line.color.b, line.color.a})
        color.push(Json::number(c));
    Json l = Json::object();
    l.set("points", points);
    l.set("width", line.width);
    l.set("color", color);
    l.set("enabled", line.enabled);
    return l;
}

// The screen rectangle a text is laid out in, [left, bottom, width, height] in pixels; a text
// without a box width is as wide as the estimate of its letters.
Json textBox(const Engine& engine, const Object& o) {
    DrawText d = placeText(engine.world(), engine.view(), o);
    Vec2 own = estimateTextSize(*o.text);
    Vec2 size = d.box;
    float perUnit = o.text->size > 0 ? d.pixelSize / o.text->size : 0;
    if (size.x <= 0) size.x = own.x * perUnit;
    size.y = std::max(size.y, own.y * perUnit);
    Json box = Json::array();
    for (float v : {d.center.x - size.x / 2, d.center.y - size.y / 2, size.x, size.y}) box.push(Json::number(v));
    return box;
}

Json dumpObject(const Engine& engine, ObjectRef ref) {
    const World& w = engine.world();
    const Object& o = *w.get(ref);
    Json f = Json::object();
    f.set("name", o.name);
    f.set("path", w.pathOf(ref));
    f.set("active", w.activeInHierarchy(ref));
    const Object* p = w.get(o.parent);
    f.set("parent", p ? Json::text(p->name) : Json::null());
    f.set("sibling", Json::integer(w.siblingIndex(ref)));
    f.set("tag", o.tag);
    f.set("local", vecJson(o.localPos));
    Vec3 world = w.worldPosition(ref);
    f.set("world", vecJson(world));
    Vec2 s = engine.view().worldToScreen(world);
    Json screen = Json::array();
    screen.push(Json::number(s.x));
    screen.push(Json::number(s.y));
    f.set("screen", screen);
    f.set("rot", o.localRot);
    f.set("scale", vecJson(o.localScale));
    f.set("opacity", o.image ? Json::number(o.image->color.a) : Json::null());
    f.set("image", o.image ? Json::text(o.image->source) : Json::null());
    f.set("data", o.userData ? Json::text(o.userData->data) : Json::null());
    f.set("data_i", o.userData ? Json::integer(o.userData->data_i) : Json::null());
    f.set("json", o.userData && o.userData->json ? o.userData->json : Json::null());
    f.set("line", o.line ? lineJson(*o.line) : Json::null());
    if (o.text) {
        f.set("text", o.text->text);
        f.set("box", textBox(engine, o));
    }
    return f;
}

}  // namespace abc
