#include "platform/routine.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <string>

#include "platform/log.h"

namespace abc {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        log::error(std::string("routine failed: ") + e.what());
    } catch (...) {
        log::error("routine failed");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

RoutineHandle Scheduler::start(Routine r, const Script* owner, double now, std::int64_t frame) {
    if (!r.h_) return {};
    entries_.push_back(std::make_unique<Entry>(Entry{nextId_++, std::move(r), owner}));
    Entry& e = *entries_.back();
    RoutineHandle handle{e.id};
    step(e, now, frame);
    sweep();
    return handle;
}

void Scheduler::step(Entry& e, double now, std::int64_t frame) {
    ++depth_;
    e.executing = true;
    auto h = e.routine.h_;
    h.promise().wait = 0;
    h.resume();
    e.executing = false;
    --depth_;
    if (h.done()) {
        e.done = true;
        return;
    }
    e.resumeAt = now + h.promise().wait;
    e.suspendedFrame = frame;
}

void Scheduler::stop(RoutineHandle h) {
    for (auto& e : entries_)
        if (e->id == h.id) e->stopped = true;
    sweep();
}

bool Scheduler::running(RoutineHandle h) const {
    for (auto& e : entries_)
        if (e->id == h.id) return !e->stopped && !e->done;
    return false;
}

void Scheduler::resume(double now, std::int64_t frame) {
    constexpr double kEpsilon = 1e-6;
    ++depth_;
    std::size_t end = entries_.size();  // routines started during this pass wait for the next frame
    for (std::size_t i = 0; i < end && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || e.done || e.executing) continue;
        if (frame <= e.suspendedFrame || now + kEpsilon < e.resumeAt) continue;
        step(e, now, frame);
    }
    --depth_;
    sweep();
}

void Scheduler::sweep() {
    if (depth_ > 0) return;  // never while a routine is on the stack or a pass iterates
    // Destroying a frame can destroy an unstarted chained routine; nothing else runs from here.
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        return (e->stopped || e->done) && !e->executing;
    });
}

void Scheduler::stopOwnedBy(const Script* owner) {
    if (!owner) return;
    for (auto& e : entries_)
        if (e->owner == owner) e->stopped = true;
    sweep();
}

void Scheduler::stopAll() {
    for (auto& e : entries_) e->stopped = true;
    sweep();
}

std::size_t Scheduler::count() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](auto& e) { return !e->stopped && !e->done; });
}

double Scheduler::nextResume() const {
    double next = std::numeric_limits<double>::infinity();
    for (auto& e : entries_)
        if (!e->stopped && !e->done) next = std::min(next, e->resumeAt);
    return next;
}

std::vector<const Script*> Scheduler::owners() const {
    std::vector<const Script*> out;
    for (auto& e : entries_)
        if (!e->stopped && !e->done) out.push_back(e->owner);
    return out;
}

}  // namespace abc
