/*
 * Keeps the on-screen counters in step with DataHandler, runs the coin flight and leads play to
 * its end screens. Each counter has its list of registered texts, rewritten whenever its value
 * changes. Earned coins are stored at once but held back from display in miCoinsNotShown, then
 * released step by step as FlyAndCountUp, waittoreachtarget and WaitForCoinsUpdate follow one
 * another. These share one set of members, so a further request waits in waitforSometime until
 * they are free. The mode set-up depends on the shared game state and must run before the caller
 * changes it.
 */
#include "gameplay/hud/gui_handler.h"

#include "gameplay/data_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/hud/hud_gui_hooks.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/curve_animations.h"
#include "gui/gui_animator.h"
#include "gui/gui_items_manager_extended.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

engine::Ref<GUIHandler> GUIHandler::_sinstance;

namespace {

// A flight is over when the flying text is this close (squared UI world units).
constexpr float kArrivedSquared = 0.001f;
// The coin flight's speeds are in UI world units: the screen is ten of them high, as under an
// orthographic UI camera of size 5, so a speed of 12 crosses it in under a second whatever the
// resolution or the UI camera's own scale.
constexpr float kWorldUnitsPerScreen = 10.0f;

void PlayClip(ePlayClip pClip) {
  if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClip(pClip);
}

}  // namespace

GUIHandler::GUIHandler() {
  _sinstance = this;
  // Set here as well as in awake, so a counter changed between construction and awake already
  // finds its refresher. The hub hook is connected only in awake.
  CounterTextRefresh::sCurrent = this;
}

void GUIHandler::awake() {
  _sinstance = this;
  CounterTextRefresh::sCurrent = this;
  GuiHubHook::sCurrent.Connect(this, this);
  InstallHudGuiHooks();
}

// ---- what play asks of the hub ---------------------------------------------------------------

ScreenManager* GUIHandler::Manager(eScreenManager pWhich) const {
  // Gives null for a manager the scene has not linked; the callers here check for that and then do
  // nothing.
  switch (pWhich) {
    case eScreenManager::Main: return _MainScreenManager.get();
    case eScreenManager::Sub: return _SubScreenManager.get();
    case eScreenManager::Popup: return _PopupScreenManager.get();
  }
  return nullptr;
}

void GUIHandler::LoadScreen(eScreenManager pManager, const std::string& pName) {
  if (ScreenManager* m = Manager(pManager)) m->LoadGUIItemManager(pName);
}

void GUIHandler::RemoveScreen(eScreenManager pManager, const std::string& pName, bool pAnimated) {
  ScreenManager* m = Manager(pManager);
  if (!m) return;
  if (pAnimated) m->RemoveGUIItemManager(pName, "", m);
  else m->RemoveGUIItemManager(pName);
}

engine::Text* GUIHandler::HubText(eHubText pWhich) {
  switch (pWhich) {
    case eHubText::_TeScore: return _TeScore.get();
    case eHubText::_TeCombos: return _TeCombos.get();
    case eHubText::_TeBallrTime: return _TeBallrTime.get();
    case eHubText::_TeGoalTExt: return _TeGoalTExt.get();
    case eHubText::_TeQuickText: return _TeQuickText.get();
    case eHubText::_TeQuickValue: return _TeQuickValue.get();
    case eHubText::_TeBallsText: return _TeBallsText.get();
    case eHubText::_TeAnyText: return _TeAnyText.get();
    case eHubText::_TeAnyValue: return _TeAnyValue.get();
    case eHubText::_TeCoinsText: return _TeCoinsText.get();
  }
  return nullptr;
}

