/*
 * Holds one process-wide content root, chosen on first use, and joins relative paths to it.
 */
#include "engine/scene3d/content_path.h"

#include <cstdlib>

namespace engine {

namespace {
std::string& rootStorage() {
  static std::string root = [] {
    // Read once, at the first call; an empty variable counts as unset.
    if (const char* env = std::getenv("HV_CONTENT_DIR"); env && *env) return std::string(env);
    return std::string(HV_SOURCE_CONTENT_DIR);
  }();
  return root;
}
}  // namespace

const std::string& contentRoot() { return rootStorage(); }

// Strips trailing slashes but keeps a lone "/" intact.
void setContentRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  rootStorage() = std::move(root);
}

std::string contentFile(std::string_view relative) {
  std::string out = contentRoot();
  if (!out.empty() && out.back() != '/') out += '/';
  out += relative;
  return out;
}

}  // namespace engine
