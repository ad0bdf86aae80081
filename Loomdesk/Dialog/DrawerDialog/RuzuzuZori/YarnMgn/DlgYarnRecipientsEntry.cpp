// The entry rules of 原料领用: what a changed order, ticket, colour number or weight fills in, how
// one input becomes a saved record, and deleting and modifying the listed records.
#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBColorInfo.h"
#include "DBGlobalSet.h"
#include "DBSupplierMgn.h"
#include "DBWeavingOrderRd.h"
#include "DBYarnRecipientsNeed.h"
#include "DBYarnStockRecord.h"
#include "DlgYarnRecipients.h"
#include "DlgYarnRecipientsModify.h"
#include "GlobalSettingKeys.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "YarnRecordSearchRules.h"

namespace {

// Text that is not a number counts as 0.
double NumberOf(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }
// Reads the leading whole number and cuts the rest: "3.9" gives 3, blank text gives 0.
int IntegerOf(const CString& text) { return static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10)); }

using R = CDBYarnRecipientsRecordData;
// Pairs a grid key with a record member, so that TransferInput can run the same table in both
// directions. A text field added to the table is read and written without further code.
struct TextKey {
  const char16_t* key;
  CString R::*member;
};
// The text rows read into (and written from) the record under their own names.
constexpr TextKey kTextKeys[] = {{u"cWeaveOrder", &R::cWeaveOrder},
                                 {u"cPersonName", &R::cPersonName},
                                 {u"cColorName", &R::cColorName},
                                 {u"cColorInfo", &R::cColorInfo},
                                 {u"cColorCylinder", &R::cColorCylinder},
                                 {u"cShazhi", &R::cShazhi},
                                 {u"cChengfen", &R::cChengfen},
                                 {u"cLocation", &R::cLocation},
                                 {u"dDate", &R::dDate},
                                 {u"cMemo", &R::cMemo},
                                 {u"cMaker", &R::cMaker},
                                 {u"cType", &R::cType},
                                 {u"cUserDefine01", &R::cUserDefine01},
                                 {u"cUserDefine02", &R::cUserDefine02},
                                 {u"cUserDefine03", &R::cUserDefine03},
                                 {u"cUserDefine04", &R::cUserDefine04},
                                 {u"cUserDefine05", &R::cUserDefine05},
                                 {u"cUserDefine06", &R::cUserDefine06},
                                 {u"cUserDefine07", &R::cUserDefine07},
                                 {u"cUserDefine08", &R::cUserDefine08},
                                 {u"cUserDefine09", &R::cUserDefine09},
                                 {u"cUserDefine10", &R::cUserDefine10}};

// Keys are compared without regard to case, unlike the exact comparisons used for colour names and
// lots.
bool IsKey(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

}  // namespace

// Requests the order into `header` and tells whether it may be used. The approval setting is
// reduced to 0 or 1 first, so a value of 2 counts as 1. On FALSE a tip appears only if the request
// gave a reason.
BOOL CDlgYarnRecipients::OrderApproved(const CString& order, CDBWeavingOrderRd& header) {
  const int needCheck = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::OrderNeedsApproval, 0) != 0 ? 1 : 0;
  header.Reset();
  CString refusal;
  if (header.RequestOneChecked(order, PageHost().g_factoryCode, FALSE, needCheck, FALSE, TRUE, TRUE, refusal))
    return TRUE;
  if (!refusal.IsEmpty()) ShowRedTip(refusal);
  return FALSE;
}

// Gives the key of the input row a notification is about, or an empty string if it should be
// ignored: no item, a row too short to hold a key, or a control id other than that of the current
// mode's grid.
CString CDlgYarnRecipients::KeyOfNotification(WPARAM wParam, LPARAM lParam) const {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!info || !info->pItem || !grid || static_cast<UINT>(wParam) != static_cast<UINT>(grid->GetDlgCtrlID()))
    return CString();
  CBCGPGridRow* row = info->pItem->GetParentRow();
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return CString();
  return row->GetItem(kInputGridKeyColumn)->FormatItem();
}

