/*
 * Turns a shot into streak, score, coins and extra balls or seconds in two stages. GoalMade and
 * ScoreBasedOnCombo work out what a goal is worth and leave it in member fields; ShowScore puts
 * those on the pop-up, and UpdateScore then pays them into DataHandler and the clock, with the
 * score counted up in timed steps. The order matters, because _CurrentCombos goes up only when
 * UpdateScore commits _iComboRef. _bIsGoalDone and _bIsReleased tie a shot to the Time Attack
 * clock, and delayed callbacks play the shooter's reactions and refill the quick-shot bar.
 */
#include "gameplay/modes/game_mode_handler.h"

#include "bridge/acheivements_manager.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "gameplay/data_handler.h"
#include "gameplay/modes/quick_shot_fill.h"
#include "gameplay/shot/bb_flick_item_handler.h"
#include "gameplay/shot/bb_game_manager.h"
#include "gameplay/shot/bb_side_control_handler.h"
#include "gameplay/shot/hooks/effects_hook.h"
#include "gameplay/shot/hooks/gameplay_screen_hook.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"
#include "gameplay/shot/hooks/level_hook.h"
#include "gameplay/shot/hooks/player_hook.h"
#include "gameplay/shot/hooks/shot_sound_hook.h"
#include "gameplay/shot/object_collection.h"

#include <fmt/format.h>

#include <string>

engine::Ref<GameModeHandler> GameModeHandler::_instance;

namespace {
// Flat bonus for a goal scored while the quick-shot bar still holds some fill; the streak does not
// multiply it.
constexpr int kQuickShotScore = 200;
constexpr double kFailureDelay = 0.3;
constexpr double kSuccessDelay = 0.9;
constexpr double kCountUpStep = 0.1;
constexpr double kCancelUndo = 0.5;
constexpr int kCountUpSteps = 5;

GameplayScreenHook* Screen() { return GameplayScreenHook::sCurrent.Get(); }
GuiHubHook* Hub() { return GuiHubHook::sCurrent.Get(); }

engine::Image* FillBar() {
  GameplayScreenHook* screen = Screen();
  return screen ? screen->FillBarImage() : nullptr;
}

void Pulse(eCounterPulse which) {
  if (GameplayScreenHook* screen = Screen()) screen->Pulse(which);
}

void SetHubText(eHubText which, const std::string& text) {
  if (GuiHubHook* hub = Hub())
    if (engine::Text* t = hub->HubText(which)) t->setText(text);
}

// The default numeric format: whole values without a decimal point ("5", "7", "2.5").
std::string Number(float v) { return fmt::format("{}", v); }
}  // namespace

// Set here as well as in awake, so the handler can be reached as soon as it is constructed.
GameModeHandler::GameModeHandler() { _instance = this; }

void GameModeHandler::awake() { _instance = this; }

void GameModeHandler::start() {
  mData = DataHandler::_instance;
  mManager = BBGameManager::sInstance;
}

// Looks the singleton up again while the cached reference is empty, so a call made before start()
// can already find it. The result may be null.
DataHandler* GameModeHandler::Data() {
  if (!mData) mData = DataHandler::_instance;
  return mData.get();
}

BBGameManager* GameModeHandler::Manager() {
  if (!mManager) mManager = BBGameManager::sInstance;
  return mManager.get();
}

// ---- the modes' loops ------------------------------------------------------------------

void GameModeHandler::update() {
  BBGameManager* gm = Manager();
  // The loops use Data() and Manager() without a test of their own, so both are checked here.
  // Leaving GamePlay is also what keeps EndPlay from running again on the next frame.
  if (!gm || gm->_eGameState != eGameState::GamePlay || !Data()) return;
  if (gm->_eGameTypes == eGameTypes::Arcade) ArcadeLoop();
  else TimeAttackLoop();
}

void GameModeHandler::ArcadeLoop() {
  if (Data()->_BallsRemaining() == 0 && Manager()->_eGameState != eGameState::GameOver) EndPlay();
}

