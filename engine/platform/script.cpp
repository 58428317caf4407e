/*
 * Runs scripted play: a JSON document is validated into a Script, its set-up is applied to the
 * world, and its events become tasks polled one after another. prepare() has to succeed before the
 * first beforeFrame(), because an empty task list ends the run at once. beforeFrame() then polls
 * tasks, and afterFrame() advances the run time that waits and delays are measured in. A run stops
 * at the script's end, a quit request, a failed task or the time limit, and report() adds that
 * outcome to a snapshot of the world.
 */
#include "engine/platform/script.h"

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/native_messages.h"

#include <cmath>
#include <limits>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace engine::platform {
namespace {

// Run time is counted in unscaled frame seconds, so a paused game (time scale 0) still lets
// the script go on.
constexpr double kTimeEpsilon = 1e-6;

// A frame is at least a millisecond (a smaller one would make any run endless in real time)
// and at most the engine's largest frame.
constexpr double kMinDt = 0.001;
constexpr double kMaxDt = 1.0 / 3.0;
// A run, a wait or a clock move longer than these is a mistake in the script, not a test.
constexpr double kMaxRunSeconds = 24 * 3600.0;
// And a run is at most a day of frames at 60 per second, whatever its frame time.
constexpr double kMaxRunFrames = 24 * 3600.0 * 60;
// Counted in years of 366 days, so a move of a hundred calendar years with their leap days still
// fits.
constexpr double kMaxClockMove = 100 * 366 * 24 * 3600.0;

// The names parseScript() reads itself. Another name has to be registered by the game, or it is
// logged and ignored.
const std::set<std::string>& knownTopLevel() {
  static const std::set<std::string> k{"dt", "seed", "screen", "prefs", "clock", "events", "max_seconds"};
  return k;
}

bool readPoint(const json& v, Vec2& out) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
  out = {v[0].get<float>(), v[1].get<float>()};
  // Checked after narrowing to float, because a finite JSON number such as 1e300 does not fit one.
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// A task that does one thing and is done.
class InstantTask : public ScriptTask {
 public:
  explicit InstantTask(std::function<void(World&)> fn) : fn_(std::move(fn)) {}
  TaskStatus poll(World& world) override {
    fn_(world);
    return TaskStatus::Done;
  }

 private:
  std::function<void(World&)> fn_;
};

// Down now, up on the next frame at the same point.
class TapTask : public ScriptTask {
 public:
  explicit TapTask(Vec2 p) : p_(p) {}
  TaskStatus poll(World& world) override {
    if (!pressed_) {
      world.input().pushPointerDown(p_);
      pressed_ = true;
      // Running makes beforeFrame() return, so the world gets a frame with the pointer down before
      // the release is pushed.
      return TaskStatus::Running;
    }
    world.input().pushPointerUp(p_);
    return TaskStatus::Done;
  }

 private:
  Vec2 p_;
  bool pressed_ = false;
};

// Lets frames run for a number of run seconds.
class WaitTask : public ScriptTask {
 public:
  WaitTask(double seconds, const ScriptRunner& runner) : seconds_(seconds), runner_(runner) {}
  TaskStatus poll(World&) override {
    // The end is fixed at the first poll, not in the constructor: prepare() builds the tasks up
    // front, long before most of them get their turn.
    if (!started_) {
      started_ = true;
      until_ = runner_.runSeconds() + seconds_;
    }
    // Run time moves in whole frames, so a wait rounds up: 0.05 s begun at 0 with dt 0.02 ends at
    // 0.06, after three frames. The epsilon keeps a rounding error from costing one more frame
    // when the target falls exactly on a frame.
    return runner_.runSeconds() + kTimeEpsilon >= until_ ? TaskStatus::Done : TaskStatus::Running;
  }

 private:
  double seconds_;
  const ScriptRunner& runner_;
  bool started_ = false;
  double until_ = 0;
};

}  // namespace

ScriptRegistry& ScriptRegistry::instance() {
  static ScriptRegistry r;
  return r;
}

