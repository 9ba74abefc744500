#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"

namespace abc {

class Resources;

// What a document's value must be. Pictures and sounds are texts naming a resource (a sound
// name may carry a ":volume"); a sound list is a list of them, and comma-separated sounds one
// text of several ("a,,b": an empty piece is a pause).
enum class Shape { Text, Number, Object, List, Picture, Sound, Sounds, CommaSounds };

// One key of a document and what it holds: for an object its keys, for a list the keys of each
// entry (entries are then objects) or, with `entries`, the shape of each entry.
struct DocKey {
    std::string name;
    Shape shape = Shape::Text;
    bool required = true;
    std::size_t min = 0;  // a list's fewest entries
    std::size_t max = 0;  // a list's most; 0: any number
    std::vector<DocKey> keys;
    Shape entries = Shape::Object;
};

// A kind of document (the puzzle's, the word game's, ...), written once: read by the loader's
// warnings, the content checker and the content test. Picture paths in it are relative to
// `pictureBase` of the document and its language (the words' "path", say), or to the content.
struct DocumentSchema {
    std::string kind;
    std::vector<DocKey> keys;
    std::function<std::string(const Json& doc, std::string_view lang)> pictureBase;
};

struct DocumentProblem {
    std::string key;  // a path of keys and indexes: "items[2].letter.img"
    std::string what;
};

// What in `doc` the schema does not allow: missing keys, values of the wrong shape, lists too
// short or long and, with `resources`, pictures and sounds that do not exist. Keys it does not
// name are free.
std::vector<DocumentProblem> checkDocument(const DocumentSchema& schema, const Json& doc,
                                           std::string_view lang,
                                           const Resources* resources = nullptr);

// Keys as the schemas write them.
namespace doc {
DocKey text(std::string name);
DocKey number(std::string name);
DocKey picture(std::string name);
DocKey sound(std::string name);
DocKey sounds(std::string name, std::size_t min = 1);
DocKey commaSounds(std::string name);
DocKey object(std::string name, std::vector<DocKey> keys);
DocKey list(std::string name, std::size_t min, std::vector<DocKey> entryKeys);
DocKey listOf(std::string name, Shape entries, std::size_t min, std::size_t max = 0);
DocKey optional(DocKey k);
}  // namespace doc

}  // namespace abc
