// Weak handles to scene objects and components. A Ref reads as absent once its target
// has been destroyed (at the end of the frame in which destruction was asked for).
#pragma once

#include <memory>

namespace engine {

// Shared between a target and every Ref to it; outlives the target.
struct LifeToken {
  bool alive = true;
};

// Base of everything a Ref can point to.
class Referable {
 public:
  Referable() : life_(std::make_shared<LifeToken>()) {}
  Referable(const Referable&) = delete;
  Referable& operator=(const Referable&) = delete;
  virtual ~Referable() { life_->alive = false; }
  const std::shared_ptr<LifeToken>& lifeToken() const { return life_; }

 public:
  // Engine use: every Ref to this reads as absent from now on.
  void markDead() { life_->alive = false; }

 private:
  std::shared_ptr<LifeToken> life_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) life_ = static_cast<const Referable*>(target)->lifeToken();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace engine