// The result points into verbs_, so it must not be kept across clear().
const VerbFactory* ScriptRegistry::verb(const std::string& name) const {
  auto it = verbs_.find(name);
  return it == verbs_.end() ? nullptr : &it->second;
}

void ScriptRegistry::clear() {
  verbs_.clear();
  fields_.clear();
  scriptFields_.clear();
}

std::optional<Script> loadScript(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "script " + path + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  JsonTextError why;
  std::optional<json> doc = parseJsonText(buffer.str(), why);
  if (!doc) {
    error = "script " + path + ": not valid JSON " + why.describe();
    return std::nullopt;
  }
  return parseScript(*doc, path, error);
}

// Stops at the first problem and names its field in `error`. Fields that are absent keep the
// defaults of Script. The range checks made here are what lets applyScriptSetup() and the runner
// convert values without testing them again.
std::optional<Script> parseScript(const json& doc, const std::string& origin, std::string& error) {
  // Returns nullopt itself, so a check can fill `error` and leave in one statement.
  auto fail = [&](const std::string& field, const std::string& why) {
    error = "script " + origin + ": field \"" + field + "\" " + why;
    return std::nullopt;
  };
  if (!doc.is_object()) {
    error = "script " + origin + ": the top level must be a JSON object";
    return std::nullopt;
  }
  Script s;
  if (!doc.contains("events")) return fail("events", "is missing");
  if (!doc["events"].is_array()) return fail("events", "must be an array");
  s.events = doc["events"];
  // Only the shape and the delay are checked here; verbs and their arguments are left to
  // ScriptRunner::makeTask().
  for (size_t i = 0; i < s.events.size(); ++i) {
    const json& e = s.events[i];
    if (!e.is_object()) return fail("events[" + std::to_string(i) + "]", "must be an object");
    if (e.contains("after") && (!e["after"].is_number() || e["after"].get<double>() < 0))
      return fail("events[" + std::to_string(i) + "].after", "must be a number of seconds >= 0");
  }
  if (doc.contains("dt")) {
    const json& v = doc["dt"];
    // The 1e-9 of slack admits a third of a second written with its digits rounded up, such as
    // 0.3333333334.
    if (!v.is_number() || !(v.get<double>() >= kMinDt) || v.get<double>() > kMaxDt + 1e-9)
      return fail("dt", fmt::format("must be a frame time in seconds from {} to {:.3f}", kMinDt, kMaxDt));
    s.dt = v.get<float>();
    // Run time is computed from the double. The float nearest 0.1 is about 1.5e-9 too large, which
    // over 36,000 frames adds up to some 0.00005 s, well beyond kTimeEpsilon.
    s.dtSeconds = v.get<double>();
  }
  if (doc.contains("seed")) {
    const json& v = doc["seed"];
    // The unsigned test comes first so that a seed above the int64 maximum is not read as signed
    // and taken for a negative one.
    if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<int64_t>() < 0))
      return fail("seed", "must be a whole number >= 0");
    s.seed = v.get<uint64_t>();
  }
  if (doc.contains("screen")) {
    const json& v = doc["screen"];
    long long w = 0, h = 0;
    if (!v.is_array() || v.size() != 2 || !readWholeNumber(v[0], 16, 16384, w) || !readWholeNumber(v[1], 16, 16384, h))
      return fail("screen", "must be [width, height] in pixels, each from 16 to 16384");
    s.screenWidth = static_cast<int>(w);
    s.screenHeight = static_cast<int>(h);
  }
  if (doc.contains("prefs")) {
    const json& v = doc["prefs"];
    if (!v.is_object()) return fail("prefs", "must be an object of key: int, float or string");
    for (auto it = v.begin(); it != v.end(); ++it) {
      const json& val = it.value();
      // The spelling of a number picks its type: 5 becomes an int preference and 5.0 a float one.
      // applyScriptSetup() repeats the same tests, so the two must stay in step.
      if (val.is_number_integer()) {
        long long n = 0;
        if (!readWholeNumber(val, INT32_MIN, INT32_MAX, n)) return fail("prefs." + it.key(), "is out of the int range");
      } else if (val.is_number_float()) {
        if (std::fabs(val.get<double>()) > std::numeric_limits<float>::max())
          return fail("prefs." + it.key(), "is out of the float range");
      } else if (!val.is_string()) {
        return fail("prefs." + it.key(), "must be an int, a float or a string");
      }
    }
    s.prefs = v;
  }
  if (doc.contains("clock")) {
    const json& v = doc["clock"];
    // Parsed only to validate; the text is what gets stored. applyScriptSetup() parses it again
    // and dereferences the result without a test, relying on this check.
    if (!v.is_string() || !DeviceClock::parseIso8601(v.get<std::string>()))
      return fail("clock", "must be an ISO 8601 date and time, e.g. \"2026-12-23T10:00:00Z\"");
    s.clock = v.get<std::string>();
  }
  if (doc.contains("max_seconds")) {
    const json& v = doc["max_seconds"];
    if (!v.is_number() || !(v.get<double>() > 0) || v.get<double>() > kMaxRunSeconds)
      return fail("max_seconds", fmt::format("must be a number of seconds > 0 and at most {:.0f}", kMaxRunSeconds));
    s.maxSeconds = v.get<double>();
  }
  // Needs both fields read, since each can be in range while the pair is not: 86,400 s at dt 0.001
  // is 86.4 million frames, and the limit is 5,184,000. A script that gives just one of them is
  // checked against the default of the other.
  if (s.maxSeconds / s.dtSeconds > kMaxRunFrames)
    return fail("max_seconds", fmt::format("is more than {:.0f} frames of dt {} (max_seconds / dt)", kMaxRunFrames,
                                           s.dtSeconds));
  const auto& gameFields = ScriptRegistry::instance().scriptFields();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (knownTopLevel().count(it.key())) continue;
    if (gameFields.count(it.key())) {
      s.extra[it.key()] = it.value();
    } else {
      log::warningf("script {}: unknown field \"{}\" ignored", origin, it.key());
    }
  }
  return s;
}

