// GUIHandler: the hub where the game's screens and its data meet. It owns the three screen
// managers (main, sub, popup), writes every counter of DataHandler into the canvas texts that
// screens register for it, runs the coin flight and count-up, sets up the gameplay screen's
// mode label and stock, routes the end of play (time-out, revive offer, game over) and reloads
// the scene from the loading screen.
#pragma once

#include "gameplay/counter_text_refresh.h"
#include "gameplay/shot/hooks/gui_hub_hook.h"

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>
#include <vector>

class AnimationWithCurves_UI;
class GuiItemsManagerExtended;
class ScreenManager;

class GUIHandler : public CounterTextRefresh, public GuiHubHook {
 public:
  static engine::Ref<GUIHandler> _sinstance;
  // The scene the loading screen reloads.
  static constexpr const char* kGameScene = "SideControl";

  GUIHandler();

  engine::Ref<ScreenManager> _MainScreenManager;   // full screens
  engine::Ref<ScreenManager> _SubScreenManager;    // screens over the menu or over play
  engine::Ref<ScreenManager> _PopupScreenManager;  // pop-ups
  // The screen the ball and shooter shops return to ("ShopPage" or "CurrentSelection").
  std::string _StrPlayerLoadedForm;

  // Texts of the score pop-up that is open; the scoring writes into them (absent: skipped).
  engine::Ref<engine::Text> _TeScore, _TeCombos, _TeBallrTime, _TeGoalTExt, _TeQuickText, _TeQuickValue,
      _TeBallsText, _TeAnyText, _TeAnyValue, _TeCoinsText;

  // A restart or go-to-menu event was raised: the loading screen may reload the scene.
  bool _bApplicationLoaded = false;
  // A coin text is flying.
  bool _isReachedTarget = false;

  // Registered texts: each register drops destroyed entries, appends and refreshes at once.
  void AddTextToList(engine::Text* pText);  // coins; also applies the coin font rule
  void AddGoalsText(engine::Text* pText);
  void AddWastageText(engine::Text* pText);
  void AddFiredText(engine::Text* pText);
  void AddCombosText(engine::Text* pText);
  void AddBonusText(engine::Text* pText);
  void AddTimeRemainsText(engine::Text* pText);
  void AddBallsRemainingText(engine::Text* pText);
  void AddCurrentScoreText(engine::Text* pText);
  void AddCurrentCombosText(engine::Text* pText);

  // Refreshes: DataHandler's setters call them after every set.
  void UpdateCoinsText() override;
  void UpdateGoalsText() override;
  void UpdateWastageText() override;
  void UpdateFiredText() override;
  void UpdateCombosText() override;
  void UpdateBonusText() override;
  void UpdateTimeRemainsText() override;
  void UpdateBallsRemainingText() override;
  void UpdateCurrentScoreText() override;
  void UpdateCurrentCombosText() override;

  // " 12" for 12, "0" for any negative value (at most 7 significant digits).
  static std::string CounterText(float pValue);
  // Font size for a coin count of this text: 19 from 6 characters, 18 from 7; else unchanged.
  static float CoinFontSize(const std::string& pText, float pCurrent);

  // Grants pTotalCoinsValue - pCurrentCoins coins (nothing when not above 0): the whole amount
  // is credited to the store at once, before any animation, so a reload or a kill during the
  // flight loses nothing and counts nothing twice. Then mCurrentPosi flies to mtargetposi at
  // pSpeed (UI world units per second) and the shown coin counters count up to the stored value
  // in pCoinsAddingTime steps of 0.1 s, with a coin sound per step while the flying text exists.
  // Flights requested while the hub is busy wait in 0.1 s retries.
  void TextMoveing(engine::RectTransform* mCurrentPosi, engine::RectTransform* mtargetposi, float pSpeed,
                   int pTotalCoinsValue, int pCurrentCoins, AnimationWithCurves_UI* pTextToAnimate,
                   int pCoinsAddingTime);

