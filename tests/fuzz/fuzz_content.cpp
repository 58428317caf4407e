// Content loaders under arbitrary bytes. Each either loads its file or answers one line naming
// it; nothing may throw, crash or answer text that is not UTF-8. One harness per kind of file
// (HV_FUZZ_LOADER), so that each seed corpus is the shipped files of that kind as they are.
#include "engine/core/utf8.h"
#include "engine/scene3d/clip_loader.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/shooter.h"
#include "engine/ui/ui_template.h"
#include "gameplay/levels/level_pack_loader.h"
#include "gameplay/scene/scene_config.h"
#include "tests/fuzz/fuzz_input.h"

#include <cstdlib>
#include <string>

#define HV_LOADER_LEVEL_PACK 1
#define HV_LOADER_SCENE 2
#define HV_LOADER_CLIP 3
#define HV_LOADER_UI_TEMPLATE 4

namespace {

void check(const std::string& error, const std::string& file) {
  if (error.empty()) return;
  if (error.find(file) == std::string::npos || !engine::isValidUtf8(error) || error.find('\n') != std::string::npos)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::quietLog();
#if HV_FUZZ_LOADER == HV_LOADER_LEVEL_PACK
  const std::string& f = fuzzing::asFile(data, size, "pack.json");
  check(loadLevelPackFile(f).error, f);
#elif HV_FUZZ_LOADER == HV_LOADER_SCENE
  // The same bytes as each of the scene's two files, the other one as shipped.
  const std::string& stage = fuzzing::asFile(data, size, "stage.json");
  check(loadSideControlConfig(stage, engine::contentFile("scene/play.json")).error, stage);
  const std::string& play = fuzzing::asFile(data, size, "play.json");
  check(loadSideControlConfig(engine::contentFile("scene/stage.json"), play).error, play);
#elif HV_FUZZ_LOADER == HV_LOADER_CLIP
  // Animation clips and the shooter that plays them.
  const std::string& clip = fuzzing::asFile(data, size, "clip.json");
  check(engine::loadClipFile(clip).error, clip);
  const std::string& shooter = fuzzing::asFile(data, size, "shooter.json");
  check(engine::loadShooterFile(shooter).error, shooter);
#elif HV_FUZZ_LOADER == HV_LOADER_UI_TEMPLATE
  const std::string& f = fuzzing::asFile(data, size, "template.json");
  std::string error;
  if (!engine::UiTemplate::loadFile(f, error)) check(error, f);
#else
#error "HV_FUZZ_LOADER names no loader"
#endif
  return 0;
}
