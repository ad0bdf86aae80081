// The ticket commands of the bundle-ticket page: generation and regeneration, assignment by
// dialog and in the assignment cell with its staff pick, remarks, merging, deleting, copying a
// code, the garment-label detail and splitting.
#include <glog/logging.h>

#include <algorithm>
#include <memory>
#include <set>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "ClipboardHelpers.h"
#include "DBBarCodeRd.h"
#include "DBGlobalSet.h"
#include "DBPersonInfo.h"
#include "DlgAssignBarCode.h"
#include "DlgProductDetail.h"
#include "DlgReplayPaizai.h"
#include "DlgReplayXms.h"
#include "DlgSplitByPiece.h"
#include "DlgStaffWorkStatitics.h"
#include "DlgTabBarCodeMgn.h"
#include "EditPopupDlgs.h"
#include "FileHelpers.h"
#include "GlobalSettingKeys.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "RegisteredMessages.h"
#include "SmallDialogs.h"
#include "StandardResult.h"

namespace {

constexpr char16_t kCaption[] = u"温馨提示：";

void Tip(const CString& text, int level, int seconds = 2) { ShowTipPopup(text, level, seconds); }

// What the request layer met when a request could not be asked.
CString RequestFailureText() {
  // Reads the status left by the last request, so it must be called right after the request that
  // failed, before another one goes out. A blank message falls back to the general network text.
  const CString& mesg = HttpLastReplyStatus().strMesg;
  return mesg.IsEmpty() ? CString(u"网络异常，请稍后重试！") : mesg;
}

// A field the row does not have reads as empty text, so `_wtoi(Cell(row, u"ID"))` gives 0 for a
// row without an ID.
CString Cell(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell != row.end() ? cell->second.m_strText : CString();
}

}  // namespace

// ---- generation -----------------------------------------------------------------------------------

BOOL CDlgTabBarCodeMgn::CheckGeneration(CDBWeavingOrderRd& rd) {
  // The pieces come from the page's quantity box, not from the fetched order. `_wtoi` reads the
  // leading digits, so "120" passes as 120, while a blank box gives 0 and is refused.
  CString quantity;
  GetDlgItemText(IDC_TICKET_QUANTITY, quantity);
  quantity.Trim();
  const int perPack = CDBGlobalSetList::GetShared()->GetIntValue(globalkey::PiecesPerBundle, 10);
  const CString order = OrderNumberTyped();
  const char16_t* refusal = nullptr;
  if (order.IsEmpty()) {
    refusal = u"加工单号不能为空!";
  } else {
    // The fetch gives no result to test here; an empty `cUCode` afterwards is the sign that the
    // order was not found. Callers go on to use `rd.ID` and `rd.cWeaveOrder`, so they may do so
    // only after TRUE.
    rd.RequestOne(order);
    if (rd.cUCode.IsEmpty())
      refusal = u"对应加工单查询失败!";
    else if (_wtoi(quantity) <= 0)
      refusal = u"生产数不合法!";
    else if (perPack <= 0)
      refusal = u"每打件数不合法!";
  }
  if (refusal) Tip(refusal, 2);
  return refusal == nullptr;
}

