#pragma once

// Where the tests find the source tree's files and the app's content, and whether the
// generated part of that content is there.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace abc::testing {

// The app's content folder: content/ of the source tree, or $ALPHABET_TEST_CONTENT when set
// (so a run can point the tests at another content folder, or at one that is not there).
inline std::string appContent() {
    const char* other = std::getenv("ALPHABET_TEST_CONTENT");
    return other && *other ? std::string(other) : std::string(ALPHABET_SOURCE_DIR) + "/content";
}

// A file of the source tree by its relative path; paths under content/ are the app's content.
inline std::string sourcePath(const std::string& rel) {
    if (rel == "content" || rel.starts_with("content/")) return appContent() + rel.substr(7);
    return std::string(ALPHABET_SOURCE_DIR) + "/" + rel;
}

// Whether the app's content is complete: its documents and scene files, and the pictures and
// sounds that tools/content/make_content.sh generates (they are not kept in git). A test that
// plays the real content asserts this first, so without it the test fails, naming the folder.
inline ::testing::AssertionResult contentGenerated() {
    namespace fs = std::filesystem;
    for (const char* sub : {"JSON", "Scenes", "Pictures", "Sounds"}) {
        fs::path dir = fs::path(appContent()) / sub;
        std::error_code ec;
        if (!fs::is_directory(dir, ec) || fs::is_empty(dir, ec))
            return ::testing::AssertionFailure()
                   << "the content folder " << dir.string()
                   << " is missing or empty: run tools/content/make_content.sh";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace abc::testing