void GUIHandler::PlaceCoinsTextAt(eHubText pRow) {
  engine::Text* coins = _TeCoinsText.get();
  engine::Text* row = HubText(pRow);
  if (!coins || !row) return;
  auto* to = coins->gameObject().getComponent<GUIAnimator>();
  auto* from = row->gameObject().getComponent<GUIAnimator>();
  if (!to || !from) return;
  // Copies positions only, for these four looks, so the coins text comes to rest where the row
  // does. A look missing on either side is skipped, and without both animators nothing changes.
  for (eAnimatedStateType look : {eAnimatedStateType::PTPostEnter, eAnimatedStateType::LSPostEnter,
                                  eAnimatedStateType::PTPostExit, eAnimatedStateType::LSPostExit}) {
    const GUIAnimationState* source = from->GetAnimationStateWithType(look);
    GUIAnimationState* target = to->GetAnimationStateWithType(look);
    if (source && target) target->_Position = source->_Position;
  }
}

// ---- registered texts ------------------------------------------------------------------------

std::string GUIHandler::CounterText(float pValue) {
  if (pValue < 0) return "0";
  // Up to seven significant digits after a leading space: 1250 gives " 1250", 12.5 gives " 12.5",
  // and 12345678 gives " 1.234568E+07". Values below zero took the branch above and have no space.
  return " " + fmt::format("{:.7G}", pValue);
}

float GUIHandler::CoinFontSize(const std::string& pText, float pCurrent) {
  // The length includes the leading space from CounterText: five digits (" 12345", length 6) give
  // size 19, six or more give 18. Shorter texts keep the size they have.
  if (pText.size() >= 7) return 18;
  if (pText.size() >= 6) return 19;
  return pCurrent;
}

void GUIHandler::DropDestroyed(std::vector<engine::Ref<engine::Text>>& pList) {
  std::erase_if(pList, [](const engine::Ref<engine::Text>& t) { return !t; });
}

void GUIHandler::Register(std::vector<engine::Ref<engine::Text>>& pList, engine::Text* pText) {
  // Lists are pruned at each registration, so texts of closed screens do not pile up. A null text
  // prunes and adds nothing.
  DropDestroyed(pList);
  if (pText) pList.emplace_back(pText);
}

void GUIHandler::Refresh(std::vector<engine::Ref<engine::Text>>& pList, float pValue) {
  const std::string text = CounterText(pValue);
  for (const auto& t : pList)
    if (engine::Text* live = t.get()) live->setText(text);
}

// mScoreUpdate holds the coin texts, whatever its name suggests. Like the other Add methods, this
// one refreshes right after registering, so a new text shows the present value without waiting for
// the next change.
void GUIHandler::AddTextToList(engine::Text* pText) {
  Register(mScoreUpdate, pText);
  UpdateCoinsText();
}
void GUIHandler::AddGoalsText(engine::Text* pText) {
  Register(mGoals, pText);
  UpdateGoalsText();
}
void GUIHandler::AddWastageText(engine::Text* pText) {
  Register(mWastage, pText);
  UpdateWastageText();
}
void GUIHandler::AddFiredText(engine::Text* pText) {
  Register(mFired, pText);
  UpdateFiredText();
}
void GUIHandler::AddCombosText(engine::Text* pText) {
  Register(mCombos, pText);
  UpdateCombosText();
}
void GUIHandler::AddBonusText(engine::Text* pText) {
  Register(mBonus, pText);
  UpdateBonusText();
}
void GUIHandler::AddTimeRemainsText(engine::Text* pText) {
  Register(mTimeRemains, pText);
  UpdateTimeRemainsText();
}
void GUIHandler::AddBallsRemainingText(engine::Text* pText) {
  Register(mBallsRemains, pText);
  UpdateBallsRemainingText();
}
void GUIHandler::AddCurrentScoreText(engine::Text* pText) {
  Register(mCurrentScore, pText);
  UpdateCurrentScoreText();
}
void GUIHandler::AddCurrentCombosText(engine::Text* pText) {
  Register(mCurrentCombos, pText);
  UpdateCurrentCombosText();
}

int GUIHandler::ShownCoins() const {
  DataHandler* data = DataHandler::_instance.get();
  // The stored total less what a count-up has still to show: with 500 stored and 100 just
  // credited, the store holds 600, 100 are held back and the texts still read 500.
  return data ? data->_TotalCoins() - miCoinsNotShown : 0;
}