void CDlgTabBarCodeMgn::OnGenerateTickets() {
  CDBWeavingOrderRd rd;
  if (!CheckGeneration(rd)) return;
  const CString order = OrderNumberTyped();
  // The ticket count picks the request. An order that already has tickets is updated by its id,
  // which leaves clearing to OnClearAndRegenerate; an order with none is generated by its number.
  const int hasTickets = CDBBarCodeRdData::RequestWeavBarCodeCount(rd.ID);
  CWnd* button = GetDlgItem(IDC_TICKET_GENERATE);
  // The button stays disabled while the requests run, so that a second click cannot start another
  // generation. Both exits below enable it again, and a new exit must do the same.
  if (button) button->EnableWindow(FALSE);
  ShowLoadingDialog(1);
  CString error;
  const int result = hasTickets ? CDBBarCodeRdData::RequestUpdate(rd.ID, error)
                                : CDBBarCodeRdData::RequestGenerate(rd.cWeaveOrder, error);
  // An update with nothing left to ticket answers success with 0 made: that is no failure.
  const bool succeeded = result != 0 || HttpLastReplyStatus().kind == HttpReplyKind::Success;
  // A result of 0 with an error text is a definite refusal and ends here without a reload. A 0
  // without a text goes on to the reload, and `succeeded` then decides which tip is shown.
  if (result == 0 && !error.IsEmpty()) {
    LOG(INFO) << "牌仔生成出错,请重试，" << error.ToUtf8();
    Tip(error, 2);
    HideLoadingDialog();
    if (button) button->EnableWindow(TRUE);
    return;
  }
  // The reload may send requests of its own and replace the last reply status, which is why
  // `succeeded` is worked out before this point and only read at the end.
  CDBWeavingOrderRd again;
  if (LookUpOrder(order, &again, FALSE, FALSE, TRUE)) ShowOrderHeader(again);
  // The order in work is kept in the members because assigning, remarks and merging use these, not
  // whatever is typed in the number box at the time.
  m_strOrderNo = order;
  m_strOrderUCode = PageHost().g_factoryCode;
  QueryTickets(order, PageHost().g_factoryCode, rd.ID, 1, TRUE);
  HideLoadingDialog();
  if (button) button->EnableWindow(TRUE);
  if (succeeded)
    Tip(u"牌仔生成成功！", 0);
  else
    Tip(u"牌仔生成失败，请重试！", 2);
}

void CDlgTabBarCodeMgn::OnClearAndRegenerate() {
  CDBWeavingOrderRd rd;
  if (!CheckGeneration(rd)) return;
  const CString order = OrderNumberTyped();
  // A check that could not be asked stops: tickets in use must not be thrown away unseen.
  BOOL asked = FALSE;
  // The flags 0, 1, 1 ask about tickets sent out, received, stocked or shipped, and a yes refuses
  // outright. `asked` separates a real "no" from a request that failed, since the return value
  // alone does not tell them apart.
  if (CDBWeavingOrderRd::RequestCheckBusy2(rd.ID, 0, 1, 1, &asked))
    return ShowRedTip(u"牌仔已收发或者已入库发货，重新生成会导致数据错误！");
  if (!asked) return Tip(RequestFailureText(), 2);
  // The flags 1, 0, 0 ask about printing only. Printed tickets do not bar regeneration, but the
  // old paper becomes void, so the user must agree first.
  const BOOL printed = CDBWeavingOrderRd::RequestCheckBusy2(rd.ID, 1, 0, 0, &asked);
  if (!asked) return Tip(RequestFailureText(), 2);
  if (printed &&
      ShowPromptBox(u"该加工单已经有打印过牌仔,重新生成牌仔则旧的牌仔将删除失效。\n\n是否继续？", MB_YESNO) != IDYES)
    return;
  // This question comes even when nothing was printed, because the label data is cleared together
  // with the tickets. Nothing has been changed up to here, so every earlier return leaves the
  // order as it was.
  if (ShowMessageBox(u"清空牌仔会同时清空烟治数据,\n是否继续操作？", CString(), MB_OKCANCEL) != IDOK) return;
  ShowLoadingDialog(1);
  CString error;
  const int result = CDBBarCodeRdData::RequestGenerate(order, error);
  // A failure with a text stops before the reload. A failure without one shows the general tip
  // below and still reloads, so the grid shows what the service holds now.
  if (result == 0 && !error.IsEmpty()) {
    Tip(error, 2);
    HideLoadingDialog();
    return;
  }
  if (result == 0) {
    LOG(INFO) << "牌仔生成出错,请重试";
    Tip(u"牌仔生成出错,请重试！", 2);
  } else {
    Tip(u"牌仔生成成功！", 0);
  }
  QueryTickets(order, rd.cUCode, m_nOrderId, 1, TRUE);
  CDBWeavingOrderRd again;
  if (LookUpOrder(order, &again, FALSE, FALSE, TRUE)) ShowOrderHeader(again);
  HideLoadingDialog();
}

// ---- the chosen rows ------------------------------------------------------------------------------

