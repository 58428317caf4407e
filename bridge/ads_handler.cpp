/*
 * Decides whether a full-screen ad may be shown now and logs each such decision; other request
 * types pass unlogged.
 */
#include "bridge/ads_handler.h"

#include "bridge/ads_log.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

bool AdsHandler::IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE eExtRequestType) {
  if (eExtRequestType != eEXTERNAL_REQ_TYPE::Show_FullScreen_Ads) return true;
  const float now = static_cast<float>(world().time().realtimeSinceStartup());
  // For example, after an ad passes at 12 s, a request at 41 s is refused and one at 42 s passes.
  // A refusal leaves the stored time alone, so repeated tries do not lengthen the wait.
  const bool allowed = now - mfPrevAdsShownTime >= _fAdsDisplayInterval;
  if (allowed) {
    _fAdsDisplayInterval = kIntervalSeconds;
    mfPrevAdsShownTime = now;
  }
  AdsLog::instance().Add(eAdKind::Interstitial, eAdPurpose::None, allowed ? eAdOutcome::Shown : eAdOutcome::Refused);
  return allowed;
}

AdsPacing* AdsHandler::AttachTo(engine::GameObject& pHost) { return pHost.addComponent<AdsHandler>(); }
