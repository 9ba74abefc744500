#include "platform/document_schema.h"

#include <utility>

#include "platform/resources.h"

namespace abc {
namespace {

// Where in the document a value is, written out only for a problem: most documents have none.
struct At {
    const At* parent = nullptr;  // none: the document itself
    std::string_view key;        // empty: the parent's entry `index`
    std::size_t index = 0;

    std::string text() const {
        if (!parent) return {};
        std::string up = parent->text();
        if (key.empty()) return up + "[" + std::to_string(index) + "]";
        return up.empty() ? std::string(key) : up + "." + std::string(key);
    }
};

class Walk {
  public:
    Walk(const Resources* res, std::string base) : res_(res), base_(std::move(base)) {}

    void keysOf(const std::vector<DocKey>& keys, const Json& obj, const At& at) {
        for (const DocKey& k : keys) {
            const At where{&at, k.name};
            Json v = obj[k.name];
            if (v.isNothing()) {
                if (k.required) problem(where, "missing");
                continue;
            }
            value(k, k.shape, v, where);
        }
    }

    std::vector<DocumentProblem> problems;

  private:
    void problem(const At& at, std::string what) {
        problems.push_back({at.text(), std::move(what)});
    }

    static Json::Kind kindOf(Shape s) {
        switch (s) {
            case Shape::Number:
                return Json::Kind::Number;
            case Shape::Object:
                return Json::Kind::Object;
            case Shape::List:
            case Shape::Sounds:
                return Json::Kind::Array;
            case Shape::Text:
            case Shape::Picture:
            case Shape::Sound:
            case Shape::CommaSounds:
                break;
        }
        return Json::Kind::Text;
    }

    void value(const DocKey& k, Shape shape, const Json& v, const At& at) {
        if (v.kind() != kindOf(shape)) return problem(at, "has the wrong type");
        switch (shape) {
            case Shape::Object:
                return keysOf(k.keys, v, at);
            case Shape::List:
            case Shape::Sounds:
                return entries(k, shape == Shape::Sounds ? Shape::Sound : k.entries, v, at);
            case Shape::Picture:
                return picture(v.str(), at);
            case Shape::Sound:
                return sound(v.str(), at);
            case Shape::CommaSounds:
                for (std::size_t from = 0; from <= v.str().size();) {
                    std::size_t to = std::min(v.str().find(',', from), v.str().size());
                    sound(v.str().substr(from, to - from), at);
                    from = to + 1;
                }
                return;
            case Shape::Text:
            case Shape::Number:
                return;
        }
    }

    void entries(const DocKey& k, Shape each, const Json& v, const At& at) {
        if (v.size() < k.min) problem(at, "needs at least " + std::to_string(k.min) + " entries");
        if (k.max && v.size() > k.max)
            problem(at, "has more than " + std::to_string(k.max) + " entries");
        for (std::size_t i = 0; i < v.size(); ++i) {
            const At where{&at, {}, i};
            if (each == Shape::List) {  // a list of lists: what the inner ones hold is free
                if (!v.at(i).isArray()) problem(where, "has the wrong type");
                continue;
            }
            value(k, each, v.at(i), where);
        }
    }

    void picture(const std::string& path, const At& at) {
        if (!res_) return;
        std::string full = base_ + path;
        if (path.empty() || !res_->exists(full, {".png"}))
            problem(at, "picture \"" + full + "\" does not exist");
    }

    void sound(const std::string& name, const At& at) {
        std::string clip = name.substr(0, name.find(':'));
        if (!res_ || clip.empty()) return;  // an empty name is a pause
        if (!res_->exists("Sounds/" + clip, {".ogg", ".wav"}))
            problem(at, "sound \"" + clip + "\" does not exist");
    }

    const Resources* res_;
    std::string base_;
};

DocKey shaped(std::string name, Shape s) {
    DocKey k;
    k.name = std::move(name);
    k.shape = s;
    return k;
}

}  // namespace

std::vector<DocumentProblem> checkDocument(const DocumentSchema& schema, const Json& doc,
                                           std::string_view lang, const Resources* resources) {
    if (!doc.isObject()) return {{"", "is not a JSON object"}};
    Walk walk(resources, schema.pictureBase ? schema.pictureBase(doc, lang) : "");
    walk.keysOf(schema.keys, doc, At{});
    return std::move(walk.problems);
}

namespace doc {

DocKey text(std::string name) {
    return shaped(std::move(name), Shape::Text);
}
DocKey number(std::string name) {
    return shaped(std::move(name), Shape::Number);
}
DocKey picture(std::string name) {
    return shaped(std::move(name), Shape::Picture);
}
DocKey sound(std::string name) {
    return shaped(std::move(name), Shape::Sound);
}
DocKey commaSounds(std::string name) {
    return shaped(std::move(name), Shape::CommaSounds);
}

DocKey sounds(std::string name, std::size_t min) {
    DocKey k = shaped(std::move(name), Shape::Sounds);
    k.min = min;
    return k;
}

DocKey object(std::string name, std::vector<DocKey> keys) {
    DocKey k = shaped(std::move(name), Shape::Object);
    k.keys = std::move(keys);
    return k;
}

DocKey list(std::string name, std::size_t min, std::vector<DocKey> entryKeys) {
    DocKey k = shaped(std::move(name), Shape::List);
    k.min = min;
    k.keys = std::move(entryKeys);
    return k;
}

DocKey listOf(std::string name, Shape entries, std::size_t min, std::size_t max) {
    DocKey k = shaped(std::move(name), Shape::List);
    k.entries = entries;
    k.min = min;
    k.max = max;
    return k;
}

DocKey optional(DocKey k) {
    k.required = false;
    return k;
}

}  // namespace doc

}  // namespace abc
