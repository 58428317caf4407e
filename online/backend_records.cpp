/*
 * Checks JSON replies field by field and copies them into typed records. Each ReadRecord builds a
 * Fields reader over the JSON, asks it for the fields by name and returns its ok(); the first
 * problem is written to the caller's error text and makes the reader ignore later requests, so the
 * calls need no checks in between. Nested records get a reader of their own, whose error is
 * prefixed with its place. On false the output may be partly filled and should be dropped; on true
 * the error text is left untouched.
 */
#include "online/backend_records.h"

#include <charconv>
#include <cmath>
#include <limits>

using json = nlohmann::json;

namespace {

// Reads the fields of one record, remembering the first problem.
class Fields {
 public:
  // A value that is not an object fails here, so the later lookups are skipped. The reader keeps
  // references to the JSON and the error text, and both must outlive it.
  Fields(const json& j, const char* record, std::string& error) : j_(j), record_(record), error_(error) {
    if (!j_.is_object()) fail("", "is not a JSON object");
  }
  bool ok() const { return ok_; }

  // For a required field: a missing key reports "is missing", while a null is found but reports
  // "is not a text".
  void text(const char* name, std::string& out) {
    if (const json* v = need(name)) {
      if (v->is_string()) out = v->get<std::string>();
      else fail(name, "is not a text");
    }
  }
  // Missing and null both mean "no value" and clear `out`; a value of another type is still an
  // error.
  void optionalText(const char* name, std::optional<std::string>& out) {
    if (!ok_) return;
    auto it = j_.find(name);
    if (it == j_.end() || it->is_null()) {
      out.reset();
      return;
    }
    if (it->is_string()) out = it->get<std::string>();
    else fail(name, "is not a text or null");
  }
  void flag(const char* name, bool& out) {
    if (const json* v = need(name)) {
      if (v->is_boolean()) out = v->get<bool>();
      else fail(name, "is not true or false");
    }
  }
  // Goes by the JSON number's type, not its value: 3 is accepted, 3.0 is refused.
  void whole(const char* name, int64_t& out) {
    if (const json* v = need(name)) {
      if (v->is_number_integer()) out = v->get<int64_t>();
      else fail(name, "is not a whole number");
    }
  }
  void optionalWhole(const char* name, std::optional<int64_t>& out) {
    if (!ok_) return;
    auto it = j_.find(name);
    if (it == j_.end() || it->is_null()) {
      out.reset();
      return;
    }
    if (it->is_number_integer()) out = it->get<int64_t>();
    else fail(name, "is not a whole number or null");
  }
  void number(const char* name, float& out) {
    if (const json* v = need(name)) {
      // The range is tested as a double before narrowing: 1e39 is a valid double but exceeds the
      // largest float, about 3.4e38, and is refused. Whole numbers are accepted too.
      if (v->is_number() && std::isfinite(v->get<double>()) &&
          std::fabs(v->get<double>()) <= std::numeric_limits<float>::max())
        out = v->get<float>();
      else fail(name, "is not a number");
    }
  }
  // Adds to `out` without clearing it, so start with an empty map. On a bad entry the ones read
  // before it remain, and the error names the key, as in "InventoryResult.virtualCurrency.XY is
  // not a whole number".
  void currencies(const char* name, VirtualCurrencies& out, bool required) {
    if (!ok_) return;
    auto it = j_.find(name);
    if (it == j_.end() || it->is_null()) {
      if (required) fail(name, "is missing");
      return;
    }
    if (!it->is_object()) return fail(name, "is not an object of currencies");
    for (auto c = it->begin(); c != it->end(); ++c) {
      if (!c->is_number_integer()) return fail((std::string(name) + "." + c.key()).c_str(), "is not a whole number");
      out[c.key()] = c->get<int64_t>();
    }
  }
  // The pointer leads into the caller's JSON and holds only while that lives unchanged. Null means
  // the failure has already been recorded, or an earlier one had.
  const json* array(const char* name) {
    const json* v = need(name);
    if (v && !v->is_array()) {
      fail(name, "is not a list");
      return nullptr;
    }
    return v;
  }
  // With `required` false, null can mean absent, of the wrong type or an earlier failure; ok()
  // tells whether something went wrong.
  const json* object(const char* name, bool required) {
    if (!ok_) return nullptr;
    auto it = j_.find(name);
    if (it == j_.end() || it->is_null()) {
      if (required) fail(name, "is missing");
      return nullptr;
    }
    if (!it->is_object()) {
      fail(name, "is not an object");
      return nullptr;
    }
    return &*it;
  }
  void fail(const std::string& field, const std::string& why) {
    // Keeps the first error: a later one must not overwrite the message that names the original
    // problem.
    if (!ok_) return;
    ok_ = false;
    error_ = field.empty() ? std::string(record_) + " " + why : std::string(record_) + "." + field + " " + why;
  }
  // A nested record's error, prefixed with where it sits.
  void nested(const std::string& where, const std::string& why) {
    if (!ok_) return;
    ok_ = false;
    // Gives for example "InventoryResult.inventory[2]: ItemInstance.itemId is missing".
    error_ = std::string(record_) + "." + where + ": " + why;
  }

