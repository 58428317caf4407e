// Messages from the native side of the app (Java on Android): an object name, a method name
// and one text, as the platform bridge and the wallet dialog send them. They may be posted
// from any thread; they are delivered in order on the main thread, between frames, to the
// receiver registered under the object's name.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace engine::platform {

struct NativeMessage {
  std::string object;
  std::string method;
  std::string text;
};

// Longest text taken (bytes); a longer message is logged and dropped.
inline constexpr size_t kMaxNativeMessageText = 1 << 20;
// Messages waiting at most; past that new ones are logged and dropped.
inline constexpr size_t kMaxQueuedNativeMessages = 4096;

// Any thread. False (with a log line) when the message was dropped.
bool postNativeMessage(NativeMessage message);

// Main thread. The receiver answers false for a method it does not have.
using NativeReceiver = std::function<bool(const std::string& method, const std::string& text)>;
// A later receiver under the same name replaces the earlier one. Returns an id for removal.
int addNativeReceiver(const std::string& object, NativeReceiver receiver);
// Removes the receiver only when `id` is still the one registered.
void removeNativeReceiver(int id);

// Main thread: hands every queued message to its receiver, in the order posted. Messages to
// an object with no receiver, or to a method the receiver lacks, are logged and dropped.
// Returns how many were delivered.
size_t deliverNativeMessages();
size_t queuedNativeMessages();
// Drops everything queued (a new run).
void clearNativeMessages();

}  // namespace engine::platform
