// Scanning on 次品/返工登记: the scanner's keys collected into codes, what a ticket or label code
// fills in, the checks of its worker and labels, and loading the order of the entry with its
// state check, colour groups and sizes.
#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "BCGPGridCtrl.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBBarCodeRd.h"
#include "DBProductInfo.h"
#include "DBTransceiveRecords.h"
#include "DefectiveReworkRules.h"
#include "DlgDefectiveAndRework.h"
#include "GlobalSettingKeys.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "PageHost.h"

namespace {

// Collects typed characters into a code and uses it to fill the registration entry. An Enter key
// passes the buffer to ProcessScanBuffer, which writes the barcode cell and calls ScanCode. That
// resolves the code as a label or a ticket, checks worker, entry and labels, loads the order when
// it differs from the current one, and only then overwrites the cells. Typing an order number
// takes the same loading path without a scan. Both share m_order, the current order, and
// m_nColorGroup, which is -1 when no colour group applies, so a refused order must clear both.
constexpr const auto& kApprovalSetting = globalkey::OrderNeedsApproval;

}  // namespace

// Sees the keys before the focused child control does. Characters are only copied into the buffer
// and still reach the control through the base class, while Enter is consumed here so that no
// control or default button acts on it.
BOOL CDlgDefectiveAndRework::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && GetSafeHwnd() && (pMsg->hwnd == GetSafeHwnd() || IsChild(CWnd::FromHandle(pMsg->hwnd)))) {
    // The characters of the keys (a keypad digit, "-" and "." as typed), Enter from its key.
    if (pMsg->message == WM_CHAR && pMsg->wParam >= 0x20 && pMsg->wParam <= 0x7E) {
      // Setting a timer with the same id restarts it, so the interval is measured from the latest
      // character and not from the first.
      SetTimer(kReworkScanTimer, kReworkScanBurstMs, nullptr);
      m_strScanBuffer += static_cast<char16_t>(pMsg->wParam);
    } else if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
      // Stopped before the code is processed, because ScanCode can open a prompt and a running
      // timer could fire while it is open.
      KillTimer(kReworkScanTimer);
      ProcessScanBuffer();
      m_strScanBuffer.Empty();
      return TRUE;
    }
  }
  return CTabDialog::PreTranslateMessage(pMsg);
}

// A second way in for an Enter that was not consumed in PreTranslateMessage. With an empty buffer
// ProcessScanBuffer returns at once, so a plain Enter does nothing extra.
void CDlgDefectiveAndRework::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) {
    KillTimer(kReworkScanTimer);
    ProcessScanBuffer();
    m_strScanBuffer.Empty();
  }
  CTabDialog::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Tries the upper-cased buffer as a code and undoes its effect on the cells when it turns out to
// be ordinary typing. The buffer itself is left alone; the callers empty it afterwards.
void CDlgDefectiveAndRework::ProcessScanBuffer() {
  if (m_strScanBuffer.IsEmpty() || !m_pInputGrid) return;
  CString code = m_strScanBuffer;
  code.MakeUpper();
  if (!FindInputGridRow(m_pInputGrid.get(), u"cBarCode")) return;
  // Keys typed quickly into another cell are taken for a burst as well: when they are no code,
  // that cell keeps what was typed into it and the barcode cell the code it held.
  const CString barcodeBefore = InputValue(u"cBarCode");
  // The key and the editor's text are read before EndEditItem, since the in-place window is gone
  // once editing ends.
  CString editedKey, editedText;
  if (m_pInputGrid->IsInPlaceEditing()) {
    CBCGPGridRow* editing = m_pInputGrid->GetCurSel();
    if (editing && editing->GetItemCount() > kInputGridKeyColumn && editing->GetItem(1)) {
      editedKey = editing->GetItem(kInputGridKeyColumn)->FormatItem();
      if (CWnd* editor = editing->GetItem(1)->GetInPlaceWnd()) editor->GetWindowText(editedText);
    }
    // FALSE ends the edit without storing its text, and the cell is then blanked so that scanned
    // characters do not remain in it.
    m_pInputGrid->EndEditItem(FALSE);
    if (editing && editing->GetItem(1)) editing->GetItem(1)->SetValue(_variant_t(CString()), TRUE);
  }
  SetInputGridValue(m_pInputGrid.get(), u"cBarCode", code);
  // Restores only if the scan failed and a cell other than the barcode was being edited. For
  // example, 12 typed into nNum and matching no code is put back there as 12, and the barcode cell
  // gets its earlier text again. This comes after ScanCode because its failure exits may empty the
  // barcode cell.
  if (!ScanCode(code) && !editedKey.IsEmpty() && !IsReworkKey(editedKey, u"cBarCode")) {
    SetInputGridValue(m_pInputGrid.get(), u"cBarCode", barcodeBefore);
    SetInputGridValue(m_pInputGrid.get(), editedKey, editedText);
    UpdateTotalPrice();
  }
}

