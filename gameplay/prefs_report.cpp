/*
 * Copies each stored preference into a JSON object under its own key, keeping its type.
 */
#include "gameplay/prefs_report.h"

#include <variant>

nlohmann::json PrefsToJson(const engine::Prefs& prefs) {
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : prefs.all())
    std::visit([&out, &k = key](const auto& v) { out[k] = v; }, value);
  return out;
}
