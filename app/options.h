#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace abc {

// What every backend's run takes from the command line.
struct RunOptions {
    std::string content;
    std::string settingsFile;  // empty: settings in memory
    std::string progressFile;  // the child's record; empty: progress.json beside the settings
    std::string date;          // "YYYY-MM-DD" for today; empty: the device's date
    int profile = 0;           // the profile that plays (made when missing); 0: as stored
    std::string deviceLanguage = "English";
    std::optional<std::uint64_t> seed;
    std::string scene = "Splash";
    std::string script;  // file, "-" for standard input, empty for none
    std::string trace = "-";
    int fps = 60;
    int width = 1280, height = 720;
    bool log = false;
};

struct Options {
    RunOptions run;
    bool headless = false;
    bool help = false;
    bool fullscreen = false;
    bool deviceLanguageGiven = false;  // window: else the system's preferred language
    bool traceGiven = false;           // window: else no trace
    std::string screenshot;            // window: save the frame drawn at `after` seconds, then quit
    double after = 0;
    std::optional<std::string> checkContent;  // the content checker, over this folder
};

// Nothing and a message for a bad command line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();
// The content folder when no --content names it: beside the program (an installed prefix, then
// a build folder's checkout), then under the prefix it was built for, else "content".
std::string defaultContentDir(const std::filesystem::path& programFolder);
// The running program's folder, as the system records it; empty where it does not say.
std::filesystem::path programFolder();

}  // namespace abc
