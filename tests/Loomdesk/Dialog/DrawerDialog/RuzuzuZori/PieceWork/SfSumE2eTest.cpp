// 未收回统计 against loomserve: shown and hidden by the main frame's box over records of
// scanned tickets, what each row still has out, the first opening's "全部", the process and
// worker filters (a process refills the workers; one name of two staff asks for the first code),
// paging beyond the records, the sort sent, the template list and the print refusals.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "BoundStaff.h"
#include "BtnTimeDrop.h"
#include "DBProcess.h"
#include "DBTransceiveRecords.h"
#include "DBUserBindProcess.h"
#include "DlgWeightReceiveSFSum.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "OrderViewE2eFixture.h"
#include "PdfPrinterJournal.h"
#include "RegisterPages.h"
#include "RequestLogSink.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "WaitUntil.h"

namespace {

class SfSumE2eTest : public OrderViewE2eTest {
 protected:
  // Orders of ten-piece tickets, each sent at the process (横机) to the worker (zhangsan) as a
  // scan records it.
  static void SendOrders(const CString& prefix, int orders, int tickets, const CString& process = u"横机",
                         const CString& worker = u"zhangsan") {
    const CString query = HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) +
                          HttpQueryParam(u"tickets", tickets) + HttpQueryParam(u"process", process) +
                          HttpQueryParam(u"worker", worker);
    std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  static void Receive(const CString& order, const CString& size, int pieces) {
    CDBProcessList processes;
    processes.RequestList(0);
    CDBTransceiveRecordsData record;
    record.cWeaveOrder = order;
    record.nProcessID = processes.FindByName(u"横机")->ID;
    record.cProName = u"横机";
    record.nRecordType = 1;
    record.cUserID = u"zhangsan";
    record.nSeZu = 1;
    record.cChiMa = size;
    record.cMainClrName = u"C01";
    record.cMainClrInfo = u"藏青";
    record.cMatchClrName = u"C02";
    record.cMatchClrInfo = u"米白";
    record.nReceiptNum = pieces;
    CString message;
    ASSERT_GT(record.RequestSave(message), 0) << message.ToUtf8();
  }
  static CComboBox& Combo(CDlgWeightReceiveSFSum& popup, UINT id) {
    return *static_cast<CComboBox*>(popup.GetDlgItem(static_cast<int>(id)));
  }
  static std::vector<CString> Items(CComboBox& combo) {
    std::vector<CString> items(static_cast<size_t>(combo.GetCount()));
    for (int i = 0; i < combo.GetCount(); ++i) combo.GetLBText(i, items[static_cast<size_t>(i)]);
    return items;
  }
  static CString Selected(CComboBox& combo) {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
  }
  // The user picks the item, as the combo box reports it.
  static void Pick(CComboBox& combo, const CString& text) {
    const int index = combo.FindStringExact(-1, text);
    ASSERT_GE(index, 0) << text.ToUtf8();
    combo.SetCurSel(index);
    emit qobject_cast<QComboBox*>(combo.GetWidget())->activated(index);
    QCoreApplication::processEvents();
  }
  // A map of the newest data request's body (exactMatchMap, sortMap ...); "(none)" when no such
  // request was logged.
  static std::map<std::string, std::string> BodyMap(RequestLogSink& log, const char* member = "exactMatchMap") {
    const std::string line = log.Last("/order/trans/get/stastic/data?");
    const auto from = line.find(" body: ");
    const auto to = line.find(" status: ", from);
    if (from == std::string::npos || to == std::string::npos) return {{"(none)", ""}};
    rapidjson::Document body;
    body.Parse(line.substr(from + 7, to - from - 7).c_str());
    std::map<std::string, std::string> filters;
    if (body.IsObject() && body.HasMember(member) && body[member].IsObject())
      for (const auto& field : body[member].GetObject()) filters[field.name.GetString()] = field.value.GetString();
    return filters;
  }
  static std::set<CString> Orders(const GridTableMap& rows) {
    std::set<CString> orders;
    for (const auto& [key, row] : rows) orders.insert(Cell(row, u"cWeaveOrder"));
    return orders;
  }
  static GridTableMap Rows(CDlgWeightReceiveSFSum& popup) {
    GridTableMap rows;
    popup.GetGridPanel()->GetTableData(rows);
    return rows;
  }
  static CString Cell(const GridRowMap& row, const char16_t* field) {
    auto cell = row.find(field);
    return cell == row.end() ? CString(u"(none)") : cell->second.m_strText;
  }
  // The row of the order and size, null when none.
  static const GridRowMap* RowOf(const GridTableMap& rows, const CString& order, const CString& size) {
    const auto text = [](const GridRowMap& row, const char16_t* field) {
      auto cell = row.find(field);
      return cell == row.end() ? CString() : cell->second.m_strText;
    };
    for (const auto& [key, row] : rows)
      if (text(row, u"cWeaveOrder") == order && text(row, u"cChiMa") == size) return &row;
    return nullptr;
  }
};

TEST_F(SfSumE2eTest, TheBoxShowsWhatIsStillOutAndClosingThePopUpClearsIt) {
  RegisterProcessingOrderPages();
  ASSERT_TRUE(DeleteFolderTree(CDlgWeightReceiveSFSum::TemplateFolder()));
  SendOrders(u"SS", 2, 6);  // per order: S, M, L two tickets each, 20 pieces
  Receive(u"SS01", u"M", 12);
  Receive(u"SS01", u"L", 25);  // more back than went out
  CButton& box = m_frame->CheckBox(IDC_SEND_RECEIVE_SUM);
  box.Click();
  QCoreApplication::processEvents();
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  auto* popup = dynamic_cast<CDlgWeightReceiveSFSum*>(theApp().GetStatisticsPopup());
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsWindowVisible());
  CString caption;
  popup->DateRange()->GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  for (UINT combo : {IDC_SFSUM_PROCESS, IDC_SFSUM_WORKER}) {
    CString text;
    static_cast<CComboBox*>(popup->GetDlgItem(static_cast<int>(combo)))
        ->GetLBText(static_cast<CComboBox*>(popup->GetDlgItem(static_cast<int>(combo)))->GetCurSel(), text);
    EXPECT_EQ(text, CString(u"全部"));
  }
  popup->MoveWindow(0, 0, 1200, 600);
  popup->QueryPage(1);
  const auto rows = Rows(*popup);
  const struct {
    const char16_t *order, *size, *sent, *received, *out;
  } expected[] = {{u"SS01", u"S", u"20", u"0", u"20"},
                  {u"SS01", u"M", u"20", u"12", u"8"},
                  {u"SS01", u"L", u"20", u"25", u"0"},
                  {u"SS02", u"M", u"20", u"0", u"20"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(CString(e.order).ToUtf8() + " " + CString(e.size).ToUtf8());
    const GridRowMap* row = RowOf(rows, e.order, e.size);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Cell(*row, u"nSendReceiptNum"), CString(e.sent));
    EXPECT_EQ(Cell(*row, u"nRecvReceiptNum"), CString(e.received));
    EXPECT_EQ(Cell(*row, u"nNotRecvReceiptNum"), CString(e.out));
    EXPECT_EQ(Cell(*row, u"cProName"), CString(u"横机"));
    EXPECT_EQ(Cell(*row, u"cUserName"), CString(u"张三"));
    EXPECT_EQ(Cell(*row, u"cDeliveryDate"), CString(u"2026-03-01"));
  }
  loom::ui::testing::SaveScreenshot(*popup, "sfsum");
  EXPECT_TRUE(popup->GetGridPanel()->GetSafeHwnd() != nullptr);

