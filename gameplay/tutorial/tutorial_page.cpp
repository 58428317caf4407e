/*
 * Makes the tutorial overlay available as a prefab built from a UI template. Two element keys are
 * registered first, since the template's elements are read through them: one attaches the lesson
 * script, the other a component that follows the camera's zoom. Parsing a key checks the JSON and
 * returns a spawner, which runs later for an instance of the template. The template is loaded once
 * and kept, while the prefab is registered anew on the world passed in.
 */
#include "gameplay/tutorial/tutorial_page.h"

#include "gameplay/tutorial/tutorial_script.h"

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_fields.h"
#include "engine/ui/ui_template.h"

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

using json = nlohmann::json;
using F = engine::UiFields;

namespace {

// Paths below the template root of the script's canvas objects; an absent optional one links nothing.
struct TutorialLinks {
  std::vector<std::string> pathImg;
  std::optional<std::string> handRelease, handPress, hand, lefEnd, middle, up;
};

// An absent path and a null object both end up as an empty reference, which the script's helpers
// tolerate.
engine::ObjectRef Resolve(engine::UiInstanceContext& ctx, const std::optional<std::string>& path) {
  return path ? engine::ObjectRef(ctx.resolve(*path)) : engine::ObjectRef();
}

// Runs when the template is loaded, not when it is instantiated, so key and path errors are
// reported with their field name before any overlay exists.
engine::UiSpawner ParseTutorialScript(const json& v, const std::string& field, engine::UiLoadContext& ctx) {
  const F& f = ctx.fields;
  f.object(v, field);
  f.allowOnly(v, field, {"_PathImg", "_GoHandRelease", "_HandPressImg", "_HandImg", "_GoLefEnd", "_GoMiddle", "_GoUp"});
  // The lesson cannot run without its hand and way points.
  for (const char* key : {"_HandImg", "_GoLefEnd", "_GoMiddle", "_GoUp"})
    if (!F::has(v, key)) f.fail(F::join(field, key), "missing");
  // Keeps a missing key apart from a given path, so that only paths really present are validated
  // and resolved.
  auto optional = [&](const char* key) -> std::optional<std::string> {
    if (!F::has(v, key)) return std::nullopt;
    return ctx.path(v[key], F::join(field, key));
  };
  TutorialLinks links;
  if (F::has(v, "_PathImg")) {
    const std::string pf = F::join(field, "_PathImg");
    const json& dots = f.array(v["_PathImg"], pf);
    // The order in the array is kept, and it matters: the script uses a dot's index as its step
    // along the curve.
    for (size_t i = 0; i < dots.size(); ++i) links.pathImg.push_back(ctx.path(dots[i], F::index(pf, i)));
  }
  links.handRelease = optional("_GoHandRelease");
  links.handPress = optional("_HandPressImg");
  links.hand = optional("_HandImg");
  links.lefEnd = optional("_GoLefEnd");
  links.middle = optional("_GoMiddle");
  links.up = optional("_GoUp");

  // The links are captured by value because the spawner outlives this parse and may run for many
  // copies of the overlay.
  return [links](engine::GameObject& obj, engine::UiInstanceContext& ictx) {
    engine::Ref<TutorialScript> script(obj.addComponent<TutorialScript>());
    // Linking is deferred because the paths can name elements that have not been created when this
    // one is. The context is captured by reference, so the deferred work must run while that
    // context is still alive.
    ictx.defer([links, script, &ictx] {
      TutorialScript* s = script.get();
      // The reference is checked because the component may be gone by the time the deferred step
      // runs.
      if (!s) return;
      s->_PathImg.clear();
      for (const std::string& p : links.pathImg) s->_PathImg.emplace_back(ictx.resolve(p));
      s->_GoHandRelease = Resolve(ictx, links.handRelease);
      s->_HandPressImg = Resolve(ictx, links.handPress);
      s->_HandImg = Resolve(ictx, links.hand);
      s->_GoLefEnd = Resolve(ictx, links.lefEnd);
      s->_GoMiddle = Resolve(ictx, links.middle);
      s->_GoUp = Resolve(ictx, links.up);
    });
  };
}

// Keeps a canvas element over the court as the gameplay camera's lens widens on a tall screen:
// its offset from the screen's centre and its size shrink by the same factor as the picture
// (the element is anchored at the centre). On a screen the lens spans as authored, nothing moves.
class FollowsCameraZoom : public engine::Component {
 public:
  // The authored position and scale are stored before the first adjustment, which then runs at
  // once so that the element does not wait for the next lateUpdate.
  void start() override {
    if (auto* rt = gameObject().getComponent<engine::RectTransform>()) {
      mV2Authored = rt->anchoredPosition();
      mV3AuthoredScale = rt->localScale();
      mbReady = true;
    }
    lateUpdate();
  }
  void lateUpdate() override {
    auto* rt = gameObject().getComponent<engine::RectTransform>();
    engine::Camera* cam = engine::Camera::main(world());
    if (!mbReady || !rt || !cam || cam->orthographic()) return;
    // The factor is the ratio of the half-angle tangents, because the height a perspective lens
    // covers at a given distance grows with that tangent. With an authored angle of 60 degrees and
    // an actual one of 90 it is 0.577 / 1, so an offset of 100 becomes about 57.7.
    const float k = std::tan(0.5f * cam->fieldOfView * engine::kDeg2Rad) /
                    std::tan(0.5f * cam->verticalFieldOfView() * engine::kDeg2Rad);
    // The stored factor starts at 1, so a lens that spans as authored never touches the layout,
    // and an unchanged zoom costs no rewrite.
    if (k == mfZoom) return;
    mfZoom = k;
    // Scaling starts from the authored values, not the current ones; otherwise successive zoom
    // changes would multiply up.
    rt->setAnchoredPosition(mV2Authored * k);
    rt->setLocalScale(engine::Vec3(mV3AuthoredScale.x * k, mV3AuthoredScale.y * k, mV3AuthoredScale.z));
  }

