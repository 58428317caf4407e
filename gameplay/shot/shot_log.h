// Every shot's outcome in order, with the game time and the level it was played at; kept for
// the whole run (across scene reloads) so scripted-play reports can list it as "shots".
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct ShotRecord {
  double t = 0;         // game seconds when the outcome was decided
  std::string outcome;  // "perfect", "goal" or "miss"
  int level = 0;
  std::string pack;
};

class ShotLog {
 public:
  static ShotLog& Instance();
  // Records an outcome at the level being played now.
  void Add(double t, const char* outcome);
  const std::vector<ShotRecord>& Records() const { return mRecords; }
  void Clear() { mRecords.clear(); }
  nlohmann::json ToJson() const;

 private:
  std::vector<ShotRecord> mRecords;
};
