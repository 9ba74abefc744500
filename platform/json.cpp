#include "platform/json.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <type_traits>
#include <variant>

#include "platform/number_text.h"

namespace abc {

struct Json::Node {
    struct Number {
        float real;
        std::int64_t whole;
    };
    using Items = std::vector<Json>;
    using Entries = std::vector<Entry>;
    // The alternatives follow the order of Kind, after Nothing.
    using Value = std::variant<std::monostate, bool, Number, std::string, Items, Entries>;

    template <typename T, typename... Args>
    explicit Node(std::in_place_type_t<T> type, Args&&... args)
        : value(type, std::forward<Args>(args)...) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    ~Node();

    // A handle to a new heap node holding a T made from `args`.
    template <typename T, typename... Args>
    static Json make(Args&&... args);

    // The value held by the handle's node when it is a T; null otherwise.
    template <typename T>
    static T* of(const Json& v) {
        return v.node_ ? std::get_if<T>(&v.node_->value) : nullptr;
    }

    Kind kind() const { return static_cast<Kind>(value.index() + 1); }

    std::size_t childCount() const {
        if (const Items* items = std::get_if<Items>(&value)) return items->size();
        if (const Entries* entries = std::get_if<Entries>(&value)) return entries->size();
        return 0;
    }

    const Json& child(std::size_t i) const {
        if (const Items* items = std::get_if<Items>(&value)) return (*items)[i];
        return std::get<Entries>(value)[i].second;
    }

    // Hands every child node over to `out`, leaving this node's container empty.
    void releaseChildren(std::vector<std::shared_ptr<Node>>& out) {
        if (Items* items = std::get_if<Items>(&value)) {
            for (Json& item : *items) {
                if (item.node_) out.push_back(std::move(item.node_));
            }
            items->clear();
        } else if (Entries* entries = std::get_if<Entries>(&value)) {
            for (Entry& entry : *entries) {
                if (entry.second.node_) out.push_back(std::move(entry.second.node_));
            }
            entries->clear();
        }
    }

    Value value;
};

// A deep tree must not unwind through nested destructors: children that only this tree holds
// are taken apart one by one from a work list, so each node dies without children of its own.
Json::Node::~Node() {
    if (childCount() == 0) return;
    std::vector<std::shared_ptr<Node>> doomed;
    releaseChildren(doomed);
    while (!doomed.empty()) {
        std::shared_ptr<Node> node = std::move(doomed.back());
        doomed.pop_back();
        if (node.use_count() == 1) node->releaseChildren(doomed);
    }
}

// Storage for the nodes of one parsed or copied document: nodes are carved from a few large
// blocks instead of taking one heap allocation each, and the blocks go with the last node.
// Only the builder allocates; nodes may be released from anywhere.
class Json::Pool {
  public:
    template <typename T>
    struct Allocator {
        using value_type = T;
        explicit Allocator(Pool* p) : pool(p) {}
        template <typename U>
        Allocator(const Allocator<U>& other) : pool(other.pool) {}
        T* allocate(std::size_t n) {
            return static_cast<T*>(pool->take(n * sizeof(T), alignof(T)));
        }
        void deallocate(T*, std::size_t) { pool->drop(); }
        template <typename U>
        bool operator==(const Allocator<U>& other) const {
            return pool == other.pool;
        }
        Pool* pool;
    };

    // The builder's own claim on a new pool, given up when building ends.
    class Claim {
      public:
        Claim() : pool_(new Pool) {}
        ~Claim() { pool_->drop(); }
        Claim(const Claim&) = delete;
        Claim& operator=(const Claim&) = delete;
        Pool* operator->() const { return pool_; }

      private:
        Pool* pool_;
    };

    template <typename T, typename... Args>
    Json make(Args&&... args) {
        return Json(std::allocate_shared<Node>(Allocator<Node>(this), std::in_place_type<T>,
                                               std::forward<Args>(args)...));
    }
    // A node with the same scalar, or an empty container of the same kind.
    Json makeShell(const Node& from) {
        return std::visit(
            [this](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, Node::Items> || std::is_same_v<T, Node::Entries>) {
                    return make<T>();
                } else {
                    return make<T>(value);
                }
            },
            from.value);
    }

  private:
    static constexpr std::size_t kFirstBlock = 4096;
    // Small enough to come from the heap and be reused, rather than mapped fresh each time.
    static constexpr std::size_t kLargestBlock = 64 * 1024;

    Pool() = default;

