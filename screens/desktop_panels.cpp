/*
 * Answers the bridge's desktop requests with pop-up screens: the achievements with their progress,
 * an offline leaderboard card and a timed toast. ConnectDesktopPanels installs the Panels object,
 * whose methods load a template by name on the popup manager; each screen then sets itself up in
 * start and closes through LeaveOwn. A toast's text travels through the static in NextToast,
 * because the toast screen may not exist yet when Show is called.
 */
#include "screens/desktop_panels.h"

#include "bridge/acheivements_manager.h"
#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"
#include "gui/screen_manager.h"
#include "screens/online_board_hook.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_query.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

std::string& NextToast() {
  static std::string text;
  return text;
}

// Walks one level of direct children per path part: "Card/Summary" finds Card under the root, then
// Summary under Card. A missing part ends the walk with null. If siblings share a name, the last
// one wins, since the inner loop does not stop at a match.
engine::GameObject* Child(engine::GameObject& root, const std::string& path) {
  engine::GameObject* at = &root;
  size_t start = 0;
  while (at && start <= path.size()) {
    const size_t slash = path.find('/', start);
    const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    engine::GameObject* next = nullptr;
    for (engine::GameObject* c : at->children())
      if (c->name() == name) next = c;
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

// A missing object or text component is skipped silently, so a template may leave parts out.
void SetText(engine::GameObject& root, const std::string& path, const std::string& value) {
  if (engine::GameObject* o = Child(root, path))
    if (auto* t = o->getComponent<engine::Text>()) t->setText(value);
}

// Passes the screen's own manager for both manager arguments and an empty next name, so no other
// screen is asked for.
void LeaveOwn(HoopScreen& screen) {
  ScreenManager* own = screen.OwnManager();
  screen.RemoveGUIItemManager(screen.ScreenName(), "", own, own, 0, false, 0);
}

class Panels final : public DesktopReplies {
 public:
  void ShowAchievements() override { Open("AchievementsPanel"); }
  void ShowLeaderboard() override {
    // The trophy button opened the tournaments board already: no second board over it.
    if (OnlineBoardHook::BoardShown()) return;
    Open("LeaderboardOffline");
  }
  void ShowToast(const std::string& text) override {
    DesktopToast::Show(text);
    Open("DesktopToast");
  }

 private:
  static void Open(const char* name) {
    ScreenManager* popup = ScreenHooks::Get().PopupScreenManager();
    if (!popup) {
      engine::log::infof("Desktop: no pop-up screens here to show {}", name);
      return;
    }
    // Checked before loading, so that an unknown name ends in a warning here.
    if (!popup->HasTemplate(name)) {
      engine::log::warningf("No screen template named {}: nothing shown", name);
      return;
    }
    popup->LoadGUIItemManager(name);
  }
};

}  // namespace

std::vector<AchievementLine> AchievementLines(engine::World& pWorld) {
  // The thresholds are the achievements manager's (its defaults when the scene has none).
  struct Goals {
    int goals1 = 25, arcade = 5000, timeMode = 5000, goals2 = 250, perfect = 300, combos1 = 10, combos2 = 25,
        quick = 15;
  } g;
  // The values are matched by position, so this list must keep the order of the members of Goals;
  // swapping two would compile and silently mix up thresholds.
  if (AcheivementsManager* a = AcheivementsManager::instance.get())
    g = {a->_iGoalsTask1, a->_iScoreArcade, a->_iScoreTimeMode, a->_iGoalsTask2, a->_iPerfectGoal,
         a->_iCombosTask1, a->_iCombosTask2, a->_iquickshotCombos};
  engine::Prefs& prefs = pWorld.prefs();
  // Counts the items whose ownership mark is exactly 1; with three such marks among five balls the
  // progress is 3.
  auto owned = [&prefs](bool balls, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) n += prefs.getInt(balls ? PrefKeys::BallOwned(i) : PrefKeys::PlayerOwned(i)) == 1;
    return n;
  };
  auto at = [&prefs](const std::string& key) { return prefs.getInt(key); };
  // The order is part of the data: the position plus one selects the earned flag below and the
  // panel's row, so a line inserted in the middle would shift the flags of those after it.
  std::vector<AchievementLine> lines = {
      {fmt::format("Score {} goals", g.goals1), at(PrefKeys::Goals25Task), g.goals1},
      {fmt::format("Score {} in Arcade", g.arcade), at(PrefKeys::Score5000Arcade), g.arcade},
      {fmt::format("Score {} in Time Attack", g.timeMode), at(PrefKeys::Score5000TimeMode), g.timeMode},
      {fmt::format("Score {} goals", g.goals2), at(PrefKeys::Goals250Task), g.goals2},
      {fmt::format("{} perfect goals", g.perfect), at(PrefKeys::PerfectGoals), g.perfect},
      {fmt::format("A streak of {}", g.combos1), at(PrefKeys::Combos10Task), g.combos1},
      {"Unlock every ball", owned(true, 5), 5},
      {"Unlock every shooter", owned(false, 4), 4},
      {fmt::format("A streak of {}", g.combos2), at(PrefKeys::Combos25Task), g.combos2},
      {fmt::format("{} quick shots in a row", g.quick), at(PrefKeys::Contineous15QuickShot), g.quick},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    AchievementLine& l = lines[i];
    l.earned = prefs.getInt(PrefKeys::Acheivement(static_cast<int>(i) + 1)) == 1;
    // The panel divides by the goal, so a threshold of 0 from the scene must not get through.
    l.goal = std::max(1, l.goal);
    // An earned achievement shows as full even if its counter reads lower now. Otherwise the
    // counter is held within the goal: 31 of 25 becomes 25, and a negative count becomes 0.
    l.progress = std::clamp(l.earned ? l.goal : l.progress, 0, l.goal);
  }
  return lines;
}

