/*
 * Fills in the results of a finished game, credits its coins and pays a bonus for the score.
 * start() does the bookkeeping at once: it registers texts, adds the coins and hands the score to
 * the best-score and achievement code. The bonus waits for the entry animation, whose completion
 * starts BonusBar(), which fills the slider and then calls GrantTier() once. mfCoinsCollected
 * links the two halves: start() sets it, and no bonus is paid while it is 0. OnItem() and OnBack()
 * handle the ways out.
 */
#include "screens/gameover_script.h"

#include "screens/online_board_hook.h"

#include "screens/bonus_tiers.h"
#include "screens/screen_hooks.h"

#include "bridge/acheivements_manager.h"
#include "gameplay/data_handler.h"
#include "gui/screen_manager.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <string>

namespace {

// Holds a Ref rather than a raw pointer and looks the text up at each write, so a missing text
// turns the write into a no-op.
DataHandler::TextOut Writer(const engine::Ref<engine::Text>& pText) {
  engine::Ref<engine::Text> t = pText;
  return [t](const std::string& s) {
    if (engine::Text* text = t.get()) text->setText(s);
  };
}

engine::RectTransform* RectOf(engine::Text* pText) {
  return pText ? pText->gameObject().getComponent<engine::RectTransform>() : nullptr;
}

}  // namespace

// Built once, on the first call, and shared by all instances. Each string is the field's key in
// the screen template, so renaming a member must leave its key as it is. Components are bound with
// ref(), whole scene objects with object().
const ScreenFields<GameoverScript>& GameoverScript::Fields() {
  static const ScreenFields<GameoverScript> fields = [] {
    using G = GameoverScript;
    ScreenFields<G> f;
    f.ref("_TeGamoOverTitle", &G::_TeGamoOverTitle)
        .ref("_TeTotalBalls", &G::_TeTotalBalls)
        .ref("_TeWastedBalls", &G::_TeWastedBalls)
        .ref("_TeBasket", &G::_TeBasket)
        .ref("_TeCombos", &G::_TeCombos)
        .ref("_TeScore", &G::_TeScore)
        .ref("_TeCoins", &G::_TeCoins)
        .ref("_TeCoinsGained", &G::_TeCoinsGained)
        .ref("_TeBestScore", &G::_TeBestScore)
        .ref("_HighScoreText", &G::_HighScoreText)
        .ref("_BonusScoreSlider", &G::_BonusScoreSlider)
        .object("_GoBarParticle", &G::_GoBarParticle)
        .object("_GoBarStarParticle", &G::_GoBarStarParticle)
        .object("_GoHighScoreParticle", &G::_GoHighScoreParticle)
        .object("SatsANim", &G::SatsANim)
        .ref("_AwUI20Coins", &G::_AwUI20Coins)
        .ref("_AwUI40Coins", &G::_AwUI40Coins)
        .ref("_AwUI80Coins", &G::_AwUI80Coins)
        .ref("_AwUI200Coins", &G::_AwUI200Coins)
        .ref("_TeScoreBonus2", &G::_TeScoreBonus2)
        .ref("_TeScoreBonus3", &G::_TeScoreBonus3)
        .ref("_TeScoreBonus4", &G::_TeScoreBonus4)
        .ref("_TeScoreBonus5", &G::_TeScoreBonus5)
        .ref("_TeCoins1", &G::_TeCoins1)
        .ref("_TeCoins2", &G::_TeCoins2)
        .ref("_TeCoins3", &G::_TeCoins3)
        .ref("_TeCoins4", &G::_TeCoins4)
        .ref("_TeMoveScoreBonus1", &G::_TeMoveScoreBonus1)
        .ref("_AWCHighScore", &G::_AWCHighScore)
        .ref("_AWCMainMenu", &G::_AWCMainMenu)
        .ref("_AWCRetry", &G::_AWCRetry)
        .ref("_AWCShare", &G::_AWCShare)
        .ref("_AwcLeaderBoard", &G::_AwcLeaderBoard)
        .object("_GoGameDetails", &G::_GoGameDetails)
        .object("_ShareButton", &G::_ShareButton)
        .object("_BtnLeaderBoard", &G::_BtnLeaderBoard);
    return f;
  }();
  return fields;
}