// Runs the clock while no goal is waiting; a waiting goal holds the clock for that frame and is
// scored instead.
void GameModeHandler::TimeAttackLoop() {
  BBGameManager* gm = Manager();
  DataHandler* data = Data();
  if (IsInPause) {
    // Once the state is Pause, update() no longer gets here, so clearing IsInPause alone does not
    // restart the clock: the state has to go back to GamePlay too.
    gm->_eGameState = eGameState::Pause;
    return;
  }
  if (_fRefTime > 0 && !_bIsGoalDone) {
    _fRefTime -= world().time().deltaTime();
    // Whole seconds, cut off and not rounded: 4.98 shows as 4, and a last step to -0.01 shows as
    // 0.
    data->_Timeremains(static_cast<float>(static_cast<int>(_fRefTime)));
    // miEndTime is the next whole second to sound. From 5, a clock of 4.98 buzzes and lowers it to
    // 4, the next buzz comes just under 4, and the fifth just under 1; at 0 the test can no longer
    // hold.
    if (_fRefTime > 0 && _fRefTime < static_cast<float>(miEndTime)) {
      --miEndTime;
      TimeOutBuzzer();
    }
    return;
  }
  // A goal that drops after the clock ran out is still scored below. _bIsReleased stays set until
  // UpdateScore has added the goal's seconds, so the frames in between do not end play.
  if (_fRefTime <= 0) {
    _fRefTime = 0;
    if (!_bIsGoalDone) {
      // The clock waits for a shot in the air to come down.
      if (gm->_eGameState == eGameState::GameOver || _bIsReleased) return;
      // Back to 5, so that a clock refilled later sounds its last five seconds again.
      miEndTime = 5;
      _fRefTime = 0;
      EndPlay();
      return;
    }
  }
  GoalMade();
  _bIsGoalDone = false;
}

void GameModeHandler::EndPlay() {
  if (GuiHubHook* hub = Hub()) {
    hub->ReviveCondition();
    return;
  }
  // Without the hub the game still stops here instead of ending again every frame.
  if (BBGameManager* gm = Manager()) gm->_eGameState = eGameState::Revive;
}

void GameModeHandler::TimeOutBuzzer() {
  PlayShotClip("TimeOutBuzzer");
  const bool was = mblink;
  mblink = !mblink;
  // The board gets the new value of mblink, so successive buzzes switch it back and forth.
  if (BBGameManager* gm = Manager()) gm->BoardBlinking(!was);
}

// ---- the outcome of a shot -------------------------------------------------------------

