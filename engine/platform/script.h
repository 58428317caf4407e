// Scripted play: a JSON script of timed events drives the game frame by frame, and a JSON
// report tells what happened. The engine knows the generic verbs (input, app events,
// clock, waits); the game registers its own verbs and report fields.
#pragma once

#include "engine/core/world.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::platform {

using json = nlohmann::json;

enum class TaskStatus { Running, Done, TimedOut, Failed };

// One running event, polled once per frame (before the world steps) until it is not Running.
class ScriptTask {
 public:
  virtual ~ScriptTask() = default;
  virtual TaskStatus poll(World& world) = 0;
  // Why it failed or timed out, for stderr and the report's log.
  virtual std::string reason() const { return {}; }
};

// Builds a task from its event object; on a malformed event returns null and sets `error`.
using VerbFactory = std::function<std::unique_ptr<ScriptTask>(const json& event, std::string& error)>;
// An event's optional "timeout" for a verb that waits: kept at its default when absent; false,
// with `error` set, when it is there but not a number of seconds > 0.
bool readEventTimeout(const json& event, double& timeout, std::string& error);
using ReportField = std::function<json(World&)>;
// A top-level script field the game understands (e.g. the start mode), applied before the first scene.
using ScriptField = std::function<bool(const json& value, World& world, std::string& error)>;

class ScriptRegistry {
 public:
  static ScriptRegistry& instance();
  void registerVerb(const std::string& verb, VerbFactory factory) { verbs_[verb] = std::move(factory); }
  void registerReportField(const std::string& name, ReportField field) { fields_[name] = std::move(field); }
  void registerScriptField(const std::string& name, ScriptField field) { scriptFields_[name] = std::move(field); }
  const VerbFactory* verb(const std::string& name) const;
  const std::map<std::string, ReportField>& reportFields() const { return fields_; }
  const std::map<std::string, ScriptField>& scriptFields() const { return scriptFields_; }
  void clear();

 private:
  std::map<std::string, VerbFactory> verbs_;
  std::map<std::string, ReportField> fields_;
  std::map<std::string, ScriptField> scriptFields_;
};

struct Script {
  float dt = 1.0f / 60.0f;      // the frame time the world steps with
  double dtSeconds = 1.0 / 60.0;  // the same, unrounded, for counting run time
  std::optional<uint64_t> seed;
  int screenWidth = 720;
  int screenHeight = 1280;
  json prefs = json::object();
  std::optional<std::string> clock;  // ISO 8601
  double maxSeconds = 600;
  json events = json::array();
  json extra = json::object();  // top-level fields the game registered
};

// Reads and checks a script; on failure returns nullopt with one line naming the file and reason.
std::optional<Script> loadScript(const std::string& path, std::string& error);
std::optional<Script> parseScript(const json& doc, const std::string& origin, std::string& error);

// Applies the start-up parts of a script (prefs, clock, seed, screen, game fields) to a world.
bool applyScriptSetup(const Script& script, World& world, std::string& error);

class ScriptRunner {
 public:
  ScriptRunner(Script script, World& world);

  // Builds every event's task up front, so a bad verb or argument is found before play
  // starts. Call after the game has registered its verbs. False: `error` names the event.
  bool prepare(std::string& error);

  // Before each world step: starts due events and polls the running one.
  void beforeFrame();
  // After each world step: counts run time, checks the hard stop and the app's quit.
  void afterFrame();
  bool finished() const { return finished_; }
  // "end", "timeout", "quit" or "error".
  const std::string& exitKind() const { return exit_; }
  // 0 end or quit, 3 a timed-out wait or the hard stop, 4 an event that failed at run time
  // (e.g. a click on an item that is not there).
  int exitCode() const { return code_; }
  const std::string& failure() const { return failure_; }
  double runSeconds() const { return seconds_; }
  uint64_t frames() const { return frames_; }
  float dt() const { return script_.dt; }

  json report() const;
  bool writeReport(const std::string& path, std::string& error) const;

 private:
  json snapshot() const;
  std::unique_ptr<ScriptTask> makeTask(const json& event, std::string& error);

  Script script_;
  World& world_;
  std::vector<std::unique_ptr<ScriptTask>> tasks_;
  std::vector<double> afters_;
  size_t next_ = 0;
  ScriptTask* current_ = nullptr;
  double lastEventEnd_ = 0;
  double seconds_ = 0;
  uint64_t frames_ = 0;
  bool finished_ = false;
  std::string exit_ = "end";
  int code_ = 0;
  std::string failure_;
  json snapshots_ = json::object();
};

}  // namespace engine::platform
