// Shop: the shop's entry page "ShopPage" (sub manager) with the ball shop ("Balls") and the
// shooter shop ("Player"). A click is handled at the end of the frame it arrives in; further
// clicks until then are ignored, so a double tap opens one screen.
#pragma once

#include "screens/hoop_screen.h"

class Shop : public HoopScreen {
 public:
  bool mbWaitingForAction = false;

  void start() override;

 protected:
  void OnSelectedEvent(GUIItem* pItem) override;
  void OnItem(const std::string& pName) override;
  void OnBack() override;

 private:
  engine::Routine HandleAtEndOfFrame(std::string pName);
  void Handle(const std::string& pName);
  void LeaveShop();
};
