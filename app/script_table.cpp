#include "app/script_table.h"

namespace abc {

const ScriptRegistry& sceneScripts() {
    static const ScriptRegistry table = [] {
        ScriptRegistry r;
        return r;
    }();
    return table;
}

}  // namespace abc
