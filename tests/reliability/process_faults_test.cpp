// The game binary under hostile starts. Every run ends with its own exit status, never a signal:
// many at once, on a broken server file, on a directory another instance holds, on a locked
// store, with spoiled content or scripts.
#include "tests/reliability/game_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

using namespace reliability;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kShortRun = R"({"events": [{"wait": 0.05}]})";

bool contains(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// A copy of the shipped content to spoil.
fs::path copyContent(const fs::path& into) {
  fs::path dir = into / "content";
  fs::copy(HV_CONTENT_SOURCE, dir, fs::copy_options::recursive);
  return dir;
}

json readJson(const fs::path& p) {
  // With exceptions off, bad text comes back as a discarded value; it is turned into null so that
  // a caller can test it with is_object().
  json doc = json::parse(readText(p), nullptr, false);
  return doc.is_discarded() ? json(nullptr) : doc;
}

// The stored int of a key, read beside the game (the store is in WAL mode); -1 when absent.
long long storedInt(const fs::path& db, const std::string& key) {
  sqlite3* h = nullptr;
  // Also the answer when the database cannot be opened, has no prefs table yet or stays busy, so a
  // polling caller can take each of these as "not yet".
  long long value = -1;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // Gives a writer up to 200 ms to let go before the read gives up.
    sqlite3_busy_timeout(h, 200);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, "SELECT ivalue FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW) value = sqlite3_column_int64(st, 0);
      sqlite3_finalize(st);
    }
  }
  // Runs after a failed open too: SQLite can hand back a handle even then, and closing a null one
  // does nothing.
  sqlite3_close(h);
  return value;
}

}  // namespace

TEST(ProcessFaults, ManyShortRunsAtOnceEachEndWithTheirOwnStatus) {
  ScratchDir d;
  struct Planned {
    std::string script;
    int status;
    bool brokenServerFile;
  };
  const Planned kinds[] = {
      {kShortRun, 0, false},
      {kShortRun, 0, true},
      {R"({"events": [{"fly": 1}]})", 2, false},
      {R"({"events": [{"wait": 5}], "max_seconds": 0.1})", 3, false},
  };
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<GameProcess>> runs;
    std::vector<int> want;
    for (int i = 0; i < 24; ++i) {
      // Every sixth run is an odd one: i = 5, 11, 17 and 23 pick kinds 1, 2, 3 and 1, and the
      // other twenty are plain short runs.
      const Planned& k = kinds[i % 6 == 5 ? 1 + (i / 6) % 3 : 0];
      fs::path data = d.path / ("r" + std::to_string(round) + "-" + std::to_string(i));
      fs::create_directories(data);
      // The wanted status for this kind is still 0, so a server.db full of junk must not stop the
      // run.
      if (k.brokenServerFile) std::ofstream(data / "server.db", std::ios::binary) << std::string(4096, '\x7f');
      // Round and index are part of the name, so no two runs share a directory, a script or an
      // output file.
      const fs::path script = data.string() + ".json";
      std::ofstream(script) << k.script;
      runs.push_back(std::make_unique<GameProcess>(
          std::vector<std::string>{"--data-dir", data.string(), "--script", script.string()}, data.string() + ".out"));
      want.push_back(k.status);
    }
    // Waiting starts only when all 24 processes have been launched; a wait inside the loop above
    // would run them one after another and test nothing at once.
    for (size_t i = 0; i < runs.size(); ++i) {
      Ended e = runs[i]->wait();
      // Checked apart from the status, because a run ended by a signal leaves status at -1 and
      // describe() then names the signal.
      EXPECT_TRUE(e.exited) << "run " << i << ": " << e.describe();
      EXPECT_EQ(e.status, want[i]) << "run " << i << ": " << e.describe();
    }
  }
}