LRESULT CDlgYarnRecipients::OnInputItemChanged(WPARAM wParam, LPARAM lParam) {
  const CString key = KeyOfNotification(wParam, lParam);
  if (key.IsEmpty()) return 0;
  // The item can be used without another test: a null info or item would have given an empty key
  // above.
  OnInputValueChanged(key, reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam)->pItem->FormatItem());
  return 0;
}

// Decides by key what else must follow from a changed value. Keys not named here, such as
// fNetWeight, have no follow-up, so writing the net weight can't set off another calculation.
void CDlgYarnRecipients::OnInputValueChanged(const CString& key, const CString& value) {
  if (IsKey(key, u"cWeaveOrder")) {
    m_strLastOrder = value;
    if (!value.IsEmpty() && m_nMode == kIssueMode) {
      CDBWeavingOrderRd header;
      // A refused order stops here, before LoadOrder, so the colours loaded earlier stay in place.
      if (!OrderApproved(value, header)) return;
      // An order typed by hand while issuing drops the ticket, which CheckOverDraw would otherwise
      // use as the limit in place of the order.
      SetInputValue(u"cBarcode", CString());
    }
    LoadOrder(value);
    ReloadSavedRows();
    RefreshDrawnPopup();
  } else if (IsKey(key, u"cPersonName")) {
    m_strLastWorker = value;
    ReloadSavedRows();
  } else if (IsKey(key, u"cColorName")) {
    FillColourDetails(value);
    // The lots depend on both the order and the colour, so they are rebuilt whenever the colour
    // changes.
    FillDyeLots(InputValue(u"cWeaveOrder"), value);
  } else if (IsKey(key, u"fWeight") || IsKey(key, u"fPaperTubeWeight") || IsKey(key, u"nPaperTubeNum")) {
    UpdateNetWeight();
  } else if (IsKey(key, u"cBarcode")) {
    OnBarcode(value);
    RefreshDrawnPopup();
    ReloadSavedRows();
  }
}

// Net weight is the gross weight less the tubes: 25.5 with 3 tubes of 0.2 gives 24.9. Blank cells
// count as 0, and the result can be negative.
void CDlgYarnRecipients::UpdateNetWeight() {
  const double weight = NumberOf(InputValue(u"fWeight"));
  const double tube = NumberOf(InputValue(u"fPaperTubeWeight"));
  const int tubes = IntegerOf(InputValue(u"nPaperTubeNum"));
  if (CJumpGrid* grid = GetCurrentInputGrid()) SetInputGridDouble(grid, u"fNetWeight", weight - tubes * tube);
}

// Passes on the row picked in a cell's pop-up list. Notifications from another grid, or from an
// item that isn't a pop-up cell, are dropped. A null item leaves `row` null too, so the one test
// covers both.
LRESULT CDlgYarnRecipients::OnPopupClosed(WPARAM wParam, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!picked || !grid || static_cast<UINT>(wParam) != static_cast<UINT>(grid->GetDlgCtrlID())) return 0;
  auto* item = dynamic_cast<CGridPopupDlgItemUserDlg*>(picked->cell.pItem);
  CBCGPGridRow* row = item ? item->GetParentRow() : nullptr;
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return 0;
  OnPicked(row->GetItem(kInputGridKeyColumn)->FormatItem(), item->m_mapPickedRow);
  return 0;
}

// Takes over what the picked row knows beyond the cell's own text. A column missing from the
// picked row gives an empty string, which then clears the target.
void CDlgYarnRecipients::OnPicked(const CString& key, const GridRowMap& picked) {
  auto cell = [&picked](const char16_t* name) {
    const auto found = picked.find(name);
    return found == picked.end() ? CString() : found->second.m_strText;
  };
  // The grid cell holds the supplier's name; the code is kept in m_strSupplierCode, from where
  // TransferInput puts it into the record.
  if (IsKey(key, u"cYarnFactory"))
    m_strSupplierCode = cell(u"cSupplierCode");
  else if (IsKey(key, u"cWeaveOrder"))
    SetInputValue(u"cKuanhao", cell(u"cKuanhao"));
  else if (IsKey(key, u"cColorName"))
    SetInputValue(u"cColorCylinder", cell(u"cColorCylinder"));
}

