// The process backlog's rows without a service: one row per order in the order of the reply, a
// bar per process with records and a grey empty cell per other process, the pending and the
// completed counts with the sent pieces, and the bar's percent kept within 0 to 100.
#include <gtest/gtest.h>

#include "DlgReportGx.h"

namespace {

GxBacklogRecord Record(const char16_t* order, const char16_t* process, int total, int sent, int received) {
  GxBacklogRecord r;
  r.cWeaveOrder = order;
  r.cKuanhao = u"K-" + CString(order);
  r.cur_pro_name = process;
  r.nTotalQuantity = total;
  r.nSendNum = sent;
  r.nRecvNum = received;
  r.nShipNum = 3;
  r.dJiaohuoDate = u"2026-06-01";
  r.cCusName = u"客户";
  return r;
}

const GridRowCell& Cell(const GridTableMap& rows, std::int64_t row, const char16_t* field) {
  return rows.at(row).at(GridFieldId(field));
}

TEST(ReportGxRows, EachOrderIsOneRowWithItsProcessesAndGreyCellsForTheOthers) {
  const tagGxBacklogOptions options{CString(), FALSE, 0, {u"横机", u"套口", u"整烫", u"包装", u"验针"}};
  const auto rows = gxbacklog::BuildRows(
      {Record(u"B2", u"横机", 10, 10, 4), Record(u"A1", u"横机", 20, 20, 20), Record(u"B2", u"套口", 10, 0, 0)},
      options);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(Cell(rows, 0, u"cWeaveOrder").m_strText, CString(u"B2")) << "in the order of first appearance";
  EXPECT_EQ(Cell(rows, 1, u"cWeaveOrder").m_strText, CString(u"A1"));
  EXPECT_EQ(Cell(rows, 0, u"Jianshu").m_strText, CString(u"10"));
  EXPECT_EQ(Cell(rows, 0, u"FhNum").m_strText, CString(u"3"));
  EXPECT_EQ(Cell(rows, 0, u"cKuanhao").m_strText, CString(u"K-B2"));
  EXPECT_EQ(Cell(rows, 0, u"横机").m_byCellKind, 8);
  EXPECT_EQ(Cell(rows, 0, u"横机").m_strText, CString(u"6"));
  EXPECT_EQ(Cell(rows, 0, u"横机").m_nValue1, 60);
  // Records for two of five processes: three grey, empty cells.
  int grey = 0;
  for (const char16_t* process : {u"整烫", u"包装", u"验针"}) {
    const GridRowCell& cell = Cell(rows, 0, process);
    EXPECT_TRUE(cell.m_strText.IsEmpty()) << CString(process).ToUtf8();
    ASSERT_TRUE(cell.Numbers() && !cell.Numbers()->empty()) << CString(process).ToUtf8();
    grey += (*cell.Numbers())[0] == static_cast<int>(RGB(206, 206, 206));
  }
  EXPECT_EQ(grey, 3);
}

// A chain that holds a process twice shows its first record; a process outside the factory's list
// still gets its bar; a name listed twice gets one grey cell; an order's records need not follow
// one another.
TEST(ReportGxRows, TheFirstRecordOfAProcessWinsAndEveryNameHasOneCell) {
  const tagGxBacklogOptions options{CString(), FALSE, 0, {u"横机", u"套口", u"套口", u"整烫"}};
  const auto rows = gxbacklog::BuildRows({Record(u"A1", u"横机", 10, 10, 4), Record(u"B2", u"整烫", 5, 5, 5),
                                          Record(u"A1", u"横机", 10, 10, 9), Record(u"A1", u"外发", 10, 3, 1)},
                                         options);
  ASSERT_EQ(rows.size(), 2u);
  const GridRowMap& a1 = rows.at(0);
  EXPECT_EQ(a1.at(GridFieldId(u"横机")).m_strText, CString(u"6")) << "the first record of the process";
  EXPECT_EQ(a1.at(GridFieldId(u"外发")).m_byCellKind, 8);
  EXPECT_EQ(a1.at(GridFieldId(u"外发")).m_strText, CString(u"9"));
  EXPECT_TRUE(a1.at(GridFieldId(u"套口")).m_strText.IsEmpty());
  EXPECT_EQ(a1.size(), 8u + 4u) << "the order's fields, two bars and two grey cells";
  const GridRowMap& b2 = rows.at(1);
  EXPECT_EQ(b2.at(GridFieldId(u"cWeaveOrder")).m_strText, CString(u"B2"));
  EXPECT_EQ(b2.at(GridFieldId(u"整烫")).m_nValue1, 0);
  EXPECT_EQ(b2.size(), 8u + 3u);
}

TEST(ReportGxRows, PendingAndCompletedCountsWithTheSentPiecesAndBoundedBars) {
  struct Case {
    const char* name;
    int mode;
    BOOL showSent;
    int total, sent, received;
    const char16_t* text;
    int percent;
  } cases[] = {
      {"pending", 0, FALSE, 10, 5, 2, u"8", 80},
      {"pending with sent", 0, TRUE, 10, 5, 2, u"8(5)", 80},
      {"nothing sent shows the plain number", 0, TRUE, 10, 0, 2, u"8", 80},
      {"more completed than ordered", 0, FALSE, 10, 12, 12, u"0", 0},
      {"a total of 0 (pending)", 0, FALSE, 0, 0, 0, u"0", 0},
      {"a total of 0 (completed)", 1, FALSE, 0, 3, 3, u"3", 0},
      {"completed", 1, FALSE, 10, 6, 4, u"4", 40},
      {"completed with sent", 1, TRUE, 10, 6, 4, u"4(6)", 40},
      {"completed beyond the order", 1, FALSE, 10, 15, 15, u"15", 100},
      {"a negative count as it stands", 1, TRUE, 10, 4, -3, u"-3(4)", 0},
  };
  for (const Case& c : cases) {
    const tagGxBacklogOptions options{CString(), c.showSent, c.mode, {u"横机"}};
    const auto rows = gxbacklog::BuildRows({Record(u"A1", u"横机", c.total, c.sent, c.received)}, options);
    const GridRowCell& cell = Cell(rows, 0, u"横机");
    EXPECT_EQ(cell.m_strText, CString(c.text)) << c.name;
    EXPECT_EQ(cell.m_nValue1, c.percent) << c.name;
  }
  EXPECT_TRUE(gxbacklog::BuildRows({}, {CString(), FALSE, 0, {u"横机"}}).empty());
}

}  // namespace
