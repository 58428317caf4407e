// Text that leaves the game is UTF-8, and JSON of any shape is read without a crash: each fault
// comes back as one line with the line number, quoting no raw bytes.
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using engine::JsonTextError;
using nlohmann::json;

// A byte that can't belong to a sequence gets one replacement of its own, while a sequence that
// starts well and is cut short gets one for all its bytes: ED A0 80 gives three, E2 82 gives one.
TEST(Utf8, BadSequencesAreReplacedAndGoodTextIsKept) {
  const std::string fffd = "\xEF\xBF\xBD";
  // In the inputs, "a\xFF" and "b" are separate literals because a hex escape would otherwise take
  // the b as another digit.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA4rger \xE2\x82\xAC \xF0\x9F\x8F\x80", "\xC3\xA4rger \xE2\x82\xAC \xF0\x9F\x8F\x80"},  // ä € 🏀
      {"a\xFF" "b", "a" + fffd + "b"},
      {"\xC0\xAF", fffd + fffd},                        // overlong '/'
      {"\xED\xA0\x80", fffd + fffd + fffd},             // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // past U+10FFFF
      {"\xE2\x82", fffd},                               // cut short at the end
      {"\xE2\x82x", fffd + "x"},                        // cut short before an ASCII byte
      {"\xF0\x9F\x8F", fffd},
  };
  for (const Case& c : cases) {
    // The message dumps the expected text, not the input, because json's dump throws on invalid
    // UTF-8.
    EXPECT_EQ(engine::validUtf8(c.in), c.out) << json(c.out).dump();
    EXPECT_TRUE(engine::isValidUtf8(engine::validUtf8(c.in)));
    EXPECT_EQ(engine::isValidUtf8(c.in), c.in == c.out);
  }
}

TEST(Utf8, TheLogKeepsOnlyUtf8AndAReportOfItCanBeDumped) {
  engine::log::setEchoToStderr(false);
  // Drops lines logged by earlier tests, so the count of one below holds.
  engine::log::clearRecent();
  engine::log::error("template x.json: \xFF\xFE bad bytes");
  auto lines = engine::log::recent();
  // Echo is restored before the ASSERT, which would return from the test early and leave it off.
  engine::log::setEchoToStderr(true);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(engine::isValidUtf8(lines[0]));
  EXPECT_NE(lines[0].find("x.json"), std::string::npos);
  json report = {{"log", lines}};
  EXPECT_NO_THROW((void)report.dump());
  // And a report holding raw bytes from elsewhere (a stored text) is still written.
  json raw = {{"prefs", {{"Name", std::string("a\xFF")}}}};
  // dump() with its default settings would throw on this byte; dumpJson writes U+FFFD in its
  // place.
  EXPECT_EQ(engine::dumpJson(raw), "{\"prefs\":{\"Name\":\"a\xEF\xBF\xBD\"}}");
}

TEST(JsonText, EveryFaultOfADocumentIsOneLineWithItsLine) {
  struct Case {
    std::string text;
    size_t line;
    std::string mentions;
  } cases[] = {
      {"{\n \"a\": 1e400\n}", 2, "range of a double (1e400)"},
      {"{\n\n \"a\": -2e308}", 3, "range of a double"},
      {"{\"a\": 1,\n \"b\": }", 2, "syntax error"},
      {"{\"a\": \"x\xFF\"}", 1, "UTF-8"},
      {std::string(100000, '[') + std::string(100000, ']'), 1, "nested deeper than"},
      {"{\"a\":\n" + std::string(200, '{') + std::string(200, '}') + "}", 2, "nested deeper than"},
      {"", 1, "syntax error"},
  };
  for (const Case& c : cases) {
    JsonTextError why;
    auto doc = engine::parseJsonText(c.text, why);
    EXPECT_FALSE(doc.has_value()) << c.mentions;
    EXPECT_EQ(why.line, c.line) << why.what;
    EXPECT_NE(why.what.find(c.mentions), std::string::npos) << why.what;
    EXPECT_TRUE(engine::isValidUtf8(why.describe())) << why.what;
    // A message quoting the source text could carry its newlines along; describe() must stay on
    // one line.
    EXPECT_EQ(why.describe().find('\n'), std::string::npos) << why.what;
  }
}

TEST(JsonText, DepthWithinTheLimitAndBracketsInStringsAreFine) {
  JsonTextError why;
  // Exactly kMaxJsonDepth levels must still be accepted, so the limit itself is allowed.
  std::string nested = std::string(engine::kMaxJsonDepth, '[') + std::string(engine::kMaxJsonDepth, ']');
  EXPECT_TRUE(engine::parseJsonText(nested, why).has_value()) << why.what;
  // The escaped quote sits between the two runs of brackets: a depth count that took it for the
  // end of the string would go on to count 1000 open braces. Unescaped, the value is 1000 + 1 +
  // 1000 = 2001 characters.
  std::string inString = "{\"a\": \"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"}";
  auto doc = engine::parseJsonText(inString, why);
  ASSERT_TRUE(doc.has_value()) << why.what;
  EXPECT_EQ((*doc)["a"].get<std::string>().size(), 2001u);
}

// A value is refused rather than narrowed, so 2^40 + 7 must not come back as 7. The type counts as
// well: 1.0 is refused although it is whole, and so is the string "7".
TEST(JsonText, WholeNumbersAreReadExactlyOrNotAtAll) {
  struct Case {
    json value;
    bool ok;
    long long want;
  } cases[] = {
      {json(7), true, 7},
      {json(-3), true, -3},
      {json(INT_MAX), true, INT_MAX},
      {json(static_cast<long long>(INT_MAX) + 1), false, 0},
      {json(4294967297ull), false, 0},            // wraps to 1 as a 32-bit int
      {json(4294968016ull), false, 0},            // wraps to 720
      {json(18446744073709551615ull), false, 0},  // wraps to -1 as a signed number
      {json((1ll << 40) + 7), false, 0},
      {json(1.0), false, 0},
      {json("7"), false, 0},
      {json(nullptr), false, 0},
  };
  for (const Case& c : cases) {
    long long out = 0;
    EXPECT_EQ(engine::readWholeNumber(c.value, INT_MIN, INT_MAX, out), c.ok) << c.value.dump();
    // On failure only the return value is checked, so callers should not rely on what out holds
    // then.
    if (c.ok) EXPECT_EQ(out, c.want);
  }
}
