// Colour actions: GUI item colours, material colours and floats, vertex colours.
#include "probe.h"

#include "actions/item_color.h"
#include "actions/material.h"
#include "actions/vertex_color.h"

#include "engine/core/world.h"
#include "engine/scene3d/mesh_renderer.h"

#include <gtest/gtest.h>

using namespace QMFramework::CAction;
using engine::Color;
using hvtest::stepsUntilDone;

namespace {

// Stands in for a GUI item: a component with its own colour operations.
class ColorItem : public engine::Component {
 public:
  Color GetColor() { return color; }
  void SetColor(Color c) {
    color = c;
    ++sets;
  }
  Color color = Color::white();
  // Counts SetColor calls only; tests that assign color directly leave it alone.
  int sets = 0;
};

::testing::AssertionResult nearColor(const Color& a, const Color& b, float tol = 1e-5f) {
  if (engine::approximately(a, b, tol)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r
                                       << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

// Gives all three vertices the same colour; tests then change or clear the colours for their own
// case.
engine::MeshPtr triangle(Color c) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  mesh->indices = {0, 1, 2};
  mesh->colors.assign(3, c);
  return mesh;
}

}  // namespace

TEST(ItemColor, FadesAlphaOnlyOverHalfASecond) {
  engine::World w;
  auto* item = w.createObject("Item")->addComponent<ColorItem>();
  auto fade = CUIChageColorTo::ChangeColorTo(item, {1, 1, 1, 0}, 0.5f);
  fade->runAction();
  // Half of the 0.5 s has passed, so alpha is halfway from 1 to 0.
  fade->Update(0.25f);
  EXPECT_TRUE(nearColor(item->color, {1, 1, 1, 0.5f}));
  // The update above used 0.25 s. The remaining 0.25 s at 0.02 per step is 12.5 steps, so the 13th
  // finishes.
  EXPECT_EQ(stepsUntilDone(*fade, 0.02f), 13);  // 0.5 s in all at 0.02 per step: 25 steps
  // Compared exactly: the action must end on the given colour itself, without a rounding
  // remainder.
  EXPECT_EQ(item->color, Color(1, 1, 1, 0));
}

TEST(ItemColor, TakesTheStartFromTheItemWhenRunAndSurvivesItsDestruction) {
  engine::World w;
  auto* item = w.createObject("Item")->addComponent<ColorItem>();
  item->color = {0, 0, 1, 1};
  auto change = CUIChageColorTo::ChangeColorTo(item, {1, 0, 0, 1}, 1);
  item->color = {0, 1, 0, 1};  // changed after creation: the run reads this one
  change->runAction();
  change->Update(0.5f);
  // Halfway from green to red. A start taken at creation would have been blue and given (0.5, 0,
  // 0.5).
  EXPECT_TRUE(nearColor(item->color, {0.5f, 0.5f, 0, 1}));
  // Copied while the item still exists, because the pointer must not be read after the
  // destruction.
  const int sets = item->sets;
  w.destroy(&item->gameObject());
  w.step(0.02f);
  change->Update(0.25f);  // the item is gone: nothing is written
  // 0.75 s of the 1 s have passed, so the action is still running even though its item is gone.
  EXPECT_EQ(change->State(), ActionState::ActionRun);
  // One write from one update, so runAction alone wrote nothing.
  EXPECT_EQ(sets, 1);
  // No expectation follows; the check is that running on a null item returns normally.
  CUIChageColorTo::ChangeColorTo(static_cast<ColorItem*>(nullptr), {1, 1, 1, 1}, 0)->runAction();
}

TEST(ItemColor, ZeroDurationAndSkipBeforeRunEndOnTheEndColour) {
  engine::World w;
  auto* item = w.createObject("Item")->addComponent<ColorItem>();
  CUIChageColorTo::ChangeColorTo(item, {0.2f, 0.4f, 0.6f, 0.8f}, 0)->runAction();
  EXPECT_EQ(item->color, Color(0.2f, 0.4f, 0.6f, 0.8f));
  // Never run, yet skipping must still put the end colour on the item.
  CUIChageColorTo::ChangeColorTo(item, {1, 0, 0, 1}, 1)->skipAction();
  EXPECT_EQ(item->color, Color(1, 0, 0, 1));
}

TEST(MaterialActions, MainColourAndNamedFloat) {
  auto material = std::make_shared<engine::Material>(engine::ShaderKind::Cutout, Color(0, 0, 0, 1));
  material->setFloat("CutOff", 0.2f);
  auto param = CChangeShaderParamTo::ChangeParameterOf(material, "CutOff", 1, 1);
  auto color = CChangeMaterialColorTo::ChangeColor(material, {1, 0.5f, 0, 0}, 1);
  param->runAction();
  color->runAction();
  param->Update(0.5f);
  color->Update(0.5f);
  // Halfway from 0.2 to 1 is 0.6. The colour moves all four components the same way, so alpha
  // falls from 1 to 0.5.
  EXPECT_NEAR(material->getFloat("CutOff"), 0.6f, 1e-6f);
  EXPECT_TRUE(nearColor(material->color, {0.5f, 0.25f, 0, 0.5f}));
  stepsUntilDone(*param, 0.5f);
  stepsUntilDone(*color, 0.5f);
  EXPECT_EQ(material->getFloat("CutOff"), 1.0f);
  EXPECT_EQ(material->color, Color(1, 0.5f, 0, 0));
  // A float the material never had starts from its default 0.
  auto fresh = CChangeShaderParamTo::ChangeParameterOf(material, "_RimWidth", 0.4f, 1);
  fresh->runAction();
  // Half of the way from 0 to 0.4.
  fresh->Update(0.5f);
  EXPECT_NEAR(material->getFloat("_RimWidth"), 0.2f, 1e-6f);
  // No material: runs and completes without effect.
  auto none = CChangeMaterialColorTo::ChangeColor(nullptr, {1, 1, 1, 1}, 0.5f);
  none->runAction();
  // The full 0.5 s still has to pass, in two steps of 0.25.
  EXPECT_EQ(stepsUntilDone(*none, 0.25f), 2);
}

TEST(VertexColor, AbsoluteChangeSetsEveryVertexFromTheFirstOnesColour) {
  engine::World w;
  engine::GameObject* o = w.createObject("Mesh");
  auto mesh = triangle({0, 0, 0, 1});
  mesh->colors[1] = {1, 1, 1, 1};  // only the first vertex gives the start
  auto* renderer = o->addComponent<engine::MeshRenderer>(mesh, nullptr);
  // Leaves the renderer as the holder of the mesh, so this test is not about the copying of shared
  // meshes.
  mesh.reset();
  auto change = CChangeVertexColorTo::ChangeColor(o, {1, 0, 0, 1}, 1);
  change->runAction();
  // Read after runAction, so the increase expected below must come from the update.
  const uint64_t version = renderer->mesh->version();
  change->Update(0.5f);
  // Halfway from the first vertex's black to red. Had vertex 1 started from its own white, it
  // would be at (1, 0.5, 0.5).
  for (const Color& c : renderer->mesh->colors) EXPECT_TRUE(nearColor(c, {0.5f, 0, 0, 1}));
  EXPECT_GT(renderer->mesh->version(), version);  // the renderer is told to upload again
  stepsUntilDone(*change, 0.5f);
  for (const Color& c : renderer->mesh->colors) EXPECT_EQ(c, Color(1, 0, 0, 1));
}

TEST(VertexColor, MeshWithoutColoursStartsFromWhite) {
  engine::World w;
  engine::GameObject* o = w.createObject("Mesh");
  auto mesh = triangle({0, 0, 0, 1});
  mesh->colors.clear();
  auto* renderer = o->addComponent<engine::MeshRenderer>(mesh, nullptr);
  mesh.reset();
  auto change = CChangeVertexColorTo::ChangeColor(o, {0, 0, 0, 1}, 1);
  change->runAction();
  change->Update(0.25f);
  // An assertion that ends the test, since the next line would index past an empty colour list.
  ASSERT_EQ(renderer->mesh->colors.size(), 3u);
  // A quarter of the way from white to black leaves 0.75, while alpha is 1 at both ends.
  EXPECT_TRUE(nearColor(renderer->mesh->colors[2], {0.75f, 0.75f, 0.75f, 1}));
  // An object without a mesh: nothing to change, the action still completes.
  auto bare = CChangeVertexColorTo::ChangeColor(w.createObject("Bare"), {1, 1, 1, 1}, 0.5f);
  bare->runAction();
  EXPECT_EQ(stepsUntilDone(*bare, 0.25f), 2);
}

TEST(VertexColor, SharedMeshIsCopiedSoOtherObjectsKeepTheirColours) {
  engine::World w;
  auto shared = triangle({0, 0, 1, 1});
  auto* a = w.createObject("A")->addComponent<engine::MeshRenderer>(shared, nullptr);
  auto* b = w.createObject("B")->addComponent<engine::MeshRenderer>(shared, nullptr);
  // The mesh has three holders here: the local pointer and both renderers. Duration 0 applies the
  // colour during runAction, so no update is needed.
  CChangeVertexColorTo::ChangeColor(&a->gameObject(), {1, 1, 0, 1}, 0)->runAction();
  EXPECT_EQ(a->mesh->colors[0], Color(1, 1, 0, 1));
  EXPECT_EQ(b->mesh->colors[0], Color(0, 0, 1, 1));
  // The other renderer still holds the original object, so the copy went to the one that was
  // changed.
  EXPECT_EQ(b->mesh, shared);
}

TEST(VertexColor, RelativeChangeWrapsComponentsRoundInsteadOfSaturating) {
  engine::World w;
  engine::GameObject* o = w.createObject("Mesh");
  auto* renderer = o->addComponent<engine::MeshRenderer>(triangle({0.75f, 0.5f, 0.9f, 1}), nullptr);
  auto change = CChangeVertexColorBy::ChangeColor(o, {0.5f, -0.75f, 0.3f, 0}, 1);
  change->runAction();
  // Each of the four steps adds a quarter of the change: 0.125 to red, -0.1875 to green and 0.075
  // to blue.
  EXPECT_EQ(stepsUntilDone(*change, 0.25f), 4);
  // Green shows that wrapping happens on every step: wrapped once at the end, 0.5 - 0.75 = -0.25
  // would give 0.25 instead of 0.125.
  for (const Color& c : renderer->mesh->colors) {
    EXPECT_NEAR(c.r, 0.25f, 1e-5f);  // 0.75 + 0.5
    // Wrapped on every step: 0.5, 0.3125, 0.125, |-0.0625|, then 0.0625 - 0.1875 = |-0.125|.
    EXPECT_NEAR(c.g, 0.125f, 1e-5f);
    // Blue runs 0.975, then 1.05 wrapped to 0.05, then 0.125 and 0.2.
    EXPECT_NEAR(c.b, 0.2f, 1e-5f);   // 0.9 + 0.3
    EXPECT_EQ(c.a, 1.0f);            // untouched opaque alpha stays opaque
  }
}

TEST(VertexColor, ComponentWrap) {
  struct Case {
    float in, out;
  };
  // Values from 0 to 1 stay as they are, including 1 itself. Above 1 the whole part is dropped, so
  // 2 gives 0 although 1 stays 1. Negative values lose their sign as well: -0.25 gives 0.25 and
  // -1.5 gives 0.5.
  const Case cases[] = {{0.5f, 0.5f}, {0, 0}, {1, 1}, {1.2f, 0.2f}, {2, 0}, {2.75f, 0.75f}, {-0.25f, 0.25f},
                        {-1, 0}, {-1.5f, 0.5f}};
  for (const Case& c : cases) EXPECT_NEAR(WrapColorComponent(c.in), c.out, 1e-6f) << c.in;
}
