// hoopvane: the game. Headless (scripted play), offscreen or in a window.
#include "apps/game/game_definition.h"
#include "engine/platform/shell.h"
#include "engine/scene3d/content_prefetch.h"

#include <cstdio>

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
  if (options->headless) return runHeadless(*options, game);
#ifdef HV_HAVE_SDL_SHELL
  return runWindowed(*options, game);
#else
  std::fprintf(stderr,
               "hoopvane: this build has no window shell yet; run with --headless "
               "(see --help)\n");
  return 1;
#endif
}
