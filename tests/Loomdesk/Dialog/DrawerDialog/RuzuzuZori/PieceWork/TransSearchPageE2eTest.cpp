// 收发明细 through the program's frame (tab 201) against loomserve over a generated history:
// the opening filters, the count body, paging, the merged views with their sums, the merge
// refusals, and the corrections of checked rows (delete, rate, weight, staff, remark) with
// their prompts and tips, on screen and on loomserve.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BtnTimeDrop.h"
#include "DBProcess.h"
#include "Decimal.h"
#include "DlgChangGongJia.h"
#include "DlgDesktop.h"
#include "DlgSelectPopUser.h"
#include "DlgWeightReceiveSearch.h"
#include "HttpUrl.h"
#include "ModalResponder.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "SmallDialogs.h"

namespace {

class TransSearchPageE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    google::AddLogSink(&m_log);
  }
  void TearDown() override {
    google::RemoveLogSink(&m_log);
    CloseTips();  // before the frame they belong to goes
    RuzuzuZoriFrameE2eFixture::TearDown();
  }

  // Orders "<prefix>01".. of ten-piece tickets sent and received at each process.
  static void MakeHistory(const CString& prefix, int orders, int tickets, const CString& processes,
                          const CString& workers, int days) {
    std::unique_ptr<CStandardResult> made(HttpGetResult(
        u"/basic/test/trans/history",
        HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) + HttpQueryParam(u"tickets", tickets) +
            HttpQueryParam(u"processes", processes) + HttpQueryParam(u"workers", workers) +
            HttpQueryParam(u"days", days) + HttpQueryParam(u"from", CString(u"2026-03-01")),
        FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  CDlgWeightReceiveSearch* Open(const char16_t* text) {
    CWnd* tab = OpenTab(201, reinterpret_cast<LPARAM>(text));
    auto* page = dynamic_cast<CDlgWeightReceiveSearch*>(tab);
    if (page) page->MoveWindow(0, 0, 1400, 700);
    QCoreApplication::processEvents();
    return page;
  }
  static GridTableMap Rows(CDlgWeightReceiveSearch& page) {
    GridTableMap rows;
    page.GridPanel()->GetTableData(rows);
    return rows;
  }
  static CString Cell(const GridRowMap& row, const char16_t* field) {
    auto cell = row.find(field);
    return cell == row.end() ? CString(u"(none)") : cell->second.m_strText;
  }
  static std::vector<CString> Items(CWnd& page, UINT id) {
    auto* combo = static_cast<CComboBox*>(page.GetDlgItem(static_cast<int>(id)));
    std::vector<CString> items(static_cast<size_t>(combo->GetCount()));
    for (int i = 0; i < combo->GetCount(); ++i) combo->GetLBText(i, items[static_cast<size_t>(i)]);
    return items;
  }
  static std::vector<CString> Tips() {
    std::vector<CString> texts;
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog())) texts.push_back(tip->m_strText);
    return texts;
  }
  static CString LastTip() {
    const auto tips = Tips();
    return tips.empty() ? CString() : tips.back();
  }
  static void Check(CDlgWeightReceiveSearch& page, std::vector<int> rows) {
    page.GridPanel()->CheckAllRows(FALSE, FALSE);
    page.GridPanel()->SetCheckedRows(rows, TRUE);
  }
  // The records of the order on loomserve by id.
  static std::map<long long, const CDBTransceiveRecordsData*> Stored(CDBTransceiveRecordsList& list,
                                                                     const CString& order) {
    std::map<long long, const CDBTransceiveRecordsData*> byId;
    list.RequestList2(order, u"");
    for (POSITION pos = list.GetHeadPosition(); pos;)
      if (const auto* record = dynamic_cast<const CDBTransceiveRecordsData*>(list.GetNext(pos)))
        byId[record->ID] = record;
    return byId;
  }
  std::string Body(const std::string& path) {
    const std::string line = m_log.Last(path + "?");
    const auto from = line.find(" body: ");
    const auto to = line.find(" status: ", from);
    return from == std::string::npos || to == std::string::npos ? std::string() : line.substr(from + 7, to - from - 7);
  }

  RequestLogSink m_log;
  loom::ui::testing::ModalResponder m_responder;
};