void AchievementsPanel::start() {
  const std::vector<AchievementLine> lines = AchievementLines(world());
  int earned = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const AchievementLine& l = lines[i];
    // Rows are numbered from 1 in the template. The bar's fill is a fraction, so 120 of 300 fills
    // it to 0.4.
    const std::string row = fmt::format("Card/List/Row{}", i + 1);
    SetText(gameObject(), row + "/Title", l.title);
    SetText(gameObject(), row + "/Progress", l.earned ? "Done" : fmt::format("{}/{}", l.progress, l.goal));
    if (engine::GameObject* bar = Child(gameObject(), row + "/Bar/Fill"))
      if (auto* img = bar->getComponent<engine::Image>())
        img->setFillAmount(static_cast<float>(l.progress) / static_cast<float>(l.goal));
    if (engine::GameObject* check = Child(gameObject(), row + "/Badge/Check")) check->setActive(l.earned);
    earned += l.earned;
  }
  SetText(gameObject(), "Card/Summary", fmt::format("{} of {} earned", earned, lines.size()));
  BeginEntry(nullptr);
}

void AchievementsPanel::OnItem(const std::string& pName) {
  if (pName == "Close") LeaveOwn(*this);
}

void AchievementsPanel::OnBack() { LeaveOwn(*this); }

void LeaderboardOffline::start() { BeginEntry(nullptr); }

void LeaderboardOffline::OnItem(const std::string& pName) {
  if (pName == "Close") LeaveOwn(*this);
}

void LeaderboardOffline::OnBack() { LeaveOwn(*this); }

// The text is stored first: a toast already open is restarted with it, and otherwise the next one
// to open picks it up in start.
void DesktopToast::Show(const std::string& pText) {
  NextToast() = pText;
  if (ScreenManager* popup = ScreenHooks::Get().PopupScreenManager())
    if (auto* open = dynamic_cast<DesktopToast*>(popup->GetGUIItemManagerWithName("DesktopToast"))) open->Restart();
}

void DesktopToast::start() {
  Restart();
  BeginEntry(nullptr);
}

void DesktopToast::Restart() {
  SetText(gameObject(), "Pill/Text", NextToast());
  // Dropping the pending timer gives the new text its full time. Without this, a toast replaced
  // after 1.5 s would be closed by the old timer only 0.7 s later.
  if (mTimer) cancelInvoke(mTimer);
  mTimer = invoke(kShowSeconds, [this] {
    // Zero means no timer is pending, so a later Restart does not try to cancel one that has
    // already fired.
    mTimer = 0;
    LeaveOwn(*this);
  });
}

void ConnectDesktopPanels() {
  // Static, so the address handed to Connect stays valid after this function returns.
  static Panels panels;
  DesktopReplies::sCurrent.Connect(&panels);
}
