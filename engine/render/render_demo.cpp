/*
 * Builds a self-running showcase scene in code, with no asset files named. buildCourt creates the
 * camera, light, court, basket, shooter and ball and hands the light back; buildUi then builds the
 * canvas and ties its widgets and that light to a DemoHud. After that two components drive the
 * scene: DemoBall moves the ball, and DemoHud updates the score and clock and answers the button.
 * Everything else stays as it was built, apart from the particles and the trail.
 */
#include "engine/render/render_demo.h"

#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/atmosphere.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/particle_system.h"
#include "engine/scene3d/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/effects.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <fmt/format.h>

#include <cmath>

namespace engine::render {
namespace {

// The gloss travels as a named material property, which surfaceOf in the scene collector reads
// back under the same "_Glossiness" key; a misspelt key would leave the default gloss in place.
MaterialPtr lit(Color c, float gloss = 0.35f) {
  auto m = std::make_shared<Material>(ShaderKind::Lit, c);
  m->setFloat("_Glossiness", gloss);
  return m;
}

// Returns the object so that callers can go on to turn it, add components or switch off its
// shadow. For a child, callers pass the parent's position plus an offset, as the shooter's parts
// do, not the bare offset.
GameObject* meshObject(World& w, const char* name, MeshPtr mesh, MaterialPtr mat, Vec3 pos, GameObject* parent = nullptr) {
  GameObject* o = w.createObject(name, parent);
  o->transform().setPosition(pos);
  o->addComponent<MeshRenderer>(std::move(mesh), std::move(mat));
  return o;
}

// The ball bounces beside the shooter so its shadow walks across the floor.
class DemoBall : public Component {
 public:
  // The height follows |sin|, which gives sharp bounces about 1.2 s apart (pi / 2.6). It runs from
  // 0.12, the ball's radius, so the ball just touches the floor at y = 0, up to 1.22. The slower
  // sine and cosine drift x by 0.2 and z by 0.3 around (0.55, 1.0). Position is computed from the
  // total time, while the spin is added per frame and so is scaled by deltaTime.
  void update() override {
    t_ += world().time().deltaTime();
    float bounce = std::fabs(std::sin(t_ * 2.6f));
    transform().setPosition({0.55f + 0.2f * std::sin(t_ * 0.7f), 0.12f + 1.1f * bounce, 1.0f + 0.3f * std::cos(t_ * 0.7f)});
    transform().rotate({200 * world().time().deltaTime(), 0, 0});
  }

 private:
  float t_ = 0;
};

// The panel's live parts: a counting score, the shot clock ring, and the shadow button.
class DemoHud : public Component {
 public:
  // These start out unset and are filled in by buildUi as it creates the widgets. The methods
  // below test each one before use, so a missing widget just goes without updates.
  Ref<Text> score;
  Ref<Image> clock;
  Ref<Text> clockLabel;
  Ref<Text> buttonLabel;
  Ref<DirectionalLight> sun;

  void update() override {
    t_ += world().time().deltaTime();
    // Lies above 0 and at most 24: the clock starts full and jumps back to 24 after each full run.
    // After 6 s, 18 s are left and the ring is filled to 0.75.
    float left = 24.0f - std::fmod(t_, 24.0f);
    if (clock) clock->setFillAmount(left / 24.0f);
    // Rounds up, so the label shows a second until it has fully passed: 23.5 becomes 24.499 and
    // shows 24, while exactly 23 becomes 23.999 and shows 23.
    int shown = static_cast<int>(left + 0.999f);
    // The text is set just when the number changes, not each frame. lastClock_ starts at -1, which
    // the countdown cannot produce, so the first update writes the label.
    if (clockLabel && shown != lastClock_) {
      lastClock_ = shown;
      clockLabel->setText(fmt::format("{}", shown));
    }
    // Adds 50 points every 1.5 s. The multiplier steps up each 150 points and wraps after 4: at
    // 4.6 s the score is 150 and shows x2, and at 600 it is back to x1.
    int points = 50 * static_cast<int>(t_ / 1.5f);
    if (score && points != lastScore_) {
      lastScore_ = points;
      score->setText(fmt::format("Score <b>{}</b>  <color=#FFC34D>x{}</color>", points, 1 + (points / 150) % 4));
    }
  }
  // The light's own strength is the state, so there is no separate flag to keep in step. The label
  // is chosen after the switch and therefore names the new state.
  void toggleShadow() {
    if (!sun) return;
    sun->shadowStrength = sun->shadowStrength > 0 ? 0.0f : 0.5f;
    if (buttonLabel) buttonLabel->setText(sun->shadowStrength > 0 ? "SHADOWS: ON" : "SHADOWS: OFF");
  }

