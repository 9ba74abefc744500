#include "framework/my_scene_script.h"

#include <cstdio>
#include <set>
#include <utility>

#include "framework/languages.h"
#include "framework/progress.h"
#include "platform/log.h"
#include "platform/number_text.h"

namespace abc {

std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        std::size_t at = s.find(sep, start);
        out.emplace_back(
            s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

namespace {
// Follow-on bytes of a UTF-8 sequence led by `lead`; -1 for a byte that cannot lead one.
int followBytes(unsigned char lead) {
    if (lead < 0x80) return 0;
    if (lead >= 0xC2 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF4) return 3;
    return -1;
}
}  // namespace

// The characters of a UTF-8 text, one per code point (a broken byte stands alone).
std::vector<std::string> utf8Characters(std::string_view text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        int follow = followBytes(static_cast<unsigned char>(text[i]));
        std::size_t len = 1;
        if (follow > 0 && i + follow < text.size()) {
            bool whole = true;
            for (int k = 1; k <= follow; ++k)
                if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) whole = false;
            if (whole) len += follow;
        }
        out.emplace_back(text.substr(i, len));
        i += len;
    }
    return out;
}

std::string positionText(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f)", x, y);
    return buf;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty()) return s;
    for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}

std::optional<float> parseDecimal(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    auto v = parseNumber(s);
    if (!v) return std::nullopt;
    return static_cast<float>(*v);
}

void MySceneScript::logCall(std::string_view what) const {
    if (log::debugEnabled()) log::debug("call " + std::string(what));
}

void MySceneScript::bind(FieldBinder& b) {
    b.text("cfgName", cfgName);
}

std::string MySceneScript::shownLanguage(Engine& engine) {
    return engine.settings().getText("lang", "en");
}

Json MySceneScript::documentAhead(Engine& engine, const std::string& name) {
    auto text = engine.resources().text(replaceAll(name, "{%LANG%}", shownLanguage(engine)));
    return text ? Json::parse(*text) : Json();
}

LetterCase MySceneScript::chosenCase(Engine& engine) {
    return ParentChoices::read(engine.settings()).letters;
}

bool MySceneScript::sameLetter(std::string_view a, std::string_view b) const {
    return Languages::of(engine()).cases(lang).same(a, b);
}

void MySceneScript::start() {
    // A new scene: the child's record is written, with the time the last one was played.
    Progress::of(engine()).commit();
    lang = shownLanguage(engine());
    ParentChoices choices = ParentChoices::read(engine().settings());
    letterVoice = choices.letterVoice;
    letterCase = choices.letters;
    calmMotion = choices.calmMotion;
    cfgName = replaceAll(cfgName, "{%LANG%}", lang);
    audio = &engine().audioChannel(object());
    cfg = loadCfgFile(cfgName);
}

Json MySceneScript::loadCfgFile(const std::string& name) {
    logCall("loadCfgFile " + name);
    if (name.empty()) return {};
    auto text = engine().resources().text(name);
    if (!text) return {};
    std::string error;
    Json doc = Json::parse(*text, &error);
    if (!doc) log::warn("document " + name + " is unreadable: " + error);
    warnAgainstSchema(name, doc);
    return doc;
}

namespace {
// The documents a run has checked against their schemas already: a scene that comes back reads
// the same document, and its faults were told the first time.
struct CheckedDocuments {
    explicit CheckedDocuments(Engine&) {}
    std::set<std::pair<std::string, const DocumentSchema*>> seen;
};
}  // namespace

// What the catalogue's schema for this script's document finds wrong in it, a line each, once a
// run: the scene goes on as well as it can, and the content's writer learns why.
void MySceneScript::warnAgainstSchema(const std::string& name, const Json& doc) const {
    const SceneScriptRow* row = engine().scripts().rowOf(*this);
    if (!row || !doc) return;
    for (const DocumentUse& use : row->documents) {
        if (!use.schema || replaceAll(use.path, "{%LANG%}", lang) != name) continue;
        if (!engine().service<CheckedDocuments>().seen.insert({name, use.schema}).second) return;
        for (const DocumentProblem& p : checkDocument(*use.schema, doc, lang))
            log::warn(name + ": " + (p.key.empty() ? "" : p.key + ": ") + p.what);
        return;
    }
}

float MySceneScript::PlayAudioFile(std::string_view filename) {
    return PlayAudioFile(filename, 1.0f);
}

float MySceneScript::PlayAudioFile(std::string_view filename, float vol) {
    logCall("PlayAudioFile " + std::string(filename));
    if (!inLetter_) stopRoutine(sayingLetter_);
    if (filename.empty() || !audio) return 0;
    std::string name(filename);
    auto pieces = split(filename, ':');
    if (pieces.size() >= 2) {
        name = pieces[0];
        if (auto v = parseDecimal(pieces[1]))
            vol = *v;
        else
            log::warn("sound \"" + std::string(filename) +
                      "\": volume is not a number; playing at " + std::to_string(vol));
    }
    ClipRef clip = engine().resources().clip(name);
    if (clip) {
        if (Json v = cfg["sounds_vol"][name]; v.isNumber()) vol = v.f();
        audio->clip = clip;
        audio->volume = vol;
        if (vol > 0) engine().sound().play(*audio);
    }
    return audio->clip ? audio->clip.length : 0.0f;
}

