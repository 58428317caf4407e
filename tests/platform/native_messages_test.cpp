// Messages of the native side: queued from any thread, delivered in order on the main thread
// to the receiver of their object, and sent by scripts with the "native" verb.
#include "engine/core/log.h"
#include "engine/platform/native_messages.h"
#include "engine/platform/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

using namespace engine;
using namespace engine::platform;

namespace {

// Looks for a substring in the recent log lines. SetUp clears them, so a line from an earlier test
// cannot match.
bool Logged(const std::string& part) {
  auto lines = log::recent();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Each test starts with an empty queue and one receiver, "Gateway", that accepts only the method
// "Receiver" and keeps the texts it gets.
class NativeMessages : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEchoToStderr(false);
    log::clearRecent();
    clearNativeMessages();
    // The callback holds this, so TearDown must unregister it before the fixture is destroyed.
    // Returning false says the object has no such method: the message is logged and not counted as
    // delivered.
    id_ = addNativeReceiver("Gateway", [this](const std::string& method, const std::string& text) {
      if (method != "Receiver") return false;
      got_.push_back(text);
      return true;
    });
  }
  void TearDown() override {
    removeNativeReceiver(id_);
    clearNativeMessages();
  }
  int id_ = 0;
  // Accepted texts in order of delivery.
  std::vector<std::string> got_;
};

TEST_F(NativeMessages, PostedFromOtherThreadsAndDeliveredInOrderOnTheCallingThread) {
  std::thread a([] {
    for (int i = 0; i < 50; ++i) postNativeMessage({"Gateway", "Receiver", "a" + std::to_string(i)});
  });
  // Joining first fixes the order: the 50 messages of the thread are queued before "last", which
  // makes 51.
  a.join();
  EXPECT_TRUE(got_.empty());  // nothing runs until the main thread delivers
  postNativeMessage({"Gateway", "Receiver", "last"});
  EXPECT_EQ(deliverNativeMessages(), 51u);
  ASSERT_EQ(got_.size(), 51u);
  EXPECT_EQ(got_.front(), "a0");
  EXPECT_EQ(got_[49], "a49");
  EXPECT_EQ(got_.back(), "last");
  EXPECT_EQ(queuedNativeMessages(), 0u);
}

TEST_F(NativeMessages, UnknownObjectsMethodsAndOversizedTextsAreLoggedAndDropped) {
  // Posting succeeds even for an unknown object or method, because names are looked up at
  // delivery. Only the size of the text is checked here, and one byte past the limit is refused at
  // once.
  EXPECT_TRUE(postNativeMessage({"Nobody", "Receiver", "x"}));
  EXPECT_TRUE(postNativeMessage({"Gateway", "Elsewhere", "x"}));
  EXPECT_TRUE(postNativeMessage({"Gateway", "Receiver", ""}));
  EXPECT_FALSE(postNativeMessage({"Gateway", "Receiver", std::string(kMaxNativeMessageText + 1, 'x')}));
  // Of the three queued messages only the one with empty text is delivered; an empty text is a
  // valid message.
  EXPECT_EQ(deliverNativeMessages(), 1u);
  EXPECT_EQ(got_, std::vector<std::string>{""});
  EXPECT_TRUE(Logged("no object of that name listens"));
  EXPECT_TRUE(Logged("no such method"));
  EXPECT_TRUE(Logged("bytes of text is more than"));
}

TEST_F(NativeMessages, AFullQueueDropsNewMessagesAndKeepsTheOldOnes) {
  for (size_t i = 0; i < kMaxQueuedNativeMessages; ++i) ASSERT_TRUE(postNativeMessage({"Gateway", "Receiver", "m"}));
  // The queue is exactly full now, so the newcomer is refused and nothing already queued is pushed
  // out.
  EXPECT_FALSE(postNativeMessage({"Gateway", "Receiver", "one too many"}));
  EXPECT_EQ(deliverNativeMessages(), kMaxQueuedNativeMessages);
  EXPECT_EQ(std::count(got_.begin(), got_.end(), "one too many"), 0);
}

TEST_F(NativeMessages, AReceiverMayRemoveItselfOrAddAnotherWhileDelivering) {
  int second = 0;
  // selfId is captured by reference because it gets its value only when this call returns, before
  // any delivery. The callback goes on using its captures after removing itself, so the delivery
  // must keep it alive until it returns.
  int selfId = addNativeReceiver("Once", [&](const std::string&, const std::string&) {
    removeNativeReceiver(selfId);
    second = addNativeReceiver("Later", [](const std::string&, const std::string&) { return true; });
    return true;
  });
  postNativeMessage({"Once", "Any", ""});
  postNativeMessage({"Once", "Any", ""});
  postNativeMessage({"Later", "Any", ""});
  // Two of three: the first "Once" message and the "Later" one, whose receiver was added during
  // this same delivery. The second "Once" message finds its receiver gone, so receivers are looked
  // up message by message.
  EXPECT_EQ(deliverNativeMessages(), 2u);
  removeNativeReceiver(second);
  // An id that is no longer registered removes nothing.
  removeNativeReceiver(selfId);
  // Shows that removing the stale id did not take out the fixture's receiver.
  postNativeMessage({"Gateway", "Receiver", "still here"});
  EXPECT_EQ(deliverNativeMessages(), 1u);
}

TEST_F(NativeMessages, ScriptsSendThemWithTheNativeVerb) {
  World world;
  std::string error;
  auto script = parseScript(json::parse(R"({"dt": 0.02, "events": [
      {"native": {"object": "Gateway", "method": "Receiver", "text": "VideoAds_true"}}, {"wait": 0.1}]})"),
                            "native.json", error);
  ASSERT_TRUE(script) << error;
  ScriptRunner runner(*script, world);
  ASSERT_TRUE(runner.prepare(error)) << error;
  while (!runner.finished()) {
    runner.beforeFrame();
    // beforeFrame may finish the script, and then no further frame is played.
    if (runner.finished()) break;
    // Delivered before the step, so the message sent by beforeFrame arrives within the same frame.
    deliverNativeMessages();
    world.step(runner.dt());
    runner.afterFrame();
  }
  EXPECT_EQ(got_, std::vector<std::string>{"VideoAds_true"});

  for (const char* bad : {R"({"events": [{"native": "Receiver"}]})",
                          R"({"events": [{"native": {"object": "Gateway", "text": "x"}}]})",
                          R"({"events": [{"native": {"object": "Gateway", "method": "Receiver", "text": 5}}]})"}) {
    SCOPED_TRACE(bad);
    auto parsed = parseScript(json::parse(bad), "bad.json", error);
    // Reading the script succeeds, since a verb's arguments are checked only by prepare. The three
    // cases are a plain string, a missing method and a text that is a number.
    ASSERT_TRUE(parsed);
    ScriptRunner badRunner(*parsed, world);
    EXPECT_FALSE(badRunner.prepare(error));
    EXPECT_NE(error.find("\"native\" wants"), std::string::npos) << error;
  }
}

}  // namespace
