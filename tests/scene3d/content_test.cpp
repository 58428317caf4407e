/*
 * Feeds small JSON documents to the clip, shooter and material loaders, then checks the game's own
 * shooter content. The loader tests write their text into a temporary directory, load it by path
 * and look at either the parsed result or the error text, which has to start with the file and
 * name the faulty field. The shooter tests load the definition, build it into a fresh World and
 * inspect the resulting objects, stepping the world where an animation has to run. The content
 * root is shared by the whole process, so the test that changes it puts it back before it ends.
 */
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/animation.h"
#include "engine/scene3d/clip_loader.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/material_json.h"
#include "engine/scene3d/mesh_renderer.h"
#include "engine/scene3d/shooter.h"

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <set>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Only the clips listed here are checked by EveryClipLoadsAndAnimatesJointsTheShooterHas, so a new
// shooter clip needs its name added. The names are passed unchanged to the animation's clip
// lookup.
const char* const kShooterClips[] = {"Tap",     "TapIdleTransit", "Idle",    "Throw",  "ThrowIdle",
                                     "Release", "Success_1",      "Failure", "WalkTap"};

// Scratch directory that lives as long as the object. It has to be created inside a running test,
// because the directory is named after the current test and GoogleTest has no current test info
// outside one.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() / ("hv_scene3d_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                         "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The name of a parameterised test contains a slash, as in NameTheFileAndTheField/NoBall, so
    // the path can be two levels deep and both have to be created.
    fs::create_directories(path_);
  }
  ~TempDir() {
    // With an error code a failed removal is ignored. The throwing overload would end the program,
    // since destructors are noexcept by default.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string write(const std::string& name, const std::string& text) const {
    std::string p = (path_ / name).string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a loader opens it. Opening truncates, so writing the same name again replaces
    // the old text.
    std::ofstream(p) << text;
    return p;
  }
  // Gives the path without creating the file, which is how a test gets a name that does not exist.
  std::string path(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// One malformed document and the field its error must name. The name also becomes the test's
// suffix, so it may hold only letters, digits and underscores and must be unique within its suite.
struct BadFile {
  const char* name;
  const char* text;
  const char* field;  // expected in the message after the file name
};

// Test names in listings, not byte dumps.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.name; }

class ClipLoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(ClipLoaderErrors, NameTheFileAndTheFieldInOneLine) {
  TempDir dir;
  std::string file = dir.write(std::string(GetParam().name) + ".json", GetParam().text);
  ClipLoad load = loadClipFile(file);
  EXPECT_EQ(load.clip, nullptr);
  // Searching backwards from position 0 can match only at position 0, so this means "starts with
  // the file name".
  EXPECT_EQ(load.error.rfind(file + ": ", 0), 0u) << load.error;
  // The field is matched with its delimiters, so a message about tracks[0].keys[1] does not pass
  // for a case that expects tracks[0].keys or tracks.
  EXPECT_NE(load.error.find(std::string(": ") + GetParam().field + ":"), std::string::npos) << load.error;
  EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ClipLoaderErrors,
    ::testing::Values(
        BadFile{"NotJson", "{\"name\": \"Tap\",\n \"tracks\": [", "(document)"},
        BadFile{"NoName", R"({"tracks": []})", "name"},
        BadFile{"BadWrap", R"({"name": "T", "wrap": "bounce", "tracks": []})", "wrap"},
        BadFile{"TracksNotArray", R"({"name": "T", "tracks": {}})", "tracks"},
        BadFile{"BadProperty", R"({"name": "T", "tracks": [{"path": "A", "property": "colour", "keys": [[0,1,2,3]]}]})",
                "tracks[0].property"},
        BadFile{"ShortKey",
                R"({"name": "T", "tracks": [{"path": "A", "property": "position", "keys": [[0,0,0,0],[1,2,3]]}]})",
                "tracks[0].keys[1]"},
        BadFile{"TextInKey",
                R"({"name": "T", "tracks": [{"path": "A", "property": "scale", "keys": [[0,1,"x",1]]}]})",
                "tracks[0].keys[0][2]"},
        BadFile{"TimesBackwards",
                R"({"name": "T", "tracks": [{"path": "A", "property": "scale", "keys": [[0.5,1,1,1],[0.2,1,1,1]]}]})",
                "tracks[0].keys[1][0]"},
        BadFile{"NoKeys", R"({"name": "T", "tracks": [{"path": "A", "property": "rotation", "keys": []}]})",
                "tracks[0].keys"},
        BadFile{"ZeroLength", R"({"name": "T", "tracks": []})", "length"},
        BadFile{"EventOutside",
                R"({"name": "T", "length": 1, "tracks": [], "events": [{"time": 2, "function": "OnTapBounce"}]})",
                "events[0].time"},
        BadFile{"EventNoFunction", R"({"name": "T", "length": 1, "tracks": [], "events": [{"time": 0.5}]})",
                "events[0].function"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(ClipLoader, MissingFileIsNamed) {
  TempDir dir;
  // The directory exists but nothing was written into it, so only the file itself is missing.
  ClipLoad load = loadClipFile(dir.path("Nope.json"));
  EXPECT_EQ(load.clip, nullptr);
  EXPECT_NE(load.error.find("Nope.json: cannot be opened"), std::string::npos) << load.error;
}

TEST(ClipLoader, ReadsTracksEventsAndDefaults) {
  TempDir dir;
  // The events are listed in reverse time order and no length is given, so the checks below cover
  // both the sorting and the length taken from the keys.
  std::string file = dir.write("Wave.json", R"({"name": "Wave", "wrap": "loop",
    "events": [{"time": 0.5, "function": "B", "string": "s", "float": 2}, {"time": 0.25, "function": "A"}],
    "tracks": [{"path": "Arm", "property": "rotation", "interpolation": "linear",
                "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0], [0.75, 0, 0, 0]]}]})");
  ClipLoad load = loadClipFile(file);
  ASSERT_NE(load.clip, nullptr) << load.error;
  EXPECT_EQ(load.clip->name, "Wave");
  EXPECT_EQ(load.clip->wrap, ClipWrap::Loop);
  EXPECT_FLOAT_EQ(load.clip->length, 0.75f);  // the last key
  ASSERT_EQ(load.clip->events.size(), 2u);
  EXPECT_EQ(load.clip->events[0].function, "A");  // sorted by time
  EXPECT_EQ(load.clip->events[1].stringParameter, "s");
  EXPECT_FLOAT_EQ(load.clip->events[1].floatParameter, 2.0f);
  ASSERT_EQ(load.clip->tracks.size(), 1u);
  // 0.25 s is half way between the keys at 0 and 0.5 s, so x is half of 90.
  EXPECT_NEAR(load.clip->tracks[0].evaluate(0.25f).x, 45.0f, 1e-3f);  // linear keys
}

TEST(ClipLoader, UnchangedBytesShareTheClipAndAnEditedFileIsReadAnew) {
  TempDir dir;
  const char* wave = R"({"name": "Wave", "tracks": [{"path": "Arm", "property": "rotation",
    "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}]})";
  std::string file = dir.write("Wave.json", wave);
  ClipLoad first = loadClipFile(file);
  ASSERT_NE(first.clip, nullptr) << first.error;
  EXPECT_EQ(loadClipFile(file).clip, first.clip);  // the same read-only clip

  // Same path and same clip name, but the last key moves from 0.5 to 2.0 s. Only the content tells
  // the two files apart, and the new length proves it was read.
  dir.write("Wave.json", R"({"name": "Wave", "tracks": [{"path": "Arm", "property": "rotation",
    "keys": [[0, 0, 0, 0], [2.0, 90, 0, 0]]}]})");
  ClipLoad edited = loadClipFile(file);
  ASSERT_NE(edited.clip, nullptr) << edited.error;
  EXPECT_NE(edited.clip, first.clip);
  EXPECT_FLOAT_EQ(edited.clip->length, 2.0f);

  // Without tracks or a length the file no longer loads, and the clip read earlier from this path
  // must not be returned in its place.
  dir.write("Wave.json", "{\"name\": \"Wave\"}");
  EXPECT_EQ(loadClipFile(file).clip, nullptr);
  dir.write("Wave.json", wave);
  ClipLoad back = loadClipFile(file);
  ASSERT_NE(back.clip, nullptr) << back.error;
  // Only the length is compared, not the pointer, so the restored text may give the first clip
  // again or a new one.
  EXPECT_FLOAT_EQ(back.clip->length, 0.5f);
}

class ShooterLoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(ShooterLoaderErrors, NameTheFileAndTheField) {
  TempDir dir;
  std::string file = dir.write("shooter.json", GetParam().text);
  ShooterLoad load = loadShooterFile(file);
  EXPECT_EQ(load.def, nullptr);
  EXPECT_EQ(load.error.rfind(file + ": ", 0), 0u) << load.error;
  EXPECT_NE(load.error.find(std::string(": ") + GetParam().field + ":"), std::string::npos) << load.error;
  EXPECT_EQ(load.error.find('\n'), std::string::npos) << load.error;
}

// Several of these documents lack a ball as well, yet the expected field is the material or joint,
// so those faults must be reported ahead of the missing ball. UnknownParent has a valid ball and
// differs from the real joint by one letter, "Hip" for "Hips".
INSTANTIATE_TEST_SUITE_P(
    Files, ShooterLoaderErrors,
    ::testing::Values(
        BadFile{"UnknownShader", R"({"materials": {"skin": {"shader": "Glossy"}}, "joints": []})",
                "materials.skin.shader"},
        BadFile{"BadColour", R"({"materials": {"skin": {"color": "#12"}}, "joints": []})", "materials.skin.color"},
        BadFile{"UnknownParent",
                R"({"materials": {}, "joints": [{"name": "Hips"}, {"name": "Knee", "parent": "Hip"}],
                    "ball": {"joint": "Hips"}})",
                "joints[1].parent"},
        BadFile{"DuplicateJoint", R"({"materials": {}, "joints": [{"name": "Hips"}, {"name": "Hips"}]})",
                "joints[1].name"},
        BadFile{"UnknownShape",
                R"({"materials": {"m": {}}, "joints": [{"name": "Hips", "parts": [{"name": "P", "shape": "cone",
                    "material": "m"}]}]})",
                "joints[0].parts[0].shape"},
        BadFile{"UnknownMaterial",
                R"({"materials": {"m": {}}, "joints": [{"name": "Hips", "parts": [{"name": "P", "shape": "box",
                    "material": "skin"}]}]})",
                "joints[0].parts[0].material"},
        BadFile{"NoBall", R"({"materials": {}, "joints": [{"name": "Hips"}]})", "ball"},
        BadFile{"BallJointUnknown", R"({"materials": {}, "joints": [{"name": "Hips"}], "ball": {"joint": "Hand"}})",
                "ball.joint"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(MaterialFile, ReadsValuesAndNamesBadFields) {
  TempDir dir;
  // The digits are read as red, green, blue, alpha: FF, 80, 00, 80. Hex 80 is 128, so green and
  // alpha both come out as 128/255, about 0.502.
  MaterialLoad ok = loadMaterialFile(dir.write("rim.json", R"({"shader": "RimLit", "color": "#FF800080",
      "floats": {"_RimWidth": 0.8}, "colors": {"_RimColor": [1, 1, 0]}})"));
  ASSERT_NE(ok.material, nullptr) << ok.error;
  EXPECT_EQ(ok.material->shader, ShaderKind::RimLit);
  EXPECT_NEAR(ok.material->color.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(ok.material->color.a, 128 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(ok.material->getFloat("_RimWidth"), 0.8f);
  // The file gives three components, so alpha has to default to 1.
  EXPECT_EQ(ok.material->getColor("_RimColor"), Color(1, 1, 0, 1));

  std::string bad = dir.write("bad.json", R"({"floats": {"_RimWidth": "wide"}})");
  MaterialLoad load = loadMaterialFile(bad);
  EXPECT_EQ(load.material, nullptr);
  // The whole message is compared here, so a change to the loader's wording breaks this test.
  EXPECT_EQ(load.error, bad + ": floats._RimWidth: expected a number");
}

TEST(ShooterContent, EveryClipLoadsAndAnimatesJointsTheShooterHas) {
  log::setEchoToStderr(false);
  ShooterLoad shooter = loadShooter();
  ASSERT_NE(shooter.def, nullptr) << shooter.error;
  World world;
  BuiltShooter built = buildShooter(world, *shooter.def);
  // The streamed part is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(built.errors.empty()) << built.errors.front();
  ASSERT_NE(built.animation, nullptr);
  for (const char* name : kShooterClips) {
    // Adds the clip's name to each failure in this iteration; without it the shared lines would
    // not tell which clip failed.
    SCOPED_TRACE(name);
    ClipPtr clip = built.animation->clip(name);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->length, 0.1f);
    EXPECT_FALSE(clip->tracks.empty());
    // Track paths are resolved from the built root. A path that matches no object would leave the
    // track with nothing to move, for example after a joint is renamed.
    for (const TransformTrack& t : clip->tracks) EXPECT_NE(built.root->findChild(t.path), nullptr) << t.path;
  }
  // The dribble and the walk-in tap the ball on the floor.
  ASSERT_EQ(built.animation->clip("Tap")->events.size(), 1u);
  EXPECT_FALSE(built.animation->clip("WalkTap")->events.empty());
  EXPECT_EQ(built.animation->clip("WalkTap")->wrap, ClipWrap::Loop);
}

TEST(ShooterContent, BuildsBodyPartsAndHoldsTheBallInTheRightHand) {
  ShooterLoad shooter = loadShooter();
  ASSERT_NE(shooter.def, nullptr) << shooter.error;
  World world;
  BuiltShooter built = buildShooter(world, *shooter.def);
  // Parts the cosmetics re-skin are there by name, each drawn.
  for (const char* part : {"Body", "Hair", "LeftBoot", "RightBoot"}) {
    GameObject* o = built.root->findDescendant(part);
    ASSERT_NE(o, nullptr) << part;
    EXPECT_NE(o->getComponent<MeshRenderer>(), nullptr) << part;
  }
  ASSERT_NE(built.ball, nullptr);
  EXPECT_TRUE(built.ball->isChildOf(built.root->findDescendant("RightHand")));
  // The path runs from the topmost joint down to the named one, joined by slashes, and does not
  // include the root object.
  EXPECT_EQ(shooter.def->jointPath("BallPoint"), "Hips/Spine/Chest/RightShoulder/RightElbow/RightHand/BallPoint");
  // Standing, the shooter is about 1.8 m tall with his feet on the floor.
  float top = -1e9f, bottom = 1e9f;
  // The world is never stepped here, so the height is measured in the pose the shooter is built
  // in.
  std::vector<MeshRenderer*> renderers;
  built.root->getComponentsInChildren(renderers);
  for (MeshRenderer* r : renderers) {
    // The ball is held under the hand and is not part of the body, so its vertices must not count
    // towards the height.
    if (r->gameObject().name() == "Ball") continue;
    Mat4 m = r->transform().localToWorld();
    for (const Vec3& p : r->mesh->positions) {
      // A w of 1 makes the matrix apply the translation too; with 0 each part would be measured
      // around its own origin.
      Vec3 w(m * Vec4(p, 1));
      top = std::max(top, w.y);
      bottom = std::min(bottom, w.y);
    }
  }
  EXPECT_NEAR(bottom, 0.0f, 0.03f);
  EXPECT_GT(top, 1.7f);
  EXPECT_LT(top, 2.0f);
}

TEST(ShooterContent, DribbleBouncesTheBallOnTheFloorAtItsEvent) {
  ShooterLoad shooter = loadShooter();
  ASSERT_NE(shooter.def, nullptr) << shooter.error;
  World world;
  BuiltShooter built = buildShooter(world, *shooter.def);
  float bounceAt = built.animation->clip("Tap")->events[0].time;
  float ballY = 0;
  // Bound before play so the handler is in place when the event comes up. It captures locals by
  // reference, which is fine because the world is stepped only within this test.
  built.animation->bindEvent(built.animation->clip("Tap")->events[0].function,
                             [&](const AnimationEvent&) { ballY = built.ball->transform().position().y; });
  float highest = 0;
  built.animation->play("Tap");
  // At most 40 steps of 0.02 s, which is 0.8 s. The cap keeps a clip that never ends from hanging
  // the test, and the check after the loop then fails.
  for (int i = 0; i < 40 && built.animation->isPlaying(); ++i) {
    world.step(0.02f);
    highest = std::max(highest, built.ball->transform().position().y);
  }
  EXPECT_FALSE(built.animation->isPlaying());
  EXPECT_GT(bounceAt, 0.0f);
  // At the bounce the ball touches the floor (its radius is 0.12).
  EXPECT_LT(ballY, 0.3f);
  EXPECT_GT(highest, 0.8f) << "the ball comes back up to the hand";
}

TEST(ShooterContent, ThrowRaisesTheBallAboveTheHead) {
  ShooterLoad shooter = loadShooter();
  ASSERT_NE(shooter.def, nullptr) << shooter.error;
  World world;
  BuiltShooter built = buildShooter(world, *shooter.def);
  GameObject* head = built.root->findDescendant("Head");
  // The loop below has no step limit, so Throw has to be a clip that ends by itself; a looping one
  // would never leave it.
  built.animation->play("Throw");
  while (built.animation->isPlaying()) world.step(0.02f);
  // Measured after the clip has ended, so the raised pose must still hold then. The 0.3 counts
  // from the origin of the Head object, not from the top of its mesh.
  EXPECT_GT(built.ball->transform().position().y, head->transform().position().y + 0.3f);
}

TEST(ContentRoot, CanBeSetByTheGame) {
  // A copy of the current root, needed to restore it below.
  std::string saved = contentRoot();
  setContentRoot("/somewhere/else/");
  // The root was set with a trailing slash, and the joined path must not contain two.
  EXPECT_EQ(contentFile("clips/Tap.json"), "/somewhere/else/clips/Tap.json");
  // Later tests in the same process load the shooter through this root, so it has to be restored.
  // The next check finds a real clip through it.
  setContentRoot(saved);
  EXPECT_TRUE(fs::exists(contentFile("clips/Tap.json")));
}

}  // namespace
}  // namespace engine