// Resolves a code and fills the entry from it, returning TRUE only when every step passed. The
// checks run before the order is loaded and the cells are written, so a scan stopped by a check
// leaves the entry's other cells as they were.
BOOL CDlgDefectiveAndRework::ScanCode(const CString& code) {
  CJumpGrid* grid = m_pInputGrid.get();
  if (!grid) return FALSE;
  const auto emptyBarcode = [grid] { SetInputGridValue(grid, u"cBarCode", CString()); };
  CString order, mainName, matchName, mainInfo, matchInfo, size, ticketCode, checkCode;
  int count = 0, ticketGroup = -1;
  bool label = false, wholeTicket = false;

  // 1. What the code is.
  const CProductCodeInfo info = RequestProductCodeInfo(code);
  // An unanswered request leaves label false, so the code is then tried as a ticket in step 3.
  if (info.answered && info.isLabel) {
    label = true;
    ticketCode = info.ticketCode;
  }
  if (label && ticketCode.IsEmpty()) {
    CDBProductInfo product;
    if (product.RequestByCode(code, 1)) {
      mainName = product.cMainClrName;
      matchName = product.cMatchClrName;
      mainInfo = product.cMainClrInfo;
      matchInfo = product.cMatchClrInfo;
      size = product.cChiMa;
      count = 1;
    }
  } else if (label) {
    order = info.Member(u"cWeaveOrder");
    mainInfo = info.Member(u"cMainClrInfo");
    matchInfo = info.Member(u"cMatchClrInfo");
    // The colour numbers from their own members; the infos only when a reply lacks them.
    BOOL present = FALSE;
    mainName = info.Member(u"cMainClrName", &present);
    if (!present) mainName = mainInfo;
    matchName = info.Member(u"cMatchClrName", &present);
    if (!present) matchName = matchInfo;
    size = info.Member(u"cChiMa");
    count = 1;
    wholeTicket = m_bScanByBundle != 0;
  }
  // 2. A label scanned by bundle counts its whole ticket.
  if (label && !ticketCode.IsEmpty() && m_bScanByBundle) {
    CDBBarCodeRdData ticket;
    // Only a ticket that was found replaces the count of 1 and sets checkCode, which in turn
    // switches on the worker check in step 4. A label found on a ticket of 20 then counts 20.
    if (ticket.RequestOne(ticketCode)) {
      count = ticket.nQuantity;
      checkCode = code;
    }
  }
  // 3. A ticket.
  if (!label) {
    CDBBarCodeRdData ticket;
    if (!ticket.RequestOne(code)) {
      LOG(INFO) << "获取烟治码数据失败" << code.ToUtf8();
      ShowTipPopup(u"获取烟治码数据失败", 2, 2);
      emptyBarcode();
      return FALSE;
    }
    order = ticket.cWeaveOrder;
    mainName = ticket.cMainClrName;
    matchName = ticket.cMatchClrName;
    mainInfo = ticket.cMainClrInfo;
    matchInfo = ticket.cMatchClrInfo;
    size = ticket.cChiMa;
    count = ticket.nQuantity;
    ticketGroup = ticket.nSeZu;
    checkCode = code;
    wholeTicket = true;
  }
  // 4. The worker who last received it.
  if (!checkCode.IsEmpty()) {
    CDBTransceiveRecordsList records;
    records.RequestList2(order, checkCode);
    const CDBPersonInfo_VData* chosen = m_pStaffList ? m_pStaffList->FindByUserName(InputValue(u"cUserName")) : nullptr;
    const CString chosenId = chosen ? chosen->cUserID : CString();
    const CString receiver = ReworkLastReceiver(records);
    // Asks only when both ids are known and differ. With no worker chosen or no receiver found
    // there is nothing to compare, and the scan goes on.
    if (!chosenId.IsEmpty() && !receiver.IsEmpty() && chosenId != receiver &&
        ShowPromptBox(u"员工不一致是否继续？", MB_YESNO) != IDYES) {
      emptyBarcode();
      return FALSE;
    }
  }
  // 5. The entry as it stands.
  CDBDefectiveAndReworkRdData entry;
  // Built before any cell is overwritten. The label check needs its process id, and an entry that
  // cannot be built ends the scan here.
  if (!BuildRecordFromInput(entry)) {
    emptyBarcode();
    return FALSE;
  }
  // 6. A whole ticket: none of its labels registered alone.
  if (wholeTicket && !CheckLabelStates(checkCode, entry.nProcessID, m_nEntryType)) {
    ShowTipPopup(u"部分烟治已单独扫描，无法按包或按牌仔处理！", 1, 2);
    emptyBarcode();
    return FALSE;
  }
  // 7. Its order.
  bool loaded = false;
  // Consecutive scans of one order skip the request and keep the loaded order; loaded then stays
  // false, and the size choices and order picture are not renewed.
  if (order != m_order.rd.cWeaveOrder) {
    if (!LoadEntryOrder(order)) return FALSE;
    loaded = true;
  }
  // The record takes its colours from the colour group: the group of the scanned code, never the
  // one left from the entry before.
  const GridTableMap groups = ReworkColourGroupRows(m_order.colorRows);
  // Overrides the first group that LoadEntryOrder may have applied as a default. When no group
  // matches, the number becomes -1.
  const int group = ReworkColourGroupOfScan(groups, {ticketGroup, mainName, mainInfo, matchName, matchInfo});
  if (group >= 0)
    ApplyColourGroup(groups.at(group));
  else
    m_nColorGroup = -1;
  // 8. The fields.
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    // The cells take the texts of the scanned code itself, written after ApplyColourGroup, so they
    // win over the group's texts in the grid.
    CBCGPGridRow* row = grid->GetRow(i);
    if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    if (IsReworkKey(key, u"cChiMa")) {
      // A newly loaded order brings its own sizes, so the choices are replaced before the scanned
      // size is set.
      if (loaded) SetInputGridOptions(grid, key, CurrentOrderSizes());
      SetInputGridValue(grid, key, size);
    } else if (IsReworkKey(key, u"cKuanhao")) {
      SetInputGridValue(grid, key, m_order.rd.cKuanhao);
    } else if (IsReworkKey(key, u"cMainClrName")) {
      SetInputGridValue(grid, key, mainName);
    } else if (IsReworkKey(key, u"cMatchClrName")) {
      SetInputGridValue(grid, key, matchName);
    } else if (IsReworkKey(key, u"cMainClrInfo")) {
      SetInputGridValue(grid, key, mainInfo);
    } else if (IsReworkKey(key, u"cMatchClrInfo")) {
      SetInputGridValue(grid, key, matchInfo);
    } else if (IsReworkKey(key, u"nNum")) {
      SetInputGridInt(grid, key, count);
    } else if (IsReworkKey(key, u"cWeaveOrder")) {
      SetInputGridValue(grid, key, order);
    }
  }
  grid->AdjustLayout();
  if (loaded) ShowOrderAndFields();
  UpdateTotalPrice();
  return TRUE;
}

