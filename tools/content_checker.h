#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace abc {

struct ContentFault {
    std::string file;  // relative to the content folder
    std::string key;   // where in it, as a path of keys and indexes
    std::string what;
};

// Reads every document and scene file of a content folder and reports what a scene would miss:
// required keys, pictures and sounds that do not exist, word characters without a letter entry,
// board cards outside the letter list, scene scripts that do not exist; what the scene table
// (platform/scene_schema.h) rejects, which the app skips with a log line; script fields the
// script does not declare; scales and positions in documents no game could mean; letter sounds
// that do not sound as their kind must (tools/letter_sound_check.h). This is for the people who
// write content.
std::vector<ContentFault> checkContent(const std::filesystem::path& root,
                                       const ScriptRegistry& scripts);

int runContentCheck(const std::string& root, const ScriptRegistry& scripts);

}  // namespace abc
