#include "gameplay/shot/plan_workers.h"

#include "engine/core/usable_cores.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

PlanWorkers::PlanWorkers(int threads) {
  threads_.reserve(static_cast<size_t>(std::max(threads, 0)));
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Loop(); });
}

PlanWorkers::~PlanWorkers() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

PlanWorkers& PlanWorkers::Shared() {
  static PlanWorkers workers([] {
    if (const char* text = std::getenv("HV_PLAN_THREADS"); text && *text) {
      char* end = nullptr;
      const long n = std::strtol(text, &end, 10);
      if (end && *end == '\0' && n >= 0 && n <= 16) return static_cast<int>(n);
    }
    return std::clamp(engine::usableCores() - 1, 0, 3);
  }());
  return workers;
}

namespace {

// Spins for a few tens of microseconds (about an item's work) until `ready` holds: a helper
// about to finish, or the next job of the same plan, comes sooner than a sleep and a wake.
template <class Ready>
bool SpinFor(Ready ready) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
  for (int i = 0;; ++i) {
    if (ready()) return true;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
    if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
  }
}

}  // namespace

void PlanWorkers::Run(size_t count, Call call, void* context, size_t shareFrom) {
  if (count == 0) return;
  if (threads_.empty() || count < std::max<size_t>(shareFrom, 2)) {
    for (size_t i = 0; i < count; ++i) call(context, i);
    return;
  }
  uint32_t job = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job = ++job_;
    call_ = call;
    context_ = context;
    count_ = count;
    done_.store(0, std::memory_order_relaxed);
    ticket_.store(static_cast<uint64_t>(job) << 32, std::memory_order_release);
    posted_.store(job, std::memory_order_release);
  }
  wake_.notify_all();
  Work(job, call, context, count);
  // Helpers finish the items they took; the last one to finish says so.
  if (SpinFor([&] { return done_.load(std::memory_order_acquire) == count; })) return;
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return done_.load(std::memory_order_acquire) == count; });
}

void PlanWorkers::Work(uint32_t job, Call call, void* context, size_t count) {
  for (;;) {
    uint64_t t = ticket_.load(std::memory_order_acquire);
    size_t item = 0;
    for (;;) {
      if (static_cast<uint32_t>(t >> 32) != job) return;  // a later job: this one is over
      item = static_cast<size_t>(t & 0xffffffffu);
      if (item >= count) return;
      if (ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire)) break;
    }
    call(context, item);
    if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
      std::lock_guard<std::mutex> lock(mutex_);  // the caller may be between its test and its wait
      finished_.notify_one();
    }
  }
}

void PlanWorkers::Loop() {
  uint32_t seen = 0;
  for (;;) {
    uint32_t job = 0;
    Call call = nullptr;
    void* context = nullptr;
    size_t count = 0;
    // A plan posts its jobs back to back: look for the next one a moment before sleeping.
    SpinFor([&] { return posted_.load(std::memory_order_acquire) != seen; });
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return stop_ || job_ != seen; });
      if (stop_) return;
      seen = job = job_;
      call = call_;
      context = context_;
      count = count_;
    }
    Work(job, call, context, count);
  }
}
