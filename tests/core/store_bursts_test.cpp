// The passes of a frame that write the store as one burst: a scene load, one pass of starts, the
// quit, the world's teardown. Inside the pass the game reads every set at once; the file has them
// all when the pass ends, none before.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/hv-bursts-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// What another process finds in the file now.
bool onDisk(const fs::path& file, const std::string& key) {
  Prefs other;
  EXPECT_TRUE(other.open(file.string()));
  return other.hasKey(key);
}

// Sets its key from the hook asked for and notes what the file held at that moment.
struct Writer : Component {
  enum class When { Awake, Start, Quit, Destroy };
  using Seen = std::vector<std::pair<std::string, bool>>;
  Writer(When w, std::string k, fs::path f, std::vector<std::string> l, Seen& s)
      : when(w), key(std::move(k)), file(std::move(f)), look(std::move(l)), seen(s) {}
  When when;
  std::string key;
  fs::path file;
  std::vector<std::string> look;  // keys looked for in the file, as the write happens
  Seen& seen;

  void write() {
    world().prefs().setInt(key, 1);
    EXPECT_EQ(world().prefs().getInt(key), 1) << "the game reads its own set at once";
    for (const std::string& k : look) seen.emplace_back(key + " sees " + k, onDisk(file, k));
  }
  void awake() override {
    if (when == When::Awake) write();
  }
  void start() override {
    if (when == When::Start) write();
  }
  void onApplicationQuit() override {
    if (when == When::Quit) write();
  }
  void onDestroy() override {
    if (when == When::Destroy) write();
  }
};

void addWriter(World& w, Writer::When when, const std::string& key, const fs::path& file,
               std::vector<std::string> look, Writer::Seen& seen) {
  w.createObject(key)->addComponent<Writer>(when, key, file, std::move(look), seen);
}
}  // namespace

TEST(StoreBursts, OnePassOfStartsIsDurableTogetherWhenThePassEnds) {
  TempDir d;
  const fs::path file = d.path / "prefs.db";
  std::vector<std::pair<std::string, bool>> seen;
  World w;
  ASSERT_TRUE(w.prefs().open(file.string()));
  addWriter(w, Writer::When::Start, "First", file, {}, seen);
  addWriter(w, Writer::When::Start, "Second", file, {"First"}, seen);
  w.step(0.02f);
  // The second start ran while the first one's set was still in the pass's burst.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"Second sees First", false}}));
  EXPECT_TRUE(onDisk(file, "First"));
  EXPECT_TRUE(onDisk(file, "Second"));
  // Outside a pass a set stands alone, durable when it returns.
  w.prefs().setInt("Later", 3);
  EXPECT_TRUE(onDisk(file, "Later"));
}

TEST(StoreBursts, ASceneLoadIsOneBurstOfWhatTheOldSceneLeavesAndTheNewOneSets) {
  TempDir d;
  const fs::path file = d.path / "prefs.db";
  std::vector<std::pair<std::string, bool>> seen;
  World w;
  ASSERT_TRUE(w.prefs().open(file.string()));
  w.registerScene("Old", [&](World& world) { addWriter(world, Writer::When::Destroy, "OldGone", file, {}, seen); });
  w.registerScene("New", [&](World& world) {
    addWriter(world, Writer::When::Awake, "NewAwake", file, {"OldGone"}, seen);
  });
  w.loadSceneNow("Old");
  w.step(0.02f);
  w.loadSceneNow("New");
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"NewAwake sees OldGone", false}}));
  EXPECT_TRUE(onDisk(file, "OldGone"));
  EXPECT_TRUE(onDisk(file, "NewAwake"));
}

TEST(StoreBursts, TheQuitAndTheTeardownAreEachOneBurst) {
  TempDir d;
  const fs::path file = d.path / "prefs.db";
  std::vector<std::pair<std::string, bool>> seen;
  {
    World w;
    ASSERT_TRUE(w.prefs().open(file.string()));
    addWriter(w, Writer::When::Quit, "QuitA", file, {}, seen);
    addWriter(w, Writer::When::Quit, "QuitB", file, {"QuitA"}, seen);
    addWriter(w, Writer::When::Destroy, "GoneA", file, {}, seen);
    addWriter(w, Writer::When::Destroy, "GoneB", file, {"GoneA"}, seen);
    w.step(0.02f);
    w.applicationQuit();
    EXPECT_TRUE(onDisk(file, "QuitA"));
    EXPECT_TRUE(onDisk(file, "QuitB"));
  }
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"QuitB sees QuitA", false}, {"GoneB sees GoneA", false}}));
  Prefs after;
  ASSERT_TRUE(after.open(file.string()));
  EXPECT_EQ(after.getInt("GoneA"), 1);
  EXPECT_EQ(after.getInt("GoneB"), 1);
}
