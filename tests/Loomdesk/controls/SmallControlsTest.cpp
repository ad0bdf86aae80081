// The date-range picker against fixed days, the numeric edit refusing what
// it should, the spin range and the tab-page base.
#include "BtnTimeDrop.h"
#include "ControlsTestHosts.h"
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "EditDoubleNum.h"
#include "TabDialog.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_HOST = 9711;
constexpr UINT IDD_PAGE = 9712;
constexpr int IDC_NUM = 4194;
constexpr int IDC_RANGE = 2552;

// Cases pass their own "today" built here, so the expected ranges do not depend on the day the
// tests run.
COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 0, 0, 0); }
// Formats the date part only, so a time of day left in a range bound would not show in the
// comparisons below.
CString Text(const COleDateTime& t) { return t.Format(u"%Y-%m-%d"); }

class SmallControlsTest : public ControlsTest {
 protected:
  // The templates have to be registered before host.Create, which finds its own by id. The page
  // template has the child style and no caption, because CreateTab puts it inside the host.
  void SetUp() override {
    ControlsTest::SetUp();
    ui::RegisterDialogTemplate({IDD_HOST,
                                CString(u"宿主"),
                                240,
                                120,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                8,
                                {ui::EditText(IDC_NUM, 10, 10, 80, 14)}});
    ui::RegisterDialogTemplate({IDD_PAGE,
                                CString(),
                                200,
                                100,
                                ui::kChildDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                8,
                                {ui::EditText(IDC_NUM, 10, 10, 80, 14)}});
    ASSERT_TRUE(host.Create(IDD_HOST));
    // The numeric edit test types through the host's window handle and the focus, so the window
    // has to be on screen.
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
  CRangeHost host{IDD_HOST};
};

TEST_F(SmallControlsTest, RangeNamesAgainstFixedDays) {
  struct Case {
    const char16_t* name;
    COleDateTime today;
    const char16_t* start;
    const char16_t* end;
  };
  // The names starting with 本 run to the end of their period, even past today, while those
  // starting with 近 end today. Weeks go from Monday to Sunday, so Sunday 20 December still belongs
  // to the week begun on the 14th. Going back by months or years stops at the last day of a
  // shorter month: 31 March less one month is 28 February 2026, and 29 February 2024 less one year
  // is 28 February 2023.
  const Case cases[] = {
      {u"全部", Day(2026, 12, 15), u"1970-01-01", u"2026-12-15"},
      {u"当天", Day(2026, 12, 15), u"2026-12-15", u"2026-12-15"},
      {u"当天", COleDateTime(2026, 12, 15, 17, 30, 0), u"2026-12-15", u"2026-12-15"},
      {u"昨日", Day(2026, 1, 1), u"2025-12-31", u"2025-12-31"},
      {u"本周", Day(2026, 12, 15), u"2026-12-14", u"2026-12-20"},  // a Tuesday
      {u"本周", Day(2026, 12, 20), u"2026-12-14", u"2026-12-20"},  // a Sunday
      {u"本月", Day(2024, 2, 10), u"2024-02-01", u"2024-02-29"},
      {u"本月", Day(2026, 12, 15), u"2026-12-01", u"2026-12-31"},
      {u"本季度", Day(2026, 11, 3), u"2026-10-01", u"2026-12-31"},
      {u"本季度", Day(2026, 2, 28), u"2026-01-01", u"2026-03-31"},
      {u"本半年", Day(2026, 7, 1), u"2026-07-01", u"2026-12-31"},
      {u"本年", Day(2026, 6, 6), u"2026-01-01", u"2026-12-31"},
      {u"近一天", Day(2026, 3, 1), u"2026-02-28", u"2026-03-01"},
      {u"近一周", Day(2026, 12, 15), u"2026-12-08", u"2026-12-15"},
      {u"近一月", Day(2026, 3, 31), u"2026-02-28", u"2026-03-31"},
      {u"近三月", Day(2026, 1, 15), u"2025-10-15", u"2026-01-15"},
      {u"近半年", Day(2026, 8, 31), u"2026-02-28", u"2026-08-31"},
      {u"近一年", Day(2024, 2, 29), u"2023-02-28", u"2024-02-29"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CStringA(CString(c.name) + u" " + Text(c.today)).GetString());
    COleDateTime s, e;
    // Stops the test if a name is not recognised, since s and e would then hold nothing worth
    // comparing.
    ASSERT_TRUE(loom::controls::DateRangeOfName(c.name, c.today, s, e));
    EXPECT_EQ(CString(c.start), Text(s));
    EXPECT_EQ(CString(c.end), Text(e));
  }
  COleDateTime s, e;
  // A caption made of two dates is not a range name, so the lookup reports FALSE and the button
  // has to keep such dates itself.
  EXPECT_FALSE(loom::controls::DateRangeOfName(u"2026-12-01_2026-12-15", Day(2026, 12, 15), s, e));
  EXPECT_TRUE(CBtnTimeDrop::IsRangeCaption(u"本半年"));
  EXPECT_FALSE(CBtnTimeDrop::IsRangeCaption(u"本世纪"));
}

TEST_F(SmallControlsTest, ButtonKeepsDatesAndShiftsOnlyTheTexts) {
  CBtnTimeDrop btn;
  ASSERT_TRUE(btn.Create(u"本月", WS_CHILD | WS_VISIBLE, CRect(100, 10, 300, 34), &host, IDC_RANGE));
  btn.Init(1);
  EXPECT_TRUE(btn.m_bPopupEnabled);
  EXPECT_EQ(1, btn.m_nRangeType);
  // The name is read from the button's caption: 本月 on 15 December gives 1 to 31 December.
  btn.ApplyRangeType(Day(2026, 12, 15));
  CString s, e;
  btn.GetDateRangeText(s, e);
  EXPECT_EQ(CString(u"2026-12-01"), s);
  EXPECT_EQ(CString(u"2026-12-31"), e);

  // Setting dates also replaces the caption by the two days joined with an underscore, so the
  // button no longer carries a range name.
  btn.SetDateRange(Day(2026, 11, 5), Day(2026, 11, 30));
  CString caption;
  btn.GetWindowText(caption);
  EXPECT_EQ(CString(u"2026-11-05_2026-11-30"), caption);
  EXPECT_EQ(0, host.m_chosen);          // setting notifies nobody
  btn.ApplyRangeType(Day(2027, 1, 1));  // not a range name: the dates stay
  // The last two arguments are day offsets for start and end: 5 November plus 0, and 30 November
  // plus 1, which crosses into December.
  btn.GetRangeTextShifted(s, e, 0, 1);
  EXPECT_EQ(CString(u"2026-11-05"), s);
  EXPECT_EQ(CString(u"2026-12-01"), e);  // the day after the last day
  // The texts passed in are overwritten, not shifted: e held 1 December, yet an end offset of 0
  // gives 30 November, the stored last day. The start is the stored 5 November less one day.
  btn.SetRangeFromSerials(s, e, -1, 0);
  EXPECT_EQ(CString(u"2026-11-04"), s);
  EXPECT_EQ(CString(u"2026-11-30"), e);
  btn.GetDateRangeText(s, e);
  EXPECT_EQ(CString(u"2026-11-30"), e);  // the stored range unchanged

  // Two default-constructed dates stand for no range and come back as empty texts, so callers have
  // to expect empty strings.
  btn.SetDateRange(COleDateTime(), COleDateTime());
  btn.GetDateRangeText(s, e);
  EXPECT_TRUE(s.IsEmpty() && e.IsEmpty());
  loom::ui::testing::SaveScreenshot(host, "controls_CBtnTimeDrop");
  btn.DestroyWindow();
}

TEST_F(SmallControlsTest, PopupChoiceStoresTheRangeAndTellsTheParent) {
  CBtnTimeDrop btn;
  ASSERT_TRUE(btn.Create(u"全部", WS_CHILD | WS_VISIBLE, CRect(100, 10, 300, 34), &host, IDC_RANGE));
  // The first argument tells whether the choice was accepted; with FALSE the parent hears nothing.
  btn.ClosePopupDlg(FALSE, CString(), Day(2026, 1, 1), Day(2026, 1, 2));
  EXPECT_EQ(0, host.m_chosen);
  btn.ClosePopupDlg(TRUE, CString(), Day(2026, 1, 1), Day(2026, 1, 2));
  EXPECT_EQ(1, host.m_chosen);
  EXPECT_EQ(CString(u"2026-01-01"), host.m_start);
  EXPECT_EQ(CString(u"2026-01-02"), host.m_end);
  // A range name wins over the two dates passed with it: the start is that of 全部, not 1 January
  // 2026. The end is left unchecked because it depends on the current day.
  btn.ClosePopupDlg(TRUE, u"全部", Day(2026, 1, 1), Day(2026, 1, 2));
  EXPECT_EQ(2, host.m_chosen);
  EXPECT_EQ(CString(u"1970-01-01"), host.m_start);
  CString caption;
  btn.GetWindowText(caption);
  EXPECT_EQ(CString(u"全部"), caption);
  btn.DestroyWindow();
}

TEST_F(SmallControlsTest, NumericEditRefusesWhatItShould) {
  struct Case {
    int maxLen, decimals;
    const char* typed;
    const char16_t* expected;
  };
  const Case cases[] = {
      {40, 2, "12.345", u"12.34"},  // a third decimal is undone
      {40, 2, "1a2b.5", u"12.5"},   // letters never get in
      {40, 2, ".5", u"5"},          // no leading point
      {40, 2, "1.2.3", u"1.23"},    // no second point
      {40, 0, "7.5", u"75"},        // no point without decimals
      {4, 2, "123456", u"1234"},    // the maximum length
      {40, 2, "-1+2", u"-1+2"},     // signs pass anywhere: callers check the number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CEditDoubleNum edit;
    // Each case attaches a fresh object to the same control of the host, so the limits and the
    // text are set anew before typing.
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_NUM, &host));
    edit.SetLimits(c.maxLen, c.decimals);
    edit.SetWindowText(u"");
    edit.SetFocus();
    // Keys go one by one to the host's window and reach the edit through the focus. For "1.2.3"
    // the second point is dropped and the 3 still fits as second decimal, giving 1.23.
    for (const char* p = c.typed; *p; ++p) QTest::keyClick(host.GetWidget()->windowHandle(), *p);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString(c.expected), text);
    // The control belongs to the host and outlives this object, so it is detached before edit goes
    // out of scope and the next case attaches again.
    edit.UnsubclassWindow();
  }
}

