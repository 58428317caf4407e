/*
 * Arms one delayed call at start, which asks the world to destroy the whole object, not just this
 * component.
 */
#include "gameplay/cosmetics/destroy_particle_script.h"

#include "engine/core/object.h"
#include "engine/core/world.h"

void DestroyParticleScript::start() {
  invoke(kLifetime, [this] { DestroyParticle(); });
}

void DestroyParticleScript::DestroyParticle() { world().destroy(&gameObject()); }
