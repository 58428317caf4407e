// A UI element that shows scene models in its rect: a small 3D stage of its own (models built
// by registered model kinds, lit by the scene's light) seen through a camera of its own, drawn in
// the canvas's drawing order (after what lies under the element, before what lies over it).
//
// The stage is a top-level object of the world, far from everything else and on its own layer
// (kModelViewLayer), which the scene's cameras and shadows leave out. It lives and dies with the
// element: it is active while the element is enabled in the hierarchy. Its models are plain scene
// objects (renderers, animations, behaviours) that run whether or not anything is drawn; a
// renderer without a picture (headless) simply draws nothing.
//
// Template key "modelView" (content/ui/FORMAT.md):
//   {"camera": {"position": [x,y,z], "target": [x,y,z], "fieldOfView": 30, "near": 0.05, "far": 50},
//    "models": [{"name": "Ball", "model": "<kind>", "position": [..], "rotation": [..],
//                "scale": s | [x,y,z], ...the kind's own fields}]}
#pragma once

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UiFields;
class UiTemplateRegistry;

// The layer every model-view stage draws on; no scene camera draws it.
inline constexpr int kModelViewLayer = 30;

class ModelView : public Graphic {
 public:
  ModelView();

  GraphicKind kind() const override { return GraphicKind::ModelView; }

  // Camera, in the stage's own space.
  Vec3 cameraPosition{0, 1, -4};
  Vec3 cameraTarget{0, 1, 0};
  float fieldOfView = 30;  // vertical, degrees
  float nearClip = 0.05f, farClip = 50;

  // The stage root; its children are the models. Made on first need.
  GameObject* stage() const { return stage_.get(); }
  GameObject* ensureStage();
  // A model or any object below one, by object name (depth first); null when absent.
  GameObject* find(std::string_view name) const;
  // Camera to world for the renderer.
  Mat4 cameraToWorld() const;

  // Puts every object of the stage on the model layer and keeps their meshes out of the scene's
  // shadow map (call after adding objects to the stage by code).
  void adoptStage();

 protected:
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  ObjectRef stage_;
};

// Model kinds a template's model view can build: the parser reads the kind's own fields from
// the model's JSON object (reporting through `fields`, which names the file and field) and
// returns the builder, which makes the model's objects under `parent` and returns its root.
using UiModelBuilder = std::function<GameObject*(World& world, GameObject& parent)>;
using UiModelParser = std::function<UiModelBuilder(const nlohmann::json& model, const std::string& field,
                                                   const UiFields& fields)>;
// `ownFields` are the kind's field names (the common ones are always allowed).
void registerUiModelKind(const std::string& kind, std::vector<std::string> ownFields, UiModelParser parser);
// Registers the "modelView" element key (done with the engine's own keys).
void registerModelViewKey(UiTemplateRegistry& registry);

}  // namespace engine
