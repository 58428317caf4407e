/*
 * Builds the 3D models a UI template can ask for by kind: a spinning ball and a dressed shooter,
 * each over a soft shadow. Each kind works in two steps: a parser reads and checks the JSON
 * fields, then hands back a builder that creates the objects in a world. Looks come from the
 * current SkinSource if there is one, otherwise from textures and colours prepared here. Shared
 * textures, materials and loaded data sit in function statics filled on first use; the maps among
 * them have no lock, so builds must stay on one thread.
 */
#include "screens/shop_models.h"

#include "gameplay/cosmetics/balls_rotation_script.h"
#include "gameplay/data_handler.h"
#include "gameplay/levels/player_handler.h"
#include "gameplay/pref_keys.h"
#include "gameplay/scene/scene_config.h"
#include "gameplay/skin_source.h"

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/shooter.h"
#include "engine/scene3d/texture.h"
#include "engine/ui/model_view.h"
#include "engine/ui/ui_fields.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

using engine::Color;

// A soft dark disc: the shadow a model casts on the floor of its stage.
const engine::TexturePtr& ShadowTexture() {
  static engine::TexturePtr tex = [] {
    constexpr int n = 64;
    auto t = std::make_shared<engine::Texture>(n, n, Color::clear());
    t->name = "ShopShadow";
    t->wrap = engine::TextureWrap::Clamp;
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Maps the pixel's centre to -1..1, so the disc is symmetric: x = 0 gives about -0.984 and
        // x = 63 gives about 0.984.
        const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
        const float r = std::sqrt(dx * dx + dy * dy);
        const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        // Smoothstep fades the edge without a visible rim. Halfway out a = 0.5, so alpha is 0.25 *
        // 2 * 0.75 = 0.375; it nears 0.75 at the centre and is 0 from r = 1 outwards, corners
        // included.
        t->setPixel(x, y, Color(0, 0, 0, a * a * (3 - 2 * a) * 0.75f));
      }
    return t;
  }();
  return tex;
}

engine::GameObject* Shadow(engine::World& w, engine::GameObject& parent, float width, float depth) {
  // One material serves every shadow, so changing it on one model would change them all.
  static engine::MaterialPtr material = [] {
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::UnlitTransparent, Color::white());
    m->name = "ShopShadow";
    m->mainTexture = ShadowTexture();
    return m;
  }();
  engine::GameObject* s = w.createObject("Shadow", &parent);
  s->addComponent<engine::MeshRenderer>(engine::meshes::plane(width, depth), material);
  return s;
}

const engine::TexturePtr& BallSkin(int n) {
  static std::map<int, engine::TexturePtr> skins;
  // operator[] adds an empty entry for a new n, which the next line fills. References into a
  // std::map survive later inserts, so the returned one stays valid.
  engine::TexturePtr& t = skins[n];
  if (!t) t = engine::textures::ballLook(n, 256);
  return t;
}

const SideControlConfig& SceneData() {
  static SideControlConfig config = loadSideControlConfig();
  return config;
}

engine::MaterialPtr LookMaterial(const std::string& name, const Color& c, float gloss) {
  auto m = std::make_shared<engine::Material>(engine::ShaderKind::Lit, c);
  m->name = name;
  m->setFloat("_Glossiness", gloss);
  return m;
}

// Skips a missing part or one without a renderer, so callers can pass findDescendant results
// unchecked.
void Paint(engine::GameObject* part, const engine::MaterialPtr& m) {
  if (!part || !m) return;
  if (auto* r = part->getComponent<engine::MeshRenderer>()) r->setSharedMaterial(m);
}

// The shooter's body, hair and boots in look n: the scene's own materials when the scene is up,
// else made from the scene data's colours; look -1 is a dark outline.
void Dress(engine::GameObject& model, int look) {
  engine::GameObject* body = model.findDescendant("Body");
  engine::GameObject* hairBoots[] = {model.findDescendant("Hair"), model.findDescendant("LeftBoot"),
                                     model.findDescendant("RightBoot")};
  // Handled before the SkinSource and the colour table, so a negative look never reaches either as
  // an index.
  if (look < 0) {
    static engine::MaterialPtr dark = LookMaterial("ShopShooterToCome", Color(0.10f, 0.12f, 0.20f, 1), 0.05f);
    std::vector<engine::GameObject*> all{&model};
    // Walks the whole tree breadth first: the list grows while it is read, so the loop goes by
    // index, as push_back may move the storage and break iterators.
    for (size_t i = 0; i < all.size(); ++i)
      for (engine::GameObject* c : all[i]->children()) all.push_back(c);
    for (engine::GameObject* o : all) Paint(o, dark);
    return;
  }
  if (SkinSource* skins = SkinSource::sCurrent.get()) {
    if (body) skins->ApplyPlayerMaterial(*body, look);
    for (engine::GameObject* p : hairBoots)
      if (p) skins->ApplyHairBootsMaterial(*p, look);
    return;
  }
  const auto& looks = SceneData().play.shooterLooks;
  // An unknown look keeps the materials the model was built with. This check covers only the scene
  // data path; a SkinSource gets the number as it is.
  if (look >= static_cast<int>(looks.size())) {
    engine::log::warningf("Shop: the scene data has no shooter look {}", look);
    return;
  }
  static std::map<int, std::pair<engine::MaterialPtr, engine::MaterialPtr>> made;
  auto& pair = made[look];
  // An empty first material marks a look not made yet. Both are made together and then shared by
  // later models in that look.
  if (!pair.first) {
    pair.first = LookMaterial("ShopPlayerBody_" + std::to_string(look), looks[static_cast<size_t>(look)].body, 0.1f);
    pair.second = LookMaterial("ShopPlayerHairBoots_" + std::to_string(look), looks[static_cast<size_t>(look)].hairBoots, 0.4f);
  }
  Paint(body, pair.first);
  for (engine::GameObject* p : hairBoots) Paint(p, pair.second);
}

