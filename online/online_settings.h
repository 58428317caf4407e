// Where the online layer finds its services, set once by the shell at start-up: the backend's
// base address (the embedded server's or --backend), the device's identifier, and the
// addresses built on the backend (world time, realtime database, health probe) or given as
// settings (the app store's details page). An empty backend address means offline play.
#pragma once

#include <string>
#include <vector>

// A promoted page of the follow-and-win panel; its address is also the key of its reward.
struct FollowPage {
  std::string label;
  std::string url;
  bool rewarding = true;
};

struct OnlineSettings {
  // False when online play is switched off (--backend off): no sign-in and no online panels.
  // A backend that is set but cannot be reached is offline play, with the offline state shown.
  bool enabled = true;
  std::string backendUrl;   // "http://127.0.0.1:PORT", no trailing slash; empty: no backend
  std::string deviceId;     // the device's unique identifier (the login's custom id)
  std::string storeBaseUrl = "https://play.google.com/store/apps/details?id=";
  std::string packageId = "com.tolvric.hoopvane";
  std::string productName = "Hoopvane";
  double requestTimeoutSeconds = 10;
  // The payment service's sign-in: its OAuth base (empty: the backend's own sandbox), the game's
  // client id, and the deep link the browser returns to (empty: the shell's loopback listener on
  // the desktop, the app's registered address on Android and in runs without a listener).
  std::string paymentBaseUrl;
  std::string paymentClientId = "hoopvane-sandbox";
  std::string paymentRedirectUrl;
  // The key the wallet app's withdraw dialog expects (a setting, never shown to the player).
  std::string walletApiKey = "hoopvane-wallet";
  // A hand-off the wallet app never answers is refunded after this many seconds of the game
  // running (the game does not run while the wallet is in front).
  double walletAnswerSeconds = 120;
  // Where the game keeps its files (the open wallet hand-off, so that a hand-off cut short by
  // the app's end is settled at the next start); empty: kept for this run only.
  std::string dataDir;
  std::vector<FollowPage> followPages = {
      {"Follow us on X", "https://x.com/hoopvane", true},
      {"Join our Telegram", "https://t.me/hoopvane", true},
      {"Like us on Instagram", "https://www.instagram.com/hoopvane", true},
  };

  std::string worldTimeUrl() const { return backendUrl.empty() ? "" : backendUrl + "/api/ip"; }
  std::string realtimeDatabaseBase() const { return backendUrl.empty() ? "" : backendUrl + "/rtdb/"; }
  std::string probeUrl() const { return backendUrl.empty() ? "" : backendUrl + "/health"; }
  std::string paymentBase() const {
    if (!paymentBaseUrl.empty()) return paymentBaseUrl.back() == '/' ? paymentBaseUrl : paymentBaseUrl + "/";
    return backendUrl.empty() ? "" : backendUrl + "/";
  }
  std::string storeLink() const { return storeBaseUrl + packageId; }

  static OnlineSettings& current();
};

// The device's identifier kept in the data directory ("device-id"), made once from the secure
// random source; a file that cannot be read or written gives an identifier for this run only.
std::string LoadOrCreateDeviceId(const std::string& dataDir);
