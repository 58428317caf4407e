/*
 * Runs HTTP requests on a pool of worker threads and hands the answers back on whichever thread
 * calls poll(). A request goes from send() into a locked queue, a worker takes it and performs one
 * blocking libcurl transfer, and the response waits in a finished list until poll() runs its
 * callback. One mutex guards the queue, the finished list, the cancel marks and the in-flight
 * count; transfers and callbacks run without it. Callbacks need someone to keep calling poll() or
 * waitAll().
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace engine::net {
namespace {

struct CurlGlobal {
  CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
  ~CurlGlobal() { curl_global_cleanup(); }
};

struct BodySink {
  std::string* body;
  size_t limit;
  bool overflow = false;
};

// libcurl takes a return value other than the byte count as a failure and ends the transfer. A
// limit of 0 means no limit. With a limit of 10 and 8 bytes held, a chunk of 2 is kept, while a
// chunk of 3 ends the transfer with none of it stored.
size_t appendBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  if (sink->limit && sink->body->size() + size * count > sink->limit) {
    sink->overflow = true;
    return 0;  // ends the transfer
  }
  sink->body->append(data, size * count);
  return size * count;
}

// A nonzero return makes libcurl abort, so destroying the client need not wait for a slow transfer
// to finish or time out.
int abortWhenStopping(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

}  // namespace

HttpClient::HttpClient(int workers) {
  // Constructed once, by the first client and before its threads exist, then shared by later
  // clients.
  static CurlGlobal global;
  for (int i = 0; i < std::max(1, workers); ++i) threads_.emplace_back([this] { worker(); });
}

// Queued requests are dropped and their callbacks never run; transfers under way are aborted
// through stop_. The flag is set under the mutex so that a worker between testing its wait
// condition and going to sleep cannot miss the wake-up.
HttpClient::~HttpClient() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    queue_.clear();
  }
  wake_.notify_all();
  finishedCv_.notify_all();
  for (std::thread& t : threads_) t.join();
}

RequestId HttpClient::send(HttpRequest request, HttpCallback done) {
  RequestId id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = nextId_++;
    queue_.push_back({id, std::move(request), std::move(done)});
  }
  wake_.notify_one();
  return id;
}

RequestId HttpClient::get(const std::string& url, HttpCallback done) {
  HttpRequest r;
  r.url = url;
  return send(std::move(r), std::move(done));
}

RequestId HttpClient::postJson(const std::string& url, const std::string& json, HttpCallback done,
                               std::vector<std::pair<std::string, std::string>> headers) {
  HttpRequest r;
  r.method = "POST";
  r.url = url;
  r.body = json;
  r.headers = std::move(headers);
  r.headers.emplace_back("Content-Type", "application/json");
  return send(std::move(r), std::move(done));
}

RequestId HttpClient::putJson(const std::string& url, const std::string& json, HttpCallback done) {
  HttpRequest r;
  r.method = "PUT";
  r.url = url;
  r.body = json;
  r.headers.emplace_back("Content-Type", "application/json");
  return send(std::move(r), std::move(done));
}

// Only leaves a mark: the transfer still runs and counts as pending, and poll() then drops the
// callback and erases the mark.
void HttpClient::cancel(RequestId id) {
  std::lock_guard<std::mutex> lock(mutex_);
  cancelled_[id] = true;
}

int HttpClient::poll() {
  std::deque<Finished> ready;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the whole list at once lets callbacks run unlocked, so they may call send(), cancel()
    // or poll() themselves.
    ready.swap(finished_);
  }
  int ran = 0;
  for (Finished& f : ready) {
    bool skip;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Looked up just before each callback, so one callback can still cancel a later one of the
      // same batch.
      skip = cancelled_.erase(f.id) > 0;
    }
    if (skip || !f.done) continue;
    f.done(f.response);
    ++ran;
  }
  return ran;
}

size_t HttpClient::pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return queue_.size() + inFlight_ + finished_.size();
}

// Runs callbacks while it waits, and requests they send extend the wait. False means the time ran
// out with work still pending.
bool HttpClient::waitAll(double timeoutSeconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (pending() > 0) {
    poll();
    if (pending() == 0) break;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Sleeps until an answer is ready for poll(), without running callbacks. It returns false at once
// when nothing is queued, in flight or finished.
bool HttpClient::waitForCompletion(double timeoutSeconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  finishedCv_.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
    return stop_ || !finished_.empty() || (queue_.empty() && inFlight_ == 0);
  });
  return !finished_.empty();
}

void HttpClient::worker() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      ++inFlight_;
    }
    HttpResponse response = perform(job.request);
    std::lock_guard<std::mutex> lock(mutex_);
    // The count drops and the answer is added under one lock, so pending() never misses a request
    // between the two.
    --inFlight_;
    if (stop_) return;
    finished_.push_back({job.id, std::move(response), std::move(job.done)});
    finishedCv_.notify_all();
  }
}

namespace {
// Keeps the header lines of the last answer (a followed redirect starts a new list).
size_t collectHeader(char* data, size_t size, size_t count, void* user) {
  auto* headers = static_cast<std::vector<std::pair<std::string, std::string>>*>(user);
  const size_t n = size * count;
  std::string line(data, n);
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  // Each answer begins with a status line, so clearing here leaves only the headers of the final
  // one.
  if (line.rfind("HTTP/", 0) == 0) {
    headers->clear();
    return n;
  }
  const size_t colon = line.find(':');
  if (colon == std::string::npos || colon == 0) return n;
  if (headers->size() >= 200) return n;  // a flood of headers is not kept
  size_t v = colon + 1;
  while (v < line.size() && (line[v] == ' ' || line[v] == '\t')) ++v;
  headers->emplace_back(line.substr(0, colon), line.substr(v));
  return n;
}
}  // namespace

// Names match without regard to case and the first match wins; an absent header gives an empty
// string.
std::string HttpResponse::header(const std::string& name) const {
  for (const auto& [k, v] : headers) {
    if (k.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < k.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(k[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return v;
  }
  return {};
}

// Runs on a worker without the lock, with a fresh curl handle for each request. A failure is told
// by a non-empty error; an answer such as 404 is not a failure and arrives as a status.
HttpResponse HttpClient::perform(const HttpRequest& r) {
  HttpResponse out;
  if (r.url.rfind("http://", 0) != 0 && r.url.rfind("https://", 0) != 0) {
    out.error = "unsupported URL (only http and https): " + r.url;
    return out;
  }
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = "cannot start an HTTP request";
    return out;
  }
  curl_slist* headers = nullptr;
  for (auto& [k, v] : r.headers) headers = curl_slist_append(headers, (k + ": " + v).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
  // Only web protocols, also on redirects: a URL from outside never reaches a file or another scheme.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, r.followRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &out.headers);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which is needed with several threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeoutSeconds * 1000));
  // Connecting gets at most 10 s of the total: a timeout of 30 s gives 10000 ms here, one of 3 s
  // gives 3000 ms.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(r.timeoutSeconds, 10.0) * 1000));
  // libcurl calls the progress function, and so notices stop_, only with this option at 0.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abortWhenStopping);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &stop_);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
  BodySink sink{&out.body, r.maxBodyBytes};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  if (r.method == "POST") {
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps the pointer and does not copy the body, so r must outlive the transfer. The
    // explicit size lets a body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
  } else if (r.method == "PUT" || r.method == "DELETE" || r.method == "PATCH") {
    // Replaces only the method word; the post fields are what make libcurl send the body.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, r.body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
  } else if (r.method != "GET") {
    out.error = "unsupported HTTP method " + r.method;
  }
  if (out.error.empty()) {
    CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
      out.error = sink.overflow ? "reply larger than " + std::to_string(r.maxBodyBytes) + " bytes" : curl_easy_strerror(code);
      // A partial body is not handed out with an error.
      out.body.clear();
    } else {
      long status = 0;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
      out.status = static_cast<int>(status);
    }
  }
  // libcurl does not copy the header list, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return out;
}

// Encodes byte by byte for a single URL part, since "/" and "&" are escaped too. A space (0x20)
// becomes "%20", its high four bits giving the 2 and its low four the 0; a two-byte UTF-8
// character becomes two escapes.
std::string urlEncode(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace engine::net
