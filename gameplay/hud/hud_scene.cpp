/*
 * Assembles the HUD for a scene: it makes sure a data store and an event system exist, creates the
 * hub with its three screen managers, hands them the parsed screen templates and binds the HUD's
 * calls. Templates go through a process-wide cache that ReadAhead fills in bulk and Load reads one
 * by one, so a later scene load parses nothing again. Screens added through AddHudScreenTemplates
 * must be registered before BuildHud runs to appear in that scene.
 */
#include "gameplay/hud/hud_scene.h"

#include "gameplay/data_handler.h"
#include "gameplay/default_coins.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/hud/hud_links.h"
#include "gameplay/hud/hud_screens.h"
#include "gameplay/scene/side_control_scene.h"
#include "gameplay/sound/sound_scene.h"

#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_template.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <vector>

namespace {

// A function-local static is built on first use, so other code may add templates during static
// initialization without depending on its order.
std::vector<HudScreenTemplate>& ExtraTemplates() {
  static std::vector<HudScreenTemplate> list;
  return list;
}

// Templates are read once per run; every scene load instantiates from the same parse.
struct CachedTemplate {
  std::shared_ptr<const engine::UiTemplate> tmpl;
  std::string error;
  bool reported = false;  // a file left out is logged once, when the hub first comes to it
};

std::map<std::string, CachedTemplate>& Cache() {
  static std::map<std::string, CachedTemplate> cache;
  return cache;
}

// A failed parse is cached too, with a null tmpl, so a missing file is neither read again nor
// logged again on the next scene load. The returned reference stays valid as the cache grows,
// because std::map does not move its nodes.
const CachedTemplate& Load(const std::string& file) {
  auto& cache = Cache();
  auto it = cache.find(file);
  if (it == cache.end()) {
    CachedTemplate entry;
    entry.tmpl = engine::UiTemplate::loadFile(file, entry.error);
    it = cache.emplace(file, std::move(entry)).first;
  }
  CachedTemplate& entry = it->second;
  // Logging is kept apart from reading because ReadAhead also stores failed entries, and those are
  // reported only here.
  if (!entry.reported) {
    entry.reported = true;
    if (!entry.tmpl) engine::log::errorf("HUD: screen template left out: {}", entry.error);
  }
  return entry;
}

// Collects the files that are not cached yet, each once even if several screens list it, and reads
// them in one batch. Two lists naming A, B and B, C with A already cached give a batch of B and C.
void ReadAhead(std::initializer_list<const std::vector<HudScreenTemplate>*> lists) {
  auto& cache = Cache();
  std::vector<std::string> files;
  for (const auto* list : lists)
    for (const HudScreenTemplate& t : *list)
      if (!cache.count(t.file) && std::find(files.begin(), files.end(), t.file) == files.end()) files.push_back(t.file);
  if (files.size() < 2) return;  // Load reads it in its turn
  std::vector<engine::UiTemplate::Loaded> read = engine::UiTemplate::loadFiles(files);
  // Relies on loadFiles returning its results in the order of the files passed in, since they are
  // paired by index.
  for (size_t i = 0; i < files.size(); ++i) cache.emplace(files[i], CachedTemplate{std::move(read[i].tmpl), std::move(read[i].error)});
}

ScreenManager* AddManager(engine::World& w, const char* name, engine::GameObject* parent, engine::EventSystem* events,
                          engine::Camera* camera) {
  auto* m = w.createObject(name, parent)->addComponent<ScreenManager>();
  m->_EventSystem = events;
  m->_Camera = camera;
  return m;
}

// Sends each template to the manager its list entry names. An entry whose manager is absent or
// whose file failed to load is skipped, and the rest still go in.
void AddTemplates(GUIHandler& hub, const std::vector<HudScreenTemplate>& list) {
  for (const HudScreenTemplate& t : list) {
    ScreenManager* m = hub.Manager(t.manager);
    const CachedTemplate& loaded = Load(t.file);
    if (!m || !loaded.tmpl) continue;
    // A name mismatch only warns: the template is still added, under the name its file holds.
    if (loaded.tmpl->name() != t.screen)
      engine::log::warningf("HUD: {} holds the screen \"{}\", listed as \"{}\"", t.file, loaded.tmpl->name(), t.screen);
    m->AddTemplate(loaded.tmpl);
  }
}

}  // namespace

