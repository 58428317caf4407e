// The online part of the game: the backend client pointed at the shell's backend, the
// controller object added to every load of the game scene (the first one survives), and the
// scripted-play verbs ("type", "wait_online") and report fields ("online", "panels", "toasts").
#pragma once

#include <string>

namespace engine {
class World;
}

struct OnlineSettings;

// Once at start-up, before the first scene: where the backend is ("" for none) and who the device is.
void ConfigureOnline(const OnlineSettings& pSettings);
// Registers the scene contributor and the scripted-play pieces; once per process.
void RegisterOnlineArea();
// Once per frame before the world steps: delivers the backend's replies.
void OnlineBeforeFrame(engine::World& pWorld);
// The way out, once the backend the game started has stopped: the client lets its requests in
// flight end and stops its threads; nothing is sent after.
void FinishOnline();
// Checks the online panels' templates; an empty answer when they all read.
std::string CheckOnlineContent();
