// The game's backend client against the real server on loopback: every call as the online
// controllers make it, each reply read into its record, the errors the server answers, an
// expired session signed in again once, and backends that refuse, hang or answer nonsense.
#include "online_fixture.h"

#include "online/backend_records.h"

#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <optional>
#include <thread>

using json = nlohmann::json;
using namespace onlinetest;

namespace {

// Records how one call ended. Both fields empty means no callback has run yet, which the helpers
// below report as "no reply".
template <typename T>
struct Outcome {
  std::optional<T> value;
  std::optional<BackendError> error;
  // The callbacks capture this, so the Outcome must stay in place until the client has been
  // drained or destroyed.
  BackendDone<T> done() {
    return [this](const T& v) { value = v; };
  }
  BackendFail fail() {
    return [this](const BackendError& e) { error = e; };
  }
};

// Signs in and waits for the reply. It uses EXPECT because gtest's ASSERT macros need a function
// returning void; on failure the caller gets an empty LoginResult.
LoginResult LogIn(BackendClient& c) {
  Outcome<LoginResult> o;
  c.LoginWithCustomID(true, o.done(), o.fail());
  EXPECT_TRUE(Drain(c));
  EXPECT_TRUE(o.value) << (o.error ? o.error->GenerateErrorReport() : "no reply");
  return o.value.value_or(LoginResult{});
}

// Runs one server function to its end and reads the result as ResponseData. A refused call already
// fails the test here, so tests that expect an error call ExecuteCloudScript themselves.
ResponseData Call(BackendClient& c, const std::string& fn, std::optional<json> params) {
  Outcome<ExecuteCloudScriptResult> o;
  c.ExecuteCloudScript(fn, params, true, o.done(), o.fail());
  EXPECT_TRUE(Drain(c));
  EXPECT_TRUE(o.value) << fn << ": " << (o.error ? o.error->GenerateErrorReport() : "no reply");
  ResponseData d;
  std::string why;
  // Without a reply there is nothing to read, so d keeps its defaults and the caller's own checks
  // fail as well.
  if (o.value) EXPECT_TRUE(ReadRecord(o.value->functionResult, d, why)) << fn << ": " << why;
  return d;
}

// A server that accepts connections and answers with a fixed raw reply, or never.
class FakeServer {
 public:
  // Serves one connection at a time, reads once and never looks at the request, so every path gets
  // the same reply.
  explicit FakeServer(std::optional<std::string> reply) : reply_(std::move(reply)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 8);
    // The port was left at zero, so the kernel picked a free one at bind; getsockname writes it
    // into a, in network byte order.
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] {
      while (!stop_) {
        int c = ::accept(fd_, nullptr, nullptr);
        if (c < 0) break;
        char buf[4096];
        (void)::recv(c, buf, sizeof buf, 0);
        // A client may hang up partway through a large reply. MSG_NOSIGNAL turns that into an
        // error return, where SIGPIPE would end the test program.
        if (reply_) {
          (void)::send(c, reply_->data(), reply_->size(), MSG_NOSIGNAL);
          ::close(c);
        } else {
          // Kept open on purpose: closing it would tell the client at once that no reply is
          // coming, and the hang would not be tested.
          held_.push_back(c);  // never answered
        }
      }
    });
  }
  ~FakeServer() {
    // Set before the socket is shut down, so the thread finds the flag when accept returns and
    // leaves its loop.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    // held_ has no lock because only the thread touches it until this join; the sockets are closed
    // after it.
    thread_.join();
    for (int c : held_) ::close(c);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  std::optional<std::string> reply_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
  std::thread thread_;
};

