#include "online/internet_checking.h"

#include "online/backend_client.h"
#include "online/online_settings.h"

#include "engine/core/world.h"

engine::Ref<InternetChecking> InternetChecking::Instance;

void InternetChecking::awake() {
  if (!Instance) Instance = this;
}

void InternetChecking::start() {
  if (OnlineSettings::current().enabled) startRoutine(CheckInternetConnection());
}

engine::Routine InternetChecking::CheckInternetConnection() {
  for (;;) {
    co_await engine::waitRealSeconds(checkInterval > 0.1f ? checkInterval : 0.1f);
    CheckNow();
  }
}

void InternetChecking::CheckNow() {
  if (mbInFlight) return;
  mbInFlight = true;
  engine::Ref<InternetChecking> self(this);
  BackendClient::shared().Get(OnlineSettings::current().probeUrl(), [self](const engine::net::HttpResponse& r) {
    InternetChecking* me = self.get();
    if (!me) return;
    me->mbInFlight = false;
    // A connection error or a protocol error (an HTTP error status) counts as offline.
    me->Apply(r.error.empty() && r.status >= 200 && r.status < 400);
  });
}

void InternetChecking::Apply(bool pConnected) {
  mbConnected = pConnected;
  ++miProbes;
  // The controller decides when its panels may show (only over the menu); alone, the panel
  // follows the probe.
  if (OnProbe) OnProbe(pConnected);
  else if (engine::GameObject* p = InternetConnectionPanel.get()) p->setActive(!pConnected);
}