// The game's own fields come last, so their handlers find the screen size, preferences, clock and
// seed of the script already set. When a handler refuses its value, what was applied before it
// stays applied.
bool applyScriptSetup(const Script& script, World& world, std::string& error) {
  world.input().setScreenSize(script.screenWidth, script.screenHeight);
  // One flush for the whole set-up (each value would otherwise be flushed on its own).
  Prefs::Batch together(world.prefs());
  for (auto it = script.prefs.begin(); it != script.prefs.end(); ++it) {
    const json& v = it.value();
    if (v.is_number_integer()) world.prefs().setInt(it.key(), v.get<int>());
    else if (v.is_number_float()) world.prefs().setFloat(it.key(), v.get<float>());
    else world.prefs().setString(it.key(), v.get<std::string>());
  }
  if (script.clock) world.clock().setScripted(*DeviceClock::parseIso8601(*script.clock));
  if (script.seed) random().setSeed(*script.seed);
  const auto& gameFields = ScriptRegistry::instance().scriptFields();
  for (auto it = script.extra.begin(); it != script.extra.end(); ++it) {
    auto f = gameFields.find(it.key());
    // Passes over a field whose handler has gone since parseScript() accepted it, as after
    // ScriptRegistry::clear().
    if (f == gameFields.end()) continue;
    std::string why;
    if (!f->second(it.value(), world, why)) {
      error = "script field \"" + it.key() + "\" " + why;
      return false;
    }
  }
  return true;
}

ScriptRunner::ScriptRunner(Script script, World& world) : script_(std::move(script)), world_(world) {}

