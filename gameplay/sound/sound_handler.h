// SoundHandler: the single entry for all game audio. Holds one clip per sound identifier, the
// music and effect sources, the two persisted volumes, and starts cross-fades between
// background tracks (CSoundFading). Every other part of the game asks it for sounds by id.
#pragma once

#include "gameplay/shot/hooks/shot_sound_hook.h"
#include "gameplay/sound/sound_ids.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

class CSoundFading;

class SoundHandler : public engine::Component, public ShotSoundHook {
 public:
  static engine::Ref<SoundHandler> instance;

  SoundHandler();

  // Clips (scene settings); an identifier without a clip plays nothing.
  engine::audio::ClipPtr _AcPoleBoardSound;
  engine::audio::ClipPtr _AcButtonClick;
  engine::audio::ClipPtr _AcRevive;
  engine::audio::ClipPtr _AcFireGoalNormal;
  engine::audio::ClipPtr _AcFireGoalPerfect;
  engine::audio::ClipPtr _AcGoalNormal;
  engine::audio::ClipPtr _AcGoalPerfect;
  engine::audio::ClipPtr _AcTimeOutBuzzer;
  engine::audio::ClipPtr _AcFireBallTrow;
  engine::audio::ClipPtr _AcFireLoop;
  engine::audio::ClipPtr _AcPoleMove;
  engine::audio::ClipPtr _AcHandsblock;
  engine::audio::ClipPtr _AcHandsMove;
  engine::audio::ClipPtr _AcCrowdGoalMade;
  engine::audio::ClipPtr _AcCrowdGoalMiss;
  engine::audio::ClipPtr _AcBonusShotPopUp;
  engine::audio::ClipPtr _AcTimeUpPopUp;
  engine::audio::ClipPtr _AcCoindAdd;
  engine::audio::ClipPtr _AcBallTap;
  engine::audio::ClipPtr _AcMainMenu;
  engine::audio::ClipPtr _AcGamePlay;

  engine::Ref<engine::audio::AudioSource> _MusicSource;
  engine::Ref<engine::audio::AudioSource> _SoundSource;
  engine::Ref<engine::audio::AudioSource> _AsBallTapSource;  // kept for the scene; nothing plays on it

  // Persisted volumes ("SoundsVolume", "MusicVolume"); each set writes the key and re-applies.
  float _SoundVolume() const;
  void _SoundVolume(float value);
  float _MusicVolume() const;
  void _MusicVolume(float value);

  // Plays the identifier's clip once on the effect source, unless sounds are off.
  void PlayOneShotClip(ePlayClip pClip);
  // The ball's dribble, at a volume scale.
  void PlayOneShotClipBallTap(float pScale);
  // Cross-fades the music source to the track; nothing when music is off.
  void PlayBackGroundMusic(ePlayBackground pTrack);
  // Starts the fire loop on the ring flame's audio source (ParticleHandler._GoRingFlame), unless
  // sounds are off.
  void FireParticleSoundLoop();
  // The effect (music) source is enabled only when its volume is not 0 and plays at that volume.
  void CheckSoundState() override;
  void CheckMusicState() override;

  // The same by member name, as play asks (an unknown name is logged and plays nothing).
  void PlayOneShotClip(const char* pClip) override;
  void PlayBackGroundMusic(const char* pTrack) override;

  // The clip an identifier plays (null for those without one).
  engine::audio::ClipPtr ClipFor(ePlayClip pClip) const;
  engine::audio::ClipPtr TrackFor(ePlayBackground pTrack) const;
  // The fader of the cross-fade in progress, or null.
  CSoundFading* CurrentFader() const { return mCurrentFader.get(); }
  engine::audio::AudioSource* FireLoopSource() const { return mFireLoopSource.get(); }

  void awake() override;
  // First start: both volumes 1.0 when "InitialVolume" is still 0; clears
  // BBGameManager._IsPauseButtonsClicked.
  void start() override;

 private:
  engine::ObjectRef mCurrentFaderObject;
  engine::Ref<CSoundFading> mCurrentFader;
  engine::Ref<engine::audio::AudioSource> mFireLoopSource;
};