// Loads the order's yarn colours for the current mode and preselects the first. An empty order
// leaves both lists empty, which also clears the colour cell and its lot.
void CDlgYarnRecipients::LoadOrder(const CString& order) {
  GridTableMap rows;
  std::vector<CYarnColourEntry> colours;
  if (!order.IsEmpty()) QueryYarnStockForRows(rows, order, colours);
  // Stored before the details and lots are filled, since FillColourDetails and FillDyeLots look
  // the colour up in m_colours.
  m_colourRows[m_nMode] = rows;
  m_colours[m_nMode] = colours;
  const CString first = colours.empty() ? CString() : colours.front().cColorName;
  SetInputValue(u"cColorName", first);
  if (!first.IsEmpty()) FillColourDetails(first);
  FillDyeLots(order, first);
}

void CDlgYarnRecipients::FillColourDetails(const CString& colour) {
  const CYarnColourTexts texts = YarnColourTexts(colour, m_colours[m_nMode]);
  // An unknown colour keeps the supplier code held so far.
  if (texts.bFound) m_strSupplierCode = texts.cYarnFactory;
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  SetInputGridValue(grid, u"cColorInfo", texts.cColorInfo);
  SetInputGridValue(grid, u"cShazhi", texts.cShazhi);
  SetInputGridValue(grid, u"cYarnFactory", texts.cYarnFactoryName);
  SetInputGridValue(grid, u"cChengfen", texts.cChengfen);
  SetInputGridDouble(grid, u"fUnitPrice", texts.fUnitPrice);
  SetInputGridValue(grid, u"cLocation", texts.cLocation);
}

// Rebuilds the choice of lots for a colour and selects one. The lot named by the order comes
// first; failing that, the first entry of the new list is used.
void CDlgYarnRecipients::FillDyeLots(const CString& order, const CString& colour) {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  // The old choices go first, so the early return for an empty colour doesn't leave another
  // colour's lots behind.
  SetInputGridOptions(grid, u"cColorCylinder", {});
  if (colour.IsEmpty()) {
    SetInputGridValue(grid, u"cColorCylinder", CString());
    return;
  }
  const std::vector<CYarnColourEntry>& colours = m_colours[m_nMode];
  // Without order colours the old lot is cleared, which lets the last step choose from stock.
  if (order.IsEmpty() || colours.empty()) {
    SetInputGridValue(grid, u"cColorCylinder", CString());
  } else {
    for (const CYarnColourEntry& entry : colours)
      if (entry.cColorName == colour) {
        // If the colour occurs several times in the order, its first entry decides.
        SetInputGridValue(grid, u"cColorCylinder", entry.cColorCylinder);
        break;
      }
  }
  // The order's lots first, then every other lot of the colour's stock: the list is closed, and yarn
  // of a lot the order does not name may be issued as well.
  CStringList orderLots;
  CStringList stockLots;
  if (!order.IsEmpty()) CDBYarnStockRecordsList::RequestCylindersForOrder(orderLots, order, colour);
  CDBYarnStockRecordsList::RequestCylinderList(stockLots, colour);
  std::vector<CString> options;
  for (const CStringList* lots : {&orderLots, &stockLots})
    for (POSITION pos = lots->GetHeadPosition(); pos;) {
      const CString& lot = lots->GetNext(pos);
      // Keeps the order of arrival and drops repeats: order lots A, B and stock lots B, C become
      // A, B, C.
      if (std::find(options.begin(), options.end(), lot) == options.end()) options.push_back(lot);
    }
  SetInputGridOptions(grid, u"cColorCylinder", options);
  // Only a cell that is still empty is filled, so a lot set from the order isn't replaced.
  if (GetInputGridValue(grid, u"cColorCylinder").IsEmpty() && !options.empty())
    SetInputGridValue(grid, u"cColorCylinder", options.front());
}

