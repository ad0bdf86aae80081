/*
 * Maintains the accessories: a grid of all or of those whose number contains the search text, with
 * a pop-up for adding and editing and a delete for one or many rows. QueryRecords fetches the
 * complete list into m_accessories, and FuliaoRowsMatching filters it locally and builds the row
 * index the pictures rely on. OnEdit finds the selected row's record in m_accessories by ID. The
 * pop-up can trigger a new query while it is open, so it is given a copy and not the list's own
 * record.
 */
#include "DlgFuliaoMgn.h"

#include <cstdlib>
#include <vector>

#include <glog/logging.h>

#include "AppHelpers.h"
#include "ControlRow.h"
#include "DialogTemplate.h"
#include "DlgFuliaoMgnChild.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridMessages.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgFuliaoMgn, CMainPictureListPage)

namespace ui = loom::ui;

namespace {

constexpr int kFuliaoRowHeight = 25;

// A missing column reads as "", the same as an empty cell.
CString FuliaoRowText(const GridRowMap& row, const char16_t* field) {
  const auto cell = row.find(field);
  return cell == row.end() ? CString() : cell->second.m_strText;
}

CString FuliaoIdList(const CDBFileInfoList& files) {
  CString ids;
  for (int i = 0; i < files.GetCount(); ++i)
    if (const CDBFileInfoData* file = files.At(i)) {
      CString one;
      one.Format(u"%lld,", file->ID);
      ids += one;
    }
  // Files 7 and 9 give "7,9," in the loop and "7,9" here; an empty list gives "".
  ids.TrimRight(u',');
  return ids;
}

}  // namespace

const MainPictureLibrary& FuliaoMainPictureLibrary() {
  // The accessory stock page uses this same object, so a change here affects the pictures and the
  // row index of both pages.
  static const MainPictureLibrary library{u"辅料库", u"辅料库/", u"/图片文件", u"cFuliaoNo"};
  return library;
}

// Replaces the contents of rows with the accessories whose cFuliaoNo contains the text, ignoring
// case: "ab" finds "XAB-1". An empty text keeps them all.
void FuliaoRowsMatching(const CDBFuliaoMgnList& accessories, const CString& text, GridTableMap& rows,
                        MainPictureRowIndex& index) {
  rows.clear();
  accessories.ToTableRows(rows);
  if (!text.IsEmpty()) {
    CString wanted = text;
    wanted.MakeLower();
    GridTableMap kept;
    for (auto& [key, row] : rows) {
      CString number = FuliaoRowText(row, u"cFuliaoNo");
      number.MakeLower();
      // Kept rows are numbered again from 0 without gaps: if rows 3 and 7 match, they become 0 and
      // 1.
      if (number.Find(wanted) >= 0) kept.emplace(static_cast<std::int64_t>(kept.size()), std::move(row));
    }
    rows = std::move(kept);
  }
  // Built last, because the filter has changed the keys; an index over the unfiltered rows would
  // send pictures to the wrong ones.
  index.Build(rows, FuliaoMainPictureLibrary().keyColumn);
}

BEGIN_MESSAGE_MAP(CDlgFuliaoMgn, CMainPictureListPage)
  ON_WM_DESTROY()
  ON_NOTIFY(NM_RETURN, IDC_FULIAOMGN_SEARCH, &CDlgFuliaoMgn::OnSearchReturn)
  ON_MESSAGE(UM_GRID_DBLCLK, &CDlgFuliaoMgn::OnGridDblClick)
END_MESSAGE_MAP()

CDlgFuliaoMgn::CDlgFuliaoMgn(CWnd* pParent) : CMainPictureListPage(IDD, FuliaoMainPictureLibrary(), pParent) {
  // All controls start at 0,0; LayoutControls gives them their real places once the window exists.
  RegisterPageTemplateOnce(
      IDD, 800, 400,
      {ui::EditText(IDC_FULIAOMGN_SEARCH, 0, 0, 100, 14), ui::PushButton(u"查询", IDC_FULIAOMGN_QUERY, 0, 0, 50, 14),
       ui::PushButton(u"添加", IDC_FULIAOMGN_ADD, 0, 0, 50, 14),
       ui::PushButton(u"修改", IDC_FULIAOMGN_EDIT, 0, 0, 50, 14),
       ui::PushButton(u"删除", IDC_FULIAOMGN_DELETE, 0, 0, 50, 14)},
      u"辅料维护");
}

