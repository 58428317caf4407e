// Scripted play: reading scripts, running their events frame by frame, and the report.
#include "engine/core/log.h"
#include "engine/core/utf8.h"
#include "engine/platform/deep_link.h"
#include "engine/platform/script.h"
#include "engine/platform/services.h"
#include "engine/platform/shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace engine::platform;
namespace fs = std::filesystem;

namespace {

// A directory of its own for one test, removed with everything in it when the test ends.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp fills in the X characters in place, so this has to be an array and not a pointer to
    // a literal.
    char tmpl[] = "/tmp/hv-script-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
  // Writes the text and returns the full path, ready for a loader. The temporary stream is closed
  // by the end of its statement, so the content is complete when the path is returned.
  std::string write(const std::string& name, const std::string& text) const {
    std::ofstream(path / name) << text;
    return (path / name).string();
  }
};

// Records what the pointer and keys did, frame by frame.
struct InputProbe : Component {
  // One entry per thing noticed, in order. The number after @ is the world's frame count at that
  // update.
  std::vector<std::string> seen;
  void update() override {
    const Input& in = world().input();
    if (in.pointerDown()) seen.push_back(fmt::format("down {} {} @{}", in.pointerPosition().x, in.pointerPosition().y, world().time().frameCount));
    if (in.pointerUp()) seen.push_back(fmt::format("up @{}", world().time().frameCount));
    if (in.backPressed()) seen.push_back(fmt::format("back @{}", world().time().frameCount));
  }
  // Carries no frame number: the call comes from the pause itself and not from an update.
  void onApplicationPause(bool p) override { seen.push_back(p ? "pause" : "resume"); }
};

// Runs a parsed script against a world with a probe, the way a shell does.
struct ScriptedRun {
  // Declared before the runner, which works on it, so it is destroyed after the runner.
  World world;
  InputProbe* probe = nullptr;
  // Empty until start has parsed a script, since the runner needs one to be built.
  std::optional<ScriptRunner> runner;
  std::string error;

  // Parses, builds the runner, checks the events and only then applies prefs, clock and screen. On
  // failure it returns false with the reason in error, and a script with a bad event changes none
  // of those settings.
  bool start(const std::string& text) {
    auto script = parseScript(json::parse(text), "test.json", error);
    if (!script) return false;
    probe = world.createObject("Probe")->addComponent<InputProbe>();
    runner.emplace(*script, world);
    if (!runner->prepare(error)) return false;
    return applyScriptSetup(*script, world, error);
  }
  void play() {
    while (!runner->finished()) {
      runner->beforeFrame();
      // beforeFrame can run the last event; stopping here keeps an extra frame out of the count.
      if (runner->finished()) break;
      // A paused world is not stepped, but the device clock still moves by one frame time, so a
      // script can wait through a pause.
      if (world.paused()) world.clock().advance(runner->dt());
      else world.step(runner->dt());
      runner->afterFrame();
    }
  }
};

}  // namespace

// The registry is shared by the whole process, so it is emptied before and after each test: verbs
// and fields added by one test must not reach the next. The aliases below reuse this fixture under
// other suite names.
class ScriptRegistryGuard : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptRegistry::instance().clear();
    log::setEchoToStderr(false);
  }
  void TearDown() override {
    ScriptRegistry::instance().clear();
    log::setEchoToStderr(true);
  }
};

