// The online layer's own rules, without a server: reply records refusing broken replies, the
// display-name and referral-code checks made before anything is sent, the server-day numbers,
// the day countdown's label, and the toast, loading-bar and typewriter behaviours.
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

using json = nlohmann::json;

TEST(OnlineRecords, BrokenFunctionResultsNameTheFieldAndReadAsNothing) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  const Case cases[] = {
      {"not json", "not JSON"},
      {R"([1])", "not a JSON object"},
      {R"({"type":"getPoints","success":true})", "data is missing"},
      {R"({"type":"getPoints","success":"yes","data":"1"})", "success is not true or false"},
      {R"({"type":3,"success":true,"data":"1"})", "type is not a text"},
      {R"({"type":"getPoints","success":true,"data":150})", "data is not a text"},
  };
  for (const Case& c : cases) {
    ResponseData d;
    std::string why;
    EXPECT_FALSE(ReadRecordText(c.text, d, why)) << c.text;
    EXPECT_NE(why.find(c.mentions), std::string::npos) << c.text << " -> " << why;
  }
  ResponseGetKelvet k;
  std::string why;
  EXPECT_FALSE(ReadRecordText(R"({"type":"getKelvet","success":true,"data":"12.5"})", k, why));
  EXPECT_FALSE(ReadRecordText(R"({"type":"getKelvet","success":true,"data":1e300})", k, why));
  ASSERT_TRUE(ReadRecordText(R"({"type":"getKelvet","success":true,"data":12.5,"dataText":"12.5"})", k, why)) << why;
  EXPECT_FLOAT_EQ(k.data, 12.5f);

  int v = -1;
  for (const char* bad : {"", "1e3", "12.5", " 7", "99999999999", "abc"}) EXPECT_FALSE(ParseIntData(bad, v)) << bad;
  EXPECT_TRUE(ParseIntData("150", v));
  EXPECT_EQ(v, 150);
}

TEST(OnlineRules, NamesAndCodesAreCheckedBeforeSending) {
  EXPECT_EQ(CheckDisplayName("Hooper"), "");
  EXPECT_EQ(CheckDisplayName("Jürgen"), "");
  EXPECT_NE(CheckDisplayName("ab"), "");
  EXPECT_NE(CheckDisplayName(std::string(10000, 'a')), "");
  EXPECT_NE(CheckDisplayName("bad\nname"), "");
  EXPECT_NE(CheckDisplayName(" Hooper"), "");
  EXPECT_NE(CheckDisplayName("\xff\xfe\xfd"), "");
  EXPECT_TRUE(IsReferralCodeFormat("9CEF98637D652AF7"));
  EXPECT_TRUE(IsReferralCodeFormat("9cef98637d652af7"));
  for (const char* bad : {"", "9CEF98637D652AF", "9CEF98637D652AF70", "9CEF98637D652AG7", "9CEF98637D652AF'"})
    EXPECT_FALSE(IsReferralCodeFormat(bad)) << bad;
  const std::string text = InvitationText("ABCDEF0123456789");
  EXPECT_NE(text.find("Referral code: ABCDEF0123456789\n"), std::string::npos);
  EXPECT_NE(text.find("com.tolvric.hoopvane"), std::string::npos);
  EXPECT_TRUE(IsDatabaseTag("hooper_1.x"));
  for (const char* bad : {"", "..", "a/b", "a b", "x.json?auth=1", "%2e%2e"}) EXPECT_FALSE(IsDatabaseTag(bad)) << bad;
}

TEST(OnlineRules, ServerDaysNumberInCalendarOrder) {
  EXPECT_LT(DayNumberOf("12/31/2026"), DayNumberOf("01/01/2027"));
  EXPECT_LT(DayNumberOf("01/31/2026"), DayNumberOf("02/01/2026"));
  EXPECT_EQ(DayNumberOf("05/06/2026"), DayNumberOf("05/06/2026"));
  EXPECT_EQ(DayNumberOf("not a date"), 0);
  // The server's UTC date, whatever offset the text carries.
  auto t = ParseWorldTime("2026-12-23T23:30:00.000-02:00");
  ASSERT_TRUE(t);
  engine::World world;
  TimeManger* tm = world.createObject("Time")->addComponent<TimeManger>();
  tm->ApplyServerTime(*t);
  EXPECT_EQ(tm->_currentDate, "12/24/2026");
  EXPECT_EQ(tm->_currentTime, "01:30:00");
  EXPECT_EQ(tm->_timeData, "12/24/2026 01:30:00");
  EXPECT_FALSE(ParseWorldTime("yesterday"));
}

TEST(OnlineRules, DayCountdownShowsTheTimeLeftAndEndsOnce) {
  engine::World world;
  world.clock().setScripted(*engine::DeviceClock::parseIso8601("2026-12-23T10:00:00Z"));
  engine::GameObject* o = world.createObject("Day");
  engine::Text* label = o->addComponent<engine::Text>();
  DayChecker* day = o->addComponent<DayChecker>();
  day->remainingTimeText = label;
  day->StartNow = true;
  day->targetDate = world.clock().now() + std::chrono::seconds(3661);
  day->CheckDay();
  EXPECT_EQ(label->text(), "Next day in: 01:01:01");
  world.clock().advance(-7200);  // the device clock moved back: never more than a day
  day->CheckDay();
  EXPECT_EQ(label->text(), "Next day in: 03:01:01");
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
  world.step(0.0f);
  fill->ShowFill();
  for (int i = 0; i < 50; ++i) world.step(0.02f);
  EXPECT_NEAR(slider->value(), 0.5f, 0.03f);
  EXPECT_EQ(fired, 0);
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
  for (int i = 0; i < 20; ++i) {
    world.step(0.03f);
    if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "H", "He", "Hey"}));
}