BOOL CDlgTabBarCodeMgn::HasCheckBoxes() {
  // No grid, or attributes that cannot be read, count as having no check boxes.
  tag_GridCtrl_TableAtrri attr;
  return m_pGrid && m_pGrid->GetTableAttrFromGrid(attr) && attr.isMultiRowSelect;
}

GridTableMap CDlgTabBarCodeMgn::CheckedRowCells() {
  // The map key is the grid row index, which OnGridItemChanged hands back to the cell functions.
  // The first entry is the topmost row, which OnMergeTickets relies on. Without a grid the map is
  // empty.
  GridTableMap rows;
  if (m_pGrid) m_pGrid->GetCheckedRowsData(rows);
  return rows;
}

std::vector<int> CDlgTabBarCodeMgn::CheckedIds() {
  std::vector<int> ids;
  for (const auto& [index, row] : CheckedRowCells()) ids.push_back(_wtoi(Cell(row, u"ID")));
  return ids;
}

// ---- assignment -----------------------------------------------------------------------------------

void CDlgTabBarCodeMgn::OnAssignTickets() {
  // The ids are taken before any dialog opens, so the assignment goes to the rows that were
  // checked when the command was given.
  const std::vector<int> ids = CheckedIds();
  if (ids.empty()) return Tip(u"请选择需要指派的牌仔！", 2);
  if (CDBBarCodeRdData::RequestAssignCount(ids) > 0 &&
      ShowPromptBox(u"选中的牌仔中，已经存在指派人，重新指派将覆盖原有指派人，是否继续指派？", MB_YESNO) != IDYES)
    return;
  CDlgAssignBarCode dialog(nullptr);
  if (dialog.DoModal() != IDOK) return;
  const CString userId = dialog.GetSelectedUserID();
  // Confirming without a pick would take every worker off the tickets unasked.
  if (userId.IsEmpty()) return Tip(u"请选择指派人！", 1);
  m_mapAssignableStaff = CDBPersonInfoList::RequestListAssign(FALSE);
  // The reloaded rows take worker names from the shared staff list. If that list cannot name the
  // chosen worker, it is requested again before QueryTickets fills the grid.
  if (WorkerName(userId).IsEmpty()) CDBPersonInfo_VList::GetShared()->RequestList(-1);
  ShowLoadingDialog(1);
  if (CDBBarCodeRdData::RequestAssign(userId, ids)) {
    Tip(u"指派成功！", 0);
    m_pGrid->CheckAllRows(FALSE, FALSE);
    QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, 1, TRUE);
  } else {
    Tip(u"指派出错！", 1);
  }
  HideLoadingDialog();
}

void CDlgTabBarCodeMgn::SetAssignCell(int row, const CString& name) {
  // Changes text and background together: an empty name clears the colour, and a name keeps an
  // existing colour or gets the assigned one. The colour list is replaced and not written into,
  // because rows filled together share one list and would all change with it.
  GridRowCell cell;
  if (!m_pGrid->GetCellData(cell, row, u"cAssign")) return;
  cell.m_strText = name;
  if (name.IsEmpty())
    cell.SetNumbers(nullptr);
  else if (!cell.Numbers() || cell.Numbers()->empty())
    cell.SetNumbers(std::make_shared<std::vector<int>>(1, static_cast<int>(kTicketAssignedColour)));
  m_pGrid->UpdateRowCells(cell, row, u"cAssign");
}

void CDlgTabBarCodeMgn::RestoreAssignCell(int row) {
  CString id;
  if (!m_pGrid->GetCellText(id, row, u"ID")) return;
  // The record in `m_tickets` decides, not the cell, whose text the user may already have edited.
  // A ticket that is not found or has no worker leaves the cell empty.
  const auto* ticket = m_tickets.FindByID(_wtoi(id));
  CString name;
  if (ticket && !ticket->cAssign.IsEmpty()) {
    name = WorkerName(ticket->cAssign);
    // The shared staff list is tried first, then the assignable staff, so that a worker known only
    // to the second still shows a name.
    const auto known = m_mapAssignableStaff.find(ticket->cAssign);
    if (name.IsEmpty() && known != m_mapAssignableStaff.end()) name = known->second;
  }
  SetAssignCell(row, name);
}