TEST_F(SmallControlsTest, SpinKeepsItsRangeUnlessLowerIsBelowUpper) {
  CSpinBuddyBtn spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE, CRect(95, 10, 110, 30), &host, 4195));
  spin.SetRange32(1, 50);
  int lo = 0, hi = 0;
  spin.GetRange32(lo, hi);
  EXPECT_EQ(1, lo);
  EXPECT_EQ(50, hi);
  // Equal bounds are refused just like reversed ones. A refused call changes neither bound, so 1
  // to 50 is still there for the second pair.
  for (auto [a, b] : {std::pair{9, 9}, std::pair{20, 3}}) {
    spin.SetRange32(a, b);
    spin.GetRange32(lo, hi);
    EXPECT_EQ(1, lo);
    EXPECT_EQ(50, hi);
  }
  spin.DestroyWindow();
}

class CProbePage : public CTabDialog {
 public:
  CProbePage() : CTabDialog(IDD_PAGE) {}
  CString m_seenParam;

 protected:
  BOOL OnInitDialog() override {
    CTabDialog::OnInitDialog();
    // The cast holds only because the test passes the address of a CString to CreateTab.
    if (m_pOwner) m_seenParam = *static_cast<CString*>(m_pOwner);  // copied while it lives
    return TRUE;
  }
};

TEST_F(SmallControlsTest, CreateTabHandsTheParameterToInitOnly) {
  CProbePage page;
  {
    // The string dies at the end of this block, before the checks. The page must have copied it
    // during OnInitDialog, and m_pOwner must be null afterwards so that nothing can follow a
    // dangling pointer.
    CString onStack(u"K-2026-01");
    ASSERT_TRUE(page.CreateTab(IDD_PAGE, &host, &onStack));
  }
  EXPECT_EQ(CString(u"K-2026-01"), page.m_seenParam);
  EXPECT_EQ(nullptr, page.m_pOwner);
  EXPECT_TRUE(page.GetStyle() & WS_CHILD);
  EXPECT_EQ(&host, page.GetParent());
  page.DestroyWindow();
}

}  // namespace
