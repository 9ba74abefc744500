// The settings file survives the app being killed at any moment while it writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

// A text that tells by itself whether it is whole: "n:" then n copies of n's last digit.
std::string stamp(int n) { return std::to_string(n) + ":" + std::string(200 + n % 50, static_cast<char>('0' + n % 10)); }

bool whole(const std::string& s) {
    auto colon = s.find(':');
    if (colon == std::string::npos) return false;
    int n = std::stoi(s.substr(0, colon));
    return s == stamp(n);
}

[[noreturn]] void writeForever(const std::string& file) {
    Settings settings(std::make_unique<FileSettingsStorage>(file));
    // Go on from what the last run stored, so a lost write would show as a step back.
    for (int n = static_cast<int>(settings.getInt("lang_n", 0)) + 1;; ++n) {
        settings.setText("stamp", stamp(n));
        settings.setInt("lang_n", n);
    }
}

TEST(SettingsFile, AlwaysReadsBackWholeWhenTheAppIsKilledWhileWriting) {
    log::setSink([](log::Level, std::string_view) {});
    fs::path dir = fs::temp_directory_path() / ("settings-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = (dir / "settings.json").string();
    std::mt19937 rng(12345);
    int lastSeen = 0;
    constexpr int kKills = 300;
    for (int k = 0; k < kKills; ++k) {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) writeForever(file);
        std::this_thread::sleep_for(std::chrono::microseconds(200 + rng() % 3000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        auto text = readFile(file);
        if (!text) continue;  // killed before the very first write finished
        Json doc = Json::parse(*text);
        ASSERT_TRUE(doc.isObject()) << "kill " << k << " left an unreadable file: " << *text;
        ASSERT_TRUE(whole(doc["stamp"].str())) << "kill " << k << " left a torn value";
        int n = std::stoi(doc["stamp"].str());
        ASSERT_GE(n, lastSeen) << "kill " << k << " lost a stored value";
        lastSeen = n;
    }
    EXPECT_GT(lastSeen, 0);
    fs::remove_all(dir);
    log::setSink({});
}

}  // namespace
}  // namespace abc
