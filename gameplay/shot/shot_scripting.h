// Scripted play of a shot: the script field "si_game_state", the verbs "flick" (the game's own
// aiming bot), "wait_state" and "wait_idle", and the report fields "state", "mode",
// "si_game_state", "mode_state" and "shots". Call once before the script is prepared.
#pragma once

void registerShotScripting();
