/*
 * Turns a template's "modelView" value into a stage full of models and gives the renderer the
 * camera that looks at it. The work has two phases: the key's handler reads and checks the JSON
 * once, then the spawner it returns adds a view and builds its models each time it runs. Both
 * phases lean on a shared table of model kinds, so a kind has to be registered before a template
 * that names it is read. After that the view's enable, disable and destroy callbacks carry the
 * stage along with the element.
 */
#include "engine/ui/model_view.h"

#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/ui/ui_fields.h"
#include "engine/ui/ui_template.h"

#include <algorithm>
#include <map>
#include <memory>

namespace engine {
namespace {

struct ModelKind {
  std::vector<std::string> fields;
  UiModelParser parser;
};

// The table is built on the first call, so kinds can be registered during static initialisation in
// any order.
std::map<std::string, ModelKind>& kinds() {
  static std::map<std::string, ModelKind> k;
  return k;
}

// Stages sit far below the court, side by side, so no view sees another's models.
Vec3 nextStagePosition() {
  // Ten stages to a row, 40 units apart: slot 23 lands at x = 120, z = 80. The slot number wraps
  // after 100.
  static int slot = 0;
  const int s = slot++ % 100;
  return {static_cast<float>(s % 10) * 40.0f, -2000.0f, static_cast<float>(s / 10) * 40.0f};
}

void adopt(GameObject& obj) {
  obj.layer = kModelViewLayer;
  if (auto* r = obj.getComponent<MeshRenderer>()) {
    r->castShadows = false;
    r->receiveShadows = false;
  }
  for (GameObject* c : obj.children()) adopt(*c);
}

// Tests each child before its own descendants and before later siblings, so the first match in
// that order wins when names repeat. The starting object itself is not tested.
GameObject* findBelow(GameObject& obj, std::string_view name) {
  for (GameObject* c : obj.children()) {
    if (c->name() == name) return c;
    if (GameObject* g = findBelow(*c, name)) return g;
  }
  return nullptr;
}

}  // namespace

ModelView::ModelView() { raycastTarget = false; }

GameObject* ModelView::ensureStage() {
  if (GameObject* s = stage_.get()) return s;
  GameObject* s = world().createObject(gameObject().name() + " (model view)");
  s->transform().setPosition(nextStagePosition());
  s->layer = kModelViewLayer;
  // The element may sit in an inactive hierarchy when the stage is made, so the stage starts in
  // the view's current state; onEnable() and onDisable() switch it from then on.
  s->setActive(gameObject().activeInHierarchy() && enabled());
  stage_ = s;
  return s;
}

void ModelView::awake() { ensureStage(); }

void ModelView::onEnable() {
  ensureStage()->setActive(true);
}

void ModelView::onDisable() {
  if (GameObject* s = stage_.get()) s->setActive(false);
}

void ModelView::onDestroy() {
  // The stage is not a child of the element, so destroying the element would leave it behind
  // without this.
  if (GameObject* s = stage_.get()) world().destroy(s);
  stage_ = nullptr;
}

GameObject* ModelView::find(std::string_view name) const {
  GameObject* s = stage_.get();
  return s ? findBelow(*s, name) : nullptr;
}

void ModelView::adoptStage() {
  if (GameObject* s = stage_.get()) adopt(*s);
}

Mat4 ModelView::cameraToWorld() const {
  Mat4 stageToWorld(1.0f);
  if (GameObject* s = stage_.get()) stageToWorld = s->transform().localToWorld();
  Vec3 forward = cameraTarget - cameraPosition;
  // A camera placed on its target has no direction, and normalising a zero vector would give NaNs,
  // so it looks along +z.
  if (glm::length(forward) < 1e-6f) forward = {0, 0, 1};
  Mat4 local = glm::translate(Mat4(1.0f), cameraPosition) * glm::mat4_cast(lookRotation(glm::normalize(forward)));
  return stageToWorld * local;
}

void registerUiModelKind(const std::string& kind, std::vector<std::string> ownFields, UiModelParser parser) {
  kinds()[kind] = ModelKind{std::move(ownFields), std::move(parser)};
}

void registerModelViewKey(UiTemplateRegistry& registry) {
  using F = UiFields;
  registry.registerElementKey("modelView", 35, [](const nlohmann::json& v, const std::string& field, UiLoadContext& ctx) {
    const UiFields& f = ctx.fields;
    f.allowOnly(v, field, {"camera", "models"});
    Vec3 camPos{0, 1, -4}, camTarget{0, 1, 0};
    float fov = 30, nearClip = 0.05f, farClip = 50;
    if (F::has(v, "camera")) {
      const std::string cf = F::join(field, "camera");
      const nlohmann::json& c = f.object(v["camera"], cf);
      f.allowOnly(c, cf, {"position", "target", "fieldOfView", "near", "far"});
      camPos = f.vec3(c, cf, "position", camPos);
      camTarget = f.vec3(c, cf, "target", camTarget);
      fov = f.number(c, cf, "fieldOfView", fov);
      nearClip = f.number(c, cf, "near", nearClip);
      farClip = f.number(c, cf, "far", farClip);
      if (fov <= 1 || fov >= 170) f.fail(F::join(cf, "fieldOfView"), "expected degrees between 1 and 170");
      if (nearClip <= 0 || farClip <= nearClip) f.fail(F::join(cf, "far"), "expected 0 < near < far");
    }
    struct Model {
      std::string name;
      Vec3 position, rotation, scale;
      UiModelBuilder build;
    };
    std::vector<Model> models;
    if (F::has(v, "models")) {
      const std::string mf = F::join(field, "models");
      const nlohmann::json& list = f.array(v["models"], mf);
      for (size_t i = 0; i < list.size(); ++i) {
        const std::string one = F::index(mf, i);
        const nlohmann::json& m = f.object(list[i], one);
        const std::string kind = f.text(f.member(m, one, "model"), F::join(one, "model"));
        auto it = kinds().find(kind);
        // The field check below dereferences `it`, so it relies on fail() not returning.
        if (it == kinds().end()) f.fail(F::join(one, "model"), "unknown model kind \"" + kind + "\"");
        // The allowed names depend on the kind, so they are checked here against the common fields
        // plus the kind's own.
        for (auto key = m.begin(); key != m.end(); ++key) {
          const std::string& k = key.key();
          bool common = k == "name" || k == "model" || k == "position" || k == "rotation" || k == "scale";
          bool own = std::find(it->second.fields.begin(), it->second.fields.end(), k) != it->second.fields.end();
          if (!common && !own) f.fail(F::join(one, k), "unknown field");
        }
        Model model;
        model.name = f.text(m, one, "name", kind);
        model.position = f.vec3(m, one, "position", {0, 0, 0});
        model.rotation = f.vec3(m, one, "rotation", {0, 0, 0});
        // A single number scales evenly: 2 becomes (2, 2, 2).
        if (F::has(m, "scale") && m["scale"].is_number()) {
          float s = f.number(m["scale"], F::join(one, "scale"));
          model.scale = {s, s, s};
        } else {
          model.scale = f.vec3(m, one, "scale", {1, 1, 1});
        }
        // The kind's fields are parsed now, so mistakes surface at load; only the returned builder
        // is kept for spawning.
        model.build = it->second.parser(m, one, f);
        models.push_back(std::move(model));
      }
    }
    // Captures by value, because the spawner runs after these locals are gone.
    return UiSpawner([=](GameObject& obj, UiInstanceContext&) {
      auto* view = obj.addComponent<ModelView>();
      view->cameraPosition = camPos;
      view->cameraTarget = camTarget;
      view->fieldOfView = fov;
      view->nearClip = nearClip;
      view->farClip = farClip;
      GameObject* stage = view->ensureStage();
      for (const Model& m : models) {
        GameObject* root = m.build ? m.build(obj.world(), *stage) : nullptr;
        if (!root) continue;
        if (root->parent() != stage) root->setParent(stage, false);
        root->setName(m.name);
        // The template's placement replaces whatever the builder set on the root, even when the
        // fields were left out and the defaults apply.
        root->transform().setLocalPosition(m.position);
        root->transform().setLocalEulerAngles(m.rotation);
        root->transform().setLocalScale(m.scale);
      }
      // Has to come after the loop, since it only reaches objects already under the stage.
      view->adoptStage();
    });
  });
}

}  // namespace engine
