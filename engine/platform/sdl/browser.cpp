/*
 * Checks a web address and hands it to xdg-open in a separate process. Opening a link asks for its
 * command first, and that command is empty unless the address passes the check, so a refused
 * address never reaches a fork.
 */
#include "engine/platform/sdl/browser.h"

#include "engine/core/log.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>

namespace engine::platform {

bool isBrowserUrl(const std::string& url) {
  if (url.size() > 4096) return false;
  size_t hostStart = 0;
  auto startsWith = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    if (url.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    return true;
  };
  if (startsWith("https://")) hostStart = 8;
  else if (startsWith("http://")) hostStart = 7;
  else return false;
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  size_t hostEnd = url.find_first_of("/?#", hostStart);
  std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
  // No user:password@ part: it only ever serves to disguise where a link goes.
  if (authority.find('@') != std::string::npos) return false;
  const std::string& host = authority;
  if (host.empty() || host[0] == ':') return false;
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':' || c == '[' || c == ']' || c == '_')) return false;
  return true;
}

std::vector<std::string> browserCommand(const std::string& url) {
  if (!isBrowserUrl(url)) return {};
  return {"xdg-open", url};
}

bool openUrl(const std::string& url, std::string* error) {
  std::vector<std::string> cmd = browserCommand(url);
  if (cmd.empty()) {
    if (error) *error = "not an http(s) address; not opened";
    log::warning("refused to open a link that is not an http(s) address");
    return false;
  }
  // Two forks: the grandchild runs the browser opener, the child exits at once and is
  // reaped here, so nothing is left behind as a zombie and the game never waits.
  pid_t child = fork();
  if (child < 0) {
    if (error) *error = "cannot start the browser (fork failed)";
    return false;
  }
  if (child == 0) {
    pid_t grandchild = fork();
    // _exit skips the atexit handlers and stdio flushing inherited from the game's process.
    if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 1);
      dup2(devnull, 2);
    }
    char* argv[] = {const_cast<char*>(cmd[0].c_str()), const_cast<char*>(cmd[1].c_str()), nullptr};
    execvp(argv[0], argv);
    // Reached only when execvp fails.
    _exit(127);
  }
  int status = 0;
  // This collects the child alone, so the status tells whether the second fork worked, not how
  // xdg-open fared.
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    if (error) *error = "cannot start the browser";
    return false;
  }
  return true;
}

}  // namespace engine::platform