const std::vector<HudScreenTemplate>& HudPlayScreenTemplates() {
  static const std::vector<HudScreenTemplate> list{
      {"TapToPlay", "ui/screens/TapToPlay.json", eScreenManager::Main},
      {"Gameplay", "ui/screens/Gameplay.json", eScreenManager::Main},
      {"ScoreParticle", "ui/screens/ScoreParticle.json", eScreenManager::Popup},
      {"GoalMiss", "ui/screens/GoalMiss.json", eScreenManager::Popup},
      {"Bonus_Popup", "ui/screens/Bonus_Popup.json", eScreenManager::Popup},
      {"TimeOut", "ui/screens/TimeOut.json", eScreenManager::Popup},
  };
  return list;
}

// Appends without checking for duplicates, and the list lasts for the whole run, so registering
// the same screens on every scene load would add them repeatedly.
void AddHudScreenTemplates(const std::vector<HudScreenTemplate>& pTemplates) {
  auto& extra = ExtraTemplates();
  extra.insert(extra.end(), pTemplates.begin(), pTemplates.end());
}

// The order matters: the managers must be assigned to the hub before AddTemplates asks it for
// them, and the data store is in place before the hub is created.
GUIHandler* BuildHud(engine::World& w, SideControlParts& parts) {
  RegisterHudScreens();
  // The counters the hub shows live in the data store; a scene no other area gave one gets it here.
  if (!w.findObjectOfType<DataHandler>(true)) {
    // Only a store created here gets the lights and page counts from the scene parts; one already
    // in the world is left as it is.
    engine::GameObject* store = w.createObject("DataHandler");
    store->addComponent<DefaultCoins>();
    auto* data = store->addComponent<DataHandler>();
    for (engine::GameObject* light : parts.directionalLights) data->_GoDirectionalLight.emplace_back(light);
    // The shop's pages: one per ball skin and one per shooter look of the scene data.
    data->_iBallsCount = static_cast<int>(parts.ballTextures.size());
    data->_iPlayercount = static_cast<int>(parts.playerMaterials.size());
  }
  BuildSoundHandler(w);
  // The shooter's animation may be absent, so its object is passed as null in that case.
  AttachSoundTriggers(parts.ringFlame, parts.playerAnimation ? &parts.playerAnimation->gameObject() : nullptr);

  engine::EventSystem* events = w.findObjectOfType<engine::EventSystem>(true);
  if (!events) events = w.createObject("EventSystem")->addComponent<engine::EventSystem>();
  engine::Camera* uiCamera = parts.uiCamera ? parts.uiCamera->getComponent<engine::Camera>() : nullptr;

  engine::GameObject* root = w.createObject("GUIHandler");
  auto* hub = root->addComponent<GUIHandler>();
  hub->_MainScreenManager = AddManager(w, "MainScreenManager", root, events, uiCamera);
  hub->_SubScreenManager = AddManager(w, "SubScreenManager", root, events, uiCamera);
  hub->_PopupScreenManager = AddManager(w, "PopupScreenManager", root, events, uiCamera);
  // Runs first so that the Load calls inside AddTemplates find their files already parsed.
  ReadAhead({&HudPlayScreenTemplates(), &ExtraTemplates()});
  AddTemplates(*hub, HudPlayScreenTemplates());
  AddTemplates(*hub, ExtraTemplates());

  LinkHudCallsToGame();
  // The flame comes from this scene's parts and not from a static instance, so it is bound here,
  // and each BuildHud replaces the previous scene's binding.
  engine::ObjectRef flame(parts.ringFlame);
  HudCalls::hooks().ringFlame = [flame] { return flame.get(); };
  return hub;
}

// Builds nothing yet: it registers a contributor, and BuildHud runs when that is called with a
// world and its parts.
void registerHudArea() {
  RegisterHudScreens();
  addSideControlContributor(kHudContributorOrder, [](engine::World& w, SideControlParts& parts) { BuildHud(w, parts); });
}
