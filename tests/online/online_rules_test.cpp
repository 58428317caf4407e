// The online layer's own rules, without a server: reply records refusing broken replies, the
// display-name and referral-code checks made before anything is sent, the server-day numbers,
// the day countdown's label, and the toast, loading-bar and typewriter behaviours.
#include "online/fortune_wheel.h"
#include "online/tournament.h"
#include "online/backend_records.h"
#include "online/firebase_database_controller.h"
#include "online/playfab_game_controller.h"
#include "online/referral_code_demo.h"
#include "online/time_manger.h"
#include "online/toast.h"
#include "online/ui_effects.h"

#include "engine/core/world.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using json = nlohmann::json;

// ReadRecordText returns false on a broken reply and leaves the reason in its last argument, so
// each row checks both the refusal and that the reason points at the right field.
TEST(OnlineRecords, BrokenFunctionResultsNameTheFieldAndReadAsNothing) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // The first two rows fail before any field is looked at; the others are objects with one field
  // missing or of the wrong kind. A number in data is refused here because ResponseData takes it
  // as text.
  const Case cases[] = {
      {"not json", "not JSON"},
      {R"([1])", "not a JSON object"},
      {R"({"type":"getPoints","success":true})", "data is missing"},
      {R"({"type":"getPoints","success":"yes","data":"1"})", "success is not true or false"},
      {R"({"type":3,"success":true,"data":"1"})", "type is not a text"},
      {R"({"type":"getPoints","success":true,"data":150})", "data is not a text"},
  };
  for (const Case& c : cases) {
    // The record and the reason are made anew for each row, so a message from an earlier row
    // cannot satisfy a later one.
    ResponseData d;
    std::string why;
    EXPECT_FALSE(ReadRecordText(c.text, d, why)) << c.text;
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.text << " -> " << why;
  }
  // This record differs from ResponseData in that data is a number. The same amount written as
  // text is refused, and so is 1e300, which is far above the largest float (about 3.4e38).
  ResponseGetKelvet k;
  std::string why;
  EXPECT_FALSE(ReadRecordText(R"({"type":"getKelvet","success":true,"data":"12.5"})", k, why));
  EXPECT_FALSE(ReadRecordText(R"({"type":"getKelvet","success":true,"data":1e300})", k, why));
  ASSERT_TRUE(ReadRecordText(R"({"type":"getKelvet","success":true,"data":12.5,"dataText":"12.5"})", k, why)) << why;
  EXPECT_FLOAT_EQ(k.data, 12.5f);

  // Only a plain run of digits that fits an int passes. An exponent, a fraction or a leading space
  // is refused rather than read up to the odd character, and 99999999999 is above the 2147483647
  // of a 32-bit int.
  int v = -1;
  for (const char* bad : {"", "1e3", "12.5", " 7", "99999999999", "abc"}) EXPECT_FALSE(ParseIntData(bad, v)) << bad;
  EXPECT_TRUE(ParseIntData("150", v));
  EXPECT_EQ(v, 150);
}

TEST(OnlineRules, NamesAndCodesAreCheckedBeforeSending) {
  // An empty answer means the name is acceptable; otherwise the answer is non-empty. Letters
  // outside ASCII are allowed as long as the bytes are valid UTF-8, which the run of ff, fe and fd
  // is not.
  EXPECT_EQ(CheckDisplayName("Hooper"), "");
  EXPECT_EQ(CheckDisplayName("Jürgen"), "");
  EXPECT_NE(CheckDisplayName("ab"), "");
  EXPECT_NE(CheckDisplayName(std::string(10000, 'a')), "");
  EXPECT_NE(CheckDisplayName("bad\nname"), "");
  EXPECT_NE(CheckDisplayName(" Hooper"), "");
  EXPECT_NE(CheckDisplayName("\xff\xfe\xfd"), "");
  // A code is sixteen hexadecimal digits in either case. The refused ones are empty, one digit
  // short, one too long, or of the right length with a G or a quote mark in them.
  EXPECT_TRUE(IsReferralCodeFormat("9CEF98637D652AF7"));
  EXPECT_TRUE(IsReferralCodeFormat("9cef98637d652af7"));
  for (const char* bad : {"", "9CEF98637D652AF", "9CEF98637D652AF70", "9CEF98637D652AG7", "9CEF98637D652AF'"})
    EXPECT_FALSE(IsReferralCodeFormat(bad)) << bad;
  const std::string text = InvitationText("ABCDEF0123456789");
  EXPECT_NE(text.find("Referral code: ABCDEF0123456789\n"), std::string::npos);
  EXPECT_NE(text.find("com.tolvric.hoopvane"), std::string::npos);
  // A dot may stand inside a tag, yet ".." alone is refused. So are the slash, the space, the
  // question mark and the percent sign, which have meanings of their own in a URL.
  EXPECT_TRUE(IsDatabaseTag("hooper_1.x"));
  for (const char* bad : {"", "..", "a/b", "a b", "x.json?auth=1", "%2e%2e"}) EXPECT_FALSE(IsDatabaseTag(bad)) << bad;
}

