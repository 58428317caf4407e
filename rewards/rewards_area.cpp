/*
 * Wires the rewards features into the program. Registration makes the two screens known to the
 * template system, adds a contributor that builds the timer and streak objects for a scene, and
 * connects each video purpose to its payer. The settings come from a JSON file, checked field by
 * field, with built-in values as the fallback. Most of the registration happens once, while the
 * objects are built each time the contributor is called.
 */
#include "rewards/rewards_area.h"

#include "rewards/bonus/bonus_timer.h"
#include "rewards/bonus/wait_for_bonus.h"
#include "rewards/daily/daily_rewards_g.h"
#include "rewards/daily/daily_rewards_script.h"
#include "rewards/free_coins/free_coins_script.h"

#include "bridge/ads_handler.h"
#include "bridge/ads_iap_bridge.h"
#include "bridge/ads_scripting.h"
#include "bridge/desktop_ad_stand_in.h"
#include "bridge/external_interface_handler.h"
#include "bridge/full_screen_ads_pop_up.h"
#include "gameplay/hud/hud_scene.h"
#include "gameplay/scene/side_control_scene.h"
#include "gui/gui_template_kinds.h"

#include "engine/core/content_file.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/content_prefetch.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace {

constexpr const char* kConfigFile = "scene/rewards.json";

// Reads a whole number in [lo, hi] at obj[section][key]; on failure sets `error`.
bool ReadInt(const nlohmann::json& pDoc, const std::string& pFile, const char* pSection, const char* pKey, int pLo,
             int pHi, int& pOut, std::string& pError) {
  // The dotted name, such as "dailyRewards.ladderDays", goes into the error text so the faulty
  // entry can be found in the file.
  const std::string field = std::string(pSection) + "." + pKey;
  if (!pDoc.contains(pSection) || !pDoc[pSection].is_object()) {
    pError = pFile + ": " + pSection + ": expected an object";
    return false;
  }
  const nlohmann::json& section = pDoc[pSection];
  if (!section.contains(pKey)) {
    pError = pFile + ": " + field + ": missing";
    return false;
  }
  const nlohmann::json& v = section[pKey];
  // The range is tested as long long, before narrowing to int; otherwise 4294967297 could wrap to
  // 1 and pass. A value written as 5.0 is refused too, since JSON stores it as a float. On failure
  // pOut keeps its old value.
  if (!v.is_number_integer() || v.get<long long>() < pLo || v.get<long long>() > pHi) {
    pError = pFile + ": " + field + ": expected a whole number from " + std::to_string(pLo) + " to " + std::to_string(pHi);
    return false;
  }
  pOut = v.get<int>();
  return true;
}

}  // namespace

void BuildRewardsObjects(engine::World& pWorld) {
  // Static, so the file is read when the first scene is built and later scenes reuse the result; a
  // changed file takes effect at the next program start.
  static const RewardsConfig config = [] {
    RewardsConfig c = loadRewardsConfig();
    if (!c.ok()) {
      engine::log::error("Rewards: " + c.error + "; using the built-in settings");
      // One bad field discards the whole file: a valid waiting time is dropped as well if
      // ladderDays is out of range, so file and built-in values are never mixed.
      c = RewardsConfig{};
    }
    return c;
  }();
  engine::GameObject* timerObject = pWorld.createObject("BonusTimer");
  auto* wait = timerObject->addComponent<WaitForBonus>();
  wait->_WaitForSeconds = config.bonusWaitSeconds;
  auto* timer = timerObject->addComponent<BonusTimer>();
  timer->_isHourlyRewards = true;

  engine::GameObject* dailyObject = pWorld.createObject("DailyRewards_G");
  auto* daily = dailyObject->addComponent<DailyRewards_G>();
  daily->mISecValue = config.dayLengthSeconds;
  // The end of the first day is one day length after the streak's start, so both fields take the
  // same setting.
  daily->mLSeconds = config.dayLengthSeconds;
  daily->_iNumberOfDays = config.ladderDays;

  // A platform with an ad network brings its own ad manager; the desktop has the stand-in.
  if (!AdmobManager::instance) DesktopAdStandIn::Ensure(pWorld);
}