float GameoverScript::Score() const {
  DataHandler* data = DataHandler::_instance.get();
  return data ? data->_CurrentScore() : 0;
}

// Mode 1 selects the arcade best; every other mode value falls to the time attack best.
int GameoverScript::StoredBestOfMode() const {
  DataHandler* data = DataHandler::_instance.get();
  if (!data) return 0;
  return ScreenHooks::Get().SiGameState() == 1 ? data->_BestScoreArcade() : data->_BestScoreTimeAttack();
}

// Changes layer and active state together for both bar effects, so callers need to pass only one
// of the two layer constants.
void GameoverScript::SetBarEffectsLayer(int pLayer) {
  // The canvas draws every layer, so a hidden layer also means an inactive object.
  for (const engine::ObjectRef& ref : {_GoBarStarParticle, _GoBarParticle})
    if (engine::GameObject* o = ref.get()) {
      o->layer = pLayer;
      o->setActive(pLayer != kHiddenLayer);
    }
}

void GameoverScript::start() {
  ScreenHooks& hooks = Hooks();
  SendBridgeRequest(eEXTERNAL_REQ_TYPE::RateApplication, "");
  SetBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
  BeginEntry(nullptr);
  const eEXTERNAL_Build_Type build = BuildType();
  if (build == eEXTERNAL_Build_Type::Custom || build == eEXTERNAL_Build_Type::CustomWithQuit) {
    SetShown(_ShareButton, false);
    SetShown(_BtnLeaderBoard, false);
  }
  AnalyticsScreen("GameOverScreen");

  // The effects start hidden because BonusBar() turns them on only when its target lies above the
  // first tier.
  SetBarEffectsLayer(kHiddenLayer);

  // The bonus bar hangs on this flag. When it is set, the entry gets a completion callback that
  // leads to BonusBar(); when it is clear, no callback is given, so neither the bar nor the
  // selection countdown runs, and the flag is set instead.
  if (hooks.CoinsPageFromGameover()) {
    // The callback can run after this screen has gone, so it captures a Ref and does nothing when
    // that no longer resolves.
    engine::Ref<GameoverScript> self(this);
    BeginEntry([self] {
      if (GameoverScript* me = self.get()) me->OnEntryAnimationCompleted();
    });
  } else {
    hooks.SetCoinsPageFromGameover(true);
  }

  hooks.PlayMenuMusicIfNotPlaying();

  hooks.SetGameState(ScreenHooks::kGameOver);
  if (engine::Text* title = _TeGamoOverTitle.get()) title->setText(hooks.IsTimeAttack() ? " Time Up " : " Out Of Balls ! ");

  RegisterHubText(eHubTextList::Fired, _TeTotalBalls.get());
  RegisterHubText(eHubTextList::Wastage, _TeWastedBalls.get());
  RegisterHubText(eHubTextList::Goals, _TeBasket.get());
  RegisterHubText(eHubTextList::Combos, _TeCombos.get());
  RegisterHubText(eHubTextList::CurrentScore, _TeScore.get());

  DataHandler* data = DataHandler::_instance.get();
  // Returning here leaves mfCoinsCollected at 0, which later keeps GrantTier() from paying a
  // bonus.
  if (!data) {
    engine::log::warning("Gameover: no data handler; nothing credited");
    return;
  }
  mfCoinsCollected = static_cast<float>(data->_iAwardedCoins);
  // Credits the game's coins right away, without waiting for any animation: a stored total of 350
  // and 24 awarded coins become 374. GrantTier() later reads this raised total as the base of its
  // bonus.
  data->_TotalCoins(data->_TotalCoins() + static_cast<int>(mfCoinsCollected));
  if (engine::Text* gained = _TeCoinsGained.get()) gained->setText(SpacedNumber(mfCoinsCollected));
  RegisterHubText(eHubTextList::Coins, _TeCoins.get());

  const float score = Score();
  AcheivementsManager* achievements = AcheivementsManager::instance.get();
  const int mode = hooks.SiGameState();
  // Modes other than 1 and 2 touch neither best score nor the score achievements, but still go
  // through the unlocking loop below.
  if (mode == 2) {
    data->DisplayTimeAttackBestScore(score, Writer(_TeBestScore), Writer(_HighScoreText));
    if (achievements) achievements->_iScore5000TimeMode(static_cast<int>(score));
  } else if (mode == 1) {
    data->DisplayArcadeBestScore(score, Writer(_TeBestScore), Writer(_HighScoreText));
    if (achievements) achievements->_iScore5000Arcade(static_cast<int>(score));
  }
  if (achievements)
    for (int n = 1; n <= 10; ++n) achievements->AcheivementUnlocking(n);

  if (score >= 1000) SetShown(SatsANim, true);
}

