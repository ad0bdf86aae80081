/*
 * Shows the processes in a read-only grid and turns the user's actions into service requests. Two
 * lists feed the grid: the application's shared list of active processes and this page's own
 * m_disabledList, which is fetched once when the page opens and afterwards maintained locally.
 * FillProcessGrid merges them into rows, and a hidden id column leads from a row back to its
 * record. Add and edit run the process dialog in a loop until SaveProcess succeeds or the user
 * cancels. While m_bOrdering is set, adding, disabling and restoring are blocked and rows can be
 * dragged; saving turns the row positions into sort numbers.
 */
#include "DlgTabProcessMgn.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Cursor.h"
#include "DBListHelpers.h"
#include "DlgProcessEdit.h"
#include "FileHelpers.h"
#include "GridMessages.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "Menu.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "PrintDataSet.h"
#include "TemplatePrint.h"

IMPLEMENT_DYNAMIC(CDlgTabProcessMgn, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kDisabledRow = 0xBFBFBF;
constexpr int kSeconds = 2;
constexpr int kAlignCentre = 2;

void RegisterPageTemplate() {
  RegisterPageTemplateOnce(
      CDlgTabProcessMgn::IDD, 760, 400,
      {ui::PushButton(u"添加", IDC_PROCESS_ADD, 0, 0, 50, 14), ui::PushButton(u"修改", IDC_PROCESS_EDIT, 0, 0, 50, 14),
       ui::PushButton(u"禁用", IDC_PROCESS_DISABLE, 0, 0, 50, 14),
       ui::PushButton(u"还原", IDC_PROCESS_RESTORE, 0, 0, 50, 14),
       ui::PushButton(u"打印", IDC_PROCESS_PRINT, 0, 0, 50, 14),
       ui::PushButton(u"打印预览", IDC_PROCESS_PREVIEW, 0, 0, 50, 14),
       ui::CheckBox(u"显示禁用", IDC_PROCESS_SHOW_DISABLED, 0, 0, 50, 14),
       ui::PushButton(u"编辑排序", IDC_PROCESS_EDIT_ORDER, 0, 0, 50, 14),
       ui::PushButton(u"保存", IDC_PROCESS_SAVE_ORDER, 0, 0, 50, 14),
       ui::PushButton(u"取消并返回", IDC_PROCESS_CANCEL_ORDER, 0, 0, 60, 14),
       ui::LText(u"拖动工序名称修改排序", IDC_PROCESS_HINT, 0, 0, 90, 14),
       ui::Control(u"帮助视频", IDC_PROCESS_HELP, u"Static", SS_NOTIFY, 0, 0, 40, 14)});
  ui::RegisterMenuTemplate(IDR_PROCESS_CONTEXT,
                           {ui::MenuPopup(u"工序", {ui::MenuCommand(u"禁用", ID_PROCESS_MENU_DISABLE),
                                                    ui::MenuCommand(u"还原", ID_PROCESS_MENU_RESTORE)})});
}

// Exactly 1 reads as yes, the same test the edit dialog uses for its check boxes.
const char16_t* YesNo(int flag) { return flag == 1 ? u"是" : u"否"; }

BOOL HasRight(int right) { return PageHost().m_currentUser.HasPermission(right) ? TRUE : FALSE; }

// One copy of the record, owned by the list.
void AppendCopy(CDBProcessList& list, const CDBProcessData& record) {
  // The unique_ptr owns the copy until AddTail has been given the pointer. A copy is needed
  // because the original still belongs to another list, from which ChangeState removes it.
  auto copy = std::make_unique<CDBProcessData>();
  copy->Copy(record);
  list.AddTail(copy.release());
}

}  // namespace

