#include "framework/languages.h"

#include "framework/my_scene_script.h"
#include "framework/parent_choices.h"
#include "platform/log.h"

namespace abc {

LetterCases LetterCases::ofLetterPages(const Json& letters) {
    LetterCases c;
    std::string box = letters["containers"].at(0).str();
    for (const Json& page : letters["list"].children()) {
        std::string pair = page["letter"].str();
        for (const Json& item : page["items"].children())
            if (pair.empty() && item["container"].str() == box) pair = item["name"].str();
        std::vector<std::string> forms = utf8Characters(pair);
        if (forms.empty()) continue;
        for (const std::string& form : forms) c.capital_.emplace(form, forms.front());
    }
    return c;
}

std::string LetterCases::capitals(std::string_view text) const {
    std::string out;
    for (const std::string& ch : utf8Characters(text)) {
        auto it = capital_.find(ch);
        out += it == capital_.end() ? ch : it->second;
    }
    return out;
}

bool LetterCases::same(std::string_view a, std::string_view b) const {
    return capitals(a) == capitals(b);
}

bool Languages::has(std::string_view code) {
    if (held_.count(code)) return true;
    if (!isLanguageCode(code) ||
        !e_.resources().exists("Scenes/" + std::string(code) + "Mainmenu", {".json"}))
        return false;
    held_.emplace(code);
    return true;
}

const LetterCases& Languages::cases(std::string_view code) {
    static const LetterCases kNone;
    if (auto it = cases_.find(code); it != cases_.end()) return it->second;
    if (!has(code)) return kNone;
    std::string name = "JSON/" + std::string(code) + "Letter";
    auto text = e_.resources().text(name);
    if (!text) return kNone;
    std::string error;
    Json doc = Json::parse(*text, &error);
    if (!doc) log::warn("document " + name + " is unreadable: " + error);
    return cases_.emplace(std::string(code), LetterCases::ofLetterPages(doc)).first->second;
}

bool Languages::isVoiceClip(std::string_view clip) {
    std::size_t bar = clip.find('_');
    return bar != std::string_view::npos && has(clip.substr(0, bar));
}

}  // namespace abc
