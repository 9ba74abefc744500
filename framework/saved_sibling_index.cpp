#include "framework/saved_sibling_index.h"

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

}  // namespace abc
