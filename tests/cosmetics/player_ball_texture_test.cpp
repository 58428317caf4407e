// PlayerBallTextureChanging: a shooter model and its balls registered before their first frame
// wear the selected shooter's materials and ball's texture, and follow later selections
// without registering again; a selection outside the scene's lists leaves the looks alone.
#include "cosmetics_fixture.h"

#include "gameplay/cosmetics/player_ball_texture_changing.h"
#include "gameplay/data_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/shot/object_collection.h"

#include "engine/scene3d/texture.h"

namespace {

using cosmeticstest::CosmeticsWorld;

// Puts DataHandler and ObjectCollection on one object and fills both look lists with three
// entries, so indices 0 to 2 are valid. The tests leave the lists as they are, which lets them
// compare by index.
class SkinTest : public CosmeticsWorld {
 protected:
  void SetUp() override {
    CosmeticsWorld::SetUp();
    engine::GameObject* hub = world.createObject("GameManager");
    data = hub->addComponent<DataHandler>();
    skins = hub->addComponent<ObjectCollection>();
    for (int i = 0; i < 3; ++i) {
      skins->_BallTextures.push_back(engine::textures::solid(engine::Color(0.1f * i, 0.5f, 0.5f)));
      auto body = std::make_shared<engine::Material>(engine::ShaderKind::Lit);
      // The index goes into the name so a check can tell which entry a renderer draws with; body
      // and hair of entry 1 are Body1 and HairBoots1.
      body->name = "Body" + std::to_string(i);
      auto hair = std::make_shared<engine::Material>(engine::ShaderKind::Lit);
      hair->name = "HairBoots" + std::to_string(i);
      skins->_ListPlayerMaterial.push_back({body, hair});
    }
  }

  // One shooter model with its parts and the ball in its hand, plus a display ball.
  PlayerBallTextureChanging* Model(const std::string& name) {
    engine::GameObject* root = world.createObject(name);
    // The component is added first and its parts are filled in after, so a test has to call
    // Model() before the Frame() from which it expects the look.
    auto* skin = root->addComponent<PlayerBallTextureChanging>();
    skin->_GoPlayerBody = Renderable("Body", root);
    skin->_GoPlayerHeir = Renderable("Hair", root);
    skin->_GoPlayerLeftBoot = Renderable("LeftBoot", root);
    skin->_GoPlayerRightBoot = Renderable("RightBoot", root);
    skin->_GoPlayerBall = Renderable("HandBall", root);
    skin->_GoBall = Renderable("ShowBall", root);
    return skin;
  }
  static engine::MeshRenderer* R(const engine::ObjectRef& o) { return o->getComponent<engine::MeshRenderer>(); }
  // Returns a reference into the material, so it suits immediate comparison; the object and its
  // MeshRenderer must exist, as nothing here checks them for null.
  static const engine::TexturePtr& BallTexture(const engine::ObjectRef& o) { return R(o)->drawMaterial()->mainTexture; }
  static const std::string& MaterialName(const engine::ObjectRef& o) { return R(o)->drawMaterial()->name; }

