// The bridge's replies and inbound messages under arbitrary text, as a native side (or anything
// posing as one) could send them: a request waits with a callback, then a message arrives.
// Input: one byte for the request, one for the message method, the rest is the text.
#include "bridge/bridge_text.h"
#include "bridge/external_interface_handler.h"
#include "engine/core/world.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>
#include <string>

namespace {

// A native side that never answers by itself: the fuzzer's text is the answer.
class SilentGateway : public ExternalInterfaceHandler {
 protected:
  bool HandleRequest(eEXTERNAL_REQ_TYPE, const std::string&, bool) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
  // Kept for the process and never destroyed: its components unregister from tables that
  // static destruction may already have taken down.
  static engine::World* world = [] {
    ExternalInterfaceHandler::sGatewayFactory = [](engine::GameObject& host) -> ExternalInterfaceHandler* {
      return host.addComponent<SilentGateway>();
    };
    return new engine::World;
  }();
  (void)world;
  if (size < 2) return 0;
  static const eEXTERNAL_REQ_TYPE kTypes[] = {
      eEXTERNAL_REQ_TYPE::SignIn,        eEXTERNAL_REQ_TYPE::SignOut,   eEXTERNAL_REQ_TYPE::ShowOfferWall,
      eEXTERNAL_REQ_TYPE::Show_Video_Ads, eEXTERNAL_REQ_TYPE::MicStatus, eEXTERNAL_REQ_TYPE::Send_Score,
      eEXTERNAL_REQ_TYPE::ShareScore,    eEXTERNAL_REQ_TYPE::ShowPopup};
  static const char* kMethods[] = {"Receiver",     "SetExternalPreferences", "SetDefaultCurrency",
                                   "SetMicStatus", "ScreenShotPath",         "SetAlphansoStates",
                                   "SetMainActivityClassName", "NoSuchMethod"};
  const eEXTERNAL_REQ_TYPE type = kTypes[data[0] % (sizeof(kTypes) / sizeof(kTypes[0]))];
  const char* method = kMethods[data[1] % (sizeof(kMethods) / sizeof(kMethods[0]))];
  const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  if (!gateway) return 0;
  std::string seen;
  gateway->SendRequest(type, text.substr(0, text.size() / 2),
                       [&seen](eEXTERNAL_REQ_TYPE, const std::string&, const std::string& status) { seen = status; });
  gateway->DeliverNativeMessage(method, text);
  // Whatever came, the text helpers hold to their word: fields joined back are the text.
  const std::vector<std::string> fields = SplitFields(text);
  std::string joined;
  for (size_t i = 0; i < fields.size(); ++i) joined += (i ? "_" : "") + fields[i];
  if (joined != text) std::abort();
  if (std::optional<int> n = ParseInt(text); n && ParseInt(std::to_string(*n)) != n) std::abort();
  gateway->RequestLog().Clear();
  return 0;
}
