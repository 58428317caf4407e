// Asynchronous HTTP over libcurl. Requests run on a few worker threads (one slow server does
// not hold up the rest); their completions are queued and handed to the game on the main
// thread by poll(), once per frame, so game code never sees another thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine::net {

struct HttpRequest {
  std::string method = "GET";  // GET, POST, PUT, DELETE
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  double timeoutSeconds = 15;
  // A reply body longer than this ends the transfer with an error; 0 is no limit.
  size_t maxBodyBytes = 0;
  // False: a 3xx answer is handed back as it is (status and Location), as a browser sees it.
  bool followRedirects = true;
};

struct HttpResponse {
  int status = 0;          // HTTP status; 0 when no response arrived
  std::string body;
  std::string error;       // transport failure (refused, timed out, bad URL); empty on any HTTP reply
  // The last answer's header lines, names as sent.
  std::vector<std::pair<std::string, std::string>> headers;
  // The first header of that name (letter case ignored); empty when absent.
  std::string header(const std::string& name) const;
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
};

using HttpCallback = std::function<void(const HttpResponse&)>;
using RequestId = uint64_t;

class HttpClient {
 public:
  explicit HttpClient(int workers = 1);
  ~HttpClient();  // cancels what is still running; their callbacks are not called
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues a request; `done` runs later on the thread that calls poll().
  RequestId send(HttpRequest request, HttpCallback done);
  RequestId get(const std::string& url, HttpCallback done);
  RequestId postJson(const std::string& url, const std::string& json, HttpCallback done,
                     std::vector<std::pair<std::string, std::string>> headers = {});
  RequestId putJson(const std::string& url, const std::string& json, HttpCallback done);
  // The callback of a request not yet delivered will not be called.
  void cancel(RequestId id);

  // Delivers finished requests' callbacks; returns how many ran.
  int poll();
  // Requests queued, running or finished but not yet delivered.
  size_t pending() const;
  // Blocks until nothing is pending (delivering callbacks) or the time runs out; tools and tests.
  bool waitAll(double timeoutSeconds);
  // Blocks until a finished request waits for poll(), nothing is pending, or the time runs out;
  // true when a completion is ready. Lets a scripted frame wait for the network, not spin.
  bool waitForCompletion(double timeoutSeconds);

 private:
  struct Job {
    RequestId id;
    HttpRequest request;
    HttpCallback done;
  };
  struct Finished {
    RequestId id;
    HttpResponse response;
    HttpCallback done;
  };
  void worker();
  HttpResponse perform(const HttpRequest& r);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finishedCv_;
  std::deque<Job> queue_;
  std::deque<Finished> finished_;
  std::map<RequestId, bool> cancelled_;
  size_t inFlight_ = 0;
  RequestId nextId_ = 1;
  std::atomic<bool> stop_{false};  // also aborts a transfer in flight
  std::vector<std::thread> threads_;
};

// Percent-encodes a query parameter value.
std::string urlEncode(const std::string& text);

}  // namespace engine::net
