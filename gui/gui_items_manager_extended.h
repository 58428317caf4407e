// GuiItemsManagerExtended: the base of the game's screens. Adds the transition that leaves the
// current screen (animated exit, or a basic fade of its canvas group over five frames), removes
// it and opens the next screen after the ad-index delays (0.1 s then 0.03 s for ad index 1, none
// otherwise, at 0.02 s per frame). The pending delays and the final load outlive the screen that
// asked for the transition.
#pragma once

#include "gui/gui_items_manager.h"

#include "actions/action_set.h"

#include "engine/core/routine.h"

#include <string>

class GuiItemsManagerExtended : public GUIItemsManager {
 public:
  // The current screen is looked up in mScreenmanager's list (the manager of the next screen).
  void RemoveGUIItemManager(std::string CurrentScreen, std::string NextScreen, ScreenManager* mScreenmanager,
                            int AdIndexToShow, bool mAnimationBasic, int IndexToAd);
  // The current screen is looked up in mCurrentScreenManager's list.
  void RemoveGUIItemManager(std::string CurrentScreen, std::string NextScreen, ScreenManager* mScreenmanager,
                            ScreenManager* mCurrentScreenManager, int AdIndexToShow, bool mAnimationBasic,
                            int IndexToAd);

  // Opacity step of the basic exit per frame, and the opacity at which it ends.
  static constexpr float kFadeStep = 0.2f;
  static constexpr float kFadeEnd = 0.05f;

 protected:
  // One transition: what the exit completion needs once the screens involved may be gone.
  struct Transition {
    engine::Ref<GUIItemsManager> current;
    std::string currentName;
    std::string nextScreen;
    engine::Ref<ScreenManager> nextManager;
    int adIndexToShow = 0;
  };

  void Begin(Transition t, ScreenManager* lookup, bool basic);
  engine::Routine makeTransparent(engine::Ref<engine::CanvasGroup> pGroup, Transition t);
  static void cOnExitCallBack(const Transition& t);

  // The transition in progress (kept for screens that inspect it).
  engine::Ref<GUIItemsManager> tManager;
  engine::Ref<engine::CanvasGroup> mFadingGroup;
  std::string mNextScreen;
  engine::Ref<ScreenManager> mNextScreenManager;
  int miAdIndexToShow = 0;
  int miIndexToAd = 0;
};
