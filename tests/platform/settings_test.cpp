#include "platform/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/json.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "tests/support/scratch.h"

namespace abc {
namespace {
namespace fs = std::filesystem;

std::unique_ptr<SettingsStorage> fileAt(const fs::path& file) {
    return std::make_unique<FileSettingsStorage>(file.string());
}

struct Logs {
    std::vector<std::string> lines;
    Logs() {
        log::setSink([this](log::Level, std::string_view t) { lines.emplace_back(t); });
    }
    ~Logs() { log::setSink({}); }
    bool has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

// A storage that counts its writes, fails them on demand, and can be unreadable.
class CountingStorage : public SettingsStorage {
  public:
    explicit CountingStorage(int& writes, bool& fail, StoredText stored = {})
        : writes_(writes), fail_(fail), stored_(std::move(stored)) {}
    StoredText read() override { return stored_; }
    bool update(const Merge& merge, std::string* fault) override {
        ++writes_;
        if (fail_) {
            *fault = "the disk is full";
            return false;
        }
        stored_ = {StoredText::State::Read, merge(stored_), ""};
        return true;
    }
    void setAside() override {}
    std::string describe() const override { return "memory"; }

  private:
    int& writes_;
    bool& fail_;
    StoredText stored_;
};

TEST(Settings, ReadsBackIntegersAndTextsWithDefaultsForWhatIsMissingOrOfTheOtherKind) {
    Settings s;
    EXPECT_EQ(s.getText("lang", "en"), "en");
    EXPECT_EQ(s.getInt("letter_num", 0), 0);
    s.setText("lang", "ru");
    s.setInt("letter_num", 5);
    s.setInt("letter_num", 6);
    EXPECT_EQ(s.getText("lang", "en"), "ru");
    EXPECT_EQ(s.getInt("letter_num", 0), 6);
    EXPECT_EQ(s.getInt("lang", -1), -1);
    EXPECT_EQ(s.getText("letter_num", "none"), "none");
}

TEST(Settings, TellsItsObserverOfEveryWrite) {
    Settings s;
    std::vector<std::string> seen;
    s.setObserver([&](std::string_view key, const Settings::Value& v) {
        seen.push_back(std::string(key) + "=" +
                       (std::holds_alternative<std::int64_t>(v)
                            ? std::to_string(std::get<std::int64_t>(v))
                            : std::get<std::string>(v)));
    });
    s.setInt("autoplay", 1);
    s.setText("lang", "en");
    EXPECT_EQ(seen, (std::vector<std::string>{"autoplay=1", "lang=en"}));
}

TEST(Settings, SurviveARestartThroughTheirFile) {
    fs::path file = testing::scratchDir() / "deeper" / "settings.json";
    {
        Settings s(fileAt(file));
        s.setText("lang", "ru");
        s.setInt("disableLangSwitch", 0);
        s.setInt("letter_num", 33);
        s.setText("title", "Ёжик");
    }
    Settings again(fileAt(file));
    EXPECT_EQ(again.getText("lang", "en"), "ru");
    EXPECT_EQ(again.getInt("disableLangSwitch", 1), 0);
    EXPECT_EQ(again.getInt("letter_num", 0), 33);
    EXPECT_EQ(again.getText("title", ""), "Ёжик");
}

TEST(Settings, WriteTheWholeFileAtomicallyLeavingNoTemporaryBehind) {
    fs::path dir = testing::scratchDir();
    fs::path file = dir / "settings.json";
    // What a copy of the app killed while it wrote leaves behind.
    std::ofstream(dir / "settings.json.tmp-999999") << "{\"lang\": ";
    Settings s(fileAt(file));
    for (int i = 0; i < 20; ++i) {
        s.setInt("letter_num", i);
        Json doc = Json::parse(*readFile(file));  // complete after every write
        ASSERT_TRUE(doc.isObject()) << i;
        EXPECT_EQ(doc["letter_num"].i(), i);
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"settings.json", "settings.json.lock"}));
}

TEST(Settings, AFailedWriteKeepsThePreviousFileWholeAndIsToldAsAFailure) {
    fs::path dir = testing::scratchDir();
    fs::path file = dir / "settings.json";
    Logs logs;
    Settings s(fileAt(file));
    std::vector<std::string> stored, failed;
    s.setObserver([&](std::string_view key, const Settings::Value&) { stored.emplace_back(key); });
    s.setFailureObserver(
        [&](std::string_view key, const std::string&) { failed.emplace_back(key); });
    s.setText("lang", "ru");
    // The temporary cannot be made.
    fs::create_directory(dir / ("settings.json.tmp-" + std::to_string(::getpid())));
    s.setText("lang", "en");
    EXPECT_TRUE(logs.has("could not save settings"));
    EXPECT_EQ(stored, std::vector<std::string>{"lang"});
    EXPECT_EQ(failed, std::vector<std::string>{"lang"});
    EXPECT_EQ(s.getText("lang", ""), "en");  // this run goes on with the new value
    EXPECT_EQ(Json::parse(*readFile(file))["lang"].str(), "ru");
}

// Two copies of the app on one file, as when a child opens it twice.
TEST(Settings, EachSaveMergesItsOwnChangesIntoWhatAnotherCopyStored) {
    fs::path file = testing::scratchDir() / "settings.json";
    Settings a(fileAt(file));
    Settings b(fileAt(file));
    a.setText("lang", "ru");
    b.setInt("autoplay", 1);
    a.setInt("letter_num", 3);
    Settings again(fileAt(file));
    EXPECT_EQ(again.getText("lang", ""), "ru");
    EXPECT_EQ(again.getInt("autoplay", 0), 1) << "a's later save kept b's choice";
    EXPECT_EQ(again.getInt("letter_num", 0), 3);

    // The same key: the later choice holds, even when it is what this copy had stored before.
    b.setText("lang", "en");
    a.setText("lang", "ru");
    EXPECT_EQ(Settings(fileAt(file)).getText("lang", ""), "ru");
}

TEST(Settings, KeysOfOtherKindsInTheFileOutliveASave) {
    fs::path file = testing::scratchDir() / "settings.json";
    std::ofstream(file) << R"({"future": [1, {"x": true}], "lang": "ru", "lang": "en"})";
    Settings s(fileAt(file));
    EXPECT_EQ(s.getText("lang", ""), "ru") << "the first of a doubled key";
    s.setInt("autoplay", 1);
    Json doc = Json::parse(*readFile(file));
    EXPECT_EQ(doc["future"].dump(), "[1,{\"x\":true}]");
    EXPECT_EQ(doc["lang"].str(), "ru");
    EXPECT_EQ(doc["autoplay"].i(), 1);
}

// A path that is no regular file, or a file too large for settings, is never read into memory
// nor replaced: the run keeps its settings in memory, says so, and tells each save as failed.
TEST(Settings, AFileThatCannotBeReadIsLeftAsItIsAndTheRunKeepsItsSettingsInMemory) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* fault;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& f) { fs::create_directories(f / "inside"); },
         "not a regular file"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "not a regular file"},
        {"a link to an endless device",
         [](const fs::path& f) { fs::create_symlink("/dev/zero", f); }, "not a regular file"},
        {"over the size limit",
         [](const fs::path& f) {
             std::ofstream(f) << "{\"lang\": \"ru\"}";
             fs::resize_file(f, limits::kDocumentBytes + 1);  // sparse: no disk taken
         },
         "over the limit of 4194304"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = testing::scratchDir() / c.what;
        fs::create_directories(dir);
        fs::path file = dir / "settings.json";
        c.make(file);
        auto before = fs::symlink_status(file).type();
        Logs logs;
        Settings s(fileAt(file));
        std::vector<std::string> failed;
        s.setFailureObserver(
            [&](std::string_view key, const std::string&) { failed.emplace_back(key); });
        EXPECT_EQ(s.getText("lang", "en"), "en");
        s.setText("lang", "ru");
        EXPECT_EQ(s.getText("lang", "en"), "ru");
        EXPECT_TRUE(logs.has("cannot read stored settings")) << c.what;
        EXPECT_TRUE(logs.has(c.fault)) << c.what;
        EXPECT_TRUE(logs.has("could not save settings"));
        EXPECT_EQ(failed, std::vector<std::string>{"lang"});
        EXPECT_EQ(fs::symlink_status(file).type(), before);
        EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt-1"));
    }
}

