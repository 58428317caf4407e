// The ways earnings leave the game: the daily cash-out of sats to the linked payment account
// (the day's progress and the cooldown until the next server day), and the hand-off of sats or
// tokens to the separate wallet app. Every balance change is the server's: the hand-off takes
// the exact amount on the server before the wallet opens, and gives it back when the wallet
// reports a failure; a wallet answer for a transfer that is not open changes nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>

namespace engine {
class Button;
class Image;
class InputField;
class Slider;
class Text;
}  // namespace engine

// Cooldown of the cash-out button, on the server's clock.
class TimeCashOutMnager : public engine::Component {
 public:
  static engine::Ref<TimeCashOutMnager> instance;
  static constexpr const char* kReadyLabel = "*You can withdraw 200 sats in a day.";
  static constexpr const char* kNotReadyLabel = "Statas: Not ready";

  engine::Ref<engine::Text> timeLabel;
  engine::Ref<engine::Button> timerButton;
  engine::Ref<engine::Image> _progress;
  int hours = 24, minutes = 0, seconds = 0;
  std::string DataName = "CashOutTimerStart";  // time of day the cooldown started, or "Standby"
  std::string DataName_2 = "CashOutTimerDay";  // server day number of that start

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;
  // Frame time stops while the app is away: coming back asks the server's clock again.
  void onApplicationPause(bool pPaused) override;

  // The day's limit was reached: start the cooldown.
  void rewardClicked();
  // Asks the server's clock and applies the stored cooldown (opening the panel, coming back).
  void Recheck();
  // "HH:MM:SS" below one day, else "DD:HH:MM"; also kept in Timeformat.
  std::string GetRemainingTime(double pMilliseconds);

  bool Locked() const;
  double SecondsLeft() const { return _timerComplete || !_timerIsReady ? 0 : timer / 1000.0; }
  std::string Label() const;
  bool Checking() const { return mbChecking; }

 private:
  engine::Routine CheckTime();
  void UpdateTime();
  void Configure();
  void SetButton(bool pEnabled, const std::string& pLabel);
  bool _timerComplete = true;
  bool _timerIsReady = false;
  double timer = 0;
  float _value = 1;
  std::string Timeformat;
  bool mbChecking = false;
  bool mbEnabled = true;
  std::string mLabel;
};

class mithdraw;

// The hand-off form: validates the amount and asks the wallet app to take it.
class MainScriptKelvetWallet : public engine::Component {
 public:
  static bool isSatSelected;

  std::string apiKey;  // a setting, never shown
  engine::ObjectRef withdrawPanel, messagePanel, installPanel;
  engine::Ref<engine::Text> errorMessage, dropDownCurrencyText, WalletBalances;
  engine::Ref<engine::InputField> withdrawlAmountInput;
  engine::Ref<mithdraw> withdrawlObject;
  double transactedAmount = 0;

  void AmountValidate();
  void OnStartReset();
  void DisableAllPanel();
  void SelectCurrency(const std::string& pCurrency);  // "KVT" or "sats"
  void ShowError(const std::string& pText);
  void RefreshBalances();
  const std::string& LastError() const { return mError; }

 private:
  std::string mError;
  engine::TimerId mErrorTimer = 0;
};

// The bridge to the wallet app and its two answers (native messages to the object "mithdraw").
class mithdraw : public engine::Component {
 public:
  // Android: the wallet's launch; set by the platform layer. Unset: no wallet app.
  static std::function<bool(const std::string& amount, const std::string& symbol, const std::string& apiKey,
                            const std::string& packageName)>
      sLauncher;
  // Scripted runs: behave as if the wallet app were installed (launches are only recorded).
  static bool sScriptedWallet;

  engine::ObjectRef InstallPanel, WithdrawPanel, MessagePanel;
  engine::Ref<engine::Text> MessageHeaderText, MessageBodyText;
  engine::Ref<MainScriptKelvetWallet> mainScriptKelvetWallet;
  std::string packageName = "com.orbek.crypto.wallet";

  void awake() override;
  void onDestroy() override;
  // Counts the wait for the wallet's answer; once signed in, settles a hand-off an earlier run
  // left open.
  void update() override;

  bool IsInstalled() const;
  void CheckWalletApp();
  void LaunchWalletApp(const std::string& pAmount, const std::string& pSymbol, const std::string& pApiKey);
  void OpenURL();
  void TransactionSuccessful(const std::string& pTransactionId);
  void TransactionFailed(const std::string& pMessage);

  struct Transfer {
    std::string id;
    std::string currency;  // "KVT" or "sats"
    std::string amount;    // as sent to the server
  };
  const std::optional<Transfer>& Pending() const { return mPending; }
  bool DebitInFlight() const { return mbDebitInFlight; }
  const std::string& LastResult() const { return mLastResult; }
  const nlohmann::json& LastLaunch() const { return mLastLaunch; }
  // The earlier run's hand-off being settled now ("" when none).
  const std::string& Settling() const { return mSettling; }

 private:
  void ShowMessage(const std::string& pHeader, const std::string& pBody);
  void SettleEarlierHandOff();
  double mWaited = 0;
  bool mbJournalChecked = false;
  std::string mSettling;
  int mReceiver = -1;
  std::optional<Transfer> mPending;
  bool mbDebitInFlight = false;
  std::string mLastResult;
  nlohmann::json mLastLaunch = nullptr;
};

// The cash-out operations of the backend controller: the panel, the "withdraw" call and its
// reply, the day's progress as the server counts it.
class PlayfabCashOut : public engine::Component {
 public:
  static engine::Ref<PlayfabCashOut> Instance;
  static constexpr int kDailyLimit = 200;

  engine::ObjectRef WithdrawPanel, NoticeMsg;
  engine::Ref<engine::Text> ErrorMsg, FillText, GamerTagText, emailText, LoginStatusText;
  engine::Ref<engine::Slider> FillSlider;

  int totalSatoshiRedeemed = 0;
  int satoshiToDetuct = 0;

  void awake() override;
  void update() override;
  void onDestroy() override;

  void OnOpenWithdrawPanel();
  void WithdrawAll();
  void Withdraw(int pAmount);
  void PaymentSuccessful();
  void GetsatRedeemed();
  void OpenWalletApponStore();
  void OpenKelvetWallet();
  void SetNotice(const std::string& pText);
  const std::string& Notice() const { return mNotice; }
  bool WithdrawInFlight() const { return mbInFlight; }
  nlohmann::json Mirror() const;

 private:
  void ShowProgress();
  void RefreshAccount();
  bool mbInFlight = false;
  std::string mNotice;
};

// A typed amount as the hand-off reads it: plain decimal digits with at most one point, no
// sign, exponent or base prefix; none when it is not such a number.
std::optional<double> ParseWalletAmount(const std::string& pText, int pMaxDecimals);

// Builds the cash-out and wallet components on the backend controller's object and wires them
// to their panels and buttons.
void AttachCashOut(engine::GameObject& pController);