// Each button and its context menu command share one handler, so the right and ordering checks
// inside apply to both ways in.
BEGIN_MESSAGE_MAP(CDlgTabProcessMgn, CGridPage)
  ON_WM_CONTEXTMENU()
  ON_BN_CLICKED(IDC_PROCESS_ADD, &CDlgTabProcessMgn::OnAdd)
  ON_BN_CLICKED(IDC_PROCESS_EDIT, &CDlgTabProcessMgn::OnEdit)
  ON_BN_CLICKED(IDC_PROCESS_DISABLE, &CDlgTabProcessMgn::OnDisable)
  ON_COMMAND(ID_PROCESS_MENU_DISABLE, &CDlgTabProcessMgn::OnDisable)
  ON_BN_CLICKED(IDC_PROCESS_RESTORE, &CDlgTabProcessMgn::OnRestore)
  ON_COMMAND(ID_PROCESS_MENU_RESTORE, &CDlgTabProcessMgn::OnRestore)
  ON_BN_CLICKED(IDC_PROCESS_SHOW_DISABLED, &CDlgTabProcessMgn::OnShowDisabled)
  ON_BN_CLICKED(IDC_PROCESS_EDIT_ORDER, &CDlgTabProcessMgn::OnEditOrder)
  ON_BN_CLICKED(IDC_PROCESS_SAVE_ORDER, &CDlgTabProcessMgn::OnSaveOrder)
  ON_BN_CLICKED(IDC_PROCESS_CANCEL_ORDER, &CDlgTabProcessMgn::OnCancelOrder)
  ON_BN_CLICKED(IDC_PROCESS_PRINT, &CDlgTabProcessMgn::OnPrint)
  ON_BN_CLICKED(IDC_PROCESS_PREVIEW, &CDlgTabProcessMgn::OnPrintPreview)
  ON_MESSAGE(UM_TAB_ACTIVATED, &CDlgTabProcessMgn::OnTabActivated)
  ON_MESSAGE(UM_GRID_LBUTTONDOWN, &CDlgTabProcessMgn::OnGridLButtonDown)
END_MESSAGE_MAP()

CDlgTabProcessMgn::CDlgTabProcessMgn(CWnd* pParent) : CGridPage(IDD, pParent) {
  // The template is built in code, so it has to be registered before the dialog window is created
  // from IDD.
  RegisterPageTemplate();
  m_strPosName = u"CDlgTabProcessMgn";
  m_strHelpVideoPath = PageHost().m_strDataRoot + u"\\用户文件\\订单\\HelpVideo\\常用功能-工序管理.mp4";
}

void CDlgTabProcessMgn::DoDataExchange(CDataExchange* pDX) {
  CGridPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROCESS_ADD, m_btnAdd);
  DDX_Control(pDX, IDC_PROCESS_DISABLE, m_btnDisable);
  DDX_Control(pDX, IDC_PROCESS_SHOW_DISABLED, m_chkShowDisabled);
  DDX_Control(pDX, IDC_PROCESS_SAVE_ORDER, m_btnSaveOrder);
  DDX_Control(pDX, IDC_PROCESS_CANCEL_ORDER, m_btnCancelOrder);
  DDX_Control(pDX, IDC_PROCESS_HINT, m_statHint);
  DDX_Control(pDX, IDC_PROCESS_HELP, m_linkHelp);
}

BOOL CDlgTabProcessMgn::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_curProcessId = 0;
  // The argument selects by state: 1 fetches the disabled processes, while OnAdd passes 0 for the
  // active ones.
  m_disabledList.RequestList(1);
  // Set once here; ApplyButtonRule does not touch this button.
  if (CWnd* edit = GetDlgItem(IDC_PROCESS_EDIT)) edit->EnableWindow(HasRight(kEditRight));
  InitProcessGrid();
  RegisterCtrlDefValue(IDC_PROCESS_SHOW_DISABLED, u"0");
  // Needs the grid's columns, so it follows InitProcessGrid.
  FillProcessGrid(IsShowDisabled(), -1);
  ApplyButtonRule();
  for (UINT id : {IDC_PROCESS_SAVE_ORDER, IDC_PROCESS_CANCEL_ORDER, IDC_PROCESS_HINT}) ShowControl(id, FALSE);
  SetHyperlinkStyle(m_linkHelp, u"帮助视频");
  m_linkHelp.SetURL(m_strHelpVideoPath);
  m_statHint.SetTextColour(kTipRed);
  Layout();
  return TRUE;
}

