/*
 * Checks the helper that selects a combo box item by its text, on one drop-down list shared by the
 * cases. Each case sets its own starting selection first, so none depends on the one before it.
 */
#include "SelectComboByText.h"

#include "Controls.h"
#include "UiTest.h"

namespace {

class SelectComboByTextTest : public UiTest {};

TEST_F(SelectComboByTextTest, SelectsTheFirstExactMatchClearsOnEmptyKeepsOnNoMatch) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, u"", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 150, 200), &host, 100));
  // The first text appears twice, at 0 and 3, so expecting 0 proves that the first match wins;
  // "Knit" at 1 and "knit" at 2 differ only in case.
  for (const char16_t* item : {u"针织", u"Knit", u"knit", u"针织"}) combo.AddString(item);
  struct Case {
    const char* name;
    const char16_t* text;
    int before;
    int after;
  };
  const Case cases[] = {
      {"exact", u"针织", -1, 0},
      {"trimmed, full-width space too", u"\u3000 knit ", 0, 2},
      {"letter case counts", u"Knit", 2, 1},
      {"no match keeps the selection", u"梭织", 1, 1},
      {"empty clears", u"  ", 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo.SetCurSel(c.before);
    SelectComboByText(&combo, CString(c.text));
    EXPECT_EQ(c.after, combo.GetCurSel());
  }
  SelectComboByText<CComboBox>(nullptr, CString(u"x"));  // no combo: nothing happens
  host.DestroyWindow();
}

}  // namespace
