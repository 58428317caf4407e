/*
 * Plays one scripted game inside this process by giving the headless runner a set of callbacks,
 * and gathers the timings in a SessionResult. Set-up puts a timing wrapper between the world and
 * its physics; the callback before each frame reads the clocks, closes the previous frame's
 * measurements and opens the next; tear-down copies the wrapper's totals and undoes the hooks. The
 * callbacks share the local variables of playInProcess by reference, so these must outlive the
 * run. The shot log, the play log and the allocation census are process-wide, which is why they
 * are cleared or closed around a session.
 */
#include "game_session.h"

#include "alloc_census.h"
#include "bare_physics.h"

#include "engine/audio/audio_service.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/shell.h"
#include "engine/scene3d/screen.h"
#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/hud/hud_scripting.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/shot_log.h"
#include "gameplay/shot/shot_scene.h"
#include "gameplay/shot/shot_scripting.h"
#include "gameplay/tutorial/tutorial_scene.h"
#include "screens/screens_area.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace hvbench {
namespace {

double cpuNow() {
  // CPU time of the whole process, all threads together, so a difference can exceed the wall time
  // over the same span.
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wallNow() {
  // The steady clock has no meaningful zero; only differences between two calls are of use.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The game's areas, as the game binary registers them (once per process, then per world).
void registerGameAreas(engine::World& world) {
  // Survives from one session to the next, so a second world in the same process skips the
  // process-wide registrations and gets only the two below.
  static bool areasAdded = false;
  if (!areasAdded) {
    areasAdded = true;
    registerShotArea();
    registerHudArea();
    AddTutorialToSideControl();
    AddCosmeticsToSideControl();
    registerShotScripting();
    registerHudScripting();
  }
  std::string error;
  if (!registerScreensArea(world, error)) engine::log::errorf("Screens: {}", error);
  registerSideControlScene(world);
}

// Sits between the frame loop and the game's physics world: times each step and, when asked,
// first brings the bare copy up to date and steps it.
class TimedPhysics final : public engine::PhysicsSimulator {
 public:
  TimedPhysics(engine::World& world, engine::PhysicsWorld& physics, BarePhysics* bare)
      : world_(world), physics_(physics), bare_(bare) {}

  void simulate(float step) override {
    if (bare_) {
      // Lives to the end of this block only, so the game's own step below runs outside the pause.
      AllocCensus::Pause notOurs;
      const auto t0 = std::chrono::steady_clock::now();
      // Copying before the game steps lets both start from the same state; after physics_.simulate
      // the copy would be one step ahead.
      bare_->copyFrom(world_, physics_);
      const auto t1 = std::chrono::steady_clock::now();
      bare_->step(step);
      const auto t2 = std::chrono::steady_clock::now();
      copySeconds += std::chrono::duration<double>(t1 - t0).count();
      bareSeconds += std::chrono::duration<double>(t2 - t1).count();
      ++bareSteps;
    }
    const auto t0 = std::chrono::steady_clock::now();
    physics_.simulate(step);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++steps;
  }

  double seconds = 0;
  uint64_t steps = 0;
  double bareSeconds = 0;
  double copySeconds = 0;
  uint64_t bareSteps = 0;

 private:
  engine::World& world_;
  engine::PhysicsWorld& physics_;
  BarePhysics* bare_;
};

// The cast is unchecked, so the pointer handed to setIdleProbe must be an engine::World.
bool worldIdle(const void* world) { return static_cast<const engine::World*>(world)->stage() == 0; }

}  // namespace

SessionResult playInProcess(const SessionOptions& options) {
  SessionResult result;
  engine::log::setEchoToStderr(false);
  // Shots left by an earlier session would otherwise be counted in this one's result.
  ShotLog::Instance().Clear();
  engine::audio::clearPlayLog();

  std::error_code ec;
  std::string dir = (std::filesystem::temp_directory_path() / "hv-bench-gameplay-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    result.exitCode = 1;
    return result;
  }

  engine::platform::ShellOptions shell;
  shell.headless = true;
  shell.dataDir = dir;
  shell.scriptPath = options.script;

  std::unique_ptr<engine::PhysicsWorld> physics;
  // Declared after physics, which it refers to, so it is also destroyed first on any way out.
  std::unique_ptr<TimedPhysics> timed;
  double firstWall = 0, firstCpu = 0, lastWall = 0, lastCpu = 0;
  double gameSeconds = 0;
  bool playStarted = false, playEnded = false;
  bool timing = false;
  double windowFrom = 0;
  uint64_t made = 0, gone = 0, added = 0, removed = 0;

  engine::platform::GameDefinition game;
  game.setUp = [&](engine::World& world) {
    engine::audio::setPlayLogEnabled(true);
    physics = std::make_unique<engine::PhysicsWorld>(world);
    timed = std::make_unique<TimedPhysics>(world, *physics, options.bare);
    // The world gets a plain pointer to the wrapper, so it has to be replaced before the wrapper
    // is destroyed; tear-down does so.
    world.setPhysics(timed.get());
    registerGameAreas(world);
    if (options.census) {
      world.setStageObserver([](const char* stage) { AllocCensus::setStage(stage); });
      AllocCensus::setIdleProbe(worldIdle, &world);
      AllocCensus::open(options.sites);
    }
  };
  game.firstScene = kSideControlScene;
  game.beforeFirstScene = [](engine::World& world) {
    engine::screen::setSize(world.input().screenWidth(), world.input().screenHeight());
  };
  game.beforeFrame = [&](engine::World& world) {
    lastWall = wallNow();
    lastCpu = cpuNow();
    // A window opened before the previous frame ends here, at the start of this one. If that
    // frame's window opened at 2.000 s and it is now 2.016 s, 0.016 s and one frame are added. A
    // window opened before the last frame is never closed and so not counted.
    if (timing) {
      result.windowWallSeconds += lastWall - windowFrom;
      ++result.windowFrames;
      timing = false;
    }
    // Only the first frame sets the start marks, while the last ones move on every frame: 601
    // calls span 600 whole frames.
    if (result.frames++ == 0) {
      firstWall = lastWall;
      firstCpu = lastCpu;
    }
    // Play runs from the first frame in GamePlay to the end of play; the cheers and
    // disappointments between shots (state None) are part of it.
    if (BBGameManager* manager = BBGameManager::sInstance.get()) {
      const eGameState state = manager->_eGameState;
      if (state == eGameState::GamePlay) playStarted = true;
      // Both flags stay set once raised. A Revive or GameOver seen before the first GamePlay does
      // not end play, and a return to GamePlay after the end does not reopen it.
      if (playStarted && (state == eGameState::Revive || state == eGameState::GameOver)) playEnded = true;
    }
    const bool play = playStarted && !playEnded;
    result.playFrames += play;
    if (play && options.eachPlayFrame && options.eachPlayFrame(world)) {
      timing = true;
      // Read after eachPlayFrame has returned, so the callback's own work stays out of the window.
      windowFrom = wallNow();
    }
    if (options.census) {
      // An object or a component (a shot's trail) made or destroyed makes the frame eventful.
      if (world.objectsCreated() != made || world.objectsDestroyed() != gone || world.componentsCreated() != added ||
          world.componentsDestroyed() != removed)
        AllocCensus::markFrameEventful();
      // Comes after the comparison, because the counts differ by what happened since the previous
      // frame began; the mark belongs to that frame, not to the one opening here.
      AllocCensus::beginFrame(play);
    }
    // Saved on every frame, census or not, as the base for the next comparison and the one in
    // tear-down.
    made = world.objectsCreated();
    gone = world.objectsDestroyed();
    added = world.componentsCreated();
    removed = world.componentsDestroyed();
    gameSeconds = world.time().time;
  };
  game.tearDown = [&](engine::World& world) {
    if (options.census) {
      // The last frame is judged like the others: a script may end in the middle of play.
      if (world.objectsCreated() != made || world.objectsDestroyed() != gone || world.componentsCreated() != added ||
          world.componentsDestroyed() != removed)
        AllocCensus::markFrameEventful();
      AllocCensus::close();
      // The probe holds the address of this world, so it must not stay behind in the process-wide
      // census.
      AllocCensus::setIdleProbe(nullptr, nullptr);
      world.setStageObserver(nullptr);
    }
    // The totals live in the wrapper and have to be copied before it is reset below.
    result.physicsSteps = timed->steps;
    result.physicsSeconds = timed->seconds;
    result.bareSteps = timed->bareSteps;
    result.bareSeconds = timed->bareSeconds;
    result.copySeconds = timed->copySeconds;
    // Points the world back at the real physics first, then the wrapper goes, then the physics it
    // referred to.
    world.setPhysics(physics.get());
    timed.reset();
    physics.reset();
  };

  result.exitCode = engine::platform::runHeadless(shell, game);
  if (timed) {  // a start that failed before the frames
    timed.reset();
    physics.reset();
  }
  // Both marks are zero when no frame ran, so the loop times come out as zero.
  result.loopWallSeconds = lastWall - firstWall;
  result.loopCpuSeconds = lastCpu - firstCpu;
  result.gameSeconds = gameSeconds;
  for (const ShotRecord& r : ShotLog::Instance().Records()) {
    ++result.shots;
    // Any outcome other than "miss" counts as a goal, the same rule runGameProcess applies to the
    // report.
    result.goals += r.outcome != "miss";
  }
  // The error code overload keeps a failed removal from throwing away a finished result.
  std::filesystem::remove_all(dir, ec);
  return result;
}

}  // namespace hvbench