using ScriptParse = ScriptRegistryGuard;
TEST_F(ScriptParse, BadScriptsNameTheField) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // The two time limits also work together: 86400 seconds at a dt of 0.001 would be 86,400,000
  // frames, far above 5,184,000. The pref 1e39 is a valid double but too large for a float, whose
  // maximum is about 3.4e38.
  const Case cases[] = {
      {R"([1, 2])", "top level"},
      {R"({"dt": 0.02})", "\"events\" is missing"},
      {R"({"events": {}})", "\"events\" must be an array"},
      {R"({"events": [1]})", "events[0]"},
      {R"({"events": [{"wait": 1, "after": -1}]})", "events[0].after"},
      {R"({"events": [], "dt": 0})", "\"dt\""},
      {R"({"events": [], "dt": "fast"})", "\"dt\""},
      {R"({"events": [], "seed": -3})", "\"seed\""},
      {R"({"events": [], "screen": [720]})", "\"screen\""},
      {R"({"events": [], "prefs": {"Coins": [1]}})", "prefs.Coins"},
      {R"({"events": [], "prefs": {"Coins": 99999999999}})", "prefs.Coins"},
      {R"({"events": [], "clock": "soon"})", "\"clock\""},
      {R"({"events": [], "max_seconds": 0})", "\"max_seconds\""},
      // A frame too short makes a run endless; a long one skips what the engine clamps.
      {R"({"events": [], "dt": 1e-9})", "\"dt\" must be a frame time in seconds from 0.001 to 0.333"},
      {R"({"events": [], "dt": 0.5})", "\"dt\""},
      {R"({"events": [], "max_seconds": 1e12})", "\"max_seconds\""},
      {R"({"events": [], "dt": 0.001, "max_seconds": 86400})", "\"max_seconds\" is more than 5184000 frames"},
      // Whole numbers that wrap around when cut to 32 bits (720, 1, -1) are refused.
      {R"({"events": [], "screen": [4294968016, 1280]})", "\"screen\""},
      {R"({"events": [], "screen": [720, 1.5e3]})", "\"screen\""},
      {R"({"events": [], "prefs": {"Coins": 4294967297}})", "prefs.Coins"},
      {R"({"events": [], "prefs": {"Coins": 18446744073709551615}})", "prefs.Coins"},
      {R"({"events": [], "prefs": {"SoundsVolume": 1e39}})", "prefs.SoundsVolume"},
  };
  for (const Case& c : cases) {
    std::string error;
    // json::parse accepts each text, so what is refused here is the shape or the range and not the
    // syntax.
    EXPECT_FALSE(parseScript(json::parse(c.text), "s.json", error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
    // The name passed in must appear too, so that a message can be traced to its script.
    EXPECT_NE(error.find("s.json"), std::string::npos) << error;
  }
}

TEST_F(ScriptParse, ScriptFilesOfAnyShapeAreReadOrRefusedWithAReason) {
  TempDir d;
  struct Case {
    std::string text;
    const char* mentions;
  };
  // Deep enough that a parser recursing once per bracket could run out of stack; the loader must
  // answer with an error instead.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const Case cases[] = {
      {R"({"events": [{"wait": )" + deep + "}]}", "nested deeper than"},
      {"{\"events\": [{\"wait\": " + std::string(100000, '{') + "}]}", "nested deeper than"},
      {"{\"events\": [],\n \"dt\": 1e400}", "near line 2: a number beyond the range of a double"},
      {"{\"events\": [{\"snapshot\": \"a\xFF\"}]}", "UTF-8"},
      {"{\"events\": [", "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(loadScript(d.write("s.json", c.text), error)) << c.mentions;
    // The error is cut to 300 characters in the failure output, in case it quotes a text with
    // 100,000 brackets.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error.substr(0, 300);
    EXPECT_NE(error.find("s.json"), std::string::npos) << error.substr(0, 300);
    // One script holds the byte FF, which is not valid UTF-8; quoting it unchanged would make the
    // message itself invalid.
    EXPECT_TRUE(isValidUtf8(error)) << error.substr(0, 300);
  }
}

TEST_F(ScriptParse, EventsWithUnknownVerbsOrBadArgumentsFailBeforePlay) {
  // Besides unknown verbs and wrong types, the list has an event with a delay but no verb, an
  // empty snapshot name and a clock jump that is a number but far too large.
  const char* cases[] = {
      R"({"events": [{"fly": 1}]})",       R"({"events": [{"tap": [1]}]})",
      R"({"events": [{"key": "home"}]})",  R"({"events": [{"app": "sleep"}]})",
      R"({"events": [{"wait": "long"}]})", R"({"events": [{"after": 1}]})",
      R"({"events": [{"snapshot": ""}]})", R"({"events": [{"clock_advance": "1h"}]})",
      R"({"events": [{"clock_advance": 1e300}]})",
  };
  for (const char* text : cases) {
    ScriptedRun r;
    EXPECT_FALSE(r.start(text)) << text;
    // Errors from parseScript say "events[0]", which does not contain "event 0", so this match
    // shows that the event was refused by prepare.
    EXPECT_NE(r.error.find("event 0"), std::string::npos) << r.error;
  }
}

TEST_F(ScriptParse, SetupWritesTypedPrefsClockAndScreen) {
  ScriptedRun r;
  ASSERT_TRUE(r.start(R"({"events": [], "screen": [1280, 720], "clock": "2026-12-23T10:00:00Z",
                          "prefs": {"Coins": 900, "SoundsVolume": 0.5, "TimeStored": "63900000000000000"}})"))
      << r.error;
  // The JSON type picks the pref's type: 900 is stored as an int, 0.5 as a float and quoted digits
  // as a string. TimeStored is quoted because it does not fit in 32 bits.
  EXPECT_EQ(r.world.prefs().getInt("Coins"), 900);
  EXPECT_FLOAT_EQ(r.world.prefs().getFloat("SoundsVolume"), 0.5f);
  EXPECT_EQ(r.world.prefs().getString("TimeStored"), "63900000000000000");
  EXPECT_EQ(r.world.input().screenWidth(), 1280);
  EXPECT_EQ(r.world.input().screenHeight(), 720);
  // The first 19 characters are the date and time to the second; whatever follows is not compared.
  EXPECT_EQ(DeviceClock::formatIso8601(r.world.clock().now()).substr(0, 19), "2026-12-23T10:00:00");
}

using ScriptRun = ScriptRegistryGuard;
TEST_F(ScriptRun, EventsRunInOrderAfterTheirDelays) {
  ScriptedRun r;
  // At 0.02 s a frame, the 0.1 s delay is 5 frames, which takes the back key from frame 1 to 6,
  // and 0.04 s is 2 more, to frame 8. The second up has no delay, yet it is seen one frame after
  // its down, so a press lasts at least a frame.
  ASSERT_TRUE(r.start(R"({"dt": 0.02, "events": [
      {"tap": [100, 200]},
      {"key": "back", "after": 0.1},
      {"down": [5, 6], "after": 0.04}, {"up": [5, 6]},
      {"snapshot": "mid"}, {"wait": 1}]})"))
      << r.error;
  r.play();
  EXPECT_EQ(r.runner->exitKind(), "end");
  EXPECT_EQ(r.runner->exitCode(), 0);
  // The tap's up comes one frame after its down; "after" counts from the previous event's end.
  EXPECT_EQ(r.probe->seen, (std::vector<std::string>{"down 100 200 @0", "up @1", "back @6", "down 5 6 @8", "up @9"}));
  json rep = r.runner->report();
  EXPECT_EQ(rep["exit"], "end");
  // Instant events chain within a frame: the snapshot is taken as frame 8 begins, and the
  // one-second wait from there ends the run after 58 frames.
  EXPECT_EQ(rep["frames"].get<int>(), 58);
  // 58 frames of 0.02 s are 1.16 s.
  EXPECT_NEAR(rep["seconds"].get<double>(), 1.16, 1e-9);
  EXPECT_TRUE(rep["snapshots"].contains("mid"));
  EXPECT_EQ(rep["snapshots"]["mid"]["frames"].get<int>(), 8);
}

