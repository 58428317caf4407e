// The settings screens: sliders that drive the live volumes in the frame they move (and, through
// the sound manager, into the store), the shadow option, the microphone opt-out, the privacy
// page and leaving.
#include "screens_fixture.h"

#include "screens/main_menu_script.h"
#include "screens/settings_script.h"

#include "gameplay/pref_keys.h"
#include "gameplay/sound/sound_handler.h"
#include "gui/gui_item.h"

#include "engine/audio/audio_source.h"

#include <cstdio>
#include <filesystem>

namespace screenstest {
namespace {

// Opens the settings screens in the sub manager and works them through real pointer presses, named
// clicks and one direct item event. The effects are read from the recording hooks, from the prefs
// store or from the bridge's request log. One test removes the hooks and adds a real sound
// manager, to follow a volume from the slider down to the stored file. A press or a release only
// queues input, which takes effect when a frame is stepped.
class SettingsTest : public ScreensWorld {
 protected:
  SettingsScript* openSettings(const std::string& name = "SettingsCanvasAndroidRizevoze") {
    takeRequests();
    return open<SettingsScript>(hooks.sub, name);
  }
  // Presses the slider at a fraction of its width, in screen pixels.
  void pressSlider(Slider* s, float fraction) {
    // The fraction runs along the slider's bounds from the left edge, at half height: 0.25 on a
    // slider 400 pixels wide presses 100 pixels in. The caller steps the frame.
    UiRect r = s->gameObject().getComponent<RectTransform>()->screenBounds();
    world->input().pushPointerDown({r.min.x + r.size.x * fraction, r.min.y + r.size.y * 0.5f});
  }
  void release() {
    // Releases where the pointer already is, so that letting go does not drag the slider to
    // another value.
    world->input().pushPointerUp(world->input().pointerPosition());
    frames(1);
  }
};

TEST_F(SettingsTest, SlidersStartAtTheVolumesAndDriveThemInTheSameFrame) {
  hooks.soundVolume = 0.3f;
  hooks.musicVolume = 0.8f;
  SettingsScript* s = openSettings();
  EXPECT_FLOAT_EQ(s->_SFXSlider->value(), 0.3f);
  EXPECT_FLOAT_EQ(s->_MusicSlider->value(), 0.8f);
  // Showing the stored volumes on the sliders must not count as the player moving them, so opening
  // the screen writes nothing back.
  EXPECT_TRUE(hooks.musicSets.empty());
  EXPECT_TRUE(hooks.soundSets.empty());

  pressSlider(s->_MusicSlider.get(), 0.25f);
  frames(1);
  EXPECT_NEAR(hooks.musicVolume, 0.25f, 0.01f);
  EXPECT_EQ(hooks.musicSets.size(), 1u);
  release();
  frames(10);
  EXPECT_EQ(hooks.musicSets.size(), 1u);  // an unmoved slider writes nothing

  pressSlider(s->_SFXSlider.get(), 0.75f);
  frames(1);
  EXPECT_NEAR(hooks.soundVolume, 0.75f, 0.01f);
  release();
  // Moving the effects slider must leave the music volume where the first press put it.
  EXPECT_NEAR(hooks.musicVolume, 0.25f, 0.01f);
}

TEST_F(SettingsTest, TheMusicSliderSetsTheSoundManagersVolumeWhichSurvivesARestart) {
  std::string path = (std::filesystem::temp_directory_path() / "hv_screens_settings_prefs.db").string();
  std::filesystem::remove(path);
  // A real file is opened in place of the test world's default store, since the values are read
  // back below from a second Prefs. A file left by an earlier run is removed first, so the volumes
  // start at their defaults.
  ASSERT_TRUE(world->prefs().open(path));
  ScreenHooks::Install(nullptr);  // the game scene's own managers answer
  GameObject* audio = world->createObject("SoundHandler");
  auto* sound = audio->addComponent<SoundHandler>();
  sound->_MusicSource = world->createObject("Music", audio)->addComponent<audio::AudioSource>();
  sound->_SoundSource = world->createObject("Effects", audio)->addComponent<audio::AudioSource>();
  frames(1);
  EXPECT_FLOAT_EQ(sound->_MusicVolume(), 1.0f);

  SettingsScript* s = openSettings();
  pressSlider(s->_MusicSlider.get(), 0.4f);
  frames(1);
  EXPECT_NEAR(sound->_MusicVolume(), 0.4f, 0.01f);
  EXPECT_NEAR(sound->_MusicSource->volume(), 0.4f, 0.01f);
  release();

  // Closed before the same file is opened again, so the values checked come from the file and not
  // from this store's memory.
  world->prefs().close();
  Prefs restarted;
  ASSERT_TRUE(restarted.open(path));
  EXPECT_NEAR(restarted.getFloat(PrefKeys::MusicVolume), 0.4f, 0.01f);
  // The effects slider was not touched, so its stored volume is still the full 1.
  EXPECT_FLOAT_EQ(restarted.getFloat(PrefKeys::SoundsVolume), 1.0f);
  restarted.close();
  std::filesystem::remove(path);
}

TEST_F(SettingsTest, TheShadowOptionTogglesTheStoreAndTheLight) {
  struct Case {
    int before, after;
    std::vector<float> shadows;
    bool leftShown;  // shadows on
  };
  // A stored 0 means shadows on: the event turns it to 1 and sets the light's shadow to 0. From 1
  // it goes back to 0 with strength 0.5. A 2 is neither, so the store stays as it is and the light
  // is not called.
  for (const Case& c : {Case{0, 1, {0.0f}, false}, Case{1, 0, {0.5f}, true}, Case{2, 2, {}, false}}) {
    SCOPED_TRACE(c.before);
    world->prefs().setInt(PrefKeys::Shadows, c.before);
    hooks.shadows.clear();
    SettingsScript* s = openSettings("SettingsCanvasAndroid");
    // The option is not offered: its controls are hidden; the handler still answers the item.
    EXPECT_FALSE(s->ShadowObjects->activeSelf());
    EXPECT_FALSE(s->ShadowText->activeSelf());
    EXPECT_EQ(s->_ImgLeft->activeSelf(), c.before == 0);
    // The item event is handed to the screen directly, because hidden controls cannot be clicked.
    s->OnSelectedEvent(s->gameObject().findDescendant("Shadow")->getComponent<GUIItem>());
    EXPECT_EQ(world->prefs().getInt(PrefKeys::Shadows), c.after);
    EXPECT_EQ(hooks.shadows, c.shadows);
    if (!c.shadows.empty()) {
      EXPECT_EQ(s->_ImgLeft->activeSelf(), c.leftShown);
      EXPECT_EQ(s->_ImgRight->activeSelf(), !c.leftShown);
    }
    hooks.sub->RemoveGUIItemManager("SettingsCanvasAndroid");
    frames(1);
  }
}

TEST_F(SettingsTest, MicrophoneAndPrivacyButtons) {
  openSettings();
  click("OptOutOn");
  click("OptOutOff");
  EXPECT_EQ(takeRequests(), (std::vector<std::string>{"MicStatus 1", "MicStatus 0"}));
  // The microphone requests expect no answer, so none may be left waiting and block a later call.
  EXPECT_FALSE(Bridge()->HasPendingCallBack());
  click("PrivacyPolicy");
  EXPECT_EQ(hooks.urls, std::vector<std::string>{"https://www.tolvric.com/privacy-policy/"});
}

TEST_F(SettingsTest, LeavingClosesTheScreenAndEnablesTheMenu) {
  for (bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "Back");
    MainMenuScript* menu = open<MainMenuScript>(hooks.main, "MainMenu_Android");
    click("Settings");
    // The menu under the settings stays loaded but is locked, so its buttons do not react while
    // the settings are in front.
    EXPECT_FALSE(menu->_IsButtonInteractable);
    auto* s = dynamic_cast<SettingsScript*>(hooks.sub->GetGUIItemManagerWithName("SettingsCanvasAndroidRizevoze"));
    ASSERT_NE(s, nullptr);
    // Leaving starts from a screen at rest; the entry animation has to end first.
    framesUntil([&] { return !s->IsAnimating(); });
    if (byBackKey) back();
    else click("Back");
    EXPECT_TRUE(menu->_IsButtonInteractable);
    // Up to eight frames are allowed for the exit, whereas the menu is already unlocked in the
    // frame of the click or key.
    EXPECT_GE(framesUntil([&] { return !loaded(hooks.sub, "SettingsCanvasAndroidRizevoze"); }, 8), 0);
    EXPECT_TRUE(loaded(hooks.main, "MainMenu_Android"));
    hooks.main->CloseScreenManager();
    frames(1);
  }
}

}  // namespace
}  // namespace screenstest
