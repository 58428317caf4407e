// What a shell (headless, offscreen or windowed) needs to run the game, and the game's
// command-line options.
#pragma once

#include "engine/core/world.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

struct Screenshot {
  double atSeconds = 0;  // run seconds (unscaled) at which to capture
  std::string path;      // PNG file
};

struct ShellOptions {
  bool headless = false;   // null renderer and null audio, fixed dt, no window
  bool offscreen = false;  // real rendering without a display
  std::string dataDir;     // preference store and logs
  std::optional<std::string> scriptPath;
  std::optional<std::string> reportPath;
  std::optional<uint64_t> seed;
  std::vector<Screenshot> screenshots;
  std::string backendUrl;  // empty: the game decides (embedded server)
  int width = 540;         // window size in pixels (portrait by default)
  int height = 960;
  bool showHelp = false;
};

// The game plugs itself into a shell through this.
struct GameDefinition {
  std::string title = "Hoopvane";
  // Registers scenes, prefabs, verbs and report fields; called once before the first scene.
  std::function<void(World&)> setUp;
  std::string firstScene;
  // Called once after the script's set-up (prefs, clock, screen) and before the first scene.
  std::function<void(World&)> beforeFirstScene;
  // Checks the game's content before anything runs; a non-empty answer is one line naming the
  // file and field, and the start stops with it (exit status 1).
  std::function<std::string()> checkContent;
  // Work that needs nothing of the World or the store (an embedded service starting): run on a
  // thread of its own while the store opens and the content is checked, and waited for before
  // setUp. Whatever it has to log it keeps for setUp, so the log reads the same every run.
  std::function<void()> startBeside;
  // Called once per frame before the world steps (platform glue, e.g. network completions).
  std::function<void(World&)> beforeFrame;
  // Called once when the shell ends (flush, stop embedded services).
  std::function<void(World&)> tearDown;
};

// Parses argv. Returns the options, or an error line for a bad command line.
std::optional<ShellOptions> parseOptions(int argc, char** argv, std::string& error);
std::string usage(const char* program);

// Default data directory: $XDG_DATA_HOME/hoopvane or ~/.local/share/hoopvane.
std::string defaultDataDir();
// Creates the data directory; on failure returns false with one line naming it and the reason.
bool ensureDataDir(const std::string& dir, std::string& error);
// Opens the preference store of a data directory (prefs.db), recovering from a corrupt file.
bool openPrefs(World& world, const std::string& dataDir, std::string& error);

// What a display adds to a run: events in, frames out. Headless runs have none.
class Presenter {
 public:
  virtual ~Presenter() = default;
  // Called once after the world exists and before the first scene (create GPU resources,
  // set the screen size the script or window asks for).
  virtual bool open(World& world, std::string& error) = 0;
  // Feeds window and input events to the world; false once the user closed the window.
  virtual bool pump(World& world) = 0;
  // Draws the frame just stepped. `runSeconds` is unscaled time since start (screenshots).
  virtual void present(World& world, double runSeconds) = 0;
  virtual void close(World& world) = 0;
};

// Runs the game. With a script: fixed dt from the script, events, report, exit status
// (0 end or quit, 2 unreadable script, 3 a wait timed out or the hard stop, 4 an event
// failed). Without a script: real frame time until the window closes (a presenter is
// needed for that; headless without a script runs until the app quits or max time).
// `presenter` may be null (headless).
int runSession(const ShellOptions& options, const GameDefinition& game, Presenter* presenter);

// runSession without a presenter.
int runHeadless(const ShellOptions& options, const GameDefinition& game);

// The SDL2 shell (window, or offscreen with --offscreen); defined in engine/platform/sdl.
int runWindowed(const ShellOptions& options, const GameDefinition& game);

}  // namespace engine::platform
