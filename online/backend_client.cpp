/*
 * Turns typed backend requests into JSON POSTs and their replies back into typed records. The API
 * methods build a body and pass it to call(), which adds the session ticket, sends it through
 * http_ and gives the reply to a reader that checks it before done runs; problems on the way reach
 * fail as a BackendError. configure() has to come first, then a login for the calls that carry a
 * ticket, and poll() must keep running for callbacks to arrive. The calls share the ticket, the
 * generation counter and the relogin state, so a reply is judged by what these hold when it
 * arrives.
 */
#include "online/backend_client.h"

#include "engine/core/log.h"

#include <fmt/format.h>

using json = nlohmann::json;

namespace {

// The start of a body for a log line: printable ASCII only, at most 120 bytes.
std::string Excerpt(const std::string& body) {
  std::string out;
  for (unsigned char c : body) {
    if (out.size() >= 120) {
      out += "...";
      break;
    }
    out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  }
  return out;
}

// Adapts a typed callback to the JSON callback call() expects. The pointer `what` is kept until
// the reply comes, so pass a string literal or something that lives as long. A reply that does not
// read goes to fail as InvalidReply, and done is skipped.
template <typename T>
std::function<void(const json&)> As(const char* what, BackendDone<T> done, BackendFail fail) {
  return [what, done = std::move(done), fail = std::move(fail)](const json& j) {
    T record;
    std::string why;
    if (!ReadRecord(j, record, why)) {
      BackendError e{200, "InvalidReply", std::string(what) + ": " + why, {}};
      if (fail) fail(e);
      return;
    }
    if (done) done(record);
  };
}

}  // namespace

// Each detail gets its own line, ending in a space. Without details the report still ends in a
// line holding one space: "HTTP:400\n ERROR:X -- m\n \n".
std::string BackendError::GenerateErrorReport() const {
  std::string lines;
  for (const std::string& d : details) lines += fmt::format("{} \n", d);
  return fmt::format("{}\n {}\n {}\n", fmt::format("HTTP:{}", httpCode),
                     fmt::format("ERROR:{} -- {}", error, errorMessage), lines);
}

BackendClient::BackendClient() : http_(std::make_unique<engine::net::HttpClient>(kTransportThreads)) {}
BackendClient::~BackendClient() = default;

// Built on first use and kept until the process exits; it has no base URL until configure() gives
// it one, so calls before that fail with NoBackend.
BackendClient& BackendClient::shared() {
  static BackendClient c;
  return c;
}

void BackendClient::configure(const std::string& baseUrl, const std::string& customId, double timeoutSeconds) {
  if (!http_) http_ = std::make_unique<engine::net::HttpClient>(kTransportThreads);  // after a finish()
  // The API paths start with '/', so trailing slashes are cut here: "host//" becomes "host", and
  // the login URL is "host/v1/login".
  baseUrl_ = baseUrl;
  while (!baseUrl_.empty() && baseUrl_.back() == '/') baseUrl_.pop_back();
  customId_ = customId;
  timeout_ = timeoutSeconds > 0 ? timeoutSeconds : 10;
  // Replies to requests sent before this point carry the older number and are dropped on arrival:
  // neither their done nor their fail runs, and they cannot touch the new session.
  ++generation_;
  forgetSession();
  reachable_ = false;
  logins_ = 0;
}

// customId_ stays, so a later login can open a session for the same device id.
void BackendClient::forgetSession() {
  ticket_.clear();
  playerId_.clear();
}

// Holds a callback for the next poll(). Failures known at once go through here, so a caller's fail
// does not run inside the call that caused it.
void BackendClient::later(std::function<void()> fn) { later_.push_back(std::move(fn)); }

// Tries the sources from most to least specific: a transport error (there is no reply to read),
// the server's own JSON error, then a general error made from the status.
BackendError BackendClient::errorOf(const engine::net::HttpResponse& r) {
  BackendError e;
  e.httpCode = r.status;
  if (!r.error.empty()) {
    e.error = "NetworkError";
    e.errorMessage = r.error;
    return e;
  }
  // With exceptions switched off, a body that is not JSON gives a discarded value, which the next
  // test sends on to the status-based error.
  json j = json::parse(r.body, nullptr, false);
  if (!j.is_discarded() && j.is_object() && j.contains("error") && j["error"].is_string()) {
    e.error = j["error"].get<std::string>();
    if (j.contains("message") && j["message"].is_string()) e.errorMessage = j["message"].get<std::string>();
    if (j.contains("details") && j["details"].is_array())
      for (const json& d : j["details"])
        if (d.is_string()) e.details.push_back(d.get<std::string>());
    return e;
  }
  // A 503 with an HTML page becomes ServiceUnavailable, a 404 with one becomes HttpError; both
  // quote the start of the body.
  e.error = r.status >= 500 ? "ServiceUnavailable" : "HttpError";
  e.errorMessage = fmt::format("HTTP {} with a reply that is not a backend error: {}", r.status, Excerpt(r.body));
  return e;
}