// As root (the tests' user) permissions deny nothing, so the storage itself reports the fault.
TEST(Settings, AStorageThatReportsAReadErrorIsNeverWrittenAndNeverSetAside) {
    int writes = 0;
    bool fail = false;
    Logs logs;
    Settings s(std::make_unique<CountingStorage>(
        writes, fail, StoredText{StoredText::State::Unreadable, "", "Permission denied"}));
    s.setText("lang", "ru");
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(logs.has("Permission denied"));
    EXPECT_TRUE(logs.has("left as they are"));
    EXPECT_FALSE(logs.has("set aside"));
    EXPECT_EQ(s.getText("lang", ""), "ru");
}

TEST(Settings, AFileThatBecameUnreadableUnderARunningCopyIsNotReplaced) {
    fs::path dir = testing::scratchDir();
    fs::path file = dir / "settings.json";
    Logs logs;
    Settings s(fileAt(file));
    s.setText("lang", "ru");
    fs::remove(file);
    fs::create_directories(file / "inside");
    s.setText("lang", "en");
    EXPECT_TRUE(logs.has("could not save settings"));
    EXPECT_TRUE(fs::is_directory(file / "inside"));
}

TEST(Settings, StoringTheValueAlreadyStoredWritesNothingButStillTellsItsObserver) {
    int writes = 0;
    bool fail = false;
    Settings s(std::make_unique<CountingStorage>(writes, fail));
    int told = 0;
    s.setObserver([&](std::string_view, const Settings::Value&) { ++told; });
    s.setInt("autoplay", 0);
    s.setInt("autoplay", 0);
    s.setText("lang", "en");
    s.setText("lang", "en");
    EXPECT_EQ(writes, 2);
    s.setInt("autoplay", 1);
    s.setText("autoplay", "1");  // the same digits as text are another value
    EXPECT_EQ(writes, 4);
    EXPECT_EQ(told, 6);
}