// Reports failure through the error field instead of throwing. The other fields may then be partly
// filled, so callers have to check ok() before using them.
RewardsConfig loadRewardsConfig(const std::string& pPath) {
  RewardsConfig c;
  const std::string file = kConfigFile;
  std::string why;
  const std::optional<std::string> bytes = engine::readContentFile(pPath, why);
  if (!bytes) {
    c.error = file + ": cannot be read (" + why + ")";
    return c;
  }
  std::optional<nlohmann::json> ahead = engine::takePrefetchedJson(pPath, *bytes);
  // The last argument turns exceptions off: broken JSON gives a discarded value, which the next
  // test catches along with valid JSON that is not an object.
  nlohmann::json doc = ahead ? std::move(*ahead) : nlohmann::json::parse(*bytes, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    c.error = file + ": not a JSON object";
    return c;
  }
  std::string error;
  // The || chain stops at the first failure, so the error names one field and the later ones keep
  // their defaults. The upper limits are 7 days for the wait, 30 days for a reward day and 31
  // ladder days.
  if (!ReadInt(doc, file, "bonusTimer", "waitForSeconds", 1, 7 * 86400, c.bonusWaitSeconds, error) ||
      !ReadInt(doc, file, "dailyRewards", "dayLengthSeconds", 1, 30 * 86400, c.dayLengthSeconds, error) ||
      !ReadInt(doc, file, "dailyRewards", "ladderDays", 1, 31, c.ladderDays, error))
    c.error = error;
  return c;
}

RewardsConfig loadRewardsConfig() { return loadRewardsConfig(engine::contentFile(kConfigFile)); }

// The last value of each entry selects the manager: true puts the screen among the pop-ups, false
// among the sub screens.
const std::vector<RewardsTemplate>& RewardsTemplates() {
  static const std::vector<RewardsTemplate> all = {
      {DailyRewardsScript::kScreenName, "ui/rewards/DailyRewards.json", true},
      {FreeCoinsScript::kScreenName, "ui/rewards/FreeCoins.json", false},
  };
  return all;
}

void registerRewardsArea(engine::World& pWorld, bool pScripted) {
  DesktopAdStandIn::sScripted = pScripted;
  FullScreenAdsPopUp::RegisterPrefab(pWorld);
  // The two lines above run on every call, as they depend on the arguments; everything below runs
  // once, so a second world does not register screens and contributors again.
  static bool done = false;
  if (done) return;
  done = true;
  RegisterGuiTemplateKinds();
  RegisterScreenClass<DailyRewardsScript>("DailyRewardsScript", DailyRewardsScript::Fields().Parser());
  RegisterScreenClass<FreeCoinsScript>("FreeCoinsScript", FreeCoinsScript::Fields().Parser());
  std::vector<HudScreenTemplate> list;
  for (const RewardsTemplate& t : RewardsTemplates())
    list.push_back({t.screen, t.file, t.popup ? eScreenManager::Popup : eScreenManager::Sub});
  AddHudScreenTemplates(list);
  addSideControlContributor(kRewardsContributorOrder,
                            [](engine::World& w, SideControlParts&) { BuildRewardsObjects(w); });

  // The receivers capture no screen, so they stay valid for the whole run whether or not a rewards
  // screen is open.
  AdsIAPBridge::SetRewardReceiver(eAdPurpose::Coins, [] { return FreeCoinsScript::VideoRewardArrived(); });
  AdsIAPBridge::SetRewardReceiver(eAdPurpose::Daily, [] { return DailyRewardsScript::OnWatchVideoDailyReward(); });
  // A factory set earlier is kept, so another part of the program can supply its own by setting it
  // before this call.
  if (!ExternalInterfaceHandler::sAdsPacingFactory) ExternalInterfaceHandler::sAdsPacingFactory = AdsHandler::AttachTo;
  registerAdsScripting();
}