// Runs when the entry animation ends. The comparison includes equality, so a score of 1200 against
// a stored best of 1200 also shows the high score particle. The bar starts a further 0.05 seconds
// later.
void GameoverScript::OnEntryAnimationCompleted() {
  if (Score() >= static_cast<float>(StoredBestOfMode())) SetShown(_GoHighScoreParticle, true);
  Hooks().CountDownSelectionUses();
  if (mfCoinsCollected > 0)
    if (engine::Text* coins = _TeCoins.get())
      if (auto* anim = coins->gameObject().getComponent<AnimationWithCurves_UI>()) anim->StopAnimating();
  invoke(0.05, [this] { startRoutine(BonusBar()); });
}

// Fills the bar as a routine, a little per pass, towards a target computed once from the score.
// Tier and coins are settled only after the loop, so nothing is granted while the bar is still
// moving.
engine::Routine GameoverScript::BonusBar() {
  mfslidervalue = BonusTiers::Target(Score());
  if (mfslidervalue > BonusTiers::kTier1) SetBarEffectsLayer(kShownLayer);
  while (mfslidervalue > mSliderActualValue) {
    const float step = BonusTiers::kFillSpeed * world().time().frameDeltaTime;
    // Capping at the target makes the loop end on it exactly: with a target of 0.6, a value of
    // 0.55 and a step of 0.1 give 0.6, and the while condition then fails.
    mSliderActualValue = std::min(mfslidervalue, mSliderActualValue + step);
    if (engine::Slider* slider = _BonusScoreSlider.get()) slider->setValue(mSliderActualValue);
    co_await engine::waitSeconds(0.01);
  }
  // The tier follows the value the slider really holds; the routine's own counter stands in only
  // when there is no slider.
  const float reached = _BonusScoreSlider ? _BonusScoreSlider->value() : mSliderActualValue;
  GrantTier(BonusTiers::TierFor(reached));
  // Set after GrantTier(), so BarFinished() being true means the tier has already been handled.
  mbBarFinished = true;
}

