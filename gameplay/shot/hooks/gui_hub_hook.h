// What play asks of the HUD hub (GUIHandler): loading and removing screens on its three
// screen managers, the end-of-play routing, the reload flag, and the texts of the score
// pop-up that is open (which the scoring fills in).
#pragma once

#include "gameplay/shot/hooks/hook_slot.h"

#include <string>

namespace engine {
class Text;
}

enum class eScreenManager { Main, Sub, Popup };

// The hub's pop-up texts, by their field names on GUIHandler.
enum class eHubText {
  _TeScore,
  _TeCombos,
  _TeBallrTime,
  _TeGoalTExt,
  _TeQuickText,
  _TeQuickValue,
  _TeBallsText,
  _TeAnyText,
  _TeAnyValue,
  _TeCoinsText,
};

class GuiHubHook {
 public:
  virtual ~GuiHubHook() = default;
  // Loads a screen by name on one of the managers (a second load of a shown name is ignored
  // by the manager).
  virtual void LoadScreen(eScreenManager manager, const std::string& name) = 0;
  // Removes a screen; `animated` plays its exit first, otherwise it goes at once.
  virtual void RemoveScreen(eScreenManager manager, const std::string& name, bool animated) = 0;
  // GUIHandler.ReviveCondition(): balls or time ran out.
  virtual void ReviveCondition() = 0;
  // GUIHandler._bApplicationLoaded.
  virtual void SetApplicationLoaded(bool loaded) = 0;
  // The text the open pop-up published for that field, or null (absent texts are skipped).
  virtual engine::Text* HubText(eHubText which) = 0;
  // Moves the coins line of the pop-up into the row of `row`: entry 2 of _TeCoinsText's
  // GUIAnimator states takes the _Position of entry 2 of row's GUIAnimator states.
  virtual void PlaceCoinsTextAt(eHubText row) = 0;

  static inline HookSlot<GuiHubHook> sCurrent{"GUIHandler (GuiHubHook)"};
};
