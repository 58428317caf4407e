// What play asks of the sound manager (SoundHandler). Clips and tracks are named by their
// ePlayClip / ePlayBackground member names ("PoleBoard", "CrowdGoalMade", "Gameplay" ...), so
// the shot and mode classes need not see the sound manager's own types.
#pragma once

#include "gameplay/shot/hooks/hook_slot.h"

class ShotSoundHook {
 public:
  virtual ~ShotSoundHook() = default;
  // SoundHandler.PlayOneShotClip(ePlayClip::<clip>).
  virtual void PlayOneShotClip(const char* clip) = 0;
  // SoundHandler.PlayBackGroundMusic(ePlayBackground::<track>).
  virtual void PlayBackGroundMusic(const char* track) = 0;
  // Re-apply the stored music volume / sound volume (CheckMusicState / CheckSoundState).
  virtual void CheckMusicState() = 0;
  virtual void CheckSoundState() = 0;

  static inline HookSlot<ShotSoundHook> sCurrent{"SoundHandler (ShotSoundHook)"};
};

// Plays a clip through the connected sound manager, if any.
inline void PlayShotClip(const char* clip) {
  if (ShotSoundHook* s = ShotSoundHook::sCurrent.Get()) s->PlayOneShotClip(clip);
}
