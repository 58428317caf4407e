/*
 * Swaps the music clip by fading the source down, changing the clip at the lowest point and fading
 * back up. FadeToClip sets up the job, update steps the volume, and the object destroys itself at
 * the end or when the source is gone. The flags read the other way round: mbIsFadingIn marks the
 * fall, mbIsFadingOut the rise.
 */
#include "gameplay/sound/sound_fading.h"

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

void CSoundFading::FadeToClip(engine::audio::AudioSource* source, engine::audio::ClipPtr clip) {
  mAudioSource = source;
  mNextClip = std::move(clip);
  mfBasicVolume = source ? source->volume() : 1.0f;
  mbIsFadingIn = true;
  mbIsFadingOut = false;
}

// Must follow FadeToClip, which takes the source's present volume as the base: mid-fade, a base of
// 0.8 at factor 0.5 reads as 0.4, and the new fade would end there.
void CSoundFading::ContinueFrom(const CSoundFading& earlier) {
  mfBasicVolume = earlier.mfBasicVolume;
  mfVolumeAdjustingFactor = earlier.mfVolumeAdjustingFactor;
}

void CSoundFading::update() {
  engine::audio::AudioSource* source = mAudioSource.get();
  if (!mbIsFadingIn && !mbIsFadingOut) return;
  if (!source) {
    // The music source went with its scene; nothing is left to fade.
    mbIsFadingIn = mbIsFadingOut = false;
    world().destroy(&gameObject());
    return;
  }
  float step = kFadeSpeed * world().time().deltaTime();
  if (mbIsFadingIn) {
    mfVolumeAdjustingFactor = engine::moveTowards(mfVolumeAdjustingFactor, mfMinVolumeFactor, step);
    source->setVolume(mfVolumeAdjustingFactor * mfBasicVolume);
    if (engine::approximately(mfVolumeAdjustingFactor, mfMinVolumeFactor)) {
      source->setClip(mNextClip);
      source->play();
      mbIsFadingIn = false;
      mbIsFadingOut = true;
    }
    return;
  }
  mfVolumeAdjustingFactor = engine::moveTowards(mfVolumeAdjustingFactor, mfMaxVolumeFactor, step);
  source->setVolume(mfVolumeAdjustingFactor * mfBasicVolume);
  if (engine::approximately(mfVolumeAdjustingFactor, mfMaxVolumeFactor)) {
    source->setVolume(mfBasicVolume);
    mbIsFadingOut = false;
    world().destroy(&gameObject());
  }
}
