#include "platform/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>

#include "platform/json.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace abc {

namespace {

// A stored number as the whole number it stands for: an integer as written, a fraction rounded
// (99.9 and 1e2 are 100); nothing for what no 64-bit integer holds.
std::optional<std::int64_t> wholeNumber(const Json& v) {
    if (v.i() != 0 || v.f() == 0) return v.i();
    double f = v.f();
    constexpr double kLimit = 9223372036854775808.0;  // 2^63
    if (!(std::fabs(f) < kLimit)) return std::nullopt;
    return std::llround(f);
}

// What a stored entry holds as a setting: a whole number or a text. Anything else (true, null,
// a list, a number no integer holds) is left out with a log line, so its reader takes its
// default.
std::optional<Settings::Value> storedValue(std::string_view key, const Json& v,
                                           const std::string& where) {
    if (v.isText()) return v.str();
    std::string name = "stored value \"" + std::string(key) + "\" in " + where + " is ";
    if (!v.isNumber()) {
        const char* kind = v.isBool()    ? (v.b() ? "true" : "false")
                           : v.isNull()  ? "null"
                           : v.isArray() ? "a list"
                                         : "an object";
        log::warn(name + kind + ", neither a number nor a text: its default is used");
        return std::nullopt;
    }
    auto n = wholeNumber(v);
    if (!n) {
        log::warn(name + v.dump() + ", out of range: its default is used");
        return std::nullopt;
    }
    if (v.i() == 0 && std::nearbyint(v.f()) != v.f())
        log::info(name + v.dump() + ", not a whole number: read as " + std::to_string(*n));
    return *n;
}

}  // namespace

Settings::Settings(std::unique_ptr<SettingsStorage> storage) : storage_(std::move(storage)) {
    load();
}

void Settings::load() {
    if (!storage_) return;
    StoredText now = storage_->read();
    if (now.state == StoredText::State::Missing) return;
    if (now.state == StoredText::State::Unreadable) {
        unusable_ = "stored settings " + storage_->describe() + " could not be read at start (" +
                    now.fault + ")";
        log::error("cannot read stored settings " + storage_->describe() + " (" + now.fault +
                   "); they are left as they are and this run keeps its settings in memory");
        return;
    }
    std::string error;
    Json doc = Json::parse(now.text, &error);
    if (!doc.isObject()) {
        log::warn("stored settings in " + storage_->describe() + " are unreadable (" +
                  (error.empty() ? "not an object" : error) +
                  "); set aside, starting with defaults");
        storage_->setAside();
        return;
    }
    // By index, not by key: a lookup per key would make a large file quadratic. A key stored
    // twice keeps its first value, as a lookup would.
    std::vector<std::string> keys = doc.keys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (values_.count(keys[i])) continue;
        if (auto v = storedValue(keys[i], doc.at(i), storage_->describe()))
            values_.emplace(std::move(keys[i]), std::move(*v));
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

void Settings::setInt(std::string_view key, std::int64_t v) {
    set(key, v);
}
void Settings::setText(std::string_view key, std::string_view v) {
    set(key, std::string(v));
}

namespace {
Json toJson(const Settings::Value& v) {
    if (auto* i = std::get_if<std::int64_t>(&v)) return Json::integer(*i);
    return Json::text(std::get<std::string>(v));
}

// One entry at a time, so that writing stays linear in the number of keys.
std::string objectText(const std::map<std::string, Json, std::less<>>& entries) {
    std::string out = "{";
    for (const auto& [k, v] : entries) {
        if (out.size() > 1) out += ',';
        out += Json::text(k).dump();
        out += ':';
        out += v.dump();
    }
    return out + "}";
}
}  // namespace

std::string Settings::serialize() const {
    std::map<std::string, Json, std::less<>> entries;
    for (const auto& [k, v] : values_) entries.emplace(k, toJson(v));
    return objectText(entries);
}

// What is stored now, with this run's changes written over it. Keys this run never changed keep
// what another copy of the app stored, whatever their kind.
std::string Settings::merge(const StoredText& now) {
    std::map<std::string, Json, std::less<>> entries;
    Json doc;
    if (now.state == StoredText::State::Read) {
        std::string error;
        doc = Json::parse(now.text, &error);
        if (!doc.isObject()) {
            log::warn("stored settings in " + storage_->describe() + " became unreadable (" +
                      (error.empty() ? "not an object" : error) +
                      "); set aside, saving this run's");
            storage_->setAside();
        }
    }
    if (doc.isObject()) {
        std::vector<std::string> keys = doc.keys();
        for (std::size_t i = 0; i < keys.size(); ++i)
            entries.emplace(std::move(keys[i]), doc.at(i));
        for (const auto& key : unsaved_)
            if (auto it = values_.find(key); it != values_.end() && !increments_.count(key))
                entries.insert_or_assign(key, toJson(it->second));
        for (const auto& key : erased_) entries.erase(key);
        // A count is what is stored now grown by this run's increment since its last save.
        mergedCounts_.clear();
        for (const auto& [key, by] : increments_) {
            auto it = entries.find(key);
            std::int64_t stored = 0;
            if (it != entries.end() && it->second.isNumber())
                stored = std::clamp<std::int64_t>(wholeNumber(it->second).value_or(0), 0,
                                                  limits::kCountMax);
            std::int64_t count = std::clamp<std::int64_t>(stored + by, 0, limits::kCountMax);
            entries.insert_or_assign(key, Json::integer(count));
            mergedCounts_.emplace(key, count);
        }
    } else {
        for (const auto& [k, v] : values_) entries.emplace(k, toJson(v));
        mergedCounts_.clear();
        for (const auto& [key, by] : increments_)
            if (auto it = values_.find(key); it != values_.end())
                if (auto* n = std::get_if<std::int64_t>(&it->second))
                    mergedCounts_.emplace(key, *n);
    }
    return objectText(entries);
}

bool Settings::save(std::string* fault) {
    if (!unusable_.empty()) {
        *fault = unusable_;
        return false;
    }
    if (!storage_->update([this](const StoredText& now) { return merge(now); }, fault))
        return false;
    unsaved_.clear();
    increments_.clear();
    erased_.clear();
    // The counts as stored now, with what other copies of the app added meanwhile.
    for (auto& [key, count] : mergedCounts_) values_.insert_or_assign(key, count);
    mergedCounts_.clear();
    return true;
}

void Settings::set(std::string_view key, Value v) {
    if (assign(key, v) && !saveReporting(key)) return;
    if (observer_) observer_(key, v);
}

void Settings::stage(std::string_view key, Value v) {
    increments_.erase(std::string(key));
    erased_.erase(std::string(key));
    assign(key, std::move(v));
}

void Settings::add(std::string_view key, std::int64_t by) {
    erased_.erase(std::string(key));
    std::int64_t now = std::clamp<std::int64_t>(getInt(key, 0), 0, limits::kCountMax);
    values_.insert_or_assign(std::string(key),
                             std::clamp<std::int64_t>(now + by, 0, limits::kCountMax));
    if (!storage_) return;
    auto [it, _] = increments_.try_emplace(std::string(key), 0);
    it->second = std::clamp<std::int64_t>(it->second + by, -limits::kCountMax, limits::kCountMax);
    unsaved_.emplace(key);
}

void Settings::erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    increments_.erase(std::string(key));
    if (!storage_) return;
    erased_.emplace(key);
    unsaved_.emplace(key);
}

