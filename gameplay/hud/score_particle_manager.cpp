/*
 * Runs a short pop-up from creation to removal. awake hides the pause button and lends the
 * pop-up's texts to the hub, start lets the scoring write into them, tidies the rows, begins the
 * entry and sets the exit timer, and onDestroy applies the score and brings the button back. The
 * object's name selects the steps that belong to one kind of pop-up.
 */
#include "gameplay/hud/score_particle_manager.h"

#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/gui_handler.h"
#include "gameplay/hud/hud_calls.h"
#include "gameplay/sound/sound_handler.h"

#include "gui/gui_animator.h"
#include "gui/screen_manager.h"

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

void ShowPauseButton(bool pShow) {
  if (GamePlayScript* screen = GamePlayScript::_sInstance.get())
    if (engine::GameObject* button = screen->_GoPauseButton.get()) button->setActive(pShow);
}

}  // namespace

// This must come before start, where HudCalls::ScoreUpdate relies on the texts handed over here.
// Only "TimeOut" clears the score-added flag, and onDestroy sets it again for each pop-up.
void ScoreParticleManager::awake() {
  ShowPauseButton(false);
  if (gameObject().name() == "TimeOut") HudCalls::SetScoreAdded(false);
  // The last pop-up created owns the hub's texts.
  if (GUIHandler* hub = GUIHandler::_sinstance.get()) {
    // Fields the template left out are copied too, so they replace an earlier pop-up's texts in
    // the hub. _TeMiddleBallValue is not shared this way; start passes it to ScoreUpdate directly.
    hub->_TeScore = _ScoreText;
    hub->_TeCombos = _CombosText;
    hub->_TeBallrTime = _BallsAddedText;
    hub->_TeBallsText = _TeBallsAdded;
    hub->_TeGoalTExt = _ParticleText;
    hub->_TeQuickText = _TeQuickShotBonusText;
    hub->_TeQuickValue = _TeQuickShotBonusValue;
    hub->_TeAnyText = _TeMiddleText;
    hub->_TeAnyValue = _TeMiddleValue;
    hub->_TeCoinsText = _CoinsText;
  }
}

namespace {

// The resting and leaving states in both orientations. All four are moved alike, so that a pop-up
// neither jumps back on exit nor differs after a rotation.
constexpr eAnimatedStateType kLooks[] = {eAnimatedStateType::PTPostEnter, eAnimatedStateType::LSPostEnter,
                                         eAnimatedStateType::PTPostExit, eAnimatedStateType::LSPostExit};

GUIAnimator* AnimatorOf(engine::Text* text) {
  return text ? text->gameObject().getComponent<GUIAnimator>() : nullptr;
}

// A missing text and one made of spaces alone both count as blank.
bool Blank(const engine::Text* text) {
  return !text || text->text().find_first_not_of(' ') == std::string::npos;
}

}  // namespace

