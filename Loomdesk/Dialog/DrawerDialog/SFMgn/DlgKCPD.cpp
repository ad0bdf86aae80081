/*
 * Runs the stock-taking page: the left grid lists the takings, the right grid the lines of the one
 * being shown, and the buttons start, save, end or cancel a taking. A taking counts as open while
 * its end date is empty, and this decides which buttons show and whether counts may be changed.
 * LoadTakings refills the list and selects the open taking; its return value is normally handed to
 * LoadLines. Typed counts live in the right grid until SaveLines collects them, so they must be
 * carried into m_lines before that grid is rebuilt from it.
 */
#include "DlgKCPD.h"

#include <glog/logging.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "AppHelpers.h"
#include "DlgBCGGrid.h"
#include "DlgKCPDInput.h"
#include "GridCtrlTableAttributeOp.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "ResourceTable.h"
#include "StandardResult.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgKCPD, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr int kTakingTipSeconds = 2;
constexpr int kLeftWidth = 300;
constexpr int kButtonRow = 50;
constexpr int kButtonWidth = 90;
constexpr char16_t kCountField[] = u"nJianshu_real";

void RegisterTakingTemplate() {
  using P = CDlgKCPD;
  // All buttons are registered at 0,0 because Layout gives them their real places once the panels
  // exist.
  RegisterPageTemplateOnce(P::IDD, 600, 320,
                           {ui::PushButton(u"取消盘点", P::IDC_KCPD_CANCEL, 0, 0, 50, 14),
                            ui::PushButton(u"开始盘点", P::IDC_KCPD_START, 0, 0, 50, 14),
                            ui::PushButton(u"结束盘点", P::IDC_KCPD_END, 0, 0, 50, 14),
                            ui::PushButton(u"保存", P::IDC_KCPD_SAVE, 0, 0, 50, 14),
                            ui::PushButton(u"打印表格", P::IDC_KCPD_PRINT, 0, 0, 50, 14),
                            ui::PushButton(u"盘点录入", P::IDC_KCPD_COUNT_ENTRY, 0, 0, 50, 14)},
                           u"库存盘点");
}

// The message of a refused request: its mesg, else the fallback.
CString RefusalText(const CStandardResult* result, const CString& fallback) {
  return result && !result->mesg.IsEmpty() ? result->mesg : fallback;
}

// The data key of a grid row index.
int RowKeyOf(CDlgBCGGrid& panel, int row) {
  // The cell calls of the panel take the data key, which need not equal the displayed row index.
  // Without a grid row the index itself serves as the key.
  CBCGPGridRow* gridRow = panel.GetGrid() ? panel.GetGrid()->GetRow(row) : nullptr;
  return gridRow ? static_cast<int>(gridRow->GetRowId()) : row;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgKCPD, CGridPage)
  ON_BN_CLICKED(IDC_KCPD_START, &CDlgKCPD::OnStart)
  ON_BN_CLICKED(IDC_KCPD_END, &CDlgKCPD::OnEnd)
  ON_BN_CLICKED(IDC_KCPD_SAVE, &CDlgKCPD::OnSave)
  ON_BN_CLICKED(IDC_KCPD_CANCEL, &CDlgKCPD::OnCancelTaking)
  ON_BN_CLICKED(IDC_KCPD_COUNT_ENTRY, &CDlgKCPD::OnCountEntry)
  ON_BN_CLICKED(IDC_KCPD_PRINT, &CDlgKCPD::OnPrint)
  ON_MESSAGE(UM_GRID_CLICK, &CDlgKCPD::OnGridClick)
  ON_MESSAGE(UM_GRID_ITEM_CHANGED, &CDlgKCPD::OnGridCellChanged)
END_MESSAGE_MAP()

CDlgKCPD::CDlgKCPD(CWnd* pParent) : CGridPage(IDD, pParent) { RegisterTakingTemplate(); }

CDlgKCPD::~CDlgKCPD() {
  // The panel windows are destroyed here while their C++ objects are still alive; the unique_ptr
  // members free the objects afterwards.
  for (CDlgBCGGrid* panel : {m_pLeft.get(), m_pRight.get()})
    if (panel && panel->GetSafeHwnd()) panel->DestroyWindow();
}

CString& CDlgKCPD::LastWarehouse() {
  static CString warehouse;
  return warehouse;
}

BOOL CDlgKCPD::OnInitDialog() {
  CGridPage::OnInitDialog();
  m_pSelected = nullptr;
  m_takings.DeleteAll();
  m_lines.DeleteAll();
  // Both panels must exist before the loading below, since LoadTakings and RebuildRightGrid fill
  // only a panel that is already there.
  m_pLeft = CreatePanel(tablekey::KCPD_LEFT);
  m_pRight = CreatePanel(tablekey::KCPD_RIGHT);
  LoadLines(LoadTakings());
  Layout();
  return TRUE;
}