void GameModeHandler::GoalMade() {
  mfaddedSec = 0;
  mitotalBalls = 0;
  DataHandler* data = Data();
  if (!data) {
    engine::log::error("GameModeHandler: no DataHandler to score with");
    return;
  }
  if (!_bIsGoalDone) {
    // A miss takes back the seconds that ball 3 or IncreaseQuickShotTimeSpan added to the
    // quick-shot window.
    data->_fFillBarReduceTime = data->_fFillBarActualValue;
    mprevCombos = 0;
    _bIsReleased = false;
    // The third miss in a row brings a disappointed reaction. The count starts over then, on a
    // goal, and when ResetCombos ends a streak that had earned a bonus shot.
    if (++miGoalfail >= 3) {
      miGoalfail = 0;
      ScheduleReaction(kFailureDelay, false);
    }
    SetQuickShotBarValue(FillBar(), 0);
    BasedOnBallSelection(eBallFeatures::ComboShot);
    // A missed bonus shot costs no ball and stays out of the statistics; the bonus is used up
    // either way.
    if (miBonusRef <= 0) {
      data->_BallsRemaining(data->_BallsRemaining() - 1);
      data->_WastageText(data->_WastageText() + 1);
      data->_BallsFiredText(data->_BallsFiredText() + 1);
    }
    miBonusRef = 0;
    return;
  }

  if (GuiHubHook* hub = Hub()) hub->LoadScreen(eScreenManager::Popup, "ScoreParticle");
  // Counts from the committed streak, so _iComboRef runs one ahead until UpdateScore stores it.
  data->_iComboRef = data->_CurrentCombos() + 1;
  // Keeps the longest run of goals: with 4 stored, the fifth goal in a row raises it to 5, while a
  // new run of up to 4 leaves it alone.
  if (++mprevCombos > data->_TotalCombosText()) data->_TotalCombosText(data->_TotalCombosText() + 1);
  // Tested before miRefCombo moves up below, so the third goal in a row still has the normal sound
  // and the fourth is the first with fire.
  if (miRefCombo < 4) PlayShotClip(_bIsPerfectGoal ? "BasketPerfect" : "BasketNormal");
  else PlayShotClip(_bIsPerfectGoal ? "FireBasketPerfect" : "FireBasketNormal");
  // The old bonus has to be used up before a new one is granted below, or a bonus earned by a
  // bonus shot would be wiped out. mBasketVal 0 keeps this goal out of _GoalsMadeText.
  if (miBonusRef > 0) {
    miBonusRef = 0;
    mBasketVal = 0;
  } else {
    data->_BallsFiredText(data->_BallsFiredText() + 1);
    mBasketVal = 1;
  }
  // Each third goal of a streak earns a bonus shot: the mark starts at 3 and moves to 6, then 9. A
  // mark above 3 also stands for fire until ResetCombos puts it back.
  if (data->_iComboRef == miRefCombo) {
    data->_BonusText(data->_BonusText() + 1);
    ++miBonusRef;
    miRefCombo = data->_iComboRef + 3;
    ScheduleReaction(kSuccessDelay, true);
  }
  ScoreBasedOnCombo();
  BBGameManager* gm = Manager();
  // In Time Attack the flag is left to TimeAttackLoop, which clears it after this call.
  if (gm && gm->_eGameTypes == eGameTypes::Arcade) _bIsGoalDone = false;
  BasedOnBallSelection(eBallFeatures::AddQuickshotTime);
  miGoalfail = 0;
  if (AcheivementsManager* a = AcheivementsManager::instance.get()) {
    a->_i250GoalsTask(a->_i250GoalsTask() + 1);
    a->_i25GoalsTask(a->_i25GoalsTask() + 1);
    if (miRefCombo > a->_iCombosTask1) a->_i10CombosTask(miRefCombo);
    if (miRefCombo > a->_iCombosTask2) a->_i25CombosTask(miRefCombo);
    // One per perfect goal, so that the perfect-goal achievement can be earned at all.
    if (_bIsPerfectGoal) a->_iPerfectGoals(a->_iPerfectGoals() + 1);
  }
}

