// InlineFunction: what it keeps inside, what it calls, and that every target it made is
// destroyed exactly once whatever copies and moves happened on the way.
#include "engine/core/inline_function.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

using engine::InlineFunction;

namespace {

// Counts the live copies of itself (made minus destroyed) in a shared counter.
struct Probe {
  int* live;
  explicit Probe(int* l) : live(l) { ++*live; }
  Probe(const Probe& o) : live(o.live) { ++*live; }
  Probe(Probe&& o) noexcept : live(o.live) { ++*live; }
  ~Probe() { --*live; }
};

int addOne(int x) { return x + 1; }

}  // namespace

TEST(InlineFunction, SmallTargetsStayInsideLargeOnesGoToTheHeapBothCallTheSame) {
  using Fn = InlineFunction<int(int), 32>;
  int base = 10;
  Fn small = [base](int x) { return base + x; };
  std::array<int, 16> big{};
  big[15] = 100;
  Fn large = [big](int x) { return big[15] + x; };
  Fn pointer = &addOne;

  EXPECT_TRUE(small.storedInline());
  EXPECT_FALSE(large.storedInline());
  EXPECT_TRUE(pointer.storedInline());
  EXPECT_EQ(small(5), 15);
  EXPECT_EQ(large(5), 105);
  EXPECT_EQ(pointer(5), 6);

  // Copies of either kind are their own targets.
  Fn smallCopy = small;
  Fn largeCopy = large;
  EXPECT_EQ(smallCopy(1), 11);
  EXPECT_EQ(largeCopy(1), 101);
  EXPECT_FALSE(largeCopy.storedInline());
}

TEST(InlineFunction, EmptyOnesAreFalseAndThrowWhenCalled) {
  using Fn = InlineFunction<void()>;
  void (*nullPointer)() = nullptr;
  std::function<void()> emptyStd;
  const Fn cases[] = {Fn(), Fn(nullptr), Fn(nullPointer), Fn(emptyStd)};
  for (const Fn& f : cases) {
    EXPECT_FALSE(f);
    EXPECT_TRUE(f == nullptr);
    EXPECT_THROW(f(), std::bad_function_call);
  }
  int calls = 0;
  Fn full = [&calls] { ++calls; };
  EXPECT_TRUE(full);
  full();
  EXPECT_EQ(calls, 1);
  full = nullptr;
  EXPECT_FALSE(full);
}

TEST(InlineFunction, EveryTargetIsDestroyedOnceThroughCopiesMovesAndAssignments) {
  struct Case {
    const char* what;
    bool large;
  };
  for (const Case c : {Case{"inline", false}, Case{"on the heap", true}}) {
    SCOPED_TRACE(c.what);
    int live = 0;
    int calls = 0;
    {
      using Fn = InlineFunction<int(), 48>;
      Fn a;
      if (c.large) {
        std::array<char, 64> pad{};
        a = [p = Probe(&live), pad, &calls] { return ++calls + pad[0]; };
      } else {
        a = [p = Probe(&live), &calls] { return ++calls; };
      }
      EXPECT_EQ(a.storedInline(), !c.large);
      EXPECT_EQ(live, 1);
      Fn b = a;  // a copy
      EXPECT_EQ(live, 2);
      Fn moved = std::move(a);
      EXPECT_FALSE(a);  // a move leaves its source empty
      EXPECT_EQ(live, 2);
      b = moved;  // copy over a full one
      EXPECT_EQ(live, 2);
      b = b;  // self-assignment keeps it
      EXPECT_EQ(b(), 1);
      moved = std::move(b);  // move over a full one
      EXPECT_EQ(live, 1);
      EXPECT_EQ(moved(), 2);
      Fn replaced = moved;
      replaced = [] { return 7; };  // a new target replaces the old one
      EXPECT_EQ(live, 1);
      EXPECT_EQ(replaced(), 7);
      moved.reset();
      EXPECT_EQ(live, 0);
    }
    EXPECT_EQ(live, 0);
    EXPECT_EQ(calls, 2);
  }
}

TEST(InlineFunction, AStdFunctionAndAnotherSizeAreTargetsLikeAnyOther) {
  std::string seen;
  std::function<void(const std::string&)> std = [&seen](const std::string& s) { seen += s; };
  InlineFunction<void(const std::string&), 16> other = [&seen](const std::string& s) { seen += "<" + s + ">"; };
  InlineFunction<void(const std::string&), 64> fromStd = std;
  InlineFunction<void(const std::string&), 64> fromOther = other;
  EXPECT_TRUE(fromStd.storedInline());
  fromStd("a");
  fromOther("b");
  EXPECT_EQ(seen, "a<b>");
}