TEST_F(TransSearchPageE2eTest, OpensOnEverythingAndPagesViewsAndMergesTheRecords) {
  // 2 orders x 10 tickets x 3 processes, sent and received: 120 records over two months.
  MakeHistory(u"TA", 2, 10, u"横机,套口,整烫", u"zhangsan,lisi,wangwu,zhaoliu", 60);
  CDlgWeightReceiveSearch* page = Open(u"TA");
  ASSERT_NE(page, nullptr);

  // Opening: 全部 everywhere, processes in the service's order, workers "name(id)", 3 pages.
  EXPECT_EQ(Items(*page, IDC_TRANS_SEARCH_STATE), (std::vector<CString>{u"全部", u"已发出", u"未收回", u"已收回"}));
  CString caption;
  page->DateButton()->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  CDBProcessList processes;
  processes.RequestList(0);
  std::vector<CString> expected = {u"全部"};
  for (int i = 0; i < processes.GetCount(); ++i) expected.push_back(processes.GetAtIndex(i)->cName);
  EXPECT_EQ(Items(*page, IDC_TRANS_SEARCH_PROCESS), expected);
  const auto workers = Items(*page, IDC_TRANS_SEARCH_WORKER);
  ASSERT_FALSE(workers.empty());
  EXPECT_EQ(workers.front(), CString(u"全部"));
  EXPECT_NE(std::find(workers.begin(), workers.end(), CString(u"张三(zhangsan)")), workers.end());
  EXPECT_EQ(page->CurrentPage(), 1);
  EXPECT_EQ(page->PageCount(), 3);
  CString label;
  page->GridPanel()->GetDlgItemText(IDC_GRID_PAGE_LABEL, label);
  EXPECT_EQ(label, CString(u"第 1 / 3 页"));
  EXPECT_EQ(Rows(*page).size(), 50u);
  EXPECT_EQ(page->Records().GetCount(), 50);

  // The count body, byte for byte.
  CString start, end;
  page->DateButton()->GetDateRangeText(start, end);
  EXPECT_EQ(
      Body("/order/trans/get/count"),
      std::string(R"({"cucode":")") + Server().FactoryCode() + R"(","startDate":")" + start.ToUtf8() +
          R"(","endDate":")" + end.ToUtf8() +
          R"(","sstate":"全部","suserId":"全部","slikeField":"TA","sproName":"全部","npage":"1","nsize":"50",)"
          R"("nmerge":"0","nIgnoreUser":"0","sortMap": {},"mapFilter": {},"exactMatchMap": {},"statisticsMap": {}})");
  // Every row carries its id, also where the column is hidden.
  for (const auto& [key, row] : Rows(*page)) EXPECT_NE(Cell(row, u"ID"), CString(u"(none)"));
  loom::ui::testing::SaveScreenshot(*page, "trans_search");

  // The panel asks for page 3: 20 rows.
  GridPageInfo wanted{0, 50, 3, 3};
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&wanted),
                    reinterpret_cast<LPARAM>(page->GridPanel()));
  QCoreApplication::processEvents();
  EXPECT_EQ(page->CurrentPage(), 3);
  EXPECT_EQ(Rows(*page).size(), 20u);

  // 按款号合并: process, style and state; each group 10 tickets of 10 pieces.
  page->RunMoreCommand(ID_TRANS_MERGE_STYLE);
  EXPECT_EQ(page->MergeFlags()[3], 1);
  EXPECT_EQ(page->SearchPrompt(), CString(u"请输入款号搜索"));
  EXPECT_EQ(Body("/order/trans/get/list").find(R"("nmerge":"1","nIgnoreUser":"3")") != std::string::npos, true);
  std::map<std::string, std::string> groups;
  for (const auto& [key, row] : Rows(*page))
    groups[(Cell(row, u"cProName") + u" " + Cell(row, u"cKuanhao") + u" " + Cell(row, u"nRecordType")).ToUtf8()] =
        (Cell(row, u"nReceiptNum") + u" " + Cell(row, u"fReceiptWeight") + u" " + Cell(row, u"fZongGongJia")).ToUtf8();
  std::map<std::string, std::string> own;
  for (const char* process : {"横机", "套口", "整烫"})
    for (const char* style : {"K-TA1", "K-TA2"})
      for (const char* state : {"发出", "收回"}) {
        const double rate = processes.FindByName(CString::FromUtf8(process))->dPrice;
        own[std::string(process) + " " + style + " " + state] =
            "100 30.0000 " + DecimalProductText(100, rate, 2).ToUtf8();
      }
  EXPECT_EQ(groups, own);
  loom::ui::testing::SaveScreenshot(*page, "trans_search_merged");

  // The corrections refuse merged rows.
  CloseTips();
  m_responder.AnswerMessageBox(IDOK);
  page->RunMoreCommand(ID_TRANS_DELETE);
  ASSERT_FALSE(m_responder.MessageTexts().empty());
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"合并状态下无法删除数据"));
  const struct {
    UINT command;
    const char16_t* tip;
  } refusals[] = {{ID_TRANS_CHANGE_PRICE, u"合并信息时无法修改件数"},
                  {ID_TRANS_CHANGE_STAFF, u"合并信息时无法修改员工"},
                  {ID_TRANS_CHANGE_WEIGHT, u"合并信息时无法修改收发重量"}};
  for (const auto& r : refusals) {
    CloseTips();
    page->RunMoreCommand(r.command);
    EXPECT_EQ(LastTip(), CString(r.tip));
  }

  // 按加工单合并 while 按款号合并 is on: that one goes off.
  page->RunMoreCommand(ID_TRANS_MERGE_ORDER);
  EXPECT_EQ(page->MergeFlags()[0], 1);
  EXPECT_EQ(page->MergeFlags()[3], 0);
  EXPECT_TRUE(page->PageMenu()->GetMenuState(ID_TRANS_MERGE_ORDER, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(page->PageMenu()->GetMenuState(ID_TRANS_MERGE_STYLE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(page->SearchPrompt(), CString(u"请输入加工单号搜索"));
  // And off again: the detail view.
  page->RunMoreCommand(ID_TRANS_MERGE_ORDER);
  EXPECT_EQ(TransViewOfFlags(page->MergeFlags()), 0);
  EXPECT_EQ(page->SearchPrompt(), CString(u"请输入加工单号或款号搜索"));
  EXPECT_EQ(Rows(*page).size(), 50u);
}

TEST_F(TransSearchPageE2eTest, CorrectionsOfCheckedRowsOnScreenAndOnLoomserve) {
  // One order of 3 tickets at 套口 (张三 and 李四 are bound to it): 6 records.
  MakeHistory(u"TB", 1, 3, u"套口", u"zhangsan,lisi", 3);
  CDlgWeightReceiveSearch* page = Open(u"TB");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Rows(*page).size(), 6u);
  CDBTransceiveRecordsList list;

  // Nothing checked.
  Check(*page, {});
  const struct {
    UINT command;
    const char16_t* tip;
  } none[] = {{ID_TRANS_DELETE, u"请选择要删除的数据!"},
              {ID_TRANS_CHANGE_PRICE, u"请选择要修改的数据行!"},
              {ID_TRANS_CHANGE_WEIGHT, u"请选择要修改的数据行!"},
              {ID_TRANS_SET_REMARK, u"请选择数据!"}};
  for (const auto& n : none) {
    CloseTips();
    page->RunMoreCommand(n.command);
    EXPECT_EQ(LastTip(), CString(n.tip));
  }

  // Rate 0.5 on a ten-piece row: 0.50 and 5.00 on screen and on loomserve.
  Check(*page, {0});
  CString id;
  page->GridPanel()->GetCellText(id, 0, u"ID");
  m_responder.AnswerDialog(u"CDlgChangGongJia", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(CDlgChangGongJia::IDC_RATE, u"0.5");
    loom::ui::testing::SaveScreenshot(dialog, "change_price");
    return 0;
  });
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_PRICE);
  EXPECT_EQ(LastTip(), CString(u"修改工价成功!"));
  // The stored cells, as the row shows them (two places, money kind).
  auto stored2 = [&](const char16_t* field) {
    GridRowCell cell;
    page->GridPanel()->GetCellData(cell, 0, field);
    return cell.m_strText;
  };
  EXPECT_EQ(stored2(u"fUnitGongJia"), CString(u"0.50"));
  EXPECT_EQ(stored2(u"fZongGongJia"), CString(u"5.00"));
  auto stored = Stored(list, u"TB01");
  ASSERT_TRUE(stored.count(std::stoll(id.ToUtf8())));
  EXPECT_DOUBLE_EQ(stored[std::stoll(id.ToUtf8())]->fUnitGongJia, 0.5);

  // A refused rate changes nothing and says why.
  std::unique_ptr<CStandardResult>(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", CString(u"/order/trans/change/price")) + HttpQueryParam(u"mesg", CString(u"测试拒绝")),
      FALSE, u""));
  m_responder.AnswerDialog(u"CDlgChangGongJia", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(CDlgChangGongJia::IDC_RATE, u"9");
    return 0;
  });
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_PRICE);
  EXPECT_NE(LastTip().Find(u"修改工价失败!"), -1);
  EXPECT_NE(LastTip().Find(u"测试拒绝"), -1);
  EXPECT_EQ(stored2(u"fUnitGongJia"), CString(u"0.50"));

  // Weight 1.23456 goes as 1.2346; 0 first asks again.
  Check(*page, {0});
  CString tipAfterZero;
  m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_POPVALUE_EDIT, u"0");
    return 0;
  });
  m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [&](CWnd& dialog) {
    tipAfterZero = LastTip();
    dialog.SetDlgItemText(IDC_POPVALUE_EDIT, u"1.23456");
    return 0;
  });
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_WEIGHT);
  EXPECT_EQ(tipAfterZero, CString(u"重量需大于0！"));
  EXPECT_EQ(LastTip(), CString(u"修改收发重量成功!"));
  stored = Stored(list, u"TB01");
  EXPECT_DOUBLE_EQ(stored[std::stoll(id.ToUtf8())]->fReceiptWeight, 1.2346);

  // Staff: the pick lists the process's staff; choosing the other worker moves the record.
  Check(*page, {0});
  page->GridPanel()->GetCellText(id, 0, u"ID");
  CString worker;
  page->GridPanel()->GetCellText(worker, 0, u"cUserID");
  const CString other = worker == u"lisi" ? CString(u"zhangsan") : CString(u"lisi");
  m_responder.AnswerDialog(u"CDlgSelectPopUser", IDOK, [&](CWnd& dialog) {
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(CDlgSelectPopUser::IDC_STAFF));
    combo->SetCurSel(combo->FindStringExact(-1, other == u"lisi" ? u"李四" : u"张三"));
    loom::ui::testing::SaveScreenshot(dialog, "select_pop_user");
    return 0;
  });
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_STAFF);
  EXPECT_EQ(LastTip(), CString(u"修改员工成功!"));
  stored = Stored(list, u"TB01");
  EXPECT_EQ(stored[std::stoll(id.ToUtf8())]->cUserID, other);

  // Remark of two rows.
  Check(*page, {0, 1});
  m_responder.AnswerDialog(u"CDlgBarcodeRemark", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_BARCODE_REMARK, u"返修");
    return 0;
  });
  CloseTips();
  page->RunMoreCommand(ID_TRANS_SET_REMARK);
  EXPECT_EQ(LastTip(), CString(u"设置备注成功！"));

  // Delete: No keeps them; Yes takes two rows away on loomserve too.
  Check(*page, {0, 1});
  m_responder.AnswerMessageBox(IDNO);
  page->RunMoreCommand(ID_TRANS_DELETE);
  EXPECT_EQ(Stored(list, u"TB01").size(), 6u);
  Check(*page, {0, 1});
  m_responder.AnswerMessageBox(IDYES);
  CloseTips();
  page->RunMoreCommand(ID_TRANS_DELETE);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"是否删除选中的数据?"));
  EXPECT_EQ(LastTip(), CString(u"删除成功!"));
  EXPECT_EQ(Stored(list, u"TB01").size(), 4u);
  EXPECT_EQ(Rows(*page).size(), 4u);
  EXPECT_EQ(page->CurrentPage(), 1);
}

}  // namespace
