// SplashScreenHandler: the component of the splash scene that starts the native bridge, signs
// in and, once the sign-in reply has arrived (whatever it says), loads the game scene. It lives
// for the whole process. SplashCanvasScript plays the splash canvas's entry animation.
#pragma once

#include "gui/gui_items_manager.h"

#include "engine/core/component.h"

#include <string>

namespace engine {
class World;
}

class SplashScreenHandler : public engine::Component {
 public:
  static constexpr const char* kGameScene = "SideControl";
  static constexpr double kInitializeDelay = 0.1;

  // The scene loaded between Initialize and the sign-in (a build setting); empty: none.
  std::string _SceneAfterInitialize;

  bool SignInAnswered() const { return mbSignInAnswered; }

  void start() override;

 private:
  void InitializeAndSignIn();
  bool mbSignInAnswered = false;
};

class SplashCanvasScript : public GUIItemsManager {
 public:
  void start() override { BeginEntry(nullptr); }
};

// The splash scene: a surviving object "SplashScreenHandler" carrying the handler, with the
// splash canvas "SplashCanvas" (from the template) below it, which the game scene removes once
// its menu stands. False with the reason when the template cannot be loaded.
inline constexpr const char* kSplashSceneName = "Splash";
inline constexpr const char* kSplashTemplate = "ui/menus/SplashCanvas.json";
bool RegisterSplashScene(engine::World& pWorld, std::string& pError);
