// Content parsed ahead on workers: a loader gets exactly what it would have parsed itself.
#include "engine/core/json_text.h"
#include "engine/scene3d/clip_loader.h"
#include "engine/scene3d/content_path.h"
#include "engine/scene3d/content_prefetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// A content directory of its own, set as the content root for the test and put back after.
class PrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedRoot_ = contentRoot();
    root_ = fs::temp_directory_path() /
            ("hv_prefetch_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "docs");
    setContentRoot(root_.string());
  }
  void TearDown() override {
    dropPrefetchedJson();
    setContentRoot(savedRoot_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  std::string write(const std::string& relative, const std::string& text) {
    std::ofstream(root_ / relative) << text;
    return contentFile(relative);
  }
  static std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
  std::string savedRoot_;
};

TEST_F(PrefetchTest, ALoaderTakesTheDocumentOfItsOwnBytesOnceAndParsesItselfAfter) {
  const std::string a = write("docs/a.json", R"({"name": "a", "values": [1, 2.5, "three"], "nested": {"x": true}})");
  const std::string b = write("docs/b.json", R"([{"k": 1}, {"k": 2}])");
  write("docs/notes.txt", "not json");
  prefetchContentJson({"docs"});
  finishPrefetchedJson();

  for (const std::string& path : {a, b}) {
    const std::string bytes = read(path);
    std::optional<nlohmann::json> ahead = takePrefetchedJson(path, bytes);
    ASSERT_TRUE(ahead) << path;
    JsonTextError why;
    EXPECT_EQ(*ahead, *parseJsonText(bytes, why)) << path;
    // Handed over once: a second load of the same file parses for itself.
    EXPECT_FALSE(takePrefetchedJson(path, bytes)) << path;
  }
  // Only .json files of the folder are read ahead.
  EXPECT_FALSE(takePrefetchedJson(contentFile("docs/notes.txt"), "not json"));
}

TEST_F(PrefetchTest, AFileChangedSinceItWasReadAheadIsParsedFromItsNewBytes) {
  const std::string path = write("docs/changing.json", R"({"version": 1})");
  prefetchContentJson({"docs"});
  finishPrefetchedJson();
  // The loader reads the file after it changed: the document of the old bytes is never handed
  // out for the new ones.
  const std::string newer = R"({"version": 2})";
  EXPECT_FALSE(takePrefetchedJson(path, newer));
  JsonTextError why;
  std::optional<nlohmann::json> doc = parseContentJson(path, newer, why);
  ASSERT_TRUE(doc);
  EXPECT_EQ((*doc)["version"], 2);
}

TEST_F(PrefetchTest, BadContentGivesTheSameErrorWhetherReadAheadOrNot) {
  const std::string path = write("docs/broken.json", "{\n  \"a\": 1,\n  \"b\": [1, 2\n}\n");
  const std::string bytes = read(path);
  JsonTextError plain;
  ASSERT_FALSE(parseJsonText(bytes, plain));

  prefetchContentJson({"docs"});
  finishPrefetchedJson();
  JsonTextError ahead;
  EXPECT_FALSE(parseContentJson(path, bytes, ahead));
  EXPECT_EQ(ahead.describe(), plain.describe());
  EXPECT_FALSE(plain.describe().empty());
}

TEST_F(PrefetchTest, AClipLoadsTheSameFromAPrefetchedFolder) {
  fs::create_directories(root_ / "clips");
  const std::string clip = R"({"name": "Wave", "length": 1.0, "tracks": []})";
  write("clips/Wave.json", clip);
  const ClipLoad before = loadClip("Wave");
  prefetchContentJson({"clips"});
  finishPrefetchedJson();
  const ClipLoad after = loadClip("Wave");
  ASSERT_EQ(before.clip != nullptr, after.clip != nullptr) << before.error << " / " << after.error;
  EXPECT_EQ(before.error, after.error);
  if (before.clip) {
    EXPECT_EQ(before.clip->name, after.clip->name);
    EXPECT_EQ(before.clip->length, after.clip->length);
  }
}

TEST_F(PrefetchTest, DisposedDocumentsAndUntakenOnesAreLetGo) {
  write("docs/one.json", R"({"a": [1, 2, 3]})");
  write("docs/two.json", R"({"b": {"c": "d"}})");
  prefetchContentJson({"docs", "missing-folder"});
  finishPrefetchedJson();
  const std::string path = contentFile("docs/one.json");
  std::optional<nlohmann::json> doc = takePrefetchedJson(path, read(path));
  ASSERT_TRUE(doc);
  disposeContentJson(std::move(*doc));
  // two.json was never taken; dropping waits for the workers and frees it.
  dropPrefetchedJson();
  const std::string two = contentFile("docs/two.json");
  EXPECT_FALSE(takePrefetchedJson(two, read(two)));
  // After a drop, disposing frees at once (no worker is left behind).
  disposeContentJson(nlohmann::json::parse(R"({"z": 1})"));
}

TEST_F(PrefetchTest, ReadingAheadAgainRightAfterADropHandsOverTheNewDocuments) {
  write("docs/one.json", R"({"a": 1})");
  write("docs/two.json", R"({"b": 2})");
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    prefetchContentJson({"docs"});
    finishPrefetchedJson();
    const std::string one = contentFile("docs/one.json");
    std::optional<nlohmann::json> doc = takePrefetchedJson(one, read(one));
    ASSERT_TRUE(doc);
    EXPECT_EQ((*doc)["a"], 1);
    // two.json is left untaken for the drop to let go of while the next round reads ahead.
    dropPrefetchedJson();
  }
}

}  // namespace
}  // namespace engine
