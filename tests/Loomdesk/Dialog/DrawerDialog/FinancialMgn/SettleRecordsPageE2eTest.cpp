// 结算记录 through the frame against loomserve: the saved statements of each kind with their
// details and items, the range kept in the user INI, the open parameters, deletion with a refusal
// in the middle, the details and items of more statements than one request may name, and the
// reprint's tips, its preview and its print to the PDF printer.
#include <gtest/gtest.h>

#include <QVariant>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "AppHelpers.h"
#include "DBRequests.h"
#include "DlgBCGGrid.h"
#include "DlgSettleRecords.h"
#include "FileHelpers.h"
#include "FinancialMgnPages.h"
#include "Golden.h"
#include "HttpHelpers.h"
#include "IniFile.h"
#include "PageE2eTest.h"
#include "PageJumpParams.h"
#include "PdfPrinterJournal.h"
#include "StandardResult.h"
#include "StatementTemplateInstall.h"
#include "StatementTemplates.h"
#include "TempFolder.h"

namespace {

using Records = CDlgSettleRecords;

class SettleRecordsPageE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
    const auto seeded = DBRequestPostResult(u"/basic/test/settle/records/seed", CString());
    ASSERT_TRUE(seeded && seeded->IsSuccess());
  }
  static void ChooseKind(Records& page, int kind) {
    page.m_comboKind.SetCurSel(kind);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Records::IDC_SETTLE_KIND, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_comboKind.GetSafeHwnd()));
  }
  static void ChooseMode(Records& page, int mode) {
    page.m_comboMode.SetCurSel(mode);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(Records::IDC_SETTLE_MODE, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_comboMode.GetSafeHwnd()));
  }
  static void CheckStatements(CDlgBCGGrid& grid, std::vector<int> rows) {
    grid.CheckAllRows(FALSE, FALSE);
    grid.SetCheckedRows(rows, TRUE);
  }
  static GridTableMap StatementRows(CDlgBCGGrid& grid) {
    GridTableMap rows;
    grid.GetTableData(rows);
    return rows;
  }
  static CString RecordCell(CDlgBCGGrid& grid, std::int64_t row, const char16_t* field) {
    const GridTableMap rows = StatementRows(grid);
    const auto found = rows.find(row);
    if (found == rows.end()) return CString(u"<no row>");
    const auto cell = found->second.find(CString(field));
    return cell == found->second.end() ? CString(u"<no cell>") : cell->second.m_strText;
  }
  static bool IsShown(CWnd& wnd) { return (wnd.GetStyle() & WS_VISIBLE) != 0; }
  // The demo factory's own statements of the kind are older than the fixture's and listed first:
  // the number of rows above the fixture's first.
  static int SeededRows(CDlgBCGGrid& grid) {
    int seeded = 0;
    for (; seeded < grid.GetDataRowCount(); ++seeded) {
      const CString code = RecordCell(grid, seeded, u"cCusCode");
      if (code == u"W1" || code == u"W2" || code == u"C1" || code == u"C2" || code == u"Y1") break;
    }
    return seeded;
  }
  // The shipped template of the kind and mode where the page looks for it, printed on the PDF printer.
  static void InstallTemplate(StatementKind kind, int mode) { InstallStatementTemplate(kind, mode); }
};