CDlgFuliaoMgn::~CDlgFuliaoMgn() = default;

void CDlgFuliaoMgn::DoDataExchange(CDataExchange* pDX) {
  CMainPictureListPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FULIAOMGN_SEARCH, m_editSearch);
}

BOOL CDlgFuliaoMgn::OnInitDialog() {
  CMainPictureListPage::OnInitDialog();
  m_editSearch.EnableSearchMode(TRUE, u"辅料编号查询");
  m_editSearch.SetNotifyWnd(this);
  // The grid comes first, since both the query and the layout return at once without its window.
  InitGrid();
  QueryRecords();
  LayoutControls();
  return TRUE;
}

void CDlgFuliaoMgn::InitGrid() {
  if (!m_pGrid) m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  // The field settings are applied under the table key before the attributes are read with that
  // key.
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(kFieldTable, tablekey::XML_TABLE_FuliaoMgn, nullptr);
  tag_GridCtrl_TableAtrri style;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_TABLE_FuliaoMgn, style);
  style.isMultiRowSelect = 1;  // 删除 works on the checked rows
  if (!m_pGrid->GetSafeHwnd()) m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetTableAttr(style, 2);
  m_pGrid->SetTableConfigName(tablekey::XML_TABLE_FuliaoMgn);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgFuliaoMgn::LayoutControls() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd() || !m_editSearch.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  PlaceControlRow(*this, client.left, client.top + 5, kFuliaoRowHeight,
                  {{IDC_FULIAOMGN_SEARCH, 5, 120},
                   {IDC_FULIAOMGN_QUERY, 130, 80},
                   {IDC_FULIAOMGN_ADD, 215, 80},
                   {IDC_FULIAOMGN_EDIT, 300, 80},
                   {IDC_FULIAOMGN_DELETE, 385, 80}});
  // The grid starts 5 from the left and runs to the right and bottom edges: in 800 by 600 it is
  // 795 by 565.
  m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 35, client.Width() - 5, client.Height() - 35,
                        SWP_NOZORDER | SWP_SHOWWINDOW);
}

// ---- the query ---------------------------------------------------------------------------------

void CDlgFuliaoMgn::QueryRecords() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  // A failed request empties the list, so OnEdit cannot find records that the grid no longer
  // shows.
  if (!m_accessories.RequestList()) m_accessories.DeleteAll();
  CString text;
  m_editSearch.GetWindowText(text);
  text.Trim();
  GridTableMap rows;
  FuliaoRowsMatching(m_accessories, text, rows, m_rowIndex);
  CString ids;
  // Collected from the filtered rows, so pictures are requested just for what is shown. This must
  // precede SetTableData, which takes the rows away.
  for (const auto& [key, row] : rows) ids += FuliaoRowText(row, u"ID") + u",";
  ids.TrimRight(u',');
  m_pGrid->SetTableData(std::move(rows));
  m_pGrid->RefreshGrid(TRUE);
  // The rows are shown; their pictures follow from a worker.
  m_pictures.DeleteAll();
  if (!ids.IsEmpty() && m_pictures.RequestFuliaosMainPic(ids)) StartPictures();
  HideLoadingDialog();
}

// ---- commands ----------------------------------------------------------------------------------

void CDlgFuliaoMgn::RunPopUp(const CDBFuliaoMgnData* accessory) {
  CDlgFuliaoMgnChild popUp(this);
  if (accessory) popUp.SetFuliaoData(*accessory);
  // Lets the pop-up refresh this page while it is still open; the query after IDOK covers the
  // normal end.
  popUp.SetOwnerPage([this] { QueryRecords(); });
  if (popUp.DoModal() == IDOK) QueryRecords();
}

