// 收发明细 through the program's frame (tab 201) against loomserve over a generated history:
// the opening filters, the count body, paging, the merged views with their sums, the merge
// refusals, and the corrections of checked rows (delete, rate, weight, staff, remark) with
// their prompts and tips, on screen and on loomserve; the filters kept across closing, the menus
// of the user's rights, the service stopped, checked pages of 500 and 1,000 records, and a staff
// binding id above 2^31 through the staff pick.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BtnTimeDrop.h"
#include "DBProcess.h"
#include "DBUserBindProcess.h"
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
#include "TempFolder.h"
#include "XlsExportCheck.h"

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
  // With an id base the records take their ids from it on.
  static void MakeHistory(const CString& prefix, int orders, int tickets, const CString& processes,
                          const CString& workers, int days, long long idBase = 0) {
    CString base;
    base.Format(u"%lld", idBase);
    std::unique_ptr<CStandardResult> made(
        HttpGetResult(u"/basic/test/trans/history",
                      HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) +
                          HttpQueryParam(u"tickets", tickets) + HttpQueryParam(u"processes", processes) +
                          HttpQueryParam(u"workers", workers) + HttpQueryParam(u"days", days) +
                          HttpQueryParam(u"from", CString(u"2026-03-01")) + HttpQueryParam(u"idBase", base),
                      FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  CDlgWeightReceiveSearch* Open(const char16_t* text, const CString& login = CString()) {
    CWnd* tab = OpenTab(201, reinterpret_cast<LPARAM>(text), login);
    auto* page = dynamic_cast<CDlgWeightReceiveSearch*>(tab);
    if (page) page->MoveWindow(0, 0, 1400, 700);
    QCoreApplication::processEvents();
    return page;
  }
  static GridTableMap Rows(CDlgWeightReceiveSearch& page) {
    GridTableMap rows;
    page.GetGridPanel()->GetTableData(rows);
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
  // 2 for the red tip, 1 amber, 0 blue; -1 without a tip.
  static int LastTipLevel() {
    const auto& alerts = CMFCDesktopAlertMid::OpenAlerts();
    auto* tip = alerts.empty() ? nullptr : dynamic_cast<CDlgDesktop*>(alerts.back()->GetContentDialog());
    return tip ? tip->m_nLevel : -1;
  }
  static CString LastTip() {
    const auto tips = Tips();
    return tips.empty() ? CString() : tips.back();
  }
  static void Check(CDlgWeightReceiveSearch& page, std::vector<int> rows) {
    page.GetGridPanel()->CheckAllRows(FALSE, FALSE);
    page.GetGridPanel()->SetCheckedRows(rows, TRUE);
  }
  // Page 1 again at that many rows a page.
  static void ShowRowsAPage(CDlgWeightReceiveSearch& page, int rows) {
    tag_GridCtrl_TableAtrri attr;
    page.GetGridPanel()->GetTableAttrFromGrid(attr);
    attr.iPageRows = rows;
    page.GetGridPanel()->SetTableAttrEx(attr, 2);
    page.QueryPage(1);
  }
  static std::set<long long> ShownIds(CDlgWeightReceiveSearch& page) {
    std::set<long long> ids;
    for (const auto& [key, row] : Rows(page)) ids.insert(std::stoll(Cell(row, u"ID").ToUtf8()));
    return ids;
  }
  // A value of every record whose order or style holds the text, on loomserve, by id.
  template <typename Value>
  static std::map<long long, Value> StoredValues(const CString& text,
                                                 Value (*of)(const CDBViewWeightReceiveDetailData&)) {
    TransSearchFilters filters;
    filters.factory = theApp().g_factoryCode;
    filters.state = filters.userId = filters.processName = u"全部";
    filters.likeField = text;
    CDBViewWeightReceiveDetailList list;
    list.RequestList(TransSearchBody(filters, 0, 0), nullptr);
    std::map<long long, Value> byId;
    for (int i = 0; i < list.GetCount(); ++i)
      if (const auto* record = dynamic_cast<const CDBViewWeightReceiveDetailData*>(list.GetAtIndex(i)))
        byId.emplace(record->ID, of(*record));
    return byId;
  }
  static std::map<long long, double> StoredRates(const CString& text) {
    return StoredValues<double>(text, [](const CDBViewWeightReceiveDetailData& r) { return r.fUnitGongJia; });
  }
  static void RefuseNext(const CString& path, int n, const CString& mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", path) + HttpQueryParam(u"n", n) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  static void SetRate(loom::ui::testing::ModalResponder& responder, const char16_t* rate) {
    responder.AnswerDialog(u"CDlgChangGongJia", IDOK, [rate](CWnd& dialog) {
      dialog.SetDlgItemText(CDlgChangGongJia::IDC_RATE, rate);
      return 0;
    });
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
  page->GetGridPanel()->GetDlgItemText(IDC_GRID_PAGE_LABEL, label);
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
                    reinterpret_cast<LPARAM>(page->GetGridPanel()));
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
  page->GetGridPanel()->GetCellText(id, 0, u"ID");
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
    page->GetGridPanel()->GetCellData(cell, 0, field);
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
  CString cue;
  m_responder.AnswerDialog(u"CDlgPopValue", IDOK, [&](CWnd& dialog) {
    cue = static_cast<CEdit*>(dialog.GetDlgItem(IDC_POPVALUE_EDIT))->GetCueBanner();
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
  EXPECT_EQ(cue, CString(u"输入件数"));
  EXPECT_EQ(tipAfterZero, CString(u"重量需大于0！"));
  EXPECT_EQ(LastTip(), CString(u"修改收发重量成功!"));
  stored = Stored(list, u"TB01");
  EXPECT_DOUBLE_EQ(stored[std::stoll(id.ToUtf8())]->fReceiptWeight, 1.2346);

  // Staff: the pick lists the process's staff; choosing the other worker moves the record.
  Check(*page, {0});
  page->GetGridPanel()->GetCellText(id, 0, u"ID");
  CString worker;
  page->GetGridPanel()->GetCellText(worker, 0, u"cUserID");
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
  EXPECT_EQ(LastTipLevel(), 2);

  // What follows from the records: the pieces in stock, the order's progress, the ticket's state.
  auto ask = [](const char16_t* path, const CString& query) {
    std::unique_ptr<CStandardResult> reply(HttpGetResult(path, query, FALSE, u""));
    if (reply) reply->ParseData();
    return reply;
  };
  auto stock = [&] {
    auto reply = ask(u"/order/mgn/get/size/color/nums", HttpQueryParam(u"nType", 2) +
                                                            HttpQueryParam(u"cWeaveOrder", CString(u"TB01")) +
                                                            HttpQueryParam(u"cMainClrName", CString(u"'C01'")));
    long long pieces = 0;
    for (int i = 0; reply && i < reply->GetDataArray(); ++i) pieces += reply->GetItemInt64(i, u"dbJianshu");
    return pieces;
  };
  auto progress = [&] {
    auto reply = ask(u"/order/mgn/get/list/2", HttpQueryParam(u"cOrder", CString(u"TB01")));
    return reply && reply->GetDataArray() == 1 ? reply->GetItemDouble(0, u"fProcess") : -1.0;
  };
  CString ticket;
  page->GetGridPanel()->GetCellText(ticket, 0, u"cBarCode");
  auto sent = [&] {
    auto reply = ask(u"/order/barcode/get/data/by/code", HttpQueryParam(u"cBarCode", ticket));
    return reply ? reply->GetDataInt(u"bSent") : -1;
  };
  EXPECT_EQ(stock(), 30);
  EXPECT_DOUBLE_EQ(progress(), 100.0);
  EXPECT_EQ(sent(), 1);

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
  // The two rows were one ticket's send and receipt at the order's last process.
  EXPECT_EQ(stock(), 20);
  EXPECT_NEAR(progress(), 20.0 * 100.0 / 30.0, 1e-9);
  EXPECT_EQ(sent(), 0);
}

TEST_F(TransSearchPageE2eTest, AStaffBindingIdAboveTwoToThe31ReturnsItsStaff) {
  // One ticket of 张三's at 套口: its send and receipt.
  MakeHistory(u"TU", 1, 1, u"套口", u"zhangsan", 1);
  // 张三's and 李四's bindings stored again, as they were, with ids above 2^32.
  constexpr long long kBindingBase = (1LL << 32) + 3;
  std::unique_ptr<CStandardResult> raised(HttpGetResult(
      u"/basic/test/next/id", HttpQueryParam(u"family", CString(u"user_bind")) + HttpQueryParam(u"next", kBindingBase),
      FALSE, u""));
  ASSERT_TRUE(raised && raised->IsSuccess());
  for (const char16_t* staff : {u"zhangsan", u"lisi"}) {
    CDBUserBindProcessList bindings;
    bindings.RequestListByUserID(staff);
    ASSERT_GT(bindings.GetCount(), 0);
    ASSERT_EQ(bindings.RequestInsertBind(bindings.GetAtIndex(0)->UID), 1);
  }
  CDlgWeightReceiveSearch* page = Open(u"TU");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Rows(*page).size(), 2u);

  // The pick offers 套口's staff by their bindings; choosing 李四 moves both records to lisi.
  Check(*page, {0, 1});
  std::vector<CDlgSelectPopUser::Entry> offered;
  long long chosen = 0;
  m_responder.AnswerDialog(u"CDlgSelectPopUser", IDOK, [&](CWnd& dialog) {
    offered = dynamic_cast<CDlgSelectPopUser&>(dialog).Entries();
    auto* combo = static_cast<CComboBox*>(dialog.GetDlgItem(CDlgSelectPopUser::IDC_STAFF));
    const int item = combo->FindStringExact(-1, u"李四");
    combo->SetCurSel(item);
    chosen = static_cast<long long>(combo->GetItemData(item));
    return 0;
  });
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_STAFF);
  EXPECT_EQ(LastTip(), CString(u"修改员工成功!"));
  ASSERT_FALSE(offered.empty());
  for (const auto& entry : offered) EXPECT_GE(entry.bindingId, kBindingBase) << entry.userId.ToUtf8();
  const auto lisi = std::find_if(offered.begin(), offered.end(), [](const auto& e) { return e.userId == u"lisi"; });
  ASSERT_NE(lisi, offered.end());
  EXPECT_EQ(chosen, lisi->bindingId);
  CDBTransceiveRecordsList list;
  const auto stored = Stored(list, u"TU01");
  ASSERT_EQ(stored.size(), 2u);
  for (const auto& [id, record] : stored) EXPECT_EQ(record->cUserID, CString(u"lisi")) << id;
  for (const auto& [key, row] : Rows(*page)) EXPECT_EQ(Cell(row, u"cUserID"), CString(u"lisi"));
}

TEST_F(TransSearchPageE2eTest, TheFiltersMenusAndColumnsFollowTheUserAndTheDay) {
  MakeHistory(u"TF", 1, 3, u"横机,套口", u"zhangsan,lisi", 3);
  CDlgWeightReceiveSearch* page = Open(u"TF");
  ASSERT_NE(page, nullptr);

  // Typing in the worker box refills its list from the typed staff id without a search.
  auto* worker = static_cast<CComboBox*>(page->GetDlgItem(IDC_TRANS_SEARCH_WORKER));
  m_log.Clear();
  worker->SetWindowText(u"zhang");
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRANS_SEARCH_WORKER, CBN_EDITCHANGE),
                    reinterpret_cast<LPARAM>(worker->GetSafeHwnd()));
  EXPECT_EQ(Items(*page, IDC_TRANS_SEARCH_WORKER), (std::vector<CString>{u"全部", u"张三(zhangsan)"}));
  CString typed;
  worker->GetWindowText(typed);
  EXPECT_EQ(typed, CString(u"zhang"));
  EXPECT_EQ(m_log.Count("/order/trans/get/count"), 0);
  // Choosing an entry searches for that worker.
  worker->SetCurSel(1);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRANS_SEARCH_WORKER, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(worker->GetSafeHwnd()));
  EXPECT_EQ(m_log.Count("/order/trans/get/count"), 1);
  EXPECT_NE(Body("/order/trans/get/list").find(R"("suserId":"zhangsan")"), std::string::npos);
  for (const auto& [key, row] : Rows(*page)) EXPECT_EQ(Cell(row, u"cUserID"), CString(u"zhangsan"));

  // The column widths the user set carry through a merge view and back.
  int column = -1;
  ASSERT_TRUE(page->GetGridPanel()->GetFieldColumn(column, u"cWeaveOrder"));
  page->GetGridPanel()->GetGrid()->SetColumnWidth(column, 173);
  const int width = page->GetGridPanel()->GetGrid()->GetColumnWidth(column);
  page->RunMoreCommand(ID_TRANS_MERGE_STYLE);
  page->RunMoreCommand(ID_TRANS_MERGE_STYLE);
  ASSERT_TRUE(page->GetGridPanel()->GetFieldColumn(column, u"cWeaveOrder"));
  EXPECT_EQ(page->GetGridPanel()->GetGrid()->GetColumnWidth(column), width);

  // The date filter: "本月" is saved on closing and, reopened next month, covers that month.
  page->DateButton()->ClosePopupDlg(TRUE, u"本月", COleDateTime(), COleDateTime());
  CloseFrame();
  CString type, start, end;
  ReadIniString(kTransSearchSection, u"DATACTRL_TYPE", type);
  ReadIniString(kTransSearchSection, u"DATACTRL_START", start);
  ReadIniString(kTransSearchSection, u"DATACTRL_END", end);
  EXPECT_EQ(type, CString(u"本月"));
  EXPECT_FALSE(start.IsEmpty() || end.IsEmpty());
  page = Open(u"TF");
  ASSERT_NE(page, nullptr);
  const COleDateTime now = COleDateTime::GetCurrentTime();
  const int month = now.GetMonth() % 12 + 1, year = now.GetYear() + (now.GetMonth() == 12 ? 1 : 0);
  page->LoadDateFilter(COleDateTime(year, month, 15, 9, 0, 0));
  page->DateButton()->GetDateRangeText(start, end);
  const COleDateTime firstDay(year, month, 1, 0, 0, 0);
  const COleDateTime lastDay =
      COleDateTime(month == 12 ? year + 1 : year, month % 12 + 1, 1, 0, 0, 0) - COleDateTimeSpan(1.0);
  EXPECT_EQ(start + u" " + end, firstDay.Format(u"%Y-%m-%d") + u" " + lastDay.Format(u"%Y-%m-%d"));
  // A range of its own reopens unchanged, whatever the day.
  page->DateButton()->ClosePopupDlg(TRUE, u"", COleDateTime(2026, 3, 1, 0, 0, 0), COleDateTime(2026, 3, 15, 0, 0, 0));
  CloseFrame();
  page = Open(u"TF");
  ASSERT_NE(page, nullptr);
  page->LoadDateFilter(COleDateTime(year, month, 15, 9, 0, 0));
  page->DateButton()->GetDateRangeText(start, end);
  EXPECT_EQ(start + u" " + end, CString(u"2026-03-01 2026-03-15"));
  CloseFrame();

  // The menu follows the user's rights: 删除 needs 129, 修改工价 and 修改员工 130.
  const struct {
    const char16_t* login;
    bool remove, correct;
  } users[] = {{u"admin", true, true}, {u"wenyuan", false, false}};
  for (const auto& user : users) {
    SCOPED_TRACE(CString(user.login).ToUtf8());
    page = Open(u"TF", user.login);
    ASSERT_NE(page, nullptr);
    auto has = [&](UINT command) { return page->PageMenu()->GetMenuState(command, MF_BYCOMMAND) != UINT(-1); };
    EXPECT_EQ(has(ID_TRANS_DELETE), user.remove);
    EXPECT_EQ(has(ID_TRANS_CHANGE_PRICE), user.correct);
    EXPECT_EQ(has(ID_TRANS_CHANGE_STAFF), user.correct);
    EXPECT_TRUE(has(ID_TRANS_CHANGE_WEIGHT));
    EXPECT_TRUE(has(ID_TRANS_SET_REMARK));
    EXPECT_TRUE(has(ID_TRANS_PRINT));
    CloseFrame();
  }
}