 private:
  float t_ = 0;
  int lastClock_ = -1, lastScore_ = -1;
};

RectTransform* rect(GameObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  auto* rt = o->addComponent<RectTransform>();
  rt->setAnchors(anchorMin, anchorMax);
  rt->setPivot(pivot);
  rt->setSizeDelta(size);
  rt->setAnchoredPosition(pos);
  return rt;
}

// Makes a text object whose pivot is its centre, so pos places the middle of the box and not its
// left edge. Raycasts are off so that a label lying over the button does not take the clicks meant
// for it.
Text* label(World& w, GameObject* parent, const char* name, std::string s, float size, TextAnchor align,
            Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 sizeDelta) {
  GameObject* o = w.createObject(name, parent);
  rect(o, anchorMin, anchorMax, {0.5f, 0.5f}, pos, sizeDelta);
  Text* t = o->addComponent<Text>();
  t->setText(std::move(s));
  t->setFontSize(size);
  t->alignment = align;
  t->raycastTarget = false;
  return t;
}

void buildCourt(World& w, DirectionalLight*& sunOut) {
  GameObject* camObj = w.createObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().setPosition({0, 1.9f, -2.8f});
  camObj->transform().lookAt({0, 1.72f, 4.4f});
  Camera* cam = camObj->addComponent<Camera>();
  cam->fieldOfView = 55;
  cam->nearClip = 0.1f;
  cam->farClip = 120;
  cam->clearFlags = ClearFlags::Skybox;

  GameObject* sunObj = w.createObject("Directional Light");
  // Points down, towards -x and away from the camera. A point at height h casts its shadow 0.3 h
  // along each of those axes, so the ball's centre at 1.22 lands about 0.37 to the side and 0.37
  // further off.
  sunObj->transform().setForward(glm::normalize(Vec3(-0.3f, -1.0f, 0.3f)));
  DirectionalLight* sun = sunObj->addComponent<DirectionalLight>();
  sun->intensity = 1.05f;
  sun->color = Color(1.0f, 0.96f, 0.9f);
  sun->shadowStrength = 0.5f;
  sunOut = sun;

  Atmosphere* air = w.createObject("Atmosphere")->addComponent<Atmosphere>();
  air->environment.fog = true;
  air->environment.fogColor = {0.2f, 0.22f, 0.3f};
  air->environment.fogStart = 18;
  air->environment.fogEnd = 70;
  air->environment.shadowDistance = 18;

  auto courtMat = lit(Color::white(), 0.55f);
  // The court texture runs 28 m along u: the plane is turned so the length runs along z,
  // with the basket's baseline at z = 6.
  courtMat->mainTexture = textures::courtPlanks(2048, 1024, Color::hex(0xD9A66B), Color::hex(0xC28B55), Color::white(), 64);
  courtMat->setFloat("_Specular", 0.25f);
  GameObject* court = meshObject(w, "Basketcourt", meshes::plane(28, 15), courtMat, {0, 0, -7.7f});
  court->transform().setEulerAngles({0, 90, 0});
  // Floors and walls only receive: leaving them out of the shadow map keeps it small and sharp.
  court->getComponent<MeshRenderer>()->castShadows = false;
  // The floor beyond the court, so the court does not float.
  auto apron = lit(Color::hex(0x3A3F4A), 0.1f);
  // Sits 0.01 below the court, because two surfaces at the same height would flicker where they
  // overlap.
  meshObject(w, "Apron", meshes::plane(40, 50), apron, {0, -0.01f, -8})->getComponent<MeshRenderer>()->castShadows = false;
  // Lit advertising boards along the far end and the sides close the court in.
  auto boards = std::make_shared<Material>(ShaderKind::Unlit, Color::hex(0x1F6FD1));
  auto boardsWarm = std::make_shared<Material>(ShaderKind::Unlit, Color::hex(0xF08A24));
  // The stripe is 0.22 deep against the board's 0.2 around the same centre, so its front stands
  // 0.01 proud at z = 9.39 and is not hidden inside the board.
  for (GameObject* b : {meshObject(w, "BoardsFar", meshes::box({30, 0.9f, 0.2f}), boards, {0, 0.45f, 9.5f}),
                        meshObject(w, "BoardsStripe", meshes::box({30, 0.12f, 0.22f}), boardsWarm, {0, 0.75f, 9.5f}),
                        meshObject(w, "BoardsLeft", meshes::box({0.2f, 0.9f, 26}), boards, {-9.5f, 0.45f, -3}),
                        meshObject(w, "BoardsRight", meshes::box({0.2f, 0.9f, 26}), boards, {9.5f, 0.45f, -3})})
    b->getComponent<MeshRenderer>()->castShadows = false;

  // The basket: pole, arm, board with its square, rim and net.
  auto steel = lit(Color::hex(0x7D8794), 0.6f);
  // Centred at half its height of 3.45, so the foot stands on y = 0. The arm spans z from 4.85 to
  // 6.35, which joins the pole at 6.3 to the back of the board.
  meshObject(w, "Pole", meshes::cylinder(0.09f, 3.45f, 20), steel, {0, 1.725f, 6.3f});
  meshObject(w, "Arm", meshes::box({0.12f, 0.12f, 1.5f}), steel, {0, 3.35f, 5.6f});
  meshObject(w, "Board", meshes::roundedBox({1.83f, 1.07f, 0.05f}, 0.02f), lit(Color(0.96f, 0.97f, 1.0f), 0.8f),
             {0, 3.43f, 4.82f});
  meshObject(w, "Square", meshes::box({0.61f, 0.47f, 0.01f}), lit(Color::hex(0xD8342B)), {0, 3.24f, 4.79f});
  // A second box in the board's colour turns the red one into a frame. Its front face is at z =
  // 4.781, 4 mm nearer the camera than the red face at 4.785, and it is 0.06 smaller each way,
  // leaving a border 0.03 wide.
  meshObject(w, "SquareInner", meshes::box({0.55f, 0.41f, 0.012f}), lit(Color(0.96f, 0.97f, 1.0f), 0.8f),
             {0, 3.24f, 4.787f});
  meshObject(w, "Ring_01", meshes::torus(0.2286f, 0.012f, 40, 10), lit(Color::hex(0xF2641F), 0.7f), {0, 3.05f, 4.4f});
  auto netMat = std::make_shared<Material>(ShaderKind::Cutout, Color(0.97f, 0.97f, 0.97f));
  // The far side of the net is seen from within, so back faces have to be drawn as well.
  netMat->doubleSided = true;
  meshObject(w, "Net", meshes::net(0.2286f, 0.14f, 0.42f, 14, 6, 0.008f), netMat, {0, 3.05f, 4.4f});

  // Rim fire.
  GameObject* fire = w.createObject("RingFire");
  fire->transform().setPosition({0, 3.07f, 4.4f});
  fire->transform().setEulerAngles({-90, 0, 0});
  // At 70 particles a second living at most 0.9 s, about 63 are alive at once, well within the 160
  // given here. The emitter radius of 0.23 follows the rim's 0.2286, so change the two together.
  ParticleSystem* ps = fire->addComponent<ParticleSystem>(160);
  ps->looping = true;
  ps->emissionRate = 70;
  ps->startLifetime = {0.5f, 0.9f};
  ps->startSpeed = {0.3f, 0.7f};
  ps->startSize = {0.08f, 0.16f};
  ps->shape = EmitterShape::Ring;
  ps->shapeRadius = 0.23f;
  ps->coneAngle = 10;
  ps->gravityModifier = -0.05f;
  ps->startColor = Color(1.0f, 0.55f, 0.15f, 0.9f);
  // Fades to zero alpha, so that a flame does not pop out of view at the end of its life.
  ps->colorOverLifetime = Gradient(Color(1, 1, 0.6f, 1), Color(1, 0.2f, 0.05f, 0));
  ps->endSizeFactor = 0.3f;
  ps->blend = BlendMode::Additive;

  // The shooter, from rounded primitives.
  auto jersey = lit(Color::hex(0x2453B3), 0.3f);
  auto skin = lit(Color::hex(0xC68A5E), 0.25f);
  GameObject* shooter = w.createObject("Shooter");
  const Vec3 at{-0.95f, 0, -0.9f};
  shooter->transform().setPosition(at);
  meshObject(w, "Legs", meshes::capsule(0.16f, 0.95f), lit(Color::hex(0x1E2430)), at + Vec3(0, 0.48f, 0), shooter);
  meshObject(w, "Body", meshes::roundedBox({0.5f, 0.62f, 0.3f}, 0.1f), jersey, at + Vec3(0, 1.25f, 0), shooter);
  meshObject(w, "Head", meshes::sphere(0.14f, 20, 14), skin, at + Vec3(0, 1.72f, 0), shooter);
  GameObject* arm = meshObject(w, "Arm", meshes::capsule(0.06f, 0.62f), skin, at + Vec3(0.28f, 1.55f, 0.1f), shooter);
  arm->transform().setEulerAngles({-35, 0, -20});

  // The ball, its trail and where a flick would send it.
  auto ballMat = lit(Color::white(), 0.3f);
  ballMat->mainTexture = textures::ballLook(0, 256);
  GameObject* ball = meshObject(w, "Ball", meshes::sphere(0.12f, 28, 18), ballMat, {0.55f, 1, 1.0f});
  // DemoBall sets the position on each update, so the start position above holds just until the
  // first one. The mesh radius of 0.12 must match the lowest height used there, or the ball would
  // sink into the floor or hover.
  ball->addComponent<DemoBall>();
  TrailRenderer* trail = ball->addComponent<TrailRenderer>(48);
  trail->startWidth = 0.16f;
  trail->endWidth = 0.0f;
  trail->time = 0.35f;
  trail->colorGradient = Gradient(Color(1, 0.85f, 0.5f, 0.7f), Color(1, 0.4f, 0.1f, 0));
  trail->material = std::make_shared<Material>(ShaderKind::Additive, Color::white());

  auto dotMesh = meshes::sphere(0.035f, 10, 8);
  const Vec3 from{-0.7f, 1.9f, -0.8f}, to{0, 3.15f, 4.4f};
  for (int i = 1; i <= 16; ++i) {
    // Dividing by 17 leaves out both ends, so the 16 dots run from 1/17 to 16/17 of the way.
    float t = static_cast<float>(i) / 17.0f;
    // A straight line plus a parabola, 4.4 t (1 - t), that is zero at both ends and 1.1 at the
    // middle. Halfway the line is at 2.525, so the arc passes through 3.625.
    Vec3 p = glm::mix(from, to, t) + Vec3(0, 2.2f * t * (1 - t) * 2.0f, 0);
    // Each dot needs its own material because its alpha differs, from about 0.82 at the hand to
    // 0.38 at the rim. The mesh is shared.
    auto m = std::make_shared<Material>(ShaderKind::UnlitTransparent, Color(1, 1, 1, 0.85f - 0.5f * t));
    meshObject(w, "Dot", dotMesh, m, p);
  }
}

// The HUD component is added to the canvas root first, and its references are filled in as the
// widgets appear. With a null sun the panel still runs, but the button changes nothing.
void buildUi(World& w, DirectionalLight* sun) {
  w.createObject("EventSystem")->addComponent<EventSystem>();
  GameObject* root = w.createObject("Canvas");
  root->addComponent<RectTransform>();
  Canvas* canvas = root->addComponent<Canvas>();
  canvas->referenceResolution = {720, 1280};
  canvas->matchWidthOrHeight = 0.5f;
  DemoHud* hud = root->addComponent<DemoHud>();
  hud->sun = sun;

  // The top panel stretches across the screen in either orientation.
  GameObject* panel = w.createObject("TopPanel", root);
  // The anchors span the parent's width, so the -48 leaves a margin of 24 units on each side
  // whatever the screen's shape.
  rect(panel, {0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 168});
  Image* bg = panel->addComponent<Image>();
  bg->shape = ImageShape::RoundedRect;
  bg->cornerRadius = 28;
  bg->color = Color(0.08f, 0.12f, 0.26f, 0.88f);
  bg->gradient = true;
  bg->gradientColor = Color(0.16f, 0.25f, 0.5f, 0.92f);
  bg->borderWidth = 3;
  bg->borderColor = Color(1, 0.78f, 0.3f, 0.9f);
  Shadow* panelShadow = panel->addComponent<Shadow>();
  panelShadow->effectDistance = {0, -8};
  panelShadow->effectColor = Color(0, 0, 0, 0.35f);

  Text* title = label(w, panel, "Title", "HOOPVANE", 46, TextAnchor::MiddleLeft, {0, 0.5f}, {0, 0.5f}, {190, 30},
                      {320, 64});
  title->setFontStyle(engine::FontStyle::Bold);
  title->color = Color(1, 0.82f, 0.35f, 1);
  title->gameObject().addComponent<Outline>()->effectColor = Color(0.3f, 0.1f, 0, 1);
  // Box centre 210 with width 360 starts at x = 30, as the title's 190 with width 320 does, so the
  // two left-aligned lines share an edge.
  Text* score = label(w, panel, "Score", "Score <b>0</b>", 32, TextAnchor::MiddleLeft, {0, 0.5f}, {0, 0.5f},
                      {210, -34}, {360, 48});
  hud->score = score;

  GameObject* coin = w.createObject("CoinIcon", panel);
  rect(coin, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-200, 30}, {44, 44});
  Image* coinImg = coin->addComponent<Image>();
  coinImg->shape = ImageShape::Icon;
  coinImg->icon = "coin";
  coinImg->color = Color(1, 0.8f, 0.2f, 1);
  Text* coins = label(w, panel, "Coins", "1,250", 34, TextAnchor::MiddleLeft, {1, 0.5f}, {1, 0.5f}, {-100, 30},
                      {140, 48});
  coins->gameObject().addComponent<Shadow>();
  for (int i = 0; i < 3; ++i) {
    GameObject* heart = w.createObject("Life", panel);
    // Steps of 52 with icons 40 wide leave gaps of 12; the centres are at -200, -148 and -96. The
    // third heart is faint white, as a life lost.
    rect(heart, {1, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-200 + 52.0f * static_cast<float>(i), -34}, {40, 40});
    Image* h = heart->addComponent<Image>();
    h->shape = ImageShape::Icon;
    h->icon = "heart";
    h->color = i < 2 ? Color(0.95f, 0.25f, 0.3f, 1) : Color(1, 1, 1, 0.25f);
  }

