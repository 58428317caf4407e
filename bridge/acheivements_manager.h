// The game's ten achievements: progress counters kept in the preference store, the unlock
// test, the earned flags, and the report of each earned achievement through the bridge.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

class AcheivementsManager : public engine::Component {
 public:
  static engine::Ref<AcheivementsManager> instance;

  AcheivementsManager();

  // Thresholds (scene settings).
  int _iGoalsTask1 = 25;       // achievement 1
  int _iScoreArcade = 5000;    // achievement 2
  int _iScoreTimeMode = 5000;  // achievement 3
  int _iGoalsTask2 = 250;      // achievement 4
  int _iPerfectGoal = 300;     // achievement 5
  int _iCombosTask1 = 10;      // achievement 6
  int _iCombosTask2 = 25;      // achievement 9
  int _iquickshotCombos = 15;  // achievement 10
  // Balls and shooters the scene offers (its ball skins and shooter looks): achievements 7 and 8
  // ask for the owned marks "Ball0" .. and "Player0" .. of that many; 0 = the shipped 5 and 4.
  int _iBalls = 0;
  int _iPlayers = 0;
  static constexpr int kShippedBalls = 5;
  static constexpr int kShippedPlayers = 4;

  // Evaluates achievement pValue (1 to 10; any other value does nothing). An earned one is
  // reported again at every evaluation, so the service catches up after a lost report.
  void AcheivementUnlocking(int pValue);

  // Progress counters over the store; a write is kept only while its achievement can still change.
  int _i25GoalsTask() const;
  void _i25GoalsTask(int value);
  int _i250GoalsTask() const;
  void _i250GoalsTask(int value);
  int _iScore5000Arcade() const;
  void _iScore5000Arcade(int value);
  int _iScore5000TimeMode() const;
  void _iScore5000TimeMode(int value);
  int _iPerfectGoals() const;
  void _iPerfectGoals(int value);
  int _i10CombosTask() const;
  void _i10CombosTask(int value);
  int _i25CombosTask() const;
  void _i25CombosTask(int value);
  int _iContineous15QuickShot() const;
  void _iContineous15QuickShot(int value);

 protected:
  void awake() override;

 private:
  bool Condition(int n) const;
  int Read(const std::string& key) const;
  void Write(const std::string& key, int value);
};