TEST_F(ScriptRun, PauseStopsTheWorldButNotTheClockAndResumeGoesOn) {
  ScriptedRun r;
  // The delay before the resume has to run on while the world is paused; if it counted game time,
  // the script would never get there.
  ASSERT_TRUE(r.start(R"({"dt": 0.1, "clock": "2026-12-23T10:00:00Z", "events": [
      {"app": "pause", "after": 0.2}, {"app": "resume", "after": 1.0}, {"wait": 0.3}]})"))
      << r.error;
  // Read after start, which has already set the clock from the script.
  double clock0 = r.world.clock().nowSeconds();
  r.play();
  EXPECT_EQ(r.probe->seen, (std::vector<std::string>{"pause", "resume"}));
  // 0.2 s before the pause and 0.3 s after the resume make 0.5 s of game time. The clock below
  // also counts the 1.0 s in between, which gives 1.5 s.
  EXPECT_NEAR(r.world.time().time, 0.5, 1e-6);                // game time stood still while paused
  EXPECT_NEAR(r.world.clock().nowSeconds() - clock0, 1.5, 1e-3);  // the device clock did not
}

TEST_F(ScriptRun, TimeoutsAndFailuresAndQuit) {
  struct Verbs {
    // Builds a task that keeps running until its own timeout, taken from the event's "timeout"
    // field or 1 second without one.
    static std::unique_ptr<ScriptTask> neverDone(const json& e, std::string&) {
      struct T : ScriptTask {
        double timeout;
        double waited = 0;
        explicit T(double t) : timeout(t) {}
        TaskStatus poll(World& w) override {
          // Unscaled time, so the timeout does not stretch or shrink with the game's time scale.
          waited += w.time().unscaledDeltaTime;
          return waited >= timeout ? TaskStatus::TimedOut : TaskStatus::Running;
        }
        std::string reason() const override { return "wait_screen timed out"; }
      };
      return std::make_unique<T>(e.value("timeout", 1.0));
    }
  };
  // Verbs have to be registered before start, because prepare turns events into tasks and refuses
  // a verb it does not know.
  ScriptRegistry::instance().registerVerb("wait_forever", &Verbs::neverDone);
  ScriptRegistry::instance().registerVerb("fail", [](const json&, std::string&) -> std::unique_ptr<ScriptTask> {
    struct T : ScriptTask {
      // Fails on the first poll, which must end the run as an error.
      TaskStatus poll(World&) override { return TaskStatus::Failed; }
      std::string reason() const override { return "no item named Arcade"; }
    };
    return std::make_unique<T>();
  });
  struct Case {
    const char* text;
    const char* exit;
    int code;
  };
  // A task's timeout and the script's max_seconds end the run alike, with code 3. A failed task
  // gives 4, and quitting counts as success with 0.
  const Case cases[] = {
      {R"({"events": [{"wait_forever": true, "timeout": 0.5}, {"wait": 1}]})", "timeout", 3},
      {R"({"events": [{"wait": 5}], "max_seconds": 1})", "timeout", 3},
      {R"({"events": [{"fail": "Arcade"}]})", "error", 4},
      {R"({"events": [{"app": "quit"}, {"wait": 5}]})", "quit", 0},
  };
  for (const Case& c : cases) {
    ScriptedRun r;
    ASSERT_TRUE(r.start(c.text)) << r.error;
    r.play();
    EXPECT_EQ(r.runner->exitKind(), c.exit) << c.text;
    EXPECT_EQ(r.runner->exitCode(), c.code) << c.text;
    // The waits of 5 seconds would go past this, so the run ended at the timeout or quit and did
    // not play on.
    EXPECT_LT(r.runner->runSeconds(), 2.0) << c.text;
  }
}

