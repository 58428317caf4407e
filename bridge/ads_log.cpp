/*
 * Names the ad enums in words and keeps the process-wide list of ad requests. Add appends a record
 * and returns its index, and Resolve later rewrites only the outcome at that index, so the order
 * and the times stay as first logged. ToJson copies the list out in that order.
 */
#include "bridge/ads_log.h"

#include "engine/core/world.h"

const char* ToString(eAdPurpose purpose) {
  switch (purpose) {
    case eAdPurpose::Ball: return "ball";
    case eAdPurpose::Coins: return "coins";
    case eAdPurpose::Player: return "player";
    case eAdPurpose::Daily: return "daily";
    case eAdPurpose::None: break;
  }
  // Reached for None; ToJson tests for None itself and writes null, so this "" does not get into a
  // report.
  return "";
}

const char* ToString(eAdKind kind) {
  switch (kind) {
    case eAdKind::Video: return "video";
    case eAdKind::Interstitial: return "interstitial";
    case eAdKind::Banner: return "banner";
  }
  return "";
}

const char* ToString(eAdOutcome outcome) {
  switch (outcome) {
    case eAdOutcome::Reward: return "reward";
    case eAdOutcome::Close: return "close";
    case eAdOutcome::Fail: return "fail";
    case eAdOutcome::Shown: return "shown";
    case eAdOutcome::Refused: return "refused";
    case eAdOutcome::Pending: break;
  }
  return "";
}

AdsLog& AdsLog::instance() {
  static AdsLog log;
  return log;
}

size_t AdsLog::Add(eAdKind kind, eAdPurpose purpose, eAdOutcome outcome) {
  // Without a world there is no clock to read, so the record is still kept, with time 0.
  const double t = engine::hasWorld() ? engine::world().time().realtimeSinceStartup() : 0.0;
  records_.push_back(AdRecord{t, kind, purpose, outcome});
  return records_.size() - 1;
}

// An index holds only until Clear: past the end it is ignored, but once new records arrive it
// names one of those.
void AdsLog::Resolve(size_t index, eAdOutcome outcome) {
  if (index < records_.size()) records_[index].outcome = outcome;
}

nlohmann::json AdsLog::ToJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const AdRecord& r : records_) {
    nlohmann::json e{{"t", r.t}, {"kind", ToString(r.kind)}};
    e["purpose"] = r.purpose == eAdPurpose::None ? nlohmann::json(nullptr) : nlohmann::json(ToString(r.purpose));
    e["outcome"] = r.outcome == eAdOutcome::Pending ? nlohmann::json(nullptr) : nlohmann::json(ToString(r.outcome));
    out.push_back(std::move(e));
  }
  return out;
}
