// The fixture of the multi-order page tests against loomserve: the frame opened as the
// program opens it, the pages of functions 50 and 51, the requests logged, and the helpers
// that commit input cells as the grids report them.
#pragma once

#include <glog/logging.h>

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridColumnsInfoEx.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DlgDesktop.h"
#include "DlgTabMultiNew.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "FunctionPageCache.h"
#include "HttpHelpers.h"
#include "HttpSession.h"
#include "HttpUrl.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "MultiDatasIns.h"
#include "MultiLineHeaderGridCtrl.h"
#include "MultiPages.h"
#include "OpenFunctionTab.h"
#include "PageE2eTest.h"
#include "PageJumpParams.h"
#include "RegisteredMessages.h"
#include "RequestLogSink.h"
#include "StandardResult.h"
#include "UiHooks.h"
#include "UiThreadWait.h"

namespace {

// The pages that the multi page opens, standing in for theirs.
class CStandInPage : public CTabDialog {
 public:
  CStandInPage() : CTabDialog(1015) {}
};

constexpr char kInfoForTrans[] = "/order/mgn/get/info/for/trans";

class MultiPageE2eTest : public PageE2eTest {
 protected:
  MultiPageE2eTest() : PageE2eTest({.screen = "loom_multi_screen"}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterMultiPages();
    ASSERT_TRUE(RegisterPage<CStandInPage>(u"CDlgWeightReceiveSearch"));
    ASSERT_TRUE(RegisterPage<CStandInPage>(u"CDlgStaffMgnTab"));
    FLAGS_minloglevel = 0;
    google::AddLogSink(&m_requests);
    SetGlobal(u"加工单需要审核", u"0");
  }
  void TearDown() override {
    google::RemoveLogSink(&m_requests);
    CloseFrame();
    RegisterFunctionPageClass(u"CDlgWeightReceiveSearch", {});
    RegisterFunctionPageClass(u"CDlgStaffMgnTab", {});
    PageE2eTest::TearDown();
  }

  // The setting on the service as the administrator writes it, and the program's copy reloaded.
  static void SetGlobal(const CString& name, const CString& value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(name, CString(Server().FactoryCode()), value, u"测试"));
    CDBGlobalSetList::GetShared()->RequestList(CString());
  }

  void OpenFrame() { ASSERT_TRUE(PageE2eTest::OpenFrame()); }
  CLoomdeskView& View() { return *m_template->GetView(); }
  // The page of the function after the frame was asked for it, null when none opened.
  CDlgTabMultiNew* Open(int function, tagWeaveOrderParam* param = nullptr) {
    if (!m_frame) OpenFrame();
    m_frame->SendMessage(UM_OPEN_FUNCTION, static_cast<WPARAM>(function), reinterpret_cast<LPARAM>(param));
    for (int i = 0; i < View().GetTabCount(); ++i) {
      auto* page = dynamic_cast<CDlgTabMultiNew*>(View().GetTabPage(i));
      if (page && page->Mode() == function - 50) return page;
    }
    return nullptr;
  }
  int TabIndex(CWnd* page) {
    for (int i = 0; i < View().GetTabCount(); ++i)
      if (View().GetTabPage(i) == page) return i;
    return -1;
  }

