#include "framework/profiles.h"

#include <algorithm>
#include <filesystem>

#include "framework/play_clock.h"
#include "platform/log.h"

namespace abc {
namespace {

std::string childPrefix(int n) {
    return "profile." + std::to_string(n) + ".";
}

// A card is its tile (240 units) with a sticker's picture (150) on three quarters of it.
constexpr float kTilePixels = 240, kPictureShare = 0.75f, kPicturePixels = 150;

}  // namespace

std::string profilePictureKey(int n) {
    return childPrefix(n) + "picture";
}

int activeProfile(const Settings& s) {
    std::int64_t n = s.getInt(kProfileKey, 1);
    if (n < 1 || n > Profiles::kMost) return 1;
    if (n > 1 && !s.has(profilePictureKey(static_cast<int>(n)))) return 1;
    return static_cast<int>(n);
}

std::string childKey(const Settings& s, std::string_view key) {
    int n = activeProfile(s);
    return n == 1 ? std::string(key) : childPrefix(n) + std::string(key);
}

std::string profileRecordFile(const std::string& file, int n) {
    if (n == 1) return file;
    std::filesystem::path p(file);
    std::string name = p.stem().string() + "-" + std::to_string(n) + p.extension().string();
    return (p.parent_path() / name).string();
}

// ---- The profiles ----

Profiles::Profiles(Engine& e) : e_(e) {}

void Profiles::setRecordStore(RecordStore store) {
    store_ = std::move(store);
    parked_.clear();
    open(active());
}

bool Profiles::exists(int n) const {
    if (n == 1) return true;
    return n > 1 && n <= kMost && e_.settings().has(profilePictureKey(n));
}

std::vector<int> Profiles::numbers() const {
    std::vector<int> out;
    for (int n = 1; n <= kMost; ++n)
        if (exists(n)) out.push_back(n);
    return out;
}

std::string Profiles::picture(int n) const {
    return e_.settings().getText(profilePictureKey(n), "");
}

// The record of profile n becomes the engine's: from its store, or as it was kept in memory.
void Profiles::open(int n) {
    if (store_) {
        e_.openRecord(store_(n));
        return;
    }
    auto it = parked_.find(n);
    e_.record() = it == parked_.end() ? Settings() : std::move(it->second);
    if (it != parked_.end()) parked_.erase(it);
}

// What was played so far belongs to the child who played it.
void Profiles::keepPlay() {
    if (PlayClock* clock = e_.findService<PlayClock>())
        clock->save();
    else
        e_.record().commit();
}

void Profiles::playClockRestarts() {
    if (PlayClock* clock = e_.findService<PlayClock>()) clock->recordChanged();
}

bool Profiles::choose(int n) {
    if (!exists(n)) {
        log::warn("profiles: there is no profile " + std::to_string(n) + " to choose");
        return false;
    }
    chosen_ = true;
    int from = active();
    if (n == from) return true;
    keepPlay();
    if (!store_) parked_[from] = std::move(e_.record());
    e_.settings().setInt(kProfileKey, n);
    open(n);
    playClockRestarts();
    log::info("profile " + std::to_string(n) + " plays now");
    return true;
}

int Profiles::add(const std::string& pictureName) {
    for (int n = 2; n <= kMost; ++n) {
        if (exists(n)) continue;
        removeRecord(n);  // whatever an earlier child of that number left
        e_.settings().setText(profilePictureKey(n), pictureName);
        log::info("profile " + std::to_string(n) + " added");
        return n;
    }
    log::warn("profiles: all " + std::to_string(kMost) + " are taken");
    return 0;
}

void Profiles::setPicture(int n, const std::string& pictureName) {
    if (exists(n)) e_.settings().setText(profilePictureKey(n), pictureName);
}

bool Profiles::removeRecord(int n) {
    if (!store_) {
        parked_.erase(n);
        return true;
    }
    std::string fault;
    if (store_(n)->remove(&fault)) return true;
    log::error("profiles: the record of profile " + std::to_string(n) + " could not be removed (" +
               fault + ")");
    return false;
}

bool Profiles::reset(int n) {
    if (!exists(n)) return false;
    if (n != active()) return removeRecord(n);
    // Nothing of the old record is written again once it is gone.
    e_.record() = Settings();
    bool removed = removeRecord(n);
    open(n);
    playClockRestarts();
    log::info("profile " + std::to_string(n) + " starts afresh");
    return removed;
}

bool Profiles::remove(int n) {
    if (n == 1 || !exists(n)) {
        log::warn("profiles: profile " + std::to_string(n) + " cannot be removed");
        return false;
    }
    if (n == active()) choose(1);
    if (!removeRecord(n)) return false;
    Settings& s = e_.settings();
    std::vector<std::string> own;
    for (const auto& [key, value] : s.values())
        if (key.starts_with(childPrefix(n))) own.push_back(key);
    for (const std::string& key : own) s.erase(key);
    s.commit();
    log::info("profile " + std::to_string(n) + " removed");
    return true;
}

// ---- Their look ----

ProfileArt ProfileArt::read(const Json& doc) {
    ProfileArt art;
    for (const Json& p : doc["pictures"].children())
        if (!p["name"].str().empty() && !p["img"].str().empty())
            art.pictures.push_back({p["name"].str(), p["img"].str()});
    for (const Json& c : doc["colours"].children())
        if (c.size() == 3)
            art.colours.push_back({static_cast<float>(c.at(0).f()), static_cast<float>(c.at(1).f()),
                                   static_cast<float>(c.at(2).f()), 1});
    if (art.pictures.empty()) log::warn("profiles: the profile document names no pictures");
    return art;
}

// A stored name the document does not have (a picture since dropped) shows the number's own.
std::size_t ProfileArt::indexOf(const Profiles& p, int n) const {
    std::string stored = p.picture(n);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].name == stored) return i;
    return static_cast<std::size_t>(n - 1) % std::max<std::size_t>(1, pictures.size());
}

