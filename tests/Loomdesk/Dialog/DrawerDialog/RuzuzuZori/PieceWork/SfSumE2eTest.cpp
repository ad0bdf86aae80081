// 未收回统计 against loomserve: shown and hidden by the main frame's box over records of
// scanned tickets, what each row still has out, the first opening's "全部", the process and
// worker filters, and the print refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "BtnTimeDrop.h"
#include "DBTransceiveRecords.h"
#include "DlgWeightReceiveSFSum.h"
#include "FileHelpers.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "IniFile.h"
#include "OrderViewE2eFixture.h"
#include "PdfPrinterJournal.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "TempFolder.h"
#include "WaitUntil.h"

namespace {

class SfSumE2eTest : public OrderViewE2eTest {
 protected:
  // Orders of ten-piece tickets, each sent at 横机 to zhangsan as a scan records it.
  static void SendOrders(const CString& prefix, int orders, int tickets) {
    const CString query = HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) +
                          HttpQueryParam(u"tickets", tickets) + HttpQueryParam(u"process", u"横机") +
                          HttpQueryParam(u"worker", u"zhangsan");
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
  static GridTableMap Rows(CDlgWeightReceiveSFSum& popup) {
    GridTableMap rows;
    popup.GridPanel()->GetTableData(rows);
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
  RegisterRuzuzuZoriPages();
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
    static_cast<CComboBox*>(popup->GetDlgItem(static_cast<int>(combo)))->GetLBText(
        static_cast<CComboBox*>(popup->GetDlgItem(static_cast<int>(combo)))->GetCurSel(), text);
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
  EXPECT_TRUE(popup->GridPanel()->GetSafeHwnd() != nullptr);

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
  popup->GridPanel()->GetGrid()->SetCurSel(CBCGPGridItemID(-1, -1));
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
  CDlgBCGGrid* grid = popup.GridPanel();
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

}  // namespace