// 合计 ▸ 求和 on a column of the header menu: a totals row under the grid with the
// service's figure over every matching record, on every page.
TEST_F(TransSearchPageE2eTest, ASumChosenOnAColumnShowsTheServicesTotalUnderTheGrid) {
  // 2 orders x 30 tickets of ten pieces, sent and received at 横机: 120 records, 1,200 pieces.
  MakeHistory(u"TS", 2, 30, u"横机", u"zhangsan", 20);
  CDlgWeightReceiveSearch* page = Open(u"TS");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->PageCount(), 3);
  CDlgBCGGrid& panel = *page->GetGridPanel();
  const auto footer = [&](const char16_t* field) {
    int column = -1;
    if (!panel.GetFieldColumn(column, field)) return CString(u"(no column)");
    return CString(panel.GetGrid()->GetColumnsInfo().GetColumnFooterText(column));
  };
  const struct {
    const char16_t* field;
    UINT command;
    const char16_t* shown;
  } sums[] = {{u"nReceiptNum", ID_GRID_SUM_TOTAL, u"1200"}, {u"fReceiptWeight", ID_GRID_SUM_TOTAL, u"360.0000"}};
  for (const auto& sum : sums) {
    SCOPED_TRACE(CString(sum.field).ToUtf8());
    m_log.Clear();
    ASSERT_TRUE(panel.GetFieldColumn(panel.m_nMenuColumn, sum.field));
    panel.SendMessage(WM_COMMAND, sum.command, 0);
    QCoreApplication::processEvents();
    const std::string body = Body("/order/trans/get/list");
    EXPECT_NE(body.find("\"" + CString(sum.field).ToUtf8() + "\": \"1\""), std::string::npos) << body;
    EXPECT_EQ(panel.m_tableAttr.isShowSumBar, 1);
    EXPECT_EQ(footer(sum.field), CString(sum.shown));
  }
  // Still there on the next page.
  GridPageInfo wanted{0, 50, 2, 3};
  page->SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&wanted), reinterpret_cast<LPARAM>(&panel));
  QCoreApplication::processEvents();
  EXPECT_EQ(footer(u"nReceiptNum"), CString(u"1200"));
}