std::unique_ptr<CDlgBCGGrid> CDlgKCPD::CreatePanel(CTableKey key) {
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, attr);
  auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
  panel->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  panel->SetWindowText(key.Text());
  panel->SetTableConfigName(key);
  panel->SetForwardEnter(TRUE);
  panel->SetTableAttr(attr, 2);
  panel->RefreshGrid(TRUE);
  panel->ShowWindow(SW_SHOW);
  return panel;
}

void CDlgKCPD::Layout() {
  // Nothing is placed until both panels have been created.
  if (!m_pLeft || !m_pRight) return;
  CRect client;
  GetClientRect(&client);
  // A client area of 1000 x 600 gives grids 550 high, the right one at x = 305 and 695 wide. The
  // buttons then stand at y = 562 and x = 305, 403, 501, 599 and 697, with start and end sharing
  // 403.
  const int height = std::max(0, client.Height() - kButtonRow);
  m_pLeft->MoveWindow(client.left, client.top, kLeftWidth, height);
  m_pRight->MoveWindow(client.left + kLeftWidth + 5, client.top, std::max(0, client.Width() - kLeftWidth - 5), height);
  const int y = client.bottom - kButtonRow + 12;
  int x = client.left + kLeftWidth + 5;
  // 开始盘点 stands where 结束盘点 stands; only one of them shows.
  for (UINT id : {IDC_KCPD_CANCEL, IDC_KCPD_END, IDC_KCPD_SAVE, IDC_KCPD_PRINT, IDC_KCPD_COUNT_ENTRY}) {
    if (CWnd* button = GetDlgItem(id)) button->MoveWindow(x, y, kButtonWidth, 26);
    if (id == IDC_KCPD_END)
      if (CWnd* start = GetDlgItem(IDC_KCPD_START)) start->MoveWindow(x, y, kButtonWidth, 26);
    x += kButtonWidth + 8;
  }
  UpdateButtons();
}

// Looks through the whole list and not at the selection, so the buttons keep showing an open
// taking while an ended one is selected.
bool CDlgKCPD::TakingOpen() const {
  for (int i = 0; i < static_cast<int>(m_takings.GetCount()); ++i)
    if (const CDBInventoryRecordData* taking = m_takings.GetAtIndex(i); taking && taking->dDateEnd.IsEmpty())
      return true;
  return false;
}

void CDlgKCPD::UpdateButtons() {
  const bool open = TakingOpen();
  for (UINT id : {IDC_KCPD_END, IDC_KCPD_CANCEL})
    if (CWnd* button = GetDlgItem(id)) button->ShowWindow(open ? SW_SHOW : SW_HIDE);
  if (CWnd* start = GetDlgItem(IDC_KCPD_START)) start->ShowWindow(open ? SW_HIDE : SW_SHOW);
}

int CDlgKCPD::LoadTakings() {
  m_takings.DeleteAll();
  // The selection points into m_takings, so it is dropped with the old entries and set again only
  // from the new list.
  m_pSelected = nullptr;
  m_takings.RequestList(PageHost().g_factoryCode);
  if (m_pLeft) {
    GridTableMap rows;
    m_takings.ToTableRows(rows);
    m_pLeft->SetTableData(rows);
    m_pLeft->RefreshGrid(TRUE);
  }
  // The first taking without an end date becomes the selection and its ID the result; 0 means none
  // is open. The right grid is not touched here.
  for (int i = 0; i < static_cast<int>(m_takings.GetCount()); ++i)
    if (CDBInventoryRecordData* taking = m_takings.GetAtIndex(i); taking && taking->dDateEnd.IsEmpty()) {
      m_pSelected = taking;
      return taking->ID;
    }
  return 0;
}

void CDlgKCPD::LoadLines(int id) {
  m_lines.DeleteAll();
  // An id of 0 sends no request and simply leaves the right grid empty. The selection is not
  // changed, so callers set it themselves.
  if (id != 0) {
    ShowLoadingDialog(1);
    m_lines.RequestList(id);
    HideLoadingDialog();
  }
  RebuildRightGrid(false);
}

void CDlgKCPD::RebuildRightGrid(bool zeroCounted) {
  if (!m_pRight) return;
  GridTableMap rows;
  m_lines.ToTableRows(rows, zeroCounted);
  m_pRight->SetTableData(std::move(rows));
  m_pRight->RefreshGrid(TRUE);
}

void CDlgKCPD::SetCountEditable(BOOL editable) {
  if (!m_pRight) return;
  tag_GridCtrl_TableAtrri attr;
  // The attributes are read back from the grid so that only the edit flags differ when they are
  // set again.
  m_pRight->GetTableAttrFromGrid(attr);
  if (auto column = attr.mapColumns.find(kCountField); column != attr.mapColumns.end())
    column->second.isEdit = editable ? 1 : 0;
  // Locking closes just the count column; the grid-wide edit flag is switched on here but not off.
  if (editable) attr.isEnableEdit = 1;
  m_pRight->SetTableAttr(attr, 2);
  m_pRight->RefreshGrid(TRUE);
}