 private:
  const json* need(const char* name) {
    if (!ok_) return nullptr;
    auto it = j_.find(name);
    if (it == j_.end()) {
      fail(name, "is missing");
      return nullptr;
    }
    return &*it;
  }
  const json& j_;
  const char* record_;
  std::string& error_;
  // Set before the constructor's body runs, which matters because that body may already call
  // fail().
  bool ok_ = true;
};

}  // namespace

bool ReadRecord(const json& j, ResponseData& out, std::string& error) {
  Fields f(j, "ResponseData", error);
  f.text("type", out.type);
  f.flag("success", out.success);
  f.text("data", out.data);
  return f.ok();
}

bool ReadRecord(const json& j, ResponseGetKelvet& out, std::string& error) {
  Fields f(j, "ResponseGetKelvet", error);
  f.text("type", out.type);
  f.flag("success", out.success);
  // Here "data" must be a JSON number; the same figure sent as a text is refused.
  f.number("data", out.data);
  return f.ok();
}

bool ReadRecord(const json& j, ResponseDataWithdraw& out, std::string& error) {
  Fields f(j, "ResponseDataWithdraw", error);
  f.text("type", out.type);
  f.flag("success", out.success);
  f.text("data", out.data);
  return f.ok();
}

bool ReadRecord(const json& j, ActionResponse& out, std::string& error) {
  Fields f(j, "ActionResponse", error);
  // This is a field of the reply, not the outcome of reading it: a reply with "error": true still
  // reads successfully.
  f.flag("error", out.error);
  f.text("response", out.response);
  f.text("type", out.type);
  f.text("data", out.data);
  f.whole("responseCode", out.responseCode);
  return f.ok();
}

bool ReadRecord(const json& j, AccountInfo& out, std::string& error) {
  Fields f(j, "AccountInfo", error);
  f.text("playerId", out.playerId);
  f.optionalText("displayName", out.displayName);
  f.text("created", out.created);
  return f.ok();
}

bool ReadRecord(const json& j, LoginResult& out, std::string& error) {
  Fields f(j, "LoginResult", error);
  f.text("sessionTicket", out.sessionTicket);
  f.text("ticketExpires", out.ticketExpires);
  f.text("playerId", out.playerId);
  f.flag("newlyCreated", out.newlyCreated);
  // An empty ticket has to fail here, because BackendClient takes an empty ticket_ to mean not
  // logged in and would report a successful login without a session.
  if (f.ok() && out.sessionTicket.empty()) f.fail("sessionTicket", "is empty");
  if (f.ok() && out.playerId.empty()) f.fail("playerId", "is empty");
  // The payload is optional, but if present it must read, or the whole login fails.
  if (const json* info = f.object("infoResultPayload", false)) {
    // This second reader writes to the same error text, but its failure does not reach f. That is
    // why p.ok() is tested separately below; f.ok() alone would still say true.
    Fields p(*info, "infoResultPayload", error);
    p.currencies("userVirtualCurrency", out.userVirtualCurrency, false);
    if (const json* acc = p.object("accountInfo", false)) {
      // Read into a local first, so out.accountInfo is set only from a complete record.
      AccountInfo a;
      std::string why;
      if (ReadRecord(*acc, a, why)) out.accountInfo = a;
      else p.nested("accountInfo", why);
    }
    if (!p.ok()) return false;
  }
  return f.ok();
}

