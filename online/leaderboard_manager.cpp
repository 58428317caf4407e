/*
 * Fills the leaderboard panel from two backend requests made one after the other. Bind must run
 * first, because it builds the text lists that the reply handler indexes by row. GetTopPlayers
 * then writes the rows and the leader's name, and its success handler starts
 * GetPlayerLeaderboardData for the player's own row. ShowOffline blanks the board without a
 * request. State reads the texts back, with mShownRows and mbOwnShown telling which of them count.
 */
#include "online/leaderboard_manager.h"

#include "online/backend_client.h"
#include "online/online_panels.h"
#include "online/playfab_game_controller.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <algorithm>

engine::Ref<LeaderboardManager> LeaderboardManager::instance;

namespace {
// Gives null when the object is missing or carries no text. Set and TextOf accept null, so a name
// missing from the panel costs one text and not a crash.
engine::Text* TextNamed(engine::GameObject& root, const std::string& name) {
  engine::GameObject* o = FindIn(&root, name);
  return o ? o->getComponent<engine::Text>() : nullptr;
}
void Set(const engine::Ref<engine::Text>& t, const std::string& v) {
  if (engine::Text* text = t.get()) text->setText(v);
}
std::string TextOf(const engine::Ref<engine::Text>& t) { return t ? t->text() : std::string(); }
}  // namespace

void LeaderboardManager::awake() {
  if (!instance) instance = this;
}

void LeaderboardManager::onDestroy() {
  // A second manager being destroyed must not clear the pointer to the first.
  if (instance.get() == this) instance = nullptr;
}

void LeaderboardManager::Bind() {
  // The panel may still be hidden (its awake comes when it first shows).
  if (!instance) instance = this;
  engine::GameObject& root = gameObject();
  // Cleared so that a second Bind does not append. Row i has to sit at index i in the three lists,
  // which is why a missing text is stored as null and not skipped.
  RankTxt.clear();
  NameTxt.clear();
  ScoreTxt.clear();
  for (int i = 0; i < kRows; ++i) {
    RankTxt.emplace_back(TextNamed(root, fmt::format("Row{}Rank", i)));
    NameTxt.emplace_back(TextNamed(root, fmt::format("Row{}Name", i)));
    ScoreTxt.emplace_back(TextNamed(root, fmt::format("Row{}Score", i)));
  }
  WinnerTxt = TextNamed(root, "WinnerTxt");
  URankTxt = TextNamed(root, "URankTxt");
  UNameTxt = TextNamed(root, "UNameTxt");
  UScoreTxt = TextNamed(root, "UScoreTxt");
  StatusTxt = TextNamed(root, "LeaderboardStatus");
}

void LeaderboardManager::ShowRow(int pIndex, bool pShown) {
  if (engine::GameObject* row = FindIn(&gameObject(), fmt::format("Row{}", pIndex))) row->setActive(pShown);
}

void LeaderboardManager::ShowOffline() {
  for (int i = 0; i < kRows; ++i) ShowRow(i, false);
  mShownRows = 0;
  if (engine::GameObject* own = FindIn(&gameObject(), "OwnRow")) own->setActive(false);
  mbOwnShown = false;
  Set(WinnerTxt, "");
  Set(StatusTxt, "Offline. Sign in to see the leaderboard.");
}

void LeaderboardManager::GetTopPlayers() {
  Set(StatusTxt, "Loading...");
  // The reply can arrive after the panel is gone, so the handlers hold a Ref and check it before
  // touching the component.
  engine::Ref<LeaderboardManager> self(this);
  BackendClient::shared().GetLeaderboard(
      "PlayerScore", 0, kRows,
      [self](const LeaderboardResult& r) {
        LeaderboardManager* me = self.get();
        if (!me) return;
        // Three entries give n = 3, so rows 0 to 2 show and rows 3 to 9 are hidden; a reply of
        // twelve would be cut to the ten rows that exist.
        const int n = static_cast<int>(std::min<size_t>(r.leaderboard.size(), kRows));
        for (int i = 0; i < kRows; ++i) me->ShowRow(i, i < n);
        me->mShownRows = n;
        for (int i = 0; i < n; ++i) {
          const LeaderboardEntry& e = r.leaderboard[static_cast<size_t>(i)];
          // A player without a display name is listed under the backend id.
          const std::string name = e.displayName && !e.displayName->empty() ? *e.displayName : e.playerId;
          // Positions count from zero: position 0 is written as "1.".
          Set(me->RankTxt[static_cast<size_t>(i)], fmt::format("{}.", e.position + 1));
          Set(me->NameTxt[static_cast<size_t>(i)], CutToFit(name, 20));
          Set(me->ScoreTxt[static_cast<size_t>(i)], std::to_string(e.value));
        }
        // Read back from the first row, so the id used for a player without a display name carries
        // over to the leader's text too.
        Set(me->WinnerTxt, n > 0 ? CutToFit(me->NameTxt[0] ? me->NameTxt[0]->text() : std::string(), 20) : "");
        Set(me->StatusTxt, n == 0 ? "No scores this week yet. Play a game!" : "");
        me->GetPlayerLeaderboardData();
      },
      [self](const BackendError& e) {
        engine::log::info("Failed to retrieve leaderboard: " + e.GenerateErrorReport());
        if (LeaderboardManager* me = self.get())
          Set(me->StatusTxt, e.isNetwork() ? "Offline. Try again later." : "The leaderboard could not be read.");
      });
}

void LeaderboardManager::GetPlayerLeaderboardData() {
  engine::Ref<LeaderboardManager> self(this);
  BackendClient::shared().GetLeaderboardAroundPlayer(
      "PlayerScore", 1,
      [self](const LeaderboardResult& r) {
        LeaderboardManager* me = self.get();
        if (!me || r.leaderboard.empty()) return;
        const LeaderboardEntry& e = r.leaderboard.front();
        // A player who has not scored yet gets no own row.
        if (e.value <= 0) return;
        Set(me->URankTxt, fmt::format("{}.", e.position + 1));
        Set(me->UNameTxt, HeaderNameText(e.displayName && !e.displayName->empty() ? *e.displayName : "You"));
        Set(me->UScoreTxt, std::to_string(e.value));
        if (engine::GameObject* own = FindIn(&me->gameObject(), "OwnRow")) own->setActive(true);
        me->mbOwnShown = true;
      },
      [](const BackendError& e) {
        engine::log::info("Failed to retrieve player leaderboard data: " + e.GenerateErrorReport());
      });
}

// Stops at mShownRows because hidden rows may still hold text from an earlier reply. `own` is JSON
// null until the own row has been shown.
nlohmann::json LeaderboardManager::State() const {
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 0; i < mShownRows; ++i)
    rows.push_back({{"rank", TextOf(RankTxt[static_cast<size_t>(i)])},
                    {"name", TextOf(NameTxt[static_cast<size_t>(i)])},
                    {"score", TextOf(ScoreTxt[static_cast<size_t>(i)])}});
  nlohmann::json own = nullptr;
  if (mbOwnShown) own = {{"rank", TextOf(URankTxt)}, {"name", TextOf(UNameTxt)}, {"score", TextOf(UScoreTxt)}};
  return {{"rows", rows}, {"winner", TextOf(WinnerTxt)}, {"own", own}, {"status", TextOf(StatusTxt)}};
}
