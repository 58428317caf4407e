// hoopvane: the game. Headless (scripted play), offscreen or in a window.
#include "apps/game/game_definition.h"
#include "engine/platform/shell.h"
#include "engine/scene3d/content_prefetch.h"

#include <cstdio>
#include <cstdlib>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kCheckedTeardown = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kCheckedTeardown = true;
#else
constexpr bool kCheckedTeardown = false;
#endif
#else
constexpr bool kCheckedTeardown = false;
#endif

// A headless run has written all it keeps once its session returns: the report, the store
// (closed), the backend (stopped, its threads joined), the sound cache (its work stopped). What
// is left is memory the system takes back at once, so the process leaves without freeing it
// piece by piece. Builds that check for leaks free everything as usual.
[[noreturn]] void leaveHeadless(int code) {
  engine::dropPrefetchedJson();
  std::fflush(stdout);
  std::fflush(stderr);
  if (kCheckedTeardown) std::exit(code);
  std::_Exit(code);
}

}  // namespace

int main(int argc, char** argv) {
  using namespace engine::platform;
  std::string error;
  auto options = parseOptions(argc, argv, error);
  if (!options) {
    std::fprintf(stderr, "hoopvane: %s\n", error.c_str());
    return 2;
  }
  if (options->showHelp) {
    std::fputs(usage(argv[0]).c_str(), stdout);
    return 0;
  }
  // The content the start reads is parsed on worker threads while the store opens and the
  // backend starts; its loaders take the documents as they come to them.
  hoopvane::prefetchStartContent();
  // A run that ends before its play scene is built (a bad script, bad content) lets the workers
  // go here, while everything they read through still exists.
  struct DropPrefetch {
    ~DropPrefetch() { engine::dropPrefetchedJson(); }
  } dropPrefetch;
  GameDefinition game = hoopvane::makeGameDefinition(*options);
  if (options->headless) leaveHeadless(runHeadless(*options, game));
#ifdef HV_HAVE_SDL_SHELL
  return runWindowed(*options, game);
#else
  std::fprintf(stderr,
               "hoopvane: this build has no window shell yet; run with --headless "
               "(see --help)\n");
  return 1;
#endif
}
