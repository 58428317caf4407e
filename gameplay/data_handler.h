// The game's single data object: the settings of the two modes, the counters of the game in
// play (every set pushes the new value to the registered texts through GUIHandler, so screens
// never poll), typed properties over the preference store for what outlives a game, and the
// shooter and ball models it re-skins when the selection changes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <set>
#include <string>
#include <vector>

class CounterTextRefresh;
class SkinSource;

class DataHandler : public engine::Component {
 public:
  static engine::Ref<DataHandler> _instance;
  // Where a screen wants a text written (a canvas text's setter); empty means no text.
  using TextOut = std::function<void(const std::string&)>;

  DataHandler();

  // Settings of the modes (scene settings).
  int _iBallsOfferd = 5;              // Arcade: balls at the start of a game
  float _fTimeOffers = 60;            // Time Attack: seconds at the start of a game
  int _iScoreForEachGoal = 100;       // base score of a perfect goal
  int _iGoalForFumbleShot = 50;       // base score of a normal goal
  float _fFillBarActualValue = 0.6f;  // base length of the quick-shot window, seconds
  float _fFillBarReduceTime = 0.6f;   // current length of the quick-shot window
  int _iReviveCoins = 100;            // price of a revive in coins
  int _iPlayercount = 0;              // shooters offered (scene)
  int _iBallsCount = 0;               // balls offered (scene)
  // Objects carrying the lights whose shadow strength BBGameManager.SetShadow sets.
  std::vector<engine::ObjectRef> _GoDirectionalLight;

  // State of the game in play.
  int _iTotalBalls = 0;          // balls given in this game
  int _iAwardedCoins = 0;        // coins earned in this game
  int _iComboRef = 0;            // the current streak
  int _LoadingReviveScreen = 0;  // 1 after a revive paid by a video

  // Counters of the game in play; each set refreshes the texts registered for it.
  int _BallsFiredText() const { return mBallsFiredText; }
  void _BallsFiredText(int value);
  int _GoalsMadeText() const { return mGoalsMadeText; }
  void _GoalsMadeText(int value);
  int _WastageText() const { return mWastageText; }
  void _WastageText(int value);
  int _TotalCombosText() const { return mTotalCombosText; }
  void _TotalCombosText(int value);
  int _BonusText() const { return mBonusText; }
  void _BonusText(int value);
  float _Timeremains() const { return mTimeremains; }
  void _Timeremains(float value);
  int _BallsRemaining() const { return mBallsRemaining; }
  void _BallsRemaining(int value);
  float _CurrentScore() const { return mCurrentScore; }
  void _CurrentScore(float value);
  int _CurrentCombos() const { return mCurrentCombos; }
  void _CurrentCombos(int value);

  // Persistent properties: every read and every write goes to the store at once.
  int _TotalCoins() const;
  void _TotalCoins(int value);  // also refreshes every registered coin text
  int _BestScoreArcade() const;
  void _BestScoreArcade(int value);
  int _BestScoreTimeAttack() const;
  void _BestScoreTimeAttack(int value);
  int PlayerNumber() const;
  void PlayerNumber(int value);
  int BallNumber() const;
  void BallNumber(int value);
  int SetShadow() const;  // 0 = shadows on, any other value = off
  void SetShadow(int value);
  int _IsCompleteADay() const;  // 1 = today's daily reward collected
  void _IsCompleteADay(int value);

  // Best score at game over: stores a higher score (headline "New High Score"), submits the
  // stored best to the service ("1_" Arcade, "2_" Time Attack) and writes it into `best`.
  void DisplayArcadeBestScore(float score, const TextOut& best, const TextOut& headline);
  void DisplayTimeAttackBestScore(float score, const TextOut& best, const TextOut& headline);

  // Shooter parts and ball models register when they start; each registration drops the
  // destroyed entries of its list and re-skins every part of its kind.
  void AddBody(engine::GameObject* part);
  void AddHair(engine::GameObject* part);
  void AddLeftBoot(engine::GameObject* part);
  void AddRightBoot(engine::GameObject* part);
  void AddBalls(engine::Transform* ball);
  void UpdateBody();
  void UpdateHair();
  void UpdateLeftBoot();
  void UpdateRightBoot();
  void UpdatePlayerTexture();  // the four shooter updates
  void UpdateBalls();

  // Every setting, state field and counter, by field name (the report's "data").
  nlohmann::json ToJson() const;

  // The stored selection under key, or 0 (logged once per value) when it is outside 0..count-1
  // (a count of 0: the scene gave none, every index stands).
  int CheckedSelection(const std::string& key, int count) const;

 protected:
  void awake() override;

 private:
  void DisplayBestScore(float score, const char* key, const char* board, const TextOut& best,
                        const TextOut& headline);
  // The registered refresher, or null (logged once per data object).
  CounterTextRefresh* Refresher();
  SkinSource* Skins();
  mutable std::set<std::string> mToldBadSelection;
  void AddTo(std::vector<engine::ObjectRef>& list, engine::GameObject* item);
  void SkinPlayerParts(std::vector<engine::ObjectRef>& list, bool hairOrBoots);

  int mBallsFiredText = 0;
  int mGoalsMadeText = 0;
  int mWastageText = 0;
  int mTotalCombosText = 0;
  int mBonusText = 0;
  float mTimeremains = 0;
  int mBallsRemaining = 0;
  float mCurrentScore = 0;
  int mCurrentCombos = 0;

  std::vector<engine::ObjectRef> mPlayerBody;
  std::vector<engine::ObjectRef> mPlayerHair;
  std::vector<engine::ObjectRef> mPlayerLeftBoot;
  std::vector<engine::ObjectRef> mPlayerRightBoot;
  std::vector<engine::ObjectRef> mPlayerBall;

  bool mToldNoRefresher = false;
  bool mToldNoSkins = false;
};
