#pragma once

#include <optional>
#include <string>

#include "platform/headless/runner.h"

namespace abc {

struct Options {
    RunOptions run;
    bool headless = false;
    bool help = false;
    bool fullscreen = false;
    bool deviceLanguageGiven = false;  // window: else the system's preferred language
    bool traceGiven = false;           // window: else no trace
    std::string screenshot;     // window: save the frame drawn at `after` seconds, then quit
    double after = 0;
    std::optional<std::string> checkContent;  // the content checker, over this folder
};

// Nothing and a message for a bad command line.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);
const char* usage();
std::string defaultContentDir(const char* argv0);

}  // namespace abc