  DataHandler* data = nullptr;
  ObjectCollection* skins = nullptr;
};

TEST_F(SkinTest, RegisteredPartsWearTheSelectionFromTheirFirstFrame) {
  // Two different numbers, 1 for the shooter and 2 for the ball, so mixing up the two indices
  // would fail the checks.
  world.prefs().setInt(PrefKeys::PlayerNumb, 1);
  world.prefs().setInt(PrefKeys::BallNumb, 2);
  PlayerBallTextureChanging* m = Model("Shooter");
  EXPECT_EQ(PlayerBallTextureChanging::_instance.get(), m);
  Frame();
  EXPECT_EQ(m->mDatahandler.get(), data);
  EXPECT_EQ(MaterialName(m->_GoPlayerBody), "Body1");
  EXPECT_EQ(MaterialName(m->_GoPlayerHeir), "HairBoots1");
  EXPECT_EQ(MaterialName(m->_GoPlayerLeftBoot), "HairBoots1");
  EXPECT_EQ(MaterialName(m->_GoPlayerRightBoot), "HairBoots1");
  EXPECT_EQ(BallTexture(m->_GoPlayerBall), skins->_BallTextures[2]);
  EXPECT_EQ(BallTexture(m->_GoBall), skins->_BallTextures[2]);
  // Each ball wears the texture on its own instance; the material they share is untouched.
  EXPECT_TRUE(R(m->_GoBall)->hasMaterialInstance());
  EXPECT_FALSE(R(m->_GoBall)->sharedMaterial()->mainTexture);
}

struct BallCase {
  int ballNumber;
  int expectedTexture;  // index into the scene's textures; -1: the previous look stays
};

TEST_F(SkinTest, ALaterBallSelectionReskinsTheRegisteredModelsByIndex) {
  world.prefs().setInt(PrefKeys::BallNumb, 0);
  // Two models, so reskinning just the one held by _instance would not be enough.
  PlayerBallTextureChanging* first = Model("Shooter");
  PlayerBallTextureChanging* second = Model("MenuShooter");
  Frame();
  // The order matters: with three textures listed, 3 is one past the end and -1 lies below the
  // start, and both follow ball 2, so texture 2 must stay through them. The closing 0 shows that a
  // valid number works again after rejected ones.
  const BallCase cases[] = {{1, 1}, {2, 2}, {3, -1}, {-1, -1}, {0, 0}};
  int shown = 0;
  for (const BallCase& c : cases) {
    SCOPED_TRACE(c.ballNumber);
    engine::log::clearRecent();
    data->BallNumber(c.ballNumber);
    data->UpdateBalls();  // what the ball shop does on a new selection
    // For ball 3, expectedTexture is -1 and shown is 2 from the case before, so want is 2; shown
    // then stays 2 for the -1 case.
    const int want = c.expectedTexture < 0 ? shown : c.expectedTexture;
    for (PlayerBallTextureChanging* m : {first, second}) {
      EXPECT_EQ(BallTexture(m->_GoPlayerBall), skins->_BallTextures[static_cast<size_t>(want)]);
      EXPECT_EQ(BallTexture(m->_GoBall), skins->_BallTextures[static_cast<size_t>(want)]);
    }
    if (c.expectedTexture < 0) {
      EXPECT_GE(cosmeticstest::CountLogged("ObjectCollection: no ball texture for ball " +
                                           std::to_string(c.ballNumber) + " (3 listed)"),
                1);
    }
    shown = want;
  }
}

TEST_F(SkinTest, AnotherShooterReskinsAModelRegisteredEarlier) {
  world.prefs().setInt(PrefKeys::PlayerNumb, 0);
  PlayerBallTextureChanging* m = Model("Shooter");
  Frame();
  EXPECT_EQ(MaterialName(m->_GoPlayerBody), "Body0");
  data->PlayerNumber(2);
  data->UpdatePlayerTexture();  // what the shooter shop does
  // No frame runs after the update, so the new materials have to be in place when
  // UpdatePlayerTexture returns.
  EXPECT_EQ(MaterialName(m->_GoPlayerBody), "Body2");
  EXPECT_EQ(MaterialName(m->_GoPlayerHeir), "HairBoots2");
  EXPECT_EQ(MaterialName(m->_GoPlayerRightBoot), "HairBoots2");
}

TEST_F(SkinTest, MissingPartsAndDestroyedModelsAreSkipped) {
  world.prefs().setInt(PrefKeys::BallNumb, 1);
  engine::GameObject* root = world.createObject("BallOnly");
  auto* onlyBall = root->addComponent<PlayerBallTextureChanging>();
  // The other five part references stay empty, and skinning has to pass over them and still reach
  // this ball.
  onlyBall->_GoBall = Renderable("ShowBall", root);
  PlayerBallTextureChanging* gone = Model("Gone");
  Frame();
  EXPECT_EQ(BallTexture(onlyBall->_GoBall), skins->_BallTextures[1]);
  // Destroyed after its first frame, so the update below runs with a model that was registered and
  // no longer exists.
  world.destroy(&gone->gameObject());
  Frame();
  data->BallNumber(2);
  data->UpdateBalls();
  EXPECT_EQ(BallTexture(onlyBall->_GoBall), skins->_BallTextures[2]);
}

// Uses the base fixture directly, since SkinTest would create the DataHandler whose absence is
// tested.
TEST_F(CosmeticsWorld, WithoutADataHandlerTheModelSaysSoAndStaysAsItIs) {
  ASSERT_FALSE(DataHandler::_instance);
  engine::GameObject* root = world.createObject("Lonely");
  auto* skin = root->addComponent<PlayerBallTextureChanging>();
  skin->_GoBall = Renderable("ShowBall", root);
  Frame();
  EXPECT_EQ(cosmeticstest::CountLogged("PlayerBallTextureChanging: no DataHandler; \"Lonely\" is not skinned"), 1);
  EXPECT_FALSE(skin->_GoBall->getComponent<engine::MeshRenderer>()->hasMaterialInstance());
}

}  // namespace
