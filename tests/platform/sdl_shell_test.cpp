// The SDL shell as Android drives it: the back key, the app sent to the background, brought
// back and terminated, and the game's content read through SDL's file layer by relative path.
#include "engine/core/component.h"
#include "engine/core/content_file.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/platform/sdl/sdl_content.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/sdl_presenter.h"
#include "engine/platform/services.h"
#include "engine/render/text/glyph_atlas.h"
#include "engine/scene3d/clip_loader.h"
#include "engine/scene3d/content_path.h"
#include "engine/ui/ui_template.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;
using namespace engine::platform;

namespace {

// Notes the back key when an update sees it, and pause or resume when the world reports them.
struct LifeProbe : Component {
  std::vector<std::string> seen;
  void update() override {
    if (world().input().backPressed()) seen.push_back("back");
  }
  void onApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
};

class SdlShell : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEchoToStderr(false);
    // Only the event part of SDL is started, so the fixture needs no display or sound device.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Empties the queue, so the presenter meets only the events a test pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    probe_ = world_.createObject("Probe")->addComponent<LifeProbe>();
  }
  void TearDown() override { SDL_Quit(); }

  static void Push(Uint32 type) {
    // Zeroed apart from the type. SDL_PushEvent copies the event into the queue, so a local
    // variable is enough.
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }
  static void PushKey(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  World world_;
  LifeProbe* probe_ = nullptr;
};

TEST_F(SdlShell, AndroidBackKeyAndEscapeAreTheBackKey) {
  SdlInputMapper mapper;
  for (SDL_Keycode key : {SDLK_AC_BACK, SDLK_ESCAPE}) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    // Fed straight to the mapper, without the SDL queue or a presenter.
    EXPECT_TRUE(mapper.feed(e, world_.input()));
    // One step for each key, so the probe's update sees two separate presses.
    world_.step(0.02f);
  }
  SDL_Event other{};
  other.type = SDL_KEYDOWN;
  other.key.keysym.sym = SDLK_a;
  // An ordinary letter must leave the back key alone: the list below stays at two entries.
  mapper.feed(other, world_.input());
  world_.step(0.02f);
  EXPECT_EQ(probe_->seen, (std::vector<std::string>{"back", "back"}));
}

TEST_F(SdlShell, BackgroundForegroundAndTerminateFromTheSystem) {
  SdlShellSettings settings;
  settings.offscreen = true;  // no window needed for the app's own events
  settings.audio = false;
  settings.deepLinks = false;
  SdlPresenter presenter(settings);

  PushKey(SDLK_AC_BACK);
  EXPECT_TRUE(presenter.pump(world_));
  // pump only passes the key to the world's input; the probe notices it in the update of this
  // step.
  world_.step(0.02f);
  Push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(presenter.pump(world_));
  // The pause is already in force when pump returns, without a step. The probe hears of it the
  // same way, as no step runs between the two events and the check of its list.
  EXPECT_TRUE(world_.paused());
  Push(SDL_APP_DIDENTERFOREGROUND);
  EXPECT_TRUE(presenter.pump(world_));
  EXPECT_FALSE(world_.paused());
  EXPECT_EQ(probe_->seen, (std::vector<std::string>{"back", "pause", "resume"}));
  Push(SDL_APP_TERMINATING);
  // A false result from pump is how the loop learns that it has to stop.
  EXPECT_FALSE(presenter.pump(world_));  // the run ends
}

TEST_F(SdlShell, ScriptedRunsLeavePausingToTheScript) {
  SdlShellSettings settings;
  settings.offscreen = true;
  settings.audio = false;
  settings.deepLinks = false;
  // With this set, the background event is still consumed but does not pause the world, so a
  // scripted run stays repeatable whatever the system sends.
  settings.scripted = true;
  SdlPresenter presenter(settings);
  Push(SDL_APP_WILLENTERBACKGROUND);
  EXPECT_TRUE(presenter.pump(world_));
  EXPECT_FALSE(world_.paused());
}