TEST_F(TransSearchPageE2eTest, WithTheServiceStoppedASearchEmptiesTheGridAndACorrectionChangesNothing) {
  MakeHistory(u"TG", 1, 2, u"套口", u"zhangsan", 2);
  CDlgWeightReceiveSearch* page = Open(u"TG");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Rows(*page).size(), 4u);
  const auto before = StoredRates(u"TG");
  CString rate;
  page->GetGridPanel()->GetCellText(rate, 0, u"fUnitGongJia");
  Server().Stop();

  // A correction of rows loaded before: its failure tip, the cells as they were.
  Check(*page, {0, 1});
  SetRate(m_responder, u"0.7");
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_PRICE);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_EQ(LastTip(), CString(u"修改工价失败!"));
  CString after;
  page->GetGridPanel()->GetCellText(after, 0, u"fUnitGongJia");
  EXPECT_EQ(after, rate);
  EXPECT_EQ(Rows(*page).size(), 4u);

  // A search: no message of its own (the request layer reports the failure) and an empty grid
  // on page 1 of 1.
  CloseTips();
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRANS_SEARCH_QUERY, BN_CLICKED), 0);
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_TRUE(Tips().empty());
  EXPECT_TRUE(Rows(*page).empty());
  EXPECT_EQ(page->Records().GetCount(), 0);
  EXPECT_EQ(page->CurrentPage(), 1);
  EXPECT_EQ(page->PageCount(), 1);

  Server().Restart();
  UsePort(Server().Port());
  ASSERT_TRUE(Login(Server().AdminPassword()));
  EXPECT_EQ(StoredRates(u"TG"), before);
}