  // The gameplay screen's mode label and stock, once when it starts.
  void AssignArcadeModeUI(engine::Text* pchangeText, engine::Text* pShowtext);
  void AssignTimeAttackModeUI(engine::Text* pchangeText, engine::Text* pShowtext);

  // Balls or time ran out: time-out pop-up (Time Attack), then the revive offer.
  void ReviveCondition() override;
  // The revive offer was declined: game over.
  void OnGameOver(GuiItemsManagerExtended* mGuiItemsManagerExtended);
  // Reloads the game scene when a restart or go-to-menu event has been raised.
  void DisplayLoadingScreen();

  // What play asks of the hub (GuiHubHook).
  ScreenManager* Manager(eScreenManager pWhich) const;
  void LoadScreen(eScreenManager pManager, const std::string& pName) override;
  void RemoveScreen(eScreenManager pManager, const std::string& pName, bool pAnimated) override;
  void SetApplicationLoaded(bool pLoaded) override { _bApplicationLoaded = pLoaded; }
  engine::Text* HubText(eHubText pWhich) override;
  // Puts the pop-up's coins line in `pRow`'s row: each of its entry and exit looks (portrait and
  // landscape) takes the position of the row's look of the same name.
  void PlaceCoinsTextAt(eHubText pRow) override;

  // The flying text's speed; 0 once a flight has ended.
  float FlightSpeed() const { return mSpeed; }
  bool IsBusy() const { return mIsOneStateExecuting; }
  // Coins already in the store that the coin counters do not show yet (their count-ups wait or
  // run); the counters show the stored coins less these.
  int CoinsNotShown() const { return miCoinsNotShown; }
  // What the coin counters show now.
  int ShownCoins() const;
  // Screen pixels per UI world unit at an element: a tenth of the screen's height.
  static float PixelsPerWorldUnit(const engine::RectTransform& pElement);

  void awake() override;

 private:
  struct FlightRequest {
    engine::Ref<engine::RectTransform> current, target;
    float speed = 0;
    int total = 0, coins = 0, steps = 0;
    engine::Ref<AnimationWithCurves_UI> animation;
  };

  static void Register(std::vector<engine::Ref<engine::Text>>& pList, engine::Text* pText);
  static void Refresh(std::vector<engine::Ref<engine::Text>>& pList, float pValue);
  static void DropDestroyed(std::vector<engine::Ref<engine::Text>>& pList);
  void BeginCountUp(int pTotal, int pCurrent, int pSteps);
  void Credit(int pAmount);
  void FlyAndCountUp(const FlightRequest& pRequest);
  engine::Routine waitforSometime(FlightRequest pRequest);
  engine::Routine waittoreachtarget();
  engine::Routine WaitForCoinsUpdate(double pFirstDelay);
  void StopUIanimation(engine::Ref<AnimationWithCurves_UI> pAnimation, engine::Vec3 pScale);
  void RouteToTimeOut();
  void RouteToRevive();
  engine::Routine ReviveWhenScoreAdded();

  std::vector<engine::Ref<engine::Text>> mScoreUpdate, mGoals, mWastage, mFired, mCombos, mBonus, mTimeRemains,
      mBallsRemains, mCurrentScore, mCurrentCombos;

  // Coin flight.
  engine::Ref<engine::RectTransform> mCurrentRT;
  engine::Ref<engine::RectTransform> mTargetRT;
  float mSpeed = 0;
  engine::Ref<AnimationWithCurves_UI> mTextAnimate;
  engine::Vec3 mCurrentScle{1, 1, 1};
  engine::Vec3 tDiffPosition{0, 0, 0};
  int mitotalCoins = 0, mitotalCost = 0;
  int miCurrentCoins = 0;
  int miCurrentCost = 0;
  int miAddedCost = 0;
  int micostToAdd = 0;
  int miNoOfTimesAdded = 0;
  int mCoinsAddWithin = 0;
  bool mIsOneStateExecuting = false;
  int miCoinsNotShown = 0;
};
