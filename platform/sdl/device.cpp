#include "platform/sdl/device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>

#include "platform/log.h"

namespace abc {
namespace {

struct LanguageCode {
    const char* code;
    const char* name;
};

constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},
    {"be", "Belarusian"},    {"bg", "Bulgarian"},     {"ca", "Catalan"},
    {"cs", "Czech"},         {"da", "Danish"},        {"nl", "Dutch"},
    {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
    {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},
    {"el", "Greek"},         {"he", "Hebrew"},        {"iw", "Hebrew"},
    {"hu", "Hungarian"},     {"is", "Icelandic"},     {"id", "Indonesian"},
    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
    {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},
    {"no", "Norwegian"},     {"nb", "Norwegian"},     {"nn", "Norwegian"},
    {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},
    {"ru", "Russian"},       {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"},
    {"bs", "SerboCroatian"}, {"sh", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},     {"es", "Spanish"},       {"sv", "Swedish"},
    {"th", "Thai"},          {"tr", "Turkish"},       {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
};

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string chineseName(const std::string& country) {
    if (country == "cn" || country == "sg") return "ChineseSimplified";
    if (country == "tw" || country == "hk" || country == "mo") return "ChineseTraditional";
    return "Chinese";
}

}  // namespace

std::string languageName(std::string_view language, std::string_view country) {
    std::string code = lower(language);
    if (code == "zh") return chineseName(lower(country));
    for (const auto& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

std::string systemLanguageName() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    std::string name = "Unknown";
    for (SDL_Locale* l = locales; l && l->language; ++l) {
        name = languageName(l->language, l->country ? l->country : "");
        if (name != "Unknown") break;
    }
    SDL_free(locales);
    return name;
}

std::string userSettingsFile() {
    char* dir = SDL_GetPrefPath("", "alphabet");
    if (!dir) {
        log::warn(std::string("no user data folder (") + SDL_GetError() +
                  "); settings are kept in memory");
        return {};
    }
    std::string file = std::string(dir) + "settings.json";
    SDL_free(dir);
    return file;
}

}  // namespace abc