TEST_F(TransSearchPageE2eTest, AFullPageOf500CheckedRowsTakesItsRateInOneRequestOrNotAtAll) {
  // 10 orders x 25 tickets sent and received at 套口, ids above 2^40: 500 records.
  constexpr long long kBase = (1LL << 40) + 1000;
  MakeHistory(u"TK", 10, 25, u"套口", u"zhangsan,lisi", 30, kBase);
  CDlgWeightReceiveSearch* page = Open(u"TK");
  ASSERT_NE(page, nullptr);
  ShowRowsAPage(*page, 500);
  ASSERT_EQ(Rows(*page).size(), 500u);
  for (long long id : ShownIds(*page)) EXPECT_GE(id, kBase);
  std::vector<int> all(500);
  for (int i = 0; i < 500; ++i) all[static_cast<size_t>(i)] = i;

  Check(*page, all);
  SetRate(m_responder, u"0.3");
  m_log.Clear();
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_PRICE);
  EXPECT_EQ(LastTip(), CString(u"修改工价成功!"));
  EXPECT_EQ(m_log.Count("/order/trans/change/price"), 1);
  auto rates = StoredRates(u"TK");
  ASSERT_EQ(rates.size(), 500u);
  for (const auto& [id, stored] : rates) EXPECT_DOUBLE_EQ(stored, 0.3) << id;

  // Two of them deleted behind the page's back: the next rate is refused whole, naming them.
  CString gone1, gone2;
  page->GetGridPanel()->GetCellText(gone1, 0, u"ID");
  page->GetGridPanel()->GetCellText(gone2, 1, u"ID");
  ASSERT_GT(CDBTransceiveRecordsData::RequestDeleteByIds(gone1 + u"," + gone2, u"admin"), 0);
  Check(*page, all);
  SetRate(m_responder, u"0.9");
  CloseTips();
  page->RunMoreCommand(ID_TRANS_CHANGE_PRICE);
  EXPECT_NE(LastTip().Find(u"修改工价失败!"), -1);
  EXPECT_NE(LastTip().Find(gone1), -1) << LastTip().ToUtf8();
  EXPECT_NE(LastTip().Find(gone2), -1) << LastTip().ToUtf8();
  rates = StoredRates(u"TK");
  EXPECT_EQ(rates.size(), 498u);
  for (const auto& [id, stored] : rates) EXPECT_DOUBLE_EQ(stored, 0.3) << id;
  GridRowCell shown;
  page->GetGridPanel()->GetCellData(shown, 10, u"fUnitGongJia");
  EXPECT_EQ(shown.m_strText, CString(u"0.30"));

  // A remark of 300 rows is one request, and lands on exactly those records.
  std::vector<int> three(300);
  std::set<long long> marked;
  const GridTableMap before = Rows(*page);
  for (int i = 0; i < 300; ++i) {
    three[static_cast<size_t>(i)] = i + 2;
    marked.insert(std::stoll(Cell(before.at(i + 2), u"ID").ToUtf8()));
  }
  Check(*page, three);
  m_responder.AnswerDialog(u"CDlgBarcodeRemark", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_BARCODE_REMARK, u"三百条");
    return 0;
  });
  m_log.Clear();
  CloseTips();
  page->RunMoreCommand(ID_TRANS_SET_REMARK);
  EXPECT_EQ(LastTip(), CString(u"设置备注成功！"));
  EXPECT_EQ(m_log.Count("/order/trans/change/transmemo"), 1);
  std::set<long long> stored;
  for (const auto& [id, memo] :
       StoredValues<CString>(u"TK", [](const CDBViewWeightReceiveDetailData& r) { return r.cTransMemo; }))
    if (memo == u"三百条") stored.insert(id);
  EXPECT_EQ(stored, marked);
}