bool ReadRecord(const json& j, InventoryResult& out, std::string& error) {
  Fields f(j, "InventoryResult", error);
  if (const json* items = f.array("inventory")) {
    for (size_t i = 0; i < items->size(); ++i) {
      ItemInstance item;
      std::string why;
      // The item's reader writes to its own `why`, which nested() then joins with the list
      // position to form the final message.
      Fields g((*items)[i], "ItemInstance", why);
      g.text("itemId", item.itemId);
      g.text("itemInstanceId", item.itemInstanceId);
      g.text("granted", item.granted);
      if (!g.ok()) {
        f.nested("inventory[" + std::to_string(i) + "]", why);
        return false;
      }
      out.inventory.push_back(std::move(item));
    }
  }
  // Currencies may be missing, unlike the inventory list, which must be there even if it is empty.
  f.currencies("virtualCurrency", out.virtualCurrency, false);
  return f.ok();
}

bool ReadRecord(const json& j, StatisticValue& out, std::string& error) {
  Fields f(j, "StatisticValue", error);
  f.text("statisticName", out.statisticName);
  // A statistic may come without a value; a missing or null one leaves the optional empty, which
  // differs from 0.
  f.optionalWhole("value", out.value);
  f.whole("version", out.version);
  f.text("nextReset", out.nextReset);
  return f.ok();
}

bool ReadRecord(const json& j, LeaderboardResult& out, std::string& error) {
  Fields f(j, "LeaderboardResult", error);
  f.text("statisticName", out.statisticName);
  f.whole("version", out.version);
  f.text("nextReset", out.nextReset);
  if (const json* rows = f.array("leaderboard")) {
    for (size_t i = 0; i < rows->size(); ++i) {
      LeaderboardEntry e;
      std::string why;
      Fields g((*rows)[i], "LeaderboardEntry", why);
      g.whole("position", e.position);
      g.text("playerId", e.playerId);
      // A player without a display name is still a valid row, so whoever shows the row must handle
      // the empty optional.
      g.optionalText("displayName", e.displayName);
      g.whole("value", e.value);
      if (!g.ok()) {
        f.nested("leaderboard[" + std::to_string(i) + "]", why);
        return false;
      }
      out.leaderboard.push_back(std::move(e));
    }
  }
  return f.ok();
}

bool ReadRecord(const json& j, ExecuteCloudScriptResult& out, std::string& error) {
  Fields f(j, "ExecuteCloudScriptResult", error);
  f.text("functionName", out.functionName);
  // Leave early here: the lookups below go straight to j without the reader's checks, so they need
  // j to be known as an object.
  if (!f.ok()) return false;
  auto it = j.find("functionResult");
  // A function that returned nothing gives a null JSON value, not an error.
  out.functionResult = it == j.end() ? json() : *it;
  auto logs = j.find("logs");
  // Logs are read leniently because they only accompany the result: a missing or odd list is
  // ignored, entries that are not objects are skipped, and absent texts keep LogStatement's
  // defaults.
  if (logs != j.end() && logs->is_array()) {
    for (const json& l : *logs) {
      if (!l.is_object()) continue;
      LogStatement s;
      if (l.contains("level") && l["level"].is_string()) s.level = l["level"].get<std::string>();
      if (l.contains("message") && l["message"].is_string()) s.message = l["message"].get<std::string>();
      out.logs.push_back(std::move(s));
    }
  }
  return true;
}

bool ReadRecord(const json& j, WorldTimeData& out, std::string& error) {
  Fields f(j, "WorldTimeData", error);
  // Checks that a text is there, not that it is a valid date; parsing is left to the caller.
  f.text("datetime", out.datetime);
  return f.ok();
}

// The whole text must be one number: "42" and "-7" read, while "42 ", "+5", "4.2" and values too
// large for an int return false and leave `out` unchanged.
bool ParseIntData(const std::string& text, int& out) {
  if (text.empty()) return false;
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}