// Labels of fixed width show long names, tags and addresses cut, never a broken character.
TEST(OnlineRules, LongTextsAreCutForTheirLabels) {
  struct Case {
    std::string text;
    size_t points;
    std::string shown;
  };
  // The limit counts code points, not bytes, so ü is one although it takes two bytes. A text
  // within the limit stays whole; a longer one keeps one point fewer than the limit, but at least
  // one, and then gets three dots. With a limit of 15, fourteen characters of
  // Christopher_Montgomery99 remain, and with 8 the cut comes after seven points.
  for (const Case& c : {Case{"Hooper", 15, "Hooper"}, Case{"ExactlyFifteen1", 15, "ExactlyFifteen1"},
                        Case{"Christopher_Montgomery99", 15, "Christopher_Mo..."},
                        Case{"J\xc3\xbcrgenJ\xc3\xbcrgenJ\xc3\xbcrgen", 8, "J\xc3\xbcrgenJ..."}, Case{"", 15, ""},
                        Case{"abc", 1, "a..."}}) {
    EXPECT_EQ(CutToFit(c.text, c.points), c.shown) << c.text;
  }
  // The header's name label cuts at the same place as a limit of 15.
  EXPECT_EQ(HeaderNameText("Christopher_Montgomery99"), "Christopher_Mo...");
  EXPECT_EQ(FormatKelvet(1234.5f), "1234.5");
  EXPECT_EQ(FormatKelvet(3.0f), "3");
}

TEST(OnlineRules, ServerDaysNumberInCalendarOrder) {
  // The month comes first in these texts, so comparing them as strings would put 12/31/2026 after
  // 01/01/2027. Turning them into day numbers gives the true order across months and years.
  EXPECT_LT(DayNumberOf("12/31/2026"), DayNumberOf("01/01/2027"));
  EXPECT_LT(DayNumberOf("01/31/2026"), DayNumberOf("02/01/2026"));
  EXPECT_EQ(DayNumberOf("05/06/2026"), DayNumberOf("05/06/2026"));
  // A text that is no date numbers as 0 instead of failing, so callers can meet 0 as a day number.
  EXPECT_EQ(DayNumberOf("not a date"), 0);
  // The server's UTC date, whatever offset the text carries.
  auto t = ParseWorldTime("2026-12-23T23:30:00.000-02:00");
  ASSERT_TRUE(t);
  engine::World world;
  TimeManger* tm = world.createObject("Time")->addComponent<TimeManger>();
  // Half past eleven at night, two hours behind UTC, is 01:30 on the next UTC day, so the date
  // moves on to the 24th as well as the hour.
  tm->ApplyServerTime(*t);
  EXPECT_EQ(tm->_currentDate, "12/24/2026");
  EXPECT_EQ(tm->_currentTime, "01:30:00");
  EXPECT_EQ(tm->_timeData, "12/24/2026 01:30:00");
  EXPECT_FALSE(ParseWorldTime("yesterday"));
}