TEST(Settings, AValueWhoseWriteFailedIsWrittenAgainWhenStoredAgain) {
    int writes = 0;
    bool fail = true;
    Logs logs;
    Settings s(std::make_unique<CountingStorage>(writes, fail));
    s.setText("lang", "ru");
    fail = false;
    s.setText("lang", "ru");
    s.setText("lang", "ru");
    EXPECT_EQ(writes, 2);
}

TEST(Settings, SetACorruptFileAsideAndStartFromDefaults) {
    fs::path dir = testing::scratchDir();
    fs::path file = dir / "settings.json";
    for (const char* bad : {"{\"lang\": \"ru\"", "[1, 2]", "", "\x89PNG"}) {
        Logs logs;
        std::ofstream(file, std::ios::binary) << bad;
        Settings s(fileAt(file));
        EXPECT_EQ(s.getText("lang", "en"), "en") << bad;
        EXPECT_TRUE(logs.has("are unreadable")) << bad;
        EXPECT_FALSE(fs::exists(file)) << bad;
        s.setText("lang", "ru");
        EXPECT_EQ(Settings(fileAt(file)).getText("lang", "en"), "ru") << bad;
    }
    // Nothing is thrown away: each unreadable file is kept under its own name.
    EXPECT_EQ(*readFile(dir / "settings.json.corrupt-1"), "{\"lang\": \"ru\"");
    EXPECT_EQ(*readFile(dir / "settings.json.corrupt-2"), "[1, 2]");
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt-4"));
}

TEST(Settings, AMissingFileIsNoFaultAndIsNotMadeUntilTheFirstWrite) {
    fs::path file = testing::scratchDir() / "settings.json";
    Logs logs;
    Settings s(fileAt(file));
    EXPECT_TRUE(logs.lines.empty());
    EXPECT_FALSE(fs::exists(file));
    s.setInt("autoplay", 0);
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace abc
