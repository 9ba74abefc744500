#include "framework/script_no_analitics.h"

#include "platform/log.h"

namespace abc {

void ScriptNoAnalitics::OnRuntimeMethodLoad(UsageStatistics& statistics) {
    log::debug("call OnRuntimeMethodLoad");
    statistics.enabled = false;
    statistics.deviceStatistics = false;
    statistics.limitUserTracking = true;
    statistics.initializeOnStartup = false;
}

}  // namespace abc