TEST_F(SettleRecordsPageE2eTest, EachKindListsItsStatementsWithTheDetailsAndItemsOfAll) {
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  CString caption;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "全部");  // no INI keys
  EXPECT_FALSE(page->GetDlgItem(Records::IDC_SETTLE_ADD_ITEM)->IsWindowEnabled());
  // Piece-rate statements; nothing checked: the details and items of all, the seed's own three
  // statements' receipts of JG20261001 in five more rows by order, colour, size and rate.
  const int seeded = SeededRows(*page->m_pStatementGrid);
  ASSERT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 3);
  EXPECT_EQ(page->m_pDetailGrid->GetDataRowCount(), 5 + 5);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 1);
  EXPECT_EQ(RecordCell(*page->m_pStatementGrid, seeded, u"欠款").ToUtf8(),
            "4.20");  // JE 9.20 less the 5.00 item, nothing paid
  EXPECT_TRUE(IsShown(*page->GetDlgItem(Records::IDC_SETTLE_MODE)));
  loom::ui::testing::SaveScreenshot(*page, "settle_records");

  // A mode change reloads the details only: the checked statement stays checked.
  CheckStatements(*page->m_pStatementGrid, {seeded});
  page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->m_pStatementGrid.get()), 0);
  ASSERT_EQ(page->m_pDetailGrid->GetDataRowCount(), 2);
  EXPECT_EQ(RecordCell(*page->m_pDetailGrid, 1, u"fZongGongJia").ToUtf8(), "5.75");
  ChooseMode(*page, 1);
  EXPECT_EQ(page->m_nMode, 1);
  GridTableMap checked;
  EXPECT_EQ(page->m_pStatementGrid->GetCheckedRowsData(checked), 1);
  EXPECT_EQ(RecordCell(*page->m_pDetailGrid, 1, u"cChiMa").ToUtf8(), "M");
  EXPECT_EQ(RecordCell(*page->m_pDetailGrid, 1, u"fZongGongJia").ToUtf8(), "5.75");  // 5 x 1.15

  // Shipping statements: the mode controls hide; equal lines merge, other prices and returns do not.
  ChooseKind(*page, 1);
  EXPECT_FALSE(IsShown(*page->GetDlgItem(Records::IDC_SETTLE_MODE)));
  EXPECT_FALSE(IsShown(*page->GetDlgItem(Records::IDC_SETTLE_MODE_LABEL)));
  ASSERT_EQ(page->m_pStatementGrid->GetDataRowCount(), SeededRows(*page->m_pStatementGrid) + 3);
  ASSERT_EQ(page->m_pDetailGrid->GetDataRowCount(), 5);
  struct Line {
    const char* document;
    const char* price;
    const char* pieces;
    const char* amount;
  } lines[] = {{"FH001", "1.50", "5", "7.50"},
               {"FH002", "2.00", "1", "2.00"},
               {"TH001", "1.50", "1", "-1.50"},
               {"FH003", "0.80", "10", "8.00"},
               {"FH004", "3.00", "4", "12.00"}};
  for (std::int64_t i = 0; i < 5; ++i) {
    EXPECT_EQ(RecordCell(*page->m_pDetailGrid, i, u"cSFMgnCode").ToUtf8(), lines[i].document);
    EXPECT_EQ(RecordCell(*page->m_pDetailGrid, i, u"fPriceSingle").ToUtf8(), lines[i].price);
    EXPECT_EQ(RecordCell(*page->m_pDetailGrid, i, u"nJianshu").ToUtf8(), lines[i].pieces);
    EXPECT_EQ(RecordCell(*page->m_pDetailGrid, i, u"fPrice").ToUtf8(), lines[i].amount);
  }
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 1);
  page->m_tabs.SetCurSel(1);
  NMHDR notify{page->m_tabs.GetSafeHwnd(), Records::IDC_SETTLE_TABS, TCN_SELCHANGE};
  page->SendMessage(WM_NOTIFY, Records::IDC_SETTLE_TABS, reinterpret_cast<LPARAM>(&notify));
  EXPECT_TRUE(IsShown(*page->m_pItemGrid));
  EXPECT_FALSE(IsShown(*page->m_pDetailGrid));
  EXPECT_TRUE(IsShown(*page->GetDlgItem(Records::IDC_SETTLE_ADD_ITEM)));
  loom::ui::testing::SaveScreenshot(*page, "settle_records_items");

  // Material statements have no details.
  ChooseKind(*page, 2);
  EXPECT_EQ(page->m_pStatementGrid->GetDataRowCount(), 1);
  EXPECT_EQ(page->m_pDetailGrid->GetDataRowCount(), 0);
}

TEST_F(SettleRecordsPageE2eTest, TheRangeIsRestoredAndWrittenAtClose) {
  WriteIniString(u"CDlgSettleRecords", u"DATACTRL_TYPE", u"自定义");
  WriteIniString(u"CDlgSettleRecords", u"DATACTRL_START", u"2026-03-17");
  WriteIniString(u"CDlgSettleRecords", u"DATACTRL_END", u"2026-03-31");
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->m_pStatementGrid->GetDataRowCount(), 2);  // saved on 3-20 and 3-31
  page->m_btnRange.SetDateRange(COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 16, 0, 0, 0));
  CloseFrame();
  CString start, end;
  ReadIniString(u"CDlgSettleRecords", u"DATACTRL_START", start);
  ReadIniString(u"CDlgSettleRecords", u"DATACTRL_END", end);
  EXPECT_EQ(start.ToUtf8(), "2026-03-01");
  EXPECT_EQ(end.ToUtf8(), "2026-03-16");
}