LRESULT CDlgTabBarCodeMgn::OnGridItemChanged(WPARAM, LPARAM lParam) {
  // Saves a worker picked in the assignment cell. The cell already holds the new text when this
  // runs, so each path must either confirm it or put the recorded worker back.
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || !m_pGrid || m_pGrid->GetColumnFieldId(info->nCol) != u"cAssign") return 0;
  const int edited = info->nRow;
  CString text;
  m_pGrid->GetCellText(text, edited, u"cAssign");
  CString userId;
  // The cell holds only a name, so the id is looked up backwards; the first id in map order wins
  // if two workers share a name. The empty entry leaves `userId` empty, which takes the worker off
  // the tickets.
  for (const auto& [id, name] : m_mapAssignableStaff)
    if (name == text) {
      userId = id;
      break;
    }
  // Checked rows take precedence over the edited one. With rows 2 and 5 checked, an edit in row 2
  // assigns both; an edit in row 7 also assigns 2 and 5, and row 7 gets its old worker back.
  const GridTableMap checked = CheckedRowCells();
  std::vector<int> ids;
  std::vector<int> rows;
  for (const auto& [index, row] : checked) {
    ids.push_back(_wtoi(Cell(row, u"ID")));
    rows.push_back(static_cast<int>(index));
  }
  // With nothing checked, the edited row is assigned alone.
  if (ids.empty()) {
    CString id;
    m_pGrid->GetCellText(id, edited, u"ID");
    ids.push_back(_wtoi(id));
    rows.push_back(edited);
  }
  const bool editedAssigned = std::find(rows.begin(), rows.end(), edited) != rows.end();
  if (!CDBBarCodeRdData::RequestAssign(userId, ids)) {
    Tip(u"指派出错！", 2);
    // Every touched cell shows its record's worker again.
    for (int row : rows) RestoreAssignCell(row);
    if (!editedAssigned) RestoreAssignCell(edited);
    return 0;
  }
  Tip(u"指派成功！", 0);
  // The records are changed in place instead of reloading the page. This keeps them in step with
  // the cells, as a later RestoreAssignCell reads the worker from here.
  for (int id : ids)
    if (auto* ticket = m_tickets.FindByID(id)) ticket->cAssign = userId;
  for (int row : rows) SetAssignCell(row, text);
  // The edited row was not among the assigned ones: it keeps its own worker.
  if (!editedAssigned) RestoreAssignCell(edited);
  // The statistics pop-up exists only after its first use. Handing it the order again lets it take
  // in the new assignment.
  if (m_pStaffStatistics && m_pStaffStatistics->GetSafeHwnd()) m_pStaffStatistics->SetWeaveOrder(m_strOrderNo);
  return 0;
}

// ---- the staff pick of the assignment column --------------------------------------------------------

int CDlgTabBarCodeMgn::CreateAssignCell(UINT_PTR place) {
  // `place` carries the address of the grid's item pointer, which receives the new item. A null
  // address gives -1 and creates nothing.
  auto** slot = reinterpret_cast<CBCGPGridItem**>(place);
  if (!slot) return -1;
  // The search mode is a static of the pop-up class, shared by all its instances, so it is set
  // before the item that will open the pop-up is made.
  CEditPopupDlg_PersonInfo::s_nSearchMode = 2;
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879, 1);
  // The message is posted, not sent, so that the pop-up's callback returns before OnStaffSelected
  // opens a dialog or a tab. Both callbacks hold `this`, so the page must outlive the item's use
  // of them.
  item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
    if (GetSafeHwnd()) PostMessage(UM_STAFF_SELECTED, wParam, lParam);
  });
  item->SetPopupCallback([this](UINT_PTR rows, LPARAM) {
    auto* out = reinterpret_cast<GridTableMap*>(rows);
    return out ? GetAssignableStaffRows(*out) : 0;
  });
  *slot = item.release();  // the grid row owns its items
  return 0;
}

int CDlgTabBarCodeMgn::GetAssignableStaffRows(GridTableMap& rows) {
  return CDlgAssignBarCode::ListAssignableStaff(rows);
}