  // The shot clock: a ring track with a radial fill running down.
  GameObject* clock = w.createObject("Clock", root);
  rect(clock, {0, 1}, {0, 1}, {0.5f, 0.5f}, {110, -280}, {120, 120});
  Image* track = clock->addComponent<Image>();
  track->shape = ImageShape::Circle;
  track->color = Color(0.05f, 0.07f, 0.15f, 0.75f);
  GameObject* fill = w.createObject("ClockFill", clock);
  // Stretched over the track and 14 units smaller, which leaves 7 units of the track showing all
  // round.
  rect(fill, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-14, -14});
  Image* f = fill->addComponent<Image>();
  f->shape = ImageShape::Circle;
  f->color = Color(1, 0.55f, 0.15f, 0.9f);
  f->fillMethod = FillMethod::Radial360;
  f->fillOrigin = kRadialTop;
  // The filled part runs counter-clockwise from the top, so as DemoHud lowers the amount the gap
  // opens clockwise, like a clock hand sweeping.
  f->fillClockwise = false;
  hud->clock = f;
  Text* clockText = label(w, clock, "ClockText", "24", 44, TextAnchor::MiddleCenter, {0.5f, 0.5f}, {0.5f, 0.5f},
                          {0, 0}, {100, 60});
  clockText->setFontStyle(engine::FontStyle::Bold);
  clockText->gameObject().addComponent<Outline>()->effectColor = Color(0.2f, 0.05f, 0, 1);
  hud->clockLabel = clockText;

