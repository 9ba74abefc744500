// A whole scene of the app started on a fuzzed document (or scene file) in place of its real
// one, then a few seconds of presses, drags and taps. The first byte picks the scene, the file
// and the stored letter (the page's, and the place in the tracing walk); the rest is the file's
// text. A document the scene cannot use may make it show nothing, but may not crash it, hang it
// or leak.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

namespace {
namespace fs = std::filesystem;

struct Case {
    const char* scene;
    const char* document;  // under the content root, without extension
    const char* lang;
};
// Documents first, then the scene files themselves (content authors write both).
constexpr Case kCases[] = {
    {"Words", "JSON/enWords", "en"},           {"enLetter", "JSON/enLetter", "en"},
    {"Balloons", "JSON/enWords", "en"},        {"Puzzle", "JSON/enPuzzle", "en"},
    {"Balloons", "JSON/enBalloons", "en"},     {"ruLetter", "JSON/ruLetter", "ru"},
    {"Words", "Scenes/Words", "en"},           {"Puzzle", "Scenes/Puzzle", "en"},
    {"Balloons", "Scenes/Balloons", "en"},     {"enLetter", "Scenes/enLetter", "en"},
    {"enMainmenu", "Scenes/enMainmenu", "en"}, {"Tracing", "JSON/enStrokes", "en"},
    {"Tracing", "JSON/ruTracing", "ru"},       {"Tracing", "Scenes/Tracing", "en"},
};

fs::path sourceContent() {
    if (const char* c = std::getenv("ALPHABET_CONTENT")) return c;
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "content";
}

// A private copy of the app's content (linked where the file system allows), so the fuzzed
// document can take the real one's place.
fs::path contentDir() {
    static fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("scene-document-fuzz-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d);
        for (const char* sub : {"Scenes", "JSON", "Pictures", "Sounds"}) {
            fs::path from = sourceContent() / sub;
            if (!fs::exists(from)) continue;
            std::error_code ec;
            fs::copy(from, d / sub,
                     fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
            if (ec)
                fs::copy(from, d / sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        return d;
    }();
    return dir;
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces a document for one run and puts the real one back afterwards.
class SwappedDocument {
  public:
    SwappedDocument(const std::string& name, const std::uint8_t* data, std::size_t size)
        : file_(contentDir() / (name + ".json")) {
        static std::map<std::string, std::string> originals;
        auto it = originals.find(name);
        if (it == originals.end()) it = originals.emplace(name, readAll(file_)).first;
        original_ = &it->second;
        write(std::string(reinterpret_cast<const char*>(data), size));
    }
    ~SwappedDocument() { write(*original_); }

  private:
    void write(const std::string& text) {
        fs::remove(file_);  // never through a hard link into the real content
        std::ofstream(file_, std::ios::binary) << text;
    }
    fs::path file_;
    const std::string* original_;
};

std::vector<abc::ObjectRef> objectsWhere(abc::Engine& e, bool (*pred)(const abc::Object&)) {
    std::vector<abc::ObjectRef> out;
    e.world().forEach([&](abc::Object& o) {
        if (pred(o) && e.world().activeInHierarchy(o.self)) out.push_back(o.self);
    });
    return out;
}

abc::Vec2 screenOf(abc::Engine& e, abc::ObjectRef r) {
    return e.view().worldToScreen(e.world().worldPosition(r));
}

// Presses on pieces and buttons, drags across the screen and releases, for a few seconds.
void play(abc::Engine& e) {
    std::mt19937 rng(7);
    auto any = [&](const std::vector<abc::ObjectRef>& v) {
        return v.empty() ? abc::ObjectRef{} : v[rng() % v.size()];
    };
    abc::Vec2 at{640, 360};
    for (int frame = 0; frame < 150; ++frame) {
        abc::InputState& in = e.input();
        switch (frame % 12) {
            case 1: {
                auto pieces =
                    objectsWhere(e, [](const abc::Object& o) { return o.tag == "DRAGGED"; });
                if (pieces.empty() || frame % 48 == 1)
                    pieces =
                        objectsWhere(e, [](const abc::Object& o) { return o.button.has_value(); });
                if (abc::ObjectRef r = any(pieces); !r.empty()) at = screenOf(e, r);
                in.mouseWentDown = in.mouseHeld = true;
                in.mousePos = at;
                in.events.push_back(abc::GuiEvent::Type::MouseDown);
                break;
            }
            case 2:
            case 4:
            case 6:
                at = {static_cast<float>(rng() % 1280), static_cast<float>(rng() % 720)};
                in.mousePos = at;
                in.events.push_back(abc::GuiEvent::Type::MouseDrag);
                break;
            case 7:
                in.mouseWentUp = true;
                in.mouseHeld = false;
                in.events.push_back(abc::GuiEvent::Type::MouseUp);
                break;
            default:
                break;
        }
        e.frame(1.0 / 60);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    abc::log::setSink([](abc::log::Level, std::string_view) {});
    contentDir();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Case& c = kCases[data[0] % std::size(kCases)];
    SwappedDocument doc(c.document, data + 1, size - 1);
    abc::RunOptions o;
    o.content = contentDir().string();
    o.seed = 1;
    abc::HeadlessTextures textures;  // outlive the engine, which gives its pictures back
    abc::HeadlessAudio audio;
    auto engine = abc::makeEngine(o, nullptr);
    engine->setTextureLoader(&textures);
    engine->setAudio(&audio);
    engine->settings().setText("lang", c.lang);
    int letter = data[0] / static_cast<int>(std::size(kCases));
    engine->settings().setInt("letter_num", letter);
    engine->settings().setInt(std::string("trace_walk_") + c.lang, letter);
    engine->start(c.scene);
    play(*engine);
    return 0;
}
