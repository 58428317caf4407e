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

TEST(Prefs, ABatchIsDurableTogetherWhenItsOutermostScopeEnds) {
  TempDir d;
  std::string file = (d.path / "prefs.db").string();
  Prefs p;
  ASSERT_TRUE(p.open(file));
  auto onDisk = [&](const std::string& key) {
    Prefs other;  // another process's view of the file
    EXPECT_TRUE(other.open(file));
    return other.hasKey(key);
  };
  {
    Prefs::Batch outer(p);
    p.setInt("Ball1", 1);
    {
      Prefs::Batch inner(p);
      p.setInt("Ball2", 1);
      p.setString("Gone", "x");
      p.deleteKey("Gone");
    }
    // Seen at once by this store, not yet written for anyone else.
    EXPECT_EQ(p.getInt("Ball2"), 1);
    EXPECT_FALSE(onDisk("Ball1"));
    EXPECT_FALSE(onDisk("Ball2"));
  }
  EXPECT_TRUE(onDisk("Ball1"));
  EXPECT_TRUE(onDisk("Ball2"));
  EXPECT_FALSE(onDisk("Gone"));
  // After the batch every set stands alone again.
  p.setInt("Ball3", 1);
  EXPECT_TRUE(onDisk("Ball3"));
  // A batch still open when the store closes is written first.
  {
    Prefs q;
    ASSERT_TRUE(q.open((d.path / "second.db").string()));
    Prefs::Batch open(q);
    q.setInt("Coins", 5);
    q.close();
    EXPECT_EQ(q.getInt("Coins"), 5);
  }
  Prefs second;
  ASSERT_TRUE(second.open((d.path / "second.db").string()));
  EXPECT_EQ(second.getInt("Coins"), 5);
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

TEST(Prefs, ClosingLeavesTheLogAndTheNextOpenFoldsItIn) {
  TempDir d;
  const std::string file = (d.path / "prefs.db").string();
  {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    for (int i = 1; i <= 20; ++i) p.setInt("Coins", i);
    p.setString("Name", "Ada");
  }
  // The close wrote nothing more: the sets are in the log, durable since each returned.
  ASSERT_TRUE(fs::exists(file + "-wal"));
  EXPECT_GT(fs::file_size(file + "-wal"), 0u);
  {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.getInt("Coins"), 20);
    EXPECT_EQ(p.getString("Name"), "Ada");
    p.setInt("Coins", 21);
  }
  // Folded in at the open: the file alone (log set aside) holds what was set before it.
  const fs::path copy = d.path / "copy.db";
  fs::copy_file(file, copy);
  Prefs alone;
  ASSERT_TRUE(alone.open(copy.string()));
  EXPECT_EQ(alone.getInt("Coins"), 20);
  EXPECT_EQ(alone.getString("Name"), "Ada");
  Prefs p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("Coins"), 21);
}
