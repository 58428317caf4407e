// Replaces the program's operator new with one that counts, while asked to, every allocation
// of the process. Include it in exactly one file of a test executable of its own.
#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

namespace hvtest {
inline std::atomic<bool> gCountingNew{false};
inline std::atomic<long> gNewCalls{0};

// One allocation the compiler cannot leave out (a direct call of the allocation function).
inline void allocateOnce() {
  static void* volatile kept;
  kept = ::operator new(16);
  ::operator delete(kept);
}

// operator new calls made while fn() runs.
template <typename Fn>
long newCallsDuring(Fn&& fn) {
  gNewCalls = 0;
  gCountingNew = true;
  fn();
  gCountingNew = false;
  return gNewCalls.load();
}
}  // namespace hvtest

// Out of line, so that the compiler does not pair an inlined new with the free below.
[[gnu::noinline]] void* operator new(std::size_t n) {
  if (hvtest::gCountingNew.load(std::memory_order_relaxed)) hvtest::gNewCalls.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (hvtest::gCountingNew.load(std::memory_order_relaxed)) hvtest::gNewCalls.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
