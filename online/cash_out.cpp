/*
 * Moves a player's balance out of the game in two ways: a cash-out of sats paid by the server
 * under a daily limit, and a hand-off of sats or KVT to a separate wallet app. A cash-out asks the
 * server to pay, then reads the day's total back, and a total at the limit starts a cooldown
 * judged by server time. A hand-off debits the server first, notes the transfer in a journal file,
 * opens the wallet, and ends in a confirm or a refund. That order matters, because the journal
 * lets a later start settle a transfer that was cut short. The components find each other through
 * static instances and the links made by the wiring at the end.
 */
#include "online/cash_out.h"

#include "online/backend_client.h"
#include "online/backend_records.h"
#include "online/online_panels.h"
#include "online/online_settings.h"
#include "online/playfab_game_controller.h"
#include "online/time_manger.h"
#include "online/toast.h"
#include "online/zbd_login_controller.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/native_messages.h"
#include "engine/platform/services.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <openssl/rand.h>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

using json = nlohmann::json;

engine::Ref<TimeCashOutMnager> TimeCashOutMnager::instance;
// The form sets this just before it calls CheckWalletApp, which reads it to choose the symbol and
// the number format of the debit.
bool MainScriptKelvetWallet::isSatSelected = false;
// Called with amount, symbol, API key and package name. A result of false means the wallet did not
// open, and the debit is then refunded.
std::function<bool(const std::string&, const std::string&, const std::string&, const std::string&)> mithdraw::sLauncher;
// Makes IsInstalled answer true without a launcher or an installed app. With no launcher set, a
// transfer then simply waits for an answer or for the timeout.
bool mithdraw::sScriptedWallet = false;
engine::Ref<PlayfabCashOut> PlayfabCashOut::Instance;

namespace {

// Compared with the reply's data character for character, so it has to stay identical to the text
// the server sends.
constexpr const char* kLoginNeeded = "please login with ZEBEDEE";

// Seconds since the UTC midnight of a moment, and its server day number.
int SecondOfDay(std::chrono::system_clock::time_point t) {
  const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  // The second modulo keeps moments before 1970 in range: for s = -1 the remainder is -1, adding
  // 86400 gives 86399, which is the last second of a day.
  return static_cast<int>(((s % 86400) + 86400) % 86400);
}

// Turns "H:M:S" into seconds since midnight, so "01:02:03" gives 3600 + 120 + 3 = 3723. Text of
// another shape or a field out of range gives -1, which cannot be mistaken for midnight (0).
int ParseTimeOfDay(const std::string& s) {
  int h = 0, m = 0, sec = 0;
  char a = 0, b = 0;
  if (std::sscanf(s.c_str(), "%d%c%d%c%d", &h, &a, &m, &b, &sec) != 5 || a != ':' || b != ':') return -1;
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return -1;
  return h * 3600 + m * 60 + sec;
}

// The function's reply as a ResponseData; false with the reason when it does not read.
bool ReadReply(const ExecuteCloudScriptResult& r, ResponseData& d, std::string& why) {
  // A function may answer nothing at all; this gives that case its own reason instead of a
  // complaint about a missing field.
  if (r.functionResult.is_null()) {
    why = "the function answered nothing";
    return false;
  }
  return ReadRecord(r.functionResult, d, why);
}

// Twelve random bytes become "wt_" plus 24 hex digits, 27 characters, well under the 64 that
// ReadJournal accepts. The result is empty when the random source fails, and the caller must then
// not start a transfer.
std::string NewTransferId() {
  unsigned char raw[12];
  if (RAND_bytes(raw, sizeof raw) != 1) return {};
  std::string id = "wt_";
  for (unsigned char c : raw) id += fmt::format("{:02x}", c);
  return id;
}

// An empty reference is skipped, so a panel that lacks one of the labels still works.
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
  if (engine::Text* x = t.get()) x->setText(s);
}

void SetActive(const engine::ObjectRef& o, bool on) {
  if (engine::GameObject* g = o.get()) g->setActive(on);
}

// The mark comes on top of the limit: text cut at 120 bytes comes back 123 bytes long.
std::string Clip(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) + "..." : s; }

// The open hand-off, kept in the data directory from the debit until the server has settled it
// ("open": the wallet has not answered, "refund" / "confirm": its answer is still to reach the
// server), so that one cut short by the app's end is settled at the next start.
std::string JournalPath() {
  const std::string& dir = OnlineSettings::current().dataDir;
  // An empty path means there is no data directory; WriteJournal and ReadJournal then do nothing
  // and transfers run without a journal.
  return dir.empty() ? std::string() : (std::filesystem::path(dir) / "wallet-transfer.json").string();
}

// There is one file for one transfer, so each write replaces the previous state. Failures are only
// logged, and the transfer goes on without its record.
void WriteJournal(const std::string& pId, const std::string& pState, const std::string& pWalletId = "") {
  const std::string path = JournalPath();
  if (path.empty()) return;
  // The text goes to a side file that is then renamed over the journal, so a run cut off in the
  // middle of writing does not leave half a record under the real name.
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << json{{"transferId", pId}, {"state", pState}, {"walletTransactionId", pWalletId}}.dump();
    if (!out) {
      engine::log::warning("Wallet: the open hand-off could not be written to " + path);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) engine::log::warning("Wallet: the open hand-off could not be kept: " + ec.message());
}

std::optional<json> ReadJournal() {
  const std::string path = JournalPath();
  if (path.empty()) return std::nullopt;
  std::ifstream in(path);
  if (!in) return std::nullopt;
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object and so
  // falls into the same branch as a record with bad fields.
  json j = json::parse(in, nullptr, false);
  if (!j.is_object() || !j.contains("transferId") || !j["transferId"].is_string() || !j.contains("state") ||
      !j["state"].is_string() || j["transferId"].get<std::string>().empty() ||
      j["transferId"].get<std::string>().size() > 64) {
    engine::log::warning("Wallet: the kept hand-off in " + path + " cannot be read; removed");
    std::error_code ec;
    // An unreadable record names no transfer to settle, so it is removed rather than reported
    // again at each start.
    std::filesystem::remove(path, ec);
    return std::nullopt;
  }
  return j;
}

