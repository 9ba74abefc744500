#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace abc::testing {

// The running test's own folder for files, emptied on its first use in each test. Tests run side
// by side, in separate processes and from separate build folders, so the name carries the
// process and the test.
inline std::filesystem::path scratchDir() {
    static std::string made;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("abc-") + std::to_string(::getpid()) + "-" +
                       info->test_suite_name() + "." + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / name;
    if (made != name) {
        made = name;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    return dir;
}

}  // namespace abc::testing
