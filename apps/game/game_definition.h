// How the game plugs into the shell: its scenes, scripted-play verbs and report fields.
#pragma once

#include "engine/platform/shell.h"

namespace hoopvane {

engine::platform::GameDefinition makeGameDefinition(const engine::platform::ShellOptions& options);

// Starts parsing the content files the start reads, ahead of their loaders (worker threads).
void prefetchStartContent();

}  // namespace hoopvane