// Built-in verbs have their arguments checked here, while prepare() builds the list, so a mistake
// in the last event is reported before the first one runs.
std::unique_ptr<ScriptTask> ScriptRunner::makeTask(const json& event, std::string& error) {
  // The verb is the first key that names one; other keys are its parameters ("after",
  // "timeout", ...). With no known verb, the first other key is reported as unknown.
  static const std::set<std::string> generic{"down", "move", "up", "tap", "key", "app",
                                             "clock_advance", "wait", "deep_link", "native", "snapshot"};
  std::string verb, firstOther;
  for (auto it = event.begin(); it != event.end(); ++it) {
    const std::string& k = it.key();
    // These two count neither as the verb nor as an unknown key, so an event holding nothing else
    // ends in "has no verb".
    if (k == "after" || k == "timeout") continue;
    if (generic.count(k) || ScriptRegistry::instance().verb(k)) {
      verb = k;
      break;
    }
    if (firstOther.empty()) firstOther = k;
  }
  if (verb.empty() && !firstOther.empty()) {
    error = "unknown verb \"" + firstOther + "\"";
    return nullptr;
  }
  if (verb.empty()) {
    error = "has no verb";
    return nullptr;
  }
  const json& arg = event[verb];
  auto point = [&](const char* name) -> std::optional<Vec2> {
    Vec2 p;
    if (!readPoint(arg, p)) {
      error = std::string("\"") + name + "\" wants [x, y] in screen pixels";
      return std::nullopt;
    }
    return p;
  };
  if (verb == "down" || verb == "move" || verb == "up") {
    auto p = point(verb.c_str());
    if (!p) return nullptr;
    // Copied out so the lambdas hold the point by value; they run after this call has returned.
    Vec2 at = *p;
    if (verb == "down") return std::make_unique<InstantTask>([at](World& w) { w.input().pushPointerDown(at); });
    if (verb == "move") return std::make_unique<InstantTask>([at](World& w) { w.input().pushPointerMove(at); });
    return std::make_unique<InstantTask>([at](World& w) { w.input().pushPointerUp(at); });
  }
  if (verb == "tap") {
    auto p = point("tap");
    if (!p) return nullptr;
    return std::make_unique<TapTask>(*p);
  }
  if (verb == "key") {
    if (arg == "back") return std::make_unique<InstantTask>([](World& w) { w.input().pushKey(Key::Back); });
    if (arg == "submit") return std::make_unique<InstantTask>([](World& w) { w.input().pushKey(Key::Submit); });
    error = "\"key\" wants \"back\" or \"submit\"";
    return nullptr;
  }
  if (verb == "app") {
    // Going to the background takes the focus first; coming back gives it back last.
    if (arg == "pause") return std::make_unique<InstantTask>([](World& w) {
      w.applicationFocus(false);
      w.applicationPause(true);
    });
    if (arg == "resume") return std::make_unique<InstantTask>([](World& w) {
      w.applicationPause(false);
      w.applicationFocus(true);
    });
    if (arg == "blur") return std::make_unique<InstantTask>([](World& w) { w.applicationFocus(false); });
    if (arg == "focus") return std::make_unique<InstantTask>([](World& w) { w.applicationFocus(true); });
    if (arg == "quit") return std::make_unique<InstantTask>([](World& w) { w.applicationQuit(); });
    error = "\"app\" wants \"pause\", \"resume\", \"blur\", \"focus\" or \"quit\"";
    return nullptr;
  }
  if (verb == "clock_advance") {
    // Negative values pass, within the same limit, to move the clock back.
    if (!arg.is_number() || std::fabs(arg.get<double>()) > kMaxClockMove) {
      error = "\"clock_advance\" wants a number of seconds (at most 100 years either way)";
      return nullptr;
    }
    double s = arg.get<double>();
    return std::make_unique<InstantTask>([s](World& w) { w.clock().advance(s); });
  }
  if (verb == "wait") {
    if (!arg.is_number() || arg.get<double>() < 0) {
      error = "\"wait\" wants a number of seconds >= 0";
      return nullptr;
    }
    // This task keeps a reference to the runner, and the snapshot task below keeps its `this`, so
    // the runner has to stay at the same address once prepare() has run.
    return std::make_unique<WaitTask>(arg.get<double>(), *this);
  }
  if (verb == "deep_link") {
    if (!arg.is_string()) {
      error = "\"deep_link\" wants a URL string";
      return nullptr;
    }
    std::string url = arg.get<std::string>();
    return std::make_unique<InstantTask>([url](World&) { deliverDeepLink(url); });
  }
  if (verb == "native") {
    // A missing key gives an empty string and a key of the wrong type gives nullopt, so "text" may
    // be left out while "object" and "method" may not.
    auto text = [&arg](const char* key) -> std::optional<std::string> {
      if (!arg.contains(key)) return std::string();
      if (!arg[key].is_string()) return std::nullopt;
      return arg[key].get<std::string>();
    };
    // Safe to call before the is_object() test below: contains() is false on anything but an
    // object, so the lambda returns before it indexes `arg`.
    auto object = text("object"), method = text("method"), body = text("text");
    if (!arg.is_object() || !object || !method || !body || object->empty() || method->empty()) {
      error = "\"native\" wants {\"object\": name, \"method\": name, \"text\": text}";
      return nullptr;
    }
    NativeMessage message{*object, *method, *body};
    // The event is done once the message is queued; the receiver hears of it at the next
    // deliverNativeMessages(). A dropped message leaves its log line but does not fail the script.
    return std::make_unique<InstantTask>([message](World&) { postNativeMessage(message); });
  }
  if (verb == "snapshot") {
    if (!arg.is_string() || arg.get<std::string>().empty()) {
      error = "\"snapshot\" wants a name";
      return nullptr;
    }
    std::string name = arg.get<std::string>();
    // Taken when the event is polled, not when it is built. A name used twice keeps the later
    // snapshot.
    return std::make_unique<InstantTask>([this, name](World&) { snapshots_[name] = snapshot(); });
  }
  // Reached only by verbs the game registered. Built-in names have returned above, so registering
  // "tap" does not replace the built-in one.
  if (const VerbFactory* f = ScriptRegistry::instance().verb(verb)) {
    std::string why;
    auto task = (*f)(event, why);
    // A null task is the factory's refusal, and giving a reason with it is optional.
    if (!task) error = "\"" + verb + "\" " + (why.empty() ? "has a bad argument" : why);
    return task;
  }
  error = "unknown verb \"" + verb + "\"";
  return nullptr;
}

