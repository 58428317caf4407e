#include "gui/gui_items_manager_extended.h"

#include "gui/screen_manager.h"

#include "actions/timing.h"

#include <memory>

using namespace QMFramework::CAction;

namespace {

// Runs a delay on a runner of its own and then `then`; the runner removes itself once it fired.
void afterDelay(float seconds, std::function<void()> then) {
  auto holder = std::make_shared<engine::Ref<CActionSet>>();
  auto fired = std::make_shared<bool>(false);
  engine::Ref<CActionSet> set = CActionSet::CreateAndRunWithMainAction(
      CDelayTime::Delay(seconds),
      [holder, fired, then] {
        *fired = true;
        if (CActionSet* s = holder->get()) s->Stop();
        then();
      },
      eActionUpdateMode::Update_FPSIndependant);
  if (*fired) {
    if (CActionSet* s = set.get()) s->Stop();
  } else {
    *holder = set;
  }
}

}  // namespace

void GuiItemsManagerExtended::RemoveGUIItemManager(std::string CurrentScreen, std::string NextScreen,
                                                   ScreenManager* mScreenmanager, int AdIndexToShow,
                                                   bool mAnimationBasic, int IndexToAd) {
  RemoveGUIItemManager(std::move(CurrentScreen), std::move(NextScreen), mScreenmanager, mScreenmanager, AdIndexToShow,
                       mAnimationBasic, IndexToAd);
}

void GuiItemsManagerExtended::RemoveGUIItemManager(std::string CurrentScreen, std::string NextScreen,
                                                   ScreenManager* mScreenmanager, ScreenManager* mCurrentScreenManager,
                                                   int AdIndexToShow, bool mAnimationBasic, int IndexToAd) {
  Transition t;
  t.currentName = std::move(CurrentScreen);
  t.nextScreen = std::move(NextScreen);
  t.nextManager = mScreenmanager;
  t.adIndexToShow = AdIndexToShow;
  miIndexToAd = IndexToAd;  // kept for screens that read it; it changes nothing here
  Begin(std::move(t), mCurrentScreenManager, mAnimationBasic);
}

void GuiItemsManagerExtended::Begin(Transition t, ScreenManager* lookup, bool basic) {
  t.current = lookup ? lookup->GetGUIItemManagerWithName(t.currentName) : nullptr;
  tManager = t.current;
  mNextScreen = t.nextScreen;
  mNextScreenManager = t.nextManager;
  miAdIndexToShow = t.adIndexToShow;

  GUIItemsManager* current = t.current.get();
  // A screen that cannot be opened never takes the player off the one shown.
  if (current && !ScreenManager::CanOpen(t.nextManager.get(), t.nextScreen, t.currentName)) return;
  if (!current) {
    // Nothing to leave: only open the next screen, at once.
    if (!t.nextScreen.empty())
      if (ScreenManager* next = t.nextManager.get()) next->LoadGUIItemManager(t.nextScreen);
    return;
  }
  if (basic) {
    engine::CanvasGroup* group = current->CanvasGroup();
    mFadingGroup = group;
    if (!group) {
      cOnExitCallBack(t);  // nothing to fade: leave at once
      return;
    }
    Transition keep = t;
    // A requester that cannot run routines (inactive) still completes the transition, unfaded.
    if (!startRoutine(makeTransparent(group, std::move(t)))) cOnExitCallBack(keep);
    return;
  }
  current->BeginExit([t] { cOnExitCallBack(t); });
}

engine::Routine GuiItemsManagerExtended::makeTransparent(engine::Ref<engine::CanvasGroup> pGroup, Transition t) {
  while (true) {
    co_await engine::waitEndOfFrame();
    engine::CanvasGroup* g = pGroup.get();
    if (!g) break;
    g->alpha -= kFadeStep;
    if (g->alpha <= kFadeEnd) break;
  }
  cOnExitCallBack(t);
}

void GuiItemsManagerExtended::cOnExitCallBack(const Transition& t) {
  if (GUIItemsManager* current = t.current.get())
    if (ScreenManager* own = current->_ScreenManager.get()) own->RemoveGUIItemManager(t.currentName);
  if (t.nextScreen.empty()) return;
  const bool withAd = t.adIndexToShow == 1;
  engine::Ref<ScreenManager> next = t.nextManager;
  std::string name = t.nextScreen;
  afterDelay(withAd ? 0.1f : 0.0f, [next, name, withAd] {
    afterDelay(withAd ? 0.03f : 0.0f, [next, name] {
      if (ScreenManager* m = next.get()) m->LoadGUIItemManager(name);
    });
  });
}
