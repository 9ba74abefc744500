/*
 * Turns the trace a SceneRun has gathered into plain structs and strings a test can compare. The
 * event readers copy one kind of event in traced order, from whatever the run still holds, so
 * calling clearEvents() first limits them to what follows. logged() searches the log lines
 * instead, which clearEvents() leaves in place.
 */
#pragma once

// Shared pieces of the navigation scene tests: the fixture folder and trace readers.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/scene_harness.h"

namespace abc::testing {

inline constexpr const char* kNavFixture = "tests/fixtures/nav";

inline RunOptions device(const std::string& language) {
    RunOptions o;
    o.deviceLanguage = language;
    return o;
}

struct FadeEvent {
    std::string scene;
    float damp = 0;
    std::int64_t frame = 0;
};

inline std::vector<FadeEvent> fades(const SceneRun& run) {
    std::vector<FadeEvent> out;
    for (const Json& e : run.of("fade"))
        out.push_back({e["scene"].str(), e["damp"].f(), e["frame"].i()});
    return out;
}

// The values written under one stored setting, in order, with their frames.
struct SettingWrite {
    std::int64_t value = 0;
    std::int64_t frame = 0;
};

inline std::vector<SettingWrite> writesOf(const SceneRun& run, const std::string& key) {
    std::vector<SettingWrite> out;
    for (const Json& e : run.of("setting"))
        if (e["key"].str() == key) out.push_back({e["value"].i(), e["frame"].i()});
    return out;
}

inline std::vector<std::string> sceneNames(const SceneRun& run) {
    std::vector<std::string> out;
    for (const Json& e : run.of("scene")) out.push_back(e["name"].str());
    return out;
}

// Lines are kept as "level: text", so `part` can include the level as well as the message.
inline bool logged(const SceneRun& run, const std::string& part) {
    return std::any_of(run.logs.begin(), run.logs.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace abc::testing
