// Arbitrary scene files through the loader, then a few frames of the scene they make.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/engine.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"

namespace {
std::filesystem::path contentDir() {
    static std::filesystem::path dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("scene-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d / "Scenes");
        return d;
    }();
    return dir;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    abc::log::setSink([](abc::log::Level, std::string_view) {});
    std::ofstream(contentDir() / "Scenes" / "Fuzz.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), size);
    abc::ScriptRegistry none;
    abc::HeadlessTextures textures;  // outlive the engine, which gives its pictures back
    abc::HeadlessAudio audio;
    abc::Engine engine(contentDir(), none, nullptr);
    engine.setTextureLoader(&textures);
    engine.setAudio(&audio);
    engine.start("Fuzz");
    for (int i = 0; i < 3; ++i) {
        engine.input().mouseWentDown = i == 1;
        engine.input().mouseWentUp = i == 2;
        engine.input().mousePos = {640, 360};
        engine.frame(1.0 / 60);
    }
    return 0;
}