void GUIHandler::UpdateCoinsText() {
  if (!DataHandler::_instance) return;
  Refresh(mScoreUpdate, static_cast<float>(ShownCoins()));
  // Has to run before the loop below, which uses each entry without a null check. The size is set
  // after Refresh because it depends on the length of the new text.
  DropDestroyed(mScoreUpdate);
  for (const auto& t : mScoreUpdate) t->setFontSize(CoinFontSize(t->text(), t->fontSize()));
}

// Generates one refresh method per counter: read the value from DataHandler, write it to that
// counter's list. Without a data object the texts keep what they show.
#define HV_COUNTER_REFRESH(Name, List, Getter)                                   \
  void GUIHandler::Name() {                                                       \
    if (DataHandler* data = DataHandler::_instance.get())                         \
      Refresh(List, static_cast<float>(data->Getter()));                          \
  }
HV_COUNTER_REFRESH(UpdateGoalsText, mGoals, _GoalsMadeText)
HV_COUNTER_REFRESH(UpdateWastageText, mWastage, _WastageText)
HV_COUNTER_REFRESH(UpdateFiredText, mFired, _BallsFiredText)
HV_COUNTER_REFRESH(UpdateCombosText, mCombos, _TotalCombosText)
HV_COUNTER_REFRESH(UpdateBonusText, mBonus, _BonusText)
HV_COUNTER_REFRESH(UpdateTimeRemainsText, mTimeRemains, _Timeremains)
HV_COUNTER_REFRESH(UpdateBallsRemainingText, mBallsRemains, _BallsRemaining)
HV_COUNTER_REFRESH(UpdateCurrentScoreText, mCurrentScore, _CurrentScore)
HV_COUNTER_REFRESH(UpdateCurrentCombosText, mCurrentCombos, _CurrentCombos)
#undef HV_COUNTER_REFRESH

// ---- coin flight and count-up ----------------------------------------------------------------

float GUIHandler::PixelsPerWorldUnit(const engine::RectTransform& pElement) {
  engine::Canvas* canvas = pElement.rootCanvas();
  // Falls back to the input's screen height when the element has no root canvas. A height of 1920
  // gives 192 pixels per unit, so a speed of 12 means 2304 pixels a second.
  float screenHeight = canvas ? canvas->screenSize().y : static_cast<float>(engine::world().input().screenHeight());
  return screenHeight / kWorldUnitsPerScreen;
}

// Overwrites the state of any count-up in progress, so callers first make sure none is running and
// set mIsOneStateExecuting.
void GUIHandler::BeginCountUp(int pTotal, int pCurrent, int pSteps) {
  miCurrentCoins = miCurrentCost = pCurrent;
  mitotalCoins = mitotalCost = pTotal;
  miAddedCost = 0;
  mCoinsAddWithin = pSteps;
  // Integer division drops the remainder: from 500 to 600 in 7 steps gives 14 a step, with 2 left
  // over for the last one. Zero steps give 0 here, which WaitForCoinsUpdate replaces with the full
  // amount.
  micostToAdd = pSteps != 0 ? (pTotal - pCurrent) / pSteps : 0;
  miNoOfTimesAdded = 0;
}

void GUIHandler::TextMoveing(engine::RectTransform* mCurrentPosi, engine::RectTransform* mtargetposi, float pSpeed,
                             int pTotalCoinsValue, int pCurrentCoins, AnimationWithCurves_UI* pTextToAnimate,
                             int pCoinsAddingTime) {
  // Credited before the flight is even requested, so the coins are stored though the flight may
  // have to wait or its screen may close. Waiting requests re-enter at FlyAndCountUp, not here,
  // and so are never credited twice.
  Credit(pTotalCoinsValue - pCurrentCoins);
  FlyAndCountUp(FlightRequest{mCurrentPosi, mtargetposi, pSpeed, pTotalCoinsValue, pCurrentCoins, pCoinsAddingTime,
                              pTextToAnimate});
}

