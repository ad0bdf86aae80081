// The rework page (function 217) opened through the real frame against loomserve, each case
// without registrations: what its tests share.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBDefectiveAndRework.h"
#include "DBProcess.h"
#include "DefectiveReworkRules.h"
#include "DlgBCGGrid.h"
#include "DlgDefectiveAndRework.h"
#include "DlgDesktop.h"
#include "FrameTestSupport.h"
#include "HttpIdBatch.h"
#include "HttpUrl.h"
#include "InputGrid.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "UserCtrlDefValue.h"
#include "UserText.h"

// Cases open the page as a tab of the frame, work it by sending it the messages a user's clicks
// would cause, and read the outcome from its grids, the open tips or the service. The service
// keeps its registrations from case to case, so SetUp empties them before a case seeds its own.
// Seed, RefuseNext and RaiseIds change the service behind the page, so what they do shows there
// only after the page's next request. ClosePage destroys the frame, and a page pointer from
// OpenPage must not be used after it.
inline constexpr int kReworkFunction = 217;
inline constexpr char16_t kSection[] = u"CDlgDefectiveAndRework";

class ReworkPageFixture : public RuzuzuZoriFrameE2eFixture {
 protected:
  // An office screen, so that the whole filter row shows.
  ReworkPageFixture() : RuzuzuZoriFrameE2eFixture("rework") {}

