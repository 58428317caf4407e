// The whole preference store as a JSON object (int, float and text values as they are),
// for scripted-play reports and tools.
#pragma once

#include "engine/core/prefs.h"

#include <nlohmann/json.hpp>

nlohmann::json PrefsToJson(const engine::Prefs& prefs);
