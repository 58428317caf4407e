// The records the game reads from the backend's replies: the server functions' results
// (ResponseData, ResponseGetKelvet, ResponseDataWithdraw, ActionResponse) and the replies of
// login, account, inventory, statistics, leaderboards and world time. Every reader matches
// fields by name, checks their types and refuses a record with a missing or mistyped field,
// naming it, so a broken reply never reads as a success.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct ResponseData {
  std::string type;
  bool success = false;
  std::string data;
};

struct ResponseGetKelvet {
  std::string type;
  bool success = false;
  float data = 0;
};

struct ResponseDataWithdraw {
  std::string type;
  bool success = false;
  std::string data;
};

struct ActionResponse {
  bool error = false;
  std::string response;
  std::string type;
  std::string data;
  int64_t responseCode = 0;
};

using VirtualCurrencies = std::map<std::string, int64_t>;

struct AccountInfo {
  std::string playerId;
  std::optional<std::string> displayName;  // none until one is set
  std::string created;
};

struct LoginResult {
  std::string sessionTicket;
  std::string ticketExpires;
  std::string playerId;
  bool newlyCreated = false;
  VirtualCurrencies userVirtualCurrency;   // from the combined info
  std::optional<AccountInfo> accountInfo;  // when the combined info carried it
};

struct ItemInstance {
  std::string itemId;
  std::string itemInstanceId;
  std::string granted;
};

struct InventoryResult {
  std::vector<ItemInstance> inventory;
  VirtualCurrencies virtualCurrency;
};

struct StatisticValue {
  std::string statisticName;
  std::optional<int64_t> value;  // none when the player has none this period
  int64_t version = 0;
  std::string nextReset;
};

struct LeaderboardEntry {
  int64_t position = 0;
  std::string playerId;
  std::optional<std::string> displayName;
  int64_t value = 0;
};

struct LeaderboardResult {
  std::string statisticName;
  int64_t version = 0;
  std::string nextReset;
  std::vector<LeaderboardEntry> leaderboard;
};

struct LogStatement {
  std::string level;
  std::string message;
};

struct ExecuteCloudScriptResult {
  std::string functionName;
  nlohmann::json functionResult;  // null when the function answered nothing
  std::vector<LogStatement> logs;
};

struct WorldTimeData {
  std::string datetime;
};

// Each reader fills `out` and returns true, or returns false with one line naming the record
// and the field.
bool ReadRecord(const nlohmann::json& j, ResponseData& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, ResponseGetKelvet& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, ResponseDataWithdraw& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, ActionResponse& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, AccountInfo& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, LoginResult& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, InventoryResult& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, StatisticValue& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, LeaderboardResult& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, ExecuteCloudScriptResult& out, std::string& error);
bool ReadRecord(const nlohmann::json& j, WorldTimeData& out, std::string& error);

// A record from the JSON text of a function result (the way the game reads them).
template <typename T>
bool ReadRecordText(const std::string& text, T& out, std::string& error) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "the reply is not JSON";
    return false;
  }
  return ReadRecord(j, out, error);
}

// A decimal whole number in int range ("150"); false for anything else ("1e3", "12.5", "").
bool ParseIntData(const std::string& text, int& out);