// Turns a scanned ticket into an order with its colours. The ticket must exist and name an order;
// otherwise the input stays as it was and the user gets a tip and a spoken message.
void CDlgYarnRecipients::OnBarcode(const CString& barcode) {
  if (barcode.IsEmpty()) {
    ShowRedTip(u"请输入条码！");
    PageHost().SpeakText(u"请输入条码！", TRUE);
    return;
  }
  CDBBarCodeRdData ticket;
  if (!ticket.RequestByCode(barcode) || ticket.cWeaveOrder.IsEmpty()) {
    ShowRedTip(u"条码不存在！");
    PageHost().SpeakText(u"条码不存在", TRUE);
    return;
  }
  // An order is pending from a scan until OnSave succeeds. A ticket of the same order goes through
  // without a question; one of another order needs a yes.
  if (!m_strPendingOrder.IsEmpty() && ticket.cWeaveOrder != m_strPendingOrder &&
      ShowPromptBox(u"当前条码存在数据未保存\n\n是否切换新条码？", MB_YESNO) == IDNO) {
    // m_lastTicket still holds the previous scan here, because it is replaced only after the
    // question; that puts the old code back in the cell.
    SetInputValue(u"cBarcode", m_lastTicket.cBarCode);
    return;
  }
  m_lastTicket.Copy(ticket);
  if (!ticket.cProductCode.IsEmpty()) SetInputValue(u"cBarcode", ticket.cBarCode);
  SetInputValue(u"cWeaveOrder", ticket.cWeaveOrder);
  m_strLastOrder = ticket.cWeaveOrder;
  m_strPendingOrder = ticket.cWeaveOrder;
  CDBWeavingOrderRd header;
  // The call comes first in the condition because both modes need the header it fills. A refusal
  // ends the scan only when issuing; a return continues and loads the order.
  if (!OrderApproved(ticket.cWeaveOrder, header) && m_nMode == kIssueMode) return;
  SetInputValue(u"cKuanhao", header.cKuanhao);
  LoadOrder(ticket.cWeaveOrder);
}

// Direction 0 reads the grid into the record; any other value writes the record to the grid. UCode
// is not part of the exchange, so callers that save set it themselves.
void CDlgYarnRecipients::TransferInput(CDBYarnRecipientsRecordData& record, CJumpGrid* grid, int direction) {
  if (!grid) return;
  if (direction == 0) {
    for (const TextKey& text : kTextKeys) record.*text.member = GetInputGridValue(grid, text.key);
    record.cBarcode = GetInputGridValue(grid, u"cBarcode");
    record.cKuanhao = GetInputGridValue(grid, u"cKuanhao");
    // A name with no listed worker leaves no id: never the one of the worker typed before.
    record.cPersonID = WorkerIdOf(record.cPersonName);
    // The code comes from m_strSupplierCode, since the grid's cell shows the supplier's name.
    record.cYarnFactory = m_strSupplierCode;
    record.fWeight = NumberOf(GetInputGridValue(grid, u"fWeight"));
    record.fPaperTubeWeight = NumberOf(GetInputGridValue(grid, u"fPaperTubeWeight"));
    record.nPaperTubeNum = IntegerOf(GetInputGridValue(grid, u"nPaperTubeNum"));
    record.fNetWeight = NumberOf(GetInputGridValue(grid, u"fNetWeight"));
    record.fUnitPrice = NumberOf(GetInputGridValue(grid, u"fUnitPrice"));
    record.ID = std::atoll(GetInputGridValue(grid, u"ID").ToUtf8().c_str());
    return;
  }
  for (const TextKey& text : kTextKeys) SetInputGridValue(grid, text.key, record.*text.member);
  const CDBSupplierMgnData* supplier =
      record.cYarnFactory.IsEmpty() ? nullptr : CDBSupplierMgnList::GetShared()->FindByCode(record.cYarnFactory);
  // Translates the code back to a name; an empty code or one not in the shared list shows a blank
  // cell.
  SetInputGridValue(grid, u"cYarnFactory", supplier ? supplier->cSupplierName : CString());
  // Writing to the grid also changes the record: its tube weight becomes the one from the
  // settings.
  record.fPaperTubeWeight = YarnTubeWeightSetting();
  SetInputGridDouble(grid, u"fWeight", record.fWeight);
  SetInputGridDouble(grid, u"fPaperTubeWeight", record.fPaperTubeWeight);
  SetInputGridInt(grid, u"nPaperTubeNum", record.nPaperTubeNum);
  SetInputGridDouble(grid, u"fNetWeight", record.fNetWeight);
  SetInputGridDouble(grid, u"fUnitPrice", record.fUnitPrice);
  CString id;
  id.Format(u"%lld", record.ID);
  SetInputGridValue(grid, u"ID", id);
}

