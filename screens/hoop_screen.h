// HoopScreen: the common base of the game's screens (a GuiItemsManagerExtended). It dispatches
// item clicks by object name only while the screen is neither animating nor already leaving,
// plays the click sound first, and offers the transitions the screens use ("leave this screen
// for screen B on manager M") and the bridge requests they send. A screen that has started to
// leave ignores further clicks and back presses, so one tap cannot start two transitions.
#pragma once

#include "screens/screen_hooks.h"

#include "gui/gui_items_manager_extended.h"

#include "bridge/external_interface_handler.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

class GUIItem;

class HoopScreen : public GuiItemsManagerExtended {
 public:
  // Clicks reach OnItem with the item's object name once the click sound has played.
  void OnSelectedEvent(GUIItem* pItem) override;
  // Back presses reach OnBack while the screen is not leaving.
  void OnBackButtonPressed() override;

  // The screen's name (its template's).
  const std::string& ScreenName() const;
  ScreenManager* OwnManager() const;
  bool IsLeaving() const { return mbIsLeaving; }

  // Template fields that were given, and those whose element lacked the expected component.
  const std::vector<std::string>& GivenFields() const { return mGivenFields; }
  const std::vector<std::string>& UnresolvedFields() const { return mUnresolvedFields; }
  void NoteField(const std::string& pName, bool pResolved);

  // Bridge requests; the gateway is created on first use.
  static void SendBridgeRequest(eEXTERNAL_REQ_TYPE pType, const std::string& pData,
                                ExternalInterfaceHandler::ReceivedCallBack pCallback = nullptr);
  // A request whose reply nobody reads: a callback that does nothing consumes it, so the reply
  // cannot reach a callback another screen has pending.
  static void SendIgnoringReply(eEXTERNAL_REQ_TYPE pType, const std::string& pData = "");
  static void AnalyticsScreen(const std::string& pScreen);
  static void AnalyticsEvent(const std::string& pEvent);
  static void SetBackGroundAds(eEXTERNAL_BackGround_FullAds pValue);
  // Sets the option to Activate when it is Deactivate.
  static void ReactivateBackGroundAds();
  static eEXTERNAL_Build_Type BuildType();
  // Registers a text with one of the hub's lists; a missing text is skipped.
  static void RegisterHubText(eHubTextList pList, engine::Text* pText);

 protected:
  virtual void OnItem(const std::string& pName) = 0;
  virtual void OnBack() {}

  // Leaves this screen (looked up on its own manager) for pNext on pNextManager ("" = none).
  void Leave(const std::string& pNext, ScreenManager* pNextManager, int pAdIndex, bool pBasic);
  // Opens pNext on pManager at once, this screen staying.
  void Open(const std::string& pNext, ScreenManager* pManager);

  static ScreenHooks& Hooks();

 private:
  bool mbIsLeaving = false;
  std::vector<std::string> mGivenFields;
  std::vector<std::string> mUnresolvedFields;
};

// Shows or hides a scene object, if there is one.
void SetShown(const engine::ObjectRef& pObject, bool pShown);
// " " followed by the value in the general numeric format (at most 7 significant digits).
std::string SpacedNumber(float pValue);
