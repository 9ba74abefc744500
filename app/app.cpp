#include "app/app.h"

#include <chrono>

#include "app/script_table.h"
#include "framework/script_no_analitics.h"

namespace abc {

std::uint64_t chooseSeed(const RunOptions& o) {
    if (o.seed) return *o.seed;
    auto now = std::chrono::steady_clock::now().time_since_epoch().count();  // a fresh seed, never logic time
    return static_cast<std::uint64_t>(now) % 1000000007ULL;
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
    e->addStartupHook([engine] { ScriptNoAnalitics::OnRuntimeMethodLoad(engine->app().statistics); });
    return e;
}

}  // namespace abc