// The common road of the API methods. `retried` marks a request that is already the repeat after
// an expired ticket, which limits each call to one repeat.
void BackendClient::call(const std::string& path, json body, JsonDone done, BackendFail fail, bool retried) {
  if (!hasBackend()) {
    later([fail] {
      if (fail) fail(BackendError{0, "NoBackend", "no backend is configured; playing offline", {}});
    });
    return;
  }
  // Login is the one path that must work without a ticket, since it is what obtains one.
  const bool needsTicket = path != "/v1/login";
  if (needsTicket && ticket_.empty()) {
    later([fail] {
      if (fail) fail(BackendError{0, "NotLoggedIn", "not signed in to the backend", {}});
    });
    return;
  }
  engine::net::HttpRequest req;
  req.method = "POST";
  req.url = baseUrl_ + path;
  // The body is written out as text here and the JSON itself moves into the callback below, which
  // needs it again if the request has to be repeated.
  req.body = body.dump();
  req.timeoutSeconds = timeout_;
  req.maxBodyBytes = kMaxReplyBytes;
  req.headers.emplace_back("Content-Type", "application/json");
  if (needsTicket) req.headers.emplace_back("Authorization", "Bearer " + ticket_);
  const uint64_t gen = generation_;
  // Kept to tell, when a refusal arrives, whether the session was renewed while this request was
  // on its way.
  std::string sentTicket = needsTicket ? ticket_ : std::string();
  http_->send(std::move(req), [this, gen, path, body = std::move(body), done = std::move(done), fail = std::move(fail),
                               retried, sentTicket](const engine::net::HttpResponse& r) mutable {
    if (gen != generation_) return;
    // An HTTP 500 still counts as reachable, because a server answered.
    reachable_ = r.error.empty() && r.status > 0;
    if (!r.ok()) {
      BackendError e = errorOf(r);
      // "imeout" matches both "Timeout" and "timeout". timeout_ is still the limit this request
      // was sent with, since changing it goes through configure(), which would have dropped this
      // reply.
      if (e.error == "NetworkError" && e.errorMessage.find("imeout") != std::string::npos)
        e.errorMessage = fmt::format("the backend did not answer within {} s ({})", timeout_, e.errorMessage);
      // Excluding the login path keeps a refused login from starting another login, and `retried`
      // stops a loop when the new ticket is refused too.
      if (e.error == "InvalidTicket" && path != "/v1/login" && !retried) {
        // Example: A and B go out with ticket t1; A's refusal leads to a new login and t2. If B's
        // refusal arrives after that, B is sent again with t2 and no second login is made.
        if (!ticket_.empty() && ticket_ != sentTicket && !reloginInFlight_) {
          // Sent with the old ticket while another call signed in again: repeat with the new one.
          call(path, std::move(body), std::move(done), std::move(fail), true);
          return;
        }
        engine::log::info("Backend: the session has expired; signing in again");
        // Reached with the first refusal, and also with later ones while a login is under way;
        // those just join the waiting list in relogin().
        relogin([this, path, body = std::move(body), done = std::move(done), fail = std::move(fail)](
                    bool ok, const BackendError& why) mutable {
          // The caller gets the reason the login failed, not the InvalidTicket that led to it.
          if (!ok) {
            if (fail) fail(why);
            return;
          }
          call(path, std::move(body), std::move(done), std::move(fail), true);
        });
        return;
      }
      if (fail) fail(e);
      return;
    }
    json j = json::parse(r.body, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      if (fail) fail(BackendError{r.status, "InvalidReply", "the reply is not a JSON object: " + Excerpt(r.body), {}});
      return;
    }
    if (done) done(j);
  });
}

