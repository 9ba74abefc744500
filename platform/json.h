#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace abc {

// A value of a scene document. Json is a cheap handle to a shared node: copying the handle
// shares the value, so a write through one handle shows through every other handle to the same
// node (scene objects point into loaded documents this way). copy() makes an independent value.
// The nodes of a parsed or copied document share one block store, which lives as long as any
// handle into that document does.
//
// Reading rules: object keys stay in document order and a key may occur twice (lookup finds the
// first); texts are kept exactly as written between the quotes, escapes uninterpreted; a number
// keeps a float and, when its text has no '.', a 64-bit integer (0 otherwise). Nesting depth is
// unlimited: reading, copying, writing and destroying never recurse.
class Json {
  public:
    enum class Kind { Nothing, Null, Bool, Number, Text, Array, Object };

    Json();  // nothing: the absent value
    static Json null();
    static Json boolean(bool b);
    static Json number(float f, std::int64_t i);
    static Json number(float f);  // integer part: f truncated toward zero (0 when out of range)
    static Json integer(std::int64_t i);
    static Json text(std::string s);
    static Json array();
    static Json object();
    static Json newEmpty();  // an empty object, ready for set()
    // Nothing when the text is not a document; then *error names the fault's byte offset and line.
    static Json parse(std::string_view text, std::string* error = nullptr);

    Kind kind() const;
    bool isNothing() const { return !node_; }
    explicit operator bool() const { return static_cast<bool>(node_); }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isText() const { return kind() == Kind::Text; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isNull() const { return kind() == Kind::Null; }

    Json operator[](std::string_view key) const;  // first entry; nothing when absent or no object
    bool has(std::string_view key) const;
    Json at(std::size_t i) const;  // array element or object value in key order; nothing if none
    std::size_t size() const;      // number of children; 0 for scalars and nothing
    std::vector<Json> children() const;
    std::vector<std::string> keys() const;  // document order, duplicates included

    const std::string& str() const;  // empty unless a text
    float f() const;                 // 0 unless a number
    std::int64_t i() const;          // 0 unless a number
    bool b() const;                  // false unless a bool

    // Removes the first entry with that key, then appends key and value at the end.
    // Does nothing unless this is an object.
    void set(std::string_view key, Json v);
    void set(std::string_view key, std::string_view s);
    void set(std::string_view key, const char* s);
    void set(std::string_view key, float f);
    void set(std::string_view key, std::int64_t i);
    void set(std::string_view key, int i);
    void set(std::string_view key, bool b);
    void push(Json v);  // does nothing unless this is an array

    Json copy() const;
    // Compact text that parse() reads back to the same structure. Texts are written raw; nothing
    // (as a child, or the whole value) is written as null.
    std::string dump() const;
    bool same(const Json& other) const { return node_ == other.node_; }

  private:
    struct Node;
    class Pool;
    class Reader;
    class Writer;
    using Entry = std::pair<std::string, Json>;

    explicit Json(std::shared_ptr<Node> node);

    std::shared_ptr<Node> node_;
};

}  // namespace abc
