// 纱线领用情况 beside 原料领用 against loomserve: its rows for the order (and ticket) typed, shown and
// hidden with the box 显示领用情况, and its close box clearing the box.
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "DBYarnRecipientsNeed.h"
#include "DlgBCGGrid.h"
#include "DlgYarnRecipientsInfo.h"
#include "HttpHelpers.h"
#include "PageHost.h"
#include "RequestLogSink.h"
#include "StandardResult.h"
#include "YarnBatchRows.h"
#include "YarnMgnE2eFixture.h"

namespace {

TEST(YarnDrawnRows, EachRowCarriesWhatWasAskedAndTheUndrawnWeightMayBeNegative) {
  CYarnRecipientsNeed over;
  over.cColorName = u"C01";
  over.cColorInfo = u"藏青";
  over.fWeightBarcode = 10.5;
  over.fWeightRecipients = 12;
  over.fWeightAll = 30;
  over.fStockWeight = 7.25;
  CYarnRecipientsNeed exact = over;
  exact.cColorName = u"C02";
  exact.fWeightBarcode = 0.3;
  exact.fWeightRecipients = 0.1 + 0.2;
  const GridTableMap rows = YarnDrawnRows(u"JG1", u"", {over, exact});
  ASSERT_EQ(rows.size(), 2u);
  const GridRowMap& first = rows.at(1);
  EXPECT_EQ(BatchCell(first, u"cWeaveOrder") + u"|" + BatchCell(first, u"cBarcode"), CString(u"JG1|"));
  EXPECT_EQ(BatchCell(first, u"fUnWeightAll"), CString(u"-1.5000"));
  EXPECT_EQ(BatchCell(first, u"fStockWeight"), CString(u"7.2500"));
  EXPECT_EQ(BatchCell(first, u"fWeightAll"), CString(u"30.0000"));
  EXPECT_EQ(first.at(u"fWeightAll").m_byValueType, 4);
  EXPECT_EQ(BatchCell(rows.at(2), u"cColorName"), CString(u"C02"));
  EXPECT_EQ(BatchCell(rows.at(2), u"fUnWeightAll"), CString(u"0.0000"));
  // Three colours of a ticket: keys 1 to 3 in reply order, each with the order and barcode asked.
  CYarnRecipientsNeed third = exact;
  third.cColorName = u"C03";
  const GridTableMap three = YarnDrawnRows(u"JG2", u"T-9", {over, exact, third});
  ASSERT_EQ(three.size(), 3u);
  int key = 0;
  for (const auto& [rowKey, row] : three) {
    EXPECT_EQ(rowKey, ++key);
    EXPECT_EQ(BatchCell(row, u"cWeaveOrder") + u"|" + BatchCell(row, u"cBarcode"), CString(u"JG2|T-9"));
  }
  EXPECT_EQ(BatchCell(three.at(3), u"cColorName"), CString(u"C03"));
}

class YarnDrawnPopupE2eTest : public YarnMgnE2eTest {};

TEST_F(YarnDrawnPopupE2eTest, TheBoxShowsTheOrdersYarnAndTheCloseBoxClearsIt) {
  CDlgYarnRecipients* issue = OpenIssuePage();
  ASSERT_NE(issue, nullptr);
  Type(*issue, u"cWeaveOrder", kSeedOrder);
  issue->CheckDlgButton(IDC_YARNREC_SHOW_DRAWN, BST_CHECKED);
  Click(*issue, IDC_YARNREC_SHOW_DRAWN);
  CDlgYarnRecipientsInfo* popup = issue->GetDrawnPopup();
  ASSERT_TRUE(popup && popup->GetSafeHwnd());
  EXPECT_TRUE(popup->IsWindowVisible());
  EXPECT_EQ(popup->GetHeaderText(), u"加工单号： " + CString(kSeedOrder) + u"    条码：  ");
  std::vector<CYarnRecipientsNeed> needs;
  ASSERT_TRUE(CYarnRecipientsNeed::RequestForOrder(kSeedOrder, CString(), needs));
  GridTableMap rows;
  popup->GetGridPanel()->GetTableData(rows);
  ASSERT_EQ(rows.size(), needs.size());
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(BatchCell(rows.begin()->second, u"cColorName"), needs.front().cColorName);
  EXPECT_EQ(BatchCell(rows.begin()->second, u"cWeaveOrder"), CString(kSeedOrder));
  loom::ui::testing::SaveScreenshot(*popup, "yarn_drawn_popup");
  loom::ui::testing::SaveScreenshot(*popup, "yarn_drawn");
  // An empty barcode is sent empty; a refused reply leaves the grid empty under the new header.
  {
    ScopedRequestLog log;
    popup->ShowForOrder(kSeedOrder, CString());
    EXPECT_NE(log.Last("recipients/info").find("&cBarcode= "), std::string::npos) << log.Last("recipients/info");
  }
  std::unique_ptr<CStandardResult> refuse(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/basic/yarn/get/order/yarn/recipients/info") + HttpQueryParam(u"mesg", u"测试拒绝"),
      FALSE, u""));
  ASSERT_TRUE(refuse && refuse->IsSuccess());
  popup->ShowForOrder(kSeedOrder, u"B-1");
  EXPECT_EQ(popup->GetHeaderText(), u"加工单号： " + CString(kSeedOrder) + u"    条码：  B-1");
  GridTableMap refused;
  popup->GetGridPanel()->GetTableData(refused);
  EXPECT_TRUE(refused.empty());

  // Another order typed: the pop-up follows.
  Type(*issue, u"cWeaveOrder", u"M01");
  EXPECT_EQ(popup->GetHeaderText(), CString(u"加工单号： M01    条码：  "));
  // Cleared from the page: hidden, the box stays as the user set it.
  issue->CheckDlgButton(IDC_YARNREC_SHOW_DRAWN, BST_UNCHECKED);
  Click(*issue, IDC_YARNREC_SHOW_DRAWN);
  EXPECT_FALSE(popup->IsWindowVisible());
  issue->CheckDlgButton(IDC_YARNREC_SHOW_DRAWN, BST_CHECKED);
  Click(*issue, IDC_YARNREC_SHOW_DRAWN);
  EXPECT_TRUE(popup->IsWindowVisible());
  // Its close box clears the box and keeps the place.
  popup->SendMessage(WM_CLOSE, 0, 0);
  loom::testing::PumpEvents();
  EXPECT_EQ(issue->IsDlgButtonChecked(IDC_YARNREC_SHOW_DRAWN), static_cast<UINT>(BST_UNCHECKED));
  CString width;
  ReadIniString(u"CDlgYarnRecipientsInfo", u"SizeCX", width, PageHost().m_strDlgPosIniPath);
  EXPECT_FALSE(width.IsEmpty());
  // Ticked again, it comes back.
  issue->CheckDlgButton(IDC_YARNREC_SHOW_DRAWN, BST_CHECKED);
  Click(*issue, IDC_YARNREC_SHOW_DRAWN);
  ASSERT_TRUE(issue->GetDrawnPopup()->GetSafeHwnd());
  EXPECT_TRUE(issue->GetDrawnPopup()->IsWindowVisible());
}

}  // namespace