void CDlgFuliaoMgn::OnAdd() { RunPopUp(nullptr); }

void CDlgFuliaoMgn::OnEdit() {
  if (!m_pGrid) return;
  GridRowMap selected;
  if (!m_pGrid->GetCurSelRowData(selected) || selected.empty()) {
    ShowTipPopup(u"请选择数据!", 2, 2);
    return;
  }
  CString idText;
  m_pGrid->GetCurSelCellText(idText, u"ID");
  // Text that is not a number gives 0; the search below then decides whether the list holds such
  // an ID.
  const long long id = std::atoll(idText.ToUtf8().c_str());
  const CDBFuliaoMgnData* found = nullptr;
  // The loop ends at the first match, and entries of another type are passed over by the cast.
  for (POSITION pos = m_accessories.GetHeadPosition(); pos && !found;) {
    const auto* accessory = dynamic_cast<const CDBFuliaoMgnData*>(m_accessories.GetNext(pos));
    if (accessory && accessory->ID == id) found = accessory;
  }
  // A row the list does not hold would open as a new accessory.
  if (!found) {
    ShowTipPopup(u"数据异常！", 1, 2);
    return;
  }
  // A refresh from the pop-up refills m_accessories and could free the found record; the copy
  // lives until RunPopUp returns.
  CDBFuliaoMgnData copy;
  copy.CopyFrom(found);
  RunPopUp(&copy);
}

void CDlgFuliaoMgn::OnDelete() {
  if (!m_pGrid) return;
  GridTableMap rows;
  m_pGrid->GetCheckedRowsData(rows);
  if (rows.empty()) {
    GridRowMap selected;
    // With no row checked the selected row is deleted instead; once a row is checked, the
    // selection is ignored.
    if (m_pGrid->GetCurSelRowData(selected) && !selected.empty()) rows[0] = std::move(selected);
  }
  if (rows.empty()) {
    ShowTipPopup(u"请选择数据!", 2, 2);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  CString refused;
  for (const auto& [key, row] : rows) {
    CDBFuliaoMgnData accessory;
    accessory.FromTableRow(row);
    // The pictures go only once the accessory is gone, so a refused delete keeps them.
    CDBFileInfoList files;
    // The files are listed before the delete. An accessory without a positive ID is not asked for,
    // and a failed listing skips the picture removal below.
    const BOOL listed = accessory.ID > 0 && files.RequestFuliaoFiles(accessory.ID, kFileFuliaoPicture);
    if (!accessory.RequestDelete()) {
      // Refused numbers are joined for the final tip: "A1" and then "B2" give "A1、B2". The loop
      // goes on, so one refusal does not hold up the others.
      refused += (refused.IsEmpty() ? CString() : CString(u"、")) + accessory.cFuliaoNo;
      continue;
    }
    if (listed && files.GetCount() > 0) files.RequestDeleteFuliaoFiles(accessory.ID, FuliaoIdList(files));
  }
  if (refused.IsEmpty())
    ShowTipPopup(u"删除成功！", 0, 2);
  else
    ShowTipPopup(u"以下辅料删除失败：" + refused, 1, 3);
  // Runs even after refusals, because other rows of the same command may have been deleted.
  QueryRecords();
}

// ---- messages ----------------------------------------------------------------------------------

void CDlgFuliaoMgn::OnDestroy() {
  // The picture work ends first, then the grid it fills, and the base class handles the message
  // last.
  StopPictures();
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  CMainPictureListPage::OnDestroy();
}

LRESULT CDlgFuliaoMgn::OnGridDblClick(WPARAM, LPARAM lParam) {
  const auto* cell = reinterpret_cast<const GridCellRecord*>(lParam);
  // A negative row means the double click hit no data row, so it is ignored.
  if (cell && cell->nRow > -1 && m_pGrid) OnEdit();
  return 0;
}
