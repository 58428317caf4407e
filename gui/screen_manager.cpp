/*
 * Loads screens from the listed templates by name, tracks the loaded ones and takes them down
 * again. Lookups skip entries whose screen is gone or waiting for destruction, and Prune erases
 * those entries before a load, close or removal works on the list. A change of screen runs through
 * the old screen's exit: BeginExit gets a callback that removes the old screen and then loads the
 * next one, possibly on another manager.
 */
#include "gui/screen_manager.h"

#include "gui/gui_template_kinds.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

void ScreenManager::awake() { RegisterGuiTemplateKinds(); }

void ScreenManager::start() {
  if (!_DefaultScreen.empty()) LoadGUIItemManager(_DefaultScreen);
}

bool ScreenManager::AddTemplate(const std::string& pPath, std::string& pError) {
  // The template keys must be registered before a file using them is parsed, and this can be
  // called before awake has run.
  RegisterGuiTemplateKinds();
  auto t = engine::UiTemplate::loadFile(pPath, pError);
  if (!t) return false;
  _ScreenTemplates.push_back(std::move(t));
  return true;
}

void ScreenManager::AddTemplate(std::shared_ptr<const engine::UiTemplate> pTemplate) {
  if (pTemplate) _ScreenTemplates.push_back(std::move(pTemplate));
}

void ScreenManager::Prune() {
  std::erase_if(mCurGUIItemsManagers, [](const engine::Ref<GUIItemsManager>& m) {
    return !m || m->gameObject().destroyPending();
  });
}

std::vector<GUIItemsManager*> ScreenManager::GetCurrentManagers() const {
  std::vector<GUIItemsManager*> out;
  for (const auto& m : mCurGUIItemsManagers)
    if (m && !m->gameObject().destroyPending()) out.push_back(m.get());
  return out;
}

std::vector<std::string> ScreenManager::LoadedScreenNames() const {
  std::vector<std::string> out;
  for (GUIItemsManager* m : GetCurrentManagers()) out.push_back(m->gameObject().name());
  return out;
}

GUIItemsManager* ScreenManager::GetGUIItemManagerWithName(const std::string& pName) const {
  // The loop runs on after a match, so the latest loaded screen wins, the same one the reverse
  // searches for closing and removing pick.
  GUIItemsManager* found = nullptr;
  for (const auto& ref : mCurGUIItemsManagers)  // as GetCurrentManagers lists them, without the list
    if (GUIItemsManager* m = ref.get(); m && !m->gameObject().destroyPending() && m->gameObject().name() == pName) found = m;
  return found;
}

bool ScreenManager::HasTemplate(const std::string& pName) const {
  for (const auto& t : _ScreenTemplates)
    if (t && t->name() == pName) return true;
  return false;
}

bool ScreenManager::CanOpen(const ScreenManager* pNextManager, const std::string& pNext, const std::string& pCurrent) {
  // An empty name or a null manager passes because nothing will be loaded then; only a named
  // template that is not listed blocks the transition.
  if (pNext.empty() || !pNextManager || pNextManager->HasTemplate(pNext)) return true;
  engine::log::warningf("No screen template named {}: staying on {}", pNext, pCurrent.empty() ? "the screen shown" : pCurrent);
  return false;
}

void ScreenManager::LoadGUIItemManager(const std::string& pName) {
  Prune();
  // A screen waiting for destruction does not count as loaded, so a name can be loaded again right
  // after its removal.
  if (GetGUIItemManagerWithName(pName)) return;
  const engine::UiTemplate* tmpl = nullptr;
  // The first template with the name wins; a later duplicate in the list is not reached.
  for (const auto& t : _ScreenTemplates)
    if (t && t->name() == pName) {
      tmpl = t.get();
      break;
    }
  if (!tmpl) {
    engine::log::warningf("No screen template named {}", pName);
    return;
  }
  engine::GameObject* root = tmpl->instantiate(world(), &gameObject());
  // Every lookup compares the object's name with the template's name, so the two must be equal.
  root->setName(tmpl->name());
  auto* screen = root->getComponent<GUIItemsManager>();
  if (!screen) {
    engine::log::errorf("Screen template {} ({}) names no screen class", pName, tmpl->origin());
    // Without a screen class the tree could not be listed or removed by name, so it is not left in
    // the world.
    world().destroy(root);
    return;
  }
  screen->Init(_EventSystem.get(), _Camera);
  mCurGUIItemsManagers.emplace_back(screen);
  screen->_ScreenManager = this;
}

void ScreenManager::CloseGUIItemManager(const std::string& tManagerName) {
  // Pruning first lets the loop dereference each entry without a null test.
  Prune();
  for (auto it = mCurGUIItemsManagers.rbegin(); it != mCurGUIItemsManagers.rend(); ++it)
    if ((*it)->gameObject().name() == tManagerName) {
      // A reverse iterator's base() lies one past its element. For the last of three entries
      // it.base() is end(), and std::next(it).base() is index 2, the entry itself.
      mCurGUIItemsManagers.erase(std::next(it).base());
      return;
    }
}

void ScreenManager::RemoveGUIItemManager(const std::string& pName) {
  BeforeRemoveGuiItemManager();
  Prune();
  for (auto it = mCurGUIItemsManagers.rbegin(); it != mCurGUIItemsManagers.rend(); ++it)
    if ((*it)->gameObject().name() == pName) {
      // The object is fetched before the erase, which invalidates the entry the iterator refers
      // to.
      engine::GameObject* obj = &(*it)->gameObject();
      mCurGUIItemsManagers.erase(std::next(it).base());
      world().destroy(obj);
      return;
    }
}

void ScreenManager::RemoveGUIItemManager(const std::string& CurrentScreen, const std::string& NextScreen,
                                         ScreenManager* mScreenmanager) {
  engine::Ref<ScreenManager> next(mScreenmanager);
  GUIItemsManager* current = GetGUIItemManagerWithName(CurrentScreen);
  // Checked before the exit starts, so a missing template leaves the current screen in place.
  if (current && !CanOpen(mScreenmanager, NextScreen, CurrentScreen)) return;
  if (!current) {
    if (!NextScreen.empty() && next) next->LoadGUIItemManager(NextScreen);
    return;
  }
  engine::Ref<GUIItemsManager> screen(current);
  // The callback may run after the screen or a manager is gone, so it holds Refs and tests them.
  // If the screen has vanished its removal is skipped, but the next screen still loads.
  current->BeginExit([screen, CurrentScreen, NextScreen, next] {
    if (GUIItemsManager* s = screen.get())
      if (ScreenManager* own = s->_ScreenManager.get()) own->RemoveGUIItemManager(CurrentScreen);
    if (!NextScreen.empty() && next) next->LoadGUIItemManager(NextScreen);
  });
}

void ScreenManager::CloseScreenManager() {
  for (GUIItemsManager* m : GetCurrentManagers()) world().destroy(&m->gameObject());
  mCurGUIItemsManagers.clear();
}

void ScreenManager::SetEnable(bool pEnable) {
  for (GUIItemsManager* m : GetCurrentManagers()) m->SetEnable(pEnable);
}

void ScreenManager::AnimationCompleteCallBack() {}
void ScreenManager::BeforeRemoveGuiItemManager() {}
