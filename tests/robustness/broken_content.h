#pragma once

// A private copy of the app's content whose pictures and sounds a test may break: remove one,
// or put text where a picture or a sound should be.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scene_harness.h"

namespace abc::testing {

class BrokenContent {
  public:
    BrokenContent() {
        namespace fs = std::filesystem;
        static std::atomic<int> serial{0};
        dir_ = fs::path(::testing::TempDir()) /
               ("broken_content_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        for (const char* sub : {"Scenes", "JSON", "Pictures", "Sounds"}) {
            fs::path from = sourcePath("content") + "/" + sub;
            if (!fs::exists(from)) continue;
            std::error_code ec;  // links where the file system allows, else copies
            fs::copy(from, dir_ / sub,
                     fs::copy_options::recursive | fs::copy_options::create_hard_links, ec);
            if (ec)
                fs::copy(from, dir_ / sub,
                         fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
    }
    ~BrokenContent() { std::filesystem::remove_all(dir_); }
    BrokenContent(const BrokenContent&) = delete;
    BrokenContent& operator=(const BrokenContent&) = delete;

    std::string path() const { return dir_.string(); }
    const std::filesystem::path& dir() const { return dir_; }

    // `file` relative to the content root, with its extension.
    void remove(const std::string& file) { std::filesystem::remove(dir_ / file); }
    void replaceWithText(const std::string& file) {
        remove(file);  // never write through a link into the real content
        std::ofstream(dir_ / file, std::ios::binary) << "this is not what its name says\n";
    }

  private:
    std::filesystem::path dir_;
};

}  // namespace abc::testing
