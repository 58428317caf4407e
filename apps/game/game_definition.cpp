#include "apps/game/game_definition.h"

#include "bridge/acheivements_manager.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene3d/content_prefetch.h"
#include "engine/scene3d/screen.h"
#include "gameplay/cosmetics/cosmetics_scene.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/hud/hud_scripting.h"
#include "gameplay/levels/level_pack_loader.h"
#include "gameplay/scene/scene_config.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/shot/shot_scene.h"
#include "gameplay/shot/shot_scripting.h"
#include "gameplay/tutorial/tutorial_scene.h"
#include "online/online_area.h"
#include "online/online_settings.h"
#include "rewards/rewards_area.h"
#include "screens/screens_area.h"
#include "hv/server/server.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace hoopvane {
namespace {

// The embedded server's clock in scripted play: the script's device clock, copied in before
// every frame, so a script's "clock" and "clock_advance" move the server's UTC day too.
class ScriptServerClock final : public hv::server::Clock {
 public:
  ScriptServerClock()
      : ms_(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                .count()) {}
  int64_t nowMs() const override { return ms_.load(); }
  void set(double unixSeconds) { ms_.store(static_cast<int64_t>(unixSeconds * 1000.0)); }

 private:
  std::atomic<int64_t> ms_;
};

// What the game keeps beside the World for the length of a session.
struct Services {
  std::unique_ptr<engine::PhysicsWorld> physics;
  std::unique_ptr<hv::server::EmbeddedServer> server;
  std::shared_ptr<ScriptServerClock> scriptClock;
  std::string backendUrl;
  // The backend starts on a thread of its own; what it says is logged once the game sets up.
  std::vector<std::pair<bool, std::string>> backendLines;  // (a warning?, line)
};

// The game talks to its own backend: the one given by --backend, or one started here on
// loopback with its SQLite file in the data directory ("--backend off": none). Play goes on
// offline if it cannot start.
void startBackend(Services& s, const engine::platform::ShellOptions& options) {
  if (options.backendUrl == "off" || options.backendUrl == "none") {
    s.backendLines.emplace_back(false, "Backend: off; online features stay offline");
    return;
  }
  if (!options.backendUrl.empty()) {
    s.backendUrl = options.backendUrl;
    return;
  }
  hv::server::Settings settings;
  settings.port = 0;
  settings.keepAliveSeconds = 1;
  settings.threads = 4;  // one player on loopback
  settings.dbPoolSize = 2;
  // The embedded server's own lines would drown the game's log; keep its warnings and errors.
  settings.logLevel = hv::server::LogLevel::Warn;
  settings.logSink = [](const std::string& line) { engine::log::warningf("Backend: {}", line); };
  settings.db = "sqlite:" + (std::filesystem::path(options.dataDir) / "server.db").string();
  if (options.scriptPath) {
    s.scriptClock = std::make_shared<ScriptServerClock>();
    settings.clock = s.scriptClock;
  }
  try {
    s.server = hv::server::EmbeddedServer::start(settings);
    s.backendUrl = s.server->baseUrl();
    s.backendLines.emplace_back(false, fmt::format("Backend: embedded server on {}", s.backendUrl));
  } catch (const std::exception& e) {
    s.backendLines.emplace_back(
        true, fmt::format("Backend: the embedded server did not start ({}); online features stay offline", e.what()));
  }
}

// Every area of the game attaches itself to the scene, registers its screens and its
// scripted-play verbs and report fields. Once per process: the contributors stay for every load.
void registerGameAreas(engine::World& world, bool scripted) {
  static bool areasAdded = false;
  if (!areasAdded) {
    areasAdded = true;
    // Achievements count across the whole scene; nothing else in the scene owns them.
    addSideControlContributor(45, [](engine::World& w, SideControlParts& parts) {
      auto* achievements = w.createObject("AcheivementsManager")->addComponent<AcheivementsManager>();
      // The "all balls" and "all shooters" achievements read the owned marks of what the scene offers.
      achievements->_iBalls = static_cast<int>(parts.ballTextures.size());
      achievements->_iPlayers = static_cast<int>(parts.playerMaterials.size());
    });
    registerShotArea();
    registerHudArea();
    AddTutorialToSideControl();
    AddCosmeticsToSideControl();
    registerShotScripting();
    registerHudScripting();
    RegisterOnlineArea();
    // Once the play scene is built the start has taken what it reads; nothing is left waiting.
    addSideControlContributor(1000, [](engine::World&, SideControlParts&) { engine::dropPrefetchedJson(); });
  }
  std::string error;
  if (!registerScreensArea(world, error)) engine::log::errorf("Screens: {}", error);
  // Rewarded videos wait for the script's "ad" in scripted play, else the desktop shows them.
  registerRewardsArea(world, scripted);
  registerSideControlScene(world);
}

}  // namespace

void prefetchStartContent() {
  // In the order the start comes to them: the content check, the splash, the play scene.
  engine::prefetchContentJson({"scene", "levels", "ui/online", "ui/menus", "shooter", "clips", "ui/screens", "ui/shop",
                               "ui/rewards", "ui/tutorial"});
}

engine::platform::GameDefinition makeGameDefinition(const engine::platform::ShellOptions& options) {
  auto services = std::make_shared<Services>();
  engine::platform::GameDefinition game;
  game.setUp = [services, options](engine::World& world) {
    // Clips are made when a mixer that is heard asks (the SDL shell starts that in the
    // background) and kept in the data directory for the next start.
    engine::audio::setSoundCacheDir(options.dataDir);
    if (options.scriptPath) engine::audio::setPlayLogEnabled(true);
    services->physics = std::make_unique<engine::PhysicsWorld>(world);
    for (const auto& [warning, line] : services->backendLines) {
      if (warning) engine::log::warning(line);
      else engine::log::info(line);
    }
    services->backendLines.clear();
    OnlineSettings online;
    online.enabled = options.backendUrl != "off" && options.backendUrl != "none";
    online.backendUrl = services->backendUrl;
    online.deviceId = LoadOrCreateDeviceId(options.dataDir);
    online.dataDir = options.dataDir;
    ConfigureOnline(online);
    registerGameAreas(world, options.scriptPath.has_value() || options.headless);
  };
  // The embedded server opens its store while the game opens its own and checks its content.
  game.startBeside = [services, options] { startBackend(*services, options); };
  game.beforeFrame = [services](engine::World& world) {
    if (services->scriptClock) services->scriptClock->set(world.clock().nowSeconds());
    OnlineBeforeFrame(world);
  };
  // Bad scene data or level packs stop the start with the line that names file and field.
  game.checkContent = [] {
    SideControlConfig scene = loadSideControlConfig();
    if (!scene.ok()) return scene.error;
    LevelPackSet packs = loadLevelPacks();
    if (!packs.error.empty()) return packs.error;
    if (auto error = loadRewardsConfig().error; !error.empty()) return error;
    return CheckOnlineContent();
  };
  game.firstScene = "Splash";  // its handler signs in, then loads "SideControl"
  // Cameras read the screen size from the scene model; the script or window decided it.
  game.beforeFirstScene = [](engine::World& world) {
    engine::screen::setSize(world.input().screenWidth(), world.input().screenHeight());
  };
  game.tearDown = [services](engine::World&) {
    engine::audio::stopGameSoundWork();
    if (services->server) services->server->stop();
    services->server.reset();
    FinishOnline();
    // Before the World goes: colliders let go of a physics world that has gone.
    services->physics.reset();
  };
  return game;
}

}  // namespace hoopvane