    void* take(std::size_t bytes, std::size_t align) {
        std::size_t offset = (used_ + align - 1) / align * align;
        if (blocks_.empty() || offset + bytes > capacity_) {
            addBlock(bytes);
            offset = 0;
        }
        used_ = offset + bytes;
        live_.fetch_add(1, std::memory_order_relaxed);
        return blocks_.back().get() + offset;
    }

    void addBlock(std::size_t atLeast) {
        const std::size_t grown = blocks_.empty() ? kFirstBlock : capacity_ * 2;
        capacity_ = std::max(atLeast, std::min(grown, kLargestBlock));
        blocks_.emplace_back(new std::byte[capacity_]);
    }

    void drop() {
        if (live_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

    std::vector<std::unique_ptr<std::byte[]>> blocks_;
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::atomic<std::size_t> live_{1};  // the builder's claim plus one per node
};

namespace {

const std::string kEmptyText;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::int64_t truncatedToInteger(float f) {
    constexpr float kLimit = 9223372036854775808.0f;  // 2^63, exact in a float
    if (!(f >= -kLimit && f < kLimit)) return 0;
    return static_cast<std::int64_t>(f);
}

// Past the digits of `text` from `p`; `p` itself when there are none.
std::size_t skipDigits(std::string_view text, std::size_t p) {
    while (p < text.size() && isDigit(text[p])) ++p;
    return p;
}

// End of the number token that starts at `p`, or npos when the text there is no number.
std::size_t scanNumber(std::string_view text, std::size_t p) {
    if (p < text.size() && text[p] == '-') ++p;
    if (p >= text.size() || !isDigit(text[p])) return std::string_view::npos;
    p = text[p] == '0' ? p + 1 : skipDigits(text, p);
    if (p < text.size() && text[p] == '.') {
        const std::size_t end = skipDigits(text, p + 1);
        if (end == p + 1) return std::string_view::npos;
        p = end;
    }
    if (p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        ++p;
        if (p < text.size() && (text[p] == '+' || text[p] == '-')) ++p;
        const std::size_t end = skipDigits(text, p);
        if (end == p) return std::string_view::npos;
        p = end;
    }
    return p;
}

#if defined(__cpp_lib_to_chars)
// The exponent part ("e-12") of a number token, saturated far beyond any float's range.
std::int64_t exponentOf(std::string_view part) {
    if (part.empty()) return 0;
    std::size_t p = 1;
    const bool negative = part[p] == '-';
    if (part[p] == '-' || part[p] == '+') ++p;
    std::int64_t value = 0;
    for (; p < part.size(); ++p) {
        value = std::min<std::int64_t>(value * 10 + (part[p] - '0'), 1'000'000'000);
    }
    return negative ? -value : value;
}

// from_chars leaves the value alone when the number does not fit in a float. Writing the value
// as 0.d1d2... x 10^order, a positive order means it overflowed, otherwise it underflowed.
float outOfRangeFloat(std::string_view token) {
    const bool negative = token.front() == '-';
    std::int64_t order = 0;
    bool significant = false;
    bool fraction = false;
    std::size_t p = negative ? 1 : 0;
    for (; p < token.size() && token[p] != 'e' && token[p] != 'E'; ++p) {
        const char c = token[p];
        if (c == '.') {
            fraction = true;
        } else if (!fraction && (significant || c != '0')) {
            significant = true;
            ++order;
        } else if (fraction && !significant) {
            significant = c != '0';
            if (!significant) --order;
        }
    }
    order += exponentOf(token.substr(p));
    const float magnitude = order > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    return negative ? -magnitude : magnitude;
}
#endif

float readFloat(std::string_view token) {
#if defined(__cpp_lib_to_chars)
    float value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec == std::errc::result_out_of_range) return outOfRangeFloat(token);
    return value;
#else
    // The browser build's library has no floating-point from_chars; its C locale is fixed.
    const std::string copy(token);
    return std::strtof(copy.c_str(), nullptr);  // out of range: infinity or 0, as above
#endif
}

// The token read as a 64-bit integer; 0 when it has a '.', an exponent, or does not fit.
std::int64_t readInteger(std::string_view token) {
    std::int64_t value = 0;
    const char* end = token.data() + token.size();
    const auto result = std::from_chars(token.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return 0;
    return value;
}

}  // namespace

// Reads a document without recursion: open containers sit on a stack, and the children of
// every open container collect on shared scratch lists until it closes, so each container's
// list is allocated once at its final size.
class Json::Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    Json read(std::string* error) {
        Json root = readDocument();
        if (error) *error = root ? std::string() : error_;
        return root;
    }

  private:
    struct Frame {
        Node* node;
        std::size_t start;  // where its children begin on the scratch list
    };

    Json readDocument() {
        skipByteOrderMark();
        Json root;
        bool opened = false;
        if (!readValue(root, opened)) return {};
        while (!open_.empty()) {
            skipSpace();
            if (atCloser()) {
                close();
                opened = false;
                continue;
            }
            if (!opened) {
                if (!atChar(',')) {
                    fail(pos_, expectedAfterChild());
                    return {};
                }
                ++pos_;
            }
            if (!startChild() || !readValue(root, opened)) return {};
        }
        skipSpace();
        if (pos_ < text_.size()) {
            fail(pos_, "unexpected text after the document");
            return {};
        }
        return root;
    }

    // Reads a scalar, or opens a container whose children follow.
    bool readValue(Json& root, bool& opened) {
        skipSpace();
        opened = false;
        if (pos_ >= text_.size()) return fail(pos_, "expected a value, found the end of the text");
        const char c = text_[pos_];
        if (c == '{' || c == '[') {
            Json container = c == '{' ? pool_->make<Node::Entries>() : pool_->make<Node::Items>();
            Node* node = container.node_.get();
            place(root, std::move(container));
            ++pos_;
            open_.push_back({node, c == '{' ? entries_.size() : items_.size()});
            opened = true;
            return true;
        }
        Json scalar = readScalar();
        if (!scalar) return false;
        place(root, std::move(scalar));
        return true;
    }

    Json readScalar() {
        const char c = text_[pos_];
        if (c == '"') {
            std::string_view raw;
            if (!readText(raw)) return {};
            return pool_->make<std::string>(raw);
        }
        if (c == '-' || isDigit(c)) return readNumber();
        if (readWord("true")) return pool_->make<bool>(true);
        if (readWord("false")) return pool_->make<bool>(false);
        if (readWord("null")) return pool_->make<std::monostate>();
        fail(pos_, "expected a value");
        return {};
    }

    Json readNumber() {
        const std::size_t end = scanNumber(text_, pos_);
        if (end == std::string_view::npos) {
            fail(pos_, "malformed number");
            return {};
        }
        const std::string_view token = text_.substr(pos_, end - pos_);
        pos_ = end;
        const bool hasPoint = token.find('.') != std::string_view::npos;
        return pool_->make<Node::Number>(
            Node::Number{readFloat(token), hasPoint ? 0 : readInteger(token)});
    }

    bool readWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) return false;
        pos_ += word.size();
        return true;
    }