// Returns FALSE only when the labels are partly registered. A failed request or an empty answer
// counts as passed, so this check cannot block a scan without data.
BOOL CDlgDefectiveAndRework::CheckLabelStates(const CString& code, long long processId, int type) {
  CDBProductInfoList labels;
  if (!labels.RequestBarcodeState(code, type, processId) || labels.GetCount() == 0) return TRUE;
  return ReworkLabelsPartlyRegistered(labels) ? FALSE : TRUE;
}

// An empty refusal text means the order is accepted. Otherwise the same text is shown and spoken,
// and the caller has to drop the order.
BOOL CDlgDefectiveAndRework::CheckOrderState(const CDBWeavingOrderRd& header) {
  const CString refusal = ReworkOrderStateRefusal(header, PageHost().GetGlobalSettingInt(kApprovalSetting, 0));
  if (refusal.IsEmpty()) return TRUE;
  ShowColoredTip(refusal, kTipRed, 2);
  PageHost().SpeakText(refusal, TRUE);
  return FALSE;
}

// Clears the order, the colour group and the choices offered for colour and size. The texts
// already in the cells are not touched.
void CDlgDefectiveAndRework::DropCurrentOrder() {
  m_order.Reset();
  m_nColorGroup = -1;
  if (!m_pInputGrid) return;
  if (auto* colours =
          dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(m_pInputGrid.get(), u"cMainClrName")))
    colours->SetPopupMap(nullptr);
  SetInputGridOptions(m_pInputGrid.get(), u"cChiMa", {});
}

