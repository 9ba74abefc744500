#include "platform/resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/headless/headless_backend.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

const fs::path kFixture = fs::path(ALPHABET_SOURCE_DIR) / "tests/fixtures/engine";

struct Logs {
    std::vector<std::string> lines;
    Logs() {
        log::setSink([this](log::Level, std::string_view t) { lines.emplace_back(t); });
    }
    ~Logs() { log::setSink({}); }
};

TEST(Resources, FindsDocumentsPicturesAndClipsByPathsWithoutExtension) {
    HeadlessTextures textures;
    HeadlessAudio audio;
    Resources r(kFixture);
    r.setLoaders(&textures, &audio);
    auto doc = r.text("JSON/enProbe");
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->find("english"), std::string::npos);
    TextureRef wide = r.texture("Pictures/wide");
    EXPECT_TRUE(wide);
    EXPECT_EQ(wide.width, 200);
    EXPECT_EQ(wide.height, 50);
    ClipRef clip = r.clip("wrong");
    EXPECT_TRUE(clip);
    EXPECT_EQ(clip.name, "wrong");
    EXPECT_FLOAT_EQ(clip.length, 2.5f);
    EXPECT_TRUE(r.exists("Scenes/Probe", {".json"}));
    EXPECT_FALSE(r.text("JSON/absent"));
    EXPECT_FALSE(r.clip("absent"));
    EXPECT_FALSE(r.texture("Pictures/absent"));
}

TEST(Resources, RefusesPathsThatWouldLeaveTheContentRootWithALogLine) {
    Resources r(kFixture);
    for (const char* path : {"../engine/JSON/enProbe", "JSON/../../engine/JSON/enProbe", "..",
                             "/etc/hostname", "JSON\\enProbe", "C:/JSON/enProbe", "JSON/..", ""}) {
        Logs logs;
        EXPECT_FALSE(r.text(path)) << path;
        ASSERT_EQ(logs.lines.size(), 1u) << path;
        EXPECT_NE(logs.lines[0].find("refused"), std::string::npos) << path;
        EXPECT_FALSE(Resources::safeRelative(path)) << path;
    }
    EXPECT_TRUE(Resources::safeRelative("JSON/enProbe"));
    EXPECT_TRUE(Resources::safeRelative("Pictures/a..b"));
}

