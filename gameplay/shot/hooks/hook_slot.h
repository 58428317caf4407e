// One connection point through which the shot and mode classes reach a collaborator that
// lives in another area of the game (the sound manager, the HUD hub, the level loader ...).
// The collaborator connects itself, usually when it is created, and names the object whose
// life bounds the connection; once that object is destroyed the slot reads as empty. A
// caller that finds the slot empty writes one log line per slot and goes on.
#pragma once

#include "engine/core/log.h"
#include "engine/core/ref.h"

#include <memory>

template <typename Hook>
class HookSlot {
 public:
  explicit HookSlot(const char* what) : what_(what) {}

  // `owner` bounds the connection (null: connected until Disconnect).
  void Connect(Hook* hook, const engine::Referable* owner = nullptr) {
    hook_ = hook;
    life_ = owner ? owner->lifeToken() : nullptr;
    told_ = false;
  }
  void Disconnect() {
    hook_ = nullptr;
    life_.reset();
  }
  bool Connected() const { return Peek() != nullptr; }

  // The hook, or null without a log line.
  Hook* Peek() const {
    if (!hook_) return nullptr;
    if (life_ && !life_->alive) return nullptr;
    return hook_;
  }
  // The hook, or null after logging once that `what` is not connected.
  Hook* Get() {
    Hook* h = Peek();
    if (!h && !told_) {
      told_ = true;
      engine::log::infof("{} is not connected; its part of the play is skipped", what_);
    }
    return h;
  }

 private:
  const char* what_;
  Hook* hook_ = nullptr;
  std::shared_ptr<engine::LifeToken> life_;
  bool told_ = false;
};
