/*
 * Turns the command line into ShellOptions and prepares the data directory and preference store a
 * session needs. parseOptions() settles the directory; runSession() then calls ensureDataDir()
 * before openPrefs(), which puts its file inside it. Failures come back as a message in `error`,
 * and the caller chooses the exit status.
 */
#include "engine/platform/shell.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>

namespace engine::platform {
namespace fs = std::filesystem;

std::string usage(const char* program) {
  return fmt::format(
      "Usage: {} [options]\n"
      "  --headless              run without a window, audio or GPU (fixed frame time)\n"
      "  --offscreen             render real frames without a display (SDL offscreen driver)\n"
      "  --data-dir DIR          preference store and logs (default {})\n"
      "  --script FILE.json      scripted play: timed events to run\n"
      "  --report OUT.json       where scripted play writes its report\n"
      "  --seed N                random seed (overrides the script's)\n"
      "  --screenshot T:FILE.png capture the frame at run second T (offscreen; repeatable)\n"
      "  --backend URL           use this backend server instead of the embedded one (off: none)\n"
      "  --size WxH              window size in pixels (default 540x960)\n"
      "  --help                  this text\n"
      "Exit status: 0 the script ran to its end, 2 a script or command line that cannot be read,\n"
      "3 a wait timed out, 4 an event failed at run time, 1 any other failure.\n",
      program, defaultDataDir());
}

// An empty variable counts as unset. The last resort is a path relative to the working directory.
std::string defaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "hoopvane").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "hoopvane").string();
  return "hoopvane-data";
}

// Accepts the text only if strtod used all of it: "2.5" passes, "2.5s" does not.
static bool parseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && !s.empty();
}

// Stops at the first bad option with nullopt and a message. A repeated option replaces its earlier
// value, except --screenshot, which adds one. --help only sets a flag, so a bad option after it
// still fails.
std::optional<ShellOptions> parseOptions(int argc, char** argv, std::string& error) {
  ShellOptions o;
  auto needValue = [&](int& i, const std::string& flag) -> const char* {
    if (i + 1 >= argc) {
      error = flag + " needs a value";
      return nullptr;
    }
    // `i` is the loop's own index, so moving it here keeps the value from being read as an option.
    return argv[++i];
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      o.showHelp = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--offscreen") {
      o.offscreen = true;
    } else if (a == "--data-dir" || a == "--script" || a == "--report" || a == "--seed" || a == "--screenshot" ||
               a == "--backend" || a == "--size") {
      const char* v = needValue(i, a);
      if (!v) return std::nullopt;
      std::string value = v;
      if (a == "--data-dir") o.dataDir = value;
      else if (a == "--script") o.scriptPath = value;
      else if (a == "--report") o.reportPath = value;
      else if (a == "--backend") o.backendUrl = value;
      else if (a == "--seed") {
        char* end = nullptr;
        unsigned long long n = std::strtoull(value.c_str(), &end, 10);
        // strtoull accepts a minus sign and wraps, turning -1 into the largest value, so the sign
        // is refused here. A leftover character, as in "12x", is refused too.
        if (value.empty() || value[0] == '-' || !end || *end) {
          error = "--seed wants a non-negative whole number, not \"" + value + "\"";
          return std::nullopt;
        }
        o.seed = n;
      } else if (a == "--screenshot") {
        // The first colon splits time from path: "2.5:out/a.png" gives 2.5 and "out/a.png". Later
        // colons stay in the path.
        size_t colon = value.find(':');
        double t = 0;
        if (colon == std::string::npos || colon + 1 >= value.size() || !parseNumber(value.substr(0, colon), t) || t < 0) {
          error = "--screenshot wants T:FILE.png (T in seconds), not \"" + value + "\"";
          return std::nullopt;
        }
        o.screenshots.push_back({t, value.substr(colon + 1)});
      } else if (a == "--size") {
        int w = 0, h = 0;
        char x = 0;
        // All three parts must be read, so "540x960" passes while "540" and "540*960" fail.
        if (std::sscanf(value.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 64 || h < 64 || w > 8192 ||
            h > 8192) {
          error = "--size wants WxH (64..8192), not \"" + value + "\"";
          return std::nullopt;
        }
        o.width = w;
        o.height = h;
      }
    } else {
      error = "unknown option " + a + " (see --help)";
      return std::nullopt;
    }
  }
  // Filled in last, so the default also replaces an empty --data-dir value.
  if (o.dataDir.empty()) o.dataDir = defaultDataDir();
  return o;
}

bool ensureDataDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::create_directories(dir, ec);
  // Checked again after creation, since something other than a directory may hold that name.
  if (ec || !fs::is_directory(dir)) {
    error = "cannot create data directory " + dir + ": " + (ec ? ec.message() : std::string("not a directory"));
    return false;
  }
  return true;
}

// runSession() runs this on a second thread, so the caller must leave `error` and the store alone
// until that work is done. `error` is written only on failure.
bool openPrefs(World& world, const std::string& dataDir, std::string& error) {
  std::string path = (fs::path(dataDir) / "prefs.db").string();
  std::string why;
  if (!world.prefs().open(path, &why)) {
    error = "cannot open preference store " + path + ": " + why;
    return false;
  }
  return true;
}

}  // namespace engine::platform