// Creates the grid with an empty rectangle, since Layout gives it its real place later. The column
// order must match the kCol enumeration, because rows are filled and read by those indexes.
void CDlgTabProcessMgn::InitProcessGrid() {
  m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(), this, IDC_PROCESS_GRID);
  m_grid.DeleteAllColumns();
  m_grid.EnableHeader(TRUE, BCGP_GRID_HEADER_SELECT);
  m_grid.EnableRowHeader(TRUE, static_cast<DWORD>(-1), 30);
  m_grid.SetRowHeaderWidth(1, FALSE);
  CBCGPGridColors theme;
  theme.m_SelColors.m_clrBackground = 0xFFFFE0;
  theme.m_LeftOffsetColors.m_clrBackground = 0xA6E8FF;
  m_grid.SetColorTheme(theme, FALSE);
  const struct {
    const char16_t* caption;
    int width;
  } columns[kColCount] = {{u"工序名", 220}, {u"工价", 220},         {u"收发工序", 220}, {u"上机", 220},
                          {u"领纱", 220},   {u"收发重量必填", 220}, {u"ID", 100}};
  for (int c = 0; c < kColCount; ++c)
    InsertGridColumn(&m_grid, c, columns[c].caption, columns[c].width, kAlignCentre, kAlignCentre);
  // Hidden but still filled: RowId reads the id from this column, which is how a row keeps its
  // link to its record after being dragged.
  m_grid.SetColumnVisible(kColId, FALSE);
  m_grid.m_nMinRowHeight = 25;
  m_grid.m_bMinRowHeight = TRUE;
  m_grid.RecalcRowHeight();
  m_grid.MoveWindow(CRect());
  m_grid.ShowWindow(SW_SHOW);
  // Row dragging is prepared and then switched off by the next two calls, so rows stay put until
  // OnEditOrder prepares it again.
  m_grid.PrepareRowDrag();
  m_grid.EnableDragSelection(FALSE);
  m_grid.EnableRowDragAndDrop(FALSE);
  m_grid.SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
  m_grid.AdjustLayout();
}

