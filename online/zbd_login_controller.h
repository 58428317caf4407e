// ZBDLoginController: links the player's account at the payment service. The sign-in runs in
// the system browser with the OAuth 2.0 authorisation-code flow and PKCE (S256); the browser
// comes back through a deep link (the desktop shell's loopback listener, or the app's
// registered address on Android), and the server function "getUserData" exchanges the code,
// so the client secret never reaches the game. One per process: the first survives loads.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>

namespace engine {
class Text;
}

// Preference keys of the sign-in in progress.
inline constexpr const char* kZbdVerifierKey = "verifier";
inline constexpr const char* kZbdStateKey = "state";
// A deep link longer than this is not read.
inline constexpr size_t kMaxDeepLinkBytes = 8192;

class ZBDLoginController : public engine::Component {
 public:
  static engine::Ref<ZBDLoginController> instance;

  // Settings (from OnlineSettings when empty).
  std::string baseUrl;      // the payment service's OAuth base, ending in "/"
  std::string clientId;
  std::string redirectUrl;  // the deep-link address the browser returns to
  engine::Ref<engine::Text> emailText, GamerTagText, StatusText;
  bool WannaUseFirebase = false;

  std::string zbdTag, zbdEmail;
  bool LoggedIn = false;

  void awake() override;
  void start() override;
  void onDestroy() override;

  // Begins a sign-in: a new verifier and state, the authorisation address opened in the browser.
  void StartLogin();
  void onDeepLinkActivated(const std::string& url);
  // True when the link was the game's and went on to the code exchange.
  bool ContinueLogin(const std::string& url);

  // The authorisation address for a challenge and state (with the settings above).
  std::string AuthorizeUrl(const std::string& challenge, const std::string& state) const;
  const std::string& LastAuthorizeUrl() const { return mLastUrl; }
  bool ExchangeInFlight() const { return mbExchangeInFlight; }
  const std::string& LastMessage() const { return mMessage; }
  // What the report's "online" field adds.
  nlohmann::json Mirror() const;

  // The value of a query parameter (name without regard to letter case, percent-decoded), or none.
  static std::optional<std::string> getParam(const std::string& url, const std::string& name);
  // (verifier, challenge): 32 random bytes in URL-safe Base64 without "=", and the URL-safe
  // Base64 of the verifier's SHA-256 digest.
  static std::pair<std::string, std::string> GeneratePKCE();
  static std::string ChallengeOf(const std::string& verifier);
  static std::string Sha256(const std::string& text);  // the 32 raw digest bytes
  static std::string URLEncode(const std::string& text);
  static std::string PercentDecode(const std::string& text);
  static std::string Base64Url(const std::string& bytes);
  static std::string NewGuid();

 private:
  void ResolveSettings();
  void SetMessage(const std::string& text);
  void ShowAccount();
  int mHandler = -1;
  bool mbOwner = false;
  bool mbExchangeInFlight = false;
  std::string mLastUrl;
  std::string mMessage;
};