  // Merged sizes: one row per order and colours.
  static_cast<CButton*>(popup->GetDlgItem(IDC_SFSUM_MERGE_SIZES))->SetCheck(BST_CHECKED);
  popup->QueryPage(1);
  const auto mergedRows = Rows(*popup);
  const GridRowMap* merged = RowOf(mergedRows, u"SS01", u"");
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(Cell(*merged, u"nSendReceiptNum"), CString(u"60"));
  EXPECT_EQ(Cell(*merged, u"nRecvReceiptNum"), CString(u"37"));
  EXPECT_EQ(Cell(*merged, u"nNotRecvReceiptNum"), CString(u"23"));

  // Printing: no template file, then no checked row.
  CloseTips();
  popup->PrintStatistics(FALSE);
  EXPECT_NE(LastTip().Find(u"文件不存在！"), -1);
  const CString folder = CDlgWeightReceiveSFSum::TemplateFolder();
  ASSERT_TRUE(CreateDirectoryTree(folder));
  std::ofstream(DiskPath(folder + u"统计.lrpt")) << "<report/>";
  popup->FillTemplateCombo();
  CloseTips();
  popup->GetGridPanel()->GetGrid()->SetCurSel(CBCGPGridItemID(-1, -1));
  popup->PrintStatistics(TRUE);
  EXPECT_EQ(LastTip(), CString(u"请先勾选订单数据"));

