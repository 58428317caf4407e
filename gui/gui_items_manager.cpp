/*
 * Runs a screen as one unit: it sets up the canvas, tells items whom to report to, and drives
 * their animations together. Entry and exit choose a state for the current orientation and go
 * through AnimateToState, which counts the started animations against their endings and then calls
 * the completion actions once. Init must run before SetEnable can reach the canvas group or the
 * event system. The per-frame update handles the back key and screen turns only while the screen
 * is interactive and not animating.
 */
#include "gui/gui_items_manager.h"

#include "gui/gui_item.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

void GUIItemsManager::OnSelectedEvent(GUIItem*) {}
void GUIItemsManager::OnInputFieldEvent(GUIItem*, const std::string&) {}
void GUIItemsManager::OnBackButtonPressed() {}
void GUIItemsManager::OnExitCallBack() {}

void GUIItemsManager::Init(engine::EventSystem* pSystem, engine::Ref<engine::Camera> pCamera) {
  mEventSystem = pSystem;
  if (auto* canvas = gameObject().getComponent<engine::Canvas>()) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->camera = pCamera;
    canvas->sortingOrder = _RenderingOrder;
  }
  mCanvasGroup = gameObject().getComponent<engine::CanvasGroup>();
  // Without a group the screen still works, but SetEnable cannot block its controls.
  if (!mCanvasGroup) engine::log::info("Add Canvas Group Component");
  if (engine::Selectable* first = _FirstSelectable.get()) AssignFirstSelected(&first->gameObject());
}

void GUIItemsManager::AssignFirstSelected(engine::GameObject* pSelectableObj) {
  if (engine::EventSystem* es = mEventSystem.get()) es->setSelectedGameObject(pSelectableObj);
}

void GUIItemsManager::InitializeChildGUI() {
  std::vector<GUIItem*> items;
  gameObject().getComponentsInChildren<GUIItem>(items, true);
  for (GUIItem* item : items) item->SetGUIItemManager(this);
}

void GUIItemsManager::LoadAnimationStatetype(eAnimatedStateType pType) {
  // Only direct children are called; a panel among them passes the state on to its own children.
  for (engine::GameObject* child : gameObject().children())
    if (auto* item = child->getComponent<GUIItem>()) item->LoadAnimationStateType(pType);
}

void GUIItemsManager::SetAnimationStateWithType(eAnimatedStateType pType) {
  for (engine::GameObject* child : gameObject().children())
    if (auto* item = child->getComponent<GUIItem>()) item->SetAnimationStateWithType(pType);
}

void GUIItemsManager::AnimateToState(eAnimatedStateType pType, Action pAction, bool pImmediate) {
  mActionCallBack = std::move(pAction);
  miExpectedCallBacks = 0;
  miCallBacks = 0;
  mbAnimating = true;
  // Each request gets its own number, and item endings carry it. An ending left over from request
  // 4 is ignored once request 5 has begun, and so does not count towards it.
  const uint64_t request = ++miAnimationRequest;
  engine::Ref<GUIItemsManager> self(this);
  Action itemDone = [self, request] {
    GUIItemsManager* me = self.get();
    if (me && me->miAnimationRequest == request) me->OnAnimationCallBack();
  };
  // Items that finish while they are being started are counted, but the request completes only
  // once every item has been started and every started animation has ended.
  mbStartingItems = true;
  // Iterates over a copy of references, because starting an item can run callbacks that change or
  // destroy the children.
  std::vector<engine::ObjectRef> children(gameObject().children().begin(), gameObject().children().end());
  for (const engine::ObjectRef& child : children)
    if (child)
      if (auto* item = child->getComponent<GUIItem>()) miExpectedCallBacks += item->AnimateToState(pType, itemDone, pImmediate);
  mbStartingItems = false;
  // Covers requests for which no later ending will arrive: with nothing started, 0 >= 0 completes
  // at once.
  if (miAnimationRequest == request && miCallBacks >= miExpectedCallBacks) FinishAnimation();
}

void GUIItemsManager::OnAnimationCallBack() {
  ++miCallBacks;
  // With three animations started, the first two endings return here and the third completes the
  // request.
  if (mbStartingItems || miCallBacks < miExpectedCallBacks) return;
  FinishAnimation();
}

void GUIItemsManager::FinishAnimation() {
  if (!mbAnimating) return;
  mbAnimating = false;
  // The flag is cleared and the action moved out before anything is called, so a callback can
  // start a new animation without its action being overwritten or called twice.
  Action done = std::move(mActionCallBack);
  mActionCallBack = nullptr;
  if (ActionCompleteCallBack) ActionCompleteCallBack();
  if (done) done();
}

void GUIItemsManager::SetEnable(bool pEnable) {
  // mbInteractable stops update from polling, the canvas group blocks the controls, and
  // _IsButtonInteractable is what screens test themselves.
  mbInteractable = pEnable;
  if (engine::CanvasGroup* g = mCanvasGroup.get()) g->interactable = pEnable;
  if (pEnable)
    if (engine::Selectable* first = _FirstSelectable.get()) AssignFirstSelected(&first->gameObject());
  _IsButtonInteractable = pEnable;
}

void GUIItemsManager::SetPreEntry() {
  SetAnimationStateWithType(mGUIOrientation == eGUIOrientation::LandScape ? eAnimatedStateType::LSPreEnter
                                                                          : eAnimatedStateType::PTPreEnter);
}

void GUIItemsManager::BeginEntry(Action pAction) {
  // Must come first, so that the state is chosen for the present orientation. If the screen has
  // turned, the immediate layout request made there is then replaced by the entry request.
  CheckOrientation();
  AnimateToState(mGUIOrientation == eGUIOrientation::LandScape ? eAnimatedStateType::LSPostEnter
                                                               : eAnimatedStateType::PTPostEnter,
                 std::move(pAction), false);
}

void GUIItemsManager::BeginExit(Action pAction) {
  CheckOrientation();
  AnimateToState(mGUIOrientation == eGUIOrientation::LandScape ? eAnimatedStateType::LSPostExit
                                                               : eAnimatedStateType::PTPostExit,
                 std::move(pAction), false);
}

void GUIItemsManager::ScreenOrientationChanged() {
  AnimateToState(mGUIOrientation == eGUIOrientation::LandScape ? eAnimatedStateType::LSPostEnter
                                                               : eAnimatedStateType::PTPostEnter,
                 nullptr, true);
}

void GUIItemsManager::CheckOrientation() {
  const engine::Input& in = world().input();
  const bool portrait = in.screenHeight() >= in.screenWidth();  // a square screen counts as portrait
  // Acts only on a change: 1920 by 1080 after portrait switches to landscape once. The new
  // orientation is stored before the call because ScreenOrientationChanged reads it.
  if (mGUIOrientation == eGUIOrientation::LandScape && portrait) {
    mGUIOrientation = eGUIOrientation::Portrait;
    ScreenOrientationChanged();
  } else if (mGUIOrientation == eGUIOrientation::Portrait && !portrait) {
    mGUIOrientation = eGUIOrientation::LandScape;
    ScreenOrientationChanged();
  }
}

void GUIItemsManager::update() {
  // A turn during an animation is therefore noticed in the first update after it ends.
  if (mbAnimating || !mbInteractable) return;
  CheckOrientation();
  // The device's back button arrives as the back key (Escape on the desktop, a gamepad's back).
  if (world().input().backPressed()) OnBackButtonPressed();
}