// Leaves the goal's worth in the fields that ShowScore and UpdateScore use; the current score is
// only read here.
void GameModeHandler::ScoreBasedOnCombo() {
  DataHandler* data = Data();
  if (!data) return;
  _bIsScoreAdded = false;
  miBasketScore = 0;
  miBallsAdded = 0;
  engine::Image* bar = FillBar();
  if (bar && bar->fillAmount() > 0) {
    // miBonusScore is paid out and cleared by the count-up, while miBonus holds just this goal's
    // value for SetScoreOnCombos.
    miBonusScore = kQuickShotScore;
    miBonus = kQuickShotScore;
    ++miquickShots;
    if (AcheivementsManager* a = AcheivementsManager::instance.get(); a && miquickShots >= a->_iquickshotCombos)
      a->_iContineous15QuickShot(miquickShots);
  } else {
    miBonus = 0;
    miquickShots = 0;
  }
  const int combo = data->_iComboRef;
  // The mark for an extra ball starts at 5 and rises by 5 when met. ResetCombos does not lower it,
  // so after a ball at 5 the next one takes a streak of 10. miBallsAdded feeds the pop-up text;
  // mitotalBalls is what gets paid, and is cleared then.
  if (combo >= 1 && combo >= miAddBalsForcombo) {
    mitotalBalls = 1;
    miBallsAdded = 1;
    miAddBalsForcombo += 5;
    mfaddedSec = 10;  // replaced below by the goal's own seconds
  }
  if (GameplayScreenHook* screen = Screen()) {
    const std::vector<std::string>& captions = _bIsPerfectGoal ? screen->PerfectTexts() : screen->NormalTexts();
    if (!captions.empty())
      SetHubText(eHubText::_TeGoalTExt,
                 captions[static_cast<size_t>(engine::random().range(0, static_cast<int>(captions.size())))]);
  }
  // The score before this goal is the base the count-up is measured against, so it is taken before
  // a step is added.
  mitotalScorevalue = static_cast<int>(data->_CurrentScore());
  const int base = _bIsPerfectGoal ? data->_iScoreForEachGoal : data->_iGoalForFumbleShot;
  // With a base of 10, the third goal in a row is worth 30; ShowScore divides by the streak again
  // to show 10 beside " X  3".
  miBasketScore = combo >= 1 ? base * combo : base;
  const int coins = _bIsPerfectGoal ? 5 : 3;
  mfaddedSec = _bIsPerfectGoal ? 5.0f : 3.0f;
  data->_iAwardedCoins += coins;
  mCoins = coins;
  if (mBasketVal == 1) data->_GoalsMadeText(data->_GoalsMadeText() + 1);
  // Has to follow the seconds set above, since ball 2 adds 2 to them: 7 for a perfect goal, 5 for
  // another.
  BasedOnBallSelection(eBallFeatures::AddTimeAndBalls);
  if (GameplayScreenHook* screen = Screen()) screen->SetScoreOnCombos(fmt::format("{}    {}", miBasketScore, miBonus));
}

void GameModeHandler::ResetCombos() {
  if (ShotEffectsHook* effects = ShotEffectsHook::sCurrent.Get()) effects->RemoveFireParticle();
  if (DataHandler* data = Data()) {
    data->_CurrentCombos(0);
    data->_iComboRef = 0;
  }
  // Only a streak that earned a bonus shot is mourned; a shorter one ends without a reaction.
  if (miRefCombo > 3) {
    ScheduleReaction(kFailureDelay, false);
    miGoalfail = 0;
  }
  miRefCombo = 3;
}

void GameModeHandler::BasedOnBallSelection(eBallFeatures feature) {
  DataHandler* data = Data();
  if (!data) return;
  const int ball = data->BallNumber();
  switch (feature) {
    case eBallFeatures::ScoreIncrease:
      if (ball == 1) ForSecondBall();
      break;
    case eBallFeatures::AddTimeAndBalls:
      if (ball == 2) mfaddedSec += 2;
      break;
    case eBallFeatures::AddQuickshotTime:
      // The limit keeps the extra time from piling up: a window of 0.6 becomes 3.6, and further
      // goals leave it there until a miss resets it.
      if (ball == 3 && data->_fFillBarReduceTime < 1.5f) data->_fFillBarReduceTime += 3;
      break;
    case eBallFeatures::ComboShot:
      // With ball 4 a streak survives a miss while miComboFailcount is 0; at 1 the miss resets it.
      // Without a streak, or with another ball, a miss resets at once.
      if (ball == 4 && data->_iComboRef > 0) {
        if (miComboFailcount > 0) {
          ResetCombos();
          miComboFailcount = 0;
        }
        ++miComboFailcount;
      } else {
        ResetCombos();
      }
      break;
  }
}

void GameModeHandler::AddBalls(int n) {
  DataHandler* data = Data();
  if (!data) return;
  data->_BallsRemaining(data->_BallsRemaining() + n);
  data->_iTotalBalls += n;
}

void GameModeHandler::AddTime(float seconds) {
  // Mode 2 is Time Attack; in Arcade the call does nothing.
  if (BBGameManager::_siGameState == 2) _fRefTime += seconds;
}

void GameModeHandler::FireBallThrowSound() {
  if (miRefCombo > 3) PlayShotClip("FireBallThrow");
}

