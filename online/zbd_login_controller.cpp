/*
 * Runs a browser sign-in in two halves joined by the preference store. StartLogin makes a verifier
 * and a state, stores both and opens the authorisation address. The answer arrives as a deep link,
 * through the handler set in awake or the launch link read in start, and ContinueLogin accepts it
 * only if its address and state match. It then sends the code and verifier to the server, whose
 * reply fills the account fields and texts. The static helpers below do the encoding, hashing and
 * query parsing for both halves.
 */
#include "online/zbd_login_controller.h"
#include "online/playfab_game_controller.h"

#include "online/backend_client.h"
#include "online/firebase_database_controller.h"
#include "online/online_settings.h"
#include "online/toast.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/net/http_client.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/services.h"
#include "engine/ui/text.h"

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <fmt/format.h>

#include <cctype>

using json = nlohmann::json;

engine::Ref<ZBDLoginController> ZBDLoginController::instance;

namespace {
// Last resort for the redirect address, used when neither the component nor the settings give one
// and, off Android, the platform has no deep-link base either.
constexpr const char* kAndroidRedirect = "hoopvane://zbd-login";

// Gives n random bytes, or an empty string on failure, which is what callers test. The bytes may
// include zeros, so the result must be handled by its length and not as a C string.
std::string RandomBytes(size_t n) {
  std::string out(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
    // The system's secure source is gone: no sign-in can be made safely.
    engine::log::error("ZBD: the secure random source failed");
    return {};
  }
  return out;
}

// Compares byte by byte, ignoring letter case. The casts to unsigned char are needed because
// std::tolower is undefined for negative values, which a plain char above 127 can have.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The value 0 to 15 of a hex digit, or -1 for any other character, which tells PercentDecode to
// leave the "%" as it stands.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// The first component claims the instance. A later one destroys its own object and returns with
// mbOwner still false, so its start does nothing and it registers no link handler.
void ZBDLoginController::awake() {
  if (instance && instance.get() != this) {
    world().destroy(&gameObject());
    return;
  }
  instance = this;
  mbOwner = true;
  gameObject().dontDestroyOnLoad();
  engine::Ref<ZBDLoginController> self(this);
  // The handler is held by the platform layer, so it captures a Ref and tests it instead of
  // relying on a raw this pointer.
  mHandler = engine::platform::addDeepLinkHandler([self](const std::string& url) {
    if (self) self->onDeepLinkActivated(url);
  });
}

void ZBDLoginController::start() {
  if (!mbOwner) return;
  ResolveSettings();
  // Opened through a link: handle it at once.
  const std::string& launch = engine::platform::lastDeepLink();
  // The verifier and state are read from the preferences and not from memory, so a link that
  // launches the game can still finish a sign-in begun in an earlier run.
  if (!launch.empty()) onDeepLinkActivated(launch);
}

void ZBDLoginController::onDestroy() {
  // mHandler stays at -1 on a duplicate that never registered, so there is nothing to remove for
  // it.
  if (mHandler >= 0) engine::platform::removeDeepLinkHandler(mHandler);
  mHandler = -1;
  if (mbOwner && instance.get() == this) instance = nullptr;
}

// Fills only the fields that are still empty, so values set on the component win and repeated
// calls are harmless. StartLogin and ContinueLogin call it again, which lets a base address that
// was missing at start be picked up later.
void ZBDLoginController::ResolveSettings() {
  const OnlineSettings& s = OnlineSettings::current();
  if (baseUrl.empty()) baseUrl = s.paymentBase();
  if (clientId.empty()) clientId = s.paymentClientId;
  if (redirectUrl.empty()) {
    redirectUrl = s.paymentRedirectUrl;
#ifndef __ANDROID__
    if (redirectUrl.empty()) {
      const std::string base = engine::platform::deepLinkBase();
      if (!base.empty()) redirectUrl = base + "/zbd-login";
    }
#endif
    if (redirectUrl.empty()) redirectUrl = kAndroidRedirect;
  }
}

void ZBDLoginController::SetMessage(const std::string& text) {
  mMessage = text;
  if (engine::Text* t = StatusText.get()) t->setText(text);
}

void ZBDLoginController::ShowAccount() {
  if (engine::Text* t = emailText.get()) t->setText(CutToFit(zbdEmail, 22));
  if (engine::Text* t = GamerTagText.get()) t->setText(CutToFit(zbdTag, 17));
}

// The path is appended directly, so baseUrl must already end in "/". The challenge goes in
// unescaped because the URL-safe Base64 alphabet has no character that needs escaping in a query.
std::string ZBDLoginController::AuthorizeUrl(const std::string& challenge, const std::string& state) const {
  return baseUrl + "v0/oauth2/authorize?redirect_uri=" + URLEncode(redirectUrl) + "&scope=user&client_id=" +
         URLEncode(clientId) + "&response_type=code&code_challenge=" + challenge +
         "&code_challenge_method=S256&state=" + URLEncode(state);
}

void ZBDLoginController::StartLogin() {
  ResolveSettings();
  if (baseUrl.empty()) {
    SetMessage("Sign-in needs a connection to the server.");
    ShowToast(mMessage, 0);
    return;
  }
  auto [verifier, challenge] = GeneratePKCE();
  const std::string state = NewGuid();
  // GeneratePKCE and NewGuid return empty strings when the random source fails; stopping here
  // keeps empty values out of the store and leaves an earlier pending sign-in untouched.
  if (verifier.empty() || state.empty()) {
    SetMessage("Sign-in is not available on this device.");
    return;
  }
  engine::Prefs& prefs = world().prefs();
  // Stored before the browser opens, since the answer is checked against these two values. A new
  // StartLogin overwrites them, so only the latest attempt can be completed.
  prefs.setString(kZbdVerifierKey, verifier);
  prefs.setString(kZbdStateKey, state);
  mLastUrl = AuthorizeUrl(challenge, state);
  engine::log::info("zbdOauthUrl:" + mLastUrl);
  SetMessage("Continue the sign-in in your browser.");
  std::string why;
  if (!engine::platform::openInBrowser(mLastUrl, &why)) engine::log::warning("ZBD: the browser did not open: " + why);
}

void ZBDLoginController::onDeepLinkActivated(const std::string& url) {
  // Checked before the link is logged, so an oversized one leaves just its length in the log.
  if (url.size() > kMaxDeepLinkBytes) {
    engine::log::warning(fmt::format("deep link of {} bytes ignored", url.size()));
    return;
  }
  engine::log::info("deep link url " + url);
  ContinueLogin(url);
}

bool ZBDLoginController::ContinueLogin(const std::string& url) {
  ResolveSettings();
  engine::log::info(redirectUrl + " " + url);
  if (url.size() > kMaxDeepLinkBytes) return false;
  // The link must be the redirect address itself followed by its query, not merely contain it.
  if (redirectUrl.empty() || url.rfind(redirectUrl, 0) != 0 || url.size() == redirectUrl.size() ||
      url[redirectUrl.size()] != '?') {
    engine::log::info("deep link is not the sign-in's redirect; ignored");
    return false;
  }
  engine::log::info("cont login " + url);
  engine::Prefs& prefs = world().prefs();
  const std::string stored = prefs.getString(kZbdStateKey);
  const std::string verifier = prefs.getString(kZbdVerifierKey);
  const auto state = getParam(url, "state");
  // The emptiness tests matter: without them a link carrying a bare "state=" would equal an empty
  // stored state when no sign-in is pending.
  if (stored.empty() || verifier.empty() || !state || *state != stored) {
    engine::log::warning("ZBD: the returned state does not match a sign-in in progress; ignored");
    return false;
  }
  // The link answers this sign-in: it can never be used again.
  prefs.deleteKey(kZbdVerifierKey);
  // Both keys go before the error and code are looked at, so a refused or incomplete answer also
  // ends the attempt and the player must call StartLogin again. The local copy of the verifier
  // still serves the exchange below.
  prefs.deleteKey(kZbdStateKey);
  if (auto error = getParam(url, "error")) {
    auto description = getParam(url, "error_description");
    SetMessage("Sign-in failed: " + (description && !description->empty() ? *description : *error));
    engine::log::warning("ZBD: " + mMessage);
    ShowToast(mMessage, 0);
    return false;
  }
  const auto code = getParam(url, "code");
  if (!code || code->empty()) {
    SetMessage("Sign-in failed: no code came back.");
    ShowToast(mMessage, 0);
    return false;
  }
  // OAuth requires the redirect address here to equal the one in the authorisation request. The
  // verifier lets the service recompute the challenge it was given there and tie the code to this
  // sign-in.
  json params{{"client_id", clientId},
              {"code_verifier", verifier},
              {"grant_type", "authorization_code"},
              {"redirect_uri", redirectUrl},
              {"code", *code}};
  // Set before the request goes out, so that either callback can only clear it afterwards. The
  // true result of this method means the exchange was begun, not that it succeeded.
  mbExchangeInFlight = true;
  SetMessage("Signing in...");
  engine::Ref<ZBDLoginController> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "getUserData", params, true,
      [self](const ExecuteCloudScriptResult& r) {
        if (!self) return;
        self->mbExchangeInFlight = false;
        engine::log::info("Successfully executed cloud script.");
        engine::log::info("Received message: " + r.functionResult.dump());
        const json& f = r.functionResult;
        const bool success = f.is_object() && f.value("success", false) == true;
        const json* data = f.is_object() && f.contains("data") ? &f["data"] : nullptr;
        if (!success || !data || !data->is_object() || !(*data)["gamertag"].is_string()) {
          // On a refusal the server may send a plain string in "data"; that text is then shown as
          // the reason, otherwise a general one is used.
          std::string why = data && data->is_string() ? data->get<std::string>() : "the server refused the sign-in";
          self->SetMessage("Sign-in failed: " + why);
          ShowToast(self->mMessage, 0);
          return;
        }
        self->LoggedIn = true;
        self->zbdTag = (*data)["gamertag"].get<std::string>();
        self->zbdEmail = (*data).value("email", std::string());
        if (!(*data)["email"].is_string()) self->zbdEmail.clear();
        engine::log::info(self->zbdEmail + " " + self->zbdTag);
        self->ShowAccount();
        self->SetMessage("Signed in as " + self->zbdTag);
        if (self->WannaUseFirebase && FireBaseDatabaseController::instance)
          FireBaseDatabaseController::instance->PostToDatabase();
      },
      [self](const BackendError& e) {
        if (!self) return;
        self->mbExchangeInFlight = false;
        engine::log::warning("Failed to execute cloud script. Error: " + e.GenerateErrorReport());
        // The linked-account case is tested first, then a network failure; everything else gets
        // the general text. The detailed report goes to the log only.
        std::string text = e.error == "PaymentAccountInUse" ? "This payment account is linked to another player."
                           : e.isNetwork()                  ? "No connection. Please try again."
                                                            : "Sign-in failed. Please try again.";
        self->SetMessage(text);
        ShowToast(text, 0);
      });
  return true;
}

