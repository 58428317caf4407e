// Registers the play screens' classes (GamePlayScript, TapToPlay, ScoreParticleManager) with
// their template fields, and the methods their templates bind to. Call before loading templates.
#pragma once

void RegisterHudScreens();