  // The button at the bottom switches the light's shadow between 0.5 and 0.
  Text* hint = label(w, root, "Hint", "Click the button to switch the shadow", 26, TextAnchor::MiddleCenter,
                     {0.5f, 0}, {0.5f, 0}, {0, 200}, {640, 40});
  hint->color = Color(1, 1, 1, 0.9f);
  hint->gameObject().addComponent<Shadow>()->effectDistance = {2, -2};
  GameObject* button = w.createObject("ShadowButton", root);
  rect(button, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {420, 110});
  Image* bi = button->addComponent<Image>();
  bi->shape = ImageShape::RoundedRect;
  // Half the height of 110, which rounds the ends into full semicircles.
  bi->cornerRadius = 55;
  bi->color = Color(0.96f, 0.45f, 0.12f, 1);
  bi->gradient = true;
  bi->gradientColor = Color(1, 0.78f, 0.25f, 1);
  bi->borderWidth = 4;
  bi->borderColor = Color(1, 1, 1, 0.9f);
  Shadow* bs = button->addComponent<Shadow>();
  bs->effectDistance = {0, -6};
  bs->effectColor = Color(0.2f, 0.05f, 0, 0.5f);
  Button* b = button->addComponent<Button>();
  // The handler keeps a Ref instead of the raw pointer, and tests it at the time of the click.
  Ref<DemoHud> hudRef(hud);
  b->onClick.add([hudRef] {
    if (hudRef) hudRef->toggleShadow();
  });
  // The starting text must agree with the shadow strength buildCourt sets, since the label is not
  // written again until the first click.
  Text* bl = label(w, button, "Label", "SHADOWS: ON", 38, TextAnchor::MiddleCenter, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  bl->setFontStyle(engine::FontStyle::Bold);
  bl->color = Color(0.25f, 0.08f, 0.02f, 1);
  hud->buttonLabel = bl;
}

}  // namespace

void buildRenderDemo(World& world) {
  DirectionalLight* sun = nullptr;
  // Has to come first: it fills in sun, which buildUi stores in the HUD for the button.
  buildCourt(world, sun);
  buildUi(world, sun);
}

void registerRenderDemoScene(World& world, const std::string& name) { world.registerScene(name, buildRenderDemo); }

}  // namespace engine::render