json ZBDLoginController::Mirror() const {
  return json{{"payment_linked", LoggedIn},
              {"payment_tag", zbdTag},
              {"payment_email", zbdEmail},
              {"payment_in_flight", mbExchangeInFlight},
              {"payment_message", mMessage}};
}

std::optional<std::string> ZBDLoginController::getParam(const std::string& url, const std::string& name) {
  if (url.size() > kMaxDeepLinkBytes) return std::nullopt;
  const size_t q = url.find('?');
  if (q == std::string::npos) return std::nullopt;
  std::string query = url.substr(q + 1);
  const size_t hash = query.find('#');
  if (hash != std::string::npos) query.resize(hash);
  size_t at = 0;
  // The "<=" allows an empty last pair, which the key test skips. For "a=1", end is 3 and at
  // becomes 4, past the size of 3, so the loop ends.
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string pair = query.substr(at, end - at);
    const size_t eq = pair.find('=');
    // Decoding comes after the split at "&" and "=", so an encoded "%26" or "%3D" inside a value
    // stays part of it. With no "=", eq is npos and the whole pair is the key.
    const std::string key = PercentDecode(pair.substr(0, eq));
    if (!key.empty() && SameText(key, name)) return eq == std::string::npos ? std::string() : PercentDecode(pair.substr(eq + 1));
    at = end + 1;
  }
  return std::nullopt;
}