std::string ProfileArt::nameOf(const Profiles& p, int n) const {
    return pictures.empty() ? std::string() : pictures[indexOf(p, n)].name;
}

std::string ProfileArt::pictureFile(const Profiles& p, int n) const {
    return pictures.empty() ? "Pictures/UI/white" : pictures[indexOf(p, n)].img;
}

Color ProfileArt::colour(int n) const {
    if (colours.empty()) return {0.6f, 0.75f, 1, 1};
    return colours[static_cast<std::size_t>(n - 1) % colours.size()];
}

std::string ProfileArt::freePicture(const Profiles& p, std::string_view after, int except) const {
    if (pictures.empty()) return {};
    std::size_t from = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i)
        if (pictures[i].name == after) from = i + 1;
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const std::string& candidate = pictures[(from + k) % pictures.size()].name;
        bool taken = false;
        for (int n : p.numbers())
            if (n != except && nameOf(p, n) == candidate) taken = true;
        if (!taken) return candidate;
    }
    return pictures[from % pictures.size()].name;
}

ObjectRef profileCard(Engine& e, const ProfileArt& art, int n, ObjectRef parent,
                      const std::string& name, Vec2 at, float size, const std::string& handler) {
    ObjectRef card = e.create(name, parent);
    e.setImage(card, "Pictures/UI/profile_tile");
    Object* c = e.get(card);
    c->localPos = {at.x, at.y, 0};
    c->localScale = {size / kTilePixels, size / kTilePixels, 1};
    if (c->image) {
        c->image->color = art.colour(n);
        c->image->takesHits = !handler.empty();
    }
    if (!handler.empty()) c->button = Button{handler, {}};
    e.userData(card).data_i = n;
    ObjectRef picture = e.create(name + "_picture", card);
    e.setImage(picture, art.pictureFile(e.service<Profiles>(), n));
    Object* p = e.get(picture);
    float scale = kTilePixels * kPictureShare / kPicturePixels;
    p->localScale = {scale, scale, 1};
    if (p->image) p->image->takesHits = false;
    return card;
}

}  // namespace abc