// Lets several calls with an expired ticket share one login: each adds a waiter, and the first one
// starts the login.
void BackendClient::relogin(std::function<void(bool, const BackendError&)> then) {
  reloginWaiters_.push_back(std::move(then));
  if (reloginInFlight_) return;
  reloginInFlight_ = true;
  // With the old ticket gone, a ticketed call started before the login returns fails with
  // NotLoggedIn instead of going out with a ticket known to be refused.
  ticket_.clear();
  auto finish = [this](bool ok, const BackendError& why) {
    // The flag is reset and the list moved out before the waiters run, because a waiter may lead
    // to another relogin(), which adds to reloginWaiters_ and would otherwise disturb this loop.
    reloginInFlight_ = false;
    auto waiters = std::move(reloginWaiters_);
    reloginWaiters_.clear();
    for (auto& w : waiters) w(ok, why);
  };
  LoginWithCustomID(
      true, [finish](const LoginResult&) { finish(true, BackendError{}); },
      [finish](const BackendError& e) { finish(false, e); });
}

// fail is passed twice on purpose: As() uses it for a reply that does not read, call() for a
// request that failed; one reply takes just one of these ways.
void BackendClient::LoginWithCustomID(bool createAccount, BackendDone<LoginResult> done, BackendFail fail) {
  json body{{"customId", customId_},
            {"createAccount", createAccount},
            {"infoRequestParameters", {{"getUserVirtualCurrency", true}, {"getUserAccountInfo", true}}}};
  call("/v1/login", std::move(body),
       As<LoginResult>("login", BackendDone<LoginResult>([this, done](const LoginResult& r) {
                         // The session is stored before done runs, so done, and the waiters of a
                         // relogin, can send ticketed calls straight away.
                         ticket_ = r.sessionTicket;
                         playerId_ = r.playerId;
                         ++logins_;
                         if (done) done(r);
                       }),
                       fail),
       fail);
}

// The record sits one level down, under "accountInfo", so As(), which reads the whole reply, does
// not fit. `why` stays empty only when that key is missing, which picks the message.
void BackendClient::GetAccountInfo(BackendDone<AccountInfo> done, BackendFail fail) {
  call("/v1/account", json::object(),
       [done, fail](const json& j) {
         AccountInfo info;
         std::string why;
         if (!j.contains("accountInfo") || !ReadRecord(j["accountInfo"], info, why)) {
           if (fail) fail(BackendError{200, "InvalidReply", "account: " + (why.empty() ? "accountInfo is missing" : why), {}});
           return;
         }
         if (done) done(info);
       },
       fail);
}

void BackendClient::UpdateUserTitleDisplayName(const std::string& name, BackendDone<std::string> done, BackendFail fail) {
  call("/v1/display-name", json{{"displayName", name}},
       [done, fail](const json& j) {
         if (!j.contains("displayName") || !j["displayName"].is_string()) {
           if (fail) fail(BackendError{200, "InvalidReply", "display name: displayName is missing", {}});
           return;
         }
         // Hands on the name from the reply rather than the one sent, so the caller sees what the
         // server reports.
         if (done) done(j["displayName"].get<std::string>());
       },
       fail);
}

namespace {
// Reader shared by updating and fetching statistics. One entry that does not read fails the whole
// reply, so done does not get a partial list.
BackendDone<json> Statistics(BackendDone<std::vector<StatisticValue>> done, BackendFail fail) {
  return [done, fail](const json& j) {
    std::vector<StatisticValue> out;
    if (!j.contains("statistics") || !j["statistics"].is_array()) {
      if (fail) fail(BackendError{200, "InvalidReply", "statistics: the list is missing", {}});
      return;
    }
    for (const json& s : j["statistics"]) {
      StatisticValue v;
      std::string why;
      if (!ReadRecord(s, v, why)) {
        if (fail) fail(BackendError{200, "InvalidReply", "statistics: " + why, {}});
        return;
      }
      out.push_back(v);
    }
    if (done) done(out);
  };
}
}  // namespace

void BackendClient::UpdatePlayerStatistics(const std::vector<std::pair<std::string, int64_t>>& stats,
                                           BackendDone<std::vector<StatisticValue>> done, BackendFail fail) {
  // Made an array explicitly so that empty `stats` are sent as [] and not as null.
  json list = json::array();
  for (const auto& [name, value] : stats) list.push_back(json{{"statisticName", name}, {"value", value}});
  call("/v1/statistics/update", json{{"statistics", list}}, Statistics(std::move(done), fail), fail);
}

void BackendClient::GetPlayerStatistics(BackendDone<std::vector<StatisticValue>> done, BackendFail fail) {
  call("/v1/statistics", json::object(), Statistics(std::move(done), fail), fail);
}

