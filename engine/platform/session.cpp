// The run of one game session: set-up, the frame loop, and the scripted-play report.
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/headless_services.h"
#include "engine/platform/instance_lock.h"
#include "engine/platform/native_messages.h"
#include "engine/platform/script.h"
#include "engine/platform/services.h"
#include "engine/platform/shell.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace engine::platform {
namespace {

int failWith(int code, const std::string& line) {
  std::fprintf(stderr, "hoopvane: %s\n", line.c_str());
  return code;
}

// Scripted frames: fixed dt from the script, events before each frame.
int runScripted(const ShellOptions& options, const GameDefinition& game, Presenter* presenter, World& world,
                ScriptRunner& runner, bool headless) {
  const float dt = runner.dt();
  while (!runner.finished()) {
    if (presenter && !presenter->pump(world)) world.applicationQuit();
    if (headless) HeadlessServices::instance().beforeFrame(world);
    runner.beforeFrame();
    if (runner.finished()) break;
    if (world.paused()) {
      // In the background nothing steps, but the device's clock goes on.
      world.clock().advance(dt);
    } else {
      deliverNativeMessages();
      if (game.beforeFrame) game.beforeFrame(world);
      world.step(dt);
      if (presenter) presenter->present(world, runner.runSeconds() + dt);
    }
    runner.afterFrame();
  }
  // The report shows the game as the script left it, before the process winds down.
  if (options.reportPath) {
    std::string error;
    if (!runner.writeReport(*options.reportPath, error)) return failWith(1, error);
  }
  if (runner.exitCode() != 0 && !runner.failure().empty()) std::fprintf(stderr, "hoopvane: %s\n", runner.failure().c_str());
  return runner.exitCode();
}

// Free play in a window: real frame time until the window closes or the game quits.
int runFree(const GameDefinition& game, Presenter& presenter, World& world) {
  using clock = std::chrono::steady_clock;
  auto last = clock::now();
  double runSeconds = 0;
  while (!world.quitRequested()) {
    if (!presenter.pump(world)) {
      world.applicationQuit();
      break;
    }
    auto now = clock::now();
    float dt = std::chrono::duration<float>(now - last).count();
    last = now;
    runSeconds += dt;
    if (world.paused()) continue;
    deliverNativeMessages();
    if (game.beforeFrame) game.beforeFrame(world);
    world.step(dt);
    presenter.present(world, runSeconds);
  }
  return 0;
}

}  // namespace

int runSession(const ShellOptions& options, const GameDefinition& game, Presenter* presenter) {
  std::string error;
  if (!ensureDataDir(options.dataDir, error)) return failWith(1, error);
  // Before anything reads the store: a second instance on this directory stops here.
  InstanceLock instanceLock;
  if (!instanceLock.acquire(options.dataDir, error)) return failWith(1, error);
  if (!options.screenshots.empty() && !presenter)
    log::warning("screenshots need --offscreen (or a window); none will be taken in a headless run");

  World world;
  // Headless runs draw nothing: no frame needs the picture-only work.
  world.setPicturesWanted(presenter != nullptr);
  // Work on a thread of its own: wait() returns once the work is done (the thread's own winding
  // down is not waited for: on a busy machine that alone can take milliseconds); the thread is
  // joined when this goes.
  struct Beside {
    std::thread thread;
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    void start(std::function<void()> work) {
      thread = std::thread([this, work = std::move(work)] {
        work();
        std::lock_guard lock(mu);
        done = true;
        cv.notify_all();
      });
    }
    void wait() {
      if (!thread.joinable()) return;
      std::unique_lock lock(mu);
      cv.wait(lock, [this] { return done; });
    }
    ~Beside() {
      if (thread.joinable()) thread.join();
    }
  } beside, opening;
  if (game.startBeside) beside.start(game.startBeside);
  // The store opens on a thread of its own while the content is checked (neither needs the
  // other); a store that cannot be opened is still the first error.
  bool prefsOpen = false;
  opening.start([&] { prefsOpen = openPrefs(world, options.dataDir, error); });
  const std::string badContent = game.checkContent ? game.checkContent() : std::string();
  opening.wait();
  if (!prefsOpen) return failWith(1, error);
  if (!badContent.empty()) return failWith(1, badContent);
  beside.wait();
  // Without a desktop the browser and clipboard are the recording ones (scripted play reports them).
  const bool headlessServices = !platformServices().openUrl;
  if (headlessServices) {
    HeadlessServices::instance().install(world);
    auto& registry = ScriptRegistry::instance();
    registry.registerReportField("browser", [](World&) {
      json out = json::array();
      for (const OpenedAddress& a : HeadlessServices::instance().opened()) out.push_back(json{{"t", a.t}, {"url", a.url}});
      return out;
    });
    registry.registerReportField("clipboard", [](World&) { return json(pasteFromClipboard()); });
  } else {
    ScriptRegistry::instance().registerReportField("clipboard", [](World&) { return json(pasteFromClipboard()); });
  }
  if (game.setUp) game.setUp(world);

  // From here on, every way out winds the game down (its services and their threads stop)
  // while the world still exists, however early the run ends.
  bool presenterOpen = false;
  struct WindDown {
    std::function<void()> fn;
    ~WindDown() {
      if (fn) fn();
    }
  } windDown{[&] {
    if (!world.quitRequested()) world.applicationQuit();
    if (game.tearDown) game.tearDown(world);
    if (presenter && presenterOpen) presenter->close(world);
    if (headlessServices) HeadlessServices::instance().uninstall();
  }};

  // Without a script a headless run has nothing to drive it: it runs one frame of the first
  // scene (a smoke run) and reports.
  std::optional<Script> script;
  if (options.scriptPath) {
    script = loadScript(*options.scriptPath, error);
    if (!script) return failWith(2, error);
  } else if (!presenter || options.offscreen) {
    // Without a script: run long enough to take the last screenshot asked for.
    script = Script{};
    double last = 0;
    for (const Screenshot& shot : options.screenshots) last = std::max(last, shot.atSeconds);
    if (last > 0) {
      script->events = json::array({json{{"wait", last + 0.1}}});
      script->maxSeconds = last + 10;
    }
  }

  std::optional<ScriptRunner> runner;
  if (script) {
    runner.emplace(*script, world);
    if (!runner->prepare(error)) return failWith(2, error);
    if (!applyScriptSetup(*script, world, error)) return failWith(2, error);
  } else {
    world.input().setScreenSize(options.width, options.height);
  }
  if (options.seed) random().setSeed(*options.seed);

  if (presenter && !presenter->open(world, error)) return failWith(1, error);
  presenterOpen = presenter != nullptr;
  if (game.beforeFirstScene) game.beforeFirstScene(world);
  if (!game.firstScene.empty()) {
    if (!world.hasScene(game.firstScene)) return failWith(1, "no scene named \"" + game.firstScene + "\" is registered");
    world.loadSceneNow(game.firstScene);
  }

  return runner ? runScripted(options, game, presenter, world, *runner, headlessServices)
                : runFree(game, *presenter, world);
}

int runHeadless(const ShellOptions& options, const GameDefinition& game) { return runSession(options, game, nullptr); }

}  // namespace engine::platform
