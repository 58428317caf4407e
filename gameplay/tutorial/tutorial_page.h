// The tutorial overlay as a prefab: the template ui/tutorial/TutorialPage.json, whose
// "tutorialScript" element key attaches TutorialScript and links its canvas objects by path.
#pragma once

#include <string>

namespace engine {
class World;
}

inline constexpr const char* TutorialPrefabName = "TutorialPage";
inline constexpr const char* TutorialTemplateFile = "ui/tutorial/TutorialPage.json";

// Adds the "tutorialScript" element key to the template registry (once per process).
void RegisterTutorialTemplateKey();
// Loads the template (once per process) and registers the prefab TutorialPrefabName on the
// world. When the template cannot be read it logs one line naming the file and field, leaves
// the reason in `error` and returns false.
bool RegisterTutorialPrefab(engine::World& world, std::string& error);
