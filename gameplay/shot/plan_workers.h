// A few threads, made once, that share out the independent parts of the aiming bot's plans
// (the candidate flights). The caller's thread works too and the call returns when every item
// is done, so a plan reads the same results in the same order whoever computed them; items
// must write only their own slot. Waiting and sharing out allocate nothing.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class PlanWorkers {
 public:
  // `threads` helpers besides the caller (0: every item runs on the caller's thread).
  explicit PlanWorkers(int threads);
  ~PlanWorkers();
  PlanWorkers(const PlanWorkers&) = delete;
  PlanWorkers& operator=(const PlanWorkers&) = delete;

  // The bot's own: HV_PLAN_THREADS helpers when set (0 to 16), else up to three, one fewer
  // than the cores this process may use. Made on the first call.
  static PlanWorkers& Shared();

  int Helpers() const { return static_cast<int>(threads_.size()); }

  // fn(i) for every i in [0, count), on the helpers and this thread; back when all are done.
  // Fewer than `shareFrom` items run here alone (waking the helpers costs more than they save).
  template <class F>
  void For(size_t count, F& fn, size_t shareFrom = 2) {
    Run(count, [](void* f, size_t i) { (*static_cast<F*>(f))(i); }, &fn, shareFrom);
  }

 private:
  using Call = void (*)(void*, size_t);
  void Run(size_t count, Call call, void* context, size_t shareFrom);
  void Work(uint32_t job, Call call, void* context, size_t count);
  void Loop();

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  // The job on offer; read by a helper under the mutex when it wakes.
  uint32_t job_ = 0;
  std::atomic<uint32_t> posted_{0};  // job_, for helpers looking between jobs without the mutex
  Call call_ = nullptr;
  void* context_ = nullptr;
  size_t count_ = 0;
  bool stop_ = false;
  // High half: the job's number, low half: the next item. A helper still holding an older job
  // finds the number changed and takes nothing.
  std::atomic<uint64_t> ticket_{0};
  std::atomic<size_t> done_{0};
};
