#include "app/options.h"

#include <charconv>
#include <filesystem>

// ALPHABET_DATA_FROM_BIN (where an installed program's content is, from its bin/ folder) and
// ALPHABET_INSTALL_DATA (that folder under the prefix it was built for) come from CMakeLists.txt.

namespace abc {
namespace {
bool toInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool isDate(const std::string& s) {
    long long y = 0, m = 0, d = 0;
    return s.size() == 10 && s[4] == '-' && s[7] == '-' && toInt(s.substr(0, 4), y) &&
           toInt(s.substr(5, 2), m) && toInt(s.substr(8, 2), d) && m >= 1 && m <= 12 && d >= 1 &&
           d <= 31;
}
}  // namespace

const char* usage() {
    return "usage: alphabet [options]\n"
           "  --headless              no window and no sound: virtual clock, scripted input, "
           "trace\n"
           "  --content DIR           content folder (default: the installed or built one)\n"
           "  --settings FILE         stored settings file (headless default: in memory; window:\n"
           "                          settings.json in the user's data folder)\n"
           "  --progress FILE         the child's record (default: progress.json beside the "
           "settings\n"
           "                          file; in memory when the settings are)\n"
           "  --date YYYY-MM-DD       today's date (default: the device's)\n"
           "  --profile N             the child who plays, 1 to 8 (made when missing; no one is "
           "asked)\n"
           "  --device-language NAME  the system language, e.g. English, Russian (headless "
           "default:\n"
           "                          English; window: the system's preferred language)\n"
           "  --seed N                random seed (printed in the first trace line)\n"
           "  --scene NAME            first scene (default Splash)\n"
           "  --script FILE|-         headless: the input script\n"
           "  --trace FILE|-          the trace of what the app did (headless default: standard "
           "output;\n"
           "                          window: none)\n"
           "  --fps N                 headless frame rate (default 60; the window keeps to 60)\n"
           "  --screen WxH            screen size in pixels (default 1280x720; window: its first "
           "size)\n"
           "  --log                   log lines (debug level included) as trace events (window\n"
           "                          without --trace: on standard error)\n"
           "  --fullscreen            window: start full screen (F11 toggles; Escape is the back "
           "key)\n"
           "  --screenshot FILE       window: save the frame drawn --after SECONDS, then quit\n"
           "  --after SECONDS         see --screenshot (0: the first drawn frame)\n"
           "  --check-content [DIR]   check every document and scene file, report what is wrong\n"
           "  --help                  this text\n";
}

std::string defaultContentDir(const std::filesystem::path& programFolder) {
    namespace fs = std::filesystem;
    if (!programFolder.empty()) {
        // Installed: PREFIX/bin/alphabet reads PREFIX/share/alphabet, wherever PREFIX was moved.
        // A build folder of the checkout (build/, build-perf/) reads the checkout's content.
        const fs::path candidates[] = {programFolder / ALPHABET_DATA_FROM_BIN,
                                       programFolder / "content",
                                       programFolder.parent_path() / "content"};
        for (const fs::path& dir : candidates) {
            std::error_code ec;
            if (fs::is_directory(dir / "Scenes", ec)) return dir.lexically_normal().string();
        }
    }
    std::error_code ec;
    if (fs::is_directory(fs::path(ALPHABET_INSTALL_DATA) / "Scenes", ec))
        return ALPHABET_INSTALL_DATA;
    return "content";
}

std::filesystem::path programFolder() {
    // The system's own record of the running file: argv[0] is whatever the starter chose.
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : self.parent_path();
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error) {
    Options o;
    o.run.content = defaultContentDir(programFolder());
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--log") {
            o.run.log = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--content") {
            if (!value(o.run.content)) return std::nullopt;
        } else if (a == "--settings") {
            if (!value(o.run.settingsFile)) return std::nullopt;
        } else if (a == "--progress") {
            if (!value(o.run.progressFile)) return std::nullopt;
        } else if (a == "--date") {
            if (!value(o.run.date)) return std::nullopt;
            if (!isDate(o.run.date)) return error = "--date takes YYYY-MM-DD", std::nullopt;
        } else if (a == "--device-language") {
            if (!value(o.run.deviceLanguage)) return std::nullopt;
            o.deviceLanguageGiven = true;
        } else if (a == "--scene") {
            if (!value(o.run.scene)) return std::nullopt;
        } else if (a == "--script") {
            if (!value(o.run.script)) return std::nullopt;
        } else if (a == "--trace") {
            if (!value(o.run.trace)) return std::nullopt;
            o.traceGiven = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!toInt(v, n) || n < 0) return error = "--seed takes a whole number", std::nullopt;
            o.run.seed = static_cast<std::uint64_t>(n);
        } else if (a == "--profile") {
            if (!value(v)) return std::nullopt;
            if (!toInt(v, n) || n < 1 || n > 8)
                return error = "--profile takes 1 to 8", std::nullopt;
            o.run.profile = static_cast<int>(n);
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!toInt(v, n) || n < 1 || n > 1000)
                return error = "--fps takes 1 to 1000", std::nullopt;
            o.run.fps = static_cast<int>(n);
        } else if (a == "--after") {
            if (!value(v)) return std::nullopt;
            try {
                o.after = std::stod(v);
            } catch (...) {
                return error = "--after takes seconds", std::nullopt;
            }
            if (!(o.after >= 0)) return error = "--after takes seconds", std::nullopt;
        } else if (a == "--screen") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) ||
                w < 16 || h < 16 || w > 16384 || h > 16384)
                return error = "--screen takes WxH, e.g. 1280x720", std::nullopt;
            o.run.width = static_cast<int>(w);
            o.run.height = static_cast<int>(h);
        } else if (a == "--check-content") {
            o.checkContent = o.run.content;
            if (i + 1 < argc && argv[i + 1][0] != '-') o.checkContent = argv[++i];
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace abc
