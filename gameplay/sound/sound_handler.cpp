/*
 * Turns sound requests, by id or by member name, into playback on one effect source and one music
 * source. Names are parsed to ids first, ids are mapped to clips, and effects are then played as
 * one-shots while a track change gets a fader object of its own. The volumes live in the
 * preferences rather than in fields, so a request reads the saved value at the moment it is made.
 * The volume setters write the preference first and then copy it to the source, because the
 * copying step reads the value back from there.
 */
#include "gameplay/sound/sound_handler.h"

#include "gameplay/hud/hud_calls.h"
#include "gameplay/pref_keys.h"
#include "gameplay/sound/sound_fading.h"

#include "engine/core/log.h"
#include "engine/core/world.h"

engine::Ref<SoundHandler> SoundHandler::instance;

// The constructor already publishes the instance, so the handler can be found before awake runs;
// the sources and clips are filled in later, which the null checks in the play methods allow for.
SoundHandler::SoundHandler() { instance = this; }

void SoundHandler::awake() {
  instance = this;
  ShotSoundHook::sCurrent.Connect(this, this);
}

void SoundHandler::PlayOneShotClip(const char* pClip) {
  ePlayClip id;
  // The null test has to come first: ParsePlayClip takes a string_view, and building one from a
  // null pointer is undefined. The id is written only by a successful parse, so nothing may read
  // it on the failing path.
  if (!pClip || !ParsePlayClip(pClip, id)) {
    engine::log::warningf("SoundHandler: no sound named {}", pClip ? pClip : "(none)");
    return;
  }
  PlayOneShotClip(id);
}

void SoundHandler::PlayBackGroundMusic(const char* pTrack) {
  ePlayBackground id;
  if (!pTrack || !ParsePlayBackground(pTrack, id)) {
    engine::log::warningf("SoundHandler: no track named {}", pTrack ? pTrack : "(none)");
    return;
  }
  PlayBackGroundMusic(id);
}

float SoundHandler::_SoundVolume() const { return world().prefs().getFloat(PrefKeys::SoundsVolume); }

void SoundHandler::_SoundVolume(float value) {
  world().prefs().setFloat(PrefKeys::SoundsVolume, value);
  CheckSoundState();
}

float SoundHandler::_MusicVolume() const { return world().prefs().getFloat(PrefKeys::MusicVolume); }

void SoundHandler::_MusicVolume(float value) {
  world().prefs().setFloat(PrefKeys::MusicVolume, value);
  CheckMusicState();
}

// The switch has no default, so a compiler's switch warning can point out a newly added id. The
// return after it covers integers cast to the enum that match no enumerator.
engine::audio::ClipPtr SoundHandler::ClipFor(ePlayClip pClip) const {
  switch (pClip) {
    case ePlayClip::PoleBoard: return _AcPoleBoardSound;
    case ePlayClip::ButtonClick: return _AcButtonClick;
    case ePlayClip::Revive: return _AcRevive;
    case ePlayClip::FireBasketNormal: return _AcFireGoalNormal;
    case ePlayClip::FireBasketPerfect: return _AcFireGoalPerfect;
    case ePlayClip::BasketNormal: return _AcGoalNormal;
    case ePlayClip::BasketPerfect: return _AcGoalPerfect;
    case ePlayClip::TimeOutBuzzer: return _AcTimeOutBuzzer;
    case ePlayClip::FireBallThrow: return _AcFireBallTrow;
    case ePlayClip::FireLoop: return _AcFireLoop;
    case ePlayClip::PoleMove: return _AcPoleMove;
    case ePlayClip::HandBlock: return _AcHandsblock;
    case ePlayClip::HandsMove: return _AcHandsMove;
    case ePlayClip::CrowdGoalMade: return _AcCrowdGoalMade;
    case ePlayClip::CrowdGoalMiss: return _AcCrowdGoalMiss;
    case ePlayClip::BonusPopup: return _AcBonusShotPopUp;
    case ePlayClip::TimeOutPopUP: return _AcTimeUpPopUp;
    case ePlayClip::CoinsAdd: return _AcCoindAdd;
    // The tap has its own entry (PlayOneShotClipBallTap); these name no clip.
    case ePlayClip::BallTap:
    case ePlayClip::GoalSuccess:
    case ePlayClip::GoalFail:
    case ePlayClip::ThrowSound: return nullptr;
  }
  return nullptr;
}

