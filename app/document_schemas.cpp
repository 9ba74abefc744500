#include "app/document_schemas.h"

#include <string>

namespace abc::schemas {
namespace {

using namespace doc;

// A path key with "{0}" standing for the language, as the games read theirs.
std::string languagePath(const Json& d, std::string_view lang) {
    std::string path = d["path"].str();
    for (std::size_t at = path.find("{0}"); at != std::string::npos; at = path.find("{0}", at))
        path.replace(at, 3, lang);
    return path;
}

DocumentSchema make(std::string kind, std::vector<DocKey> keys,
                    decltype(DocumentSchema::pictureBase) base = {}) {
    return {std::move(kind), std::move(keys), std::move(base)};
}

// A game piece as `createImageObject` makes it: a picture at a scale and a place, with a sound.
std::vector<DocKey> piece(std::vector<DocKey> more = {}) {
    std::vector<DocKey> keys{picture("img"), number("scale"), text("pos"), sound("snd")};
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
}

}  // namespace

const DocumentSchema& splash() {
    static const DocumentSchema s = make("splash", {object("langs", {})});
    return s;
}

const DocumentSchema& menu() {
    static const DocumentSchema s = make("menu", {});
    return s;
}

const DocumentSchema& board() {
    static const DocumentSchema s = make("board", {object("sounds", {sounds("titles")})});
    return s;
}

const DocumentSchema& letters() {
    static const DocumentSchema s =
        make("letters",
             {text("path"), listOf("containers", Shape::Text, 1),
              list("list", 1,
                   {commaSounds("startsnd"),
                    list("items", 0,
                         {text("name"), text("container"), optional(picture("img")),
                          optional(sound("snd")),
                          optional(list("items", 0, {text("container"), picture("img")}))})})},
             [](const Json& d, std::string_view lang) {
                 return d["path"].str() + std::string(lang) + "/";
             });
    return s;
}

const DocumentSchema& puzzle() {
    static const DocumentSchema s = make(
        "puzzle",
        {list("items", 3, {object("letter", piece({text("name")})), list("images", 1, piece())}),
         object("sounds", {sounds("titles"), sounds("valid")})});
    return s;
}

const DocumentSchema& words() {
    static const DocumentSchema s =
        make("words",
             {text("path"),
              list("letters", 1, {text("name"), picture("img"), text("pos"), sound("snd1")}),
              list("words", 1,
                   {text("text"), picture("img"), sound("snd"), number("scale"), text("pos")}),
              listOf("apples", Shape::List, 1),
              object("sounds", {sounds("titles"), sounds("valid"), sound("eto_slovo")})},
             languagePath);
    return s;
}

const DocumentSchema& balloonWords() {
    static const DocumentSchema s =
        make("balloon words",
             {text("path"),
              list("letters", 2, {text("name"), picture("img"), text("pos"), sound("snd")}),
              list("words", 2, {text("text"), picture("img"), sound("snd")})},
             languagePath);
    return s;
}

const DocumentSchema& balloons() {
    static const DocumentSchema s =
        make("balloons", {text("path"), object("sounds", {sounds("titles"), sounds("valid")})});
    return s;
}

// Three pictures to choose from: the word's and two other words'.
const DocumentSchema& read() {
    static const DocumentSchema s =
        make("read",
             {text("path"),
              list("letters", 1, {text("name"), picture("img"), sound("snd"), sound("sound")}),
              list("words", 3, {text("text"), picture("img"), sound("snd"), number("scale")}),
              object("sounds", {sounds("titles"), sounds("valid")})},
             languagePath);
    return s;
}

const DocumentSchema& stickers() {
    static const DocumentSchema s =
        make("stickers", {list("stickers", 1, {text("name"), picture("img"), picture("outline")}),
                          object("sounds", {sound("round")})});
    return s;
}

const DocumentSchema& tracing() {
    static const DocumentSchema s =
        make("tracing", {text("strokes"), text("outline"),
                         list("letters", 1,
                              {text("upper"), text("lower"), sound("snd"), sound("sound"),
                               listOf("ink", Shape::Number, 3, 3)}),
                         object("sounds", {sounds("titles"), sounds("valid"), sound("done")})});
    return s;
}

const DocumentSchema& strokes() {
    static const DocumentSchema s =
        make("strokes",
             {text("path"), list("letters", 1, {text("name"), listOf("strokes", Shape::List, 1)})});
    return s;
}

const DocumentSchema& gate() {
    static const DocumentSchema s =
        make("gate", {text("title"), text("question"), listOf("digits", Shape::Text, 10, 10)});
    return s;
}

const DocumentSchema& parents() {
    static const DocumentSchema s = make(
        "parents", {object("texts", {}), object("choices", {}), optional(object("profiles", {})),
                    text("minutes"), text("percent"), text("page")});
    return s;
}

const DocumentSchema& profiles() {
    static const DocumentSchema s = make(
        "profiles",
        {list("pictures", 1, {text("name"), picture("img")}), listOf("colours", Shape::List, 1)});
    return s;
}

const DocumentSchema& rest() {
    static const DocumentSchema s = make("rest", {object("sounds", {sounds("titles")})});
    return s;
}

}  // namespace abc::schemas