TEST_F(TransSearchPageE2eTest, DeletingAThousandRowsStopsAtTheRefusedPartAndListsWhatWasDeleted) {
  // 20 orders x 25 tickets sent and received at 套口, ids above 2^40: 1,000 records, whose ids
  // need more than one request line.
  MakeHistory(u"TM", 20, 25, u"套口", u"zhangsan,lisi", 30, (1LL << 40) + 100000);
  CDlgWeightReceiveSearch* page = Open(u"TM");
  ASSERT_NE(page, nullptr);
  ShowRowsAPage(*page, 1000);
  ASSERT_EQ(Rows(*page).size(), 1000u);
  std::vector<int> all(1000);
  for (int i = 0; i < 1000; ++i) all[static_cast<size_t>(i)] = i;
  Check(*page, all);
  const std::set<long long> shown = ShownIds(*page);

  RefuseNext(u"/order/trans/del/data/by/ids", 2, u"第二批拒绝");
  m_responder.AnswerMessageBox(IDYES);
  m_responder.AnswerMessageBox(IDOK);
  m_log.Clear();
  page->RunMoreCommand(ID_TRANS_DELETE);
  EXPECT_GE(m_log.Count("/order/trans/del/data/by/ids"), 2);
  ASSERT_FALSE(m_responder.Shown().empty());
  const CString listed = m_responder.Shown().back().text;
  EXPECT_EQ(listed.Left(CString(u"删除失败!第二批拒绝").GetLength()), CString(u"删除失败!第二批拒绝"));

  // What loomserve keeps is what the list names as not deleted, and what page 1 shows.
  std::set<long long> kept;
  for (const auto& [id, rate] : StoredRates(u"TM")) kept.insert(id);
  EXPECT_FALSE(kept.empty());
  EXPECT_LT(kept.size(), shown.size());
  EXPECT_EQ(ShownIds(*page), kept);
  EXPECT_EQ(page->CurrentPage(), 1);
  for (long long id : shown) {
    const CString text = CString::FromUtf8(std::to_string(id));
    const int at = listed.Find(text);
    ASSERT_NE(at, -1) << id;
    const int deletedAt = listed.Find(u"已删除: "), leftAt = listed.Find(u"未删除: ");
    ASSERT_NE(leftAt, -1);
    if (kept.count(id))
      EXPECT_GT(at, leftAt) << id;
    else
      EXPECT_TRUE(at > deletedAt && at < leftAt) << id;
  }
}