// ---- the score pop-up ------------------------------------------------------------------

void GameModeHandler::ScoreUpdate(engine::Text*) { ShowScore(); }

void GameModeHandler::ShowScore() {
  DataHandler* data = Data();
  if (!data) return;
  const int combo = data->_iComboRef;
  mtemp = static_cast<float>(combo != 0 ? miBasketScore / combo : miBasketScore);
  const int bonus = miBonusScore;
  const bool arcade = BBGameManager::_siGameState == 1;
  const float earned = arcade ? static_cast<float>(miBallsAdded) : mfaddedSec;
  const std::string coins = std::to_string(mCoins);
  GuiHubHook* hub = Hub();
  const bool coinsRow = hub && hub->HubText(eHubText::_TeCoinsText);
  // There is one text for the coin amount, and it is moved about: each case below passes a label
  // it does not otherwise use and the place that belongs to it.
  auto coinsAt = [&](eHubText label, const char* labelText, const char* valuePrefix, eHubText place) {
    if (!coinsRow) return;
    SetHubText(label, labelText);
    SetHubText(eHubText::_TeCoinsText, valuePrefix + coins);
    hub->PlaceCoinsTextAt(place);
  };

  SetHubText(eHubText::_TeScore, "+" + Number(mtemp));
  if (bonus >= 1 && earned >= 1) {
    SetHubText(eHubText::_TeQuickText, "Quick Shot Bonus     ");
    SetHubText(eHubText::_TeQuickValue, std::to_string(bonus));
    SetHubText(eHubText::_TeBallrTime, arcade ? "      Ball" : "      Time");
    SetHubText(eHubText::_TeBallsText, "      " + Number(earned));
    coinsAt(eHubText::_TeAnyText, "            Coins", "           +", eHubText::_TeAnyValue);
  } else if (bonus >= 1) {
    SetHubText(eHubText::_TeQuickText, "Quick Shot Bonus");
    SetHubText(eHubText::_TeQuickValue, std::to_string(bonus));
    coinsAt(eHubText::_TeBallrTime, "Coins", "+", eHubText::_TeBallsText);
  } else if (earned > 0) {
    SetHubText(eHubText::_TeBallrTime, arcade ? "Ball" : "Time");
    SetHubText(eHubText::_TeBallsText, Number(earned));
    coinsAt(eHubText::_TeQuickText, "Coins", "+", eHubText::_TeQuickValue);
  } else {
    coinsAt(eHubText::_TeAnyText, "Coins", "+", eHubText::_TeAnyValue);
  }
  SetHubText(eHubText::_TeCombos, " X  " + std::to_string(combo));
}

void GameModeHandler::UpdateScore() {
  DataHandler* data = Data();
  if (!data) return;
  mScoreAdded = 0;
  // Whole-number division: a goal worth 212 gives steps of 42, so four steps add 168 and the fifth
  // adds the remaining 44.
  mScoreToAdd = static_cast<float>((miBasketScore + miBonusScore) / kCountUpSteps);
  mCountUpSteps = 0;
  invoke(kCountUpStep, [this] { UpdateScoreWithDelay(); });
  if (data->_iAwardedCoins != miCoinsAddedvalue) {
    miCoinsAddedvalue = data->_iAwardedCoins;
    Pulse(eCounterPulse::Coins);
    if (GameplayScreenHook* screen = Screen()) screen->SetCoinsText(std::to_string(miCoinsAddedvalue));
  }
  if (data->_iComboRef != data->_CurrentCombos()) {
    data->_CurrentCombos(data->_iComboRef);
    Pulse(eCounterPulse::Combos);
  }
  if (BBGameManager::_siGameState == 1) {
    // Every ball a streak earns is added, also when the stock happens to equal it; it is
    // added once, though a later pop-up of the same goal (the bonus) applies the goal again.
    if (mitotalBalls == 0 && data->_BallsRemaining() == 0) return;
    AddBalls(mitotalBalls);
    mitotalBalls = 0;
    Pulse(eCounterPulse::Balls);
    return;
  }
  if (BBGameManager::_siGameState == 2) {
    Pulse(eCounterPulse::Balls);
    _fRefTime += mfaddedSec;
    // Once the buzzer has begun, its mark moves up with the clock: at 2.5 seconds with the mark at
    // 2, a goal worth 5 gives 7.5 and 7, so the next buzz is still half a second away.
    if (miEndTime != 5) {
      miEndTime += static_cast<int>(mfaddedSec);
      if (BBGameManager* gm = Manager()) gm->BoardBlinking(true);
    }
    // Zeroed so that a second pop-up of the same goal adds no time. Clearing _bIsReleased comes
    // after the seconds are in, as it lets TimeAttackLoop end play on an empty clock.
    mfaddedSec = 0;
    _bIsReleased = false;
  }
}