TEST(OnlineRules, DayCountdownShowsTheTimeLeftAndEndsOnce) {
  engine::World world;
  // A scripted clock stands still until advance is called, so the labels below can be compared
  // exactly.
  world.clock().setScripted(*engine::DeviceClock::parseIso8601("2026-12-23T10:00:00Z"));
  engine::GameObject* o = world.createObject("Day");
  engine::Text* label = o->addComponent<engine::Text>();
  DayChecker* day = o->addComponent<DayChecker>();
  day->remainingTimeText = label;
  day->StartNow = true;
  // 3661 seconds are one hour, one minute and one second, which puts a different unit in each
  // place of the label.
  day->targetDate = world.clock().now() + std::chrono::seconds(3661);
  day->CheckDay();
  EXPECT_EQ(label->text(), "Next day in: 01:01:01");
  world.clock().advance(-7200);  // the device clock moved back: never more than a day
  day->CheckDay();
  // Two hours back adds 7200 to the 3661 seconds left, and 10861 seconds read as 03:01:01.
  EXPECT_EQ(label->text(), "Next day in: 03:01:01");
  // Undoes the two hours and then passes the 3661 seconds, landing exactly on the target: no time
  // left already counts as the end.
  world.clock().advance(7200 + 3661);
  day->CheckDay();
  EXPECT_FALSE(day->StartNow);
  EXPECT_EQ(world.prefs().getInt("TimeStartNow"), 0);
}

TEST(OnlineRules, ToastsLoadingBarAndTypewriter) {
  engine::World world;
  engine::GameObject* root = world.createObject("Toasts");
  Toast* toast = root->addComponent<Toast>();
  auto* ctl = root->addComponent<ToastUIController>();
  toast->ToastUIController_ = ctl;
  engine::GameObject* view = world.createObject("toastUI", root);
  ctl->toastUI = view->addComponent<ToastUI>();
  ctl->toastUI->_infoMessage = view->addComponent<engine::Text>();
  view->setActive(false);
  // Shown is a static list shared by the whole process, so the test compares with the count found
  // here instead of assuming an empty list.
  const size_t before = Toast::Shown().size();
  toast->ShowAndroidToastMessage("Withdraw Failed", 2);  // only logged
  EXPECT_FALSE(view->activeSelf());
  EXPECT_EQ(Toast::Shown().size(), before);
  toast->ShowAndroidToastMessage("Withdraw Success", 0);
  EXPECT_TRUE(view->activeSelf());
  EXPECT_EQ(ctl->toastUI->_infoMessage->text(), "Withdraw Success");
  ASSERT_EQ(Toast::Shown().size(), before + 1);
  EXPECT_EQ(Toast::Shown().back().type, 0);

  engine::GameObject* bar = world.createObject("Bar");
  auto* slider = bar->addComponent<engine::Slider>();
  auto* fill = bar->addComponent<ImageFillController>();
  fill->fillSlider = slider;
  fill->fillingTime = 2;
  int fired = 0;
  fill->AfterLoading.push_back([&] { ++fired; });
  // A step of zero length goes by before the fill is shown, so none of the filling time is used
  // up.
  world.step(0.0f);
  fill->ShowFill();
  // Fifty steps of 0.02 s make one second of the two, so the bar is about half full. Each step
  // moves it by 0.01, and the margin of 0.03 allows for roughly three steps.
  for (int i = 0; i < 50; ++i) world.step(0.02f);
  EXPECT_NEAR(slider->value(), 0.5f, 0.03f);
  EXPECT_EQ(fired, 0);
  // Brings the total to 2.2 s. The steps beyond the end check that the bar stays at 1 and that
  // AfterLoading is not fired again.
  for (int i = 0; i < 60; ++i) world.step(0.02f);
  EXPECT_FLOAT_EQ(slider->value(), 1.0f);
  EXPECT_EQ(fired, 1);

  engine::GameObject* line = world.createObject("Line");
  auto* text = line->addComponent<engine::Text>();
  text->setText("Hey");
  auto* type = line->addComponent<TextAnimation>();
  type->delayBetweenCharacters = 0.05f;
  world.step(0.02f);  // starts: the text is taken and cleared
  EXPECT_EQ(text->text(), "");
  std::vector<std::string> seen;
  // Steps of 0.03 s are shorter than the 0.05 s between characters, so each stage of the text is
  // seen. Only changes are recorded, and the 0.6 s in all is ample for three letters.
  for (int i = 0; i < 20; ++i) {
    world.step(0.03f);
    if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "H", "He", "Hey"}));
}

// ---- tournaments and the wheel -------------------------------------------------------------