engine::audio::ClipPtr SoundHandler::TrackFor(ePlayBackground pTrack) const {
  switch (pTrack) {
    case ePlayBackground::MainMenu: return _AcMainMenu;
    case ePlayBackground::Gameplay: return _AcGamePlay;
  }
  return nullptr;
}

void SoundHandler::PlayOneShotClip(ePlayClip pClip) {
  // Zero means sounds are off, and the request is dropped before the clip is looked up; nothing is
  // queued for when the volume returns.
  if (_SoundVolume() == 0.0f) return;
  engine::audio::ClipPtr clip = ClipFor(pClip);
  if (!clip || !_SoundSource) return;
  _SoundSource->playOneShot(clip);
}

void SoundHandler::PlayOneShotClipBallTap(float pScale) {
  if (_SoundVolume() == 0.0f) return;
  if (!_AcBallTap || !_SoundSource) return;
  // The scale applies on top of the source's own volume: with effects at 0.5 and a scale of 0.3
  // the tap sounds at 0.15.
  _SoundSource->playOneShot(_AcBallTap, pScale);
}

void SoundHandler::PlayBackGroundMusic(ePlayBackground pTrack) {
  if (_MusicVolume() == 0.0f) return;
  // Rejects values outside the enum before an object is created for them.
  if (pTrack != ePlayBackground::MainMenu && pTrack != ePlayBackground::Gameplay) return;
  engine::GameObject* obj = world().createObject("CSoundFading");
  auto* fader = obj->addComponent<CSoundFading>();
  fader->FadeToClip(_MusicSource.get(), TrackFor(pTrack));
  // Two fades fighting over one source would leave the music below its setting: the new one
  // takes over from the one in progress.
  if (CSoundFading* earlier = mCurrentFader.get(); earlier && (earlier->mbIsFadingIn || earlier->mbIsFadingOut)) {
    // The takeover reads the volume and factor stored in the earlier fader, so it must come before
    // that fader's object is destroyed, and after FadeToClip has set the new one up.
    fader->ContinueFrom(*earlier);
    // With both flags down the old fader is in neither phase, even if its object lives on until
    // the end of the frame.
    earlier->mbIsFadingIn = earlier->mbIsFadingOut = false;
    if (engine::GameObject* old = mCurrentFaderObject.get()) world().destroy(old);
  }
  mCurrentFaderObject = obj;
  mCurrentFader = fader;
}

void SoundHandler::FireParticleSoundLoop() {
  if (_SoundVolume() == 0.0f) return;
  engine::GameObject* flame = HudCalls::RingFlame();
  if (!flame) return;
  auto* source = flame->getComponent<engine::audio::AudioSource>();
  if (!source) return;
  mFireLoopSource = source;
  // AttachSoundTriggers leaves this source disabled, so it is enabled before the clip is set and
  // played.
  source->setEnabled(true);
  source->setClip(_AcFireLoop);
  source->play();
}

void SoundHandler::CheckSoundState() {
  if (!_SoundSource) return;
  float v = _SoundVolume();
  _SoundSource->setEnabled(v != 0.0f);
  _SoundSource->setVolume(v);
}

void SoundHandler::CheckMusicState() {
  if (!_MusicSource) return;
  float v = _MusicVolume();
  _MusicSource->setEnabled(v != 0.0f);
  _MusicSource->setVolume(v);
}

void SoundHandler::start() {
  engine::Prefs& prefs = world().prefs();
  // A later start finds 1 here and skips the defaults, so the volumes the player chose, 0
  // included, are kept.
  if (prefs.getInt(PrefKeys::InitialVolume) == 0) {
    engine::Prefs::Batch together(prefs);
    // Going through the setters rather than writing the keys directly also brings both sources to
    // full volume.
    _SoundVolume(1.0f);
    _MusicVolume(1.0f);
    prefs.setInt(PrefKeys::InitialVolume, 1);
  }
  HudCalls::SetPauseButtonsClicked(false);
}