void GameModeHandler::UpdateScoreWithDelay() {
  DataHandler* data = Data();
  if (!data) return;
  const float total = static_cast<float>(miBasketScore + miBonusScore);
  // Each step books the next one; the call after the last step finds the target reached and falls
  // through to the closing part.
  if (data->_CurrentScore() < total + static_cast<float>(mitotalScorevalue)) {
    // The fifth step of a count-up takes whatever is left, so the count ends on the score.
    if (mCountUpSteps == kCountUpSteps - 1) mScoreToAdd = total - mScoreAdded;
    data->_CurrentScore(data->_CurrentScore() + mScoreToAdd);
    mScoreAdded += mScoreToAdd;
    mNoOfTimesAdded += 1;
    ++mCountUpSteps;
    Pulse(eCounterPulse::Score);
    invoke(kCountUpStep, [this] { UpdateScoreWithDelay(); });
    return;
  }
  // Must run before the two scores are cleared, because the percentage is worked out from them.
  // The extra is added in one go after the count-up.
  ForSecondBall();
  data->_CurrentScore(data->_CurrentScore() + miFirstBallSelected);
  miBasketScore = 0;
  miBonusScore = 0;
  miFirstBallSelected = 0;
}

// Ball 1 earns its percentage per full hundred: a goal of 240 gives 20 * 2 = 40, and one under 100
// gives nothing. The score before the goal must be above 0, so a first goal from zero gets no
// extra.
void GameModeHandler::ForSecondBall() {
  miFirstBallSelected = 0;
  DataHandler* data = Data();
  if (data && data->BallNumber() == 1 && mitotalScorevalue > 0)
    miFirstBallSelected = static_cast<float>(_iScoreIncreasePercentage * ((miBasketScore + miBonusScore) / 100));
}

// ---- reactions -------------------------------------------------------------------------

void GameModeHandler::ScheduleReaction(double delay, bool success) {
  // A count and not a flag, since a second reaction can be scheduled before the first has played;
  // ReactionPending() holds until the last one is due.
  ++mPendingReactions;
  invoke(delay, [this, success] {
    --mPendingReactions;
    if (success) PlaySuccessAnimation();
    else PlayerFailAnimation();
  });
}

void GameModeHandler::PlaySuccessAnimation() { SuccessOrFailure(true); }
void GameModeHandler::PlayerFailAnimation() { SuccessOrFailure(false); }

void GameModeHandler::SuccessOrFailure(bool success) {
  BBGameManager* gm = Manager();
  // A reaction that falls due once the state is Revive is dropped.
  if (!gm || gm->_eGameState == eGameState::Revive) return;
  StartSuccessSadAnimation(true, success ? ePlayerState::Happy : ePlayerState::Sad, eGameState::None);
  if (BBSideControlHandler* control = BBSideControlHandler::sinstance.get())
    if (engine::Animation* anim = control->_AnimPlayer.get()) anim->play("Idle");
  if (success) {
    // The bonus shot gets a fresh quick-shot window.
    engine::Image* bar = FillBar();
    // Filled first, because the filler starts from the image's own amount. Already at its target
    // of 1, it turns round on its next running update and drains over the current window.
    SetQuickShotBarValue(bar, 1);
    FillBarAccleration(bar, 1, 10);
  }
}

