// Every request the gateway was asked to send, in order, with the game time it was sent at;
// scripted-play reports list it as "bridge".
#pragma once

#include "bridge/external_types.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

struct BridgeRequestRecord {
  double t = 0;  // game seconds
  eEXTERNAL_REQ_TYPE type = eEXTERNAL_REQ_TYPE::Initialize;
  std::string data;
};

class BridgeRequestLog {
 public:
  void Add(double t, eEXTERNAL_REQ_TYPE type, std::string data);
  const std::vector<BridgeRequestRecord>& Records() const { return records_; }
  void Clear() { records_.clear(); }
  // [{"t": 12.5, "type": "Send_Score", "data": "1_350"}, ...]
  nlohmann::json ToJson() const;

 private:
  std::vector<BridgeRequestRecord> records_;
};
