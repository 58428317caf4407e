/*
 * Appends each decided shot to one in-memory list, stamped with the current level and pack, and
 * turns that list into a JSON array.
 */
#include "gameplay/shot/shot_log.h"

#include "gameplay/shot/hooks/level_hook.h"

ShotLog& ShotLog::Instance() {
  static ShotLog log;
  return log;
}

void ShotLog::Add(double t, const char* outcome) {
  ShotRecord r;
  r.t = t;
  r.outcome = outcome;
  // Without a level hook the record keeps level 0 and an empty pack.
  if (ShotLevelHook* levels = ShotLevelHook::sCurrent.Peek()) {
    r.level = levels->CurrentLevel();
    r.pack = levels->CurrentPack();
  }
  mRecords.push_back(std::move(r));
}

nlohmann::json ShotLog::ToJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const ShotRecord& r : mRecords)
    out.push_back({{"t", r.t}, {"outcome", r.outcome}, {"level", r.level}, {"pack", r.pack}});
  return out;
}
