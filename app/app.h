#pragma once

#include <memory>

#include "app/options.h"
#include "platform/engine.h"

namespace abc {

class Profiles;

// The engine set up as every backend wants it: the scene scripts, stored settings, the device
// language, the seed and the start-up hook.
std::unique_ptr<Engine> makeEngine(const RunOptions& o, std::unique_ptr<SettingsStorage> storage);
// The same with another table of scene scripts (tests drive scenes of their own this way); the
// table must outlive the engine.
std::unique_ptr<Engine> makeEngine(const RunOptions& o, std::unique_ptr<SettingsStorage> storage,
                                   const ScriptRegistry& scripts);
std::uint64_t chooseSeed(const RunOptions& o);
// Profile n plays, made first (with those before it that are missing) when it is not there.
void choosePlayer(Profiles& profiles, int n);
// Where the child's record is kept: --progress, else progress.json beside the settings file;
// empty (in memory) when neither is given.
std::string recordFile(const RunOptions& o);
// The text's font in the content folder (the browser's page reads the same file).
std::string contentFont(const RunOptions& o);

int runHeadless(const Options& o);
int runWindow(const Options& o);  // the desktop window, where this build has one

}  // namespace abc