    // The raw text between the quote at pos_ and its closing quote; a backslash keeps the
    // character after it from ending the text.
    bool readText(std::string_view& raw) {
        const std::size_t start = pos_ + 1;
        for (std::size_t p = start; p < text_.size(); ++p) {
            if (text_[p] == '\\') {
                ++p;
            } else if (text_[p] == '"') {
                raw = text_.substr(start, p - start);
                pos_ = p + 1;
                return true;
            }
        }
        return fail(pos_, "unterminated text");
    }

    // Before each child of an object comes its key and a colon.
    bool startChild() {
        if (open_.back().node->kind() != Kind::Object) return true;
        skipSpace();
        std::string_view key;
        if (!atChar('"')) return fail(pos_, "expected a key text");
        if (!readText(key)) return false;
        skipSpace();
        if (!atChar(':')) return fail(pos_, "expected ':' after the key");
        ++pos_;
        entries_.emplace_back(std::string(key), Json());
        return true;
    }

    void place(Json& root, Json value) {
        if (open_.empty()) {
            root = std::move(value);
        } else if (open_.back().node->kind() == Kind::Array) {
            items_.push_back(std::move(value));
        } else {
            entries_.back().second = std::move(value);
        }
    }

    bool atCloser() const { return atChar(open_.back().node->kind() == Kind::Object ? '}' : ']'); }

    const char* expectedAfterChild() const {
        return open_.back().node->kind() == Kind::Object ? "expected ',' or '}'"
                                                         : "expected ',' or ']'";
    }

    void close() {
        ++pos_;
        const Frame frame = open_.back();
        open_.pop_back();
        if (auto* items = std::get_if<Node::Items>(&frame.node->value)) {
            moveTail(items_, frame.start, *items);
        } else {
            moveTail(entries_, frame.start, std::get<Node::Entries>(frame.node->value));
        }
    }

    template <typename T>
    static void moveTail(std::vector<T>& scratch, std::size_t start, std::vector<T>& into) {
        const auto first = scratch.begin() + static_cast<std::ptrdiff_t>(start);
        into.assign(std::make_move_iterator(first), std::make_move_iterator(scratch.end()));
        scratch.erase(first, scratch.end());
    }