// Fails at the first bad event, leaving the tasks before it in the list. Calling it again rebuilds
// the lists but does not rewind run time or the position in the script.
bool ScriptRunner::prepare(std::string& error) {
  tasks_.clear();
  afters_.clear();
  for (size_t i = 0; i < script_.events.size(); ++i) {
    const json& e = script_.events[i];
    std::string why;
    auto task = makeTask(e, why);
    if (!task) {
      error = "script event " + std::to_string(i) + " " + dumpJson(e) + ": " + why;
      return false;
    }
    // Both lists grow together, so index i means event i in each; beforeFrame() relies on that for
    // delays and for the number in its failure text.
    tasks_.push_back(std::move(task));
    afters_.push_back(e.value("after", 0.0));
  }
  return true;
}

void ScriptRunner::beforeFrame() {
  if (finished_) return;
  // Events that finish at once chain within the frame; the input queue keeps edges apart.
  while (true) {
    if (!current_) {
      // Tested before the delay, because afters_ has no entry past the last task.
      if (next_ >= tasks_.size()) {
        finished_ = true;
        exit_ = "end";
        code_ = 0;
        return;
      }
      // A delay counts from the end of the previous event, not from the start of the run: if that
      // one ended at 2.0 and this one has "after" 0.5, it starts in the first frame at or past
      // 2.5.
      if (seconds_ + kTimeEpsilon < lastEventEnd_ + afters_[next_]) return;
      // tasks_ keeps ownership; current_ only borrows. The index moves on here, so the running
      // event is next_ - 1 from now on.
      current_ = tasks_[next_++].get();
    }
    TaskStatus st = current_->poll(world_);
    if (st == TaskStatus::Running) return;
    if (st == TaskStatus::Done) {
      current_ = nullptr;
      // An event without "after" is due at this very moment, so "down", "move" and "up" in a row
      // are all pushed before the same frame.
      lastEventEnd_ = seconds_;
      continue;
    }
    failure_ = fmt::format("script event {}: {}", next_ - 1, current_->reason());
    log::error(failure_);
    finished_ = true;
    // Code 3 means time ran out, here or at the hard stop in afterFrame(), and 4 a task that
    // failed otherwise. Code 0 is kept for reaching the end and for a quit.
    if (st == TaskStatus::TimedOut) {
      exit_ = "timeout";
      code_ = 3;
    } else {
      exit_ = "error";
      code_ = 4;
    }
    current_ = nullptr;
    return;
  }
}

