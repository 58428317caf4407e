// A UI event: a list of listeners called in the order they were added. Listeners may add or
// remove listeners (or destroy the control) while the event is being raised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using UiListenerId = uint64_t;

template <typename... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiListenerId add(Listener fn) {
    auto entry = std::make_shared<Entry>(Entry{next_++, std::move(fn)});
    listeners_.push_back(entry);
    return entry->id;
  }
  void remove(UiListenerId id) {
    for (size_t i = 0; i < listeners_.size(); ++i)
      if (listeners_[i]->id == id) {
        listeners_[i]->fn = nullptr;
        listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
  }
  void clear() {
    for (auto& l : listeners_) l->fn = nullptr;
    listeners_.clear();
  }
  size_t listenerCount() const { return listeners_.size(); }

  void invoke(Args... args) const {
    // A snapshot, so that listeners changing the list do not disturb this call; removed
    // listeners are skipped because their function is cleared.
    auto snapshot = listeners_;
    for (auto& l : snapshot)
      if (l->fn) l->fn(args...);
  }

 private:
  struct Entry {
    UiListenerId id;
    Listener fn;
  };
  std::vector<std::shared_ptr<Entry>> listeners_;
  UiListenerId next_ = 1;
};

}  // namespace engine
