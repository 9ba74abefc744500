// The settings file survives the app being killed at any moment while it writes, and two copies
// of the app saving at once (a double tap on the icon, a second window).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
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
std::string stamp(int n) {
    return std::to_string(n) + ":" + std::string(200 + n % 50, static_cast<char>('0' + n % 10));
}

bool whole(const std::string& s) {
    auto colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    int n = std::stoi(s.substr(0, colon));
    return s == stamp(n);
}

int stampNumber(const Json& v) {
    return whole(v.str()) ? std::stoi(v.str()) : -1;
}

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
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
    fs::path dir = freshDir("settings-kill");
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

// What each copy of the app reports across the fork: its last value the file took, and its
// failed saves.
struct Shared {
    std::atomic<int> lastSaved[2];
    std::atomic<int> failures[2];
};

Shared* sharedBlock() {
    void* p =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    return new (p) Shared{};
}

// One copy of the app: stores its own stamp (and a key both copies share) over and over, going
// on from what the file holds, each save a little after the last as a child's taps would be.
[[noreturn]] void copyOfTheApp(const std::string& file, int id, Shared* shared, double seconds) {
    std::string key = "stamp_" + std::to_string(id);
    Settings settings(std::make_unique<FileSettingsStorage>(file));
    settings.setObserver([&](std::string_view k, const Settings::Value& v) {
        if (k == key) shared->lastSaved[id] = std::stoi(std::get<std::string>(v));
    });
    settings.setFailureObserver(
        [&](std::string_view, const std::string&) { ++shared->failures[id]; });
    std::mt19937 rng(static_cast<unsigned>(::getpid()));
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int n = std::max(0, stampNumber(Json::text(settings.getText(key, ""))));
    while (seconds <= 0 || std::chrono::steady_clock::now() < end) {
        settings.setText(key, stamp(++n));
        settings.setText("lang", id ? "en" : "ru");
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(rng() % 400));
    }
    ::_exit(0);
}

TEST(SettingsFile, TwoCopiesSavingAtOnceNeverLeaveATornFileAndKeepEachOthersValues) {
    log::setSink([](log::Level, std::string_view) {});
    fs::path dir = freshDir("settings-two");
    std::string file = (dir / "settings.json").string();
    Shared* shared = sharedBlock();
    ASSERT_NE(shared, nullptr);
    pid_t copies[2];
    for (int id = 0; id < 2; ++id) {
        copies[id] = ::fork();
        ASSERT_GE(copies[id], 0);
        if (copies[id] == 0) copyOfTheApp(file, id, shared, 2.0);
    }
    // A reader polling the file meanwhile always finds it whole.
    int reads = 0, torn = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2200);
    while (std::chrono::steady_clock::now() < end) {
        auto text = readFile(file);
        if (!text) continue;
        ++reads;
        Json doc = Json::parse(*text);
        torn += !doc.isObject() || (doc.has("stamp_0") && stampNumber(doc["stamp_0"]) < 0) ||
                (doc.has("stamp_1") && stampNumber(doc["stamp_1"]) < 0);
    }
    for (pid_t c : copies) {
        int status = 0;
        ::waitpid(c, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_GT(reads, 0);
    Json doc = Json::parse(*readFile(file));
    for (int id = 0; id < 2; ++id) {
        EXPECT_EQ(shared->failures[id], 0) << "copy " << id;
        EXPECT_GT(shared->lastSaved[id], 10) << "copy " << id;
        EXPECT_EQ(stampNumber(doc["stamp_" + std::to_string(id)]), shared->lastSaved[id])
            << "copy " << id;
    }
    EXPECT_TRUE(doc["lang"].str() == "ru" || doc["lang"].str() == "en");
    ::munmap(shared, sizeof(Shared));
    fs::remove_all(dir);
    log::setSink({});
}

// Until each copy has saved past `before`, for at most two seconds.
void waitForASaveOfEach(const Shared& shared, const int before[2]) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((shared.lastSaved[0] <= before[0] || shared.lastSaved[1] <= before[1]) &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

TEST(SettingsFile, TwoCopiesKilledAtRandomMomentsLeaveAWholeFileWithEachOnesLastValue) {
    log::setSink([](log::Level, std::string_view) {});
    fs::path dir = freshDir("settings-two-kill");
    std::string file = (dir / "settings.json").string();
    Shared* shared = sharedBlock();
    ASSERT_NE(shared, nullptr);
    std::mt19937 rng(54321);
    int lastSeen[2] = {0, 0};
    constexpr int kTrials = 200;
    for (int k = 0; k < kTrials; ++k) {
        pid_t copies[2];
        for (int id = 0; id < 2; ++id) {
            shared->lastSaved[id] = lastSeen[id];
            copies[id] = ::fork();
            ASSERT_GE(copies[id], 0);
            if (copies[id] == 0) copyOfTheApp(file, id, shared, 0);
        }
        // Every other trial lets both copies finish a save first, so that each one's values
        // reach the file however slowly a copy starts (under the sanitizers, on a busy machine);
        // the kills still land at random moments of the saves that follow.
        if (k % 2 == 1) waitForASaveOfEach(*shared, lastSeen);
        std::this_thread::sleep_for(std::chrono::microseconds(300 + rng() % 3000));
        // Each killed at its own moment.
        int first = static_cast<int>(rng() % 2);
        ::kill(copies[first], SIGKILL);
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 500));
        ::kill(copies[1 - first], SIGKILL);
        for (pid_t c : copies) ::waitpid(c, nullptr, 0);
        auto text = readFile(file);
        if (!text) continue;  // both killed before the first write finished
        Json doc = Json::parse(*text);
        ASSERT_TRUE(doc.isObject()) << "trial " << k << " left an unreadable file: " << *text;
        for (int id = 0; id < 2; ++id) {
            std::string key = "stamp_" + std::to_string(id);
            if (!doc.has(key)) {
                ASSERT_EQ(shared->lastSaved[id], 0) << "trial " << k << " lost copy " << id;
                continue;
            }
            int n = stampNumber(doc[key]);
            ASSERT_GE(n, 0) << "trial " << k << " left a torn value of copy " << id;
            // The file holds the last save each copy saw finish, or the one it was killed in
            // just after the rename.
            ASSERT_GE(n, shared->lastSaved[id])
                << "trial " << k << " lost copy " << id << "'s value";
            ASSERT_LE(n, shared->lastSaved[id] + 1) << "trial " << k;
            lastSeen[id] = n;
        }
    }
    EXPECT_GT(lastSeen[0], 0);
    EXPECT_GT(lastSeen[1], 0);
    ::munmap(shared, sizeof(Shared));
    fs::remove_all(dir);
    log::setSink({});
}

}  // namespace
}  // namespace abc