void GUIHandler::Credit(int pAmount) {
  // A total at or below the current coins credits nothing; this path never takes coins away.
  if (pAmount <= 0) return;
  DataHandler* data = DataHandler::_instance.get();
  if (!data) {
    engine::log::warningf("GUIHandler: no data handler; {} coins could not be credited", pAmount);
    return;
  }
  // Held back first, so the counters keep showing the old value until the count-up.
  miCoinsNotShown += pAmount;
  data->_TotalCoins(data->_TotalCoins() + pAmount);
  engine::log::infof("Coins: +{} credited, {} stored", pAmount, data->_TotalCoins());
}

void GUIHandler::FlyAndCountUp(const FlightRequest& pRequest) {
  engine::RectTransform* mCurrentPosi = pRequest.current.get();
  engine::RectTransform* mtargetposi = pRequest.target.get();
  const float pSpeed = pRequest.speed;
  const int pTotalCoinsValue = pRequest.total, pCurrentCoins = pRequest.coins, pCoinsAddingTime = pRequest.steps;
  AnimationWithCurves_UI* pTextToAnimate = pRequest.animation.get();
  // Two flags guard the shared flight members. _isReachedTarget is true while the text is still
  // flying, contrary to its name; mIsOneStateExecuting stays true until the count-up has ended as
  // well.
  if (_isReachedTarget || mIsOneStateExecuting) {
    startRoutine(waitforSometime(pRequest));
    return;
  }
  mIsOneStateExecuting = true;
  mCurrentRT = mCurrentPosi;
  mTargetRT = mtargetposi;
  mSpeed = pSpeed;
  mTextAnimate = pTextToAnimate;
  BeginCountUp(pTotalCoinsValue, pCurrentCoins, pCoinsAddingTime);
  // The scale before the animation starts, which StopUIanimation puts back afterwards.
  mCurrentScle = mCurrentPosi ? mCurrentPosi->localScale() : engine::Vec3(1, 1, 1);
  _isReachedTarget = true;
  startRoutine(waittoreachtarget());
}

engine::Routine GUIHandler::waittoreachtarget() {
  co_await engine::waitFrame();
  auto difference = [this]() -> engine::Vec3 {
    // A zero difference counts as arrived, so a missing animation, text or target ends the flight
    // at the next check and goes straight on to the count-up.
    if (!mTextAnimate || !mCurrentRT || !mTargetRT) return engine::Vec3(0);
    return mTargetRT->position() - mCurrentRT->position();
  };
  if (mTextAnimate && mCurrentRT) mTextAnimate->Animate();
  tDiffPosition = difference();
  while (_isReachedTarget) {
    engine::RectTransform* flying = mCurrentRT.get();
    engine::RectTransform* target = mTargetRT.get();
    if (!flying || !target) break;
    float perUnit = PixelsPerWorldUnit(*flying);
    engine::Vec3 inUnits = tDiffPosition / perUnit;
    // Compared in world units, so arrival does not depend on resolution: the square root of 0.001
    // is about 0.032 units, roughly 6 pixels on a screen 1920 high.
    if (glm::dot(inUnits, inUnits) < kArrivedSquared) break;
    // At speed 12, 192 pixels per unit and a frame of 1/60 s, the text moves 38.4 pixels.
    float step = mSpeed * perUnit * world().time().deltaTime();
    flying->setPosition(engine::moveTowards(flying->position(), target->position(), step));
    co_await engine::waitFrame();
    tDiffPosition = difference();
  }
  // Arrived (or the screen that held the flight went away).
  if (AnimationWithCurves_UI* anim = mTextAnimate.get()) anim->StopAnimating();
  // Ends the flight only. mIsOneStateExecuting remains set, so waiting requests hold off until the
  // count-up is done.
  _isReachedTarget = false;
  // The delayed call gets its own copies, because a new flight may have replaced these members by
  // the time the second is up.
  engine::Ref<AnimationWithCurves_UI> animation = mTextAnimate;
  engine::Vec3 scale = mCurrentScle;
  invoke(1.0, [this, animation, scale] { StopUIanimation(animation, scale); });
  startRoutine(WaitForCoinsUpdate(0));
  if (engine::RectTransform* flying = mCurrentRT.get()) flying->gameObject().setActive(false);
  // Only the target is dropped. mCurrentRT stays, since WaitForCoinsUpdate takes it as the sign
  // that the coin sound should play.
  mTargetRT.reset();
  mSpeed = 0;
}

