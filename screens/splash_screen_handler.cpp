/*
 * Carries the game from the splash scene to the game scene through the native bridge. start
 * prepares the bridge and, after a short delay, InitializeAndSignIn sends Initialize and then
 * SignIn, whose reply loads the game scene. The handler must outlive scene changes, since an
 * optional scene may load before that reply arrives.
 */
#include "screens/splash_screen_handler.h"

#include "screens/screen_classes.h"

#include "bridge/external_interface_handler.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_template.h"

void SplashScreenHandler::start() {
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance();
  if (bridge) {
    bridge->SendRequest(eEXTERNAL_REQ_TYPE::InitExternalSDK, "");
    bridge->ExternalBackGroundAds(eEXTERNAL_BackGround_FullAds::Deactivate);
    bridge->SendRequest(eEXTERNAL_REQ_TYPE::Hide_Banner_Ads, "");
  }
  // Has to come before any scene load, or the handler would go with the splash scene and the reply
  // would find nobody.
  gameObject().dontDestroyOnLoad();
  invoke(kInitializeDelay, [this] { InitializeAndSignIn(); });
}

void SplashScreenHandler::InitializeAndSignIn() {
  ExternalInterfaceHandler* bridge = ExternalInterfaceHandler::Instance();
  if (!bridge) return;
  bridge->SendRequest(eEXTERNAL_REQ_TYPE::Initialize, "");
  if (!_SceneAfterInitialize.empty()) world().loadScene(_SceneAfterInitialize);
  // The reply may come late, so it holds a Ref, which reads as null once the handler is gone,
  // instead of a bare this.
  engine::Ref<SplashScreenHandler> self(this);
  bridge->SendRequest(eEXTERNAL_REQ_TYPE::SignIn, "",
                      [self](eEXTERNAL_REQ_TYPE, const std::string&, const std::string&) {
                        // A failed sign-in still starts the game.
                        SplashScreenHandler* me = self.get();
                        // Only the first reply counts; a second would load the game scene again.
                        if (!me || me->mbSignInAnswered) return;
                        me->mbSignInAnswered = true;
                        me->world().loadScene(kGameScene);
                      });
}

bool RegisterSplashScene(engine::World& pWorld, std::string& pError) {
  RegisterScreenClasses();
  std::shared_ptr<const engine::UiTemplate> canvas = engine::UiTemplate::loadFile(kSplashTemplate, pError);
  if (!canvas) return false;
  // The scene's builder shares ownership of the template, so it outlives this call and is not read
  // again for each load.
  pWorld.registerScene(kSplashSceneName, [canvas](engine::World& w) {
    engine::GameObject* host = w.createObject("SplashScreenHandler");
    host->addComponent<SplashScreenHandler>();
    canvas->instantiate(w, host);
  });
  return true;
}