TEST(TournamentRules, NamesFeesAndPrizes) {
  struct Case {
    const char* name;
    PlayfabGameController::TournamentType type;
    const char* statistic;
    int fee;
    const char* prize;
  };
  // The statistic's name does not follow from the tournament's: weekly scores are kept under
  // PlayerScore. A changed row in the code has to be matched here.
  const Case cases[] = {{"daily", PlayfabGameController::TournamentType::DAILY, "Daily", 10, "12500 SATS = 5$"},
                        {"weekly", PlayfabGameController::TournamentType::WEEKLY, "PlayerScore", 10, "17000 SATS"},
                        {"monthly", PlayfabGameController::TournamentType::MONTHLY, "Monthly", 500, "80000 SATS = 30$"}};
  for (const Case& c : cases) {
    ASSERT_EQ(TournamentFromName(c.name), c.type) << c.name;
    EXPECT_STREQ(TournamentName(c.type), c.name);
    EXPECT_EQ(PlayfabGameController::StatisticName(c.type), c.statistic);
    EXPECT_EQ(TournamentFee(c.type), c.fee);
    EXPECT_STREQ(TournamentPrizeText(c.type), c.prize);
  }
  // Names are matched exactly, so a capital letter or a trailing space gives no tournament.
  for (const char* bad : {"", "Weekly", "yearly", "daily "}) EXPECT_FALSE(TournamentFromName(bad)) << bad;
}

TEST(TournamentRules, CountdownTexts) {
  using std::chrono::seconds;
  struct Case {
    long long left;
    std::vector<std::string> parts;
  };
  // Four parts, from days down to seconds, of which the last has no colon. A time already past
  // shows as zeros rather than negative numbers, 86399 is one second short of a day, and days may
  // grow beyond two digits, as 120 does.
  const Case cases[] = {{0, {"00 :", "00 :", "00 :", "00"}},
                        {-30, {"00 :", "00 :", "00 :", "00"}},
                        {59, {"00 :", "00 :", "00 :", "59"}},
                        {86399, {"00 :", "23 :", "59 :", "59"}},
                        {86400 * 3 + 3600 * 5 + 60 * 7 + 9, {"03 :", "05 :", "07 :", "09"}},
                        {86400LL * 120, {"120 :", "00 :", "00 :", "00"}}};
  for (const Case& c : cases) EXPECT_EQ(CountdownParts(seconds(c.left)), c.parts) << c.left;
}

TEST(WheelRules, StopAnglesAndEasing) {
  // Indexed by piece. The angles go down by 45 from -90 and start again after -360, which is why
  // the last piece is at -45.
  const float angles[] = {-90, -135, -180, -225, -270, -315, -360, -45};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(FortuneWheel::PieceForAngle(angles[i]), i) << angles[i];
  EXPECT_EQ(FortuneWheel::PieceForAngle(0.0f), 6);
  // std::fmod keeps the sign of its first argument, so piece 6 after five turns, -360 - 1800,
  // comes out as -0.0 and has to be found like 0.
  EXPECT_EQ(FortuneWheel::PieceForAngle(-0.0f), 6);
  // Refused for lying between two stops, for being positive, or for going beyond a full turn.
  for (float bad : {-10.0f, -100.0f, 45.0f, 90.0f, -400.0f}) EXPECT_FALSE(FortuneWheel::PieceForAngle(bad)) << bad;
  // The wheel's pieces sit 45 degrees apart: the stop angle minus whole turns is the piece's.
  for (int i = 0; i < 8; ++i)
    for (int turns = 5; turns <= 7; ++turns)
      EXPECT_EQ(FortuneWheel::PieceForAngle(std::fmod(angles[i] - 360.0f * turns, 360.0f)), i);
  for (int choice : {0, 1, 2}) {
    EXPECT_FLOAT_EQ(FortuneWheel::SpinEase(0, choice), 0);
    EXPECT_FLOAT_EQ(FortuneWheel::SpinEase(1, choice), 1);
    float last = 0;
    // Checks twenty points along the way: the eased value may pause but not fall, or the wheel
    // would turn backwards in mid-spin.
    for (int k = 1; k <= 20; ++k) {
      const float e = FortuneWheel::SpinEase(k / 20.0f, choice);
      EXPECT_GE(e, last) << choice << " " << k;
      last = e;
    }
  }
  // Choice 0 starts fast and slows down, with three quarters of the way done at half time; choice
  // 1 is exactly halfway there.
  EXPECT_FLOAT_EQ(FortuneWheel::SpinEase(0.5f, 0), 0.75f);
  EXPECT_FLOAT_EQ(FortuneWheel::SpinEase(0.5f, 1), 0.5f);
  EXPECT_FLOAT_EQ(FortuneWheel::SpinEase(1.5f, 1), 1);  // clamped
}