TEST_F(SettleRecordsPageE2eTest, OpenParametersPickTheKindOnceAndACustomer) {
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  CLoomdeskView* view = m_template->GetView();
  // The shipping statement page's {1, 1}: shipping statements, details and items empty until a click.
  tagSettleJumpParam shipping;
  shipping.nKind = 1;
  shipping.nNumber = 1;
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&shipping), 0);
  EXPECT_EQ(page->m_nKind, 1);
  EXPECT_EQ(page->m_comboKind.GetCurSel(), 1);
  const int seeded = SeededRows(*page->m_pStatementGrid);
  EXPECT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 3);
  EXPECT_EQ(page->m_pDetailGrid->GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
  // The same kind again changes nothing.
  page->SendMessage(UM_GRID_CLICK, reinterpret_cast<WPARAM>(page->m_pStatementGrid.get()), 0);
  ASSERT_GT(page->m_pDetailGrid->GetDataRowCount(), 0);
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&shipping), 0);
  EXPECT_GT(page->m_pDetailGrid->GetDataRowCount(), 0);
  // The piece-rate page's {1, 0} through the frame, and a null or unknown parameter.
  tagSettleJumpParam pieceRate;
  pieceRate.nKind = 1;
  ShowFunction(224, reinterpret_cast<LPARAM>(&pieceRate));
  EXPECT_EQ(view->GetTabCount(), 1);
  EXPECT_EQ(page->m_nKind, 0);
  EXPECT_TRUE(IsShown(*page->GetDlgItem(Records::IDC_SETTLE_MODE)));
  tagSettleJumpParam unknown;
  unknown.nKind = 7;
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&unknown), 0);
  page->SendMessage(UM_PAGE_OPEN_PARAM, 0, 0);
  EXPECT_EQ(page->m_nKind, 0);
  // The reconciliation's {2, -, customer}: shipping statements of the whole range.
  page->m_btnRange.SetWindowText(u"自定义");
  page->m_btnRange.SetDateRange(COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 2, 0, 0, 0));
  tagSettleJumpParam customer;
  customer.nKind = 2;
  customer.strText = u"一号客户";
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&customer), 0);
  CString caption;
  page->m_btnRange.GetWindowText(caption);
  EXPECT_EQ(caption.ToUtf8(), "全部");
  EXPECT_EQ(page->m_nKind, 1);
  EXPECT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 3);
  EXPECT_EQ(page->m_pDetailGrid->GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
  std::map<CString, std::pair<BYTE, CString>> filters;
  page->m_pStatementGrid->GetFilterBarTexts(filters);
  EXPECT_EQ(filters[u"cCusName"].second.ToUtf8(), "一号客户");
}

TEST_F(SettleRecordsPageE2eTest, ReprintNeedsACheckedStatementAndItsTemplateThenPrints) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  ChooseKind(*page, 1);
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_PRINT);
  EXPECT_EQ(LastTip().ToUtf8(), "请选择结算单");
  CloseTips();
  const int seeded = SeededRows(*page->m_pStatementGrid);
  CheckStatements(*page->m_pStatementGrid, {seeded, seeded + 1});
  const CString path = StatementTemplateFile(StatementKind::Shipping, 0);
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_PRINT);
  EXPECT_EQ(LastTip(), path + u"文件不存在！");
  CloseTips();

  InstallTemplate(StatementKind::Shipping, 0);
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_PRINT);
  const auto jobs = loom::testing::ReadPrintJobs(print);
  ASSERT_EQ(jobs.size(), 1u);
  // The header; K-A1 at 1.50 (3 + 2 less 1 returned), K-A1 at 2.00 and K-B2; the item.
  EXPECT_EQ(jobs[0].first, "主单:1 收发记录:3 加减项:1");
  EXPECT_EQ(jobs[0].second, "成功");
}

// The preview of two statements of one worker by order; nothing goes to the printer.
TEST_F(SettleRecordsPageE2eTest, TheReprintPreviewShowsTheCheckedStatementsAndPrintsNothing) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  InstallTemplate(StatementKind::PieceRate, 0);
  const int seeded = SeededRows(*page->m_pStatementGrid);
  ASSERT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 3);
  CheckStatements(*page->m_pStatementGrid, {seeded, seeded + 1});
  int previews = 0, pages = 0;
  m_responder.AnswerWith([&](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
    if (request.className != CString(u"CLoomreportPreview")) return false;
    ++previews;
    pages = request.widget->property("pageCount").toInt();
    loom::ui::testing::SaveScreenshot(request.widget, "settle_reprint_preview");
    answer.result = IDCANCEL;
    return true;
  });
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_PREVIEW);
  EXPECT_EQ(previews, 1);
  EXPECT_GE(pages, 1);
  EXPECT_TRUE(loom::testing::ReadPrintJobs(print).empty());
}

