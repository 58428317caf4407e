// The script reader under arbitrary bytes: reading, checking and building every event's task
// (the engine's verbs and the game's) either succeeds or gives one line naming the script.
#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/platform/script.h"
#include "gameplay/hud/hud_scripting.h"
#include "gameplay/shot/shot_scripting.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstdlib>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace engine::platform;
  fuzzing::quietLog();
  // Kept for the process and never destroyed (as in the bridge harness).
  static engine::World* world = [] {
    registerShotScripting();
    registerHudScripting();
    return new engine::World;
  }();
  const std::string& file = fuzzing::asFile(data, size, "script.json");
  std::string error;
  std::optional<Script> script = loadScript(file, error);
  if (!script) {
    if (error.find(file) == std::string::npos || !engine::isValidUtf8(error)) std::abort();
    return 0;
  }
  ScriptRunner runner(*script, *world);
  error.clear();
  if (!runner.prepare(error) && (error.empty() || !engine::isValidUtf8(error))) std::abort();
  return 0;
}
