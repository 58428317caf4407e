/*
 * Carries messages from whatever thread posts them to receivers on the main thread. Posting
 * appends to a bounded queue under a mutex; delivery swaps the whole queue into a local batch and
 * calls receivers with the mutex released. The receiver map and its id counter have no lock, so
 * they belong to the main thread alone.
 */
#include "engine/platform/native_messages.h"

#include "engine/core/log.h"

#include <deque>
#include <map>
#include <mutex>

namespace engine::platform {
namespace {

struct Queue {
  std::mutex mutex;
  std::deque<NativeMessage> messages;
};

Queue& queue() {
  static Queue q;
  return q;
}

struct Registered {
  int id = 0;
  NativeReceiver receiver;
};

std::map<std::string, Registered>& receivers() {
  static std::map<std::string, Registered> r;
  return r;
}

int gNextId = 1;

// Names end up in log lines; keep those short.
std::string shortened(const std::string& text) {
  constexpr size_t kShown = 80;
  return text.size() <= kShown ? text : text.substr(0, kShown) + "...";
}

}  // namespace

bool postNativeMessage(NativeMessage message) {
  if (message.text.size() > kMaxNativeMessageText || message.object.size() > kMaxNativeMessageText ||
      message.method.size() > kMaxNativeMessageText) {
    log::warningf("native message {}.{} dropped: {} bytes of text is more than the {} taken",
                  shortened(message.object), shortened(message.method), message.text.size(), kMaxNativeMessageText);
    return false;
  }
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  if (q.messages.size() >= kMaxQueuedNativeMessages) {
    log::warningf("native message {}.{} dropped: {} messages are already waiting", shortened(message.object),
                  shortened(message.method), q.messages.size());
    return false;
  }
  q.messages.push_back(std::move(message));
  return true;
}

int addNativeReceiver(const std::string& object, NativeReceiver receiver) {
  const int id = gNextId++;
  // Overwrites the whole entry, id included. removeNativeReceiver() with the replaced id then
  // matches nothing and leaves the new receiver in place.
  receivers()[object] = Registered{id, std::move(receiver)};
  return id;
}

void removeNativeReceiver(int id) {
  auto& all = receivers();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->second.id == id) {
      all.erase(it);
      return;
    }
  }
}

size_t deliverNativeMessages() {
  Queue& q = queue();
  {
    // Most frames bring none: no batch is made then (a deque allocates as it is made).
    std::lock_guard lock(q.mutex);
    if (q.messages.empty()) return 0;
  }
  std::deque<NativeMessage> batch;
  {
    std::lock_guard lock(q.mutex);
    // Receivers run after the lock is released, so one may post a message itself; it lands in the
    // emptied queue and waits for the next call.
    batch.swap(q.messages);
  }
  size_t delivered = 0;
  for (NativeMessage& m : batch) {
    auto it = receivers().find(m.object);
    if (it == receivers().end()) {
      log::warningf("native message to {} dropped: no object of that name listens", shortened(m.object));
      continue;
    }
    // Copied: the receiver may register or remove receivers while it runs.
    NativeReceiver receiver = it->second.receiver;
    // An empty std::function takes the same path as a receiver that answers false: a log line, and
    // no count.
    if (receiver && receiver(m.method, m.text)) ++delivered;
    else log::warningf("native message {}.{} dropped: no such method", shortened(m.object), shortened(m.method));
  }
  return delivered;
}

size_t queuedNativeMessages() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  return q.messages.size();
}

void clearNativeMessages() {
  Queue& q = queue();
  std::lock_guard lock(q.mutex);
  q.messages.clear();
}

}  // namespace engine::platform
