// The game's screen classes in the GUI framework's registry (by the class names the templates
// give) and the menu templates of this folder, as screen managers load them.
#pragma once

#include <string>
#include <vector>

// Registers every screen class with its template fields, and the methods templates bind to
// (once; later calls do nothing).
void RegisterScreenClasses();

// Template files (relative to the content root) of the screens this folder provides:
// "ui/menus/<screen>.json".
struct MenuTemplate {
  std::string screen;  // the screen's name
  std::string file;
  enum class Manager { Main, Sub, Popup, None } manager;
};
const std::vector<MenuTemplate>& MenuTemplates();
