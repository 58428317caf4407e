/*
 * Keeps handlers in a map under rising ids and calls them in that order. The latest link is stored
 * before they run, so lastDeepLink() already returns it inside a handler.
 */
#include "engine/platform/deep_link.h"

#include <map>

namespace engine::platform {
namespace {
std::map<int, DeepLinkHandler>& handlers() {
  static std::map<int, DeepLinkHandler> h;
  return h;
}
std::string gLast;
int gNextId = 1;
}  // namespace

int addDeepLinkHandler(DeepLinkHandler handler) {
  int id = gNextId++;
  handlers()[id] = std::move(handler);
  return id;
}

void removeDeepLinkHandler(int id) { handlers().erase(id); }

void deliverDeepLink(const std::string& url) {
  gLast = url;
  // A handler removed during this delivery is still called once.
  auto copy = handlers();  // a handler may remove itself
  for (auto& [id, h] : copy) h(url);
}

const std::string& lastDeepLink() { return gLast; }

}  // namespace engine::platform
