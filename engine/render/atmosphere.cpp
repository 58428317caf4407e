/*
 * Keeps a process-wide list of enabled atmospheres, without owning them; the last entry is the
 * current one.
 */
#include "engine/render/atmosphere.h"

#include <algorithm>
#include <vector>

namespace engine::render {
namespace {
std::vector<Atmosphere*>& active() {
  static std::vector<Atmosphere*> list;
  return list;
}
void drop(Atmosphere* a) { std::erase(active(), a); }
}  // namespace

Atmosphere::~Atmosphere() { drop(this); }

void Atmosphere::onEnable() {
  // Dropping first keeps one entry per object and moves it to the end.
  drop(this);
  active().push_back(this);
}
void Atmosphere::onDisable() { drop(this); }
void Atmosphere::onDestroy() { drop(this); }

const Atmosphere* Atmosphere::current() { return active().empty() ? nullptr : active().back(); }

}  // namespace engine::render