LRESULT CDlgTabBarCodeMgn::OnStaffSelected(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    // A worker added on the spot is in the drop-downs built from now on.
    if (AddStaffByDialog()) RefreshAssignableStaff(FALSE);
  } else if (lParam == 2) {
    OpenFunctionTab(209, 0);
  }
  return 0;
}

LRESULT CDlgTabBarCodeMgn::OnGridBeginEdit(WPARAM wParam, LPARAM lParam) {
  // Messages from a grid other than the page's own are ignored, as are those without item
  // information.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pGrid.get() || lParam == 0) return 0;
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  CString field;
  if (!m_pGrid->TryGetColumnFieldId(field, info->nCol) || field.IsEmpty()) {
    LOG(ERROR) << "找不到 " << info->nCol << " 列对应的ID";
    return 0;
  }
  if (field != u"cAssign") return 0;
  GridRowCell cell;
  if (!m_pGrid->GetCellData(cell, info->nRow, u"cAssign")) return 0;
  // The option list is built anew at each start of an edit, so a worker added after the rows were
  // filled can be picked without reloading the page.
  GridRowAssignList(cell, AssignOptionList(m_mapAssignableStaff));
  m_pGrid->UpdateRowCells(cell, info->nRow, u"cAssign");
  return 0;
}

// ---- remark, merge, delete, copy, label detail ---------------------------------------------------------

void CDlgTabBarCodeMgn::OnSetRemark() {
  const GridTableMap rows = CheckedRowCells();
  if (rows.empty()) return ShowRedTip(u"请选择数据!", 3);
  CDlgBarcodeRemark dialog(nullptr);
  if (dialog.DoModal() != IDOK) return;
  // The ids go out as one array text: rows with the ids 12 and 15 give "[12,15]". Passing each
  // through `_wtoi` ensures that only numbers get into it.
  CString body = u"[";
  bool first = true;
  for (const auto& [index, row] : rows) {
    if (!first) body += u",";
    body += CString(std::to_string(_wtoi(Cell(row, u"ID"))));
    first = false;
  }
  body += u"]";
  if (CDBBarCodeRdData::RequestSetRemark(body, dialog.GetRemark())) {
    // A remark neither adds nor removes tickets, so the current page is kept and the statistics
    // are not refreshed.
    QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, CurrentPage(), FALSE);
    ShowColoredTip(u"设置备注成功！", kTipBlue, 2);
  } else {
    ShowRedTip(u"设置备注失败！");
  }
}

void CDlgTabBarCodeMgn::OnMergeTickets() {
  const GridTableMap rows = CheckedRowCells();
  if (rows.size() < 2) return Tip(u"请选择多个牌仔合并！", 2);
  std::vector<CString> codes;
  // The first row is the yardstick and the merge target. Its code also goes first into `codes`,
  // matching the question below, which names the first ticket as the one that remains.
  const GridRowMap& head = rows.begin()->second;
  for (const auto& [index, row] : rows) {
    // All three texts must equal those of the first row; one differing row refuses the whole merge
    // before anything is asked of the service.
    for (const char16_t* field : {u"cMainClrName", u"cMatchClrName", u"cChiMa"})
      if (Cell(row, field) != Cell(head, field)) return Tip(u"请选择同主色、配色和尺码的牌仔合并！", 2);
    codes.push_back(Cell(row, u"cBarCode"));
  }
  CString question;
  question.Format(u"确认将所选的%d个牌仔合并到第一个牌仔上？", static_cast<int>(rows.size()));
  if (ShowMessageBox(question, u"确认", MB_OKCANCEL) != IDOK) return;
  CString message;
  if (CDBBarCodeRdData::RequestMerge(m_strOrderNo, codes, message)) {
    Tip(u"操作成功！", 0);
    RefreshOrderPickList();
    LoadOrder(FALSE, FALSE);
  } else {
    Tip(CString(u"操作失败！") + message, 1);
  }
}