// More piece-rate statements of one worker than one request may name: each with a receipt of an
// order of its own ("BT0001"...) and two pieces of the shared order BTSHARED at 1.50.
class SettleRecordsManyE2eTest : public SettleRecordsPageE2eTest {
 protected:
  static constexpr int kMany = 1005;
  // The suite's one loomserve keeps them from test to test.
  static void SetUpTestSuite() {
    SettleRecordsPageE2eTest::SetUpTestSuite();
    s_seeded = false;
  }
  void SetUp() override {
    SettleRecordsPageE2eTest::SetUp();
    if (std::exchange(s_seeded, true)) return;
    std::string body = "[";
    for (int i = 1; i <= kMany; ++i)
      body += std::string(i > 1 ? "," : "") +
              R"({"cType":"工价结算单","cCusCode":"W9","cCusName":"九号员工","DateStart":"2026-06-01",)"
              R"("DateEnd":"2026-06-30","dDate":"2026-07-01 10:00:00","Operator":"admin","bIsDeleted":0,)"
              R"("JE":4.0,"sfje":0,"records":[)" +
              Receipt(OwnOrder(i), 1, 1.0) + "," + Receipt("BTSHARED", 2, 1.5) + "]}";
    ASSERT_TRUE(HttpPost(u"/basic/test/settle/bulk", CString::FromUtf8(body + "]"), CString(), TRUE));
  }
  static std::string OwnOrder(int i) {
    char order[16];
    std::snprintf(order, sizeof order, "BT%04d", i);
    return order;
  }
  static std::string Receipt(const std::string& order, int pieces, double rate) {
    char receipt[256];
    std::snprintf(receipt, sizeof receipt,
                  R"({"cWeaveOrder":"%s","cKuanhao":"K9","cChiMa":"M","cMainClrName":"01","cMainClrInfo":"红",)"
                  R"("cMatchClrName":"","cMatchClrInfo":"","nReceiptNum":%d,"fUnitGongJia":%.2f,"nProcessID":1})",
                  order.c_str(), pieces, rate);
    return receipt;
  }
  // The detail rows of the fixture's orders, in grid order: order, pieces, amount.
  static std::vector<std::string> ManyDetailRows(CDlgBCGGrid& grid) {
    std::vector<std::string> rows;
    for (std::int64_t row = 0; row < grid.GetDataRowCount(); ++row) {
      const std::string order = RecordCell(grid, row, u"cWeaveOrder").ToUtf8();
      if (order.rfind("BT", 0) != 0) continue;
      rows.push_back(order + " " + RecordCell(grid, row, u"nReceiptNum").ToUtf8() + " " +
                     RecordCell(grid, row, u"fZongGongJia").ToUtf8());
    }
    return rows;
  }
  static inline bool s_seeded = false;
  // The nth next request to the path is answered after the milliseconds.
  static void HoldNthReply(const char16_t* path, const char16_t* nth, const char16_t* ms) {
    const auto set =
        DBRequestResult(u"/basic/test/next/reply",
                        HttpQueryParam(u"path", path) + HttpQueryParam(u"n", nth) + HttpQueryParam(u"ms", ms));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // The nth next request to the path is refused with the message.
  static void RefuseNthReply(const char16_t* path, int nth, const char16_t* mesg) {
    CString n;
    n.Format(u"%d", nth);
    const auto set =
        DBRequestResult(u"/basic/test/next/reply",
                        HttpQueryParam(u"path", path) + HttpQueryParam(u"n", n) + HttpQueryParam(u"mesg", mesg));
    ASSERT_TRUE(set && set->IsSuccess());
  }
};

TEST_F(SettleRecordsManyE2eTest, NothingCheckedShowsTheDetailsAndItemsOfEveryListedStatement) {
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->m_pStatementGrid->GetDataRowCount(), kMany);
  EXPECT_EQ(LastTip().ToUtf8(), "");
  // In statement order; the shared order's lines of all the statements sum into one row.
  std::vector<std::string> expected = {"BT0001 1 1.00", "BTSHARED 2010 3015.00"};
  for (int i = 2; i <= kMany; ++i) expected.push_back(OwnOrder(i) + " 1 1.00");
  EXPECT_EQ(ManyDetailRows(*page->m_pDetailGrid), expected);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 1);  // the fixture's one item
}