Routine MySceneScript::PlaySoundList(std::vector<std::string> arr, float interval, Routine chained,
                                     std::function<void(const std::string&)> onClip) {
    for (const std::string& item : arr) {
        if (onClip) onClip(item);
        auto pieces = split(item, ':');
        float vol = 1;
        if (pieces.size() >= 2) {
            if (auto v = parseDecimal(pieces[1]))
                vol = *v;
            else
                log::warn("sound \"" + item + "\": volume is not a number; playing at 1");
        }
        float a = pieces[0].empty() ? 0.0f : PlayAudioFile(pieces[0], vol);
        delay += a + interval;
        co_await seconds(a + interval);
    }
    if (chained) startRoutine(std::move(chained));
}

Vec2 MySceneScript::parseStringToVector2(std::string_view s) {
    std::string clean;
    for (char c : s)
        if (c != '(' && c != ')' && c != ' ') clean += c;
    auto pieces = split(clean, ',');
    auto piece = [&](std::size_t i) {
        if (i < pieces.size())
            if (auto v = parseDecimal(pieces[i])) return *v;
        log::warn("position \"" + std::string(s) + "\": piece " + std::to_string(i + 1) +
                  " is not a number; reading 0");
        return 0.0f;
    };
    return {piece(0), piece(1)};
}

std::string MySceneScript::pictureOf(const Json& json) {
    return json["path"].str() + json["img"].str();
}

ObjectRef MySceneScript::createImageObject(Json json, std::string_view name) {
    std::string picture = pictureOf(json);
    logCall("createImageObject " + picture);
    std::string objectName(name);
    if (objectName.empty())
        objectName = json.has("name") ? json["name"].str() : picture + json["prefix"].str();
    ObjectRef o = engine().create(objectName);
    int inWord = json["in_word"].isNumber() ? static_cast<int>(json["in_word"].i()) : -1;
    engine().setImage(o, letterImage(picture, inWord));
    Object* made = engine().get(o);
    float s = json["scale"].f();
    made->localScale = {s, s, 1};
    Vec2 p = parseStringToVector2(json["pos"].str());
    made->localPos = {p.x, p.y, 0};
    engine().userData(o).json = json;
    return o;
}

std::vector<std::string> MySceneScript::letterClips(const Json& letter,
                                                    std::string_view nameKey) const {
    return abc::letterClips(letterVoice, letter[nameKey].str(), letter["sound"].str());
}

namespace {
constexpr float kNameToSoundGap = 0.25f;  // between a letter's name and its sound
}  // namespace

float MySceneScript::sayLetter(const Json& letter, float vol, std::string_view nameKey) {
    std::vector<std::string> clips = letterClips(letter, nameKey);
    float first = PlayAudioFile(clips.front(), vol);
    if (clips.size() == 1) return first;
    float rest = 0;
    if (ClipRef second = engine().resources().clip(split(clips[1], ':')[0])) rest = second.length;
    sayingLetter_ = startRoutine(sayInTurn({clips.begin() + 1, clips.end()}, vol, first));
    return first + kNameToSoundGap + rest;
}

// The pause is counted from the start of the clip before, as a sound list's is.
Routine MySceneScript::sayInTurn(std::vector<std::string> clips, float vol, float wait) {
    for (const std::string& clip : clips) {
        co_await seconds(wait + kNameToSoundGap);
        inLetter_ = true;
        wait = PlayAudioFile(clip, vol);
        inLetter_ = false;
    }
}

std::string MySceneScript::letterImage(std::string_view picture, int inWord) const {
    std::string swapped = letterPicture(picture, letterCase, inWord);
    if (swapped == picture || engine().resources().exists(swapped, {".png", ".webp"}))
        return swapped;
    log::warn("no letter picture \"" + swapped + "\" for the chosen case; showing \"" +
              std::string(picture) + "\"");
    return std::string(picture);
}

void MySceneScript::showLetterCase() {
    if (letterCase == LetterCase::Scene) return;
    ObjectRef canvas = engine().mainCanvas();
    if (canvas.empty()) return;
    std::vector<ObjectRef> letters;
    engine().world().forEachUnder(canvas, [&](Object& o) {
        if (o.image && !letterCasePrefix(o.image->source).empty()) letters.push_back(o.self);
    });
    // The size stays: every case of a letter picture has the same pixels.
    for (ObjectRef r : letters) {
        Image& img = *engine().get(r)->image;
        std::string picture = letterImage(img.source);
        if (picture == img.source) continue;
        img.texture = engine().resources().texture(picture);
        img.source = picture;
    }
}

void MySceneScript::PlayButtonEffect(ObjectRef o) {
    tweenSequence()
        .append(tw::scale(o, 1.1f, 0.2f).setEase(Ease::Linear))
        .append(tw::scale(o, 1.0f, 0.2f).setEase(Ease::Linear));
}

std::string MySceneScript::getConnectionType() {
    switch (engine().app().reachability) {
        case 1:
            return "cdn";
        case 2:
            return "wifi";
        default:
            return "";
    }
}

}  // namespace abc
