/*
 * Routes clicks and back presses to the concrete screen and wraps the calls screens make to the
 * hooks, the transitions and the external bridge. Leave() sets the flag that both input handlers
 * test, which closes the screen to input. The bridge helpers do nothing when there is no bridge.
 */
#include "screens/hoop_screen.h"

#include "screens/screen_hooks.h"

#include "gui/gui_item.h"
#include "gui/screen_manager.h"

#include "engine/core/object.h"

#include <fmt/format.h>

#include <algorithm>

void HoopScreen::OnSelectedEvent(GUIItem* pItem) {
  if (!pItem || IsAnimating() || mbIsLeaving) return;
  Hooks().PlayButtonClick();
  OnItem(pItem->gameObject().name());
}

// Unlike a click, a back press is not held up by a running animation and plays no sound; a screen
// that cares must check in OnBack().
void HoopScreen::OnBackButtonPressed() {
  if (mbIsLeaving) return;
  OnBack();
}

const std::string& HoopScreen::ScreenName() const { return gameObject().name(); }
ScreenManager* HoopScreen::OwnManager() const { return _ScreenManager.get(); }

// A field noted repeatedly appears once among the given fields, while each failed resolve adds an
// entry to the unresolved ones.
void HoopScreen::NoteField(const std::string& pName, bool pResolved) {
  if (std::find(mGivenFields.begin(), mGivenFields.end(), pName) == mGivenFields.end()) mGivenFields.push_back(pName);
  if (!pResolved) mUnresolvedFields.push_back(pName);
}

void HoopScreen::Leave(const std::string& pNext, ScreenManager* pNextManager, int pAdIndex, bool pBasic) {
  // Set before the transition is requested; nothing in this class clears it again.
  mbIsLeaving = true;
  RemoveGUIItemManager(ScreenName(), pNext, pNextManager, OwnManager(), pAdIndex, pBasic, 0);
}

// Does not mark the screen as leaving, so it keeps taking clicks.
void HoopScreen::Open(const std::string& pNext, ScreenManager* pManager) {
  // "null" names no loaded screen: the transition only opens the next one.
  RemoveGUIItemManager("null", pNext, pManager, pManager, 0, false, 0);
}

ScreenHooks& HoopScreen::Hooks() { return ScreenHooks::Get(); }

// Without a bridge the request is dropped and the callback is never called.
void HoopScreen::SendBridgeRequest(eEXTERNAL_REQ_TYPE pType, const std::string& pData,
                                   ExternalInterfaceHandler::ReceivedCallBack pCallback) {
  if (ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance())
    bridge->SendRequest(pType, pData, std::move(pCallback));
}

void HoopScreen::SendIgnoringReply(eEXTERNAL_REQ_TYPE pType, const std::string& pData) {
  SendBridgeRequest(pType, pData, [](eEXTERNAL_REQ_TYPE, const std::string&, const std::string&) {});
}

void HoopScreen::AnalyticsScreen(const std::string& pScreen) {
  SendBridgeRequest(eEXTERNAL_REQ_TYPE::GoogleAnalyticsScreen, pScreen);
}

void HoopScreen::AnalyticsEvent(const std::string& pEvent) {
  SendBridgeRequest(eEXTERNAL_REQ_TYPE::GoogleAnalyticsEvent, pEvent);
}

void HoopScreen::SetBackGroundAds(eEXTERNAL_BackGround_FullAds pValue) {
  if (ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance()) bridge->ExternalBackGroundAds(pValue);
}

void HoopScreen::ReactivateBackGroundAds() {
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance();
  if (bridge && bridge->ExternalBackGroundAds() == eEXTERNAL_BackGround_FullAds::Deactivate)
    bridge->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Activate);
}

// Without a bridge a free build type is reported, so branches for custom builds are not taken.
eEXTERNAL_Build_Type HoopScreen::BuildType() {
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance();
  return bridge ? bridge->BuildType() : eEXTERNAL_Build_Type::FreeWithAlphonso;
}

void HoopScreen::RegisterHubText(eHubTextList pList, engine::Text* pText) {
  if (pText) Hooks().RegisterText(pList, pText);
}

void SetShown(const engine::ObjectRef& pObject, bool pShown) {
  if (engine::GameObject* o = pObject.get()) o->setActive(pShown);
}

// 24 gives " 24"; from eight digits on the format turns to exponents, so 12345678 gives "
// 1.234568e+07".
std::string SpacedNumber(float pValue) { return " " + fmt::format("{:.7g}", pValue); }