TEST_F(ScriptRun, GameFieldsVerbsAndReportFields) {
  int startMode = -1;
  // The handler gets the field's value during start. Returning false with a reason makes start
  // fail, and the error names the field.
  ScriptRegistry::instance().registerScriptField("si_game_state", [&](const json& v, World&, std::string& why) {
    if (!v.is_number_integer() || v.get<int>() < 0 || v.get<int>() > 2) {
      why = "must be 0, 1 or 2";
      return false;
    }
    startMode = v.get<int>();
    return true;
  });
  // Evaluated when the report is made, so it sees the startMode that the script set.
  ScriptRegistry::instance().registerReportField("mode", [&](World&) { return json(startMode == 1 ? "Arcade" : "Other"); });
  ScriptedRun bad;
  EXPECT_FALSE(bad.start(R"({"events": [], "si_game_state": 9})"));
  EXPECT_NE(bad.error.find("si_game_state"), std::string::npos);

  ScriptedRun r;
  ASSERT_TRUE(r.start(R"({"events": [{"deep_link": "hoopvane://signin?code=abc"}], "si_game_state": 1})")) << r.error;
  std::string link;
  // The link is sent during play, so the handler is added before that. It writes to a local
  // variable and is removed right after.
  int id = addDeepLinkHandler([&](const std::string& url) { link = url; });
  r.play();
  removeDeepLinkHandler(id);
  EXPECT_EQ(startMode, 1);
  EXPECT_EQ(link, "hoopvane://signin?code=abc");
  // The last link is still known after its handler has been removed.
  EXPECT_EQ(lastDeepLink(), "hoopvane://signin?code=abc");
  EXPECT_EQ(r.runner->report()["mode"], "Arcade");
}

TEST_F(ScriptRun, ReportIsWrittenWholeOrNotAtAll) {
  TempDir d;
  ScriptedRun r;
  ASSERT_TRUE(r.start(R"({"events": [{"wait": 0.1}], "prefs": {"Coins": 3}})"));
  r.play();
  std::string error;
  std::string path = (d.path / "report.json").string();
  ASSERT_TRUE(r.runner->writeReport(path, error)) << error;
  std::ifstream in(path);
  json rep = json::parse(in);
  EXPECT_EQ(rep["prefs"]["Coins"], 3);
  // No temporary file is left beside a finished report.
  EXPECT_FALSE(fs::exists(path + ".tmp"));
  // A missing parent directory is not created: the write fails and the error names the report.
  EXPECT_FALSE(r.runner->writeReport((d.path / "no-such-dir" / "r.json").string(), error));
  EXPECT_NE(error.find("r.json"), std::string::npos);
}

using Shell = ScriptRegistryGuard;
TEST_F(Shell, CommandLineOptions) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
  };
  // The refused rows cover a negative seed, an option without its value, a screenshot without the
  // colon between time and path, a size that is well formed but too small, and an unknown option.
  const Case cases[] = {
      {{"--headless", "--data-dir", "/tmp/x", "--script", "s.json", "--report", "r.json", "--seed", "7"}, true},
      {{"--offscreen", "--screenshot", "3:/tmp/a.png", "--screenshot", "4.5:/tmp/b.png"}, true},
      {{"--size", "1280x720"}, true},
      {{"--seed", "-1"}, false},
      {{"--seed"}, false},
      {{"--screenshot", "nocolon.png"}, false},
      {{"--size", "10x10"}, false},
      {{"--fly"}, false},
  };
  for (const Case& c : cases) {
    // parseOptions takes arguments in the form main gets them, as char**. The pointers refer to
    // the strings in c.args, which outlive the call.
    std::vector<char*> argv{const_cast<char*>("hoopvane")};
    for (auto& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    std::string error;
    auto o = parseOptions(static_cast<int>(argv.size()), argv.data(), error);
    EXPECT_EQ(o.has_value(), c.ok) << c.args.front() << ": " << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
    }
  }
  std::vector<const char*> argv{"hoopvane", "--offscreen", "--screenshot", "4.5:/tmp/b.png", "--size", "1280x720"};
  std::string error;
  auto o = parseOptions(static_cast<int>(argv.size()), const_cast<char**>(argv.data()), error);
  ASSERT_TRUE(o);
  ASSERT_EQ(o->screenshots.size(), 1u);
  // The part before the colon is the time in seconds, fractions included.
  EXPECT_DOUBLE_EQ(o->screenshots[0].atSeconds, 4.5);
  EXPECT_EQ(o->width, 1280);
  // No --data-dir was given, so a default must have been filled in.
  EXPECT_FALSE(o->dataDir.empty());
}

