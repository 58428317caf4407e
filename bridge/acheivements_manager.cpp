/*
 * Stores achievement progress as integers in the world's preferences and turns it into earned
 * flags and reports. Game code pushes values through the counter setters, some of which stop
 * accepting writes once the stored value has gone far enough. A later call to AcheivementUnlocking
 * reads the counters back through Condition, sets the flag and sends the number to the gateway.
 * The setters never trigger that evaluation themselves, so a caller must ask for it after writing.
 */
#include "bridge/acheivements_manager.h"

#include "bridge/external_interface_handler.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "gameplay/pref_keys.h"

#include <string>

engine::Ref<AcheivementsManager> AcheivementsManager::instance;

AcheivementsManager::AcheivementsManager() { instance = this; }

void AcheivementsManager::awake() { instance = this; }

int AcheivementsManager::Read(const std::string& key) const { return world().prefs().getInt(key); }

void AcheivementsManager::Write(const std::string& key, int value) { world().prefs().setInt(key, value); }

int AcheivementsManager::_i25GoalsTask() const { return Read(PrefKeys::Goals25Task); }
void AcheivementsManager::_i25GoalsTask(int value) {
  // The guard looks at the stored value, not the new one. With a threshold of 25, a stored 25
  // still accepts 26, which the strict test in Condition needs; once 26 is stored, later writes
  // are dropped.
  if (Read(PrefKeys::Goals25Task) <= _iGoalsTask1) Write(PrefKeys::Goals25Task, value);
}

int AcheivementsManager::_i250GoalsTask() const { return Read(PrefKeys::Goals250Task); }
void AcheivementsManager::_i250GoalsTask(int value) {
  if (Read(PrefKeys::Goals250Task) <= _iGoalsTask2) Write(PrefKeys::Goals250Task, value);
}

int AcheivementsManager::_iScore5000Arcade() const { return Read(PrefKeys::Score5000Arcade); }
void AcheivementsManager::_iScore5000Arcade(int value) { Write(PrefKeys::Score5000Arcade, value); }

int AcheivementsManager::_iScore5000TimeMode() const { return Read(PrefKeys::Score5000TimeMode); }
void AcheivementsManager::_iScore5000TimeMode(int value) { Write(PrefKeys::Score5000TimeMode, value); }

int AcheivementsManager::_iPerfectGoals() const { return Read(PrefKeys::PerfectGoals); }
void AcheivementsManager::_iPerfectGoals(int value) {
  // Kept up to one past the threshold, like the goal counters: the unlock test asks for more
  // than _iPerfectGoal, so a counter that stopped at it could never earn the achievement.
  if (Read(PrefKeys::PerfectGoals) <= _iPerfectGoal) Write(PrefKeys::PerfectGoals, value);
}

int AcheivementsManager::_i10CombosTask() const { return Read(PrefKeys::Combos10Task); }
void AcheivementsManager::_i10CombosTask(int value) {
  if (Read(PrefKeys::Combos10Task) < _iCombosTask1 && Read(PrefKeys::Acheivement(6)) == 0)
    Write(PrefKeys::Combos10Task, value);
}

int AcheivementsManager::_i25CombosTask() const { return Read(PrefKeys::Combos25Task); }
void AcheivementsManager::_i25CombosTask(int value) {
  // Writing ends at the threshold or once achievement 9 has its flag. A stored 24 accepts 25, and
  // a stored 25 accepts nothing more.
  if (Read(PrefKeys::Combos25Task) < _iCombosTask2 && Read(PrefKeys::Acheivement(9)) == 0)
    Write(PrefKeys::Combos25Task, value);
}

int AcheivementsManager::_iContineous15QuickShot() const { return Read(PrefKeys::Contineous15QuickShot); }
void AcheivementsManager::_iContineous15QuickShot(int value) { Write(PrefKeys::Contineous15QuickShot, value); }

bool AcheivementsManager::Condition(int n) const {
  switch (n) {
    case 1: return _i25GoalsTask() > _iGoalsTask1;
    case 2: return _iScore5000Arcade() > _iScoreArcade;
    case 3: return _iScore5000TimeMode() > _iScoreTimeMode;
    case 4: return _i250GoalsTask() > _iGoalsTask2;
    case 5: return _iPerfectGoals() > _iPerfectGoal;
    case 6: return _i10CombosTask() > _iCombosTask1;
    case 7:
      // A count of zero or less falls back to the shipped number, so the loop always checks at
      // least one mark and cannot succeed on an empty list.
      for (int i = 0; i < (_iBalls > 0 ? _iBalls : kShippedBalls); ++i)
        if (Read(PrefKeys::BallOwned(i)) != 1) return false;
      return true;
    case 8:
      for (int i = 0; i < (_iPlayers > 0 ? _iPlayers : kShippedPlayers); ++i)
        if (Read(PrefKeys::PlayerOwned(i)) != 1) return false;
      return true;
    // Inclusive, because the setter stops accepting values once 25 is stored.
    case 9: return _i25CombosTask() >= _iCombosTask2;
    case 10: return _iContineous15QuickShot() >= _iquickshotCombos;
    default: return false;
  }
}

void AcheivementsManager::AcheivementUnlocking(int pValue) {
  if (pValue < 1 || pValue > 10) return;
  const std::string flag = PrefKeys::Acheivement(pValue);
  // A flag of 0 means not yet earned and needs the condition; 1 skips the condition and goes
  // straight to the report; any other value ends the call.
  if (Read(flag) == 0) {
    if (!Condition(pValue)) return;
    // Stored before the report, so with no gateway present the achievement stays earned and the
    // next evaluation sends it.
    Write(flag, 1);
  } else if (Read(flag) != 1) {
    return;
  }
  if (ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance())
    gateway->SendRequest(eEXTERNAL_REQ_TYPE::Send_Achievement, std::to_string(pValue), nullptr);
}
