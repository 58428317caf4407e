// The log's kept lines: the newest ones up to the capacity, oldest first, whole and in UTF-8,
// however long they are and however often the buffer under them is compacted.
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogRing : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::setEchoToStderr(false);
    engine::log::clearRecent();
  }
  void TearDown() override {
    engine::log::setRingCapacity(2000);
    engine::log::clearRecent();
    engine::log::setEchoToStderr(true);
  }
};

TEST_F(LogRing, KeepsTheNewestLinesOldestFirstThroughCompactionAndGrowth) {
  struct Case {
    size_t capacity;
    size_t lines;
    size_t length;  // of each line (the buffer under them starts at 64 KiB)
  };
  const Case cases[] = {
      {5, 3, 10},          // fewer than the capacity
      {5, 12, 10},         // the oldest dropped
      {300, 5000, 40},     // many compactions of the kept lines
      {50, 400, 9000},     // kept lines bigger than the buffer: it grows
      {3, 10, 200000},     // one line bigger than the whole buffer
  };
  for (const Case& c : cases) {
    engine::log::clearRecent();
    engine::log::setRingCapacity(c.capacity);
    std::vector<std::string> written;
    for (size_t i = 0; i < c.lines; ++i) {
      std::string line = std::to_string(i) + ":";
      line.resize(c.length, static_cast<char>('a' + i % 26));
      engine::log::info(line);
      written.push_back(line);
    }
    const size_t kept = std::min(c.capacity, c.lines);
    const std::vector<std::string> expected(written.end() - static_cast<std::ptrdiff_t>(kept), written.end());
    EXPECT_EQ(engine::log::recent(), expected) << c.capacity << " lines of " << c.length;
  }
}

TEST_F(LogRing, FormattedAndMendedLinesAndAZeroCapacity) {
  engine::log::infof("shot {} of {}: {:.1f} m", 3, 10, 4.25);
  engine::log::warningf("{}", std::string(1000, 'w'));  // past the formatting buffer's own room
  engine::log::info(std::string("bad \xFF byte"));
  const std::vector<std::string> lines = engine::log::recent();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "shot 3 of 10: 4.2 m");
  EXPECT_EQ(lines[1], std::string(1000, 'w'));
  EXPECT_EQ(lines[2], "bad \xEF\xBF\xBD byte");

  engine::log::setRingCapacity(0);
  engine::log::info("not kept");
  EXPECT_TRUE(engine::log::recent().empty());
  engine::log::setRingCapacity(2);
  engine::log::info("one");
  engine::log::info("two");
  engine::log::info("three");
  EXPECT_EQ(engine::log::recent(), (std::vector<std::string>{"two", "three"}));
}

}  // namespace
