// How the main menu reads the hourly bonus countdown (BonusTimer's WaitForBonus) to show its
// claim button as ready or waiting. The bonus timer installs itself as the source when it is
// created; without one the claim button shows the waiting state.
#pragma once

class BonusTimeSource {
 public:
  virtual ~BonusTimeSource() = default;
  // Seconds left on the countdown (mWaitForBonus._RemainingTime); 0 or less means ready.
  virtual float RemainingTime() const = 0;

  // The installed source (not owned), or null.
  static void Install(BonusTimeSource* pSource);
  static BonusTimeSource* Installed();
};