// ---- edge cancellation -----------------------------------------------------------------

void GameModeHandler::InputCancelation() {
  BBSideControlHandler* control = BBSideControlHandler::sinstance.get();
  // Only a drag in progress can be cancelled, and _BInputCancelation keeps the check off after a
  // cancel until the field is cleared.
  if (_BInputCancelation || !control || !control->_IsbuttonDown) return;
  const engine::Input& input = world().input();
  const engine::Vec2 p = input.pointerPosition();
  const float w = static_cast<float>(input.screenWidth());
  const float h = static_cast<float>(input.screenHeight());
  if (p.x <= kCancelEdge || p.x >= w - kCancelEdge) Cancel();
  if (p.y <= kCancelEdge || p.y >= h - kCancelEdge) Cancel();
}

void GameModeHandler::Cancel() {
  const engine::Vec2 p = world().input().pointerPosition();
  ObjectCollection* oc = ObjectCollection::instance.get();
  if (GameplayScreenHook* screen = Screen()) {
    // The marker sits one unit from the UI camera along the pointer's ray, or at the origin when
    // there is no such camera.
    engine::Vec3 at(0);
    if (engine::Camera* ui = oc ? oc->_UICamera.get() : nullptr)
      at = ui->transform().position() + ui->screenPointToRay(p).direction * 1.0f;
    screen->ShowCancelMarker(at);
  }
  _BInputCancelation = true;
  if (BBSideControlHandler* control = BBSideControlHandler::sinstance.get()) control->_IsbuttonDown = false;
  invoke(kCancelUndo, [this] { disableCancelation(); });
}

// Takes away the marker only; _BInputCancelation stays as it is.
void GameModeHandler::disableCancelation() {
  if (GameplayScreenHook* screen = GameplayScreenHook::sCurrent.Peek()) screen->HideCancelMarker();
}

// ---- the quick-shot bar ----------------------------------------------------------------

QuickShotFill* GameModeHandler::Filler() {
  QuickShotFill* filler = mFillingObjRef.get();
  // A filler that has finished can still be found while its destruction is pending. Reusing it
  // would lose the new fill along with the object, so a fresh one is made.
  if (!filler || filler->gameObject().destroyPending()) {
    engine::GameObject* holder = world().createObject("FillProgressAmountTo");
    filler = holder->addComponent<QuickShotFill>();
    mFillingObjRef = filler;
  }
  return filler;
}

void GameModeHandler::SetQuickShotBarValue(engine::Image* image, float value) {
  QuickShotFill* filler = Filler();
  if (image) image->setFillAmount(value);
  if (value == 0)
    if (GameplayScreenHook* screen = Screen()) screen->SetQuickBar(false);
  filler->Detach();
}

void GameModeHandler::FillBarAccleration(engine::Image* image, float target, float speed) {
  Filler()->CFillProgressAmountTo(image, target, speed);
}

void GameModeHandler::IncreaseQuickShotTimeSpan(float seconds) {
  if (DataHandler* data = Data(); data && data->_fFillBarReduceTime < 1.5f) data->_fFillBarReduceTime += seconds;
}

void GameModeHandler::ParticleFillbar(engine::Image* image) {
  if (!image) return;
  const float step = mflFillBarAnimSpeed * world().time().deltaTime();
  // fillOrigin doubles as the direction: 0 grows, 1 shrinks, and it flips at either end. At the
  // default speed of 5 one sweep takes 0.2 seconds.
  if (image->fillOrigin == 0) {
    image->setFillAmount(std::min(1.0f, image->fillAmount() + step));
    if (image->fillAmount() >= 1) image->fillOrigin = 1;
  } else {
    image->setFillAmount(std::max(0.0f, image->fillAmount() - step));
    if (image->fillAmount() <= 0) image->fillOrigin = 0;
  }
}

// ---- starting play ---------------------------------------------------------------------