 private:
  bool mbReady = false;
  float mfZoom = 1;
  engine::Vec2 mV2Authored{0};
  engine::Vec3 mV3AuthoredScale{1};
};

// The key takes an object without any fields; its presence alone attaches the component.
engine::UiSpawner ParseFollowsCameraZoom(const json& v, const std::string& field, engine::UiLoadContext& ctx) {
  ctx.fields.object(v, field);
  ctx.fields.allowOnly(v, field, {});
  return [](engine::GameObject& obj, engine::UiInstanceContext&) { obj.addComponent<FollowsCameraZoom>(); };
}

}  // namespace

void RegisterTutorialTemplateKey() {
  // The static's initializer runs once per process, even with several callers, so neither key is
  // registered twice.
  static const bool registered = [] {
    engine::UiTemplateRegistry::instance().registerElementKey("tutorialScript", 300, ParseTutorialScript);
    engine::UiTemplateRegistry::instance().registerElementKey("followsCameraZoom", 310, ParseFollowsCameraZoom);
    return true;
  }();
  (void)registered;
}

bool RegisterTutorialPrefab(engine::World& world, std::string& error) {
  RegisterTutorialTemplateKey();
  static std::shared_ptr<const engine::UiTemplate> tmpl;
  static std::string loadError;
  // A failed load is remembered as well: with the reason kept in loadError, later calls neither
  // read the file nor log again, and return the same reason.
  if (!tmpl && loadError.empty()) {
    tmpl = engine::UiTemplate::loadFile(TutorialTemplateFile, loadError);
    if (!tmpl) engine::log::warningf("Tutorial: {}", loadError);
  }
  if (!tmpl) {
    error = loadError;
    return false;
  }
  // The local copy gives the prefab function its own share of the template, since a static
  // variable cannot be captured by a lambda.
  std::shared_ptr<const engine::UiTemplate> page = tmpl;
  world.registerPrefab(TutorialPrefabName,
                       [page](engine::World& w, engine::GameObject* parent) { return page->instantiate(w, parent); });
  error.clear();
  return true;
}