LRESULT CDlgKCPD::OnGridClick(WPARAM wParam, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  if (!m_pLeft || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pLeft.get() || !cell || cell->nRow < 0) return 0;
  // The open taking's counts are saved before another one is shown.
  if (m_pSelected && m_pSelected->dDateEnd.IsEmpty()) OnSave();
  CString text;
  m_pLeft->GetCellText(text, RowKeyOf(*m_pLeft, cell->nRow), u"ID");
  const int id = CountEntryNumber(text);
  LoadLines(id);
  // The selection is looked up again by ID because OnSave may have reloaded m_takings. An ID
  // without a match leaves no selection, and the counts are then locked below.
  m_pSelected = nullptr;
  for (int i = 0; i < static_cast<int>(m_takings.GetCount()); ++i)
    if (CDBInventoryRecordData* taking = m_takings.GetAtIndex(i); taking && taking->ID == id) m_pSelected = taking;
  SetCountEditable(m_pSelected && m_pSelected->dDateEnd.IsEmpty());
  return 0;
}

LRESULT CDlgKCPD::OnGridCellChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!m_pRight || reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pRight.get() || !info || info->nRow < 0 ||
      info->nCol < 0)
    return 0;
  // Changes in other columns need no check, as only the real count has to be digits.
  if (m_pRight->GetColumnFieldId(info->nCol) != kCountField) return 0;
  const int key = RowKeyOf(*m_pRight, info->nRow);
  CString text;
  m_pRight->GetCellText(text, key, kCountField);
  // A count that is not digits is emptied at once; SaveLines checks the counts again before
  // sending them.
  if (IsCountDigits(text)) return 0;
  m_pRight->SetCellText(CString(), key, kCountField);
  ShowColoredTip(u"请输入数字！", kTipRed, kTakingTipSeconds);
  return 0;
}

void CDlgKCPD::OnStart() {
  if (TakingOpen()) {
    ShowPromptBox(u"请结束上次盘点记录后重新开始盘点！", 0);
    return;
  }
  const std::unique_ptr<CStandardResult> started = CDBInventoryRecordData::RequestStart();
  if (!started || !started->IsSuccess()) {
    ShowColoredTip(RefusalText(started.get(), u"开始盘点失败，请重试！"), kTipRed, kTakingTipSeconds);
    return;
  }
  const auto begin = std::chrono::steady_clock::now();
  // The new taking is found through its empty end date in the freshly read list, so the list must
  // be read before its lines are requested.
  const int id = LoadTakings();
  SetCountEditable(TRUE);
  LoadLines(id);
  LOG(INFO) << "2.结束时间计算:"
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
  UpdateButtons();
}

// Callers go on to use m_pSelected without a null test, so this check has to come first in each of
// them.
bool CDlgKCPD::CheckSelectedOpen() {
  if (!m_pSelected) {
    ShowColoredTip(u"没有选择盘点记录！", kTipRed, kTakingTipSeconds);
    return false;
  }
  if (!m_pSelected->dDateEnd.IsEmpty()) {
    ShowMessageBoxFor(this, u"当前盘点记录已完结，禁止修改！", u"错误", MB_OK | MB_ICONERROR);
    return false;
  }
  return true;
}

CDlgKCPD::SaveResult CDlgKCPD::SaveLines() {
  GridTableMap rows;
  if (m_pRight) m_pRight->GetTableData(rows);
  // -1 means that no bad count was found. Otherwise it is a row index from 0, so 4 is told to the
  // user as row 5, and nothing is sent.
  std::int64_t badRow = -1;
  const CString body = CollectTakingLines(rows, m_lines, &badRow);
  if (badRow >= 0) {
    CString text;
    text.Format(u"第 %lld 行的实际件数：请输入数字！", static_cast<long long>(badRow + 1));
    ShowColoredTip(text, kTipRed, kTakingTipSeconds);
    return SaveResult::BadCount;
  }
  const std::unique_ptr<CStandardResult> saved = CDBInventoryRecordsDataList::RequestSave(m_pSelected->ID, body);
  if (!saved || !saved->IsSuccess()) return SaveResult::Refused;
  // The provisional ids start over only after an accepted save; after a refusal the added lines
  // are still on the page and the numbering goes on.
  m_provisionalIds.Restart();
  return SaveResult::Saved;
}

