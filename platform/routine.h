#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The browser build's standard library still has coroutines under std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace abc::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace abc::coro
#else
#include <experimental/coroutine>
namespace abc::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace abc::coro
#endif

namespace abc {

class Script;

struct Seconds {
    float value;
};
// `co_await seconds(2)` in a routine: resume on the first frame at least that much later.
inline Seconds seconds(float s) {
    return {s};
}

// A timed routine, built unstarted by a method that returns it. Move-only; destroying it
// destroys its coroutine frame, so a routine never outlives its owner.
class Routine {
  public:
    struct promise_type {
        float wait = 0;
        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        auto await_transform(Seconds s) {
            struct Awaiter {
                bool await_ready() const noexcept { return false; }
                void await_suspend(coro::coroutine_handle<>) const noexcept {}
                void await_resume() const noexcept {}
            };
            wait = s.value;
            return Awaiter{};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();
    explicit operator bool() const { return static_cast<bool>(h_); }

  private:
    friend class Scheduler;
    explicit Routine(coro::coroutine_handle<promise_type> h) : h_(h) {}
    coro::coroutine_handle<promise_type> h_;
};

// What a script keeps in a field to stop a started routine later. Empty by default.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Scheduler {
  public:
    // Runs the first step at once, before returning. The owner (none for a free routine) is the
    // script whose end ends the routine.
    RoutineHandle start(Routine r, const Script* owner, double now, std::int64_t frame);
    void stop(RoutineHandle h);  // a finished or unknown routine: nothing
    bool running(RoutineHandle h) const;
    // Resumes every routine whose wait is over; routines started meanwhile wait for the next frame.
    void resume(double now, std::int64_t frame);
    void stopOwnedBy(const Script* owner);  // no owner: nothing
    void stopAll();
    std::size_t count() const;
    // When the earliest wait ends (infinity when no routine waits). A routine that waited in
    // this frame resumes in a later one, so a deadline at or before now means the next frame.
    double nextResume() const;
    // Who started the routines still running: a check that a torn-down scene left none behind.
    std::vector<const Script*> owners() const;

  private:
    struct Entry {
        std::uint64_t id;
        Routine routine;
        const Script* owner;
        double resumeAt = 0;
        std::int64_t suspendedFrame = 0;
        bool stopped = false;
        bool executing = false;
        bool done = false;
    };
    void step(Entry& e, double now, std::int64_t frame);
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    int depth_ = 0;
};

}  // namespace abc