  // Closing through the caption bar hides it and clears the box.
  popup->SendMessage(WM_CLOSE);
  EXPECT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return box.GetCheck() == BST_UNCHECKED;
  }));
  EXPECT_FALSE(theApp().GetStatisticsPopup() && theApp().GetStatisticsPopup()->GetSafeHwnd() &&
               theApp().GetStatisticsPopup()->IsWindowVisible());
  DeleteFolderTree(folder);
}

TEST_F(SfSumE2eTest, TheServiceSortsPagesAndRefusesAPageBelowOne) {
  SendOrders(u"ST", 1, 3);
  const auto ask = [](const CString& path, const CString& body) {
    return std::unique_ptr<CStandardResult>(HttpGetResult(path, CString(), TRUE, body));
  };
  SfSumQuery query;
  query.maps.AddExact(u"cWeaveOrder", u"ST01");
  query.maps.SetSort(u"cChiMa", false);
  auto count = ask(u"/order/trans/get/stastic/data/count", SfSumRequestBody(query, std::nullopt));
  ASSERT_TRUE(count && count->IsSuccess());
  EXPECT_EQ(_wtoi(count->data), 3);
  auto data = ask(u"/order/trans/get/stastic/data", SfSumRequestBody(query, std::make_pair(1, 2)));
  ASSERT_TRUE(data && data->ParseData());
  ASSERT_EQ(data->GetDataArray(), 2);
  EXPECT_EQ(data->GetItemString(0, u"cChiMa"), CString(u"S"));
  EXPECT_EQ(data->GetItemString(1, u"cChiMa"), CString(u"M"));
  EXPECT_GT(data->GetItemInt(0, u"diff"), 0);  // 2026-03-01 has passed
  for (const auto& paging : {std::make_pair(0, 15), std::make_pair(1, 0)}) {
    auto refused = ask(u"/order/trans/get/stastic/data", SfSumRequestBody(query, paging));
    EXPECT_FALSE(refused && refused->IsSuccess());
  }
}

// Printing: the print bridge writes each job to its journal, with the data set's tables.
TEST_F(SfSumE2eTest, ThreeCheckedRowsPrintThreeDetailsAndTheFactory) {
  TempFolder print;
  ASSERT_EQ(loom::testing::RegisterPdfPrinter(print), 0);
  const std::filesystem::path build = loom::testing::BuildFolder();
  const CString folder = CDlgWeightReceiveSFSum::TemplateFolder();
  ASSERT_TRUE(DeleteFolderTree(folder));
  ASSERT_TRUE(CreateDirectoryTree(folder));
  std::filesystem::copy_file(build / "data" / "运行库" / "订单模块" / "Rpts" / "牌仔管理" / "牌仔.repx",
                             DiskPath(folder + u"统计.repx"));
  WriteIniValue(u"Printer", u"统计.repx", u"PDF打印机", folder + u"PrinterInfo.ini");
  SendOrders(u"SQ", 1, 6);

  CDlgWeightReceiveSFSum popup(nullptr);
  ASSERT_TRUE(popup.Create(CDlgWeightReceiveSFSum::IDD, m_frame.get()));
  CDlgBCGGrid* grid = popup.GetGridPanel();
  tag_GridCtrl_TableAtrri attr;
  grid->GetTableAttrFromGrid(attr);
  attr.isMultiRowSelect = 1;
  grid->SetTableAttrEx(attr, 2);
  popup.QueryPage(1);
  ASSERT_GE(grid->GetGrid()->GetRowCount(), 3);
  grid->CheckAllRows(FALSE, FALSE);
  std::vector<int> checked{0, 1, 2};
  grid->SetCheckedRows(checked, TRUE);
  popup.PrintStatistics(FALSE);
  std::vector<std::string> tables;
  for (auto& [dataSet, result] : loom::testing::ReadPrintJobs(print)) tables.push_back(dataSet);
  EXPECT_EQ(tables, std::vector<std::string>{"明细:3 本厂信息:1"});
  popup.DestroyWindow();
  DeleteFolderTree(folder);
}