    bool atChar(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    void skipSpace() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
    }

    void skipByteOrderMark() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
    }

    bool fail(std::size_t at, std::string_view what) {
        const std::string_view before = text_.substr(0, at);
        const std::size_t line = 1 + std::count(before.begin(), before.end(), '\n');
        const std::size_t lineStart = before.rfind('\n') + 1;  // npos + 1 wraps to 0
        error_ = "JSON error at byte " + std::to_string(at) + " (line " + std::to_string(line) +
                 ", column " + std::to_string(at - lineStart + 1) + "): " + std::string(what);
        return false;
    }

    Pool::Claim pool_;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<Frame> open_;
    std::vector<Json> items_;
    std::vector<Entry> entries_;
    std::string error_;
};

// Writes a value without recursion, keeping a stack of the containers being written.
class Json::Writer {
  public:
    std::string write(const Json& root) {
        value(root);
        while (!open_.empty()) {
            Frame& frame = open_.back();
            if (frame.next == frame.node->childCount()) {
                out_ += frame.node->kind() == Kind::Object ? '}' : ']';
                open_.pop_back();
                continue;
            }
            const std::size_t i = frame.next++;
            if (i > 0) out_ += ',';
            if (const auto* entries = std::get_if<Node::Entries>(&frame.node->value)) {
                text((*entries)[i].first);
                out_ += ':';
            }
            value(frame.node->child(i));  // may grow open_, so `frame` is not used after this
        }
        return std::move(out_);
    }

  private:
    struct Frame {
        const Node* node;
        std::size_t next;
    };

    void value(const Json& v) {
        switch (v.kind()) {
            case Kind::Nothing:
            case Kind::Null:
                out_ += "null";
                break;
            case Kind::Bool:
                out_ += v.b() ? "true" : "false";
                break;
            case Kind::Number:
                number(v.f(), v.i());
                break;
            case Kind::Text:
                text(v.str());
                break;
            case Kind::Array:
            case Kind::Object:
                out_ += v.isObject() ? '{' : '[';
                open_.push_back({v.node_.get(), 0});
                break;
        }
    }

    // Texts go out raw, as they were read. A text made in code may hold a quote that would end
    // it early, or end in a lone backslash that would swallow the closing quote; a backslash is
    // added there, so the output always reads back as a document.
    void text(std::string_view t) {
        out_ += '"';
        std::size_t p = 0;
        for (std::size_t q = quoteOrBackslash(t, 0); q < t.size(); q = quoteOrBackslash(t, p)) {
            const bool escapesNext = t[q] == '\\' && q + 1 < t.size();
            out_.append(t.substr(p, q - p));
            out_ += '\\';
            out_ += escapesNext ? t[q + 1] : t[q];
            p = q + (escapesNext ? 2 : 1);
        }
        out_.append(t.substr(p));
        out_ += '"';
    }

    static std::size_t quoteOrBackslash(std::string_view t, std::size_t p) {
        while (p < t.size() && t[p] != '"' && t[p] != '\\') ++p;
        return p;
    }

    // An integer that carries the float exactly is written as the integer. Otherwise the
    // shortest text that reads back to the same float, given a '.' where needed so that the
    // integer reads back as 0.
    void number(float f, std::int64_t i) {
        char buffer[32];
        const bool negativeZero = f == 0 && std::signbit(f);
        if (static_cast<float>(i) == f && !negativeZero) {
            out_.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, i).ptr);
            return;
        }
        if (std::isnan(f)) {
            out_ += "null";
            return;
        }
        if (std::isinf(f)) {
            out_ += f < 0 ? "-1e999" : "1e999";  // reads back as the same infinity
            return;
        }
        const std::string text = formatFloat(f);
        const std::string_view shortest(text);
        out_.append(shortest);
        if (shortest.find_first_of(".e") == std::string_view::npos && readInteger(shortest) != i) {
            out_ += ".0";
        }
    }

    std::string out_;
    std::vector<Frame> open_;
};

Json::Json() = default;
Json::Json(std::shared_ptr<Node> node) : node_(std::move(node)) {}

template <typename T, typename... Args>
Json Json::Node::make(Args&&... args) {
    return Json(std::make_shared<Node>(std::in_place_type<T>, std::forward<Args>(args)...));
}

