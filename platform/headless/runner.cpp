#include "platform/headless/runner.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "platform/log.h"
#include "platform/number_text.h"
#include "platform/text.h"

namespace abc {
namespace {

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

// "YYYY-MM-DD", a month of 1 to 12 and a day of 1 to 31.
bool isDate(const std::string& s) {
    auto digits = [&](std::size_t at, std::size_t n, int lo, int hi) {
        int v = 0;
        auto [p, ec] = std::from_chars(s.data() + at, s.data() + at + n, v);
        return ec == std::errc() && p == s.data() + at + n && v >= lo && v <= hi;
    };
    return s.size() == 10 && s[4] == '-' && s[7] == '-' && digits(0, 4, 0, 9999) &&
           digits(5, 2, 1, 12) && digits(8, 2, 1, 31);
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

// The script's touch is one finger, always the same one.
constexpr InputQueue::FingerId kScriptFinger = 0;

void queueTouch(InputQueue& q, const std::string& phase, Vec2 p) {
    if (phase == "began") q.touchDown(kScriptFinger, p);
    if (phase == "moved") q.touchMove(kScriptFinger, p);
    if (phase == "ended") q.touchUp(kScriptFinger, p);
    if (phase == "cancelled") q.touchCancel(kScriptFinger, p);
    // "stationary": a held touch stands still between its moves anyway.
}

// The keys a script names, as a keyboard reads them for play by switch: Space or Enter chooses,
// Tab, Right or Down moves on, Left or Up moves back.
std::optional<Key> switchKey(const std::string& name) {
    if (name == "space" || name == "enter") return Key::Choose;
    if (name == "tab" || name == "right" || name == "down") return Key::Next;
    if (name == "left" || name == "up") return Key::Previous;
    return std::nullopt;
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
        const HeadlessRunner::Verb* verb = HeadlessRunner::verb(c.verb);
        std::string why;
        if (!verb)
            why = "unknown command \"" + c.verb + "\"";
        else if (static_cast<int>(c.args.size()) < verb->min ||
                 static_cast<int>(c.args.size()) > verb->max)
            why = "wrong number of arguments for " + c.verb;
        else if (verb->check)
            why = verb->check(c.args);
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
    const Verb* v = verb(c.verb);
    return v && v->run(*this, c.args, error);
}

// ---- The verbs: each once, with the words it takes, their check and what it does ----

using Args = std::vector<std::string>;

struct HeadlessRunner::Verbs {
    static float at(const Args& a, std::size_t i) { return static_cast<float>(number(a[i])); }

    static std::string seconds(const Args& a) {
        double d;
        return toNumber(a[0], d) && d >= 0 ? "" : "wait takes seconds";
    }
    static std::string wholeNumber(const Args& a) {
        std::int64_t i;
        return toInteger(a[0], i) && i >= 0 ? "" : "frames takes a whole number";
    }
    static std::string xy(const Args& a) {
        double d;
        return toNumber(a[0], d) && toNumber(a[1], d) ? "" : "X and Y must be numbers";
    }
    static std::string touchWords(const Args& a) {
        static const char* kPhases[] = {"began", "moved", "stationary", "ended", "cancelled"};
        double d;
        if (std::find(std::begin(kPhases), std::end(kPhases), a[0]) == std::end(kPhases))
            return "touch phase must be began, moved, stationary, ended or cancelled";
        return toNumber(a[1], d) && toNumber(a[2], d) ? "" : "touch takes PHASE X Y";
    }
    static std::string dragWords(const Args& a) {
        double d;
        return a.size() < 3 || (toNumber(a[2], d) && d >= 0) ? "" : "drag takes seconds last";
    }
    static std::string pathWords(const Args& a) {
        std::vector<Vec2> points;
        double d;
        return readPath(a, points, d) ? "" : "path takes two or more X,Y points, then seconds";
    }
    static std::string keyName(const Args& a) {
        return a[0] == "back" || switchKey(a[0])
                   ? ""
                   : "key takes back, space, enter, tab, left, right, "
                     "up or down";
    }
    static std::string lostOrBack(const Args& a) {
        return a[0] == "lost" || a[0] == "back" ? "" : "focus takes lost or back";
    }
    static std::string date(const Args& a) { return isDate(a[0]) ? "" : "date takes YYYY-MM-DD"; }

    static bool wait(HeadlessRunner& r, const Args& a, std::string&) {
        r.advanceFrames(static_cast<std::int64_t>(std::llround(number(a[0]) * r.fps_)));
        return true;
    }
    static bool frames(HeadlessRunner& r, const Args& a, std::string&) {
        r.advanceFrames(static_cast<std::int64_t>(number(a[0])));
        return true;
    }
    static bool press(HeadlessRunner& r, const Args& a, std::string&) {
        r.input_.mouseDown({at(a, 0), at(a, 1)});
        return true;
    }
    static bool move(HeadlessRunner& r, const Args& a, std::string&) {
        r.input_.mouseMove({at(a, 0), at(a, 1)});
        return true;
    }
    static bool release(HeadlessRunner& r, const Args& a, std::string&) {
        r.input_.mouseUp({at(a, 0), at(a, 1)});
        return true;
    }
    static bool touch(HeadlessRunner& r, const Args& a, std::string&) {
        queueTouch(r.input_, a[0], {at(a, 1), at(a, 2)});
        return true;
    }
    static bool focus(HeadlessRunner& r, const Args& a, std::string&) {
        if (a[0] == "lost") r.input_.letGo();
        r.engine_.setAway(a[0] == "lost");
        return true;
    }
    // The device's clock now shows this date; the app sees it when it next reads the date.
    static bool setDate(HeadlessRunner& r, const Args& a, std::string&) {
        r.engine_.app().deviceDate = [date = a[0]] { return date; };
        return true;
    }
    static bool tap(HeadlessRunner& r, const Args& a, std::string& error) {
        Vec2 p;
        if (!r.objectScreenPoint(a[0], p, error)) return false;
        r.input_.mouseDown(p);
        r.advanceFrames(1);
        r.input_.mouseUp(p);
        r.advanceFrames(1);
        return true;
    }
    static bool drag(HeadlessRunner& r, const Args& a, std::string& error) {
        Vec2 from, to;
        if (!r.objectScreenPoint(a[0], from, error) || !r.point(a[1], to, error)) return false;
        double secs = a.size() > 2 ? number(a[2]) : 0.3;
        std::int64_t steps = std::max<std::int64_t>(1, std::llround(secs * r.fps_));
        r.input_.mouseDown(from);
        r.advanceFrames(1);
        for (std::int64_t k = 1; k <= steps; ++k) {
            float f = static_cast<float>(k) / static_cast<float>(steps);
            r.input_.mouseMove({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            r.advanceFrames(1);
        }
        r.input_.mouseUp(to);
        r.advanceFrames(1);
        return true;
    }
    static bool path(HeadlessRunner& r, const Args& a, std::string&) {
        std::vector<Vec2> pts;
        double secs = 1;
        readPath(a, pts, secs);
        std::int64_t steps = std::max<std::int64_t>(1, std::llround(secs * r.fps_));
        r.input_.mouseDown(pts.front());
        r.advanceFrames(1);
        for (std::int64_t k = 1; k <= steps; ++k) {
            // Every corner of the path the pointer passed in the frame, as a device records them.
            double from = static_cast<double>(k - 1) / static_cast<double>(steps);
            for (Vec2 p : alongPath(pts, from, from + 1.0 / static_cast<double>(steps)))
                r.input_.mouseMove(p);
            r.advanceFrames(1);
        }
        r.input_.mouseUp(pts.back());
        r.advanceFrames(1);
        return true;
    }
    static bool key(HeadlessRunner& r, const Args& a, std::string&) {
        if (std::optional<Key> k = switchKey(a[0]))
            r.input_.key(*k);
        else
            r.input_.back();
        return true;
    }
    static bool set(HeadlessRunner& r, const Args& a, std::string&) {
        std::int64_t i;
        if (toInteger(a[1], i))
            r.engine_.settings().setInt(a[0], i);
        else
            r.engine_.settings().setText(a[0], a[1]);
        return true;
    }
    static bool dump(HeadlessRunner& r, const Args& a, std::string& error) {
        ObjectRef o = r.engine_.world().find(a[0], false);
        if (o.empty()) {
            error = "no object named \"" + a[0] + "\"";
            return false;
        }
        r.engine_.emit("object", dumpObject(r.engine_, o));
        return true;
    }
    static bool emitValues(Engine& e, std::string_view ev, const Settings& store) {
        Json values = Json::parse(store.serialize());
        Json f = Json::object();
        f.set("values", values ? values : Json::object());
        e.emit(ev, f);
        return true;
    }
    static bool dumpSettings(HeadlessRunner& r, const Args&, std::string&) {
        return emitValues(r.engine_, "settings", r.engine_.settings());
    }
    static bool dumpProgress(HeadlessRunner& r, const Args&, std::string&) {
        return emitValues(r.engine_, "progress", r.engine_.record());
    }
    static bool screenshot(HeadlessRunner& r, const Args& a, std::string& error) {
        Renderer* renderer = r.engine_.backend().renderer;
        if (!renderer) {
            log::warn("screenshot " + a[0] + ": no renderer in this run");
        } else if (!renderer->screenshot(a[0])) {
            error = "could not write screenshot " + a[0];
            return false;
        }
        return true;
    }

    static const Verb kTable[];
};

const HeadlessRunner::Verb HeadlessRunner::Verbs::kTable[] = {
    {"wait", 1, 1, seconds, wait},
    {"frames", 1, 1, wholeNumber, frames},
    {"press", 2, 2, xy, press},
    {"move", 2, 2, xy, move},
    {"release", 2, 2, xy, release},
    {"touch", 3, 3, touchWords, touch},
    {"tap", 1, 1, nullptr, tap},
    {"drag", 2, 3, dragWords, drag},
    {"path", 2, 100000, pathWords, path},
    {"key", 1, 1, keyName, key},
    {"focus", 1, 1, lostOrBack, focus},
    {"date", 1, 1, date, setDate},
    {"set", 2, 2, nullptr, set},
    {"dump", 1, 1, nullptr, dump},
    {"dump-settings", 0, 0, nullptr, dumpSettings},
    {"dump-progress", 0, 0, nullptr, dumpProgress},
    {"screenshot", 1, 1, nullptr, screenshot},
};

const HeadlessRunner::Verb* HeadlessRunner::verb(std::string_view name) {
    for (const Verb& v : Verbs::kTable)
        if (v.name == name) return &v;
    return nullptr;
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
    for (float v : {d.center.x - size.x / 2, d.center.y - size.y / 2, size.x, size.y})
        box.push(Json::number(v));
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