// 导出Excel of the detail and of a merged view: counts, weights and wages are number cells with
// the grid's decimals, the texts text.
TEST_F(TransSearchPageE2eTest, TheExportOfTheDetailAndOfAMergedViewHoldsNumbersAsNumbers) {
  MakeHistory(u"TX", 1, 4, u"横机,套口", u"zhangsan,lisi", 10);
  CDlgWeightReceiveSearch* page = Open(u"TX");
  ASSERT_NE(page, nullptr);
  const TempFolder folder;  // the export and its read-back script, removed with it
  const std::filesystem::path file = folder.Disk("export.xls");
  for (UINT merge : {0u, static_cast<UINT>(ID_TRANS_MERGE_STYLE)}) {
    SCOPED_TRACE(merge ? "按款号合并" : "detail");
    if (merge) page->RunMoreCommand(merge);
    CDlgBCGGrid& panel = *page->GetGridPanel();
    ASSERT_GT(panel.GetDataRowCount(), 0);
    panel.CheckAllRows(TRUE, FALSE);
    const xlsexport::Sheet sheet = xlsexport::Export(panel, m_responder, file);
    const xlsexport::Kinds kinds = xlsexport::CheckAgainstGrid(panel, sheet);
    std::map<std::string, int> met;
    for (const auto& [caption, kind] : kinds) ++met[kind];
    EXPECT_GT(met["number 0"], 0);
    EXPECT_GT(met["number 0.00"] + met["number 0.0000"], 0);
    EXPECT_GT(met["text"], 0);
  }
}

}  // namespace
