// AdsHandler: the pacing of full-screen ads, on real time. It sits on the gateway's object and
// the gateway asks it before every paced full-screen request: the first of a run passes, every
// later one needs _fAdsDisplayInterval seconds since the last that passed.
#pragma once

#include "bridge/ads_pacing.h"

#include <functional>

enum class eADS_DISPLAY_INTERVAL_TYPE { TimeDelay = 0, Counter = 1 };

class AdsHandler : public AdsPacing {
 public:
  static constexpr float kIntervalSeconds = 30.0f;

  float _fAdsDisplayInterval = 0;  // 0 until the first ad passes, then 30
  float mfPrevAdsShownTime = 0;    // real time of the last ad that passed

  bool IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE eExtRequestType) override;

  // The factory the gateway calls to attach the pacing to its object.
  static AdsPacing* AttachTo(engine::GameObject& pHost);
};
