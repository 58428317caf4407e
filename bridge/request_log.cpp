/*
 * Appends requests to a list and turns it into JSON on demand, oldest first.
 */
#include "bridge/request_log.h"

void BridgeRequestLog::Add(double t, eEXTERNAL_REQ_TYPE type, std::string data) {
  records_.push_back({t, type, std::move(data)});
}

nlohmann::json BridgeRequestLog::ToJson() const {
  // Made an array up front so that an empty log gives [] and not null.
  nlohmann::json out = nlohmann::json::array();
  for (const auto& r : records_) out.push_back({{"t", r.t}, {"type", ToString(r.type)}, {"data", r.data}});
  return out;
}
