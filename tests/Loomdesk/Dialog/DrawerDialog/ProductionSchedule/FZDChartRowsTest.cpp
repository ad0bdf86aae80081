// The process chart panel's own rows: each statistics message replaces them with a copy, and
// its message map completes the chart's run-time message once.
#include <vector>

#include "DlgFZDChart.h"
#include "UiTest.h"

namespace {

// Sends a live panel its statistics message and compares the names it then holds, then inspects
// the message map of a panel that has no window.
class FZDChartRowsTest : public UiTest {};

// Only cName is set; the other fields keep their defaults, so the tests compare names and their
// order.
std::vector<tagProcessStatRow> Rows(std::initializer_list<const char16_t*> names) {
  std::vector<tagProcessStatRow> rows;
  for (const char16_t* name : names) rows.push_back({.cName = name});
  return rows;
}

std::vector<CString> Names(const std::vector<tagProcessStatRow>& rows) {
  std::vector<CString> names;
  for (const auto& row : rows) names.push_back(row.cName);
  return names;
}

TEST_F(FZDChartRowsTest, ASecondMessageReplacesTheRowsWithACopy) {
  CWnd page;
  ASSERT_TRUE(page.CreateEx(0, nullptr, u"生产报表", WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), nullptr, 0));
  {
    CDlgFZDChart panel;
    ASSERT_TRUE(panel.Create(CDlgFZDChart::IDD, &page));
    EXPECT_TRUE(panel.m_processRows.empty());
    auto sent = Rows({u"横机", u"套口", u"整烫"});
    // SendMessage returns only after the handler has run, so a pointer to a local list is enough
    // and the rows can be read at once.
    panel.SendMessage(UM_PROCESS_STATS_READY, 0, reinterpret_cast<LPARAM>(&sent));
    EXPECT_EQ(Names(panel.m_processRows), (std::vector<CString>{u"横机", u"套口", u"整烫"}));
    sent = Rows({u"包装"});
    // Three rows, then one: appending would leave four names here.
    panel.SendMessage(UM_PROCESS_STATS_READY, 0, reinterpret_cast<LPARAM>(&sent));
    EXPECT_EQ(Names(panel.m_processRows), (std::vector<CString>{u"包装"}));
    // The sender's list stays the sender's.
    sent.clear();
    EXPECT_EQ(panel.m_processRows.size(), 1u);
    panel.DestroyWindow();
  }
  page.DestroyWindow();
}

TEST_F(FZDChartRowsTest, AskingForTheMessageMapTwiceFillsTheRunTimeEntryOnce) {
  CDlgFZDChart panel;
  const CCmdTarget& target = panel;
  const AFX_MSGMAP* first = target.GetMessageMap();
  const AFX_MSGMAP* second = target.GetMessageMap();
  EXPECT_EQ(first, second);
  // The count is asked of the class, so panels made earlier in the same process fall under it too.
  EXPECT_EQ(CDlgFZDChart::MessageMapFills(), 1);
  EXPECT_NE(panel.FindMessageEntry(GetChartMouseUpMessage(), 0, 0), nullptr);
}

}  // namespace