// Removes the journal when it still names this transfer (a later hand-off keeps its own).
void ClearJournal(const std::string& pId) {
  std::optional<json> j = ReadJournal();
  // Settling is asynchronous, so the id is compared at the moment of the answer, not when the call
  // was sent.
  if (!j || (*j)["transferId"] != pId) return;
  std::error_code ec;
  std::filesystem::remove(JournalPath(), ec);
}

// Refunds or confirms a transfer on the server; the journal goes once the server has answered
// (refused included: the server settles each transfer once), and stays for the next start when
// the call did not reach it.
void SettleOnServer(const std::string& pId, bool pConfirm, const std::string& pWalletId,
                    std::function<void()> pDone = nullptr) {
  // Only a confirmation carries the wallet's own transaction id; a refund is identified by the
  // transfer id alone.
  const json params = pConfirm ? json{{"transferId", pId}, {"walletTransactionId", pWalletId}} : json{{"transferId", pId}};
  BackendClient::shared().ExecuteCloudScript(
      pConfirm ? "confirmWalletTransfer" : "refundWalletTransfer", params, false,
      [pId, pConfirm, pDone](const ExecuteCloudScriptResult& r) {
        ResponseData d;
        std::string why;
        // This result only shapes the log line. The journal is cleared below whichever way the
        // server answered.
        const bool ok = ReadReply(r, d, why) && d.success;
        engine::log::info(fmt::format("Wallet: transfer {} {}{}", pId, pConfirm ? "confirmed" : "refunded",
                                      ok ? "" : " (the server says: " + (d.data.empty() ? why : d.data) + ")"));
        ClearJournal(pId);
        // A refund raises the server's balance, so both balances are read again. A confirmation
        // changes nothing that was not already taken by the debit.
        if (!pConfirm)
          if (PlayfabGameController* p = PlayfabGameController::Instance.get()) {
            p->GetPoint();
            p->GetKelvet();
          }
        if (pDone) pDone();
      },
      [pId, pDone](const BackendError& e) {
        engine::log::warning("Wallet: transfer " + pId + " is kept to settle later. Error: " + e.GenerateErrorReport());
        // Also called when the call failed: the caller uses it to lift its block on new transfers,
        // which would otherwise last for the rest of the run.
        if (pDone) pDone();
      });
}

}  // namespace

