// The preference keys: every key reads its absent value first, keeps what is written in its
// type, and is in the store file at once.
#include "gameplay/pref_keys.h"
#include "gameplay/prefs_report.h"
#include "test_support.h"

#include <set>

namespace {

using PrefKeys::PrefType;

class PrefKeysTest : public testsupport::WorldTest {};

TEST_F(PrefKeysTest, FixedKeysAreUniqueAndReadTheirAbsentValue) {
  std::set<std::string> seen;
  for (const auto& info : PrefKeys::kFixedKeys) {
    SCOPED_TRACE(info.key);
    // The set compares the text of the keys, so two entries with the same spelling are caught even
    // if they are separate constants.
    EXPECT_TRUE(seen.insert(info.key).second) << "listed twice";
    // Absence is checked before the typed read, so the zero or empty result is known to be the
    // default and not a stored value.
    EXPECT_FALSE(world().prefs().hasKey(info.key));
    switch (info.type) {
      case PrefType::Int: EXPECT_EQ(world().prefs().getInt(info.key), 0); break;
      case PrefType::Float: EXPECT_EQ(world().prefs().getFloat(info.key), 0.0f); break;
      case PrefType::Text: EXPECT_EQ(world().prefs().getString(info.key), ""); break;
    }
  }
  // The count is fixed by hand and has to change together with the list of fixed keys.
  EXPECT_EQ(seen.size(), 37u);
}

TEST_F(PrefKeysTest, KeyNamesAreThoseOfTheStoredFormat) {
  struct Case {
    std::string made;
    const char* stored;
  };
  // These spellings are what existing stores hold, odd ones included, so changing one would lose
  // its saved value. An underscore can be the sole difference between two keys: "Ball_0" comes
  // from BallPlayed(0), "Ball0" would come from BallOwned(0).
  const std::vector<Case> cases = {
      {PrefKeys::Goals25Task, "25GoalsTask"},        {PrefKeys::Goals250Task, "250GoalsTask"},
      {PrefKeys::PerfectGoals, "_iPerfectGoals"},    {PrefKeys::Combos10Task, "10CombosTask"},
      {PrefKeys::Combos25Task, "25CombosTask"},      {PrefKeys::LaunchAdsCount, "mLaunchAdsCount"},
      {PrefKeys::TutorailData, "TutorailData"},      {PrefKeys::Contineous15QuickShot, "Contineous15QuickShot"},
      {PrefKeys::PlayerPlayed(3), "Player_3"},       {PrefKeys::BallPlayed(0), "Ball_0"},
      {PrefKeys::PlayerUses(2), "Use2"},             {PrefKeys::BallUses(11), "BallUse11"},
      {PrefKeys::PlayerOwned(0), "Player0"},         {PrefKeys::BallOwned(4), "Ball4"},
      {PrefKeys::Acheivement(10), "Acheivement10"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.made, c.stored);
}

// A value of the key's own type that differs from its absent value.
engine::Prefs::Value SampleFor(const PrefKeys::PrefKeyInfo& info, int i) {
  // The index makes numbers differ from key to key, so mixed-up keys show: entry 3 gives 103 or
  // 3.25. Quarters are exact in a float, so the round trip can be compared with plain equality.
  switch (info.type) {
    case PrefType::Int: return 100 + i;
    case PrefType::Float: return 0.25f + static_cast<float>(i);
    case PrefType::Text: return std::string("v-") + info.key;
  }
  return 0;
}

void Write(engine::Prefs& prefs, const char* key, const engine::Prefs::Value& v) {
  // The alternative held by the value picks the setter, so a sample must be built in its key's
  // declared type.
  if (auto* i = std::get_if<int>(&v)) prefs.setInt(key, *i);
  else if (auto* f = std::get_if<float>(&v)) prefs.setFloat(key, *f);
  else prefs.setString(key, std::get<std::string>(v));
}

// The result is wrapped as the same variant type as the sample, so comparing the two checks the
// type along with the value.
engine::Prefs::Value Read(const engine::Prefs& prefs, const PrefKeys::PrefKeyInfo& info) {
  switch (info.type) {
    case PrefType::Int: return prefs.getInt(info.key);
    case PrefType::Float: return prefs.getFloat(info.key);
    case PrefType::Text: return prefs.getString(info.key);
  }
  return 0;
}

TEST_F(PrefKeysTest, EveryKeyRoundTripsAndIsDurableAtOnce) {
  int i = 0;
  for (const auto& info : PrefKeys::kFixedKeys) Write(world().prefs(), info.key, SampleFor(info, i++));
  for (int n = 0; n < 5; ++n) {
    world().prefs().setInt(PrefKeys::PlayerPlayed(n), 1);
    world().prefs().setInt(PrefKeys::BallUses(n), 10 + n);
  }
  // Another handle on the same file, as after a crash right after the writes.
  engine::Prefs reopened;
  // The first handle is still open and nothing was closed or flushed, so the second one sees just
  // what each write had already put in the file.
  ASSERT_TRUE(reopened.open(StorePath()));
  // Restarting the index and walking the list in the same order rebuilds the same samples.
  i = 0;
  for (const auto& info : PrefKeys::kFixedKeys) {
    SCOPED_TRACE(info.key);
    const auto expected = SampleFor(info, i++);
    EXPECT_EQ(Read(world().prefs(), info), expected);
    EXPECT_EQ(Read(reopened, info), expected);
  }
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(reopened.getInt(PrefKeys::PlayerPlayed(n)), 1);
    EXPECT_EQ(reopened.getInt(PrefKeys::BallUses(n)), 10 + n);
  }
}

TEST_F(PrefKeysTest, StoreReportKeepsEachValueType) {
  world().prefs().setInt(PrefKeys::Coins, 511);
  world().prefs().setFloat(PrefKeys::SoundsVolume, 0.5f);
  // This number is too large for a 32-bit int, and the report must keep it as text.
  world().prefs().setString(PrefKeys::TimeStored, "63900000000000000");
  const nlohmann::json expected = nlohmann::json::parse(R"({"Coins": 511, "SoundsVolume": 0.5, "TimeStored": "63900000000000000"})");
  const nlohmann::json report = PrefsToJson(world().prefs());
  EXPECT_EQ(report, expected);
  // JSON equality treats 511 and 511.0 as equal, so the comparison above cannot tell an integer
  // from a float and the types are checked separately.
  EXPECT_TRUE(report["Coins"].is_number_integer());
  EXPECT_TRUE(report["SoundsVolume"].is_number_float());
}

}  // namespace
