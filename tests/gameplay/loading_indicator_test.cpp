// The bridge's loading indicator: its layout on the screen, switching it on and off by
// request, and the spinner's turn with the frame time.
#include "bridge/external_interface_handler.h"
#include "test_support.h"

#include <map>
#include <optional>

namespace {

using T = eEXTERNAL_REQ_TYPE;

// A renderer stand-in with textures of given sizes that records what a GUI pass draws.
class RecordingCanvas : public BridgeCanvas {
 public:
  // Draws leave angle and pivot at zero, and a rotation leaves the rectangle empty, so a test
  // reads just the fields that belong to its kind of operation.
  struct Op {
    std::string what;  // texture name, or "rotate"
    GuiRect rect;
    float angle = 0;
    engine::Vec2 pivot{0, 0};
  };
  // A name missing from the size table counts as a texture that cannot be loaded, so a test
  // removes a texture by erasing its entry.
  std::optional<GuiTexture> LoadBuiltinTexture(const std::string& name) override {
    auto it = sizes.find(name);
    if (it == sizes.end()) return std::nullopt;
    return GuiTexture{name, it->second.first, it->second.second};
  }
  void DrawTexture(const GuiRect& rect, const GuiTexture& texture) override { ops.push_back({texture.name, rect}); }
  void RotateAroundPivot(float degrees, engine::Vec2 pivot) override { ops.push_back({"rotate", {}, degrees, pivot}); }
  bool ReadScreenRGB(int&, int&, std::vector<uint8_t>&) override { return false; }

  std::map<std::string, std::pair<int, int>> sizes;
  std::vector<Op> ops;
};

class LoadingIndicatorTest : public testsupport::WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // The canvas is built here but not connected, because the moment of connection, before or
    // after Initialize, is what some tests vary.
    canvas = std::make_shared<RecordingCanvas>();
    // The spinner's width is odd on purpose of the layout check, where halving it has to round
    // down.
    canvas->sizes = {{"bg", {300, 200}}, {"loading_indicator", {101, 50}}};
    world().input().setScreenSize(720, 1280);
  }
  std::shared_ptr<RecordingCanvas> canvas;
};

TEST_F(LoadingIndicatorTest, LayoutCentresBackdropAndSpinnerAbovetheCentre) {
  ExternalInterfaceHandler::SetCanvas(canvas);
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Initialize, "");
  const LoadingIndicator& li = gateway->mLoadingIndicator;
  // The backdrop is centred on the 720 x 1280 screen: 360 - 300 / 2 = 210 and 640 - 200 / 2 = 540.
  EXPECT_EQ(li.rect1, (GuiRect{210, 540, 300, 200}));
  // The pivot lies 20 above the middle of the screen, 640 - 20 = 620, and the spinner is centred
  // on it: its top is 620 - 50 / 2 = 595.
  EXPECT_EQ(li.pivotPoint, engine::Vec2(360, 620));
  // Integer half of the odd width: 101 / 2 = 50.
  EXPECT_EQ(li.rect2, (GuiRect{310, 595, 101, 50}));
  EXPECT_EQ(li.speed, 200);
  EXPECT_FALSE(li.drawing);
}

TEST_F(LoadingIndicatorTest, DrawsOnlyWhileSwitchedOnAndTurns200DegreesASecond) {
  ExternalInterfaceHandler::SetCanvas(canvas);
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Initialize, "");
  // The step sets the frame time that a later GUI pass uses to advance the angle.
  world().step(0.05f);
  gateway->OnGUI();
  EXPECT_TRUE(canvas->ops.empty());

  gateway->SendRequest(T::StartLoadingScreen, "");
  gateway->OnGUI();  // frame time 0.05 s: the next pass turns 10 degrees further
  world().step(0.05f);
  gateway->OnGUI();
  // Two passes of three operations each; the assertion ends the test on a mismatch, which keeps
  // the indexing below in range.
  ASSERT_EQ(canvas->ops.size(), 6u);
  const std::vector<std::string> order = {"bg", "rotate", "loading_indicator", "bg", "rotate", "loading_indicator"};
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(canvas->ops[i].what, order[i]) << i;
  EXPECT_EQ(canvas->ops[0].rect, gateway->mLoadingIndicator.rect1);
  EXPECT_EQ(canvas->ops[2].rect, gateway->mLoadingIndicator.rect2);
  // A pass draws with the current angle and advances it afterwards, so the first one shows 0, the
  // second 10, and 20 is stored for a third.
  EXPECT_FLOAT_EQ(canvas->ops[1].angle, 0.0f);
  EXPECT_EQ(canvas->ops[1].pivot, engine::Vec2(360, 620));
  EXPECT_NEAR(canvas->ops[4].angle, 10.0f, 1e-4f);
  EXPECT_NEAR(gateway->mLoadingIndicator.rotAngle, 20.0f, 1e-4f);

  gateway->SendRequest(T::StopLoadingScreen, "");
  // The six operations recorded so far are dropped, so whatever remains would come from the pass
  // after the stop.
  canvas->ops.clear();
  gateway->OnGUI();
  EXPECT_TRUE(canvas->ops.empty());
}

TEST_F(LoadingIndicatorTest, SpinnerAngleStaysWithinOneTurn) {
  ExternalInterfaceHandler::SetCanvas(canvas);
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Initialize, "");
  gateway->SendRequest(T::StartLoadingScreen, "");
  for (int i = 0; i < 20; ++i) {  // 20 x 0.25 s x 200 = 1000 degrees
    world().step(0.25f);
    gateway->OnGUI();
  }
  // Each pass adds 50 degrees, and two full turns are taken off the total: 1000 - 2 x 360 = 280.
  EXPECT_NEAR(gateway->mLoadingIndicator.rotAngle, 280.0f, 1e-3f);
}

TEST_F(LoadingIndicatorTest, NothingIsDrawnWithoutTheBackdrop) {
  // The entry goes before Initialize. The spinner's texture can still be loaded, yet neither it
  // nor a rotation may be recorded.
  canvas->sizes.erase("bg");
  ExternalInterfaceHandler::SetCanvas(canvas);
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Initialize, "");
  gateway->SendRequest(T::StartLoadingScreen, "");
  gateway->OnGUI();
  EXPECT_TRUE(canvas->ops.empty());
}

TEST_F(LoadingIndicatorTest, WithoutRendererAtStartTheIndicatorIsNotLaidOut) {
  ExternalInterfaceHandler* gateway = ExternalInterfaceHandler::Instance();
  gateway->SendRequest(T::Initialize, "");
  // The base fixture clears both the canvas and the captured log, so this one line comes from the
  // Initialize above.
  EXPECT_EQ(testsupport::CountLogged("ExternalInterfaceHandler: no renderer connected; the loading indicator is not drawn"), 1);
  ExternalInterfaceHandler::SetCanvas(canvas);  // connected too late for this run
  gateway->SendRequest(T::StartLoadingScreen, "");
  gateway->OnGUI();
  // Starting the loading screen does not make up for the layout missed at Initialize, even though
  // a canvas is connected by now.
  EXPECT_TRUE(canvas->ops.empty());
}

}  // namespace
