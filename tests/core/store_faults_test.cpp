// The preference store against what other processes and damaged files do to it: a lock is
// waited for and then refused with the file kept; only a damaged file is set aside; a stored
// value out of its type's range is a corrupt value, never cut down to a plausible one.
#include "engine/core/log.h"
#include "engine/core/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using engine::Prefs;

namespace {
struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/hv-store-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

bool anySetAside(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) return true;
  return false;
}

void execOrFail(sqlite3* db, const char* sql) {
  char* err = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "") << " in " << sql;
}

bool logged(const std::string& what) {
  for (const auto& l : engine::log::recent())
    if (l.find(what) != std::string::npos) return true;
  return false;
}
}  // namespace

TEST(StoreFaults, ALockHeldByAnotherProcessKeepsTheStore) {
  TempDir d;
  const std::string file = (d.path / "prefs.db").string();
  {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setInt("Coins", 1234);
  }
  // Another process holds the file exclusively (as a backup tool or a second copy of the game would).
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr, nullptr,
                 nullptr);
    char c = 1;
    (void)!write(ready[1], &c, 1);
    (void)!read(done[0], &c, 1);
    sqlite3_close(db);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);

  engine::log::setEchoToStderr(false);
  engine::log::clearRecent();
  Prefs locked;
  std::string why;
  EXPECT_FALSE(locked.open(file, &why));
  EXPECT_NE(why.find("locked"), std::string::npos) << why;
  EXPECT_FALSE(locked.setAsideAs().has_value());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(anySetAside(d.path));
  engine::log::setEchoToStderr(true);

  (void)!write(done[1], &c, 1);
  int status = 0;
  waitpid(child, &status, 0);
  // Once the other process has gone the store opens with every value.
  Prefs after;
  ASSERT_TRUE(after.open(file, &why)) << why;
  EXPECT_EQ(after.getInt("Coins"), 1234);
}

TEST(StoreFaults, OnlyADamagedFileIsSetAside) {
  TempDir d;
  const std::string file = (d.path / "prefs.db").string();
  std::ofstream(file, std::ios::binary) << std::string(8192, '\x5A');
  engine::log::setEchoToStderr(false);
  Prefs p;
  std::string why;
  ASSERT_TRUE(p.open(file, &why)) << why;
  engine::log::setEchoToStderr(true);
  ASSERT_TRUE(p.setAsideAs().has_value());
  EXPECT_TRUE(anySetAside(d.path));
}

TEST(StoreFaults, StoredValuesOutOfTheirRangeAreCorruptValues) {
  TempDir d;
  const std::string file = (d.path / "prefs.db").string();
  {
    Prefs p;
    ASSERT_TRUE(p.open(file));
    p.setInt("BallNumb", 3);
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  execOrFail(db,
             "INSERT INTO prefs(key, kind, ivalue, fvalue, svalue) VALUES"
             "('Coins', 0, 1099511627783, NULL, NULL),"      // 2^40 + 7: reads as 7 when cut to 32 bits
             "('Gems', 0, -2147483649, NULL, NULL),"
             "('Volume', 1, NULL, 1e300, NULL),"               // beyond a float
             "('Level', 0, '12 levels', NULL, NULL),"          // text where a whole number belongs
             "('Odd', 9, 1, NULL, NULL),"                      // a kind the game never writes
             "('Best', 0, 2147483647, NULL, NULL);");
  sqlite3_close(db);

  engine::log::setEchoToStderr(false);
  engine::log::clearRecent();
  Prefs p;
  ASSERT_TRUE(p.open(file));
  for (const char* key : {"Coins", "Gems", "Volume", "Level", "Odd"}) {
    EXPECT_FALSE(p.hasKey(key)) << key;
    EXPECT_TRUE(logged(std::string("key ") + key + " holds")) << key;
  }
  EXPECT_EQ(p.getInt("Coins"), 0);
  EXPECT_TRUE(logged("1099511627783"));
  // Values in range are read as they are, and the store was not set aside for a bad value.
  EXPECT_EQ(p.getInt("Best"), 2147483647);
  EXPECT_EQ(p.getInt("BallNumb"), 3);
  EXPECT_FALSE(p.setAsideAs().has_value());
  // The game's next write of the key replaces the bad value.
  p.setInt("Coins", 50);
  Prefs again;
  ASSERT_TRUE(again.open(file));
  EXPECT_EQ(again.getInt("Coins"), 50);
  engine::log::setEchoToStderr(true);
}