void GameModeHandler::LoadLevelOnTapToPlay() {
  // A tap during the walk-in starts play; the walk's own end then finds it started.
  if (mPlayStarted) return;
  mPlayStarted = true;
  if (GuiHubHook* hub = Hub()) hub->RemoveScreen(eScreenManager::Main, "TapToPlay", true);
  PlayShotClip("ButtonClick");
  LoadGameModes();
}

void GameModeHandler::LoadGameModes() {
  BBGameManager* gm = Manager();
  if (!gm) return;
  const int mode = BBGameManager::_siGameState;
  // Another mode value leaves everything untouched: no screen, no level.
  if (mode != 1 && mode != 2) return;
  if (ShotPlayerHook* player = ShotPlayerHook::sCurrent.Get()) player->StopMovingCam();
  gm->_eGameTypes = mode == 2 ? eGameTypes::TimeAttack : eGameTypes::Arcade;
  if (GuiHubHook* hub = Hub()) hub->LoadScreen(eScreenManager::Main, "Gameplay");
  if (mode == 1)
    if (BBFlickItemHandler* handler = BBFlickItemHandler::_sinstance.get()) handler->ReturnControl();
  // Comes last, when the mode type and the Gameplay screen are already in place.
  if (ShotLevelHook* levels = ShotLevelHook::sCurrent.Get()) levels->LoadLevels();
}

void GameModeHandler::ResetComboWastageFiredBallsInfo() {
  if (DataHandler* data = Data()) {
    data->_WastageText(0);
    data->_GoalsMadeText(0);
    data->_TotalCombosText(0);
    data->_BallsFiredText(0);
  }
  // The running count goes together with the stored longest run, so the next run is measured from
  // zero.
  mprevCombos = 0;
}

void GameModeHandler::PlayerWalkingSceen() {
  if (engine::Component* walk = _PlayerWalkingScript.get()) walk->setEnabled(true);
  if (engine::Component* cam = _CameraMovingScript.get()) cam->setEnabled(false);
}

// The list is kept by hand: a new field shows up in the report only when it is added here. The
// object references and the private counters are not in it.
nlohmann::json GameModeHandler::ToJson() const {
  return {{"_fRefTime", _fRefTime},
          {"_bIsReleased", _bIsReleased},
          {"_bIsGoalDone", _bIsGoalDone},
          {"_bIsPerfectGoal", _bIsPerfectGoal},
          {"_iScoreIncreasePercentage", _iScoreIncreasePercentage},
          {"_bIsScoreAdded", _bIsScoreAdded},
          {"_bCoinsPAgeFromGameover", _bCoinsPAgeFromGameover},
          {"IsInPause", IsInPause},
          {"_BInputCancelation", _BInputCancelation},
          {"miBonusRef", miBonusRef},
          {"miRefCombo", miRefCombo},
          {"miAddBalsForcombo", miAddBalsForcombo},
          {"miGoalfail", miGoalfail},
          {"mprevCombos", mprevCombos},
          {"miComboFailcount", miComboFailcount},
          {"mBasketVal", mBasketVal},
          {"miBasketScore", miBasketScore},
          {"miBonusScore", miBonusScore},
          {"miBonus", miBonus},
          {"miquickShots", miquickShots},
          {"miFirstBallSelected", miFirstBallSelected},
          {"mitotalBalls", mitotalBalls},
          {"miBallsAdded", miBallsAdded},
          {"mfaddedSec", mfaddedSec},
          {"mitotalScorevalue", mitotalScorevalue},
          {"miCoinsAddedvalue", miCoinsAddedvalue},
          {"mCoins", mCoins},
          {"mScoreToAdd", mScoreToAdd},
          {"mScoreAdded", mScoreAdded},
          {"mNoOfTimesAdded", mNoOfTimesAdded},
          {"mtemp", mtemp},
          {"miEndTime", miEndTime},
          {"mblink", mblink},
          {"mflFillBarAnimSpeed", mflFillBarAnimSpeed}};
}
