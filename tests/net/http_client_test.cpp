// The HTTP client against a real server on a loopback port.
#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

using namespace engine::net;

namespace {
// Serves fixed routes from its own thread for as long as the object lives. Tests declare it before
// the client, so it is destroyed after it.
class LoopbackServer {
 public:
  LoopbackServer() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      // Joins header and body so that one comparison checks both: a JSON post of {"a":1} comes
      // back as application/json|{"a":1}.
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    server_.Put("/db/tag.json", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.body, "application/json");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server_.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
      // Five times the 0.3 s timeout used below, so that request gives up well before the reply.
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      res.set_content("late", "text/plain");
    });
    server_.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    // Binding before the thread starts makes the port known to url() at once. The constructor then
    // waits for the loop to run, so that stop() meets a running server.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LoopbackServer() {
    // stop() makes the listening call return; without it the join would wait forever.
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};
}  // namespace

TEST(HttpClient, RepliesArriveOnlyThroughPoll) {
  LoopbackServer server;
  HttpClient client;
  const std::thread::id mainThread = std::this_thread::get_id();
  struct Case {
    HttpRequest request;
    int status;
    std::string body;
  };
  std::vector<Case> cases = {
      {{"GET", server.url("/hello")}, 200, "hi"},
      {{"POST", server.url("/echo"), {{"Content-Type", "application/json"}}, R"({"a":1})"}, 200, R"(application/json|{"a":1})"},
      {{"PUT", server.url("/db/tag.json"), {}, R"({"x":2})"}, 200, R"({"x":2})"},
      {{"GET", server.url("/missing")}, 404, ""},
  };
  // Sized up front and filled by index, so the checks don't depend on the order in which replies
  // arrive.
  std::vector<HttpResponse> got(cases.size());
  int calls = 0;
  for (size_t i = 0; i < cases.size(); ++i) {
    client.send(cases[i].request, [&, i](const HttpResponse& r) {
      EXPECT_EQ(std::this_thread::get_id(), mainThread);
      got[i] = r;
      ++calls;
    });
  }
  // Gives the loopback replies time to come in, so a callback fired from a worker thread would
  // already have been counted.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(calls, 0);  // nothing runs behind the game's back
  ASSERT_TRUE(client.waitAll(10));
  EXPECT_EQ(calls, static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(got[i].status, cases[i].status) << cases[i].request.url;
    EXPECT_EQ(got[i].body, cases[i].body) << cases[i].request.url;
    // A 404 is still a completed exchange: error stays empty, and only ok() tells it from a
    // success.
    EXPECT_TRUE(got[i].error.empty());
  }
  EXPECT_TRUE(got[0].ok());
  EXPECT_FALSE(got[3].ok());
}

TEST(HttpClient, TransportFailuresAreReportedNotThrown) {
  LoopbackServer server;
  HttpClient client;
  std::vector<HttpResponse> got;
  auto keep = [&](const HttpResponse& r) { got.push_back(r); };
  // Port 1 stands for an address where nothing listens, so the connection is refused.
  client.get("http://127.0.0.1:1/nothing-listens", keep);
  client.get("file:///etc/passwd", keep);
  client.get(server.url("/redirect-to-file"), keep);
  HttpRequest slow{"GET", server.url("/slow")};
  slow.timeoutSeconds = 0.3;
  client.send(slow, keep);
  ASSERT_TRUE(client.waitAll(10));
  ASSERT_EQ(got.size(), 4u);
  for (const HttpResponse& r : got) {
    EXPECT_FALSE(r.ok());
    // A failure must carry a reason, either an error text or an HTTP status. The check is loose
    // because a redirect that isn't followed may still bring a status.
    EXPECT_FALSE(r.error.empty() && r.status == 0);
  }
  EXPECT_NE(got[1].error.find("unsupported URL"), std::string::npos);
  EXPECT_TRUE(got[2].body.find("root:") == std::string::npos);  // the redirect never reads a file
  EXPECT_FALSE(got[3].error.empty());
}

TEST(HttpClient, CancelledAndOutlivedRequestsNeverCallBack) {
  LoopbackServer server;
  // Lives outside the inner block because the callbacks hold a reference to it while the client is
  // being destroyed.
  int calls = 0;
  {
    HttpClient client;
    RequestId id = client.get(server.url("/hello"), [&](const HttpResponse&) { ++calls; });
    client.cancel(id);
    // A cancelled request must not keep waitAll from finishing.
    ASSERT_TRUE(client.waitAll(10));
    EXPECT_EQ(calls, 0);
    client.get(server.url("/slow"), [&](const HttpResponse&) { ++calls; });
  }  // destroyed with a request in flight
  EXPECT_EQ(calls, 0);
}

TEST(HttpClient, UrlEncoding) {
  // The slash is escaped too, so this encodes a single component, not a whole URL. The é is two
  // UTF-8 bytes, C3 and A9, each escaped on its own.
  EXPECT_EQ(urlEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
  EXPECT_EQ(urlEncode("Safe-_.~09"), "Safe-_.~09");
}