// Each refusal is checked before the work, and its log line names the file and the limit: a
// document declaring itself larger than the limit is never read, a picture claiming a huge size
// is never decoded, nor a clip longer than the limit.
TEST(Resources, RefusesDocumentsPicturesAndClipsOverTheLimitsWithALogLineNamingFileAndLimit) {
    fs::path root = testing::scratchDir();
    fs::copy(kFixture, root, fs::copy_options::recursive);
    fs::resize_file(root / "JSON/enProbe.json", limits::kDocumentBytes + 1);  // sparse
    fs::resize_file(root / "Scenes/Probe.json", limits::kDocumentBytes + 1);
    std::string png = *readFile(root / "Pictures/wide.png");
    png[16] = png[17] = png[20] = 0;
    png[18] = static_cast<char>(0x4e), png[19] = static_cast<char>(0x20);  // 20000 wide
    png[21] = 0, png[22] = static_cast<char>(0x4e), png[23] = static_cast<char>(0x20);
    std::ofstream(root / "Pictures/wide.png", std::ios::binary) << png;
    fs::remove(root / "Sounds/wrong.wav");
    fs::create_symlink("/dev/zero", root / "Sounds/wrong.wav");

    HeadlessTextures textures;
    HeadlessAudio audio;
    Resources r(root);
    r.setLoaders(&textures, &audio);
    Logs logs;
    EXPECT_FALSE(r.text("JSON/enProbe"));
    EXPECT_FALSE(r.text("Scenes/Probe"));
    EXPECT_FALSE(r.texture("Pictures/wide"));
    EXPECT_TRUE(r.texture("Pictures/box"));
    auto logged = [&](const std::string& a, const std::string& b) {
        for (const auto& l : logs.lines)
            if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(logged("JSON/enProbe.json", "over the limit of 4194304 bytes"));
    EXPECT_TRUE(logged("Scenes/Probe.json", "over the limit of 4194304 bytes"));
    EXPECT_TRUE(logged("Pictures/wide.png", "20000 x 20000 pixels, over the limit of 4096 x 4096"));
    EXPECT_FALSE(r.clip("wrong")) << "a link to a device is no sound";
}

TEST(Resources, RefusesALinkThatLeadsOutOfTheRoot) {
    fs::path dir = testing::scratchDir();
    fs::path root = dir / "content";
    fs::create_directories(root / "JSON");
    fs::path outside = dir / "outside.json";
    std::ofstream(outside) << "{\"secret\": 1}";
    fs::create_symlink(outside, root / "JSON" / "leak.json");
    fs::create_directory_symlink(kFixture / "JSON", root / "Elsewhere");
    std::ofstream(root / "JSON" / "own.json") << "{}";
    Logs logs;
    Resources r(root);
    EXPECT_TRUE(r.text("JSON/own"));
    EXPECT_FALSE(r.text("JSON/leak"));
    EXPECT_FALSE(r.text("Elsewhere/enProbe"));
    EXPECT_EQ(logs.lines.size(), 2u);
}

TEST(Resources, AcceptsARootGivenWithATrailingSlashOrRelatively) {
    fs::path cwd = fs::current_path();
    fs::current_path(kFixture.parent_path());
    Resources relative("engine/");
    EXPECT_TRUE(relative.text("JSON/enProbe"));
    fs::current_path(cwd);
    Resources slash(kFixture.string() + "/");
    EXPECT_TRUE(slash.text("JSON/enProbe"));
}

TEST(Resources, KeepPicturesAcrossScenesAndClipsUntilTheSceneIsReleased) {
    HeadlessTextures textures;
    HeadlessAudio audio;
    Resources r(kFixture);
    r.setLoaders(&textures, &audio);
    TextureRef a = r.texture("Pictures/box");
    EXPECT_EQ(r.texture("Pictures/box").id, a.id);
    r.texture("Pictures/absent");
    EXPECT_EQ(textures.live(), 1u);
    r.releaseScene();
    r.beginScene();
    EXPECT_EQ(r.texture("Pictures/box").id, a.id);
    EXPECT_EQ(r.picturesLoaded(), 1u);
    r.releaseAll();
    EXPECT_EQ(textures.live(), 0u);
    EXPECT_EQ(r.textureCount(), 0u);
}

// A whole grey PNG of that size, its picture data in stored (uncompressed) deflate blocks.
void writePng(const fs::path& file, int w, int h) {
    auto crc = [](const std::string& bytes) {
        std::uint32_t c = 0xffffffffu;
        for (unsigned char b : bytes) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        return c ^ 0xffffffffu;
    };
    auto be32 = [](std::uint32_t v) {
        return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    };
    auto chunk = [&](const std::string& type, const std::string& data) {
        return be32(std::uint32_t(data.size())) + type + data + be32(crc(type + data));
    };
    std::string raw;
    for (int y = 0; y < h; ++y) raw += '\0' + std::string(std::size_t(w), '\x80');
    std::string z = "\x78\x01";
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z += char(at + n == raw.size());
        z += {char(n & 0xff), char(n >> 8), char(~n & 0xff), char((~n >> 8) & 0xff)};
        z += raw.substr(at, n);
    }
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) a = (a + c) % 65521, b = (b + a) % 65521;
    z += be32((b << 16) | a);
    std::string header =
        be32(std::uint32_t(w)) + be32(std::uint32_t(h)) + std::string{8, 0, 0, 0, 0};
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        << "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", z) + chunk("IEND", "");
}

