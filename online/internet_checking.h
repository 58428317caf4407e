// InternetChecking: asks the backend's health probe every `checkInterval` seconds (real time,
// so a paused game still notices) and shows its offline panel while the probe fails; the
// controller hears every change, so a backend that comes back signs the player in again.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

#include <functional>

class InternetChecking : public engine::Component {
 public:
  static engine::Ref<InternetChecking> Instance;
  engine::ObjectRef InternetConnectionPanel;
  float checkInterval = 5;
  // Told after every probe with its result.
  std::function<void(bool)> OnProbe;

  bool IsConnected() const { return mbConnected; }
  bool ProbeInFlight() const { return mbInFlight; }
  int ProbeCount() const { return miProbes; }
  // Sends a probe now (the offline panel's retry).
  void CheckNow();

  void awake() override;
  void start() override;

 private:
  engine::Routine CheckInternetConnection();
  void Apply(bool pConnected);
  bool mbConnected = false;
  bool mbInFlight = false;
  int miProbes = 0;
};
