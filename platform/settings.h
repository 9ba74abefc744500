#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/backend.h"

namespace abc {

// Stored settings: integers and texts by key, saved as one small JSON document on each change.
class Settings {
public:
    using Value = std::variant<std::int64_t, std::string>;
    using Observer = std::function<void(std::string_view key, const Value&)>;

    explicit Settings(std::unique_ptr<SettingsStorage> storage = nullptr);
    void setObserver(Observer o) { observer_ = std::move(o); }

    std::int64_t getInt(std::string_view key, std::int64_t fallback) const;
    std::string getText(std::string_view key, std::string_view fallback) const;
    void setInt(std::string_view key, std::int64_t v);
    void setText(std::string_view key, std::string_view v);
    bool has(std::string_view key) const { return values_.count(key) > 0; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    std::string serialize() const;

private:
    void set(std::string_view key, Value v);
    void load();

    std::unique_ptr<SettingsStorage> storage_;
    std::map<std::string, Value, std::less<>> values_;
    Observer observer_;
    bool unsaved_ = false;  // the last write failed: the next set writes whatever it stores
};

// One file, replaced atomically: a temporary beside it, flushed to disk, then renamed over it.
class FileSettingsStorage : public SettingsStorage {
public:
    explicit FileSettingsStorage(std::string file) : file_(std::move(file)) {}
    std::optional<std::string> read() override;
    bool write(const std::string& text) override;
    void setAside() override;
    std::string describe() const override { return file_; }

private:
    std::string file_;
};

}  // namespace abc