void CDlgTabBarCodeMgn::OnDeleteTickets() {
  const CString order = OrderNumberTyped();
  if (order.IsEmpty()) return Tip(u"加工单号不能为空!", 2);
  CDBWeavingOrderRd rd;
  rd.RequestOne(order);
  if (rd.cUCode.IsEmpty()) return Tip(u"对应加工单查询失败!", 2);
  const GridTableMap rows = CheckedRowCells();
  if (rows.empty()) {
    ShowMessageBox(u"请选择数据", kCaption, MB_OK);
    return;
  }
  std::vector<int> ids;
  std::vector<CString> printed;  // the lines of the printed tickets
  CString printedCode;
  // Every coded ticket is checked before anything is deleted, so one ticket in use refuses the
  // whole selection and no part of it is removed.
  for (const auto& [index, row] : rows) {
    ids.push_back(_wtoi(Cell(row, u"ID")));
    const CString code = Cell(row, u"cBarCode");
    if (code.IsEmpty()) continue;
    BOOL asked = FALSE;
    // The last three flags work as in OnClearAndRegenerate, here for a single code: 0, 1, 1 asks
    // about use and refuses, while the later 1, 0, 0 asks about printing and only collects a line
    // for the warning.
    if (CDBWeavingOrderRd::RequestCheckBusy3(rd.ID, 0, code, 0, 1, 1, &asked)) {
      CString refusal;
      refusal.Format(u"牌仔[%s]已收发或者已入库发货，禁止操作！", code);
      return Tip(refusal, 2);
    }
    // A check that could not be asked stops the deletion: the ticket may be in use.
    if (!asked) return Tip(RequestFailureText(), 2);
    const BOOL isPrinted = CDBWeavingOrderRd::RequestCheckBusy3(rd.ID, 0, code, 1, 0, 0, &asked);
    if (!asked) return Tip(RequestFailureText(), 2);
    if (isPrinted) {
      // Holds the latest printed code, but is shown only when exactly one ticket was printed,
      // where it is that ticket's code.
      printedCode = code;
      printed.push_back(PrintedTicketLine(code, rd.cKuanhao, Cell(row, u"cMainClrInfo"), Cell(row, u"cMatchClrInfo"),
                                          Cell(row, u"cChiMa")));
    }
  }
  // One question is asked, chosen by the number of printed tickets: none warns that the order's
  // piece counts shrink too, one names the ticket, and two or more list them all.
  if (printed.empty()) {
    CString question;
    question.Format(u"删除牌仔会同时删除该加工单对应颜色和尺码的件数，是否继续删除 %d个牌仔？",
                    static_cast<int>(rows.size()));
    if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  } else if (printed.size() == 1) {
    CString question;
    question.Format(u"牌仔[%s]已打印,是否继续删除？", printedCode);
    if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  } else if (ShowMessageListBox(2, u"是否删除下列条码?", printed, MB_YESNO) != IDYES) {
    return;
  }
  const std::unique_ptr<CStandardResult> reply = CDBBarCodeRdData::RequestDeleteByIds(ids, m_nOrderId);
  // Without a reply the page stays as it is. A reply that refuses shows its message, and the
  // reload below still runs so that the page follows the service.
  if (!reply) return Tip(u"删除失败！请重试", 1);
  if (reply->IsSuccess())
    Tip(u"删除成功！", 0);
  else
    Tip(reply->mesg, 2, 5);
  CDBWeavingOrderRd again;
  if (LookUpOrder(order, &again, FALSE, FALSE, TRUE)) ShowOrderHeader(again);
  QueryTickets(order, rd.cUCode, again.ID, 1, TRUE);
}

void CDlgTabBarCodeMgn::OnCopyTicketCode() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CString code;
  if (!m_pGrid->GetCurSelCellText(code, u"cBarCode")) return Tip(u"获取牌仔号失败！", 2);
  CopyTextToClipboard(code);
}

