// Every picture of the real content is stored at least as large as any scene draws it on a
// 1280 x 720 screen (one screen pixel per canvas unit), so nothing is drawn blurred; but for the
// full-screen paintings that lose nothing at half size. A child's
// random play in every scene (buttons pressed, pieces dragged, tasks finished, letters popped)
// reaches the sizes the tweens grow pictures to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "platform/headless/headless_backend.h"
#include "platform/media_check.h"
#include "tests/robustness/random_child.h"
#include "tests/support/content.h"

namespace abc::testing {
namespace {

// Pictures loaded, by texture id, and the largest size each was drawn at, in screen pixels.
class DrawnSizes : public Renderer {
  public:
    void begin(Vec2, const Color&) override {}
    void image(const DrawImage& d) override {
        Vec2& m = largest[d.texture.id];
        m.x = std::max(m.x, std::abs(d.size.x));
        m.y = std::max(m.y, std::abs(d.size.y));
    }
    void rect(Vec2, Vec2, const Color&) override {}
    void end() override {}
    bool screenshot(const std::string&) override { return false; }
    std::map<int, Vec2> largest;
};

class NamedTextures : public HeadlessTextures {
  public:
    std::optional<TextureInfo> load(const std::string& file) override {
        auto info = HeadlessTextures::load(file);
        if (info) files[info->id] = file;
        return info;
    }
    std::map<int, std::string> files;
};

std::string relativeName(const std::string& file) {
    auto at = file.find("/Pictures/");
    return at == std::string::npos ? file : file.substr(at + 1);
}

TEST(PictureSizes, EveryPictureIsStoredAtTheLargestSizeAnySceneDrawsIt) {
    ASSERT_TRUE(contentGenerated());
    std::map<std::string, Vec2> drawn;  // picture file -> largest drawn size
    std::map<std::string, Vec2> stored;
    std::uint64_t seed = seedFromEnvironment(77);
    for (const std::string& scene : sceneFiles("content")) {
        NamedTextures textures;
        DrawnSizes sizes;
        {
            SceneRun run("content");
            run.engine().setTextureLoader(&textures);
            run.engine().setRenderer(&sizes);
            run.engine().settings().setText("lang", scene.starts_with("ru") ? "ru" : "en");
            run.start(scene);
            RandomChild child(seed++);
            for (int k = 0; k < 1500 && !run.engine().quitRequested(); ++k) child.act(run);
        }
        for (const auto& [id, size] : sizes.largest) {
            auto file = textures.files.find(id);
            if (file == textures.files.end()) continue;
            std::string name = relativeName(file->second);
            Vec2& m = drawn[name];
            m.x = std::max(m.x, size.x);
            m.y = std::max(m.y, size.y);
            if (auto info = inspectPicture(file->second))
                stored[name] = {float(info.width), float(info.height)};
        }
    }
    ASSERT_FALSE(drawn.empty());
    std::ostringstream tooSmall;
    for (const auto& [name, size] : drawn) {
        Vec2 s = stored[name];
        // A swatch of one colour (the shades' white) is stretched on purpose: no size blurs it.
        if (s.x <= 8 && s.y <= 8) continue;
        // The recipe stores a full-screen painting at half its size only where that, drawn back
        // up, measured no loss (tools/content/drawn.py): it may be drawn at twice its pixels.
        float up = s.x * 2 == 1280 && s.y * 2 == 720 ? 2.0f : 1.0f;
        // A picture drawn no more than 2 % larger than its pixels is sharp to the eye.
        if (size.x > s.x * up * 1.02f + 1 || size.y > s.y * up * 1.02f + 1)
            tooSmall << "\n  " << name << ": stored " << s.x << " x " << s.y << ", drawn up to "
                     << std::lround(size.x) << " x " << std::lround(size.y);
    }
    EXPECT_EQ(tooSmall.str(), "") << "drawn larger than stored";
}

}  // namespace
}  // namespace abc::testing
