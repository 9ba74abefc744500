#include "framework/round_strip.h"

#include "platform/log.h"

namespace abc {
namespace {

constexpr const char* kEmptyMark = "Pictures/UI/mark_empty";
constexpr const char* kFullMark = "Pictures/UI/mark_full";
constexpr const char* kConfetti = "Pictures/UI/confetti";
constexpr Vec3 kConfettiFrom{0, -400, 0};  // just under the bottom edge: it bursts up and out
constexpr float kConfettiSeconds = 0.7f;

void noHits(Engine& e, ObjectRef r) {
    if (Object* o = e.get(r); o && o->image) o->image->takesHits = false;
}

}  // namespace

std::vector<std::string> withStripPictures(std::vector<std::string> pictures) {
    pictures.insert(pictures.end(), {kEmptyMark, kFullMark, kConfetti});
    return pictures;
}

std::vector<std::string> stickerNames(const Json& doc) {
    std::vector<std::string> out;
    Json list = doc["stickers"];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (std::string name = list.at(i)["name"].str(); !name.empty()) out.push_back(name);
    return out;
}

void RoundStrip::build(MySceneScript& host, Game game, ObjectRef canvas, Vec2 centre) {
    host_ = &host;
    game_ = game;
    canvas_ = canvas;
    Engine& e = host.engine();
    stickers_ = host.loadCfgFile("JSON/Stickers");
    root_ = e.create("round", canvas);
    if (Object* r = e.get(root_)) r->localPos = {centre.x, centre.y, 0};
    for (int k = 0; k < Progress::kRoundTasks; ++k) {
        marks_[k] = e.create("mark" + std::to_string(k + 1), root_);
        if (Object* m = e.get(marks_[k]))
            m->localPos = {(static_cast<float>(k) - 2) * kMarkSpacing, 0, 0};
    }
    showMarks(Progress::of(e).roundMarks(game));

    confetti_ = e.create("confetti", canvas);
    if (Object* c = e.get(confetti_)) c->localPos = kConfettiFrom;
    if (ParticleEmitter* p = e.particles().add(confetti_)) {
        p->source = kConfetti;
        p->texture = e.resources().texture(kConfetti);
        p->rate = 260;
        p->lifetime = 2.4f;
        p->speedMin = 700;
        p->speedMax = 1150;
        p->gravity = -650;
        p->colors = {{1, 0.36f, 0.37f, 1},
                     {1, 0.82f, 0.25f, 1},
                     {0.3f, 0.59f, 1, 1},
                     {0.42f, 0.8f, 0.3f, 1},
                     {0.61f, 0.36f, 0.9f, 1}};
    }
}

void RoundStrip::showMarks(int filled) {
    Engine& e = host_->engine();
    for (int k = 0; k < Progress::kRoundTasks; ++k) {
        e.setImage(marks_[k], k < filled ? kFullMark : kEmptyMark);
        noHits(e, marks_[k]);
    }
}

void RoundStrip::taskDone() {
    if (!host_) return;
    Engine& e = host_->engine();
    Progress::TaskResult t = Progress::of(e).taskDone(game_, stickerNames(stickers_));
    showMarks(t.marks);
    ObjectRef mark = marks_[t.marks - 1];
    host_->tweenSequence().append(tw::scale(mark, 1.5f, 0.15f)).append(tw::scale(mark, 1, 0.25f));
    if (t.roundDone) celebrate(t.sticker);
}

// The full strip stays a moment, then empties for the next round.
void RoundStrip::celebrate(const std::string& sticker) {
    log::debug("round of " + std::string(game_.name) + " finished" +
               (sticker.empty() ? "" : "; sticker " + sticker + " earned"));
    Engine& e = host_->engine();
    if (Object* c = e.get(confetti_); c && c->particles) {
        c->particles->emitting = true;
        c->particles->playing = true;
    }
    if (!sticker.empty()) showSticker(sticker);
    host_->startRoutine(cheer());
}

void RoundStrip::showSticker(const std::string& sticker) {
    Engine& e = host_->engine();
    ObjectRef s = e.create("sticker_won", canvas_);
    e.setImage(s, "Pictures/Stickers/" + sticker);
    noHits(e, s);
    if (Object* o = e.get(s)) {
        o->localPos = {0, 60, 0};
        o->localScale = {0, 0, 1};
    }
    host_->tweenSequence()
        .append(tw::scale(s, 1.6f, 0.5f).setEase(Ease::OutBack))
        .append(tw::rotate(s, 8, 0.25f).setEase(Ease::InOutSine))
        .append(tw::rotate(s, -8, 0.5f).setEase(Ease::InOutSine))
        .append(tw::rotate(s, 0, 0.25f).setEase(Ease::InOutSine))
        .appendInterval(kStickerShown - 1.0f)
        .append(tw::scale(s, 0, 0.35f))
        .onComplete([&e, s] { e.destroy(s); });
}

Routine RoundStrip::cheer() {
    Engine& e = host_->engine();
    co_await seconds(kConfettiSeconds);
    if (Object* c = e.get(confetti_); c && c->particles) c->particles->emitting = false;
    co_await seconds(kCheerDelay - kConfettiSeconds);
    AudioChannel& ch = e.audioChannel(root_);
    std::string clip = stickers_["sounds"]["round"].str();
    ch.clip = e.resources().clip(clip.empty() ? "fanfare" : clip);
    ch.volume = 0.8f;
    if (ch.clip) e.sound().play(ch);
    co_await seconds(kStickerShown);
    showMarks(Progress::of(e).roundMarks(game_));
}

}  // namespace abc