// A part held back by the service, so that the other comes in first: the lines still sum into
// the earlier statements' rows in statement order, on opening and on a query.
TEST_F(SettleRecordsManyE2eTest, APartThatComesInLastStillMergesInStatementOrder) {
  std::vector<std::string> expected = {"BT0001 1 1.00", "BTSHARED 2010 3015.00"};
  for (int i = 2; i <= kMany; ++i) expected.push_back(OwnOrder(i) + " 1 1.00");
  for (const char16_t* held : {u"1", u"2"}) {
    SCOPED_TRACE(CString(held).ToUtf8());
    HoldNthReply(u"/order/financial/settle/list/3-2", held, u"300");
    auto* page = OpenPage<Records>(224);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ManyDetailRows(*page->m_pDetailGrid), expected);
    HoldNthReply(u"/order/financial/settle/list/3-2", held, u"300");
    page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_QUERY);
    EXPECT_EQ(ManyDetailRows(*page->m_pDetailGrid), expected);
    CloseFrame();
  }
}

// The list refused on a query: its message, and neither statements nor details nor items.
TEST_F(SettleRecordsManyE2eTest, ARefusedListShowsItsMessageAndEmptiesEveryGrid) {
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  ASSERT_GT(page->m_pDetailGrid->GetDataRowCount(), 0);
  CloseTips();
  RefuseNthReply(u"/order/financial/settle/list/2", 1, u"服务忙，请稍后再试");
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_QUERY);
  EXPECT_EQ(LastTip().ToUtf8(), "服务忙，请稍后再试");
  EXPECT_EQ(page->m_pStatementGrid->GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pDetailGrid->GetDataRowCount(), 0);
  EXPECT_EQ(page->m_pItemGrid->GetDataRowCount(), 0);
}

// A later part refused: its message in the tip, and no grid of the earlier parts alone.
TEST_F(SettleRecordsManyE2eTest, ARefusedPartShowsTheServicesMessageAndNoPartialGrid) {
  struct Case {
    const char16_t* path;
    bool details;  // else the items
  } cases[] = {{u"/order/financial/settle/list/3-2", true}, {u"/order/financial/settle/list/4-2", false}};
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.path).ToUtf8());
    CloseTips();
    RefuseNthReply(c.path, 2, u"服务忙，请稍后再试");
    page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_QUERY);
    EXPECT_EQ(LastTip().ToUtf8(), "服务忙，请稍后再试");
    CDlgBCGGrid& failed = c.details ? *page->m_pDetailGrid : *page->m_pItemGrid;
    CDlgBCGGrid& other = c.details ? *page->m_pItemGrid : *page->m_pDetailGrid;
    EXPECT_EQ(failed.GetDataRowCount(), 0);
    EXPECT_GT(other.GetDataRowCount(), 0);
  }
}

class SettleRecordsDeleteE2eTest : public SettleRecordsPageE2eTest {};

TEST_F(SettleRecordsDeleteE2eTest, ARefusalStopsTheDeletionsAndNamesTheStatementsLeft) {
  auto* page = OpenPage<Records>(224);
  ASSERT_NE(page, nullptr);
  ChooseKind(*page, 1);
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_DELETE);
  EXPECT_EQ(LastTip().ToUtf8(), "请勾选结算单！");
  CloseTips();
  const int seeded = SeededRows(*page->m_pStatementGrid);
  ASSERT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 3);
  const CString second = RecordCell(*page->m_pStatementGrid, seeded + 1, u"ID");
  const CString third = RecordCell(*page->m_pStatementGrid, seeded + 2, u"ID");
  CheckStatements(*page->m_pStatementGrid, {seeded, seeded + 1, seeded + 2});
  // No keeps them all.
  m_responder.AnswerMessageBoxContaining(u"确定删除3条数据", IDNO);
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_DELETE);
  EXPECT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 3);
  // The second is deleted elsewhere meanwhile: the first goes, the tip names the second and third.
  const auto dropped = DBRequestPostResult(u"/basic/test/settle/drop", CString(), u"ID=" + second);
  ASSERT_TRUE(dropped && dropped->IsSuccess());
  m_responder.AnswerMessageBoxContaining(u"确定删除3条数据", IDYES);
  page->SendMessage(WM_COMMAND, Records::IDC_SETTLE_DELETE);
  EXPECT_EQ(LastTip(), u"操作失败，请重试！未删除的结算单：" + second + u"、" + third);
  ASSERT_EQ(page->m_pStatementGrid->GetDataRowCount(), seeded + 1);  // reloaded at once
  EXPECT_EQ(RecordCell(*page->m_pStatementGrid, seeded, u"ID"), third);
}

}  // namespace