TEST(ProcessFaults, ASecondInstanceOnADataDirectoryRefusesAndACrashFreesIt) {
  ScratchDir d;
  const fs::path data = d.path / "data";
  fs::create_directories(data);
  const fs::path longScript = d.path / "long.json";
  // The wait of 60 outlasts the 30-second deadline below, so the first instance is still running
  // when the second one starts. The coins serve later as proof that its store outlived the kill.
  std::ofstream(longScript) << R"({"events": [{"wait": 60}], "max_seconds": 120, "prefs": {"Coins": 40}})";
  GameProcess first({"--data-dir", data.string(), "--script", longScript.string()}, d.path / "first.out");
  // The first instance has the directory once it has written its process id into the lock file.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // A lock file that does not exist yet reads as empty text, so the loop just goes on polling
  // until the deadline.
  while (!contains(readText(data / "instance.lock"), std::to_string(first.pid())) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The loop also ends at the deadline, so the condition is checked once more to tell success from
  // a timeout.
  ASSERT_TRUE(contains(readText(data / "instance.lock"), std::to_string(first.pid())));

  Ended second = runGame(data, kShortRun);
  ASSERT_TRUE(second.exited) << second.describe();
  EXPECT_EQ(second.status, 1) << second.describe();
  EXPECT_TRUE(contains(second.output, "data directory " + data.string() + " is in use")) << second.describe();

  // A crash (SIGKILL: nothing of the game runs) must not leave the directory locked. The first
  // instance is killed once its coins are in the store.
  while (storedInt(data / "prefs.db", "Coins") != 40 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // This wait shares the 30 seconds counted from before the lock file appeared; the assertion
  // catches the case where they ran out.
  ASSERT_EQ(storedInt(data / "prefs.db", "Coins"), 40);
  first.kill(SIGKILL);
  // Reaps the killed process before the next start, so the directory is not tried while the old
  // instance is still going away.
  Ended killed = first.wait();
  EXPECT_EQ(killed.signal, SIGKILL);
  const fs::path report = d.path / "after.json";
  Ended after = runGame(data, kShortRun, {}, report);
  ASSERT_TRUE(after.exited) << after.describe();
  EXPECT_EQ(after.status, 0) << after.describe();
  // The coins came from the first instance's script and the last run sets none, so 40 can only
  // have been read back from the store. A missing key gives -1 and fails.
  EXPECT_EQ(readJson(report)["prefs"].value("Coins", -1), 40);
}

TEST(ProcessFaults, AStoreLockedByAnotherProcessIsKeptAndTheStartFails) {
  ScratchDir d;
  const fs::path data = d.path / "data";
  // This run creates prefs.db and has ended before the lock is taken, so the later runs find a
  // complete store with a known value.
  ASSERT_EQ(runGame(data, R"({"events": [], "prefs": {"Coins": 900}})").status, 0);
  // Held in this process: the game is another process, as a backup tool or a file sync would be.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets other connections read. The exclusive locking
  // mode shuts them out too, and the SELECT makes sure that the table is really reached under it.
  ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM prefs;", nullptr,
                         nullptr, nullptr),
            SQLITE_OK);
  Ended locked = runGame(data, kShortRun);
  sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  // In exclusive locking mode a commit does not give up the file locks; closing the connection
  // does, and the last run needs them gone.
  sqlite3_close(db);
  ASSERT_TRUE(locked.exited) << locked.describe();
  EXPECT_EQ(locked.status, 1) << locked.describe();
  EXPECT_TRUE(contains(locked.output, "locked")) << locked.describe();
  // A locked store must not be treated as a damaged one, so no file with "corrupt" in its name may
  // turn up beside it.
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_FALSE(contains(e.path().filename().string(), "corrupt")) << e.path();

  const fs::path report = d.path / "r.json";
  Ended after = runGame(data, kShortRun, {}, report);
  ASSERT_EQ(after.status, 0) << after.describe();
  EXPECT_EQ(readJson(report)["prefs"].value("Coins", -1), 900);
}

