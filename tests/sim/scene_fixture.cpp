/*
 * Copies the content root into a fresh temporary folder and points the engine at it, edits files
 * there by text replacement, and on destruction puts the previous root back before deleting the
 * copy.
 */
#include "scene_fixture.h"

#include "engine/scene3d/content_path.h"

#include <fstream>
#include <sstream>

namespace simtest {

ContentCopy::ContentCopy() : previous(engine::contentRoot()) {
  std::string pattern = (std::filesystem::temp_directory_path() / "hv-content-XXXXXX").string();
  // mkdtemp writes the folder's final name over the X's in pattern, so root can only be taken from
  // it afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root = pattern;
  std::filesystem::copy(previous, root, std::filesystem::copy_options::recursive);
  engine::setContentRoot(root.string());
}

ContentCopy::~ContentCopy() {
  engine::setContentRoot(previous);
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
}

bool ContentCopy::edit(const std::string& relative, const std::string& from, const std::string& to) const {
  std::ifstream in(path(relative));
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  const size_t at = text.find(from);
  if (at == std::string::npos) return false;
  text.replace(at, from.size(), to);
  std::ofstream(path(relative), std::ios::trunc) << text;
  return true;
}

}  // namespace simtest
