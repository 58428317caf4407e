// The preference store: typed values, durability across a crash, and recovery from a bad file.
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using engine::Prefs;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/hv-prefs-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};
}  // namespace

TEST(Prefs, TypedValuesDefaultsAndReopen) {
  TempDir d;
  std::string file = (d.path / "prefs.db").string();
  {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.getInt("Coins"), 0);
    EXPECT_EQ(p.getFloat("SoundsVolume"), 0.0f);
    EXPECT_EQ(p.getString("TimeStored"), "");
    EXPECT_EQ(p.getInt("Missing", 7), 7);
    p.setInt("Coins", 900);
    p.setFloat("SoundsVolume", 0.5f);
    p.setString("TimeStored", "63900000000000000");
    p.setInt("Gone", 1);
    p.deleteKey("Gone");
  }
  Prefs p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("Coins"), 900);
  EXPECT_FLOAT_EQ(p.getFloat("SoundsVolume"), 0.5f);
  EXPECT_EQ(p.getString("TimeStored"), "63900000000000000");
  EXPECT_FALSE(p.hasKey("Gone"));
  // A value read with another type than it was stored with reads as that type's zero.
  EXPECT_EQ(p.getString("Coins"), "");
}

TEST(Prefs, NothingSetIsLostWhenTheProcessIsKilled) {
  TempDir d;
  std::string file = (d.path / "prefs.db").string();
  int pipefd[2];
  ASSERT_EQ(pipe(pipefd), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipefd[0]);
    Prefs p;
    if (!p.open(file)) _exit(3);
    for (int i = 1; i <= 200; ++i) {
      p.setInt("Coins", i);
      p.setString("Key" + std::to_string(i), "v");
    }
    char ok = 1;
    (void)!write(pipefd[1], &ok, 1);  // every set above has returned
    for (;;) pause();
  }
  close(pipefd[1]);
  char ok = 0;
  ASSERT_EQ(read(pipefd[0], &ok, 1), 1);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(pipefd[0]);
  Prefs p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("Coins"), 200);
  EXPECT_EQ(p.getString("Key200"), "v");
  EXPECT_EQ(p.all().size(), 201u);
}

TEST(Prefs, ACorruptFileIsSetAsideAndAnEmptyStoreStarts) {
  TempDir d;
  std::string file = (d.path / "prefs.db").string();
  {
    std::ofstream out(file, std::ios::binary);
    out << "this is not a database, just some bytes that happen to be here";
  }
  engine::log::clearRecent();
  engine::log::setEchoToStderr(false);
  Prefs p;
  ASSERT_TRUE(p.open(file));
  engine::log::setEchoToStderr(true);
  ASSERT_TRUE(p.setAsideAs().has_value());
  EXPECT_TRUE(fs::exists(*p.setAsideAs()));
  EXPECT_EQ(p.all().size(), 0u);
  p.setInt("Coins", 5);
  EXPECT_EQ(p.getInt("Coins"), 5);
  bool logged = false;
  for (auto& l : engine::log::recent()) logged |= l.find(*p.setAsideAs()) != std::string::npos;
  EXPECT_TRUE(logged) << "the log names where the bad file went";
}

TEST(Prefs, AMissingDirectoryIsAClearError) {
  Prefs p;
  std::string why;
  EXPECT_FALSE(p.open("/nonexistent-dir-hv/prefs.db", &why));
  EXPECT_FALSE(why.empty());
}
