// How the main menu reads the hourly bonus countdown (BonusTimer's WaitForBonus) to show its
// claim button as ready or waiting. The bonus timer installs itself as the source when it is
// created; without one the claim button shows the waiting state. The source is held by a weak
// handle: once it is destroyed (a scene reload) Installed() reads null, never a dangling pointer.
#pragma once

#include "engine/core/ref.h"

#include <functional>
#include <type_traits>

class BonusTimeSource {
 public:
  virtual ~BonusTimeSource() = default;
  // Seconds left on the countdown (mWaitForBonus._RemainingTime); 0 or less means ready.
  virtual float RemainingTime() const = 0;

  // Installs a source that is also a Referable (a component, or a test's object); null clears.
  template <typename T>
  static void Install(T* pSource) {
    static_assert(std::is_base_of_v<BonusTimeSource, T> && std::is_base_of_v<engine::Referable, T>,
                  "a bonus time source is held by a weak handle");
    if (!pSource) {
      Slot() = nullptr;
      return;
    }
    engine::Ref<T> ref(pSource);
    Slot() = [ref]() -> BonusTimeSource* { return ref.get(); };
  }
  static void Install(std::nullptr_t) { Slot() = nullptr; }
  // The installed source while it lives, or null.
  static BonusTimeSource* Installed();

 private:
  static std::function<BonusTimeSource*()>& Slot();
};