// Closes the gaps between rows by changing the animation states, since those hold the positions
// the entry and exit use. With the first row blank and the other two filled, the second takes slot
// 0 and the third slot 1, and the card loses one row. It must run once per pop-up: the card's
// sizes are reduced in place, so a second run would cut them again.
void ScoreParticleManager::StackFilledRows() {
  struct Row {
    engine::Text *label, *value;
  };
  const Row rows[] = {{_TeQuickShotBonusText.get(), _TeQuickShotBonusValue.get()},
                      {_BallsAddedText.get(), _TeBallsAdded.get()},
                      {_TeMiddleText.get(), _TeMiddleValue.get()}};
  for (const Row& r : rows)
    if (!AnimatorOf(r.label) || !AnimatorOf(r.value)) return;  // a template without the rows
  // Each row's height per look, from the template's row positions.
  std::vector<std::vector<float>> slotY(std::size(kLooks));
  // The heights are copied before anything moves, so a row already shifted cannot alter the slots
  // of those after it.
  for (size_t l = 0; l < std::size(kLooks); ++l)
    for (const Row& r : rows)
      if (const GUIAnimationState* s = AnimatorOf(r.label)->GetAnimationStateWithType(kLooks[l]))
        slotY[l].push_back(s->_Position.y);
  // Which row the coins line was placed in (it shares that row's value position).
  int coinsRow = -1;
  GUIAnimator* coins = AnimatorOf(_CoinsText.get());
  if (coins)
    if (const GUIAnimationState* c = coins->GetAnimationStateWithType(kLooks[0]))
      for (int i = 0; i < 3; ++i)
        if (const GUIAnimationState* v = AnimatorOf(rows[i].value)->GetAnimationStateWithType(kLooks[0]))
          if (std::abs(v->_Position.y - c->_Position.y) < 0.5f) coinsRow = i;
  // What a row earned reads as such: "Time  +5 s", "Ball  +1" (the scoring writes the bare count).
  for (const Row& r : rows) {
    std::string label = r.label->text(), value = r.value->text();
    auto trim = [](std::string& s) {
      // For a string of spaces the search finds nothing and the erase clears it all; the next line
      // then works on an empty string without harm.
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
    };
    trim(label);
    trim(value);
    // A leading plus marks a value that is already formatted, which keeps the sign from being
    // added twice.
    if (value.empty() || value[0] == '+') continue;
    if (label == "Time") r.value->setText("+" + value + " s");
    else if (label == "Ball") r.value->setText("+" + value);
  }
  int slot = 0;
  for (int i = 0; i < 3; ++i) {
    if (Blank(rows[i].label) && Blank(rows[i].value)) continue;
    for (size_t l = 0; l < std::size(kLooks); ++l) {
      // A look missing from some row's label has no full set of slots, so it keeps the template's
      // positions.
      if (slotY[l].size() != 3) continue;
      const float y = slotY[l][static_cast<size_t>(slot)];
      for (engine::Text* t : {rows[i].label, rows[i].value})
        if (GUIAnimationState* s = AnimatorOf(t)->GetAnimationStateWithType(kLooks[l])) s->_Position.y = y;
      if (coins && coinsRow == i)
        if (GUIAnimationState* s = coins->GetAnimationStateWithType(kLooks[l])) s->_Position.y = y;
    }
    ++slot;
  }
  if (slot == 3 || slotY[0].size() != 3) return;
  // The card (the rows' parent) is hung from its top edge: it gives up the empty rows' height.
  engine::Transform* parent = rows[0].label->transform().parent();
  auto* card = parent ? parent->gameObject().getComponent<GUIAnimator>() : nullptr;
  if (!card) return;
  const float rowHeight = std::abs(slotY[0][0] - slotY[0][1]);
  // With rows at -100, -160 and -220 the row height is 60, and one filled row cuts 120. The max
  // keeps one row's height on the card even when all are blank.
  const float cut = rowHeight * static_cast<float>(3 - std::max(slot, 1));
  for (eAnimatedStateType look : kLooks)
    if (GUIAnimationState* s = card->GetAnimationStateWithType(look)) s->_Size.y -= cut;
  // The rect holds its own size apart from the animation states, so it has to shrink by the same
  // amount.
  if (auto* rt = parent->gameObject().getComponent<engine::RectTransform>()) {
    engine::Vec2 size = rt->sizeDelta();
    rt->setSizeDelta({size.x, size.y - cut});
  }
}

void ScoreParticleManager::start() {
  const std::string& name = gameObject().name();
  if (name == "ScoreParticle") {
    HudCalls::ScoreUpdate(_TeMiddleBallValue.get());
    // Follows ScoreUpdate because it tells filled rows from blank ones by their text.
    StackFilledRows();
  }
  else if (name == "Bonus_Popup")
    if (SoundHandler* s = SoundHandler::instance.get()) s->PlayOneShotClip(ePlayClip::BonusPopup);
  // The entry starts once the scoring has filled the texts and placed the coins line, so that
  // line animates into the row left free for it.
  BeginEntry(nullptr);
  invoke(kShowSeconds, [this] { Exit(); });
}

void ScoreParticleManager::Exit() {
  ScreenManager* own = _ScreenManager.get();
  RemoveGUIItemManager(gameObject().name(), "", own, own, 0, false, 0);
}

// Tied to destruction rather than to Exit, so the score is applied however the pop-up goes away.
// During a pause the button stays hidden.
void ScoreParticleManager::onDestroy() {
  HudCalls::SetScoreAdded(true);
  HudCalls::UpdateScore();
  if (!HudCalls::IsInPause()) ShowPauseButton(true);
}
