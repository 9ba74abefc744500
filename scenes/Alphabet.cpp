#include "scenes/Alphabet.h"

#include <charconv>
#include <optional>

#include "framework/initiate.h"
#include "platform/log.h"

namespace abc {
namespace {

// The piece after the first '_', when it is a whole number.
std::optional<int> cardNumber(const std::string& name) {
    auto pieces = split(name, '_');
    if (pieces.size() < 2) return std::nullopt;
    const std::string& p = pieces[1];
    int n = 0;
    auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), n);
    if (p.empty() || ec != std::errc() || end != p.data() + p.size()) return std::nullopt;
    return n;
}

}  // namespace

Alphabet::Alphabet() {
    onClick("onCardClick", [this](ObjectRef o) { onCardClick(o); });
    onClick("onHomeClick", [this](ObjectRef) { onHomeClick(); });
}

void Alphabet::start() {
    MySceneScript::start();
    showLetterCase();
    logCall("start, connection \"" + getConnectionType() + "\"");
    Json titles = cfg["sounds"]["titles"];
    if (titles.size() > 0) PlayAudioFile(titles.at(0).str(), 1.0f);
}

void Alphabet::onCardClick(ObjectRef o) {
    Object* card = engine().get(o);
    std::string name = card ? card->name : "";
    logCall("onCardClick " + name);
    auto n = cardNumber(name);
    if (!n) {
        log::warn("alphabet board: card \"" + name + "\" has no letter number after '_'");
        return;
    }
    engine().settings().setInt("letter_num", *n);
    Initiate::Fade(engine(), lang + "Letter", kBlack, 6);
}

void Alphabet::onHomeClick() {
    logCall("onHomeClick");
    Initiate::Fade(engine(), lang + "Mainmenu", kBlack, 6);
}

}  // namespace abc