void ScriptRunner::afterFrame() {
  ++frames_;
  // Multiplied afresh rather than summed, so rounding errors do not pile up over a long run.
  seconds_ = static_cast<double>(frames_) * script_.dtSeconds;
  // The frame is counted even after the run has finished, so the report's totals include it.
  if (finished_) return;
  // Comes before the time limit, so a quit in the last allowed frame still ends with code 0.
  if (world_.quitRequested()) {
    finished_ = true;
    exit_ = "quit";
    code_ = 0;
    return;
  }
  if (seconds_ + kTimeEpsilon >= script_.maxSeconds) {
    finished_ = true;
    exit_ = "timeout";
    code_ = 3;
    failure_ = fmt::format("hard stop after {} s (max_seconds)", script_.maxSeconds);
    log::error(failure_);
  }
}

json ScriptRunner::snapshot() const {
  json r = json::object();
  r["frames"] = frames_;
  r["seconds"] = seconds_;
  json prefs = json::object();
  for (const auto& [name, value] : world_.prefs().all()) {
    // A plain reference, because a C++17 lambda cannot capture a structured binding.
    const std::string& key = name;
    std::visit([&](const auto& v) { prefs[key] = v; }, value);
  }
  r["prefs"] = prefs;
  r["log"] = log::recent();
  // Written after the built-in entries, so a game field named "log" or "prefs" replaces the one
  // above.
  for (const auto& [name, field] : ScriptRegistry::instance().reportFields()) {
    r[name] = field(world_);
  }
  return r;
}

json ScriptRunner::report() const {
  json r = snapshot();
  // Set after the snapshot, so a game field named "exit" cannot hide the outcome; the same goes
  // for "snapshots" below.
  r["exit"] = exit_;
  if (!failure_.empty()) r["failure"] = failure_;
  r["snapshots"] = snapshots_;
  return r;
}

bool ScriptRunner::writeReport(const std::string& path, std::string& error) const {
  namespace fs = std::filesystem;
  // Write beside the target and rename, so a reader never sees half a report.
  std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write report " + path;
      return false;
    }
    // Whatever text the game gathered, the report is valid JSON in UTF-8.
    out << dumpJson(report(), 2) << '\n';
    // Write errors may surface only when the buffer is emptied, so it is flushed and tested here.
    // The stream then closes at the end of the block, before the rename.
    if (!out.flush()) {
      error = "cannot write report " + path;
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot write report " + path + ": " + ec.message();
    // Reuses `ec` once its message has been taken. A failed removal is ignored, as the failed
    // rename is what the caller needs to know.
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

// A missing "timeout" is a success that leaves `timeout` untouched, so the caller puts its default
// there first.
bool readEventTimeout(const json& event, double& timeout, std::string& error) {
  if (!event.contains("timeout")) return true;
  const json& t = event["timeout"];
  if (!t.is_number() || !(t.get<double>() > 0)) {
    error = "\"timeout\" must be a number of seconds > 0";
    return false;
  }
  timeout = t.get<double>();
  return true;
}

}  // namespace engine::platform