void GUIHandler::StopUIanimation(engine::Ref<AnimationWithCurves_UI> pAnimation, engine::Vec3 pScale) {
  // The screen may have been destroyed during the delay, hence the check. Stopping comes first, so
  // the animation cannot write over the restored scale.
  if (AnimationWithCurves_UI* anim = pAnimation.get()) {
    anim->StopAnimating();
    anim->transform().setLocalScale(pScale);
  }
}

engine::Routine GUIHandler::WaitForCoinsUpdate(double pFirstDelay) {
  if (pFirstDelay > 0) co_await engine::waitSeconds(pFirstDelay);
  else co_await engine::waitFrame();
  // Going from 500 to 600 in 7 steps, six steps add 14 each (84) and the seventh adds the
  // remaining 16, one every 0.1 s. When the total is not above the current value, the loop is
  // skipped and the flag is released at once.
  while (miCurrentCoins < mitotalCoins) {
    // The last step adds what the truncated steps left over; a step count below 1 credits all
    // at once rather than never reaching the total.
    if (miNoOfTimesAdded + 1 >= mCoinsAddWithin) micostToAdd = mitotalCost - miCurrentCost - miAddedCost;
    miCurrentCoins += micostToAdd;
    miAddedCost += micostToAdd;
    // The store has these coins already; the counters now show them.
    miCoinsNotShown = std::max(0, miCoinsNotShown - micostToAdd);
    // The shown value rises because the held-back amount has just fallen; the store is not written
    // here. Amounts of requests still waiting stay held back until their own count-up.
    UpdateCoinsText();
    ++miNoOfTimesAdded;
    if (mCurrentRT) PlayClip(ePlayClip::CoinsAdd);
    co_await engine::waitSeconds(0.1);
  }
  // Lets the next waiting request through; these look again every 0.1 s.
  mIsOneStateExecuting = false;
}

// Takes the request by value so that the coroutine owns a copy: a reference could dangle after the
// first wait.
engine::Routine GUIHandler::waitforSometime(FlightRequest pRequest) {
  while (true) {
    co_await engine::waitSeconds(0.1);
    if (pRequest.current) {
      // If the hub is busy again, this call queues a fresh routine for the request, so the present
      // one can end either way.
      FlyAndCountUp(pRequest);
      co_return;
    }
    // The screen that asked has gone: count its coins up without a flight, but only once no
    // other flight or count-up runs, so that two count-ups never share the coin state.
    if (_isReachedTarget || mIsOneStateExecuting) continue;
    mIsOneStateExecuting = true;
    // With the old flight's references cleared, the count-up runs without the coin sound.
    mCurrentRT.reset();
    mTargetRT.reset();
    mTextAnimate.reset();
    BeginCountUp(pRequest.total, pRequest.coins, pRequest.steps);
    startRoutine(WaitForCoinsUpdate(0.01));
    co_return;
  }
}

// ---- mode set-up -----------------------------------------------------------------------------