// Relies on TransferInput having looked up the id: a name without an id is not in the worker list.
// An empty name passes, because whether one is required is for the caller to decide.
BOOL CDlgYarnRecipients::CheckWorkerListed(const CDBYarnRecipientsRecordData& record) {
  if (record.cPersonName.IsEmpty() || !record.cPersonID.IsEmpty()) return TRUE;
  ShowRedTip(CString(u"员工“") + record.cPersonName + u"”不在员工列表中，请重新选择！");
  return FALSE;
}

// Asks before more yarn is issued than the order or ticket still allows. With 100 planned and 80
// drawn, 20 is left: issuing 20 passes, 25 brings the question. Returns, and issues with neither
// order nor ticket, pass unasked.
BOOL CDlgYarnRecipients::CheckOverDraw(const CDBYarnRecipientsRecordData& record) {
  if (m_nMode != kIssueMode || (record.cWeaveOrder.IsEmpty() && record.cBarcode.IsEmpty())) return TRUE;
  std::vector<CYarnRecipientsNeed> needs;
  CYarnRecipientsNeed::RequestForOrder(record.cWeaveOrder, record.cBarcode, needs);
  double all = 0, ticket = 0, drawn = 0;
  for (const CYarnRecipientsNeed& need : needs)
    if (need.cColorName == record.cColorName && need.cColorInfo == record.cColorInfo) {
      all = need.fWeightAll;
      ticket = need.fWeightBarcode;
      drawn = need.fWeightRecipients;
      break;
    }
  const bool byTicket = !record.cBarcode.IsEmpty();
  // A ticket narrows the limit to its own weight, even when an order is given too.
  const double allowed = (byTicket ? ticket : all) - drawn;
  if (allowed >= record.fWeight) return TRUE;
  const CString question =
      CString(u"领纱量超出") + (byTicket ? u"该牌仔总领用量" : u"该订单总领用量") + u",是否继续领用？";
  return ShowPromptBox(question, MB_YESNO) == IDNO ? FALSE : TRUE;
}