class CountingTextures : public HeadlessTextures {
  public:
    std::optional<TextureInfo> load(const std::string& file) override {
        ++loads[fs::path(file).filename().string()];
        return HeadlessTextures::load(file);
    }
    std::map<std::string, int> loads;
};

TEST(Resources, SizeAPictureByItsListedSizeWhicheverFileTheScreenLoads) {
    fs::path root = testing::scratchDir();
    writePng(root / "Pictures/card.png", 35, 40);      // stored as drawn on a 1280 x 720 canvas
    writePng(root / "Pictures/card@2x.png", 70, 80);   // for screens of twice the pixels
    writePng(root / "Pictures/plain.png", 64, 32);     // not listed: sized by its pixels
    writePng(root / "Pictures/sharp@2x.png", 64, 32);  // no 1x file
    std::ofstream(root / "Pictures/sizes.json") << R"({"sizes": {"Pictures/card": [100, 120]}})";
    struct Case {
        float density;
        const char* picture;
        const char* file;
        int w, h;
    } cases[] = {
        {1, "Pictures/card", "card.png", 100, 120},
        {2, "Pictures/card", "card@2x.png", 100, 120},
        {1.2f, "Pictures/card", "card.png", 100, 120},
        {1, "Pictures/plain", "plain.png", 64, 32},
        {2, "Pictures/plain", "plain.png", 64, 32},
        {2, "Pictures/sharp", "sharp@2x.png", 32, 16},
    };
    for (const Case& c : cases) {
        CountingTextures textures;
        Resources r(root);
        r.setLoaders(&textures, nullptr);
        r.setPixelDensity(c.density);
        TextureRef t = r.texture(c.picture);
        EXPECT_EQ(textures.loads[c.file], 1) << c.picture << " at " << c.density;
        EXPECT_EQ(t.width, c.w) << c.picture << " at " << c.density;
        EXPECT_EQ(t.height, c.h) << c.picture << " at " << c.density;
        r.releaseAll();
    }
}

TEST(Resources, StayUnderTheirLimitByHandingBackWhatTheCurrentSceneDoesNotUseLeastRecentFirst) {
    fs::path root = testing::scratchDir();
    for (int k = 0; k < 40; ++k)
        writePng(root / ("Pictures/p" + std::to_string(k) + ".png"), 64, 64);
    const std::size_t picture = 64 * 64 * 4;
    CountingTextures textures;
    Resources r(root);
    r.setLoaders(&textures, nullptr);
    r.setTextureLimit(5 * picture);
    // Scenes of three pictures each: a shared one (p0), the scene's own two, one of them the
    // last scene's. What the scene uses stays, whatever the limit; p0 is never loaded again.
    for (int scene = 1; scene < 200; ++scene) {
        r.beginScene();
        int own = 1 + scene % 39, last = 1 + (scene + 38) % 39;
        std::set<int> shown;
        for (int k : {0, own, last}) shown.insert(r.texture("Pictures/p" + std::to_string(k)).id);
        r.trimTextures({});
        EXPECT_LE(r.textureBytes(), r.textureLimit()) << "scene " << scene;
        for (int k : {0, own, last}) EXPECT_TRUE(r.hasTexture("Pictures/p" + std::to_string(k)));
        EXPECT_EQ(textures.live(), r.textureCount());
    }
    EXPECT_EQ(textures.loads["p0.png"], 1);
    for (int k = 1; k < 40; ++k)
        EXPECT_LE(textures.loads["p" + std::to_string(k) + ".png"], 6) << k;
    // A picture an object still shows (a survivor of its scene) is not handed back.
    r.beginScene();
    int kept = r.texture("Pictures/p39").id;
    r.beginScene();
    r.setTextureLimit(0);
    r.trimTextures({kept});
    EXPECT_EQ(r.textureCount(), 1u);
    EXPECT_TRUE(r.hasTexture("Pictures/p39"));
}

}  // namespace
}  // namespace abc