TEST(ProcessFaults, ACoinCountBeyondTheIntRangeIsNotReadAsItsLowBits) {
  ScratchDir d;
  const fs::path data = d.path / "data";
  ASSERT_EQ(runGame(data, R"({"events": [], "prefs": {"Coins": 900}})").status, 0);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((data / "prefs.db").c_str(), &db), SQLITE_OK);
  // The number is 2^40 + 7, since 2^40 is 1099511627776. Cut to 32 bits it would become 7, the
  // value ruled out below.
  ASSERT_EQ(sqlite3_exec(db, "UPDATE prefs SET ivalue = 1099511627783 WHERE key = 'Coins';", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  const fs::path report = d.path / "r.json";
  Ended run = runGame(data, kShortRun, {}, report);
  ASSERT_EQ(run.status, 0) << run.describe();
  json r = readJson(report);
  // The default of 0 lets a report without the key pass as well: the test fixes what the count
  // must not be, not what replaces it.
  EXPECT_NE(r["prefs"].value("Coins", 0), 7);
  bool logged = false;
  // The full stored number has to appear in the log, so the value that was turned down can still
  // be found.
  for (const json& line : r["log"]) logged |= contains(line.get<std::string>(), "1099511627783");
  EXPECT_TRUE(logged) << r["log"].dump();
}

TEST(ProcessFaults, SpoiledContentStopsTheStartWithTheLineThatNamesTheFile) {
  ScratchDir d;
  const fs::path content = copyContent(d.path);
  const fs::path stage = content / "scene/stage.json";
  std::string text = readText(stage);
  size_t digit = text.find_first_of("0123456789");
  ASSERT_NE(digit, std::string::npos);
  // Turns a value such as 3 into 1e400, beyond the largest double of about 1.8e308. The text still
  // looks like a number, so the parser has to notice the range.
  text.replace(digit, 1, "1e400");
  std::ofstream(stage, std::ios::binary) << text;
  // Only the copy in the scratch directory is spoiled; this variable points the child at it and
  // the shipped content stays as it is.
  Ended run = runGame(d.path / "data", kShortRun, {{"HV_CONTENT_DIR", content.string()}});
  ASSERT_TRUE(run.exited) << run.describe();
  EXPECT_EQ(run.status, 1) << run.describe();
  EXPECT_TRUE(contains(run.output, "scene/stage.json: (document): not valid JSON near line")) << run.describe();
}

TEST(ProcessFaults, OfTwoBrokenOnlinePanelsTheStartNamesTheOneItComesToFirst) {
  ScratchDir d;
  const fs::path content = copyContent(d.path);
  // The loading canvas comes before the referral panel in the panels' order, whichever is read first.
  for (const char* name : {"ui/online/ReferralPanel.json", "ui/online/loding_canva.json"}) {
    const fs::path file = content / name;
    ASSERT_TRUE(fs::exists(file)) << name;
    std::string text = readText(file);
    const size_t root = text.find("\"root\"");
    ASSERT_NE(root, std::string::npos) << name;
    // Lands just after the first brace that follows "root", so the unknown key becomes the first
    // member of that object: {"root": {"noSuchKey": 1, ...
    text.insert(text.find('{', root) + 1, "\"noSuchKey\": 1, ");
    std::ofstream(file, std::ios::binary) << text;
  }
  Ended run = runGame(d.path / "data", kShortRun, {{"HV_CONTENT_DIR", content.string()}});
  ASSERT_TRUE(run.exited) << run.describe();
  EXPECT_EQ(run.status, 1) << run.describe();
  EXPECT_TRUE(contains(run.output, "ui/online/loding_canva.json: root.noSuchKey")) << run.describe();
  // Both panels are broken, so the missing second name shows that the start stopped at the first
  // one.
  EXPECT_FALSE(contains(run.output, "ReferralPanel")) << run.describe();
}

TEST(ProcessFaults, ATemplateThatIsNotUtf8IsNamedAndTheReportIsStillWritten) {
  ScratchDir d;
  const fs::path content = copyContent(d.path);
  // The credits page and the main menu: one the run never opens, one it opens at once.
  for (const char* name : {"ui/menus/CreditsPage.json", "ui/menus/MainMenu_Android.json"}) {
    const fs::path file = content / name;
    // An absent template is skipped, but the check at the end needs MainMenu_Android.json in the
    // log, so the test cannot pass without that one.
    if (!fs::exists(file)) continue;
    std::string text = readText(file);
    size_t q = text.find("\"name\"");
    ASSERT_NE(q, std::string::npos) << name;
    // "name" with its quotes is six characters long, so the search from q + 7 finds the opening
    // quote of the value. In "name": "Menu" that is q + 8 and the bytes go in at q + 9. C3
    // announces a two-byte character that 28 does not complete, and FF never occurs in UTF-8.
    text.insert(text.find('"', q + 7) + 1, "\xC3\x28\xFF");
    std::ofstream(file, std::ios::binary) << text;
  }
  const fs::path report = d.path / "r.json";
  Ended run = runGame(d.path / "data", R"({"events": [{"wait": 2}]})", {{"HV_CONTENT_DIR", content.string()}}, report);
  ASSERT_TRUE(run.exited) << run.describe();
  EXPECT_EQ(run.status, 0) << run.describe();
  json r = readJson(report);
  // The parser rejects strings that are not UTF-8, so an object here also shows that the spoiled
  // bytes did not reach the report raw.
  ASSERT_TRUE(r.is_object()) << "no readable report; " << run.describe();
  bool named = false;
  for (const json& line : r["log"]) named |= contains(line.get<std::string>(), "MainMenu_Android.json");
  EXPECT_TRUE(named) << r["log"].dump();
}

TEST(ProcessFaults, BadScriptsOfAnyShapeAreExitTwo) {
  ScratchDir d;
  // Nesting this deep can exhaust the stack of code that recurses once per level, which would end
  // the run by a signal instead of status 2.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The wrapping numbers turn harmless when cut to 32 bits: 4294968016 is 2^32 + 720, 4294967297
  // is 2^32 + 1, and -4294967295 is 1 - 2^32, so they would pass as 720, 1 and 1. The dt of 1e-9
  // is valid JSON too, but a billion such steps make up one second.
  const std::pair<const char*, std::string> cases[] = {
      {"deep argument", R"({"events": [{"wait": )" + deep + "}]}"},
      {"deep object", "{\"events\": [{\"wait\": " + std::string(100000, '{') + "}]}"},
      {"tiny dt", R"({"dt": 1e-9, "events": [{"wait": 1}], "max_seconds": 1})"},
      {"number beyond double", R"({"events": [{"wait": 1e400}]})"},
      {"wrapping screen", R"({"screen": [4294968016, 1280], "events": []})"},
      {"wrapping start mode", R"({"si_game_state": 4294967297, "events": []})"},
      {"negative wrapping start mode", R"({"si_game_state": -4294967295, "events": []})"},
      {"not UTF-8", "{\"events\": [{\"snapshot\": \"\xFF\"}]}"},
  };
  int i = 0;
  for (const auto& [what, script] : cases) {
    // Each case gets its own data directory, so nothing one run leaves behind can decide the
    // status of the next.
    Ended run = runGame(d.path / ("d" + std::to_string(i++)), script);
    ASSERT_TRUE(run.exited) << what << ": " << run.describe();
    EXPECT_EQ(run.status, 2) << what << ": " << run.describe();
  }
}
