// ScreenManager: owns a list of screen templates and the screens loaded from them (in load
// order); loads a screen by its template's name as a child of its object and removes it again,
// with or without the screen's exit animation.
#pragma once

#include "gui/gui_items_manager.h"

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_template.h"

#include <memory>
#include <string>
#include <vector>

class ScreenManager : public engine::Component {
 public:
  // The screens this manager can load, found by template name.
  std::vector<std::shared_ptr<const engine::UiTemplate>> _ScreenTemplates;
  // Loaded once before the first frame when not empty.
  std::string _DefaultScreen;
  engine::Ref<engine::EventSystem> _EventSystem;
  engine::Ref<engine::Camera> _Camera;
  // Screens currently loaded, in load order.
  std::vector<engine::Ref<GUIItemsManager>> mCurGUIItemsManagers;

  // Loads a template file (relative to the content root) into the list; false with a one-line
  // error naming the file and field.
  bool AddTemplate(const std::string& pPath, std::string& pError);
  void AddTemplate(std::shared_ptr<const engine::UiTemplate> pTemplate);

  // The loaded screens that still exist, in load order.
  std::vector<GUIItemsManager*> GetCurrentManagers() const;
  // Their names, in load order (for reports and scripted waits).
  std::vector<std::string> LoadedScreenNames() const;

  // Nothing when a screen of that name is loaded or no template has the name.
  void LoadGUIItemManager(const std::string& pName);
  // Whether a template of that name is listed.
  bool HasTemplate(const std::string& pName) const;
  // A transition towards `pNext` on `pNextManager` that could not open it leaves the player on
  // `pCurrent`: false with a log line when no template of that name is listed.
  static bool CanOpen(const ScreenManager* pNextManager, const std::string& pNext, const std::string& pCurrent);
  // The last loaded screen with that name, or null.
  GUIItemsManager* GetGUIItemManagerWithName(const std::string& pName) const;
  // Takes the screen off the list without destroying it.
  void CloseGUIItemManager(const std::string& tManagerName);
  // Destroys the last loaded screen with that name at once (no exit animation).
  void RemoveGUIItemManager(const std::string& pName);
  // Plays the current screen's exit, removes it, then loads NextScreen (if given) through
  // mScreenmanager; without such a current screen, loads the next one at once.
  void RemoveGUIItemManager(const std::string& CurrentScreen, const std::string& NextScreen,
                            ScreenManager* mScreenmanager);
  void CloseScreenManager();
  void SetEnable(bool pEnable);
  void AnimationCompleteCallBack();

  virtual void BeforeRemoveGuiItemManager();

  void awake() override;
  void start() override;

 private:
  void Prune();
};
