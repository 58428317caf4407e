// Every content loader turns every fault of its file into the one line that names the file:
// a number beyond the range of a double, ill-formed UTF-8, nesting too deep to walk, a whole
// number that would wrap when cut to 32 bits. Each shipped file is spoiled in each of these
// ways and handed to its own loader.
#include "engine/core/utf8.h"
#include "engine/scene3d/clip_loader.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/shooter.h"
#include "engine/ui/ui_template.h"
#include "gameplay/levels/level_pack_loader.h"
#include "gameplay/scene/scene_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A directory of its own for each test, removed with all its content when the test ends, also when
// an ASSERT leaves the test early.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/hv-content-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

std::string readFile(const fs::path& p) {
  // Binary mode keeps the bytes as they are, so a spoiled copy differs from the shipped file just
  // where the fault was put.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The first number of the document (outside strings): [begin, end).
std::optional<std::pair<size_t, size_t>> firstNumber(const std::string& text, bool wholeOnly) {
  // Digits inside strings must not count. The second flag keeps an escaped quote, as in "a\"1",
  // from ending the string too early.
  bool inString = false, escaped = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t end = i + 1;
      while (end < text.size() && std::string_view("0123456789.eE+-").find(text[end]) != std::string_view::npos) ++end;
      const std::string token = text.substr(i, end - i);
      // With wholeOnly a token that has a point or an exponent is passed over, so "0.5, 12" gives
      // the position of 12.
      if (!wholeOnly || token.find_first_of(".eE") == std::string::npos) return std::make_pair(i, end);
      // The loop adds one, so the scan goes on at the first character behind the token.
      i = end - 1;
    }
  }
  return std::nullopt;
}

using Spoil = std::function<std::optional<std::string>(const std::string&)>;

// The faults shared by all kinds of content. A spoiler returns nothing when the text has no place
// for its fault, and the test then skips that pair.
const std::vector<std::pair<std::string, Spoil>>& spoilers() {
  static const std::vector<std::pair<std::string, Spoil>> list = {
      {"a number beyond double range",
       [](const std::string& t) -> std::optional<std::string> {
         auto n = firstNumber(t, false);
         if (!n) return std::nullopt;
         // The largest double is about 1.8e308, so 1e400 is a well-formed JSON number that no
         // double can hold.
         return t.substr(0, n->first) + "1e400" + t.substr(n->second);
       }},
      {"ill-formed UTF-8",
       [](const std::string& t) -> std::optional<std::string> {
         size_t q = t.find('"');
         if (q == std::string::npos) return std::nullopt;
         // Put right behind the first quote, so the bytes land inside a string. Neither 0xFF nor
         // 0xFE can occur in UTF-8, and the structure around them stays intact.
         return t.substr(0, q + 1) + "\xFF\xFE" + t.substr(q + 1);
       }},
      {"nesting 100000 deep",
       [](const std::string& t) -> std::optional<std::string> {
         auto n = firstNumber(t, false);
         if (!n) return std::nullopt;
         // The brackets are balanced and stand where a value may stand, so depth is the single
         // thing wrong with the text.
         return t.substr(0, n->first) + std::string(100000, '[') + std::string(100000, ']') + t.substr(n->second);
       }},
  };
  return list;
}

// The whole number of the first member `key`, 2^32 above the shipped one: cut to 32 bits it
// reads as the shipped value.
std::optional<std::string> wrapWholeNumberOf(const std::string& t, const std::string& key) {
  // Searching with the quotes keeps a longer name that contains the key from matching.
  const size_t at = t.find("\"" + key + "\"");
  if (at == std::string::npos) return std::nullopt;
  auto n = firstNumber(t.substr(at), true);
  if (!n) return std::nullopt;
  // The positions were counted from the key onwards and are moved back to the full text here.
  n->first += at;
  n->second += at;
  long long v = std::stoll(t.substr(n->first, n->second - n->first));
  // Example: 12 becomes 4294967308, whose low 32 bits are 12 again. A loader that cuts the number
  // would see the shipped value and report nothing, so the error has to come from a range check
  // before the cut.
  return t.substr(0, n->first) + std::to_string(v + 4294967296LL) + t.substr(n->second);
}

// Loads the file at `path` with its loader: the error line, empty when it loaded.
using Loader = std::function<std::string(const fs::path& path)>;

// Brings loaders with different signatures under one shape, so the tests can treat all content
// alike.
struct Kind {
  std::string name;
  std::vector<fs::path> files;  // shipped files of this kind
  Loader load;
  std::string intKey;  // a member the loader reads as an int ("" for none)
};

