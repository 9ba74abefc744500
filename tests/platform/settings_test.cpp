#include "platform/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/json.h"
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
    EXPECT_EQ(left, std::vector<std::string>{"settings.json"});
}

TEST(Settings, AFailedWriteKeepsThePreviousFileWhole) {
    fs::path dir = testing::scratchDir();
    fs::path file = dir / "settings.json";
    Logs logs;
    Settings s(fileAt(file));
    s.setText("lang", "ru");
    fs::create_directory(dir / "settings.json.tmp");  // the temporary cannot be made
    s.setText("lang", "en");
    EXPECT_TRUE(logs.has("could not save settings"));
    EXPECT_EQ(s.getText("lang", ""), "en");  // this run goes on with the new value
    EXPECT_EQ(Json::parse(*readFile(file))["lang"].str(), "ru");
}

// A storage that counts its writes and fails them on demand.
class CountingStorage : public SettingsStorage {
  public:
    explicit CountingStorage(int& writes, bool& fail) : writes_(writes), fail_(fail) {}
    std::optional<std::string> read() override { return std::nullopt; }
    bool write(const std::string&) override {
        ++writes_;
        return !fail_;
    }
    void setAside() override {}
    std::string describe() const override { return "memory"; }

  private:
    int& writes_;
    bool& fail_;
};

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
