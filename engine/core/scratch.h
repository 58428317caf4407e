// Reusable vectors for snapshots taken by code that may run again before it is done (a hook
// that activates objects, a contact handler that delivers more contacts): each level of nesting
// gets its own vector, kept with its capacity for the next frame, so steady play allocates none.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

namespace engine {

template <typename T>
class NestedScratch {
 public:
  // A few levels made up front, each with room for `room` items, so that the first leases
  // (in play) allocate nothing either.
  explicit NestedScratch(size_t levels = 4, size_t room = 32) {
    for (size_t i = 0; i < levels; ++i) pool_.emplace_back().reserve(room);
  }

  class Lease {
   public:
    explicit Lease(NestedScratch& s) : s_(s), v_(s.acquire()) {}
    ~Lease() {
      v_.clear();
      --s_.depth_;
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    std::vector<T>& operator*() { return v_; }
    std::vector<T>* operator->() { return &v_; }

   private:
    NestedScratch& s_;
    std::vector<T>& v_;
  };

 private:
  std::vector<T>& acquire() {
    if (depth_ == pool_.size()) pool_.emplace_back();  // a deque: earlier vectors stay put
    std::vector<T>& v = pool_[depth_++];
    v.clear();
    return v;
  }
  std::deque<std::vector<T>> pool_;
  size_t depth_ = 0;
};

}  // namespace engine