std::vector<fs::path> jsonFilesUnder(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
  return out;
}

// The scene loader needs two files. Each of its two kinds spoils one and passes the shipped path
// of the other, so an error can be put down to the spoiled file. The paths are captured by value
// because the loaders outlive this function.
std::vector<Kind> kinds() {
  const fs::path root = engine::contentRoot();
  const std::string stage = (root / "scene/stage.json").string();
  const std::string play = (root / "scene/play.json").string();
  return {
      {"level pack", jsonFilesUnder(root / "levels"),
       [](const fs::path& p) { return loadLevelPackFile(p.string()).error; }, "_iArcRadius"},
      {"scene stage", {root / "scene/stage.json"},
       [play](const fs::path& p) { return loadSideControlConfig(p.string(), play).error; }, "rimSegments"},
      {"scene play", {root / "scene/play.json"},
       [stage](const fs::path& p) { return loadSideControlConfig(stage, p.string()).error; }, "minArcRadius"},
      {"clip", jsonFilesUnder(root / "clips"), [](const fs::path& p) { return engine::loadClipFile(p.string()).error; },
       ""},
      {"shooter", {root / "shooter/shooter.json"},
       [](const fs::path& p) { return engine::loadShooterFile(p.string()).error; }, ""},
      {"UI template", jsonFilesUnder(root / "ui"),
       [](const fs::path& p) {
         // Here the error comes through an out parameter and success is a non-null result; both
         // are turned into the "empty when loaded" form.
         std::string error;
         auto t = engine::UiTemplate::loadFile(p.string(), error);
         return t ? std::string() : error;
       },
       ""},
  };
}

void expectOneLineNaming(const std::string& error, const fs::path& file, const std::string& what) {
  EXPECT_FALSE(error.empty()) << what << " in " << file << " was accepted";
  // The message may itself carry the bad bytes, so it is repaired and cut to 300 bytes before it
  // is printed.
  EXPECT_NE(error.find(file.string()), std::string::npos) << what << ": " << engine::validUtf8(error.substr(0, 300));
  EXPECT_TRUE(engine::isValidUtf8(error)) << what << " in " << file;
  EXPECT_EQ(error.find('\n'), std::string::npos) << what << " in " << file;
  // Keeps a loader from echoing the content: the deep nesting alone adds 200000 characters.
  EXPECT_LT(error.size(), 1000u) << what << " in " << file;
}

}  // namespace

TEST(ContentFaults, EverySpoiledFileGivesTheLineThatNamesIt) {
  TempDir d;
  for (const Kind& kind : kinds()) {
    // An empty list would let the loops below pass without testing anything.
    ASSERT_FALSE(kind.files.empty()) << kind.name;
    for (const fs::path& shipped : kind.files) {
      const std::string text = readFile(shipped);
      for (const auto& [what, spoil] : spoilers()) {
        std::optional<std::string> bad = spoil(text);
        if (!bad) continue;
        const fs::path copy = d.path / shipped.filename();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded. The next fault overwrites the same copy.
        std::ofstream(copy, std::ios::binary) << *bad;
        std::string error;
        // Faults have to come back as text; an exception that leaves the loader fails the test.
        ASSERT_NO_THROW(error = kind.load(copy)) << kind.name << " " << shipped << ": " << what;
        expectOneLineNaming(error, copy, kind.name + ", " + what);
      }
    }
  }
}

TEST(ContentFaults, WholeNumbersThatWouldWrapAreOutOfRange) {
  TempDir d;
  for (const Kind& kind : kinds()) {
    if (kind.intKey.empty()) continue;
    for (const fs::path& shipped : kind.files) {
      const std::string text = readFile(shipped);
      // The shipped file has to load first. Otherwise the later error could have another cause
      // than the changed number.
      ASSERT_EQ(kind.load(shipped), "") << shipped << " as shipped";
      std::optional<std::string> bad = wrapWholeNumberOf(text, kind.intKey);
      // Unlike the spoilers above, a missing place is a failure here: each file of a kind with a
      // key must hold that key with a whole number.
      ASSERT_TRUE(bad) << shipped;
      const fs::path copy = d.path / shipped.filename();
      std::ofstream(copy, std::ios::binary) << *bad;
      const std::string error = kind.load(copy);
      expectOneLineNaming(error, copy, kind.name + ", a wrapping whole number");
      EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    }
  }
}