TEST_F(Shell, HeadlessRunExitStatusesAndFirstStart) {
  TempDir d;
  int scenes = 0;
  GameDefinition game;
  game.setUp = [&](World& w) { w.registerScene("Start", [&](World&) { ++scenes; }); };
  game.firstScene = "Start";
  // Every run uses the same data directory, so prefs written by one are there for the next. The
  // script and the report are replaced each time.
  auto run = [&](const std::string& script) {
    ShellOptions o;
    o.headless = true;
    o.dataDir = (d.path / "data").string();
    o.scriptPath = d.write("s.json", script);
    o.reportPath = (d.path / "r.json").string();
    return runHeadless(o, game);
  };
  EXPECT_EQ(run(R"({"events": [{"wait": 0.1}], "prefs": {"Coins": 5}})"), 0);
  EXPECT_TRUE(fs::exists(d.path / "data" / "prefs.db"));  // a fresh directory is a first start
  EXPECT_EQ(scenes, 1);
  // Unreadable JSON and an unknown verb both give 2, apart from the 3 of a run that exceeds its
  // time.
  EXPECT_EQ(run("{not json"), 2);
  EXPECT_EQ(run(R"({"events": [{"fly": true}]})"), 2);
  EXPECT_EQ(run(R"({"events": [{"wait": 3}], "max_seconds": 1})"), 3);
  // The store persisted across runs.
  EXPECT_EQ(run(R"({"events": []})"), 0);
  std::ifstream in(d.path / "r.json");
  // The last script sets no prefs, so the 5 can only come from the store filled by the first run.
  EXPECT_EQ(json::parse(in)["prefs"]["Coins"], 5);

  GameDefinition broken = game;
  // A non-empty text from checkContent means the content is bad, and the run ends with 1.
  broken.checkContent = [] { return std::string("levels/first.json: levels[2].basket: missing"); };
  ShellOptions o;
  o.headless = true;
  o.dataDir = (d.path / "data").string();
  EXPECT_EQ(runHeadless(o, broken), 1);

  ShellOptions blocked;
  blocked.headless = true;
  // A plain file stands where the data directory should be, so the directory cannot be created or
  // used.
  blocked.dataDir = d.write("file-not-dir", "x");
  EXPECT_EQ(runHeadless(blocked, game), 1);
}

TEST_F(Shell, PlatformServicesReachTheShellOrSayThereIsNone) {
  std::string why;
  EXPECT_FALSE(openInBrowser("https://example.org/privacy-policy/", &why));  // headless: no browser
  EXPECT_FALSE(why.empty());
  std::vector<std::string> opened;
  PlatformServices s;
  s.openUrl = [&](const std::string& url, std::string* error) {
    // rfind with position 0 matches only at the start of the string, which makes this a prefix
    // test.
    if (url.rfind("https://", 0) != 0) {
      // The error pointer may be null: the first call below passes none.
      if (error) *error = "refused";
      return false;
    }
    opened.push_back(url);
    return true;
  };
  setPlatformServices(s);
  EXPECT_TRUE(openInBrowser("https://example.org/privacy-policy/"));
  EXPECT_FALSE(openInBrowser("file:///etc/passwd", &why));
  EXPECT_EQ(why, "refused");
  // The services are global and the function above refers to locals of this test, so they are
  // cleared before those go away.
  setPlatformServices({});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/privacy-policy/"}));
  EXPECT_EQ(pasteFromClipboard(), "");
}
