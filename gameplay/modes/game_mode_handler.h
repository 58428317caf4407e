// The rules of the two modes and all goal and miss bookkeeping: every frame of play it runs
// the mode's loop (Arcade ends when the ball stock is empty; Time Attack counts its clock down,
// sounds the buzzer and ends when the clock is out and no ball is in the air); for every shot
// it computes streak, bonus shots, fire, quick shot, score, coins and the balls or seconds
// earned, fills and applies the score pop-up, and applies the selected ball's perk. It also
// cancels a flick that reaches a screen edge and starts play from the tap-to-play screen.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "gameplay/modes/e_ball_features.h"

#include <nlohmann/json.hpp>

namespace engine {
class Image;
class Text;
}  // namespace engine

class BBGameManager;
class DataHandler;
class QuickShotFill;

class GameModeHandler : public engine::Component {
 public:
  static engine::Ref<GameModeHandler> _instance;

  // Distance from a screen edge, in pixels, at which a drag is cancelled.
  static constexpr float kCancelEdge = 40.0f;

  GameModeHandler();

  float _fRefTime = 0;           // Time Attack clock, seconds left
  bool _bIsReleased = false;     // a shot is in the air
  bool _bIsGoalDone = false;     // the goal trigger fired and the goal is not scored yet
  bool _bIsPerfectGoal = true;   // set at launch, cleared by board or rim
  engine::Ref<engine::Component> _PlayerWalkingScript;
  engine::Ref<engine::Component> _CameraMovingScript;
  int _iScoreIncreasePercentage = 20;
  bool _bIsScoreAdded = true;    // the last score pop-up has closed
  bool _bCoinsPAgeFromGameover = true;
  bool IsInPause = false;
  bool _BInputCancelation = false;
  int miBonusRef = 0;
  int miRefCombo = 3;
  int miAddBalsForcombo = 5;
  int miGoalfail = 0;
  int mprevCombos = 0;
  int miComboFailcount = 0;
  int mBasketVal = 0;
  int miBasketScore = 0;
  int miBonusScore = 0;
  int miBonus = 0;
  int miquickShots = 0;
  float miFirstBallSelected = 0;
  int mitotalBalls = 0;
  int miBallsAdded = 0;
  float mfaddedSec = 0;
  int mitotalScorevalue = 0;
  int miCoinsAddedvalue = 0;
  int mCoins = 0;
  float mScoreToAdd = 0;
  float mScoreAdded = 0;
  float mNoOfTimesAdded = 0;
  float mtemp = 0;
  int miEndTime = 5;
  bool mblink = true;
  float mflFillBarAnimSpeed = 5;
  engine::Ref<QuickShotFill> mFillingObjRef;

  // The outcome of a shot: a goal when _bIsGoalDone is set, else a miss.
  void GoalMade();
  void ResetCombos();
  void BasedOnBallSelection(eBallFeatures feature);
  void ScoreBasedOnCombo();
  void AddBalls(int n);
  void AddTime(float seconds);
  // The score pop-up opened (fills its texts) and closed (applies the goal).
  void ScoreUpdate(engine::Text* text);
  void UpdateScore();
  void FireBallThrowSound();
  void InputCancelation();
  void SetQuickShotBarValue(engine::Image* image, float value);
  void FillBarAccleration(engine::Image* image, float target, float speed);
  void LoadLevelOnTapToPlay();
  void LoadGameModes();
  void ResetComboWastageFiredBallsInfo();
  void PlayerWalkingSceen();
  void IncreaseQuickShotTimeSpan(float seconds);
  void ParticleFillbar(engine::Image* image);

  // A cheer or disappointment of the shooter is due (it takes the shooter over when it comes).
  bool ReactionPending() const { return mPendingReactions > 0; }

  // Every field by name (the report's "mode_state").
  nlohmann::json ToJson() const;

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  void ArcadeLoop();
  void TimeAttackLoop();
  void TimeOutBuzzer();
  void ShowScore();
  void UpdateScoreWithDelay();
  void ForSecondBall();
  void PlaySuccessAnimation();
  void PlayerFailAnimation();
  void SuccessOrFailure(bool success);
  void ScheduleReaction(double delay, bool success);
  void Cancel();
  void disableCancelation();
  void EndPlay();
  QuickShotFill* Filler();
  DataHandler* Data();
  BBGameManager* Manager();

  engine::Ref<DataHandler> mData;
  engine::Ref<BBGameManager> mManager;
  int mCountUpSteps = 0;         // steps of the count-up in progress
  bool mPlayStarted = false;     // tap to play has started this scene's game
  int mPendingReactions = 0;
};