  // The base comes first because ClearRegistrations already talks to the service. The list of
  // control defaults is emptied so that what one case left there does not reach the next.
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    GetUserCtrlDefValueList().DeleteAll();
    ClearRegistrations();
  }
  // The suite shares its service: each case starts without registrations.
  static void ClearRegistrations() {
    CDBDefectiveAndReworkRdList all;
    HttpData2Map totals;
    // One page of up to 100000 rows stands for the whole store. A failed ASSERT leaves only this
    // function, not the case that called it.
    ASSERT_TRUE(all.RequestPage(u"{\"npage\": \"1\",\"nsize\": \"100000\"}", &totals));
    std::vector<CString> ids;
    for (int i = 0; i < all.GetCount(); ++i)
      ids.emplace_back(std::to_string(static_cast<const CDBDefectiveAndReworkRdData*>(all.GetAtIndex(i))->ID));
    EXPECT_TRUE(SendPartsUntilRefused(ReworkIdChunks(ids), CDBDefectiveAndReworkRdList::RequestDelete).AllSent());
  }

  // Null when the tab did not open or holds another kind of page, so callers check it before use.
  CDlgDefectiveAndRework* OpenPage(const CString& login = CString()) {
    return dynamic_cast<CDlgDefectiveAndRework*>(OpenTab(kReworkFunction, 0, login));
  }
  // The frame closed, so that the page stores what it remembers.
  void ClosePage() {
    // A window already gone is not destroyed twice, and a second call finds m_frame null and does
    // nothing.
    if (m_frame && m_frame->GetSafeHwnd()) m_frame->DestroyWindow();
    m_frame.reset();
    m_template.reset();
  }
  static void Seed(int count, const char16_t* order = u"RW") {
    std::unique_ptr<CStandardResult> seeded(
        HttpPostGetResult(u"/basic/test/rework/seed", CString(),
                          HttpQueryParam(u"count", count) + HttpQueryParam(u"order", CString(order)), TRUE));
    ASSERT_TRUE(seeded && seeded->IsSuccess());
  }
  // The nth request to the path from now on is refused.
  static void RefuseNext(const char* path, int nth = 1) {
    // With nth 2 the next request to the path passes and the one after it is refused.
    std::unique_ptr<CStandardResult> set(HttpGetResult(
        u"/basic/test/next/reply",
        HttpQueryParam(u"path", CString(path)) + HttpQueryParam(u"n", nth) + HttpQueryParam(u"mesg", u"拒绝"), FALSE,
        u""));
    ASSERT_TRUE(set && set->IsSuccess());
  }
  // The registrations stored from now on take their ids from next on.
  static void RaiseIds(long long next) {
    std::unique_ptr<CStandardResult> raised(
        HttpGetResult(u"/basic/test/next/id",
                      HttpQueryParam(u"family", CString(u"rework")) + HttpQueryParam(u"next", next), FALSE, u""));
    ASSERT_TRUE(raised && raised->IsSuccess());
  }
  // Asked of the service, so the page's filter and paging do not affect it. Type 0 is defective
  // and 1 is rework, as in ChooseType.
  static int ServiceCount(int type) {
    return CDBDefectiveAndReworkRdList::RequestCount(u"{\"ctype\": \"" + CString(std::to_string(type)) + u"\"}");
  }
  static bool Tipped(const CString& text) {
    for (auto* alert : CMFCDesktopAlertMid::OpenAlerts())
      if (auto* tip = dynamic_cast<CDlgDesktop*>(alert->GetContentDialog()); tip && tip->m_strText == text) return true;
    return false;
  }
  static CString Cell(CDlgDefectiveAndRework& page, int row, const CString& field) {
    CString text;
    page.GetGridPanel()->GetCellText(text, row, field);
    return text;
  }
  // SendMessage returns after the handler has run, so a case can check the result on the next
  // line.
  static void Click(CDlgDefectiveAndRework& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  static void Select(CDlgDefectiveAndRework& page, CComboBox& combo, UINT id, int index) {
    // SetCurSel sends no CBN_SELCHANGE, so the page hears of the choice only through the message
    // below.
    combo.SetCurSel(index);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.GetSafeHwnd()));
  }
  static void ChooseType(CDlgDefectiveAndRework& page, int type) {
    // CheckDlgButton changes the state without a click, so both buttons are set first and the
    // click then finds them settled.
    page.CheckDlgButton(IDC_REWORK_DEFECTIVE, type == 0 ? BST_CHECKED : BST_UNCHECKED);
    page.CheckDlgButton(IDC_REWORK_REWORK, type == 1 ? BST_CHECKED : BST_UNCHECKED);
    Click(page, type == 0 ? IDC_REWORK_DEFECTIVE : IDC_REWORK_REWORK);
  }
  static void Drag(CDlgDefectiveAndRework& page, int from, int to) {
    page.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 200));
    // A stop half way makes it a movement and not a jump: from 100 to 300 the moves are at 200 and
    // 300.
    page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM((from + to) / 2, 200));
    page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 200));
    page.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, 200));
  }
  // Check boxes on, the list again, and these rows checked.
  static void Check(CDlgDefectiveAndRework& page, std::vector<int> rows) {
    CDlgBCGGrid* grid = page.GetGridPanel();
    tag_GridCtrl_TableAtrri attr;
    grid->GetTableAttrFromGrid(attr);
    // ShowRowsAPage queries page 1 again, so it runs only when the check boxes are off, and it
    // keeps the present page size.
    if (!attr.isMultiRowSelect) ShowRowsAPage(page, attr.iPageRows);
    // Earlier checks go first, so that exactly the given rows end up checked.
    grid->CheckAllRows(FALSE, FALSE);
    grid->SetCheckedRows(rows, TRUE);
  }
  // Check boxes on and this many rows a page, the list again.
  static void ShowRowsAPage(CDlgDefectiveAndRework& page, int rows) {
    tag_GridCtrl_TableAtrri attr;
    // The present attributes are read first, so that those not changed here keep their values.
    page.GetGridPanel()->GetTableAttrFromGrid(attr);
    attr.isMultiRowSelect = 1;
    attr.iPageRows = rows;
    page.GetGridPanel()->SetTableAttrEx(attr, 2);
    page.QueryPage(1);
  }
  static CString Caption(CDlgDefectiveAndRework& page, const char16_t* key) {
    CBCGPGridRow* row = FindInputGridRow(page.GetInputGrid(), key);
    return row ? row->GetItem(0)->FormatItem() : CString(u"<none>");
  }

  loom::ui::testing::ModalResponder m_responder;
};
