// Builds the sound manager's part of a scene: the "SoundHandler" object with its music, effect
// and spare sources, every clip of the game in its field, and the small triggers.
#pragma once

namespace engine {
class GameObject;
class World;
}  // namespace engine

class SoundHandler;

// Fills every clip field from the game's sounds (engine::audio::gameSounds()).
void AssignGameClips(SoundHandler& pHandler);
// The object "SoundHandler" (children "MusicSource", "SoundSource", "BallTapSource") with its
// clips assigned; the music source loops.
SoundHandler* BuildSoundHandler(engine::World& pWorld, engine::GameObject* pParent = nullptr);
// Gives the ring flame a looping source for the fire loop, disabled until the loop starts,
// and the shooter a dribble trigger. Either may be null.
void AttachSoundTriggers(engine::GameObject* pRingFlame, engine::GameObject* pShooterAnimationObject);