void CDlgKCPD::OnSave() {
  if (!CheckSelectedOpen()) return;
  switch (SaveLines()) {
    case SaveResult::BadCount:
      return;
    case SaveResult::Refused:
      ShowTipPopup(u"保存失败，请重试！", 1, kTakingTipSeconds);
      return;
    case SaveResult::Saved:
      ShowColoredTip(u"保存成功！", kTipRed, kTakingTipSeconds);
      // Reading back replaces both the list and the lines with what the service now holds, and
      // selects the open taking again.
      LoadLines(LoadTakings());
      return;
  }
}

void CDlgKCPD::OnEnd() {
  if (!CheckSelectedOpen()) return;
  const auto begin = std::chrono::steady_clock::now();
  CString question;
  question.Format(u"是否结束 %s 盘点记录？", m_pSelected->dDateStart.GetString());
  if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
  // The counts on screen are saved before the taking is ended, because an ended taking can no
  // longer be changed. A bad count or a refused save therefore stops the ending.
  const SaveResult saved = SaveLines();
  if (saved == SaveResult::BadCount) return;
  if (saved == SaveResult::Refused) {
    ShowTipPopup(u"操作失败，请重试！", 1, kTakingTipSeconds);
    UpdateButtons();
    return;
  }
  const int id = m_pSelected->ID;
  const std::unique_ptr<CStandardResult> ended = CDBInventoryRecordData::RequestEnd(id);
  if (!ended || !ended->IsSuccess()) {
    // The counts went in: the lines are read back (the new ones with their ids), the taking stays open.
    ShowTipPopup(u"盘点数量已保存，但盘点记录未能结束，请重试！" + RefusalText(ended.get(), CString()), 1,
                 kTakingTipSeconds);
    LoadLines(LoadTakings());
    UpdateButtons();
    return;
  }
  ShowColoredTip(u"操作成功！", kTipRed, kTakingTipSeconds);
  SetCountEditable(FALSE);
  // The ended taking's lines stay on view: LoadTakings refreshes only the left grid, and clearing
  // the selection afterwards makes the user click a taking before working on it.
  LoadLines(id);
  LoadTakings();
  m_pSelected = nullptr;
  UpdateButtons();
  LOG(INFO) << "3.结束时间计算:"
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin).count();
}

void CDlgKCPD::OnCancelTaking() {
  int openId = 0, nextId = 0;
  for (int i = 0; i < static_cast<int>(m_takings.GetCount()); ++i) {
    const CDBInventoryRecordData* taking = m_takings.GetAtIndex(i);
    // The taking to cancel is the first open one in the list, whichever is selected. With 12 open
    // and followed by 11, openId becomes 12 and nextId 11, whose lines are shown afterwards; with
    // nothing following, nextId stays 0 and the right grid is emptied.
    if (!taking || !taking->dDateEnd.IsEmpty()) continue;
    openId = taking->ID;
    if (const CDBInventoryRecordData* after = m_takings.GetAtIndex(i + 1)) nextId = after->ID;
    break;
  }
  if (openId <= 0) return;
  if (ShowPromptBox(u"确定取消当前盘点记录吗？取消后其盘点明细将一并删除。", MB_YESNO) != IDYES) return;
  const std::unique_ptr<CStandardResult> cancelled = CDBInventoryRecordData::RequestCancel(openId);
  if (!cancelled || !cancelled->IsSuccess()) {
    ShowColoredTip(RefusalText(cancelled.get(), u"取消盘点失败，请重试！"), kTipRed, kTakingTipSeconds);
    return;
  }
  m_pSelected = nullptr;
  LoadTakings();
  UpdateButtons();
  LoadLines(nextId);
}

void CDlgKCPD::OnCountEntry() {
  if (!CheckSelectedOpen()) return;
  CDlgKCPDInput entry(nullptr);
  entry.m_strWarehouse = LastWarehouse();
  // A cancelled dialog or one without entries changes nothing, not even the remembered warehouse.
  if (entry.DoModal() != IDOK || entry.m_entries.GetCount() == 0) return;
  GridTableMap rows;
  if (m_pRight) m_pRight->GetTableData(rows);
  // Counts typed into the grid are not yet in m_lines. They are carried over before the merge,
  // since the rebuild below would otherwise overwrite them.
  CarryCountedPieces(rows, m_lines);
  LastWarehouse() = entry.m_strWarehouse;
  // The merge changes only m_lines in memory; the service gets the result with the next save or
  // ending.
  MergeCountEntries(m_lines, entry.m_entries, entry.m_bAccumulate != FALSE, m_pSelected->ID, m_provisionalIds);
  RebuildRightGrid(true);
}

void CDlgKCPD::OnPrint() {
  // Printing is left to the right panel, which receives the preview command as if from its own
  // menu.
  if (m_pRight && m_pRight->GetSafeHwnd()) m_pRight->SendMessage(WM_COMMAND, ID_GRID_PRINT_PREVIEW, 0);
}
