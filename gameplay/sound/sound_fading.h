// CSoundFading: one cross-fade of a music source. It lowers the source to a tenth of the
// volume it had, swaps in the next track, raises it back and then removes its own object.
#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

class CSoundFading : public engine::Component {
 public:
  // Factor change per second in both phases (a full fall or rise takes 0.45 s).
  static constexpr float kFadeSpeed = 2.0f;

  engine::Ref<engine::audio::AudioSource> mAudioSource;
  engine::audio::ClipPtr mNextClip;
  bool mbIsFadingIn = false;   // phase 1: the old track going down
  bool mbIsFadingOut = false;  // phase 2: the new track coming up
  float mfBasicVolume = 1;
  float mfVolumeAdjustingFactor = 1;
  float mfMinVolumeFactor = 0.1f;
  float mfMaxVolumeFactor = 1;

  void FadeToClip(engine::audio::AudioSource* source, engine::audio::ClipPtr clip);
  // Continues where an interrupted fade of the same source stood: its volume before the fade
  // and its current factor, so the music neither jumps nor ends below its setting.
  void ContinueFrom(const CSoundFading& earlier);

  void update() override;
};