Json Json::null() {
    return Node::make<std::monostate>();
}
Json Json::boolean(bool b) {
    return Node::make<bool>(b);
}
Json Json::number(float f, std::int64_t i) {
    return Node::make<Node::Number>(Node::Number{f, i});
}
Json Json::number(float f) {
    return number(f, truncatedToInteger(f));
}
Json Json::integer(std::int64_t i) {
    return number(static_cast<float>(i), i);
}
Json Json::text(std::string s) {
    return Node::make<std::string>(std::move(s));
}
Json Json::array() {
    return Node::make<Node::Items>();
}
Json Json::object() {
    return Node::make<Node::Entries>();
}
Json Json::newEmpty() {
    return object();
}

Json Json::parse(std::string_view text, std::string* error) {
    return Reader(text).read(error);
}

Json::Kind Json::kind() const {
    return node_ ? node_->kind() : Kind::Nothing;
}

Json Json::operator[](std::string_view key) const {
    const Node::Entries* entries = Node::of<Node::Entries>(*this);
    if (!entries) return {};
    for (const Entry& entry : *entries) {
        if (entry.first == key) return entry.second;
    }
    return {};
}

bool Json::has(std::string_view key) const {
    const Node::Entries* entries = Node::of<Node::Entries>(*this);
    return entries && std::any_of(entries->begin(), entries->end(),
                                  [key](const Entry& entry) { return entry.first == key; });
}

Json Json::at(std::size_t i) const {
    if (i >= size()) return {};
    return node_->child(i);
}

std::size_t Json::size() const {
    return node_ ? node_->childCount() : 0;
}

std::vector<Json> Json::children() const {
    std::vector<Json> list;
    list.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) list.push_back(node_->child(i));
    return list;
}

std::vector<std::string> Json::keys() const {
    std::vector<std::string> list;
    if (const Node::Entries* entries = Node::of<Node::Entries>(*this)) {
        list.reserve(entries->size());
        for (const Entry& entry : *entries) list.push_back(entry.first);
    }
    return list;
}

const std::string& Json::str() const {
    const std::string* t = Node::of<std::string>(*this);
    return t ? *t : kEmptyText;
}

float Json::f() const {
    const Node::Number* n = Node::of<Node::Number>(*this);
    return n ? n->real : 0.0f;
}

std::int64_t Json::i() const {
    const Node::Number* n = Node::of<Node::Number>(*this);
    return n ? n->whole : 0;
}

bool Json::b() const {
    const bool* b = Node::of<bool>(*this);
    return b && *b;
}

void Json::set(std::string_view key, Json v) {
    Node::Entries* entries = Node::of<Node::Entries>(*this);
    if (!entries) return;
    const auto found = std::find_if(entries->begin(), entries->end(),
                                    [key](const Entry& entry) { return entry.first == key; });
    if (found != entries->end()) entries->erase(found);
    entries->emplace_back(std::string(key), std::move(v));
}

void Json::set(std::string_view key, std::string_view s) {
    set(key, text(std::string(s)));
}
void Json::set(std::string_view key, const char* s) {
    set(key, std::string_view(s));
}
void Json::set(std::string_view key, float f) {
    set(key, number(f));
}
void Json::set(std::string_view key, std::int64_t i) {
    set(key, integer(i));
}
void Json::set(std::string_view key, int i) {
    set(key, integer(i));
}
void Json::set(std::string_view key, bool b) {
    set(key, boolean(b));
}

void Json::push(Json v) {
    if (Node::Items* items = Node::of<Node::Items>(*this)) items->push_back(std::move(v));
}

// Fills the copied containers from a work list of (original, copy) pairs instead of recursing.
Json Json::copy() const {
    if (!node_) return {};
    const Pool::Claim pool;
    Json root = pool->makeShell(*node_);
    std::vector<std::pair<const Node*, Node*>> pending;
    if (size() > 0) pending.emplace_back(node_.get(), root.node_.get());
    while (!pending.empty()) {
        const auto [from, to] = pending.back();
        pending.pop_back();
        const std::size_t count = from->childCount();
        auto* items = std::get_if<Node::Items>(&to->value);
        auto* entries = std::get_if<Node::Entries>(&to->value);
        if (items) items->reserve(count);
        if (entries) entries->reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const Json& original = from->child(i);
            Json duplicate = original ? pool->makeShell(*original.node_) : Json();
            if (original.size() > 0) {
                pending.emplace_back(original.node_.get(), duplicate.node_.get());
            }
            if (items) items->push_back(std::move(duplicate));
            if (entries) {
                entries->emplace_back(std::get<Node::Entries>(from->value)[i].first,
                                      std::move(duplicate));
            }
        }
    }
    return root;
}

std::string Json::dump() const {
    return Writer().write(*this);
}

}  // namespace abc
