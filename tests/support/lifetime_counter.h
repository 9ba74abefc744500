#pragma once

namespace abc::testing {

// Counts constructions and destructions, so a test can assert when something dies: a coroutine
// frame's parameters and locals, a callback's captures.
class LifetimeCounter {
  public:
    struct Counts {
        int made = 0;
        int gone = 0;
        int alive() const { return made - gone; }
    };

    explicit LifetimeCounter(Counts& c) : counts_(&c) { ++c.made; }
    LifetimeCounter(const LifetimeCounter& o) : counts_(o.counts_) { ++counts_->made; }
    LifetimeCounter& operator=(const LifetimeCounter&) = delete;
    ~LifetimeCounter() { ++counts_->gone; }

  private:
    Counts* counts_;
};

}  // namespace abc::testing