// Content-Length is counted from the body, so "[1,2,3]" announces 7 bytes. Connection: close
// matches FakeServer, which hangs up after each reply.
std::string HttpReply(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

// One long session in which later steps build on earlier ones: the name set here appears on the
// leaderboard, the 40 points are read back, and the player's id serves as the referral code.
// Moving a step changes what the following ones expect.
TEST(BackendClient, EveryCallOfTheOnlineLayerReadsTheServersRealReplies) {
  LiveServer live;
  BackendClient c;
  c.configure(live.url(), "device-aaaa-1111");
  LoginResult login = LogIn(c);
  EXPECT_TRUE(login.newlyCreated);
  EXPECT_EQ(login.playerId.size(), 16u);
  EXPECT_TRUE(c.loggedIn());
  // at() throws when the currency is missing, so a balance left out of the reply fails the test
  // instead of passing as zero.
  EXPECT_EQ(login.userVirtualCurrency.at("PT"), 0);
  EXPECT_EQ(login.userVirtualCurrency.at("SR"), 0);
  ASSERT_TRUE(login.accountInfo);
  // A new player has no name at all, which is kept apart from an empty one.
  EXPECT_FALSE(login.accountInfo->displayName);

  Outcome<AccountInfo> account;
  c.GetAccountInfo(account.done(), account.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(account.value);
  EXPECT_EQ(account.value->playerId, login.playerId);
  EXPECT_FALSE(account.value->displayName);

  Outcome<std::string> name;
  c.UpdateUserTitleDisplayName("Hooper", name.done(), name.fail());
  ASSERT_TRUE(Drain(c));
  EXPECT_EQ(name.value.value_or(""), "Hooper");

  // Server functions answer the records the controllers read.
  ResponseData created = Call(c, "createUser", std::nullopt);
  EXPECT_EQ(created.type, "createUser");
  EXPECT_TRUE(created.success);
  ResponseData added = Call(c, "addPoint", json{{"amount", 40}});
  EXPECT_EQ(added.type, "addPoint");
  // ResponseData carries its value as text, so numbers are compared as strings here, while
  // ResponseGetKelvet below holds a float.
  EXPECT_EQ(added.data, "40");
  ResponseData points = Call(c, "getPoints", std::nullopt);
  EXPECT_EQ(points.data, "40");
  ResponseData redeemed = Call(c, "getsatRedeemed", std::nullopt);
  EXPECT_EQ(redeemed.type, "getsatRedeemed");
  EXPECT_EQ(redeemed.data, "0");
  ResponseData day = Call(c, "hasDayPassed", std::nullopt);
  EXPECT_EQ(day.type, "hasDayPassed");

  // Called without the helper because the result goes into a different record type.
  Outcome<ExecuteCloudScriptResult> kelvet;
  c.ExecuteCloudScript("getKelvet", std::nullopt, false, kelvet.done(), kelvet.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(kelvet.value);
  ResponseGetKelvet k;
  std::string why;
  ASSERT_TRUE(ReadRecord(kelvet.value->functionResult, k, why)) << why;
  EXPECT_EQ(k.type, "getKelvet");
  EXPECT_FLOAT_EQ(k.data, 0.0f);

  Outcome<ExecuteCloudScriptResult> withdraw;
  c.ExecuteCloudScript("withdrawKelvet",
                       json{{"address", "0x" + std::string(40, 'a')}, {"amountInKelvet", 1.0}, {"symbol", "KELVET"},
                            {"market", "ethereum"}, {"timestamp", kStartMs / 1000}},
                       false, withdraw.done(), withdraw.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(withdraw.value) << withdraw.error->GenerateErrorReport();
  ResponseDataWithdraw w;
  ASSERT_TRUE(ReadRecord(withdraw.value->functionResult, w, why)) << why;
  EXPECT_EQ(w.type, "withdrawKelvet");
  // The request itself succeeds and the refusal is inside the record, so this is a value with
  // success false, not an error.
  EXPECT_FALSE(w.success);  // no tokens to withdraw

  // Scores, statistics and leaderboards.
  ResponseData high = Call(c, "UpdateHighScore", json{{"amount", 1200}});
  EXPECT_EQ(high.data, "1200");
  Outcome<std::vector<StatisticValue>> stats;
  c.UpdatePlayerStatistics({{"PlayerScore", 900}}, stats.done(), stats.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(stats.value && stats.value->size() == 1u);
  EXPECT_EQ((*stats.value)[0].statisticName, "PlayerScore");
  EXPECT_EQ((*stats.value)[0].value.value_or(-1), 1200);  // the period's best is kept
  Outcome<std::vector<StatisticValue>> all;
  c.GetPlayerStatistics(all.done(), all.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(all.value);
  EXPECT_EQ(all.value->size(), 3u);
  Outcome<LeaderboardResult> top;
  c.GetLeaderboard("PlayerScore", 0, 10, top.done(), top.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(top.value);
  // Only one player exists on this server so far; the second signs in further down.
  ASSERT_EQ(top.value->leaderboard.size(), 1u);
  EXPECT_EQ(top.value->leaderboard[0].displayName.value_or(""), "Hooper");
  EXPECT_EQ(top.value->leaderboard[0].value, 1200);
  Outcome<LeaderboardResult> around;
  c.GetLeaderboardAroundPlayer("Daily", 1, around.done(), around.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(around.value);
  EXPECT_EQ(around.value->leaderboard.at(0).playerId, login.playerId);

  // Referral: a second player redeems the first one's code.
  BackendClient friendClient;
  // Another device id makes another account, as a code needs a second player to redeem it.
  friendClient.configure(live.url(), "device-bbbb-2222");
  LogIn(friendClient);
  Outcome<ExecuteCloudScriptResult> redeem;
  friendClient.ExecuteCloudScript("RedeemReferral", json{{"referralCode", login.playerId}}, true, redeem.done(),
                                  redeem.fail());
  ASSERT_TRUE(Drain(friendClient));
  ASSERT_TRUE(redeem.value);
  // The same result is read twice, as ActionResponse and as ResponseData, so the reply must
  // satisfy both records.
  ActionResponse action;
  ASSERT_TRUE(ReadRecord(redeem.value->functionResult, action, why)) << why;
  EXPECT_FALSE(action.error);
  EXPECT_EQ(action.responseCode, 200);
  ResponseData rd;
  ASSERT_TRUE(ReadRecord(redeem.value->functionResult, rd, why)) << why;
  EXPECT_TRUE(rd.success);
  Outcome<InventoryResult> inv;
  friendClient.GetUserInventory(inv.done(), inv.fail());
  ASSERT_TRUE(Drain(friendClient));
  ASSERT_TRUE(inv.value);
  ASSERT_EQ(inv.value->inventory.size(), 1u);
  EXPECT_EQ(inv.value->inventory[0].itemId, "referralBadge");
  EXPECT_EQ(inv.value->virtualCurrency.at("PT"), 50);

  // World time for the day checks.
  engine::net::HttpResponse time;
  c.Get(live.url() + "/api/ip", [&](const engine::net::HttpResponse& r) { time = r; });
  ASSERT_TRUE(Drain(c));
  WorldTimeData wt;
  ASSERT_TRUE(ReadRecordText(time.body, wt, why)) << why;
  // The first 19 characters cover the date and time down to seconds; whatever follows them is not
  // compared.
  EXPECT_EQ(wt.datetime.substr(0, 19), "2026-12-23T10:00:00");
}

TEST(BackendClient, ServerErrorsArriveAsFailuresWithTheirNames) {
  LiveServer live;
  // Two clients with different device ids are two players, so the second can collide with the
  // first one's name.
  BackendClient a, b;
  a.configure(live.url(), "device-name-1");
  b.configure(live.url(), "device-name-2");
  LogIn(a);
  LogIn(b);
  Outcome<std::string> first, taken, invalid;
  a.UpdateUserTitleDisplayName("Swish", first.done(), first.fail());
  ASSERT_TRUE(Drain(a));
  // Differs from the taken name only in case, so the expected 409 shows that names are compared
  // without regard to it.
  b.UpdateUserTitleDisplayName("SWISH", taken.done(), taken.fail());
  // The escape ends at "p", which is no hex digit, so the name holds a control character with the
  // value 1.
  b.UpdateUserTitleDisplayName("no\x01pe", invalid.done(), invalid.fail());
  ASSERT_TRUE(Drain(b));
  ASSERT_TRUE(first.value);
  ASSERT_TRUE(taken.error);
  EXPECT_EQ(taken.error->httpCode, 409);
  EXPECT_EQ(taken.error->error, "NameNotAvailable");
  ASSERT_TRUE(invalid.error);
  EXPECT_EQ(invalid.error->error, "InvalidDisplayName");
  EXPECT_NE(invalid.error->GenerateErrorReport().find("HTTP:400"), std::string::npos);

  Outcome<ExecuteCloudScriptResult> zero, unknown;
  // Both calls wait in the same client, each with its own Outcome, so neither error can be
  // mistaken for the other.
  a.ExecuteCloudScript("addPoint", json{{"amount", 0}}, false, zero.done(), zero.fail());
  a.ExecuteCloudScript("noSuchFunction", std::nullopt, false, unknown.done(), unknown.fail());
  ASSERT_TRUE(Drain(a));
  ASSERT_TRUE(zero.error);
  EXPECT_EQ(zero.error->error, "InvalidParameter");
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->error, "FunctionNotFound");

  // Calls before any login fail at once, without a request.
  BackendClient fresh;
  fresh.configure(live.url(), "device-fresh");
  Outcome<AccountInfo> early;
  fresh.GetAccountInfo(early.done(), early.fail());
  ASSERT_TRUE(Drain(fresh));
  ASSERT_TRUE(early.error);
  EXPECT_EQ(early.error->error, "NotLoggedIn");
}

// Call() fails the test on any error, so a plain success after expiry already shows that the
// refusal was handled inside the client. loginCount then tells how many sign-ins that took.
TEST(BackendClient, AnExpiredTicketSignsInOnceAndTheCallIsRepeated) {
  LiveServer live;
  BackendClient c;
  c.configure(live.url(), "device-expire-1");
  LoginResult first = LogIn(c);
  Call(c, "addPoint", json{{"amount", 5}});
  // 25 h is 90,000,000 ms against 86,400,000 for the ticket. The server's clock is moved by hand,
  // so no real waiting is involved.
  live.clock->advance(25LL * 3600 * 1000);  // past the 24 h ticket
  ResponseData points = Call(c, "getPoints", std::nullopt);
  EXPECT_EQ(points.data, "5");
  EXPECT_EQ(c.loginCount(), 2);
  // The new sign-in must lead to the same account with a different ticket.
  EXPECT_EQ(c.playerId(), first.playerId);
  EXPECT_NE(c.sessionTicket(), first.sessionTicket);

  // Several calls refused together share one new sign-in.
  live.clock->advance(25LL * 3600 * 1000);
  // Two sign-ins have happened so far. One shared by the three calls makes 3, while one for each
  // call would make 5.
  int answered = 0;
  for (int i = 0; i < 3; ++i)
    c.ExecuteCloudScript("getPoints", std::nullopt, false, [&](const ExecuteCloudScriptResult&) { ++answered; }, nullptr);
  ASSERT_TRUE(Drain(c));
  EXPECT_EQ(answered, 3);
  EXPECT_EQ(c.loginCount(), 3);

  // A ticket the server never issued is refused, signed in again once, and then works.
  c.setTicketForTests("not-a-ticket");
  EXPECT_EQ(Call(c, "getPoints", std::nullopt).data, "5");
  // The clock has not moved since the last sign-in, so the replaced ticket text alone causes the
  // refusal and the fourth sign-in.
  EXPECT_EQ(c.loginCount(), 4);
}

// Runs one login against a broken server per case and expects a named error with no value and no
// session. A case without a reply is the server that hangs.
TEST(BackendClient, BackendsThatRefuseHangOrAnswerNonsenseAreFailuresNotSuccesses) {
  struct Case {
    const char* name;
    std::optional<std::string> reply;
    const char* error;
  };
  // The body holds 2,097,152 x characters and is well-formed JSON. Expecting NetworkError and not
  // InvalidReply means it is turned down before its missing fields matter.
  const std::string huge = std::string("{\"sessionTicket\":\"") + std::string(2u << 20, 'x') + "\"}";
  const Case cases[] = {
      {"not JSON", HttpReply(200, "<html>hello</html>"), "InvalidReply"},
      {"missing fields", HttpReply(200, R"({"sessionTicket":"t"})"), "InvalidReply"},
      {"wrong types", HttpReply(200, R"({"sessionTicket":"t","ticketExpires":"x","playerId":7,"newlyCreated":true})"),
       "InvalidReply"},
      {"an array", HttpReply(200, "[1,2,3]"), "InvalidReply"},
      {"a proxy's error page", HttpReply(502, "<h1>Bad gateway</h1>"), "ServiceUnavailable"},
      {"a huge reply", HttpReply(200, huge), "NetworkError"},
      {"a server that hangs", std::nullopt, "NetworkError"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Declared before the client, so the client is destroyed first, while the fake server still
    // holds its sockets.
    FakeServer fake(k.reply);
    BackendClient c;
    c.configure(fake.url(), "device-fake", 1.0);
    Outcome<LoginResult> o;
    c.LoginWithCustomID(true, o.done(), o.fail());
    // In the hanging case no reply ever comes, so the client has to give up by itself within this
    // wait.
    ASSERT_TRUE(Drain(c, 10));
    EXPECT_FALSE(o.value);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->error, k.error) << o.error->GenerateErrorReport();
    EXPECT_FALSE(c.loggedIn());
    if (!k.reply) {
      EXPECT_NE(o.error->errorMessage.find("did not answer"), std::string::npos) << o.error->errorMessage;
    }
  }
  // Nobody listening.
  BackendClient c;
  c.configure("http://127.0.0.1:1", "device-none", 2.0);
  Outcome<LoginResult> o;
  c.LoginWithCustomID(true, o.done(), o.fail());
  ASSERT_TRUE(Drain(c));
  ASSERT_TRUE(o.error);
  // Refusal to connect must be told apart from an answer the server gave, and must also mark the
  // backend as unreachable.
  EXPECT_TRUE(o.error->isNetwork());
  EXPECT_FALSE(c.reachable());
}

// finish() drops the backend for good until the next configure; calls made in between must still
// report back instead of staying silent.
TEST(BackendClient, AfterFinishEveryCallFailsAsOfflineUntilConfiguredAgain) {
  LiveServer live;
  BackendClient c;
  c.configure(live.url(), "device-finish-1");
  LogIn(c);
  ASSERT_TRUE(c.hasBackend());
  c.finish();
  EXPECT_FALSE(c.hasBackend());
  EXPECT_EQ(c.pending(), 0u);
  Outcome<AccountInfo> account;
  c.GetAccountInfo(account.done(), account.fail());
  // Optional, so a callback that never ran differs from one that brought a failed response.
  std::optional<engine::net::HttpResponse> put;
  c.Put(live.url() + "/anything", "{}", false, [&](const engine::net::HttpResponse& r) { put = r; });
  ASSERT_TRUE(Drain(c));
  EXPECT_FALSE(account.value);
  ASSERT_TRUE(account.error);
  EXPECT_EQ(account.error->error, "NoBackend");
  ASSERT_TRUE(put);
  EXPECT_FALSE(put->ok());
  // A session that starts again in the same process reaches the backend as before.
  c.configure(live.url(), "device-finish-1");
  EXPECT_TRUE(c.hasBackend());
  // LogIn returns an empty result on failure, so a filled-in id shows that the second session
  // really signed in.
  EXPECT_FALSE(LogIn(c).playerId.empty());
}
