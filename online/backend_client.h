// The game's client of its backend: login with the device's id (creating the account), then
// account info, display name, statistics, leaderboards, inventory and server functions, all
// asynchronous over engine::net with their success or failure callback run on the main thread
// (from poll(), once per frame). Every reply is read into its record; a transport failure, an
// HTTP error, a server JSON error and a reply that does not read are all failures with a clear
// report, never a success. A call refused for an expired session ticket logs in again once and
// is sent again.
#pragma once

#include "online/backend_records.h"

#include "engine/net/http_client.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Why a call failed. `error` is the server's error name ("InvalidTicket", "NameNotAvailable",
// "TooManyRequests" ...) or one of the client's own: "NetworkError" (no reply at all: refused,
// timed out), "InvalidReply" (an answer that does not read), "NotLoggedIn", "NoBackend".
struct BackendError {
  int httpCode = 0;  // 0 when no HTTP reply arrived
  std::string error;
  std::string errorMessage;
  std::vector<std::string> details;

  bool isNetwork() const { return error == "NetworkError" || error == "NoBackend"; }
  // "HTTP:{code}\n ERROR:{error} -- {message}\n {details}\n", the form the game logs.
  std::string GenerateErrorReport() const;
};

template <typename T>
using BackendDone = std::function<void(const T&)>;
using BackendFail = std::function<void(const BackendError&)>;

class BackendClient {
 public:
  static constexpr size_t kMaxReplyBytes = 1u << 20;
  static constexpr int kTransportThreads = 4;

  BackendClient();
  ~BackendClient();

  // The client every controller uses; configured by the shell through OnlineSettings.
  static BackendClient& shared();

  // The way out: requests waiting to be sent are dropped, those in flight end, the client's
  // threads stop (as its destruction does, but while the process still runs); afterwards every
  // call fails as with no backend.
  void finish();

  // Points the client at a backend ("" for none) with the device's id; forgets the session.
  void configure(const std::string& baseUrl, const std::string& customId, double timeoutSeconds = 10);
  bool hasBackend() const { return http_ && !baseUrl_.empty(); }
  const std::string& baseUrl() const { return baseUrl_; }

  bool loggedIn() const { return !ticket_.empty(); }
  const std::string& playerId() const { return playerId_; }
  const std::string& sessionTicket() const { return ticket_; }
  // True after the last reply reached the server (any HTTP answer), false after a transport failure.
  bool reachable() const { return reachable_; }
  int loginCount() const { return logins_; }

  void LoginWithCustomID(bool createAccount, BackendDone<LoginResult> done, BackendFail fail);
  void GetAccountInfo(BackendDone<AccountInfo> done, BackendFail fail);
  void UpdateUserTitleDisplayName(const std::string& name, BackendDone<std::string> done, BackendFail fail);
  void UpdatePlayerStatistics(const std::vector<std::pair<std::string, int64_t>>& stats,
                              BackendDone<std::vector<StatisticValue>> done, BackendFail fail);
  void GetPlayerStatistics(BackendDone<std::vector<StatisticValue>> done, BackendFail fail);
  void GetLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                      BackendDone<LeaderboardResult> done, BackendFail fail);
  void GetLeaderboardAroundPlayer(const std::string& statistic, int maxResults, BackendDone<LeaderboardResult> done,
                                  BackendFail fail);
  void GetUserInventory(BackendDone<InventoryResult> done, BackendFail fail);
  // `parameter`: the function's JSON object, or none.
  void ExecuteCloudScript(const std::string& functionName, std::optional<nlohmann::json> parameter,
                          bool generatePlayStreamEvent, BackendDone<ExecuteCloudScriptResult> done, BackendFail fail);

  // Plain requests beside the API (world time, the health probe, the realtime database).
  void Get(const std::string& url, engine::net::HttpCallback done);
  void Put(const std::string& url, const std::string& json, bool withTicket, engine::net::HttpCallback done);

  // Runs finished callbacks; once per frame on the main thread.
  int poll();
  // Requests queued, in flight or waiting for poll(), and callbacks due next poll.
  size_t pending() const;
  // Blocks until a completion is ready or nothing is pending (scripted frames waiting for the network).
  bool waitForCompletion(double seconds);
  // Drops the session (tests, a sign-out); pending callbacks still arrive.
  void forgetSession();
  // Replaces the ticket (tests of an expired session).
  void setTicketForTests(const std::string& ticket) { ticket_ = ticket; }

 private:
  using JsonDone = std::function<void(const nlohmann::json&)>;
  void call(const std::string& path, nlohmann::json body, JsonDone done, BackendFail fail, bool retried = false);
  void relogin(std::function<void(bool ok, const BackendError& why)> then);
  void later(std::function<void()> fn);
  static BackendError errorOf(const engine::net::HttpResponse& r);

  std::unique_ptr<engine::net::HttpClient> http_;
  std::string baseUrl_;
  std::string customId_;
  double timeout_ = 10;
  std::string ticket_;
  std::string playerId_;
  bool reachable_ = false;
  int logins_ = 0;
  bool reloginInFlight_ = false;
  std::vector<std::function<void(bool, const BackendError&)>> reloginWaiters_;
  std::vector<std::function<void()>> later_;
  uint64_t generation_ = 0;  // bumped by configure(): replies of an older set-up are dropped
};