// The first opening asks with neither worker nor process; a worker narrows the rows to his; a
// process refills the worker list with its own staff and puts it back on "全部" before it asks;
// two staff of one name are listed once and the first one's code is asked for.
TEST_F(SfSumE2eTest, AProcessRefillsTheWorkersAndANameListedTwiceAsksForItsFirstCode) {
  CDBProcessData ironing;
  ironing.cName = u"烫标";
  ASSERT_GT(ironing.RequestAdd(), 0);
  CDBProcessList processes;
  processes.RequestList(0);
  ASSERT_NE(processes.FindByName(u"烫标"), nullptr);
  const long long ironingId = processes.FindByName(u"烫标")->ID;
  AddBoundStaff(u"sfsumzhao", u"赵九", theApp().g_factoryCode, ironingId);
  AddBoundStaff(u"sfsuma", u"同名工", theApp().g_factoryCode, ironingId);
  AddBoundStaff(u"sfsumb", u"同名工", theApp().g_factoryCode, ironingId);
  SendOrders(u"SH", 1, 1);
  SendOrders(u"SN", 1, 1, u"烫标", u"sfsumzhao");
  SendOrders(u"SA", 1, 1, u"烫标", u"sfsuma");
  SendOrders(u"SB", 1, 1, u"烫标", u"sfsumb");
  // The service lists the process's staff in its own order; the first of the name counts.
  CDBUserBindProcessList bound;
  bound.RequestListByProcess(static_cast<int>(ironingId), CString());
  CString firstOfName;
  for (int i = 0; i < bound.GetCount() && firstOfName.IsEmpty(); ++i)
    if (bound.GetAtIndex(i)->cUserName == u"同名工") firstOfName = bound.GetAtIndex(i)->cUserID;
  ASSERT_FALSE(firstOfName.IsEmpty());

  ScopedRequestLog requests;
  CDlgWeightReceiveSFSum popup(nullptr);
  ASSERT_TRUE(popup.Create(CDlgWeightReceiveSFSum::IDD, m_frame.get()));
  CComboBox& process = Combo(popup, IDC_SFSUM_PROCESS);
  CComboBox& worker = Combo(popup, IDC_SFSUM_WORKER);
  EXPECT_TRUE(BodyMap(requests).empty());
  const auto everyone = Items(worker);
  EXPECT_EQ(std::count(everyone.begin(), everyone.end(), CString(u"同名工")), 1);
  EXPECT_EQ(std::count(everyone.begin(), everyone.end(), CString(u"张三")), 1);

  Pick(worker, u"张三");
  EXPECT_EQ(BodyMap(requests), (std::map<std::string, std::string>{{"cUserID", "zhangsan"}}));
  for (const auto& [key, row] : Rows(popup)) EXPECT_EQ(Cell(row, u"cUserName"), CString(u"张三"));
  EXPECT_EQ(Orders(Rows(popup)).count(u"SH01"), 1u);

  const struct {
    const char* name;
    const char16_t* pick;  // null: the process only
    std::map<std::string, std::string> filters;
    std::set<CString> orders;
  } cases[] = {
      {"the process: its staff, the worker back on 全部", nullptr, {{"cProName", "烫标"}}, {u"SA01", u"SB01", u"SN01"}},
      {"a name of two staff: the first one's code",
       u"同名工",
       {{"cProName", "烫标"}, {"cUserID", firstOfName.ToUtf8()}},
       {firstOfName == u"sfsuma" ? CString(u"SA01") : CString(u"SB01")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pick) {
      Pick(worker, c.pick);
    } else {
      Pick(process, u"烫标");
      EXPECT_EQ(Items(worker), (std::vector<CString>{u"全部", u"同名工", u"赵九"}));
      EXPECT_EQ(Selected(worker), CString(u"全部"));
    }
    EXPECT_EQ(BodyMap(requests), c.filters);
    EXPECT_EQ(Orders(Rows(popup)), c.orders);
  }
  EXPECT_EQ(popup.WorkerCodes().at(u"同名工"), firstOfName);
  popup.DestroyWindow();
}

// Paging through the service: a page beyond the records asks for page 1, the last page holds the
// rest, and a filter with no records shows one empty page.
TEST_F(SfSumE2eTest, APageBeyondTheRecordsAsksForPageOneAndNoRecordsShowOneEmptyPage) {
  for (const char16_t* name : {u"打揽", u"洗水"}) {
    CDBProcessData added;
    added.cName = name;
    ASSERT_GT(added.RequestAdd(), 0);
  }
  CDlgWeightReceiveSFSum popup(nullptr);
  ASSERT_TRUE(popup.Create(CDlgWeightReceiveSFSum::IDD, m_frame.get()));
  const int rows = popup.GetGridPanel()->GetPageRows();
  ASSERT_GE(rows, 6);
  // Three rows (S, M, L) an order: one page and a few rows more.
  const int orders = rows / 3 + 1;
  SendOrders(u"SP", orders, 3, u"打揽");
  ScopedRequestLog requests;
  Pick(Combo(popup, IDC_SFSUM_PROCESS), u"打揽");
  ASSERT_EQ(popup.Paging().nPageCount, 2);
  const struct {
    const char* name;
    int asked, page;
    size_t rowsShown;
  } cases[] = {{"page 5 of 2", 5, 1, static_cast<size_t>(rows)},
               {"the last page", 2, 2, static_cast<size_t>(orders * 3 - rows)},
               {"the first page", 1, 1, static_cast<size_t>(rows)}};
  EXPECT_TRUE(BodyMap(requests, "sortMap").empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridPageInfo asked = popup.Paging().ToPageInfo();
    asked.nCurPage = c.asked;
    popup.SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&asked),
                      reinterpret_cast<LPARAM>(popup.GetGridPanel()));
    QCoreApplication::processEvents();
    EXPECT_EQ(popup.Paging().nCurPage, c.page);
    EXPECT_EQ(popup.Paging().nPageCount, 2);
    EXPECT_NE(requests.Last("/order/trans/get/stastic/data?").find("\"npage\": " + std::to_string(c.page) + ","),
              std::string::npos);
    EXPECT_EQ(Rows(popup).size(), c.rowsShown);
  }
  // A column sorted descending goes with "d".
  int sent = -1;
  ASSERT_TRUE(popup.GetGridPanel()->GetFieldColumn(sent, u"nSendReceiptNum"));
  popup.GetGridPanel()->GetGrid()->SetSortColumn(sent, FALSE);
  popup.QueryPage(1);
  EXPECT_EQ(BodyMap(requests, "sortMap"), (std::map<std::string, std::string>{{"nSendReceiptNum", "d"}}));
  // A process without records: one empty page.
  Pick(Combo(popup, IDC_SFSUM_PROCESS), u"洗水");
  EXPECT_EQ(popup.Paging().nCurPage, 1);
  EXPECT_EQ(popup.Paging().nPageCount, 1);
  EXPECT_TRUE(Rows(popup).empty());
  popup.DestroyWindow();
}