void BackendClient::GetLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                                   BackendDone<LeaderboardResult> done, BackendFail fail) {
  call("/v1/leaderboard",
       json{{"statisticName", statistic}, {"startPosition", startPosition}, {"maxResultsCount", maxResults}},
       As<LeaderboardResult>("leaderboard", std::move(done), fail), fail);
}

void BackendClient::GetLeaderboardAroundPlayer(const std::string& statistic, int maxResults,
                                               BackendDone<LeaderboardResult> done, BackendFail fail) {
  call("/v1/leaderboard/around", json{{"statisticName", statistic}, {"maxResultsCount", maxResults}},
       As<LeaderboardResult>("leaderboard", std::move(done), fail), fail);
}

void BackendClient::GetUserInventory(BackendDone<InventoryResult> done, BackendFail fail) {
  call("/v1/inventory", json::object(), As<InventoryResult>("inventory", std::move(done), fail), fail);
}

void BackendClient::ExecuteCloudScript(const std::string& functionName, std::optional<json> parameter,
                                       bool generatePlayStreamEvent, BackendDone<ExecuteCloudScriptResult> done,
                                       BackendFail fail) {
  json body{{"functionName", functionName}, {"generatePlayStreamEvent", generatePlayStreamEvent}};
  // Without a parameter the key is left out altogether, rather than sent as null.
  if (parameter) body["functionParameter"] = *parameter;
  call("/v1/functions/execute", std::move(body), As<ExecuteCloudScriptResult>("function", std::move(done), fail), fail);
}

// Works outside the API: no ticket, no BackendError and no change to reachable(). The raw response
// goes to done for failures too, so the callback must check it.
void BackendClient::Get(const std::string& url, engine::net::HttpCallback done) {
  if (url.empty() || !http_) {
    later([done, finished = !http_] {
      engine::net::HttpResponse r;
      r.error = finished ? "the client has finished" : "no backend is configured";
      if (done) done(r);
    });
    return;
  }
  engine::net::HttpRequest req;
  req.url = url;
  req.timeoutSeconds = timeout_;
  req.maxBodyBytes = kMaxReplyBytes;
  const uint64_t gen = generation_;
  http_->send(std::move(req), [this, gen, done](const engine::net::HttpResponse& r) {
    if (gen != generation_) return;
    if (done) done(r);
  });
}

void BackendClient::Put(const std::string& url, const std::string& body, bool withTicket,
                        engine::net::HttpCallback done) {
  if (!http_) {
    later([done] {
      engine::net::HttpResponse r;
      r.error = "the client has finished";
      if (done) done(r);
    });
    return;
  }
  engine::net::HttpRequest req;
  req.method = "PUT";
  req.url = url;
  req.body = body;
  req.timeoutSeconds = timeout_;
  req.maxBodyBytes = kMaxReplyBytes;
  req.headers.emplace_back("Content-Type", "application/json");
  // Without a session the request still goes out, just without the header.
  if (withTicket && !ticket_.empty()) req.headers.emplace_back("Authorization", "Bearer " + ticket_);
  const uint64_t gen = generation_;
  http_->send(std::move(req), [this, gen, done](const engine::net::HttpResponse& r) {
    if (gen != generation_) return;
    if (done) done(r);
  });
}

// Clearing the URL as well makes hasBackend() false; configure() can bring the client back by
// building a new transport.
void BackendClient::finish() {
  http_.reset();
  baseUrl_.clear();
}

// Returns how many callbacks ran: the deferred ones first, then what the transport reports.
int BackendClient::poll() {
  int ran = 0;
  // Callbacks may queue more work; what they queue runs on the next poll.
  auto due = std::move(later_);
  later_.clear();
  for (auto& fn : due) {
    fn();
    ++ran;
  }
  return ran + (http_ ? http_->poll() : 0);
}

// Read this as zero or not zero: a relogin adds one on top of what the transport counts for its
// login request.
size_t BackendClient::pending() const {
  return (http_ ? http_->pending() : 0) + later_.size() + (reloginInFlight_ ? 1 : 0);
}

// Runs no callbacks itself; follow it with poll(). Deferred callbacks count as ready, so it
// returns at once when there are some.
bool BackendClient::waitForCompletion(double seconds) {
  if (!later_.empty()) return true;
  return http_ ? http_->waitForCompletion(seconds) : true;
}