  static CString Status(CDlgTabMultiNew& page) {
    CString text;
    page.GetDlgItemText(IDC_MULTI_STATUS, text);
    return text;
  }
  // The user commits a cell of the input grid, as the grid reports it.
  static void Commit(CDlgTabMultiNew& page, const CString& key, const CString& text) {
    CMultiInputGrid& grid = page.InputGrid();
    const int row = grid.FindRowByKey(key);
    ASSERT_GE(row, 0);
    CBCGPGridItem* item = grid.GetRow(row)->GetItem(CMultiInputGrid::ValueColumn);
    BCGPGRID_ITEM_INFO info;
    info.pItem = item;
    info.nRow = row;
    info.nCol = CMultiInputGrid::ValueColumn;
    page.SendMessage(BCGM_GRID_ITEM_BEGININPLACEEDIT, IDC_MULTI_INPUT_GRID, reinterpret_cast<LPARAM>(&info));
    item->SetValue(_variant_t(text.GetString()));
    page.SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_MULTI_INPUT_GRID, reinterpret_cast<LPARAM>(&info));
    PumpEvents();
  }
  // The user types into a count-grid cell, as the panel's grid reports it.
  static void CommitCount(CDlgTabMultiNew& page, int row, const CString& field, const CString& text) {
    CommitPanelCell(page.CountGrid(), row, field, text);
  }
  // The user types into a cell of one of the page's grid panels.
  static void CommitPanelCell(CDlgBCGGrid* panel, int row, const CString& field, const CString& text) {
    int column = -1;
    ASSERT_TRUE(panel->GetFieldColumn(column, field)) << field.ToUtf8();
    CBCGPGridItem* item = panel->GetGrid()->GetRow(row)->GetItem(column);
    item->SetValue(_variant_t(text.GetString()));
    BCGPGRID_ITEM_INFO info;
    info.pItem = item;
    info.nRow = row;
    info.nCol = column;
    panel->SendMessage(BCGM_GRID_ITEM_CHANGED, IDC_GRID_PANEL_GRID, reinterpret_cast<LPARAM>(&info));
    PumpEvents();
  }
  // The stored text of a count-grid cell.
  static CString CountCell(CDlgTabMultiNew& page, int row, const CString& field) {
    GridRowCell cell;
    page.CountGrid()->GetCellData(cell, row, field);
    return cell.m_strText;
  }
  static CString Total(CDlgTabMultiNew& page) {
    CString text;
    page.GetDlgItemText(IDC_MULTI_TOTAL, text);
    return text;
  }
  // The receive page at 横机 with M01.
  CDlgTabMultiNew* OpenReceiveWithM01() { return OpenReceiveWith(u"M01"); }
  // The receive page at 横机 with the order.
  CDlgTabMultiNew* OpenReceiveWith(const CString& order) {
    CDlgTabMultiNew* page = Open(51);
    if (!page) return nullptr;
    Commit(*page, u"cProName", u"横机");
    Commit(*page, u"cWeaveOrder", order);
    return page->CurrentOrder() == order ? page : nullptr;
  }
  // Fresh orders prefix01 ... of 30 ten-piece tickets: S, M and L 100 pieces each, one colour group.
  static void MakeOrders(const CString& prefix, int orders) {
    const CString query =
        HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", orders) + HttpQueryParam(u"tickets", 30);
    std::unique_ptr<CStandardResult> made(HttpGetResult(u"/basic/test/scan/orders", query, FALSE, u""));
    ASSERT_TRUE(made && made->IsSuccess());
  }
  // The page of the function at 横机 with the order and a worker.
  CDlgTabMultiNew* OpenAtMachine(int function, const CString& order) {
    CDlgTabMultiNew* page = Open(function);
    if (!page) return nullptr;
    Commit(*page, u"cProName", u"横机");
    Commit(*page, u"cWeaveOrder", order);
    page->Settings().m_bScanWeight = FALSE;  // scans not weighed: a cancelled weighing books nothing
    return page->CurrentOrder() == order && !page->WorkerId().IsEmpty() ? page : nullptr;
  }
  static void Press(CDlgTabMultiNew& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpEvents();
  }
  // The next request to the route refused with the message.
  static void RefuseNext(const char16_t* path, const CString& mesg) {
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply", HttpQueryParam(u"path", path) + HttpQueryParam(u"mesg", mesg), FALSE, u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  static bool HasTip(const CString& text) {
    const auto tips = TipTexts();
    return std::find(tips.begin(), tips.end(), text) != tips.end();
  }
  static void PumpEvents() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  CString Ini(const CString& section, const CString& key) {
    CString value;
    ReadIniString(section, key, value);
    return value;
  }

  RequestLogSink m_requests;
};

// The same with the factory's switches at their defaults before and after each test.
class MultiSwitchesE2eTest : public MultiPageE2eTest {
 protected:
  void SetUp() override {
    MultiPageE2eTest::SetUp();
    CMultiDatasIns::GetInstance()->ResetToDefaults();
  }
  void TearDown() override {
    CMultiDatasIns::GetInstance()->ResetToDefaults();
    MultiPageE2eTest::TearDown();
  }
};

}  // namespace