void GUIHandler::AssignArcadeModeUI(engine::Text* pchangeText, engine::Text* pShowtext) {
  int state = HudCalls::GameState();
  // Only a new game resets its counters. Coming back from Pause or Revive keeps balls, streak and
  // score information as they were, and only the label and the text below are set again.
  if (state != HudGameState::Pause && state != HudGameState::Revive) {
    HudCalls::ResetComboWastageFiredBallsInfo();
    if (DataHandler* data = DataHandler::_instance.get()) {
      data->_BallsFiredText(0);
      data->_iTotalBalls = data->_iBallsOfferd;
      data->_BallsRemaining(data->_iBallsOfferd);
    }
  }
  if (pchangeText) pchangeText->setText("Balls Left ");
  if (pShowtext) pShowtext->setEnabled(true);
}

void GUIHandler::AssignTimeAttackModeUI(engine::Text* pchangeText, engine::Text* pShowtext) {
  int state = HudCalls::GameState();
  if (state != HudGameState::Pause && state != HudGameState::Revive) {
    HudCalls::ResetComboWastageFiredBallsInfo();
    if (DataHandler* data = DataHandler::_instance.get()) HudCalls::SetRefTime(data->_fTimeOffers);
  }
  if (pchangeText) pchangeText->setText("Time Left ");
  if (pShowtext) {
    // Registered before it is enabled, so it already holds the current time when it appears.
    AddTimeRemainsText(pShowtext);
    pShowtext->setEnabled(true);
  }
}

// ---- end of play -----------------------------------------------------------------------------

void GUIHandler::ReviveCondition() {
  HudCalls::SetGameState(HudGameState::Revive);
  HudCalls::IdleShooterAndStopClips();
  switch (HudCalls::SiGameState()) {
    case 1:
      // The last goal is applied when its pop-up closes; the offer waits for that.
      if (!HudCalls::IsScoreAdded()) {
        // Waiting is left to a routine; it ends with the same 0.6 s pause as the direct path
        // below.
        startRoutine(ReviveWhenScoreAdded());
        return;
      }
      invoke(0.6, [this] { RouteToRevive(); });
      return;
    // Unlike case 1, this does not wait for the score to be added: it allows a fixed 0.9 s, or
    // none if that has already happened.
    case 2: invoke(HudCalls::IsScoreAdded() ? 0.0 : 0.9, [this] { RouteToTimeOut(); }); return;
    default: return;
  }
}

engine::Routine GUIHandler::ReviveWhenScoreAdded() {
  co_await engine::waitUntil([] { return HudCalls::IsScoreAdded(); });
  co_await engine::waitSeconds(0.6);
  RouteToRevive();
}

void GUIHandler::RouteToTimeOut() {
  PlayClip(ePlayClip::TimeOutPopUP);
  if (ScreenManager* popup = _PopupScreenManager.get()) popup->LoadGUIItemManager("TimeOut");
  HudCalls::SetRefTime(0);
  // The time-out popup gets 1.3 s before the revive offer is loaded on the same manager.
  invoke(1.3, [this] { RouteToRevive(); });
}

void GUIHandler::RouteToRevive() {
  // The game screen goes before the offer is loaded. ReviveCondition has already set the state to
  // Revive, which GamePlayScript::start finds when that screen opens again.
  if (ScreenManager* main = _MainScreenManager.get()) main->RemoveGUIItemManager("Gameplay");
  if (ScreenManager* popup = _PopupScreenManager.get()) popup->LoadGUIItemManager("Revive");
  PlayClip(ePlayClip::Revive);
}

void GUIHandler::OnGameOver(GuiItemsManagerExtended* mGuiItemsManagerExtended) {
  HudCalls::SetGameState(HudGameState::GameOver);
  // The state becomes GameOver even without a screen to leave; only the change of screen is
  // skipped.
  if (!mGuiItemsManagerExtended) return;
  mGuiItemsManagerExtended->RemoveGUIItemManager("Revive", "Gameover", _MainScreenManager.get(),
                                                 _PopupScreenManager.get(), 0, false, 0);
}

void GUIHandler::DisplayLoadingScreen() {
  if (!_bApplicationLoaded) return;
  world().loadScene(kGameScene);
  // Back to normal speed, so the reloaded scene does not inherit a time scale left from the last
  // game.
  world().setTimeScale(1);
}