bool Settings::commit() {
    if (!storage_ || unsaved_.empty()) return true;
    return saveReporting(*unsaved_.begin());
}

// Storing what is stored already leaves the file as it is: no write, no flush to disk (the
// splash stores three settings at every start, before the first frame is shown), unless another
// copy of the app may have stored something else since. True when a save is due.
bool Settings::assign(std::string_view key, Value v) {
    auto it = values_.find(key);
    bool unchanged = it != values_.end() && it->second == v && !unsaved_.count(key) &&
                     (!storage_ || !storage_->changedElsewhere());
    values_.insert_or_assign(std::string(key), std::move(v));
    erased_.erase(std::string(key));
    if (!storage_ || unchanged) return false;
    unsaved_.emplace(key);
    return true;
}

// A failed save is a log line and told to the failure observer, naming `key`.
bool Settings::saveReporting(std::string_view key) {
    std::string fault;
    if (save(&fault)) return true;
    log::error("could not save settings to " + storage_->describe() + " (" + fault + "); \"" +
               std::string(key) + "\" is kept for this run only");
    if (failureObserver_) failureObserver_(key, fault);
    return false;
}

// ---- the file ----

namespace {
std::string errnoText() {
    return std::strerror(errno);
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The file whole, when it is a regular file within the document limit: anything else is refused
// before a byte is read (a FIFO would block the start for ever, a link to /dev/zero never end).
StoredText readRegularFile(const std::string& file) {
    StoredText out;
    struct stat st;
    if (::lstat(file.c_str(), &st) != 0 && errno == ENOENT) return out;
    std::string fault;
    auto text = readFile(file, limits::kDocumentBytes, &fault);
    if (!text) {
        if (fault == std::strerror(ENOENT)) return out;  // gone meanwhile
        out.state = StoredText::State::Unreadable;
        out.fault = fault;
        return out;
    }
    out.state = StoredText::State::Read;
    out.text = std::move(*text);
    return out;
}

void syncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The lock every copy of the app takes around its read-modify-write of the file. A copy that
// holds it too long (stopped in a debugger, frozen by the system) costs this save, not the app.
class FileLock {
  public:
    explicit FileLock(const std::string& file) {
        fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0) {
            fault_ = "cannot open the lock " + file + ": " + errnoText();
            return;
        }
        using namespace std::chrono;
        auto deadline = steady_clock::now() + seconds(5);
        auto pause = microseconds(50);
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                fault_ = "cannot lock " + file + ": " + errnoText();
                return;
            }
            if (steady_clock::now() > deadline) {
                fault_ = "another copy of the app holds " + file;
                return;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min<microseconds>(pause * 2, milliseconds(5));
        }
        held_ = true;
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return held_; }
    const std::string& fault() const { return fault_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    std::string fault_;
};
}  // namespace