// Takes 0 for no tier, or 1 to 4. The three arrays run in parallel and are indexed by tier minus
// one, so their order must match: tier 3 uses index 2, which is the 80 coin badge, _TeScoreBonus4
// and _TeCoins3.
void GameoverScript::GrantTier(int pTier) {
  if (pTier == 0) return;
  AnimationWithCurves_UI* badges[] = {_AwUI20Coins.get(), _AwUI40Coins.get(), _AwUI80Coins.get(), _AwUI200Coins.get()};
  engine::Text* amounts[] = {_TeScoreBonus2.get(), _TeScoreBonus3.get(), _TeScoreBonus4.get(), _TeScoreBonus5.get()};
  engine::Text* captions[] = {_TeCoins1.get(), _TeCoins2.get(), _TeCoins3.get(), _TeCoins4.get()};
  const size_t i = static_cast<size_t>(pTier - 1);

  if (AnimationWithCurves_UI* badge = badges[i]) {
    badge->setEnabled(true);
    badge->Animate();
  }
  if (amounts[i]) amounts[i]->color = kTierColor;
  if (captions[i]) captions[i]->color = kTierColor;
  engine::RectTransform* from = RectOf(amounts[i]);
  engine::RectTransform* flying = RectOf(_TeMoveScoreBonus1.get());
  if (from && flying) flying->setPosition(from->position());
  // Recorded before the payment check, so TierCoins() reports the tier that was reached even when
  // no bonus is paid.
  mfBonusScoreCoins = BonusTiers::CoinsOf(pTier);

  // Only a game that earned coins is paid the bonus.
  engine::Text* coins = _TeCoins.get();
  DataHandler* data = DataHandler::_instance.get();
  if (!coins || mfCoinsCollected <= 0 || !data) return;
  auto* coinsAnim = coins->gameObject().getComponent<AnimationWithCurves_UI>();
  if (coinsAnim) coinsAnim->StopAnimating();
  if (engine::Text* moving = _TeMoveScoreBonus1.get()) {
    if (amounts[i]) moving->setText(amounts[i]->text());
    moving->gameObject().setActive(true);
  }
  // Placed again now that the text has its new content and is active, so the flight begins at the
  // reached tier's amount.
  if (from && flying) flying->setPosition(from->position());
  // This method does not write the total itself; it hands the flight both the end value and the
  // start value. With 374 stored and tier 2 worth 40, the call receives 414 and 374.
  const int stored = data->_TotalCoins();
  Hooks().TextMoveing(flying, RectOf(coins), kFlightSpeed, stored + mfBonusScoreCoins, stored, coinsAnim, kFlightSteps);
}

void GameoverScript::StopButtonAnimations() {
  for (AnimationWithCurves_UI* a :
       {_AWCHighScore.get(), _AWCMainMenu.get(), _AWCRetry.get(), _AWCShare.get(), _AwcLeaderBoard.get()})
    if (a) a->StopAnimating();
}

// Callers run this before they raise a restart or menu event, so the screen is already marked as
// leaving and ignores further clicks by the time the event runs.
void GameoverScript::LeaveForLoading() {
  Leave("LoadingCanvas", Hooks().MainScreenManager(), mISAddAlreadyShown ? 0 : 1, true);
}

// Button names are the object names from the template, so renaming an object there disconnects its
// button. Only "Retry" and "MainMenu" leave the screen; an unknown name is stored and otherwise
// ignored.
void GameoverScript::OnItem(const std::string& pName) {
  mStrButtonName = pName;
  ScreenHooks& hooks = Hooks();
  if (pName == "Retry") {
    StopButtonAnimations();
    LeaveForLoading();
    hooks.OnGameRestartEvent();
    AnalyticsEvent("GamePlay_OnGameStart_GameOverRetry");
  } else if (pName == "MainMenu") {
    StopButtonAnimations();
    LeaveForLoading();
    hooks.OnGoToMainMenuEvent();
  } else if (pName == "Share") {
    DataHandler* data = DataHandler::_instance.get();
    // Shares the stored best of the mode, not the score of this game, and falls back to 0 without
    // a data handler.
    const int best = data ? (hooks.SiGameState() == 1 ? data->_BestScoreArcade() : data->_BestScoreTimeAttack()) : 0;
    SendIgnoringReply(eEXTERNAL_REQ_TYPE::ShareScore, std::to_string(best));
    StopButtonAnimations();
  } else if (pName == "LeaderBoard") {
    // One board: the tournaments board when the online layer has it, else the platform's.
    OnlineBoardHook::OpenTrophyBoard([] { SendIgnoringReply(eEXTERNAL_REQ_TYPE::Show_Score); });
  } else if (pName == "Info") {
    SetShown(_GoGameDetails, true);
  } else if (pName == "Details_Button") {
    SetShown(_GoGameDetails, false);
  }
}

// Takes the same way out as "MainMenu", but only while the buttons are interactable.
void GameoverScript::OnBack() {
  if (!_IsButtonInteractable) return;
  StopButtonAnimations();
  LeaveForLoading();
  Hooks().OnGoToMainMenuEvent();
}
