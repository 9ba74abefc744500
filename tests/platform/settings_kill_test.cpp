// The settings file survives the app being killed at every step of a save, and two copies of the
// app saving at once (a double tap on the icon, a second window), one of them dying while it
// holds the file. Each copy is stopped at a chosen step of a chosen save, so every run is the
// same and nothing waits on a clock.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"

namespace abc {
namespace {
namespace fs = std::filesystem;
using Step = FileSettingsStorage::Step;

constexpr Step kSteps[] = {Step::Locked,  Step::ReadBack, Step::TemporaryMade, Step::HalfWritten,
                           Step::Written, Step::Renamed,  Step::Synced};

// A text that tells by itself whether it is whole: "n:" then n copies of n's last digit.
std::string stamp(int n) {
    return std::to_string(n) + ":" + std::string(200 + n % 50, static_cast<char>('0' + n % 10));
}

int stampNumber(const Json& v) {
    const std::string& s = v.str();
    auto colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return -1;
    int n = std::stoi(s.substr(0, colon));
    return s == stamp(n) ? n : -1;
}

fs::path freshDir(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// What a copy of the app reports across the fork: its stamp in its last finished save.
struct Shared {
    std::atomic<int> lastSaved[2];
};

Shared* sharedBlock() {
    void* p =
        ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    return new (p) Shared{};
}

// Where a copy stops: at `step` of its `save`-th save it says so on `ready` and stops itself,
// to be killed there. With no save given it runs `saves` saves and ends.
struct StopAt {
    int save = 0;
    Step step = Step::Locked;
    int ready = -1;  // a pipe's writing end
};

// One copy of the app: stores its own stamp over and over, going on from what the file holds;
// one that runs to its end also stores a key both copies share after each stamp.
[[noreturn]] void copyOfTheApp(const std::string& file, int id, Shared* shared, StopAt stop,
                               int saves) {
    std::string key = "stamp_" + std::to_string(id);
    auto storage = std::make_unique<FileSettingsStorage>(file);
    int save = 0;
    storage->onStep([&](Step s) {
        if (s == Step::Locked) ++save;
        if (save != stop.save || s != stop.step) return;
        char c = 1;
        if (::write(stop.ready, &c, 1) != 1) ::_exit(3);
        ::raise(SIGSTOP);
    });
    Settings settings(std::move(storage));
    settings.setObserver([&](std::string_view k, const Settings::Value& v) {
        if (k == key) shared->lastSaved[id] = std::stoi(std::get<std::string>(v));
    });
    int n = std::max(0, stampNumber(Json::text(settings.getText(key, ""))));
    shared->lastSaved[id] = n;
    for (int k = 0; stop.save || k < saves; ++k) {
        settings.setText(key, stamp(++n));  // one save each
        if (!stop.save) settings.setText("lang", id ? "en" : "ru");
    }
    ::_exit(0);
}

// A copy started to stop at `step` of its second save, and stopped there when this returns.
pid_t stoppedCopy(const std::string& file, int id, Shared* shared, Step step) {
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        copyOfTheApp(file, id, shared, {2, step, fds[1]}, 0);
    }
    ::close(fds[1]);
    char c = 0;
    bool said = child > 0 && ::read(fds[0], &c, 1) == 1;
    ::close(fds[0]);
    return said ? child : -1;
}

void kill(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

// What the file holds for copy `id` after it died at `step` of a save: its last finished save,
// or, killed once the new file was in place, the save it died in.
void expectCopysValue(const Json& doc, int id, int lastSaved, Step step, const std::string& what) {
    int held = stampNumber(doc["stamp_" + std::to_string(id)]);
    int want = step >= Step::Renamed ? lastSaved + 1 : lastSaved;
    EXPECT_EQ(held, want) << what << ": copy " << id;
}

std::size_t temporaries(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(".tmp") != std::string::npos;
    return n;
}

TEST(SettingsFile, ReadsBackWholeAfterTheAppIsKilledAtEveryStepOfASave) {
    log::setSink([](log::Level, std::string_view) {});
    fs::path dir = freshDir("settings-kill");
    std::string file = (dir / "settings.json").string();
    Shared* shared = sharedBlock();
    ASSERT_NE(shared, nullptr);
    for (int round = 0; round < 2; ++round)
        for (Step step : kSteps) {
            std::string what = "killed at step " + std::to_string(static_cast<int>(step));
            pid_t child = stoppedCopy(file, 0, shared, step);
            ASSERT_GT(child, 0) << what;
            int lastSaved = shared->lastSaved[0];
            kill(child);
            auto text = readFile(file);
            ASSERT_TRUE(text) << what << ": the first save was lost";
            Json doc = Json::parse(*text);
            ASSERT_TRUE(doc.isObject()) << what << " left an unreadable file: " << *text;
            expectCopysValue(doc, 0, lastSaved, step, what);
            // The next start sweeps what the dead copy left half written.
            EXPECT_LE(temporaries(dir), 2u) << what;
        }
    ::munmap(shared, sizeof(Shared));
    fs::remove_all(dir);
    log::setSink({});
}

TEST(SettingsFile, TwoCopiesSavingAtOnceNeverLeaveATornFileAndKeepEachOthersValues) {
    log::setSink([](log::Level, std::string_view) {});
    fs::path dir = freshDir("settings-two");
    std::string file = (dir / "settings.json").string();
    Shared* shared = sharedBlock();
    ASSERT_NE(shared, nullptr);
    constexpr int kSaves = 60;
    pid_t copies[2];
    for (int id = 0; id < 2; ++id) {
        copies[id] = ::fork();
        ASSERT_GE(copies[id], 0);
        if (copies[id] == 0) copyOfTheApp(file, id, shared, {}, kSaves);
    }
    // A reader polling the file meanwhile always finds it whole.
    int reads = 0, torn = 0, running = 2;
    while (running > 0) {
        for (pid_t& c : copies) {
            int status = 0;
            if (c > 0 && ::waitpid(c, &status, WNOHANG) == c) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                c = 0;
                --running;
            }
        }
        auto text = readFile(file);
        if (!text) continue;
        ++reads;
        Json doc = Json::parse(*text);
        torn += !doc.isObject() || (doc.has("stamp_0") && stampNumber(doc["stamp_0"]) < 0) ||
                (doc.has("stamp_1") && stampNumber(doc["stamp_1"]) < 0);
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    Json doc = Json::parse(*readFile(file));
    for (int id = 0; id < 2; ++id) {
        EXPECT_EQ(shared->lastSaved[id], kSaves) << "copy " << id;
        EXPECT_EQ(stampNumber(doc["stamp_" + std::to_string(id)]), kSaves) << "copy " << id;
    }
    EXPECT_TRUE(doc["lang"].str() == "ru" || doc["lang"].str() == "en");
    ::munmap(shared, sizeof(Shared));
    fs::remove_all(dir);
    log::setSink({});
}

// The first copy dies at each step of a save while the second waits to save; the second then
// dies at a step of one of its own, each step both early and late against the first's. Neither
// loses what the other stored.
TEST(SettingsFile, TwoCopiesKilledAtEachStepLeaveAWholeFileWithEachOnesLastValue) {
    log::setSink([](log::Level, std::string_view) {});
    fs::path dir = freshDir("settings-two-kill");
    std::string file = (dir / "settings.json").string();
    Shared* shared = sharedBlock();
    ASSERT_NE(shared, nullptr);
    constexpr std::size_t kCount = std::size(kSteps);
    for (std::size_t i = 0; i < 2 * kCount; ++i) {
        Step first = kSteps[i % kCount];
        Step second = kSteps[i < kCount ? i : 2 * kCount - 1 - i];
        std::string what = "killed at steps " + std::to_string(static_cast<int>(first)) + " and " +
                           std::to_string(static_cast<int>(second));
        pid_t a = stoppedCopy(file, 0, shared, first);
        ASSERT_GT(a, 0) << what;
        int savedA = shared->lastSaved[0];
        // The second copy starts while the first is stopped, holding the lock or not.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t b = ::fork();
        if (b == 0) {
            ::close(fds[0]);
            copyOfTheApp(file, 1, shared, {2, second, fds[1]}, 0);
        }
        ::close(fds[1]);
        kill(a);
        char c = 0;
        ASSERT_EQ(::read(fds[0], &c, 1), 1) << what;
        ::close(fds[0]);
        int savedB = shared->lastSaved[1];
        kill(b);
        Json doc = Json::parse(readFile(file).value_or(""));
        ASSERT_TRUE(doc.isObject()) << what << " left an unreadable file";
        // The second copy's saves came after the first copy's death, and kept its value.
        expectCopysValue(doc, 0, savedA, first, what);
        expectCopysValue(doc, 1, savedB, second, what);
    }
    ::munmap(shared, sizeof(Shared));
    fs::remove_all(dir);
    log::setSink({});
}

}  // namespace
}  // namespace abc