std::optional<FileSettingsStorage::Identity> FileSettingsStorage::current() const {
    struct stat st;
    if (::stat(file_.c_str(), &st) != 0) return std::nullopt;
    return Identity{st.st_dev, st.st_ino, st.st_size,
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

StoredText FileSettingsStorage::read() {
    StoredText t = readRegularFile(file_);
    seen_ = current();
    return t;
}

bool FileSettingsStorage::changedElsewhere() {
    return current() != seen_;
}

bool FileSettingsStorage::update(const Merge& merge, std::string* fault) {
    std::error_code ec;
    auto dir = std::filesystem::path(file_).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    FileLock lock(file_ + ".lock");
    if (!lock.held()) {
        *fault = lock.fault();
        return false;
    }
    reached(Step::Locked);
    if (!swept_) removeStaleTemporaries();
    StoredText now = readRegularFile(file_);
    reached(Step::ReadBack);
    if (now.state == StoredText::State::Unreadable) {
        // What cannot be read is never replaced: it may hold what another copy stored.
        *fault = "cannot read it back: " + now.fault;
        return false;
    }
    bool ok = replace(merge(now), fault);
    seen_ = current();
    return ok;
}

bool FileSettingsStorage::replace(const std::string& text, std::string* fault) {
    std::string tmp = file_ + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        *fault = "cannot make " + tmp + ": " + errnoText();
        return false;
    }
    reached(Step::TemporaryMade);
    const std::size_t half = text.size() / 2;
    bool ok = writeAll(fd, text.substr(0, half));
    if (ok) reached(Step::HalfWritten);
    ok = ok && writeAll(fd, text.substr(half)) && ::fsync(fd) == 0;
    if (ok) reached(Step::Written);
    if (!ok) *fault = "cannot write " + tmp + ": " + errnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        *fault = "cannot write " + tmp + ": " + errnoText();
    }
    if (ok && std::rename(tmp.c_str(), file_.c_str()) != 0) {
        ok = false;
        *fault = "cannot replace it: " + errnoText();
    }
    if (!ok) {
        std::remove(tmp.c_str());
        return false;
    }
    reached(Step::Renamed);
    syncDirectory(std::filesystem::path(file_).parent_path());
    reached(Step::Synced);
    return true;
}

// A temporary left by a copy of the app that was killed while it wrote: under the lock, no other
// copy is writing one now.
void FileSettingsStorage::removeStaleTemporaries() {
    swept_ = true;
    namespace fs = std::filesystem;
    fs::path file(file_);
    std::string prefix = file.filename().string() + ".tmp";
    std::error_code ec, removeEc;
    fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) fs::remove(it->path(), removeEc);
    }
}

// Under the lock, so no copy of the app is between its read and its rename meanwhile.
bool FileSettingsStorage::remove(std::string* fault) {
    std::error_code ec;
    auto dir = std::filesystem::path(file_).parent_path();
    if (!dir.empty() && !std::filesystem::is_directory(dir, ec)) return true;  // never written
    FileLock lock(file_ + ".lock");
    if (!lock.held()) {
        *fault = lock.fault();
        return false;
    }
    removeStaleTemporaries();
    if (::unlink(file_.c_str()) != 0 && errno != ENOENT) {
        *fault = "cannot remove it: " + errnoText();
        return false;
    }
    syncDirectory(std::filesystem::path(file_).parent_path());
    seen_ = current();
    return true;
}

void FileSettingsStorage::setAside() {
    for (int n = 1; n < 1000; ++n) {
        std::string aside = file_ + ".corrupt-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec)) continue;
        if (std::rename(file_.c_str(), aside.c_str()) == 0)
            log::warn("set aside unreadable settings as " + aside);
        return;
    }
}

}  // namespace abc
