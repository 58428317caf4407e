// One instance per data directory: a second one is refused with a line naming the directory,
// and a lock dies with its process, however the process ends.
#include "engine/core/log.h"
#include "engine/platform/instance_lock.h"
#include "engine/platform/shell.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace engine::platform;
namespace fs = std::filesystem;

namespace {
// A fresh directory for one test, deleted with its contents at the end of the scope. The tests
// declare it before their locks, so the locks are destroyed first and the directory goes last.
struct TempDir {
  fs::path path;
  TempDir() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/hv-lock-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(InstanceLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempDir d;
  InstanceLock first, second;
  std::string error;
  ASSERT_TRUE(first.acquire(d.path.string(), error)) << error;
  // Both locks belong to this process, so the refusal must work between two objects and not only
  // between two processes. The message then names our own process id.
  EXPECT_FALSE(second.acquire(d.path.string(), error));
  EXPECT_NE(error.find(d.path.string()), std::string::npos) << error;
  EXPECT_NE(error.find("in use by another Hoopvane instance (process " + std::to_string(getpid()) + ")"),
            std::string::npos)
      << error;
  first.release();
  EXPECT_TRUE(second.acquire(d.path.string(), error)) << error;
}

TEST(InstanceLock, AKilledHolderLeavesTheDirectoryFree) {
  TempDir d;
  // Carries one byte from child to parent, so that the parent tries the lock only after the child
  // has it.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceLock lock;
    std::string error;
    char c = lock.acquire(d.path.string(), error) ? 1 : 0;
    (void)!write(ready[1], &c, 1);
    // Keeps the lock held until the signal arrives. The _exit after it would leave without running
    // the exit handlers copied from the test process.
    pause();
    _exit(0);
  }
  char c = 0;
  // Blocks until the child has tried the lock; the byte is 1 if it succeeded.
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  ASSERT_EQ(c, 1);
  InstanceLock mine;
  std::string error;
  EXPECT_FALSE(mine.acquire(d.path.string(), error));
  EXPECT_NE(error.find("(process " + std::to_string(child) + ")"), std::string::npos) << error;
  // SIGKILL cannot be caught, so no destructor or release runs in the child: the lock has to go
  // with the process.
  kill(child, SIGKILL);
  int status = 0;
  // Waits until the child is really gone, otherwise the next acquire would race with its death.
  waitpid(child, &status, 0);
  EXPECT_TRUE(mine.acquire(d.path.string(), error)) << error;
}

TEST(InstanceLock, ASessionOnADirectoryInUseStopsBeforeTheStore) {
  TempDir d;
  InstanceLock other;
  std::string error;
  ASSERT_TRUE(other.acquire(d.path.string(), error)) << error;
  bool setUp = false;
  GameDefinition game;
  game.setUp = [&](World&) { setUp = true; };
  ShellOptions o;
  o.headless = true;
  o.dataDir = d.path.string();
  testing::internal::CaptureStderr();
  EXPECT_EQ(runHeadless(o, game), 1);
  const std::string out = testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("data directory " + d.path.string() + " is in use"), std::string::npos) << out;
  EXPECT_FALSE(setUp);
  // The store's file was not created, so the run stopped before opening it.
  EXPECT_FALSE(fs::exists(d.path / "prefs.db"));
}

TEST(Session, EveryWayOutOfARunWindsTheGameDown) {
  TempDir d;
  // The temporary stream closes at the end of the statement, so the text is on disk before a run
  // reads it.
  std::ofstream(d.path / "bad.json") << "{not json";
  std::ofstream(d.path / "badverb.json") << R"({"events": [{"fly": 1}]})";
  std::ofstream(d.path / "ok.json") << R"({"events": [{"wait": 0.05}]})";
  for (const char* script : {"bad.json", "badverb.json", "ok.json"}) {
    int tornDown = 0;
    GameDefinition game;
    game.setUp = [](World& w) { w.registerScene("Start", [](World&) {}); };
    game.firstScene = "Start";
    game.tearDown = [&](World&) { ++tornDown; };
    ShellOptions o;
    o.headless = true;
    o.dataDir = (d.path / "data").string();
    o.scriptPath = (d.path / script).string();
    log::setEchoToStderr(false);
    runHeadless(o, game);
    log::setEchoToStderr(true);
    // Exactly once for unreadable JSON, for an unknown verb and for a script that plays to its
    // end.
    EXPECT_EQ(tornDown, 1) << script;
  }
}
