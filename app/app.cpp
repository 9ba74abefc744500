#include "app/app.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "app/script_table.h"
#include "framework/big_targets.h"
#include "framework/captions.h"
#include "framework/play_clock.h"
#include "framework/profiles.h"
#include "framework/script_no_analitics.h"
#include "framework/switch_play.h"

namespace abc {

std::uint64_t chooseSeed(const RunOptions& o) {
    if (o.seed) return *o.seed;
    auto now = std::chrono::steady_clock::now()
                   .time_since_epoch()
                   .count();  // a fresh seed, never logic time
    return static_cast<std::uint64_t>(now) % 1000000007ULL;
}

// The device's date now: play is counted by day, and the date is read again as the app goes on.
std::string localDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local)) return "";
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &local);
    return buf;
}

std::string contentFont(const RunOptions& o) {
    return o.content + "/Fonts/Andika-Bold.ttf";
}

std::string recordFile(const RunOptions& o) {
    if (!o.progressFile.empty() || o.settingsFile.empty()) return o.progressFile;
    return (std::filesystem::path(o.settingsFile).parent_path() / "progress.json").string();
}

void choosePlayer(Profiles& profiles, int n) {
    if (!profiles.exists(n)) {
        for (int k = 2; k <= n; ++k)
            if (!profiles.exists(k)) profiles.add("");
    }
    profiles.choose(n);
}

std::unique_ptr<Engine> makeEngine(const RunOptions& o, std::unique_ptr<SettingsStorage> storage) {
    return makeEngine(o, std::move(storage), sceneScripts());
}

std::unique_ptr<Engine> makeEngine(const RunOptions& o, std::unique_ptr<SettingsStorage> storage,
                                   const ScriptRegistry& scripts) {
    auto e = std::make_unique<Engine>(o.content, scripts, std::move(storage));
    e->app().deviceLanguage = o.deviceLanguage;
    e->random().reseed(chooseSeed(o));
    e->view().screen = {static_cast<float>(o.width), static_cast<float>(o.height)};
    Engine* engine = e.get();
    e->app().today = o.date.empty() ? localDate() : o.date;
    if (o.date.empty()) e->app().deviceDate = localDate;
    Profiles& profiles = Profiles::of(*e);
    if (std::string file = recordFile(o); !file.empty())
        profiles.setRecordStore([file](int n) {
            return std::make_unique<FileSettingsStorage>(profileRecordFile(file, n));
        });
    if (o.profile > 0) choosePlayer(profiles, o.profile);
    e->addStartupHook(
        [engine] { ScriptNoAnalitics::OnRuntimeMethodLoad(engine->app().statistics); });
    installParentChoices(*e);
    installSwitchPlay(*e);
    installCaptions(*e);
    installBigTargets(*e);
    return e;
}

}  // namespace abc