// Turns "+" into a space and "%4A" into "J" (4 * 16 + 10 = 74). An incomplete or malformed escape
// such as "%zz" or a final "%" is copied unchanged instead of failing.
std::string ZBDLoginController::PercentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

// Every three bytes become four characters of six bits each: "Man" gives "TWFu". An empty input
// gives an empty string.
std::string ZBDLoginController::Base64Url(const std::string& bytes) {
  static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  size_t i = 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  for (; i + 2 < bytes.size(); i += 3) {
    // The bytes are read as unsigned; a signed char above 127 would extend its sign over the
    // neighbouring bits.
    const uint32_t v = (b[i] << 16) | (b[i + 1] << 8) | b[i + 2];
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
    out += abc[v & 63];
  }
  // One byte left over gives two characters ("M" becomes "TQ") and two give three ("Ma" becomes
  // "TWE"), the missing low bits being zero.
  if (bytes.size() - i == 1) {
    const uint32_t v = b[i] << 16;
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
  } else if (bytes.size() - i == 2) {
    const uint32_t v = (b[i] << 16) | (b[i + 1] << 8);
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += abc[(v >> 6) & 63];
  }
  return out;  // no "=" fill
}

std::string ZBDLoginController::Sha256(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

// Hashes the verifier's Base64 text, not the random bytes behind it, because that text is what the
// service receives and hashes in its turn.
std::string ZBDLoginController::ChallengeOf(const std::string& verifier) { return Base64Url(Sha256(verifier)); }

// The 32 bytes make a verifier of 43 characters: ten full groups give 40 and the last two bytes
// give 3. That is the shortest length PKCE allows, so fewer random bytes would break it.
std::pair<std::string, std::string> ZBDLoginController::GeneratePKCE() {
  const std::string raw = RandomBytes(32);
  if (raw.empty()) return {};
  std::string verifier = Base64Url(raw);
  return {verifier, ChallengeOf(verifier)};
}

std::string ZBDLoginController::NewGuid() {
  std::string raw = RandomBytes(16);
  if (raw.empty()) return {};
  // Marks the value as a version 4 UUID: the third group then starts with "4", and the next line
  // makes the fourth start with 8, 9, a or b.
  raw[6] = static_cast<char>((raw[6] & 0x0F) | 0x40);
  raw[8] = static_cast<char>((raw[8] & 0x3F) | 0x80);
  std::string out;
  for (size_t i = 0; i < 16; ++i) {
    // Hyphens before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 grouping, 36 characters in
    // all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += fmt::format("{:02x}", static_cast<unsigned char>(raw[i]));
  }
  return out;
}

std::string ZBDLoginController::URLEncode(const std::string& text) { return engine::net::urlEncode(text); }
