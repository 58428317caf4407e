// Every request that reached the ad glue, in order, with what became of it: rewarded videos,
// paced full-screen ads and banner calls. It lasts for the process (scene reloads keep it);
// scripted-play reports list it as "ads".
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

// Which screen waits for a rewarded video's reward.
enum class eAdPurpose { None, Ball, Coins, Player, Daily };
enum class eAdKind { Video, Interstitial, Banner };
enum class eAdOutcome { Pending, Reward, Close, Fail, Shown, Refused };

const char* ToString(eAdPurpose purpose);  // "ball", "coins", "player", "daily"; "" for None
const char* ToString(eAdKind kind);        // "video", "interstitial", "banner"
const char* ToString(eAdOutcome outcome);  // "reward", ... ; "" while pending

struct AdRecord {
  double t = 0;  // real seconds since the start of the run
  eAdKind kind = eAdKind::Video;
  eAdPurpose purpose = eAdPurpose::None;
  eAdOutcome outcome = eAdOutcome::Pending;
};

class AdsLog {
 public:
  static AdsLog& instance();
  // Adds a request and returns its index, for a later Resolve.
  size_t Add(eAdKind kind, eAdPurpose purpose, eAdOutcome outcome);
  void Resolve(size_t index, eAdOutcome outcome);
  const std::vector<AdRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }
  // [{"t": 4.0, "kind": "video", "purpose": "coins", "outcome": "reward"}, ...]; a purpose of
  // None is null, and so is the outcome of a video still on show.
  nlohmann::json ToJson() const;

 private:
  std::vector<AdRecord> records_;
};