TEST(PlatformServicesElsewhere, ServicesAShellLacksAnswerNo) {
  log::setEchoToStderr(false);
  setPlatformServices({});
  // With no service set, each request is answered with false instead of calling an empty function.
  EXPECT_FALSE(shareText("hello"));
  EXPECT_FALSE(isAppInstalled("com.orbek.crypto.wallet"));
  EXPECT_FALSE(openStorePage("com.tolvric.hoopvane"));
  PlatformServices s;
  std::vector<std::string> shared;
  // The service returns nothing, so the true from shareText below means only that the text was
  // handed over. The title "Share via" is filled in when the caller gives none.
  s.shareText = [&](const std::string& text, const std::string& title) { shared.push_back(title + ": " + text); };
  s.isAppInstalled = [](const std::string& name) { return name == "com.orbek.crypto.wallet"; };
  setPlatformServices(s);
  EXPECT_TRUE(shareText("hello"));
  EXPECT_TRUE(isAppInstalled("com.orbek.crypto.wallet"));
  EXPECT_FALSE(isAppInstalled("com.example.other"));
  // The services are global and one of them writes to a local of this test, so they are cleared
  // before it ends.
  setPlatformServices({});
  EXPECT_EQ(shared, std::vector<std::string>{"Share via: hello"});
}

// Points the content root at a relative path and puts a recording reader in front of SDL, so a
// test can check both what was loaded and which path was asked for.
class SdlContent : public ::testing::Test {
 protected:
  void SetUp() override {
    log::setEchoToStderr(false);
    savedRoot_ = contentRoot();
    // The tests run in the source tree, so "content" is a relative path as in the APK's assets.
    setContentRoot("content");
    // The reader holds this, so TearDown has to take it out before the fixture is destroyed. The
    // path is noted before the read, so failed reads are recorded too.
    setContentReader([this](const std::string& path, std::string& error) {
      asked_.push_back(path);
      return readWithSdl(path, error);
    });
  }
  void TearDown() override {
    setContentReader(nullptr);
    setContentRoot(savedRoot_);
  }
  // Compares whole paths, content root included.
  bool Asked(const std::string& path) const { return std::find(asked_.begin(), asked_.end(), path) != asked_.end(); }

  std::string savedRoot_;
  std::vector<std::string> asked_;
};

TEST_F(SdlContent, LoadersReadRelativePathsThroughSdl) {
  // The loader gets a bare name and adds the folder and the extension itself.
  ClipLoad clip = loadClip("Idle");
  ASSERT_TRUE(clip.clip) << clip.error;
  EXPECT_TRUE(Asked("content/clips/Idle.json"));

  // Screen templates too (their component kinds are the game's, not known here: the file is
  // read, then its first game-only field is reported, which shows the bytes arrived).
  std::string error;
  // The result is ignored because this load is expected to fail. What matters is that the error is
  // about the root element and not about opening the file.
  UiTemplate::loadFile("ui/screens/Gameplay.json", error);
  EXPECT_TRUE(Asked("content/ui/screens/Gameplay.json"));
  EXPECT_EQ(error.find("cannot open"), std::string::npos) << error;
  EXPECT_NE(error.find("ui/screens/Gameplay.json: root"), std::string::npos) << error;
}

TEST_F(SdlContent, TheUiFontComesFromContent) {
  render::setFontDirectory("");
  render::GlyphAtlas atlas;
  std::string error;
  ASSERT_TRUE(atlas.load(&error)) << error;
  EXPECT_TRUE(Asked("content/fonts/DejaVuSans.ttf"));
  // The other styles' faces are opened on their first use, from content as well.
  EXPECT_TRUE(atlas.hasFace(render::FontStyle::Bold));
  EXPECT_TRUE(Asked("content/fonts/DejaVuSans-Bold.ttf"));
  EXPECT_TRUE(atlas.hasFace(render::FontStyle::BoldItalic));
  EXPECT_TRUE(Asked("content/fonts/DejaVuSans-BoldOblique.ttf"));
  // A glyph with some width shows that the bytes were usable as a font, and not only that the file
  // was found.
  EXPECT_GT(atlas.glyph('A', render::FontStyle::Regular).width, 0);
}

TEST_F(SdlContent, MissingAndBrokenFilesAreReportedByName) {
  ClipLoad missing = loadClip("NoSuchClip");
  EXPECT_FALSE(missing.clip);
  // The message gives the full path that was tried, although the caller passed only the clip's
  // name.
  EXPECT_NE(missing.error.find("content/clips/NoSuchClip.json"), std::string::npos) << missing.error;
  std::string error;
  EXPECT_FALSE(readContentFile("content/no/such/file.json", error));
  EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

}  // namespace