// The ball and shooter in use, as the shops read them (a stored value past the last item reads
// as the first).
int ChosenBall(engine::World& w) {
  if (const DataHandler* d = DataHandler::_instance.get()) return d->BallNumber();
  const int n = w.prefs().getInt(PrefKeys::BallNumb);
  // A negative value also reads as 0. With ballCount 10, a stored 9 stays 9, while 10 or -1 gives
  // 0.
  return n >= 0 && n < SceneData().play.ballCount ? n : 0;
}

// Asks the live PlayerHandler first, then the DataHandler, then the raw stored number. The
// DataHandler's check uses its own shooter count once that is above 0, and the number of looks in
// the scene data until then.
int ChosenLook(engine::World& w) {
  if (const PlayerHandler* p = PlayerHandler::_sinstance.get()) return p->_SelectedPlayerNumber();
  const int looks = static_cast<int>(SceneData().play.shooterLooks.size());
  if (const DataHandler* d = DataHandler::_instance.get())
    return d->CheckedSelection(PrefKeys::PlayerNumber, d->_iPlayercount > 0 ? d->_iPlayercount : looks);
  const int n = w.prefs().getInt(PrefKeys::PlayerNumber);
  return n >= 0 && n < looks ? n : 0;
}

}  // namespace

// The flag is set before registering, so a repeated call does nothing.
void RegisterShopModelKinds() {
  static bool done = false;
  if (done) return;
  done = true;

  engine::registerUiModelKind(
      "DisplayBall", {"ball", "spin", "chosen"},
      [](const nlohmann::json& m, const std::string& field, const engine::UiFields& f) -> engine::UiModelBuilder {
        const int fixedBall = f.integer(m, field, "ball", 0);
        const float spin = f.number(m, field, "spin", 60);
        const bool chosen = f.boolean(m, field, "chosen", false);
        if (fixedBall < 0) f.fail(engine::UiFields::join(field, "ball"), "must not be negative");
        // Captures plain values, because the JSON and field reader are only references to the
        // parser's arguments. "chosen" is resolved inside the builder, so each build shows the
        // selection of that moment and ignores the fixed ball.
        return [fixedBall, spin, chosen](engine::World& w, engine::GameObject& parent) {
          const int ball = chosen ? ChosenBall(w) : fixedBall;
          engine::GameObject* root = w.createObject("DisplayBall", &parent);
          engine::GameObject* b = w.createObject("Ball", root);
          b->transform().setLocalPosition({0, 0.5f, 0});
          b->transform().setLocalScale({0.5f, 0.5f, 0.5f});
          // Made anew for each build, unlike the shared skin texture, so its settings belong to
          // this ball alone.
          auto material = std::make_shared<engine::Material>(engine::ShaderKind::RimLit, Color::white());
          material->name = "ShopBall_" + std::to_string(ball);
          material->mainTexture = BallSkin(ball);
          material->setFloat("_Glossiness", 0.35f);
          material->setFloat(BallsRotationScript::kRimWidth, 0.7f);
          material->setColor("_RimColor", Color(1.0f, 0.85f, 0.55f, 1));
          auto* r = b->addComponent<engine::MeshRenderer>(engine::meshes::sphere(1.0f, 32, 20), material);
          // Runs once the renderer is in place. Without a SkinSource the ball keeps the texture
          // set above.
          if (SkinSource* skins = SkinSource::sCurrent.get()) skins->ApplyBallTexture(*b, ball);
          auto* rotation = b->addComponent<BallsRotationScript>();
          rotation->_fSpeedOfRotaiton = spin;
          rotation->_ReBalls = r;
          Shadow(w, *root, 0.9f, 0.9f);
          return root;
        };
      });

  engine::registerUiModelKind(
      "ShopShooter", {"look", "chosen", "clip"},
      [](const nlohmann::json& m, const std::string& field, const engine::UiFields& f) -> engine::UiModelBuilder {
        const int fixedLook = f.integer(m, field, "look", 0);
        const bool chosen = f.boolean(m, field, "chosen", false);
        const std::string clip = f.text(m, field, "clip", "");
        if (fixedLook < -1) f.fail(engine::UiFields::join(field, "look"), "expected -1 or a look index");
        return [fixedLook, chosen, clip](engine::World& w, engine::GameObject& parent) -> engine::GameObject* {
          const int look = chosen ? ChosenLook(w) : fixedLook;
          // The shooter is loaded on the first build and the result kept, even a failed one: later
          // builds then log the same error and return null. That return comes before the root is
          // created, so no empty object is left under the parent.
          static engine::ShooterLoad load = engine::loadShooter();
          if (!load.def) {
            engine::log::errorf("Shop: {}", load.error);
            return nullptr;
          }
          engine::GameObject* root = w.createObject("ShopShooter", &parent);
          engine::BuiltShooter model = engine::buildShooter(w, *load.def, root);
          for (const std::string& e : model.errors) engine::log::warningf("Shop: shooter: {}", e);
          // Build errors are only warnings. If no model came out, the root is still returned with
          // just its shadow.
          if (model.root) {
            model.root->setName("Shooter");
            Dress(*model.root, look);
            if (!clip.empty() && model.animation) model.animation->play(clip);
          }
          Shadow(w, *root, 1.1f, 0.8f);
          return root;
        };
      });
}
