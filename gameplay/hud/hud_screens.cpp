/*
 * Binds the play screens' template files to their C++ classes. Two tables pair a template key with
 * the class member that receives it, and RegisterHudScreens hands each table over with its class
 * name, so that building a screen from a template fills its members. Handlers that templates call
 * by name are registered separately, as small functions that find the screen component on an
 * object and call it.
 */
#include "gameplay/hud/hud_screens.h"

#include "gameplay/hud/game_play_script.h"
#include "gameplay/hud/score_particle_manager.h"
#include "gameplay/hud/screen_fields.h"
#include "gameplay/hud/tap_to_play.h"
#include "gameplay/sound/sound_triggers.h"

#include "gui/gui_template_kinds.h"

#include "engine/ui/ui_template.h"

namespace {

using G = GamePlayScript;
using P = ScoreParticleManager;

// The keys must match the template files letter for letter, because a key outside this table fails
// the load as unknown. _GoPauseButton and _GoCancelIMG keep the element itself, so that it can be
// switched on and off whole; the two text lists hold strings, not element paths.
ScreenFieldsParser GamePlayFields() {
  return MakeScreenFieldsParser({
      ComponentField("_TeCombos", &G::_TeCombos),
      ComponentField("_TeScore", &G::_TeScore),
      ComponentField("_TeBallsRemains", &G::_TeBallsRemains),
      ComponentField("_TeGamePlaytext", &G::_TeGamePlaytext),
      ComponentField("_TeBasket", &G::_TeBasket),
      ComponentField("_TeCoins", &G::_TeCoins),
      ComponentField("_TeGoalParticleText", &G::_TeGoalParticleText),
      ComponentField("_TeScoreOncombos", &G::_TeScoreOncombos),
      ComponentField("_ImgFillBarImage", &G::_ImgFillBarImage),
      ComponentField("_ImgFillBarBG", &G::_ImgFillBarBG),
      StringsField("_NormalText", &G::_NormalText),
      StringsField("_PerfectText", &G::_PerfectText),
      ObjectField("_GoPauseButton", &G::_GoPauseButton),
      ComponentField("_AWCScore", &G::_AWCScore),
      ComponentField("_AWCBalls", &G::_AWCBalls),
      ComponentField("_AWCCombos", &G::_AWCCombos),
      ComponentField("_AWCCoins", &G::_AWCCoins),
      ComponentField("_ImgCancelLeft", &G::_ImgCancelLeft),
      ComponentField("_ImgCancelRight", &G::_ImgCancelRight),
      ComponentField("_ImgCancelTop", &G::_ImgCancelTop),
      ComponentField("_ImgCancelDown", &G::_ImgCancelDown),
      ObjectField("_GoCancelIMG", &G::_GoCancelIMG),
  });
}

// One table serves every pop-up of the class. The parser walks the template's keys rather than
// this list, so a pop-up that lacks a row just omits its key.
ScreenFieldsParser ScoreParticleFields() {
  return MakeScreenFieldsParser({
      ComponentField("_ScoreText", &P::_ScoreText),
      ComponentField("_CombosText", &P::_CombosText),
      ComponentField("_BallsAddedText", &P::_BallsAddedText),
      ComponentField("_TeBallsAdded", &P::_TeBallsAdded),
      ComponentField("_ParticleText", &P::_ParticleText),
      ComponentField("_TeQuickShotBonusText", &P::_TeQuickShotBonusText),
      ComponentField("_TeQuickShotBonusValue", &P::_TeQuickShotBonusValue),
      ComponentField("_TeMiddleText", &P::_TeMiddleText),
      ComponentField("_TeMiddleValue", &P::_TeMiddleValue),
      ComponentField("_TeMiddleBallValue", &P::_TeMiddleBallValue),
      ComponentField("_CoinsText", &P::_CoinsText),
  });
}

// Makes pFn callable from a template under pName. The result is false when the object carries no
// T, and pFn is then not called.
template <typename T, typename Fn>
void Method(const char* pName, Fn pFn) {
  engine::UiTemplateRegistry::instance().registerMethod(pName, [pFn](engine::GameObject& o, const engine::UiArg&) {
    T* c = o.getComponent<T>();
    if (c) pFn(*c);
    return c != nullptr;
  });
}

}  // namespace

void RegisterHudScreens() {
  RegisterGuiTemplateKinds();
  RegisterScreenClass<GamePlayScript>("GamePlayScript", GamePlayFields());
  RegisterScreenClass<TapToPlay>("TapToPlay");
  RegisterScreenClass<ScoreParticleManager>("ScoreParticleManager", ScoreParticleFields());
  Method<GamePlayScript>("GamePlayScript.OnPauseClicked", [](GamePlayScript& s) { s.OnPauseClicked(); });
  Method<TapToPlay>("TapToPlay.LoadGameplay", [](TapToPlay& s) { s.LoadGameplay(); });
  RegisterSoundTemplateMethods();
}