void CDlgTabBarCodeMgn::OnViewLabelDetail() {
  // Collects the tickets the detail dialog may show and the one it starts on. Checked rows limit
  // the map to themselves, and the first is preselected; with none checked, all known codes go in
  // and `selected` stays -1. A grid without check boxes passes all codes and starts on the current
  // row.
  std::map<int, CString> codes;
  int selected = -1;
  if (HasCheckBoxes()) {
    const GridTableMap rows = CheckedRowCells();
    for (const auto& [index, row] : rows) {
      const int id = _wtoi(Cell(row, u"ID"));
      if (selected < 0) selected = id;
      codes[id] = Cell(row, u"cBarCode");
    }
    if (rows.empty()) codes = m_mapTicketCodes;
  } else {
    codes = m_mapTicketCodes;
    CString id;
    if (m_pGrid && m_pGrid->GetCurSelCellText(id, u"ID")) selected = _wtoi(id);
  }
  CDBWeavingOrderRd rd;
  rd.RequestOne(OrderNumberTyped());
  CDlgProductDetail dialog(this);
  dialog.m_nOrderId = rd.ID;
  dialog.m_nSelectTicketId = selected;
  dialog.SetBarCodeMap(std::move(codes));
  dialog.DoModal();
  // Labels deleted in the dialog change the order's data, so the order is loaded again, here with
  // automatic generation allowed, unlike after a merge or split.
  if (dialog.m_bLabelsDeleted) LoadOrder(TRUE, FALSE);
}

// ---- split ----------------------------------------------------------------------------------------------

void CDlgTabBarCodeMgn::OnSplitByPieces() {
  if (!m_pGrid) return;
  CString code;
  if (!m_pGrid->GetCurSelCellText(code, u"cBarCode")) return;
  // `ticket` points into `m_tickets`, so it is used up before LoadOrder refills that list.
  const auto* ticket = m_tickets.FindByBarCode(code);
  if (!ticket) return Tip(u"获取牌仔数据失败！", 1);
  CString text;
  // `text` has two roles: after a FALSE it is the reason for the refusal, and after a TRUE any
  // text in it means the ticket or its labels were printed, which only calls for the question
  // below.
  if (!CDBBarCodeRdData::RequestCheckSplit(code, text)) return Tip(text, 1);
  if (!text.IsEmpty() && ShowPromptBox(u"牌仔(烟治)已打印,是否继续拆分?", MB_YESNO) != IDYES) return;
  CDlgSplitByPiece dialog(nullptr);
  dialog.SetTicket(ticket->cBarCode, ticket->nQuantity);
  if (dialog.DoModal() != IDOK) return;
  RefreshOrderPickList();
  LoadOrder(FALSE, FALSE);
  UINT bottom = SB_BOTTOM;
  m_pGrid->ScrollGrid(bottom);
}

// ---- re-issue ---------------------------------------------------------------------------------------

void CDlgTabBarCodeMgn::OnReissueTickets() {
  const CString templatePath = GetTicketTemplatePath();
  if (!FileExists(templatePath)) return Tip(u"牌仔打印模板文件不存在！", 2);
  CDlgReplayPaizai dialog(nullptr);
  dialog.m_cWeaveOrder = m_strOrderNo;
  dialog.m_strTemplatePath = templatePath;
  dialog.DoModal();
  // The reload stays on the current page and is skipped when the dialog changed no tickets.
  if (dialog.m_bTicketsChanged) QueryTickets(m_strOrderNo, m_strOrderUCode, m_nOrderId, CurrentPage(), TRUE);
}

CString CDlgTabBarCodeMgn::GetLabelTemplatePath() {
  CString name;
  // A box that is not created yet counts as no choice, and so gives an empty path. Its entries
  // carry no extension, so "A" becomes the template folder followed by "A.repx".
  const int chosen = m_comboLabelTemplate.GetSafeHwnd() ? m_comboLabelTemplate.GetCurSel() : CB_ERR;
  if (chosen != CB_ERR) m_comboLabelTemplate.GetLBText(chosen, name);
  if (name.IsEmpty()) return CString();
  return GetLabelTemplateFolder() + name + u".repx";
}

void CDlgTabBarCodeMgn::OnReissueLabels() {
  const CString templatePath = GetLabelTemplatePath();
  // An empty path means no template is chosen; it is refused with the same tip as a file that is
  // missing.
  if (templatePath.IsEmpty() || !FileExists(templatePath)) return Tip(u"烟治打印模板文件不存在！", 2);
  CDlgReplayXms dialog(nullptr);
  dialog.m_cWeaveOrder = m_strOrderNo;
  dialog.m_nWeavID = m_nOrderId;
  dialog.m_strTemplatePath = templatePath;
  dialog.DoModal();
}
