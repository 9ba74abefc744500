#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/backend.h"

namespace abc {

// Stored settings: integers and texts by key, saved as one small JSON document on each change.
// Each save merges the keys this run changed into what is stored at that moment, so two copies
// of the app running at once keep each other's choices.
class Settings {
  public:
    using Value = std::variant<std::int64_t, std::string>;
    // Told of each value stored (written, or already there); a failed save is told to the other.
    using Observer = std::function<void(std::string_view key, const Value&)>;
    using FailureObserver = std::function<void(std::string_view key, const std::string& fault)>;

    explicit Settings(std::unique_ptr<SettingsStorage> storage = nullptr);
    void setObserver(Observer o) { observer_ = std::move(o); }
    void setFailureObserver(FailureObserver o) { failureObserver_ = std::move(o); }

    std::int64_t getInt(std::string_view key, std::int64_t fallback) const;
    std::string getText(std::string_view key, std::string_view fallback) const;
    void setInt(std::string_view key, std::int64_t v);
    void setText(std::string_view key, std::string_view v);
    // A value kept in memory and written by the next commit (or set): many changes, one save.
    // The observer is not told of staged values.
    void stage(std::string_view key, Value v);
    // A count grown by `by`, kept between 0 and limits::kCountMax and written by the next commit
    // (or set) as an increment: the save adds it to the count stored at that moment, so two
    // copies counting at once both keep every step. The observer is not told of counts.
    void add(std::string_view key, std::int64_t by);
    // A key gone, from memory and, at the next commit (or set), from what is stored.
    void erase(std::string_view key);
    bool commit();  // false when the save failed (a log line and the failure observer say why)
    bool has(std::string_view key) const { return values_.count(key) > 0; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    std::string serialize() const;

  private:
    void set(std::string_view key, Value v);
    bool assign(std::string_view key, Value v);
    bool saveReporting(std::string_view key);
    void load();
    bool save(std::string* fault);
    std::string merge(const StoredText& now);

    std::unique_ptr<SettingsStorage> storage_;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> unsaved_;  // changed here and not yet written
    std::map<std::string, std::int64_t, std::less<>> increments_;    // of counts, not yet written
    std::map<std::string, std::int64_t, std::less<>> mergedCounts_;  // as the last merge wrote them
    std::set<std::string, std::less<>> erased_;  // gone here and not yet from what is stored
    std::string unusable_;  // why the storage is not used in this run (it could not be read)
    Observer observer_;
    FailureObserver failureObserver_;
};

// One regular file, replaced atomically: a temporary of this process beside it, flushed to disk,
// then renamed over it, all under an advisory lock on "FILE.lock" that every copy of the app takes.
class FileSettingsStorage : public SettingsStorage {
  public:
    // The steps of a save, in order; a test stops the app at each of them in turn.
    enum class Step { Locked, ReadBack, TemporaryMade, HalfWritten, Written, Renamed, Synced };

    explicit FileSettingsStorage(std::string file) : file_(std::move(file)) {}
    void onStep(std::function<void(Step)> hook) { step_ = std::move(hook); }
    StoredText read() override;
    bool update(const Merge& merge, std::string* fault) override;
    void setAside() override;
    bool remove(std::string* fault) override;
    bool changedElsewhere() override;
    std::string describe() const override { return file_; }

  private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        std::int64_t modifiedNs = 0;
        bool operator==(const Identity&) const = default;
    };
    std::optional<Identity> current() const;
    bool replace(const std::string& text, std::string* fault);
    void removeStaleTemporaries();
    void reached(Step s) const {
        if (step_) step_(s);
    }

    std::string file_;
    std::function<void(Step)> step_;
    std::optional<Identity> seen_;  // the file as this run last read or wrote it
    bool swept_ = false;
};

}  // namespace abc