// Accepts plain digits with at most one point and gives nothing for signs, exponents, spaces or a
// missing side of the point. With six decimals allowed "12.5" gives 12.5, while "5." and ".5" are
// refused; with none allowed "12.5" is refused too. A typed "0" is a valid 0 here, so callers must
// check for a positive amount themselves.
std::optional<double> ParseWalletAmount(const std::string& pText, int pMaxDecimals) {
  if (pText.empty() || pText.size() > 24) return std::nullopt;
  size_t i = 0, digits = 0, decimals = 0;
  bool point = false;
  for (; i < pText.size(); ++i) {
    const char c = pText[i];
    if (c >= '0' && c <= '9') {
      if (point) ++decimals;
      else ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  // Twelve whole digits keep the value far below the point where a double stops holding whole
  // numbers exactly.
  if (digits == 0 || (point && decimals == 0) || static_cast<int>(decimals) > pMaxDecimals || digits > 12)
    return std::nullopt;
  return std::strtod(pText.c_str(), nullptr);
}

// ---- TimeCashOutMnager ---------------------------------------------------------------------

void TimeCashOutMnager::awake() { instance = this; }

void TimeCashOutMnager::onDestroy() {
  // Cleared only when it still points here, so a newer component that has already taken the place
  // keeps it.
  if (instance.get() == this) instance = nullptr;
}

void TimeCashOutMnager::start() {
  // An empty entry means no cooldown is running. Any other value keeps the button off until the
  // server time has been fetched and judged.
  if (world().prefs().getString(DataName).empty()) {
    engine::log::info("==> Enableing button");
    SetButton(true, kReadyLabel);
  } else {
    SetButton(false, kNotReadyLabel);
    startRoutine(CheckTime());
  }
}

void TimeCashOutMnager::SetButton(bool pEnabled, const std::string& pLabel) {
  // Locked() answers from this flag, so Withdraw respects the cooldown even when no button is
  // wired.
  mbEnabled = pEnabled;
  mLabel = pLabel;
  if (engine::Button* b = timerButton.get()) b->setInteractable(pEnabled);
  SetText(timeLabel, pLabel);
}

bool TimeCashOutMnager::Locked() const { return !mbEnabled; }

std::string TimeCashOutMnager::Label() const { return mLabel; }

void TimeCashOutMnager::onApplicationPause(bool pPaused) {
  if (!pPaused) Recheck();
}

void TimeCashOutMnager::Recheck() {
  // Coming back to the app or opening the panel only needs a check while a cooldown is stored, and
  // a check already under way is not doubled.
  if (!world().prefs().getString(DataName).empty() && !mbChecking) startRoutine(CheckTime());
}

void TimeCashOutMnager::rewardClicked() {
  engine::log::info("==> Claim Button Clicked");
  // "Standby" marks a cooldown whose start is not known yet. UpdateTime replaces it with the
  // server's time once there is one; until then the entry is not empty, so the lock holds.
  world().prefs().setString(DataName, "Standby");
  startRoutine(CheckTime());
}

// Fetches the server time, waits for it, then lets UpdateTime decide. While mbChecking is set,
// further checks return at once and update() stops counting down.
engine::Routine TimeCashOutMnager::CheckTime() {
  if (mbChecking) co_return;
  mbChecking = true;
  SetButton(false, "Checking the time");
  engine::log::info("==> Checking for new time");
  TimeManger* tm = TimeManger::sharedInstance.get();
  if (tm) {
    // The reference lets the wait notice that the time component was destroyed; the condition then
    // turns true instead of waiting for a refresh that cannot finish.
    engine::Ref<TimeManger> ref(tm);
    tm->startRoutine(tm->getMyTime());
    auto ready = engine::waitUntil([ref] { return !ref || !ref->RefreshInFlight(); });  // a named awaitable: no temporaries across the suspension
    co_await ready;
  }
  // Lowered before the decision, because UpdateTime can ask for the day's total, and its reply
  // starts a new cooldown only when no check is running.
  mbChecking = false;
  UpdateTime();
  engine::log::info("==> Time check complete!");
}

// Decides the state of the lock from the stored start, the stored day number and the server time.
// It reads the device clock nowhere, so changing that clock does not shorten a cooldown.
void TimeCashOutMnager::UpdateTime() {
  TimeManger* tm = TimeManger::sharedInstance.get();
  if (!tm || tm->serverTime.time_since_epoch().count() == 0) {
    // No server time yet: the cooldown cannot be judged, so it holds.
    SetButton(false, kNotReadyLabel);
    return;
  }
  engine::Prefs& prefs = world().prefs();
  const std::string stored = prefs.getString(DataName);
  const int today = tm->getCurrentDateNow();
  if (stored == "Standby") {
    // Both the time of day and the day number must be stored before Configure runs, as it reads
    // the start back from the first entry.
    prefs.setString(DataName, tm->_currentTime);
    prefs.setInt(DataName_2, today);
    engine::log::info("Day had passed - configuring now");
    Configure();
    return;
  }
  if (stored.empty()) {
    SetButton(true, kReadyLabel);
    return;
  }
  const int day = prefs.getInt(DataName_2);
  // The day number alone ends the cooldown: one started at 23:50 is over at the first check after
  // midnight, however long its set length is.
  if (day < today) {
    engine::log::info("Day has passed");
    // Emptying the entry is what ends the cooldown for good; otherwise the next start would
    // disable the button and check again.
    prefs.setString(DataName, "");
    _timerComplete = true;
    SetButton(true, kReadyLabel);
    // The server starts the new day's count from nothing: read it again.
    if (PlayfabCashOut* c = PlayfabCashOut::Instance.get()) c->GetsatRedeemed();
  } else if (day > today) {
    engine::log::info("error with date");
  } else {
    engine::log::info("Same Day - configuring now");
    Configure();
  }
}

// Works out the time left and sets button, label and bar. It relies on UpdateTime having checked
// that the time component exists and has a server time. Example: start 23:00:00 (82800), length
// 7200 s, now 23:30:00 (84600). Elapsed is 1800, so 5400 s of the length remain, but midnight is
// 1800 s away. Remaining is 1800 s, timer 1,800,000 ms and _value 0.25.
void TimeCashOutMnager::Configure() {
  TimeManger* tm = TimeManger::sharedInstance.get();
  const int start = ParseTimeOfDay(world().prefs().getString(DataName));
  // At least one second, because the length is a divisor here and in update().
  const int length = std::max(1, hours * 3600 + minutes * 60 + seconds);
  const int now = SecondOfDay(tm->serverTime);
  const double frac = std::chrono::duration<double>(tm->serverTime.time_since_epoch()).count();
  // SecondOfDay drops the fraction of a second, so it is added back: 10.75 s after midnight gives
  // 10 + 0.75.
  const double nowExact = now + (frac - std::floor(frac));
  // A stored start that is not a time of day cannot be measured from, so the button opens instead
  // of staying locked on it.
  if (start < 0) {
    SetButton(true, kReadyLabel);
    return;
  }
  const double elapsed = nowExact - start;
  // The server counts a new day at UTC midnight, so the lock never outlasts the day.
  double remaining = std::min<double>(length - elapsed, 86400.0 - nowExact);
  // The timer counts in milliseconds, while remaining and length are in seconds.
  timer = remaining * 1000.0;
  _value = static_cast<float>(std::clamp(remaining / length, 0.0, 1.0));
  if (engine::Image* img = _progress.get()) img->setFillAmount(_value);
  engine::log::info(fmt::format("remainingTime: {}", GetRemainingTime(std::max(0.0, timer))));
  _timerIsReady = true;
  if (remaining <= 0) {
    _timerComplete = true;
    SetButton(true, kReadyLabel);
  } else {
    _timerComplete = false;
    SetButton(false, "Come back in " + GetRemainingTime(timer) + " to more Withdrawal");
  }
}

// Counts down locally between two server checks to keep label and bar moving. It rests until
// Configure has run, once the countdown is complete, during a check and when no cooldown is
// stored.
void TimeCashOutMnager::update() {
  if (!_timerIsReady || _timerComplete || mbChecking || world().prefs().getString(DataName).empty()) return;
  // Unscaled time, so pausing or slowing the game does not stretch the cooldown.
  const double dt = world().time().unscaledDeltaTime;
  const int length = std::max(1, hours * 3600 + minutes * 60 + seconds);
  _value -= static_cast<float>(dt / length);
  if (engine::Image* img = _progress.get()) img->setFillAmount(std::max(0.f, _value));
  timer -= dt * 1000.0;
  if (timer <= 0 || _value <= 0) {
    engine::log::info("==> Validating time to make sure no speed hack!");
    // Reaching zero here does not open the button. The flag stops this countdown, and CheckTime
    // asks the server; if time is still left, Configure lowers the flag again and the countdown
    // resumes.
    _timerComplete = true;
    startRoutine(CheckTime());
    return;
  }
  SetButton(false, "Come back in " + GetRemainingTime(timer) + " to more Withdrawal");
}

// Rounds down to whole seconds and counts negative input as zero. Below one day it shows hours,
// minutes and seconds, so 3,725,000 ms gives "01:02:05"; from one day on it shows days, hours and
// minutes, so 90,000 s gives "01:01:00".
std::string TimeCashOutMnager::GetRemainingTime(double pMilliseconds) {
  const int64_t total = static_cast<int64_t>(std::max(0.0, pMilliseconds) / 1000.0);
  const int64_t d = total / 86400, h = (total / 3600) % 24, m = (total / 60) % 60, s = total % 60;
  Timeformat = d < 1 ? fmt::format("{:02}:{:02}:{:02}", h, m, s) : fmt::format("{:02}:{:02}:{:02}", d, h, m);
  return Timeformat;
}

// ---- PlayfabCashOut ------------------------------------------------------------------------

void PlayfabCashOut::awake() { Instance = this; }

void PlayfabCashOut::onDestroy() {
  if (Instance.get() == this) Instance = nullptr;
}

// The login controller is polled, so a link made in the browser shows up without any event
// reaching this component.
void PlayfabCashOut::update() { RefreshAccount(); }

// Runs on each update, so a label is set only when its text really differs.
void PlayfabCashOut::RefreshAccount() {
  ZBDLoginController* z = ZBDLoginController::instance.get();
  const bool linked = z && z->LoggedIn;
  // Cut to the account row's labels (tags and addresses can be long).
  const std::string tag = linked ? CutToFit(z->zbdTag, 17) : "Not linked yet";
  const std::string mail = linked ? CutToFit(z->zbdEmail, 22) : "Link ZBD to cash out";
  if (engine::Text* t = GamerTagText.get(); t && t->text() != tag) t->setText(tag);
  if (engine::Text* t = emailText.get(); t && t->text() != mail) t->setText(mail);
  const std::string status = z ? z->LastMessage() : std::string();
  if (engine::Text* t = LoginStatusText.get(); t && t->text() != status) t->setText(status);
  if (z && WithdrawPanel) {
    // The link button is offered only while no account is linked; it comes back when Withdraw
    // clears LoggedIn after a login refusal.
    if (engine::GameObject* b = WithdrawPanel->findDescendant("StartLogin")) b->setActive(!linked);
  }
}

void PlayfabCashOut::SetNotice(const std::string& pText) {
  // Kept apart from the label so that Mirror can report the notice even when no label is wired.
  mNotice = pText;
  SetText(ErrorMsg, pText);
  SetActive(NoticeMsg, !pText.empty());
}

void PlayfabCashOut::ShowProgress() {
  // Only the bar is limited to its range; the text keeps the real count. With a limit of 100 and
  // 120 redeemed, the bar would be full and the text "120/100".
  const int shown = std::clamp(totalSatoshiRedeemed, 0, kDailyLimit);
  if (engine::Slider* s = FillSlider.get()) s->setValue(static_cast<float>(shown) / kDailyLimit);
  SetText(FillText, fmt::format("{}/{}", totalSatoshiRedeemed, kDailyLimit));
}

void PlayfabCashOut::OnOpenWithdrawPanel() {
  PlayfabGameController* p = PlayfabGameController::Instance.get();
  // The controller's last known total fills the panel at once; the request at the end replaces it
  // when the server answers.
  if (p) totalSatoshiRedeemed = p->satsRedeemed;
  SetNotice("");
  ShowProgress();
  RefreshAccount();
  if (p) p->ShowPanel("WithdrawPanel", true);
  if (TimeCashOutMnager* t = TimeCashOutMnager::instance.get()) t->Recheck();
  GetsatRedeemed();
}

// Replaces the local total with the server's count for the day. An unreadable or failed reply
// leaves the old total in place, since a made-up zero would make Withdraw ask for too much.
void PlayfabCashOut::GetsatRedeemed() {
  if (!BackendClient::shared().loggedIn()) return;
  // The reply can arrive after this component is gone; the reference is then empty and the
  // callback stops.
  engine::Ref<PlayfabCashOut> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "getsatRedeemed", std::nullopt, false,
      [self](const ExecuteCloudScriptResult& r) {
        if (!self) return;
        ResponseData d;
        std::string why;
        std::optional<int> value;
        int n = 0;
        if (ReadReply(r, d, why) && d.success && ParseIntData(d.data, n)) value = n;
        if (!value) {
          engine::log::warning("getsatRedeemed: unreadable reply " + why);
          return;
        }
        self->totalSatoshiRedeemed = *value;
        if (PlayfabGameController* p = PlayfabGameController::Instance.get()) p->satsRedeemed = *value;
        self->ShowProgress();
        // The day's total reached the limit: the cooldown runs until the next server day.
        TimeCashOutMnager* t = TimeCashOutMnager::instance.get();
        // A cooldown already running or being checked is left alone, because rewardClicked would
        // overwrite its stored start.
        if (t && *value >= kDailyLimit && !t->Locked() && !t->Checking()) t->rewardClicked();
      },
      [](const BackendError& e) { engine::log::warning("Failed to execute cloud script. Error: " + e.GenerateErrorReport()); });
}

void PlayfabCashOut::WithdrawAll() { Withdraw(0); }

// Asks for the largest amount that balance and daily limit allow; the argument is not used. The
// checks run from cheapest to last, each leaving its reason in the notice, and only a request that
// passes them all reaches the server.
void PlayfabCashOut::Withdraw(int) {
  PlayfabGameController* p = PlayfabGameController::Instance.get();
  ZBDLoginController* z = ZBDLoginController::instance.get();
  // A second press while a request is open is dropped, so one balance is not asked for twice.
  if (mbInFlight) return;
  if (TimeCashOutMnager* t = TimeCashOutMnager::instance.get(); t && t->Locked()) {
    SetNotice(t->Label());
    return;
  }
  if (!p || !p->LoggedIn()) {
    SetNotice("Not signed in to the server yet.");
    return;
  }
  if (!z || !z->LoggedIn) {
    SetNotice("Link your ZBD account first: continue in the browser.");
    if (z) z->StartLogin();
    return;
  }
  if (p->Totalsats <= 0) {
    SetNotice("NOT ENOUGH BALANCE!");
    return;
  }
  int amount = p->Totalsats;
  // With a limit of 100, 50 already redeemed and a balance of 80, the sum 130 is over the limit
  // and the amount becomes 100 - 50 = 50.
  if (p->Totalsats + totalSatoshiRedeemed > kDailyLimit) amount = kDailyLimit - totalSatoshiRedeemed;
  if (amount <= 0) {
    // Nothing is left of today's limit: nothing to send.
    SetNotice(TimeCashOutMnager::kReadyLabel);
    return;
  }
  satoshiToDetuct = amount;
  engine::log::info(fmt::format("satoshiToDetuct: {}", amount));
  // Set before the call, and both callbacks lower it first, so a refused or failed request does
  // not block the next one.
  mbInFlight = true;
  engine::Ref<PlayfabCashOut> self(this);
  BackendClient::shared().ExecuteCloudScript(
      "withdraw", json{{"amount", amount}}, false,
      [self](const ExecuteCloudScriptResult& r) {
        if (!self) return;
        self->mbInFlight = false;
        ResponseData d;
        std::string why;
        if (!ReadReply(r, d, why)) {
          engine::log::warning("withdraw: unreadable reply " + why);
          self->SetNotice("The server's answer could not be read.");
          return;
        }
        // Tested before the success flag: the link to the account is no longer accepted, so it is
        // dropped here and the login starts again.
        if (d.data == kLoginNeeded) {
          if (ZBDLoginController* zbd = ZBDLoginController::instance.get()) {
            zbd->LoggedIn = false;
            zbd->StartLogin();
          }
        } else if (d.success && d.type == "withdraw") {
          self->PaymentSuccessful();
        } else if (d.success && d.type == "hasDayPassed") {
          engine::log::info("A day has passed!");
        } else if (d.type == "hasDayPassed") {
          engine::log::info("A day has not passed yet.");
        }
        // Comes after PaymentSuccessful, so the server's own text replaces the general success
        // notice; the fixed texts serve only when the reply carries none.
        self->SetNotice(d.data.empty() ? (d.success ? "WITHDRAW SUCCESSFUL!" : "The cash-out was refused.") : d.data);
        if (PlayfabGameController* ctl = PlayfabGameController::Instance.get()) ctl->GetPoint();
      },
      [self](const BackendError& e) {
        if (!self) return;
        self->mbInFlight = false;
        engine::log::warning("Failed to execute cloud script. Error: " + e.GenerateErrorReport());
        // A connection problem gets a fixed text. Other errors show the server's message when
        // there is one.
        self->SetNotice(e.isNetwork() ? "No connection. Please try again."
                                      : (e.errorMessage.empty() ? "The cash-out was refused." : e.errorMessage));
      });
}

void PlayfabCashOut::PaymentSuccessful() {
  SetNotice("WITHDRAW SUCCESSFUL!");
  // The bar shows what the server counted, not what was asked.
  GetsatRedeemed();
}

void PlayfabCashOut::OpenWalletApponStore() { engine::platform::openStorePage("com.orbek.crypto.wallet"); }

void PlayfabCashOut::OpenKelvetWallet() {
  if (PlayfabGameController* p = PlayfabGameController::Instance.get()) {
    p->ShowPanel("MainScriptKelvetWallet", true);
    if (engine::GameObject* w = p->Panel("MainScriptKelvetWallet"))
      if (auto* k = w->getComponent<MainScriptKelvetWallet>()) k->OnStartReset();
  }
}

// A snapshot of the cash-out state as JSON. Without a timer component it reports no cooldown, zero
// seconds and an empty label.
json PlayfabCashOut::Mirror() const {
  TimeCashOutMnager* t = TimeCashOutMnager::instance.get();
  json out{{"cashout_redeemed_today", totalSatoshiRedeemed},
           {"cashout_limit", kDailyLimit},
           {"cashout_cooldown", t ? t->Locked() : false},
           {"cashout_cooldown_seconds", t ? std::round(t->SecondsLeft()) : 0.0},
           {"cashout_label", t ? t->Label() : std::string()},
           {"cashout_notice", mNotice},
           {"cashout_in_flight", mbInFlight}};
  return out;
}

// ---- MainScriptKelvetWallet ----------------------------------------------------------------

void MainScriptKelvetWallet::OnStartReset() {
  world().setTimeScale(1);
  SetActive(withdrawPanel, true);
  SetActive(messagePanel, false);
  SetActive(installPanel, false);
  // A fresh form each time it opens.
  if (engine::InputField* f = withdrawlAmountInput.get()) f->setText("");
  ShowError("");
  RefreshBalances();
}

// Closes the display only. A transfer that is still open stays pending and is settled as usual.
void MainScriptKelvetWallet::DisableAllPanel() {
  SetActive(withdrawPanel, false);
  SetActive(messagePanel, false);
  SetActive(installPanel, false);
  if (PlayfabGameController* p = PlayfabGameController::Instance.get()) p->ShowPanel("MainScriptKelvetWallet", false);
}

void MainScriptKelvetWallet::RefreshBalances() {
  PlayfabGameController* p = PlayfabGameController::Instance.get();
  if (!p) return;
  // The {:g} format shows six significant digits, so 1234.5678 KVT reads 1234.57. The check in
  // AmountValidate uses the unrounded balance.
  SetText(WalletBalances, fmt::format("You have {} sats and {:g} KVT", p->Totalsats, p->TotalKelvet));
}

void MainScriptKelvetWallet::SelectCurrency(const std::string& pCurrency) {
  // The label itself holds the choice, as AmountValidate reads the currency back from it. Anything
  // other than "KVT" counts as sats.
  SetText(dropDownCurrencyText, pCurrency == "KVT" ? "KVT" : "sats");
  ShowError("");
}

// Shows a message for 1.5 seconds; an empty text clears it at once. mError keeps the last text
// after the label has been wiped.
void MainScriptKelvetWallet::ShowError(const std::string& pText) {
  mError = pText;
  SetText(errorMessage, pText);
  // Without this, the timer of an earlier message would wipe the new one too soon.
  if (mErrorTimer) cancelInvoke(mErrorTimer);
  mErrorTimer = 0;
  if (pText.empty()) return;
  engine::Ref<MainScriptKelvetWallet> self(this);
  mErrorTimer = invoke(1.5, [self] {
    if (!self) return;
    self->mErrorTimer = 0;
    SetText(self->errorMessage, "");
  });
}

// Checks the typed amount against currency and balance, then passes it to the wallet bridge. An
// open debit or transfer stops it first, since the bridge handles one at a time.
void MainScriptKelvetWallet::AmountValidate() {
  mithdraw* w = withdrawlObject.get();
  if (w && (w->Pending() || w->DebitInFlight())) {
    ShowError("A transfer is still open in the wallet app.");
    return;
  }
  const std::string text = withdrawlAmountInput ? withdrawlAmountInput->text() : std::string();
  const std::string currency = dropDownCurrencyText ? dropDownCurrencyText->text() : std::string("sats");
  const bool kvt = currency == "KVT";
  // Sats are whole; tokens go to six decimals, as the server keeps them.
  const auto amount = ParseWalletAmount(text, kvt ? 6 : 0);
  if (text.empty() || text[0] == '0' || text.find('-') != std::string::npos || !amount || *amount <= 0) {
    // For sats, "2.5" fails with no decimals allowed but reads with six, so the player is told
    // that sats are whole. Text that fails both ways is "Invalid Input".
    ShowError(!kvt && amount == std::nullopt && ParseWalletAmount(text, 6) && text[0] != '0' ? "Sats are whole numbers."
                                                                                              : "Invalid Input");
    return;
  }
  PlayfabGameController* p = PlayfabGameController::Instance.get();
  const double balance = p ? (kvt ? p->TotalKelvet : p->Totalsats) : 0;
  // The small margin absorbs rounding in the doubles, so sending a whole token balance is not
  // refused. It is far below the smallest step of 0.000001.
  if (*amount > balance + 1e-9) {
    ShowError("Insuffiecient Balance");
    return;
  }
  // Both values must be set before CheckWalletApp, which builds the debit from them.
  isSatSelected = !kvt;
  transactedAmount = *amount;
  if (w) w->CheckWalletApp();
}

// ---- mithdraw ------------------------------------------------------------------------------

void mithdraw::awake() {
  // The wallet's answer arrives as a native message with a method name and a text. The two known
  // names are handled and reported as taken; the reference guards against a message after this
  // component is gone.
  engine::Ref<mithdraw> self(this);
  mReceiver = engine::platform::addNativeReceiver("mithdraw", [self](const std::string& method, const std::string& text) {
    if (!self) return false;
    if (method == "TransactionSuccessful") {
      self->TransactionSuccessful(text);
      return true;
    }
    if (method == "TransactionFailed") {
      self->TransactionFailed(text);
      return true;
    }
    return false;
  });
}

void mithdraw::onDestroy() {
  if (mReceiver >= 0) engine::platform::removeNativeReceiver(mReceiver);
  mReceiver = -1;
}

void mithdraw::update() {
  // An earlier run's transfer can be settled only once the player is signed in, so this waits for
  // the login and then runs once, whatever the outcome.
  if (!mbJournalChecked) {
    PlayfabGameController* p = PlayfabGameController::Instance.get();
    if (p && p->LoggedIn()) {
      mbJournalChecked = true;
      SettleEarlierHandOff();
    }
  }
  if (!mPending) return;
  // Unscaled, so the wait for the wallet also runs out while the game is paused by its time scale.
  mWaited += world().time().unscaledDeltaTime;
  if (mWaited >= OnlineSettings::current().walletAnswerSeconds) {
    engine::log::warning(fmt::format("Wallet: no answer for transfer {} in {:.0f} s; refunding it", mPending->id, mWaited));
    // A timeout takes the same path as a failure reported by the wallet: message, journal entry,
    // refund.
    TransactionFailed("The wallet app did not answer.");
  }
}

void mithdraw::SettleEarlierHandOff() {
  std::optional<json> j = ReadJournal();
  if (!j) return;
  const std::string id = (*j)["transferId"].get<std::string>();
  const std::string state = (*j)["state"].get<std::string>();
  // Only "confirm" means the wallet reported success. "open" and "refund" both lead to a refund.
  const bool confirm = state == "confirm";
  const std::string walletId = j->value("walletTransactionId", std::string("unknown"));
  engine::log::info(fmt::format("Wallet: transfer {} of an earlier run is {}", id,
                                confirm ? "confirmed now" : "refunded now (the wallet never answered)"));
  // Blocks new hand-offs until the server has answered, because the single journal file still
  // belongs to this transfer.
  mSettling = id;
  engine::Ref<mithdraw> self(this);
  SettleOnServer(id, confirm, walletId.empty() ? "unknown" : walletId, [self] {
    if (mithdraw* me = self.get()) me->mSettling.clear();
  });
}

// Without a launcher there is no way to open the wallet, so the app counts as not installed even
// when the device has it.
bool mithdraw::IsInstalled() const {
  if (sScriptedWallet) return true;
  if (!sLauncher) return false;
  return engine::platform::isAppInstalled(packageName);
}

// Takes a checked amount from the form, debits it on the server and opens the wallet on success. A
// missing app leads to the install panel before anything is debited.
void mithdraw::CheckWalletApp() {
  MainScriptKelvetWallet* form = mainScriptKelvetWallet.get();
  if (!form) return;
  if (!IsInstalled()) {
    SetActive(InstallPanel, true);
    SetActive(WithdrawPanel, false);
    return;
  }
  if (mPending || mbDebitInFlight) return;
  if (!mSettling.empty()) {
    form->ShowError("An earlier transfer is being settled. Please try again.");
    return;
  }
  // The wallet receives the text as typed, while the server gets the parsed number; AmountValidate
  // has just checked that both come from the same input.
  const std::string amountText = form->withdrawlAmountInput ? form->withdrawlAmountInput->text() : std::string();
  const std::string symbol = MainScriptKelvetWallet::isSatSelected ? "sats" : "KVT";
  const std::string id = NewTransferId();
  // The id is what a refund or confirmation refers to later, so nothing is debited without one.
  if (id.empty()) {
    form->ShowError("The transfer could not be prepared.");
    return;
  }
  // The server takes the exact amount first; the wallet opens only once it has.
  mbDebitInFlight = true;
  engine::Ref<mithdraw> self(this);
  // Sats travel as a whole number, tokens as the decimal typed.
  json amount = MainScriptKelvetWallet::isSatSelected ? json(static_cast<int64_t>(std::llround(form->transactedAmount)))
                                                      : json(form->transactedAmount);
  json params{{"transferId", id}, {"currency", symbol}, {"amount", amount}};
  BackendClient::shared().ExecuteCloudScript(
      "debitWalletTransfer", params, false,
      [self, id, symbol, amountText](const ExecuteCloudScriptResult& r) {
        if (!self) return;
        self->mbDebitInFlight = false;
        ResponseData d;
        std::string why;
        MainScriptKelvetWallet* sender = self->mainScriptKelvetWallet.get();
        if (!ReadReply(r, d, why) || !d.success) {
          const std::string text = d.data.empty() ? "The transfer was refused." : d.data;
          if (sender) sender->ShowError(text);
          self->mLastResult = "refused: " + text;
          return;
        }
        // Must be set before the launch: when the launcher returns false, TransactionFailed runs
        // straight away and refunds only a pending transfer.
        self->mPending = Transfer{id, symbol, amountText};
        self->mWaited = 0;
        // Written before the wallet opens, so that if the game ends while the wallet is in front,
        // the next start finds the transfer and refunds it.
        WriteJournal(id, "open");
        // The debit has already lowered the balance on the server, so the shown amounts are read
        // again.
        if (PlayfabGameController* p = PlayfabGameController::Instance.get()) {
          p->GetPoint();
          p->GetKelvet();
        }
        self->LaunchWalletApp(amountText, symbol, sender ? sender->apiKey : std::string());
      },
      [self](const BackendError& e) {
        if (!self) return;
        self->mbDebitInFlight = false;
        engine::log::warning("Failed to execute cloud script. Error: " + e.GenerateErrorReport());
        const std::string text = e.isNetwork() ? "No connection. Please try again."
                                               : (e.errorMessage.empty() ? "The transfer was refused." : e.errorMessage);
        if (MainScriptKelvetWallet* sender = self->mainScriptKelvetWallet.get()) sender->ShowError(text);
        self->mLastResult = "refused: " + text;
      });
}

void mithdraw::LaunchWalletApp(const std::string& pAmount, const std::string& pSymbol, const std::string& pApiKey) {
  // Keeps what was handed over for later inspection; the API key goes to the launcher only and is
  // left out here and in the log line.
  mLastLaunch = json{{"amount", pAmount}, {"symbol", pSymbol}, {"package", packageName},
                     {"transfer", mPending ? mPending->id : std::string()}};
  engine::log::info(fmt::format("Wallet: hand-off of {} {} to {}", pAmount, pSymbol, packageName));
  if (sLauncher && !sLauncher(pAmount, pSymbol, pApiKey, packageName)) {
    // The dialog did not open: nothing left the game, so the amount goes back.
    TransactionFailed("The wallet app could not be opened.");
  }
}

void mithdraw::OpenURL() { engine::platform::openStorePage(packageName); }

void mithdraw::ShowMessage(const std::string& pHeader, const std::string& pBody) {
  SetText(MessageHeaderText, pHeader);
  SetText(MessageBodyText, pBody);
  SetActive(WithdrawPanel, false);
  SetActive(MessagePanel, true);
  // The player may have closed the wallet panel while waiting, so it is shown again; otherwise the
  // message would sit inside a hidden panel.
  if (PlayfabGameController* p = PlayfabGameController::Instance.get()) p->ShowPanel("MainScriptKelvetWallet", true);
}

void mithdraw::TransactionSuccessful(const std::string& pTransactionId) {
  if (!mPending) {
    engine::log::warning("Wallet: a success for no open transfer; ignored");
    return;
  }
  // Copied before the reset, because the id is still needed for the journal and the server.
  const Transfer t = *mPending;
  mPending.reset();  // one answer per transfer
  mLastResult = "successful";
  ShowMessage("Transaction Successful", "Transaction Successful");
  if (MainScriptKelvetWallet* form = mainScriptKelvetWallet.get()) form->transactedAmount = 0;
  std::string walletId = pTransactionId.empty() ? "unknown" : Clip(pTransactionId, 120);
  // The entry must change from "open" to "confirm" before the call. If the call does not get
  // through, the next start then confirms the transfer instead of refunding it.
  WriteJournal(t.id, "confirm", walletId);
  SettleOnServer(t.id, true, walletId);
}

// The common end for a failure reported by the wallet, a launcher that did not open and a wait
// that ran out. It shows the reason and has the server give the amount back.
void mithdraw::TransactionFailed(const std::string& pMessage) {
  if (!mPending) {
    engine::log::warning("Wallet: a failure for no open transfer; ignored");
    return;
  }
  const Transfer t = *mPending;
  mPending.reset();
  const std::string body = pMessage.empty() ? "The wallet app did not take the transfer." : Clip(pMessage, 300);
  mLastResult = "failed";
  ShowMessage("Transaction Failed", body + "\nNothing was taken from your balance.");
  if (MainScriptKelvetWallet* form = mainScriptKelvetWallet.get()) form->transactedAmount = 0;
  WriteJournal(t.id, "refund");
  SettleOnServer(t.id, false, "");
}

// ---- wiring --------------------------------------------------------------------------------

void AttachCashOut(engine::GameObject& pController) {
  // Adds the cash-out, timer and wallet components and links them to the panels' children by name.
  // The controller component must already be on this object, or nothing is wired.
  PlayfabGameController* p = pController.getComponent<PlayfabGameController>();
  if (!p) return;
  engine::GameObject* wp = p->Panel("WithdrawPanel");
  engine::GameObject* wallet = p->Panel("MainScriptKelvetWallet");
  // Gives null for a missing child, which leaves that reference empty; the helpers above then skip
  // it.
  auto text = [](engine::GameObject* root, const char* n) -> engine::Text* {
    engine::GameObject* o = FindIn(root, n);
    return o ? o->getComponent<engine::Text>() : nullptr;
  };

  auto* cash = pController.addComponent<PlayfabCashOut>();
  cash->WithdrawPanel = wp;
  cash->NoticeMsg = FindIn(wp, "NoticeMsg");
  cash->ErrorMsg = text(wp, "ErrorMsg");
  cash->FillText = text(wp, "FillText");
  cash->GamerTagText = text(wp, "GamerTagText");
  cash->emailText = text(wp, "emailText");
  cash->LoginStatusText = text(wp, "LoginStatusText");
  if (engine::GameObject* o = FindIn(wp, "FillSlider")) cash->FillSlider = o->getComponent<engine::Slider>();

  auto* timer = pController.addComponent<TimeCashOutMnager>();
  timer->timeLabel = text(wp, "timeLabel");
  if (engine::GameObject* o = FindIn(wp, "WithdrawAll")) timer->timerButton = o->getComponent<engine::Button>();
  if (engine::GameObject* o = FindIn(wp, "_progress")) timer->_progress = o->getComponent<engine::Image>();

  // The object's name matters: the OpenURL action below finds the bridge by it.
  engine::GameObject* bridge = pController.world().createObject("mithdraw");
  bridge->setParent(&pController);
  auto* w = bridge->addComponent<mithdraw>();
  // Without a wallet panel the bridge still settles an earlier run's journal, but it has no form,
  // so CheckWalletApp returns at once.
  if (wallet) {
    auto* form = wallet->addComponent<MainScriptKelvetWallet>();
    form->apiKey = OnlineSettings::current().walletApiKey;
    form->withdrawPanel = FindIn(wallet, "withdrawPanel");
    form->messagePanel = FindIn(wallet, "messagePanel");
    form->installPanel = FindIn(wallet, "installPanel");
    form->errorMessage = text(wallet, "errorMessage");
    form->dropDownCurrencyText = text(wallet, "dropDownCurrencyText");
    form->WalletBalances = text(wallet, "WalletBalances");
    if (engine::GameObject* o = FindIn(wallet, "withdrawlAmountInput"))
      form->withdrawlAmountInput = o->getComponent<engine::InputField>();
    form->withdrawlObject = w;
    w->mainScriptKelvetWallet = form;
    // Form and bridge share the same three panels, so either can switch between entry, message and
    // install view.
    w->InstallPanel = form->installPanel;
    w->WithdrawPanel = form->withdrawPanel;
    w->MessagePanel = form->messagePanel;
    w->MessageHeaderText = text(wallet, "MessageHeaderText");
    w->MessageBodyText = text(wallet, "MessageBodyText");
  }
  p->WithdrawPanel = wp;

  // Climbs from the pressed button through its parents to the first wallet form; a button outside
  // such a form does nothing.
  auto wallet_ = [](auto fn) {
    return [fn](engine::GameObject& b) {
      for (engine::GameObject* o = &b; o; o = o->parent())
        if (auto* k = o->getComponent<MainScriptKelvetWallet>()) {
          fn(*k);
          return;
        }
    };
  };
  // Looks the component up at each press instead of keeping a pointer, so an action pressed after
  // it is gone does nothing.
  auto cashOp = [](auto fn) {
    return [fn](engine::GameObject&) {
      if (PlayfabCashOut* c = PlayfabCashOut::Instance.get()) fn(*c);
    };
  };
  OnlineActions::Register("OpenWithdrawPanel", cashOp([](PlayfabCashOut& c) { c.OnOpenWithdrawPanel(); }));
  OnlineActions::Register("WithdrawAll", cashOp([](PlayfabCashOut& c) { c.WithdrawAll(); }));
  OnlineActions::Register("Withdraw", cashOp([](PlayfabCashOut& c) { c.Withdraw(0); }));
  OnlineActions::Register("OpenKelvetWallet", cashOp([](PlayfabCashOut& c) { c.OpenKelvetWallet(); }));
  OnlineActions::Register("OpenWalletApponStore", cashOp([](PlayfabCashOut& c) { c.OpenWalletApponStore(); }));
  OnlineActions::Register("StartLogin", [](engine::GameObject&) {
    if (ZBDLoginController* z = ZBDLoginController::instance.get()) z->StartLogin();
  });
  OnlineActions::Register("AmountValidate", wallet_([](MainScriptKelvetWallet& k) { k.AmountValidate(); }));
  OnlineActions::Register("DisableAllPanel", wallet_([](MainScriptKelvetWallet& k) { k.DisableAllPanel(); }));
  OnlineActions::Register("SelectSats", wallet_([](MainScriptKelvetWallet& k) { k.SelectCurrency("sats"); }));
  OnlineActions::Register("SelectKVT", wallet_([](MainScriptKelvetWallet& k) { k.SelectCurrency("KVT"); }));
  OnlineActions::Register("OpenURL", [](engine::GameObject&) {
    if (PlayfabCashOut* c = PlayfabCashOut::Instance.get())
      if (engine::GameObject* b = c->gameObject().findDescendant("mithdraw"))
        if (auto* bridgeObj = b->getComponent<mithdraw>()) bridgeObj->OpenURL();
  });
}
