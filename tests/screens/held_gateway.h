// A bridge gateway for tests that answers like the base one except for the requests it is
// told to hold: those keep their callback pending until the test delivers a reply.
#pragma once

#include "bridge/external_interface_handler.h"

#include "engine/core/object.h"

#include <set>

namespace screenstest {

class HeldGateway : public ExternalInterfaceHandler {
 public:
  static inline std::set<eEXTERNAL_REQ_TYPE> sHeld;

  // Installs the factory; the next Instance() makes a held gateway.
  static void Use(std::set<eEXTERNAL_REQ_TYPE> held) {
    sHeld = std::move(held);
    sGatewayFactory = [](engine::GameObject& host) -> ExternalInterfaceHandler* {
      return host.addComponent<HeldGateway>();
    };
  }
  static void Forget() {
    sHeld.clear();
    sGatewayFactory = nullptr;
  }

 protected:
  bool HandleRequest(eEXTERNAL_REQ_TYPE type, const std::string& data, bool carriesCallBack) override {
    if (sHeld.count(type)) return true;
    return ExternalInterfaceHandler::HandleRequest(type, data, carriesCallBack);
  }
};

}  // namespace screenstest
