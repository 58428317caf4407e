#include "engine/scene3d/content_prefetch.h"

#include "engine/core/content_file.h"
#include "engine/core/json_text.h"
#include "engine/core/usable_cores.h"
#include "engine/scene3d/content_path.h"

#include <malloc.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace engine {
namespace {

using nlohmann::json;

// Workers beside the main thread: enough to have the start's content parsed by the time it is
// asked for, few enough to leave the machine's other work alone.
int workerCount() {
  return std::clamp(usableCores() - 1, 1, 3);
}

class Prefetcher {
 public:
  ~Prefetcher() {
    drop();
    if (tidier_.joinable()) tidier_.join();
  }

  void add(const std::vector<std::string>& files) {
    std::lock_guard lock(mu_);
    for (const std::string& path : files) {
      if (byPath_.count(path)) continue;
      entries_.push_back(std::make_unique<Entry>());
      entries_.back()->path = path;
      byPath_[path] = entries_.back().get();
    }
    const int want = workerCount();
    while (running_ < want && next_ < entries_.size()) {
      ++running_;
      workers_.emplace_back([this] { work(); });
    }
  }

  // Once anything was parsed ahead, documents are freed on a thread of their own: the
  // thousands of nodes of a big one cost the start's thread milliseconds to free.
  void dispose(json&& doc) {
    std::unique_lock lock(mu_);
    if (entries_.empty() && !disposer_.joinable()) {
      lock.unlock();
      json gone = std::move(doc);
      return;
    }
    trash_.push_back(std::move(doc));
    if (!disposer_.joinable()) disposer_ = std::thread([this, generation = ++disposersStarted_] { freeTrash(generation); });
    lock.unlock();
    trashCv_.notify_one();
  }

  std::optional<json> take(const std::string& path, std::string_view bytes) {
    std::unique_lock lock(mu_);
    auto it = byPath_.find(path);
    if (it == byPath_.end()) return std::nullopt;
    Entry& e = *it->second;
    if (e.taken) return std::nullopt;
    e.taken = true;
    // Not begun yet: the caller parses it now rather than wait for its turn.
    if (!e.started) return std::nullopt;
    done_.wait(lock, [&] { return e.done; });
    std::optional<json> out;
    if (e.doc && e.bytes == bytes) out = std::move(e.doc);
    e.doc.reset();
    e.bytes = std::string();
    return out;
  }

  void finish() {
    std::unique_lock lock(mu_);
    done_.wait(lock, [&] { return running_ == 0; });
  }

  void drop() {
    std::vector<std::thread> workers;
    std::thread disposer;
    {
      std::lock_guard lock(mu_);
      stop_ = true;
      disposersRetired_ = disposersStarted_;  // the disposer frees what it holds, then ends
      workers.swap(workers_);
      disposer.swap(disposer_);
    }
    trashCv_.notify_all();
    for (std::thread& t : workers) t.join();
    if (tidier_.joinable()) tidier_.join();
    std::lock_guard lock(mu_);
    const bool used = !entries_.empty();
    next_ = 0;
    stop_ = false;
    if (!used && !disposer.joinable()) return;
    // The disposer's last documents, what is left of the entries, and the heaps the workers
    // parsed into (given back to the system, so the start leaves no more memory behind than
    // before it parsed ahead) are seen to on a thread of their own: the freeing and the
    // allocator's sorting of the start's freed pieces that it sets off cost milliseconds. The
    // next drop (the last one comes before the process ends) waits for it.
    tidier_ = std::thread([disposer = std::move(disposer), entries = std::move(entries_),
                           byPath = std::move(byPath_), used]() mutable {
      if (disposer.joinable()) disposer.join();
      entries.clear();
      byPath.clear();
#if defined(__GLIBC__)
      if (used) malloc_trim(0);
#else
      (void)used;
#endif
    });
    entries_.clear();
    byPath_.clear();
  }

 private:
  struct Entry {
    std::string path;
    bool started = false, done = false, taken = false;
    std::string bytes;
    std::optional<json> doc;
  };

  void work() {
    for (;;) {
      Entry* e = nullptr;
      {
        std::lock_guard lock(mu_);
        while (next_ < entries_.size() && entries_[next_]->taken) ++next_;
        if (stop_ || next_ >= entries_.size()) {
          --running_;
          done_.notify_all();
          return;
        }
        e = entries_[next_++].get();
        e->started = true;
      }
      std::string why;
      std::optional<std::string> bytes = readContentFile(e->path, why);
      std::optional<json> doc;
      if (bytes) {
        JsonTextError fault;
        doc = parseJsonText(*bytes, fault);
      }
      {
        std::lock_guard lock(mu_);
        e->done = true;
        e->bytes = bytes ? std::move(*bytes) : std::string();
        e->doc = std::move(doc);
      }
      done_.notify_all();
    }
  }

  // Frees what dispose() was handed, until a drop retires this disposer (it frees what it was
  // handed by then first).
  void freeTrash(uint64_t generation) {
    std::unique_lock lock(mu_);
    for (;;) {
      trashCv_.wait(lock, [&] { return disposersRetired_ >= generation || !trash_.empty(); });
      if (trash_.empty()) return;
      std::deque<json> batch;
      batch.swap(trash_);
      lock.unlock();
      batch.clear();
      lock.lock();
    }
  }

  std::mutex mu_;
  std::condition_variable done_, trashCv_;
  std::deque<json> trash_;
  std::thread disposer_;
  std::thread tidier_;  // frees what a drop let go of
  std::vector<std::unique_ptr<Entry>> entries_;  // in the order asked for
  std::map<std::string, Entry*> byPath_;
  size_t next_ = 0;  // the next entry a worker takes up
  int running_ = 0;
  bool stop_ = false;
  uint64_t disposersStarted_ = 0, disposersRetired_ = 0;  // a disposer ends once retired
  std::vector<std::thread> workers_;
};

Prefetcher& prefetcher() {
  static Prefetcher p;
  return p;
}

}  // namespace

void prefetchContentJson(const std::vector<std::string>& folders) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  for (const std::string& folder : folders) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(contentFile(folder), ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".json" && it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) files.push_back(contentFile(folder + "/" + name));
  }
  prefetcher().add(files);
}

void disposeContentJson(json&& doc) { prefetcher().dispose(std::move(doc)); }

std::optional<json> takePrefetchedJson(const std::string& path, std::string_view bytes) {
  return prefetcher().take(path, bytes);
}

void finishPrefetchedJson() { prefetcher().finish(); }

void dropPrefetchedJson() { prefetcher().drop(); }

std::optional<json> parseContentJson(const std::string& path, std::string_view bytes, JsonTextError& error) {
  if (std::optional<json> ahead = takePrefetchedJson(path, bytes)) return ahead;
  return parseJsonText(bytes, error);
}

}  // namespace engine
