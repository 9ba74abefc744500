#include "platform/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace abc {

Settings::Settings(std::unique_ptr<SettingsStorage> storage) : storage_(std::move(storage)) { load(); }

void Settings::load() {
    if (!storage_) return;
    auto text = storage_->read();
    if (!text) return;
    std::string error;
    Json doc = Json::parse(*text, &error);
    if (!doc.isObject()) {
        log::warn("stored settings in " + storage_->describe() + " are unreadable (" +
                  (error.empty() ? "not an object" : error) + "); set aside, starting with defaults");
        storage_->setAside();
        return;
    }
    for (const auto& key : doc.keys()) {
        Json v = doc[key];
        if (v.isNumber())
            values_.emplace(key, v.i());
        else if (v.isText())
            values_.emplace(key, v.str());
    }
}

std::int64_t Settings::getInt(std::string_view key, std::int64_t fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* i = std::get_if<std::int64_t>(&it->second)) return *i;
    return fallback;
}

std::string Settings::getText(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    if (auto* s = std::get_if<std::string>(&it->second)) return *s;
    return std::string(fallback);
}

void Settings::setInt(std::string_view key, std::int64_t v) { set(key, v); }
void Settings::setText(std::string_view key, std::string_view v) { set(key, std::string(v)); }

std::string Settings::serialize() const {
    Json doc = Json::object();
    for (const auto& [k, v] : values_) {
        if (auto* i = std::get_if<std::int64_t>(&v))
            doc.set(k, Json::integer(*i));
        else
            doc.set(k, Json::text(std::get<std::string>(v)));
    }
    return doc.dump();
}

void Settings::set(std::string_view key, Value v) {
    auto it = values_.find(key);
    // Storing what is stored already leaves the file as it is: no write, no flush to disk (the
    // splash stores three settings at every start, before the first frame is shown).
    bool unchanged = it != values_.end() && it->second == v && !unsaved_;
    values_.insert_or_assign(std::string(key), v);
    if (storage_ && !unchanged) {
        unsaved_ = !storage_->write(serialize());
        if (unsaved_) log::error("could not save settings to " + storage_->describe());
    }
    if (observer_) observer_(key, v);
}

std::optional<std::string> FileSettingsStorage::read() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return std::nullopt;
    auto text = readFile(file_);
    if (!text) {
        log::warn("cannot read stored settings " + file_);
        return std::string();  // unreadable counts as corrupt: set aside, defaults
    }
    return text;
}

namespace {
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncDirectory(const std::string& file) {
    auto dir = std::filesystem::path(file).parent_path();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
}  // namespace

bool FileSettingsStorage::write(const std::string& text) {
    std::error_code ec;
    auto dir = std::filesystem::path(file_).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    std::string tmp = file_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), file_.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    syncDirectory(file_);
    return true;
}

void FileSettingsStorage::setAside() {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = file_ + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        if (std::rename(file_.c_str(), aside.c_str()) == 0) log::warn("set aside unreadable settings as " + aside);
        return;
    }
}

}  // namespace abc
