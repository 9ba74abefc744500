#include "framework/saved_sibling_index.h"

#include <charconv>

#include "platform/log.h"
#include "platform/world.h"

namespace abc {

namespace {
std::string& savedText() {
    static std::string text;
    return text;
}
}  // namespace

void setUserData(ObjectRef, std::string_view text) {
    savedText() = std::string(text);
}

std::string getUserData(ObjectRef) {
    return savedText();
}

void moveInHierarchy(World& world, ObjectRef o, bool top) {
    constexpr int kAfterLastSibling = 1000;
    if (top) {
        setUserData(o, std::to_string(world.siblingIndex(o)));
        world.setSiblingIndex(o, kAfterLastSibling);
        return;
    }
    std::string saved = getUserData(o);
    int index = 0;
    auto [end, ec] = std::from_chars(saved.data(), saved.data() + saved.size(), index);
    if (ec != std::errc() || end != saved.data() + saved.size()) {
        log::warn("saved sibling index \"" + saved +
                  "\" is not a number; the held object stays on top");
        return;
    }
    world.setSiblingIndex(o, index);
}

}  // namespace abc
