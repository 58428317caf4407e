// A component that writes each lifecycle call it receives into a shared journal.
#pragma once

#include "engine/core/object.h"
#include "engine/core/world.h"

#include <string>
#include <vector>

namespace hvtest {

// Recorders that share one journal append to the same list, so the order of the lines is the order
// of the calls across all of them.
struct Journal {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  // Lines that start with `prefix`, in order.
  std::vector<std::string> with(const std::string& prefix) const {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: "a.start" does not pick up "ba.start".
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

class Recorder : public engine::Component {
 public:
  Recorder(Journal& j, std::string tag) : j_(j), tag_(std::move(tag)) {}
  void awake() override { j_.add(tag_ + ".awake"); }
  void onEnable() override { j_.add(tag_ + ".enable"); }
  void onDisable() override { j_.add(tag_ + ".disable"); }
  void start() override { j_.add(tag_ + ".start"); }
  void update() override { j_.add(tag_ + ".update"); }
  void fixedUpdate() override { j_.add(tag_ + ".fixed"); }
  void lateUpdate() override { j_.add(tag_ + ".late"); }
  void onApplicationPause(bool p) override { j_.add(tag_ + (p ? ".pause" : ".resume")); }
  void onApplicationQuit() override { j_.add(tag_ + ".quit"); }
  void onDestroy() override { j_.add(tag_ + ".destroy"); }

 private:
  // Held by reference and not owned: the journal must outlive the component, because onDestroy
  // still writes to it.
  Journal& j_;
  std::string tag_;
};

}  // namespace hvtest