// The template list holds the files directly in the templates folder; a template deleted after the
// pop-up opened is named in the tip and nothing is printed.
TEST_F(SfSumE2eTest, TheTemplatesAreTheFoldersFilesAndADeletedOneIsNamed) {
  const CString folder = CDlgWeightReceiveSFSum::TemplateFolder();
  ASSERT_TRUE(DeleteFolderTree(folder));
  ASSERT_TRUE(CreateDirectoryTree(folder + u"旧模板\\"));
  for (const char16_t* name : {u"统计A.repx", u"统计B.repx", u"旧模板\\统计C.repx"})
    std::ofstream(DiskPath(folder + name)) << "<report/>";
  SendOrders(u"SM", 1, 1);
  CDlgWeightReceiveSFSum popup(nullptr);
  ASSERT_TRUE(popup.Create(CDlgWeightReceiveSFSum::IDD, m_frame.get()));
  const auto templates = Items(Combo(popup, IDC_SFSUM_TEMPLATE));
  EXPECT_EQ(std::set<CString>(templates.begin(), templates.end()), (std::set<CString>{u"统计A.repx", u"统计B.repx"}));
  EXPECT_EQ(templates.size(), 2u);
  const CString chosen = Selected(Combo(popup, IDC_SFSUM_TEMPLATE));
  ASSERT_FALSE(chosen.IsEmpty());

  ASSERT_GE(popup.GetGridPanel()->GetGrid()->GetRowCount(), 1);
  std::vector<int> first{0};
  popup.GetGridPanel()->SetCheckedRows(first, TRUE);
  ASSERT_TRUE(std::filesystem::remove(DiskPath(folder + chosen)));
  CloseTips();
  popup.PrintStatistics(FALSE);
  EXPECT_EQ(LastTip(), folder + chosen + u"文件不存在！");
  popup.DestroyWindow();
  DeleteFolderTree(folder);
}

}  // namespace