// Makes the order current or leaves none current. An answer whose ID is 0 or less counts as not
// found, even when the request succeeded. On success the first colour group is applied as the
// default, which ScanCode afterwards replaces with the scanned one.
BOOL CDlgDefectiveAndRework::LoadEntryOrder(const CString& order) {
  if (!m_order.RequestDetail(order) || m_order.rd.ID <= 0) {
    DropCurrentOrder();
    ShowColoredTip(u"加工单不存在！", kTipRed, 2);
    PageHost().SpeakText(u"加工单不存在！", TRUE);
    return FALSE;
  }
  // A refused order does not stay the current one: nothing can be registered against it.
  if (!CheckOrderState(m_order.rd)) {
    DropCurrentOrder();
    return FALSE;
  }
  const GridTableMap groups = ReworkColourGroupRows(m_order.colorRows);
  if (auto* colours =
          dynamic_cast<CGridPopupDlgItemUserDlg*>(GetInputGridValueItem(m_pInputGrid.get(), u"cMainClrName")))
    colours->SetPopupMap(&groups);
  if (!groups.empty()) ApplyColourGroup(groups.begin()->second);
  return TRUE;
}

// Walks m_mapSizeNames and keeps the names the order has, so the result follows the map's sequence
// and not the order's. With S, M, L in the map and L, S in the order it gives S, L. A size missing
// from the map is left out.
std::vector<CString> CDlgDefectiveAndRework::CurrentOrderSizes() const {
  std::vector<CString> sizes;
  for (const auto& [position, name] : m_mapSizeNames)
    if (std::find(m_order.sizes.begin(), m_order.sizes.end(), name) != m_order.sizes.end()) sizes.push_back(name);
  return sizes;
}

void CDlgDefectiveAndRework::ShowOrderAndFields() {
  PageHost().ShowOrderPictureEx(m_order.rd.cWeaveOrder, m_order.rd.cMainPic, m_order.rd.cUCode,
                                static_cast<int>(m_order.rd.ID));
  PageHost().CopyUserDefinedFields(m_fieldSets, m_order.rd, m_pInputGrid.get());
}

// Unlike a scan, this requests the order even if it is already current, and preselects its first
// size, or an empty one when it has none.
void CDlgDefectiveAndRework::OnOrderNumberEntered(const CString& order) {
  if (!m_pInputGrid || !LoadEntryOrder(order)) return;
  const std::vector<CString> sizes = CurrentOrderSizes();
  SetInputGridOptions(m_pInputGrid.get(), u"cChiMa", sizes);
  SetInputGridValue(m_pInputGrid.get(), u"cChiMa", sizes.empty() ? CString() : sizes.front());
  SetInputGridValue(m_pInputGrid.get(), u"cKuanhao", m_order.rd.cKuanhao);
  m_pInputGrid->AdjustLayout();
  ShowOrderAndFields();
}

// Copies one colour group into the members and then into the cells. A column missing from the row
// yields an empty text, which still overwrites the old value, so nothing of the previous group
// survives. The members are set even when there is no input grid.
void CDlgDefectiveAndRework::ApplyColourGroup(const GridRowMap& row) {
  const auto text = [&row](const char16_t* field) {
    const auto found = row.find(field);
    return found == row.end() ? CString() : found->second.m_strText;
  };
  // The group's number is carried in the XmlReceiverID column of these rows.
  m_nColorGroup = ReworkLeadingInt(text(u"XmlReceiverID"));
  m_strMainClrName = text(u"cMainClrName");
  m_strMainClrCylinder = text(u"cMainClrCylinder");
  m_strMatchClrName = text(u"cMatchClrName");
  m_strMatchClrCylinder = text(u"cMatchClrCylinder");
  m_strMainClrInfo = text(u"cMainClrInfo");
  m_strMatchClrInfo = text(u"cMatchClrInfo");
  if (!m_pInputGrid) return;
  const struct {
    const char16_t* key;
    const CString* value;
  } cells[] = {{u"cMainClrName", &m_strMainClrName},   {u"cMainClrCylinder", &m_strMainClrCylinder},
               {u"cMatchClrName", &m_strMatchClrName}, {u"cMatchClrCylinder", &m_strMatchClrCylinder},
               {u"cMainClrInfo", &m_strMainClrInfo},   {u"cMatchClrInfo", &m_strMatchClrInfo}};
  for (const auto& cell : cells) SetInputGridValue(m_pInputGrid.get(), cell.key, *cell.value);
  m_pInputGrid->RedrawWindow();
}
