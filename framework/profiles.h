#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace abc {

// The stored setting naming the profile that plays now, 1 to Profiles::kMost.
inline constexpr std::string_view kProfileKey = "profile";
// The profile that plays now, as the settings say; 1 when they name none that exists.
int activeProfile(const Settings& s);
// Where a setting that each child has their own of is stored: under its own key for the first
// profile (so a device from before there were profiles keeps its choices as the first child's),
// under "profile.N.KEY" for profile N.
std::string childKey(const Settings& s, std::string_view key);
// The stored key of profile N's picture; a profile other than the first exists while it is set.
std::string profilePictureKey(int n);

// The children who play on this device, each with a record of their own. The first profile is
// always there: its record is the one the app kept before profiles (progress.json, the page's
// "alphabet.progress"), and with it alone nothing is asked. Others are added and removed in the
// parent area; each is shown by a picture (its stored name, one of the profile document's) and
// its number's colour. Changing the profile that plays saves the play so far into the record
// of the child who played it, then opens the other child's record.
class Profiles {
  public:
    static constexpr int kMost = 8;
    // The record store of profile N (N >= 1); empty: records are kept in memory for the run.
    using RecordStore = std::function<std::unique_ptr<SettingsStorage>(int profile)>;

    explicit Profiles(Engine& e);
    static Profiles& of(Engine& e) { return e.service<Profiles>(); }

    // Where records are stored; the record of the profile that plays now is opened from it.
    void setRecordStore(RecordStore store);

    std::vector<int> numbers() const;  // every profile, the first one first
    int count() const { return static_cast<int>(numbers().size()); }
    bool exists(int n) const;
    int active() const { return activeProfile(e_.settings()); }
    std::string picture(int n) const;  // as stored; empty when none was chosen
    // Whether who plays was chosen in this run (by the chooser or on the command line).
    bool chosen() const { return chosen_; }
    // With two profiles or more, the app asks who plays after the splash, unless that was
    // chosen already.
    bool askWhoPlays() const { return count() >= 2 && !chosen_; }

    // Profile n plays from now on; false (with a log line) when there is no such profile.
    bool choose(int n);
    // A new profile with this picture, at the first free number; 0 when all kMost are taken.
    int add(const std::string& pictureName);
    void setPicture(int n, const std::string& pictureName);
    // Profile n's record emptied: letters, rounds, stickers, play time, all as new.
    bool reset(int n);
    // Profile n gone with its record and its own choices; the first profile cannot be removed
    // (it can be reset). Who plays becomes the first profile when it was n.
    bool remove(int n);

  private:
    void open(int n);
    bool removeRecord(int n);
    void keepPlay();
    void playClockRestarts();

    Engine& e_;
    RecordStore store_;
    std::map<int, Settings> parked_;  // records kept in memory, of the profiles not playing
    bool chosen_ = false;
};

// A profile's look: its picture and colour, from the profile document ("pictures": each a
// "name", as a profile stores it, and its "img"; "colours": one [r, g, b] for each profile
// number).
struct ProfileArt {
    struct Picture {
        std::string name, img;
    };
    std::vector<Picture> pictures;
    std::vector<Color> colours;

    static ProfileArt read(const Json& doc);
    // The picture file of profile n: its stored name when the document has it, else the one its
    // number is given by default.
    std::string pictureFile(const Profiles& p, int n) const;
    Color colour(int n) const;
    // A picture no other profile shows (the first after `after` in the document's order, round
    // again); `after` empty: from the start.
    std::string freePicture(const Profiles& p, std::string_view after = {}, int except = 0) const;
    std::string nameOf(const Profiles& p, int n) const;  // the name profile n shows

  private:
    std::size_t indexOf(const Profiles& p, int n) const;
};

// A profile's card: a rounded tile in its colour with its picture on it, `size` canvas units
// across, named `name`, a button with `handler` (none when empty) carrying the profile number in
// its UserData data_i.
ObjectRef profileCard(Engine& e, const ProfileArt& art, int n, ObjectRef parent,
                      const std::string& name, Vec2 at, float size,
                      const std::string& handler = {});

// Profile n's record file: `file` itself for the first profile, "NAME-N.EXT" beside it for
// the others.
std::string profileRecordFile(const std::string& file, int n);

}  // namespace abc
