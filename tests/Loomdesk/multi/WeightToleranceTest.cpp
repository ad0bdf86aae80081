// The weight-warning rule shared by the send/receive pages: whole 0.0001 kg and
// rounded percentages, the two page variants, and what each refusal says.
#include <gtest/gtest.h>

#include <vector>

#include "DBWeavingOrderColorScale.h"
#include "WeightTolerance.h"

namespace {

// Checks how an actual weight is compared with its reference, what a refusal or a warning does,
// and which settings apply. CheckWeightTolerance speaks, sounds and asks only through hooks; Hooks
// fills these with recorders that write into a Shown and give a fixed answer to the message box.
// Settings are written as type, tolerance and enforcement. In these cases type 0 is a percentage
// and type 1 an absolute weight, while enforcement 0 asks the user and 1 or 2 refuse.
struct Shown {
  std::vector<CString> spoken;
  std::vector<CString> boxes;
  int fails = 0;
};

// The hooks keep a reference to shown, which must outlive them, and a copy of answer. Caption and
// text are stored as one string with a bar between them, so a case can compare both at once.
WeightCheckHooks Hooks(Shown& shown, int answer) {
  WeightCheckHooks hooks;
  hooks.speak = [&shown](const CString& text) { shown.spoken.push_back(text); };
  hooks.playFail = [&shown] { ++shown.fails; };
  hooks.messageBox = [&shown, answer](const CString& text, const CString& caption, UINT) {
    shown.boxes.push_back(caption + u"|" + text);
    return answer;
  };
  return hooks;
}

TEST(WeightToleranceTest, TheToleranceTable) {
  // 5 % of 0.5 is 0.025, so 0.475 to 0.525 passes, both ends included; 0.526 is 5.2 % off.
  const WeightWarningSettings percent5{0, 5.0, 1};
  // Around 0.50 this allows 0.48 to 0.52, both ends included; 0.5201 is one step of 0.0001 too
  // far.
  const WeightWarningSettings absolute2{1, 0.02, 1};
  const struct {
    const char* name;
    double actual, reference;
    WeightWarningSettings settings;
    WeightCheckPage page;
    bool within;
  } cases[] = {
      // (0.525 - 0.5) * 100 / 0.5 is 5.000000000000004 in doubles.
      {"5 % of 0.500 takes 0.525", 0.525, 0.5, percent5, WeightCheckPage::Multi, true},
      {"and 0.475", 0.475, 0.5, percent5, WeightCheckPage::Multi, true},
      {"not 0.526", 0.526, 0.5, percent5, WeightCheckPage::Multi, false},
      {"nor 0.474", 0.474, 0.5, percent5, WeightCheckPage::SingleProcess, false},
      {"0.02 takes 0.52 against 0.50", 0.52, 0.50, absolute2, WeightCheckPage::Multi, true},
      {"0.02 takes 0.48 against 0.50", 0.48, 0.50, absolute2, WeightCheckPage::SingleProcess, true},
      {"but not 0.5201", 0.5201, 0.50, absolute2, WeightCheckPage::Multi, false},
      {"reference 0 passes", 3.0, 0.0, percent5, WeightCheckPage::SingleProcess, true},
      {"multi: actual 0 passes", 0.0, 0.5, percent5, WeightCheckPage::Multi, true},
      {"single-process: actual 0 is 100 %", 0.0, 0.5, percent5, WeightCheckPage::SingleProcess, false},
      {"tolerance 0 checks nothing", 9.0, 0.5, {0, 0.0, 1}, WeightCheckPage::Multi, true},
      {"absolute mode: actual 0 is compared", 0.0, 0.5, absolute2, WeightCheckPage::Multi, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WeightWithinTolerance(c.actual, c.reference, c.settings, c.page), c.within);
  }
}

// Against the reference 0.5, the weights 0.6 and 0.4 are 20 % over and under, well past the 5 %
// allowed. The multi page speaks the direction, the single-process page plays the fail sound, and
// a warning does neither.
TEST(WeightToleranceTest, ARefusalSpeaksOrSoundsThenShowsTheErrorAndAWarningAsks) {
  const struct {
    const char* name;
    WeightCheckPage page;
    int enforcement;
    double actual;
    int answer;
    BOOL result;
    std::vector<CString> spoken;
    int fails;
    CString box;
  } cases[] = {
      {"multi, over",
       WeightCheckPage::Multi,
       1,
       0.6,
       IDOK,
       FALSE,
       {u"超重"},
       0,
       u"错误|收发重量误差超过最大值，收发失败！"},
      {"multi, under",
       WeightCheckPage::Multi,
       1,
       0.4,
       IDOK,
       FALSE,
       {u"重量不足"},
       0,
       u"错误|收发重量误差超过最大值，收发失败！"},
      {"single-process",
       WeightCheckPage::SingleProcess,
       2,
       0.6,
       IDOK,
       FALSE,
       {},
       1,
       u"错误|收发重量误差超过最大值，收发失败！"},
      {"warning, No", WeightCheckPage::Multi, 0, 0.6, IDNO, FALSE, {}, 0, u"警告|收发重量误差超过最大值，继续收发？"},
      {"warning, Yes",
       WeightCheckPage::SingleProcess,
       0,
       0.4,
       IDYES,
       TRUE,
       {},
       0,
       u"警告|收发重量误差超过最大值，继续收发？"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shown shown;
    EXPECT_EQ(CheckWeightTolerance(c.actual, 0.5, {0, 5.0, c.enforcement}, c.page, Hooks(shown, c.answer)), c.result);
    EXPECT_EQ(shown.spoken, c.spoken);
    EXPECT_EQ(shown.fails, c.fails);
    EXPECT_EQ(shown.boxes, std::vector<CString>{c.box});
  }
  Shown quiet;
  // 0.51 is 2 % off, so no box appears and the prepared IDNO is never asked for.
  EXPECT_EQ(CheckWeightTolerance(0.51, 0.5, {0, 5.0, 1}, WeightCheckPage::Multi, Hooks(quiet, IDNO)), TRUE);
  EXPECT_TRUE(quiet.boxes.empty());
}

TEST(WeightToleranceTest, TheOrdersOwnSettingsComeFirstAndTheGlobalOnesAreReadByName) {
  const WeightWarningSettings global{0, 5.0, 1};
  CDBWeavingOrderBase base;
  // fWeightSingleEnable is not set yet, so the order's own fields do not count.
  EXPECT_EQ(WeightWarningSettingsFor(base, global).tolerance, 5.0);
  base.fWeightSingleEnable = 1;
  base.fWeightWarningFlag = 0;
  base.fWeightWarningPecent = 0.0;
  // With flag 0 the percentage is the value in use, and this 0.3 has no effect.
  base.fWeightWarning = 0.3;
  // Enabled with percent 0: the check is off for the order.
  EXPECT_TRUE(WeightWithinTolerance(9.0, 0.5, WeightWarningSettingsFor(base, global), WeightCheckPage::Multi));
  // Flag 2 switches the tolerance to fWeightWarning, so 0.3 now applies, and the flag itself is
  // passed on as the type.
  base.fWeightWarningFlag = 2;
  base.fWeightWarningEanble = 0;
  const WeightWarningSettings own = WeightWarningSettingsFor(base, global);
  EXPECT_EQ(own.type, 2);
  EXPECT_DOUBLE_EQ(own.tolerance, 0.3);
  EXPECT_EQ(own.enforcement, 0);

  // The type decides which of the two stored numbers becomes the tolerance: 5 for type 0, 0.2 for
  // type 1. Type 3 is turned into 0, and so the percentage 4 is used.
  const struct {
    const char* name;
    std::map<CString, CString> values;
    WeightWarningSettings expected;
  } cases[] = {
      {"missing", {}, {0, 0.0, 0}},
      {"percent",
       {{u"重量预警_类型", u"0"}, {u"重量预警_比例", u"5"}, {u"重量预警_数值", u"0.2"}, {u"重量预警_权限", u"1"}},
       {0, 5.0, 1}},
      {"absolute", {{u"重量预警_类型", u"1"}, {u"重量预警_比例", u"5"}, {u"重量预警_数值", u"0.2"}}, {1, 0.2, 0}},
      {"type out of range", {{u"重量预警_类型", u"3"}, {u"重量预警_比例", u"4"}}, {0, 4.0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A name that is absent gives an empty string, which has to be read as 0.
    const WeightWarningSettings read = WeightWarningSettingsFromValues([&](const CString& name) {
      const auto found = c.values.find(name);
      return found != c.values.end() ? found->second : CString();
    });
    EXPECT_EQ(read.type, c.expected.type);
    EXPECT_DOUBLE_EQ(read.tolerance, c.expected.tolerance);
    EXPECT_EQ(read.enforcement, c.expected.enforcement);
  }
}

}  // namespace