// Checks run from the local ones to those that need a request or an answer, and the record is
// added only when all have passed. A failure returns before ClearInput, so what was typed stays
// for another try.
void CDlgYarnRecipients::OnSave() {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  if (!CheckRequiredFields(m_fieldSets[m_nMode], grid)) return;
  m_record.Reset();
  m_record.cType = m_nMode == kIssueMode ? u"领用" : u"退回";
  m_record.cMaker = PageHost().g_currentUserName;
  m_record.cUCode = PageHost().g_factoryCode;
  TransferInput(m_record, grid, 0);
  if (!CheckWorkerListed(m_record)) return;
  // Set a second time because TransferInput has just overwritten both with the grid's cells.
  m_record.cType = m_nMode == kIssueMode ? u"领用" : u"退回";
  m_record.cMaker = PageHost().g_currentUserName;
  if (m_nMode == kIssueMode && !m_record.cWeaveOrder.IsEmpty()) {
    CDBWeavingOrderRd header;
    if (!OrderApproved(m_record.cWeaveOrder, header)) return;
  }
  if (!CheckOverDraw(m_record)) return;
  // The ID read from the grid is discarded, so saving adds a record rather than addressing a
  // listed one.
  m_record.ID = 0;
  CString mesg;
  if (!m_record.RequestAdd(&mesg)) {
    if (mesg.IsEmpty()) mesg = HttpLastFailureReason();
    ShowRedTip(CString(u"保存失败！") + mesg);
    return;
  }
  CString id;
  id.Format(u"%lld", m_record.ID);
  m_savedIds[m_nMode].push_back(id);
  ReloadSavedRows();
  // With the entry saved, the next scan of another order needs no question.
  m_strPendingOrder.Empty();
  if (m_nMode == kIssueMode && CDBYarnStockRecordData::RequestStockWarning(m_record.cColorName)) {
    ShowRedTip(u"保存成功！\n该色号库存已触发生产库存预警！");
  } else {
    ShowBlueTip(u"保存成功！");
    RefreshDrawnPopup();
  }
  ClearInput();
}

// Resets what differs from one entry to the next in both modes' grids, not just the current one.
// Order and worker stay, so several colours can be entered in a row. The tube weight returns to
// the setting instead of 0.
void CDlgYarnRecipients::ClearInput() {
  const double tube = YarnTubeWeightSetting();
  for (int mode = 0; mode < 2; ++mode) {
    CJumpGrid* grid = m_inputGrids[mode].get();
    if (!grid) continue;
    for (const char16_t* key : {u"cColorName", u"cColorCylinder", u"cLocation"})
      SetInputGridValue(grid, key, CString());
    for (const char16_t* key : {u"fWeight", u"fUnitPrice", u"fNetWeight"}) SetInputGridDouble(grid, key, 0.0);
    SetInputGridInt(grid, u"nPaperTubeNum", 0);
    SetInputGridDouble(grid, u"fPaperTubeWeight", tube);
    // Only the issue grid's ticket is cleared.
    if (mode == kIssueMode) SetInputGridValue(grid, u"cBarcode", CString());
  }
  Layout();
}

void CDlgYarnRecipients::OnDelete() {
  CDlgBCGGrid* panel = GetCurrentRecordGrid();
  if (!panel) return;
  CDlgBCGGrid::DataMap ticked;
  panel->GetCheckedRowsData(ticked);
  if (ticked.empty()) {
    ShowRedTip(u"请选中一行！");
    return;
  }
  if (ShowPromptBox(u"确定删除选中行？", MB_OKCANCEL) != IDOK) return;
  // The ids from the rows' data: the ID column may be hidden.
  const std::vector<long long> ids = YarnRowIds(ticked, {});
  // No readable id counts as a failed deletion, and no request is sent then.
  if (ids.empty() || !CDBYarnRecipientsRecordList::RequestDelete(YarnJoinIds(ids), PageHost().g_currentUserName,
                                                                 PageHost().g_factoryCode)) {
    ShowRedTip(u"删除失败！");
    return;
  }
  // Removes the deleted ids from this mode's saved list before the reload. Both sides are compared
  // as numbers, and the copy is needed because Trim changes the string it is called on.
  std::erase_if(m_savedIds[m_nMode], [&ids](const CString& id) {
    return std::find(ids.begin(), ids.end(), std::atoll(CString(id).Trim().ToUtf8().c_str())) != ids.end();
  });
  ShowBlueTip(u"删除成功！");
  ReloadSavedRows();
  ClearInput();
}

void CDlgYarnRecipients::OnModify() { OpenYarnRecipientsModify(*this); }
