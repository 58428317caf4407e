// What the gateway asks before a paced full-screen ad. The ad-pacing component (AdsHandler)
// derives from this and is attached to the gateway's object through
// ExternalInterfaceHandler::sAdsPacingFactory.
#pragma once

#include "bridge/external_types.h"
#include "engine/core/component.h"

class AdsPacing : public engine::Component {
 public:
  virtual bool IsAdsDisplayAllowed(eEXTERNAL_REQ_TYPE eExtRequestType) = 0;
};