void CDlgTabProcessMgn::ShowControl(UINT id, BOOL show) {
  if (CWnd* control = GetDlgItem(static_cast<int>(id))) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDlgTabProcessMgn::Layout() {
  // Layout can be called before InitProcessGrid has created the grid.
  if (!m_grid.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  // Save shares x 545 with the show-disabled box, and cancel shares x 635 with the edit-order
  // button. The members of each pair must therefore not be visible together; OnEditOrder and
  // LeaveOrdering swap them.
  const struct {
    UINT id;
    int x, cx;
  } places[] = {{IDC_PROCESS_ADD, 5, 80},          {IDC_PROCESS_EDIT, 95, 80},
                {IDC_PROCESS_DISABLE, 185, 80},    {IDC_PROCESS_RESTORE, 275, 80},
                {IDC_PROCESS_PRINT, 365, 80},      {IDC_PROCESS_PREVIEW, 455, 80},
                {IDC_PROCESS_SAVE_ORDER, 545, 80}, {IDC_PROCESS_SHOW_DISABLED, 545, 80},
                {IDC_PROCESS_EDIT_ORDER, 635, 80}, {IDC_PROCESS_CANCEL_ORDER, 635, 100},
                {IDC_PROCESS_HINT, 745, 150},      {IDC_PROCESS_HELP, width - 80, 80}};
  for (const auto& place : places)
    if (CWnd* control = GetDlgItem(static_cast<int>(place.id))) control->MoveWindow(place.x, 5, place.cx, 25);
  m_grid.MoveWindow(5, 35, std::max(0, width - 10), std::max(0, height - 45));
}

BOOL CDlgTabProcessMgn::IsShowDisabled() const {
  return IsDlgButtonChecked(IDC_PROCESS_SHOW_DISABLED) == BST_CHECKED ? TRUE : FALSE;
}

// Has to be called after each change of m_bOrdering, as nothing updates the buttons by itself.
// Disabling also needs the user's right, while adding and restoring depend on the ordering state
// alone.
void CDlgTabProcessMgn::ApplyButtonRule() {
  m_btnAdd.EnableWindow(!m_bOrdering);
  if (CWnd* restore = GetDlgItem(IDC_PROCESS_RESTORE)) restore->EnableWindow(!m_bOrdering);
  m_btnDisable.EnableWindow(!m_bOrdering && HasRight(kDisableRight));
}

// Collects the records by id, sorts them and creates the rows anew. A process found in both lists
// gives one row, taken from the disabled list, and its active record is dropped from the
// application's list. Redrawing is off during the rebuild to avoid flicker, so the code must reach
// the WM_SETREDRAW TRUE at the end.
void CDlgTabProcessMgn::FillProcessGrid(BOOL bShowDisabled, long long selectId) {
  m_grid.SendMessage(WM_SETREDRAW, FALSE);
  m_grid.RemoveAll();
  // The map holds pointers into the two lists and owns nothing, so neither list may be refetched
  // before the rows are built.
  std::map<long long, CDBProcessData*> byId;
  if (bShowDisabled) {
    // Disabled records go in first, which is what lets them win over an active record with the
    // same id.
    for (POSITION pos = m_disabledList.GetHeadPosition(); pos != nullptr;)
      if (auto* record = dynamic_cast<CDBProcessData*>(m_disabledList.GetNext(pos))) byId[record->ID] = record;
  }
  CDBProcessList& active = PageHost().g_processList;
  std::vector<long long> shadowed;  // active records a disabled one replaces
  for (POSITION pos = active.GetHeadPosition(); pos != nullptr;) {
    auto* record = dynamic_cast<CDBProcessData*>(active.GetNext(pos));
    if (!record) continue;
    if (byId.count(record->ID))
      shadowed.push_back(record->ID);
    else
      byId[record->ID] = record;
  }
  // Removal waits until the walk is over, because deleting the current element would disturb the
  // POSITION being followed.
  for (long long id : shadowed) DBRemoveById64<CDBProcessData>(active, id);
  std::vector<const CDBProcessData*> records;
  for (const auto& [id, record] : byId) records.push_back(record);
  // Equal sort numbers are settled by id, so the display order is the same at each rebuild.
  std::stable_sort(records.begin(), records.end(), [](const CDBProcessData* a, const CDBProcessData* b) {
    return a->iSort != b->iSort ? a->iSort < b->iSort : a->ID < b->ID;
  });
  int selectRow = -1;
  for (const CDBProcessData* record : records) {
    CBCGPGridRow* row = m_grid.CreateRow(m_grid.GetColumnCount());
    // The values stand in the order of the kCol enumeration; a new column must be added in both
    // places and in InitProcessGrid.
    const _variant_t values[kColCount] = {_variant_t(record->cName),
                                          _variant_t(record->dPrice),
                                          _variant_t(CString(record->bSendReceive ? u"收发" : u"计件")),
                                          _variant_t(CString(YesNo(record->nFlag))),
                                          _variant_t(CString(YesNo(record->bCollarYarn))),
                                          _variant_t(CString(YesNo(record->bsfweightMust))),
                                          _variant_t(static_cast<long long>(record->ID))};
    for (int c = 0; c < kColCount; ++c) {
      CBCGPGridItem* item = row->GetItem(c);
      item->SetValue(values[c], FALSE);
      item->SetReadOnly(TRUE);
      item->AllowEdit(FALSE);
      if (record->bDeleted) item->SetBackgroundColor(kDisabledRow, FALSE);
    }
    m_grid.AddRow(row, FALSE);
    // The row was just appended, so its index is the row count less one.
    if (record->ID == selectId) selectRow = m_grid.GetRowCount() - 1;
  }
  m_grid.AdjustLayout();
  if (selectRow >= 0) m_grid.SelectRow(selectRow, FALSE);
  m_grid.SendMessage(WM_SETREDRAW, TRUE);
  m_grid.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Returns 0 when the row or its id cell is missing, and also when the cell's text is not a number.
// Callers treat 0 as no process.
long long CDlgTabProcessMgn::RowId(int row) const {
  CBCGPGridRow* gridRow = m_grid.GetRow(row);
  if (!gridRow || !gridRow->GetItem(kColId)) return 0;
  const CString text = gridRow->GetItem(kColId)->GetValue();
  return std::strtoll(text.ToUtf8().c_str(), nullptr, 10);
}

// Ids come in row order, top to bottom. Passing FALSE counts a row as selected when just some of
// its cells are.
std::vector<long long> CDlgTabProcessMgn::SelectedIds() const {
  std::vector<long long> ids;
  for (int r = 0; r < m_grid.GetRowCount(); ++r)
    if (m_grid.IsRowSelected(r, FALSE)) ids.push_back(RowId(r));
  return ids;
}

// ---- one process ---------------------------------------------------------------------------

BOOL CDlgTabProcessMgn::SaveProcess(CDBProcessData& process, int mode) {
  // Trimming is for the test alone: a name of blanks is refused, but outer blanks of a valid name
  // are sent as typed.
  if (CString(process.cName).Trim().IsEmpty()) {
    ShowColoredTip(u"工序名称不能为空！", kTipRed, kSeconds);
    return FALSE;
  }
  // Joins the fixed tip with the message of the last HTTP reply, so it has to run directly after
  // the failed request, before another one replaces that status. It returns FALSE so that callers
  // can return its result.
  auto refused = [](const CString& tip, const char* log) {
    LOG(ERROR) << log;
    CString text = tip;
    const CString message = HttpLastReplyStatus().strMesg;
    if (!message.IsEmpty()) text += u"\n" + message;
    ShowColoredTip(text, kTipRed, kSeconds);
    return FALSE;
  };
  if (mode == 1) {
    if (!process.RequestAdd()) return refused(u"新增工序失败！", "新增工序信息失败！");
    // Tells this page, when it is next activated, that its rows are out of date. OnAdd clears the
    // flag after filling the grid itself; a save from the new-process window leaves it set.
    PageHost().m_bProcessListChanged = TRUE;
    PageHost().RefreshProcessList();
    // The new record as the service keeps it, found by the id it answered.
    if (const auto* stored = DBFindById64<CDBProcessData>(PageHost().g_processList, process.ID)) process.Copy(*stored);
    return TRUE;
  }
  // An update needs an id. With ID 0 nothing is sent and the call still ends in TRUE below.
  if (mode == 2 && process.ID != 0) {
    if (!process.RequestUpdate()) return refused(u"修改工序失败！", "修改工序失败！");
    PageHost().RefreshProcessList();
    ShowColoredTip(u"修改成功！", kTipBlue, kSeconds);
  }
  return TRUE;  // nothing to send for another mode or an update without id
}

void CDlgTabProcessMgn::OnAdd() {
  if (m_bOrdering) return;
  // Holds the typed values across attempts: a failed save reopens the dialog with them instead of
  // an empty form.
  CDBProcessData working;
  CDlgProcessEdit dialog(this);
  for (;;) {
    dialog.m_process.Copy(working);
    if (dialog.DoModal() != IDOK) return;
    working.Copy(dialog.m_process);
    CDBProcessList active;
    active.RequestList(0);
    // Places the new process after the active ones. The list is fetched afresh at each attempt, so
    // with 12 active processes the new one gets 13, even if the count changed while the dialog was
    // open.
    working.iSort = active.GetCount() + 1;
    if (SaveProcess(working, 1)) {
      FillProcessGrid(IsShowDisabled(), working.ID);
      PageHost().m_bProcessListChanged = FALSE;
      return;
    }
  }
}

// Edits the row under the cursor, not the whole selection. The dialog works on a copy, so
// cancelling leaves the application's record untouched.
void CDlgTabProcessMgn::OnEdit() {
  CBCGPGridRow* current = m_grid.GetCurSel();
  if (!current) {
    ShowColoredTip(u"请选择需要修改的工序！", kTipRed, kSeconds);
    return;
  }
  m_curProcessId = RowId(current->GetRowIndex());
  CDBProcessData working;
  if (m_curProcessId != 0) {
    // Searches the active list alone, so choosing a disabled process ends with the not-found tip.
    const auto* found = DBFindById64<CDBProcessData>(PageHost().g_processList, m_curProcessId);
    if (!found) {
      ShowColoredTip(u"找不到相关工序！", kTipRed, kSeconds);
      return;
    }
    working.Copy(*found);
  }
  CDlgProcessEdit dialog(this);
  for (;;) {
    dialog.m_process.Copy(working);
    if (dialog.DoModal() != IDOK) return;
    working.Copy(dialog.m_process);
    // Puts the id back after the copy from the dialog, since the update is addressed by it.
    working.ID = m_curProcessId;
    if (SaveProcess(working, 2)) {
      FillProcessGrid(IsShowDisabled(), m_curProcessId);
      PageHost().m_bProcessListChanged = FALSE;
      return;
    }
  }
}

// ---- disable and restore -------------------------------------------------------------------

void CDlgTabProcessMgn::OnDisable() {
  if (HasRight(kDisableRight)) ChangeState(1);
}

void CDlgTabProcessMgn::OnRestore() { ChangeState(0); }

// Changes all selected rows with one request and, once the service accepts, moves the records
// between the two lists locally instead of fetching them again. When the request fails both lists
// stay as they were.
void CDlgTabProcessMgn::ChangeState(int deleted) {
  if (m_bOrdering) return;
  const BOOL disable = deleted == 1;
  // The ids are taken before the question is shown, so the request covers exactly the rows counted
  // in it.
  const std::vector<long long> ids = SelectedIds();
  if (ids.empty()) {
    ShowColoredTip(disable ? u"请选择需要禁用的工序！" : u"请选择需要还原的工序！", kTipRed, kSeconds);
    return;
  }
  CString question;
  question.Format(disable ? u"确认禁用选中的 %d 个工序？" : u"确认还原选中的 %d 个工序？",
                  static_cast<int>(ids.size()));
  if (ShowMessageBoxFor(this, question, u"确认", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  if (!CDBProcessData::RequestUpdateState(ids, PageHost().g_factoryCode, deleted)) {
    ShowColoredTip(u"操作失败！", kTipRed, kSeconds);
    ApplyButtonRule();
    return;
  }
  // Disabling moves records from the application's list to m_disabledList, and restoring moves
  // them the other way.
  CDBProcessList& source = disable ? PageHost().g_processList : m_disabledList;
  CDBProcessList& target = disable ? m_disabledList : PageHost().g_processList;
  for (long long id : ids) {
    // A selected row already in the wanted state is not in the source list, so nothing is copied
    // for it. With three rows selected, one of them already disabled, disabling moves two.
    if (auto* record = DBFindById64<CDBProcessData>(source, id)) {
      record->bDeleted = deleted;
      // Must come before the removal below, which takes the record out of the list that holds it.
      AppendCopy(target, *record);
    }
    DBRemoveById64<CDBProcessData>(source, id);
  }
  // Copies were added at the tail, so the list is put back into sort order for others that walk
  // it.
  target.SortBySortIndex();
  FillProcessGrid(IsShowDisabled(), -1);
  ShowColoredTip(disable ? u"禁用成功！" : u"还原成功！", kTipBlue, kSeconds);
  ApplyButtonRule();
}

void CDlgTabProcessMgn::OnShowDisabled() { FillProcessGrid(IsShowDisabled(), -1); }

// Leaves both entries usable for a mixed selection, as at least one row fits each of them. With
// nothing selected both flags stay FALSE and both entries are greyed.
BOOL CDlgTabProcessMgn::PrepareContextMenu(CMenu& bar) {
  if (m_bOrdering || !bar.LoadMenu(IDR_PROCESS_CONTEXT)) return FALSE;
  CMenu* popup = bar.GetSubMenu(0);
  if (!popup) return FALSE;
  BOOL anyDisabled = FALSE, anyActive = FALSE;
  for (long long id : SelectedIds()) {
    if (DBFindById64<CDBProcessData>(m_disabledList, id))
      anyDisabled = TRUE;
    else
      anyActive = TRUE;
  }
  if (!anyDisabled) popup->EnableMenuItem(ID_PROCESS_MENU_RESTORE, MF_BYCOMMAND | MF_GRAYED);
  if (!anyActive || !HasRight(kDisableRight)) popup->EnableMenuItem(ID_PROCESS_MENU_DISABLE, MF_BYCOMMAND | MF_GRAYED);
  return TRUE;
}

void CDlgTabProcessMgn::OnContextMenu(CWnd* pWnd, CPoint point) {
  // Lets the menu appear just for the grid, comparing window handles when the pointer is not the
  // m_grid object itself.
  if (pWnd != &m_grid && (!pWnd || pWnd->GetSafeHwnd() != m_grid.GetSafeHwnd())) return;
  CMenu bar;
  if (!PrepareContextMenu(bar)) return;
  // The pop-up takes the first sub-menu over: the bar lets go of it.
  CMenu popup;
  popup.Attach(bar.GetSubMenu(0)->GetSafeHmenu());
  // RemoveMenu detaches the sub-menu without destroying it, unlike DeleteMenu. Without this step
  // both bar and popup would destroy the same handle when they go out of scope.
  bar.RemoveMenu(0, MF_BYPOSITION);
  TrackBcgPopupMenu(this, &popup, point.x, point.y);
}

LRESULT CDlgTabProcessMgn::OnTabActivated(WPARAM, LPARAM) {
  // The handle test skips activations that arrive before the controls are attached.
  if (PageHost().m_bProcessListChanged && m_chkShowDisabled.GetSafeHwnd()) FillProcessGrid(IsShowDisabled(), 0);
  return 0;
}

LRESULT CDlgTabProcessMgn::OnGridLButtonDown(WPARAM wParam, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  // Clicks with a negative row number belong to no data row and leave the selection alone.
  if (wParam == IDC_PROCESS_GRID && cell && cell->nRow >= 0) m_grid.SelectRow(cell->nRow);
  return 0;
}

// ---- the order -----------------------------------------------------------------------------

void CDlgTabProcessMgn::OnEditOrder() {
  // Set before ApplyButtonRule, which reads it to grey the add, restore and disable buttons.
  m_bOrdering = TRUE;
  ApplyButtonRule();
  for (UINT id : {IDC_PROCESS_SAVE_ORDER, IDC_PROCESS_CANCEL_ORDER, IDC_PROCESS_HINT}) ShowControl(id, TRUE);
  // Hiding the show-disabled box keeps the set of rows fixed while the user drags, which
  // SortEntries relies on when it reads that box.
  for (UINT id : {IDC_PROCESS_SHOW_DISABLED, IDC_PROCESS_EDIT_ORDER}) ShowControl(id, FALSE);
  Layout();
  m_grid.PrepareRowDrag();
}

// Reverses OnEditOrder: dragging off, buttons enabled by the rule again, and the two control
// groups swapped back.
void CDlgTabProcessMgn::LeaveOrdering() {
  m_bOrdering = FALSE;
  m_grid.EnableDragSelection(FALSE);
  m_grid.EnableRowDragAndDrop(FALSE);
  ApplyButtonRule();
  for (UINT id : {IDC_PROCESS_SAVE_ORDER, IDC_PROCESS_CANCEL_ORDER, IDC_PROCESS_HINT}) ShowControl(id, FALSE);
  for (UINT id : {IDC_PROCESS_SHOW_DISABLED, IDC_PROCESS_EDIT_ORDER}) ShowControl(id, TRUE);
  Layout();
}

void CDlgTabProcessMgn::OnCancelOrder() {
  m_bOrdering = FALSE;
  // Dragging changes rows but no iSort, so refilling from the lists brings back the last saved
  // order.
  FillProcessGrid(IsShowDisabled(), -1);
  LeaveOrdering();
}

// Numbers the rows from 1 in their present order. Hidden disabled processes continue the count in
// their list order, so their numbers do not collide with visible ones: three rows get 1 to 3, and
// two hidden processes get 4 and 5.
std::vector<std::pair<long long, int>> CDlgTabProcessMgn::SortEntries() const {
  std::vector<std::pair<long long, int>> entries;
  int next = 1;
  for (int r = 0; r < m_grid.GetRowCount(); ++r) entries.emplace_back(RowId(r), next++);
  // When the disabled processes are shown they are already among the rows, and adding them again
  // would give them two numbers.
  if (!IsShowDisabled()) {
    for (POSITION pos = m_disabledList.GetHeadPosition(); pos != nullptr;)
      if (const auto* record = dynamic_cast<const CDBProcessData*>(m_disabledList.GetNext(pos)))
        entries.emplace_back(record->ID, next++);
  }
  return entries;
}

void CDlgTabProcessMgn::OnSaveOrder() {
  m_bOrdering = FALSE;
  const auto entries = SortEntries();
  if (!CDBProcessData::RequestSetSort(entries, PageHost().g_factoryCode)) {
    // The controls stay: the dragged rows stay, 保存 sends them again, 取消并返回 goes back.
    ShowColoredTip(u"保存顺序失败！", kTipRed, kSeconds);
    return;
  }
  ShowColoredTip(u"编辑顺序成功！", kTipBlue, kSeconds);
  CDBProcessList& active = PageHost().g_processList;
  // Runs after the service has accepted the order, so a failed request leaves the local sort
  // numbers unchanged. An id may belong to either list, so the active one is tried first and the
  // disabled one next.
  for (const auto& [id, sort] : entries) {
    CDBProcessData* record = DBFindById64<CDBProcessData>(active, id);
    if (!record) record = DBFindById64<CDBProcessData>(m_disabledList, id);
    if (record) record->iSort = sort;
  }
  // Both lists are sorted again because the loop changed numbers but moved no records; the grid
  // needs no refill, as its rows already stand in the new order.
  active.SortBySortIndex();
  m_disabledList.SortBySortIndex();
  LeaveOrdering();
}

// ---- printing ------------------------------------------------------------------------------

CString CDlgTabProcessMgn::TemplatePath() { return GetModuleFolderPath(u"Rpts\\工序管理\\工序管理.repx"); }

void CDlgTabProcessMgn::OnPrint() { PrintProcesses(FALSE); }

void CDlgTabProcessMgn::OnPrintPreview() { PrintProcesses(TRUE); }

// Reads the cells as displayed rather than the records, so flags print as their words and rows
// print in grid order.
CString CDlgTabProcessMgn::BuildPrintDataSet(BOOL bAll) {
  // The element names are what the print template binds to. The QR code element repeats the name
  // column, so the code carries the process name.
  static constexpr struct {
    const char16_t* element;
    int column;
  } kElements[] = {{u"工序名", kColName},
                   {u"工价", kColPrice},
                   {u"二维码", kColName},
                   {u"收发工序", kColSendReceive},
                   {u"上机", kColMachine},
                   {u"领纱", kColYarn},
                   {u"收发重量必填", kColWeightMust},
                   {u"ID", kColId}};
  PrintDataSetWriter writer;
  for (int r = 0; r < m_grid.GetRowCount(); ++r) {
    // Uses the same partly selected test as SelectedIds, so printing and disabling act on the same
    // rows.
    if (!bAll && !m_grid.IsRowSelected(r, FALSE)) continue;
    CBCGPGridRow* row = m_grid.GetRow(r);
    writer.Row("主单");
    for (const auto& element : kElements) {
      const CBCGPGridItem* item = row->GetItem(element.column);
      writer.Column(element.element, item ? CString(item->GetValue()) : CString());
    }
  }
  return writer.Text();
}

void CDlgTabProcessMgn::PrintProcesses(BOOL bPreview) {
  BOOL all = FALSE;
  // With a current row just the selected rows are printed; without one the user is asked whether
  // to print them all, and any answer but yes stops here.
  if (!m_grid.GetCurSel()) {
    if (ShowPromptBox(u"未选择数据是否全部打印?", MB_YESNO) != IDYES) return;
    all = TRUE;
  }
  CWaitCursor wait;
  CString templatePath = TemplatePath();
  if (!FileExists(templatePath)) {
    ShowColoredTip(templatePath + u"文件不存在！", kTipRed, kSeconds);
    return;
  }
  CString dataSet = BuildPrintDataSet(all);
  // Nothing to print, for instance when the grid has no rows.
  if (dataSet.IsEmpty()) return;
  PrintTemplateDataSet(templatePath, dataSet, bPreview);
}
