/*
 * Shows the colour numbers one page at a time in a grid and runs search, the zero-stock filter,
 * adding, editing, deleting and importing on them. Each reload goes through QueryRecords, which
 * counts the matches, settles the page, fetches it, fills the grid and then asks for the main
 * pictures. m_colours holds the fetched records, where OnEdit finds the one to edit, and
 * m_rowIndex is rebuilt whenever the grid gets a new table. The grid must be created before layout
 * and query, as both return at once without its window.
 */
#include "DlgColorMgn.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <glog/logging.h>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "ControlRow.h"
#include "DBPersonInfo.h"
#include "DialogTemplate.h"
#include "DlgColorInfo.h"
#include "FieldSettingsReapply.h"
#include "FileDownloadRecord.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgColorMgn, CMainPictureListPage)

namespace ui = loom::ui;

namespace {

constexpr int kColorEditRight = 122;
constexpr int kColorDeleteRight = 121;
constexpr int kColorRowHeight = 25;

// A missing column and an empty cell both read as ""; present tells them apart, which OnDelete
// uses to skip rows without a name or an ID.
CString RowText(const GridRowMap& row, const char16_t* field, bool* present = nullptr) {
  const auto cell = row.find(field);
  if (present) *present = cell != row.end();
  return cell == row.end() ? CString() : cell->second.m_strText;
}

}  // namespace

const MainPictureLibrary& ColorMainPictureLibrary() {
  // Built at the first call and kept until the program ends, so the reference given to the base
  // class stays valid. Its keyColumn is also the column m_rowIndex is built on.
  static const MainPictureLibrary library{u"纱线库", u"纱线管理/", u"/图片文件", u"cColorName"};
  return library;
}

BEGIN_MESSAGE_MAP(CDlgColorMgn, CMainPictureListPage)
  ON_BN_CLICKED(IDC_COLORMGN_ZERO, &CDlgColorMgn::OnZeroClicked)
  ON_BN_CLICKED(IDC_COLORMGN_IMPORT, &CDlgColorMgn::OnImportClicked)
  ON_NOTIFY(NM_RETURN, IDC_COLORMGN_SEARCH, &CDlgColorMgn::OnSearchReturn)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgColorMgn::OnReapplyFieldSettings)
END_MESSAGE_MAP()

CDlgColorMgn::CDlgColorMgn(CWnd* pParent) : CMainPictureListPage(IDD, ColorMainPictureLibrary(), pParent) {
  // Registered in the constructor because the template must exist before a window is created from
  // IDD. The zero positions are placeholders; LayoutControls sets the real ones.
  RegisterPageTemplateOnce(
      IDD, 800, 400,
      {ui::EditText(IDC_COLORMGN_SEARCH, 0, 0, 100, 14), ui::PushButton(u"查询", IDC_COLORMGN_QUERY, 0, 0, 50, 14),
       ui::PushButton(u"添加", IDC_COLORMGN_ADD, 0, 0, 50, 14),
       ui::PushButton(u"修改", IDC_COLORMGN_EDIT, 0, 0, 50, 14),
       ui::PushButton(u"删除", IDC_COLORMGN_DELETE, 0, 0, 50, 14),
       ui::PushButton(u"导入", IDC_COLORMGN_IMPORT, 0, 0, 50, 14),
       ui::CheckBox(u"仅显示0库存色号", IDC_COLORMGN_ZERO, 0, 0, 100, 14)},
      u"原料管理");
}

CDlgColorMgn::~CDlgColorMgn() = default;

void CDlgColorMgn::DoDataExchange(CDataExchange* pDX) {
  CMainPictureListPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COLORMGN_SEARCH, m_editSearch);
  DDX_Control(pDX, IDC_COLORMGN_ZERO, m_btnZero);
}

BOOL CDlgColorMgn::OnInitDialog() {
  CMainPictureListPage::OnInitDialog();
  m_editSearch.EnableSearchMode(TRUE, u"色号查询");
  m_editSearch.SetNotifyWnd(this);
  // The list always opens with every colour number, whatever the box held last time.
  RegisterCtrlDefValue(IDC_COLORMGN_ZERO, u"0");
  m_btnZero.SetCheck(BST_UNCHECKED);
  // QueryRecords reads this member and not the box, so it is set before the first query.
  m_nJustZero = m_btnZero.GetCheck() == BST_CHECKED ? 1 : 0;
  // Order matters: without the grid window LayoutControls and QueryRecords return silently, and
  // the page would open empty.
  InitGrid();
  LayoutControls();
  QueryRecords(1);
  return TRUE;
}

void CDlgColorMgn::InitGrid() {
  // The field settings go in under the table key before the attributes are read back with the same
  // key.
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(kFieldTable, tablekey::XmlColorMgn, nullptr);
  tag_GridCtrl_TableAtrri style;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlColorMgn, style);
  style.isMultiRowSelect = 1;  // 删除 works on the checked rows
  // The grid object and its window are tested separately, so a repeated call reuses both and just
  // applies the settings again.
  if (!m_pGrid) {
    m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
    m_pGrid->EnablePaging(TRUE, 2);
  }
  if (!m_pGrid->GetSafeHwnd()) m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetWindowText(u"原料管理");
  m_pGrid->SetTableConfigName(tablekey::XmlColorMgn);
  m_pGrid->SetTableAttr(style, 2);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
}

void CDlgColorMgn::LayoutControls() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  PlaceControlRow(*this, client.left, client.top + 5, kColorRowHeight,
                  {{IDC_COLORMGN_SEARCH, 5, 160},
                   {IDC_COLORMGN_QUERY, 175, 80},
                   {IDC_COLORMGN_ADD, 265, 80},
                   {IDC_COLORMGN_EDIT, 355, 80},
                   {IDC_COLORMGN_DELETE, 445, 80},
                   {IDC_COLORMGN_IMPORT, 535, 80},
                   {IDC_COLORMGN_ZERO, 625, 160}},
                  SWP_NOZORDER | SWP_NOACTIVATE);
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // The rights are read at each layout, so a change of user or rights shows in the buttons at the
  // next layout.
  if (CWnd* edit = GetDlgItem(static_cast<int>(IDC_COLORMGN_EDIT)))
    edit->ShowWindow(user.HasPermission(kColorEditRight) ? SW_SHOW : SW_HIDE);
  if (CWnd* remove = GetDlgItem(static_cast<int>(IDC_COLORMGN_DELETE)))
    remove->ShowWindow(user.HasPermission(kColorDeleteRight) ? SW_SHOW : SW_HIDE);
  // In a client area of 800 by 600 the grid starts at 5,40 and measures 790 by 555, which leaves 5
  // free at the right and at the bottom.
  m_pGrid->SetWindowPos(nullptr, client.left + 5, client.top + 40, client.Width() - 10, client.Height() - 45,
                        SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the query ---------------------------------------------------------------------------------

void CDlgColorMgn::QueryRecords(int page) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  ShowLoadingDialog(1);
  CString keyword;
  m_editSearch.GetWindowText(keyword);
  const int rows = m_pGrid->GetPageRows();
  CDBListRequestBody body;
  ReadGridListQuery(*m_pGrid, GridSumTypes::Shown, RUNTIME_CLASS(CDBColorInfoData)).AddTo(body);
  if (!keyword.IsEmpty()) body.AddFuzzy(u"cColorName", keyword);
  // Count and list are requested with this same body; different conditions would make the page
  // numbers disagree with the rows.
  m_strLastBody = body.ToJson();
  // A negative count is taken as zero, so the paging works with an empty list.
  const int count = std::max(0, m_colours.RequestPagingCount(m_nJustZero, m_strLastBody));
  // The list request below uses the page returned here, not the one asked for, so it agrees with
  // the count just received.
  const int shown = m_paging.ApplyCount(count, rows, page);
  HttpData2Map footer;
  if (!m_colours.RequestPagingList(&footer, m_nJustZero, m_strLastBody, shown, rows)) {
    // A failed request clears records and footer together, so no sums stand under an empty grid.
    m_colours.DeleteAll();
    footer.clear();
  }
  GridTableMap table;
  m_colours.ToTableRows(table);
  // Built from the very table the grid receives, and before the pictures start, since the index
  // ties a colour number to its row key.
  m_rowIndex.Build(table, ColorMainPictureLibrary().keyColumn);
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetTableData(table);
  m_pGrid->SetFieldTextMap(footer);
  m_pGrid->RefreshGrid(TRUE);
  // The rows are shown; their pictures follow from a worker.
  StartColourPictures();
  HideLoadingDialog();
}

void CDlgColorMgn::StartColourPictures() {
  const CString ids = MainPictureOwnerIds(m_colours);
  // Cleared before the early return, so a page without records does not keep the previous page's
  // pictures.
  m_pictures.DeleteAll();
  if (ids.IsEmpty() || !m_pictures.RequestColorsMainPic(ids)) return;
  StartPictures();
}

// ---- commands ----------------------------------------------------------------------------------

void CDlgColorMgn::AppendSaved(const CDBColorInfoData& record) {
  if (!m_pGrid) return;
  GridTableMap data;
  m_pGrid->GetTableData(data);
  // Row keys count from 0, so the size is the next free key: with rows 0 to 19 the new row gets
  // 20.
  int n = static_cast<int>(data.size());
  GridRowMap row;
  record.ToTableRow(row);
  data[n] = std::move(row);
  m_pGrid->SetTableData(data);
  m_rowIndex.Build(data, ColorMainPictureLibrary().keyColumn);
  // Drawing is off while the grid refreshes and scrolls to the new row. Turning it on again does
  // not repaint by itself, hence the RedrawWindow below.
  m_pGrid->SendMessage(WM_SETREDRAW, FALSE, 0);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ScrollToTopAndDown(n);
  m_pGrid->SendMessage(WM_SETREDRAW, TRUE, 0);
  m_pGrid->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDlgColorMgn::OnAdd() {
  CDlgColorInfo editor(this);
  // Capturing this is sound because the editor is a local modal dialog and is gone before OnAdd
  // returns.
  editor.SetCallback([this](CDBColorInfoData& saved) { AppendSaved(saved); });
  if (editor.DoModal() == IDOK) QueryRecords(1);
}

void CDlgColorMgn::OnEdit() {
  if (!m_pGrid) return;
  CString idText;
  if (!m_pGrid->GetCurSelCellText(idText, u"ID") || idText.IsEmpty()) {
    ShowTipPopup(u"请选中一行", 2, 2);
    return;
  }
  CDBColorInfoData* colour = m_colours.FindByID(std::atoi(idText.ToUtf8().c_str()));
  if (!colour) {
    ShowTipPopup(u"数据异常！", 1, 2);
    return;
  }
  CDlgColorInfo editor(this);
  editor.editMode = TRUE;
  // The editor works on the record inside m_colours, so that list must not be refilled while the
  // dialog is open; the query waits until DoModal has returned.
  editor.record = colour;
  if (editor.DoModal() == IDOK) QueryRecords(1);
}

void CDlgColorMgn::OnDelete() {
  if (!m_pGrid) return;
  GridTableMap checked;
  m_pGrid->GetCheckedRowsData(checked);
  if (checked.empty()) {
    ShowTipPopup(u"请选择数据后操作", 2, 2);
    return;
  }
  if (ShowPromptBox(u"确定删除选中的色号？", MB_YESNO) != IDYES) return;
  // A second question, because deleting a colour number also removes its stock, its in and out
  // movements and its issue and return records.
  if (ShowPromptBox(u"删除色号会删除纱线库存、出入库记录、领用退回记录是否继续？", MB_YESNO) != IDYES) return;
  std::vector<CString> names;
  // The pictures are listed now and deleted only once the colours are gone, so that a refused
  // delete leaves every colour with its pictures.
  std::vector<std::pair<long long, CString>> pictures;
  for (const auto& [key, row] : checked) {
    bool named = false, hasId = false;
    const CString name = RowText(row, u"cColorName", &named);
    if (named) names.push_back(name);
    const CString idText = RowText(row, u"ID", &hasId);
    // Without an ID no pictures can be looked up, but the name collected above is still sent for
    // deletion.
    if (!hasId) continue;
    const long long id = std::atoll(idText.ToUtf8().c_str());
    CDBFileInfoList files;
    // A colour whose pictures cannot be listed, or that has none, is still deleted; it just adds
    // nothing to the picture list.
    if (!files.RequestColorFiles(id, kFileColorPicture) || files.GetCount() == 0) continue;
    CString ids;
    for (int i = 0; i < files.GetCount(); ++i)
      if (const CDBFileInfoData* file = files.At(i)) {
        CString one;
        one.Format(u"%lld,", file->ID);
        ids += one;
      }
    // Files 12 and 15 give "12,15," in the loop and "12,15" after the trim.
    ids.TrimRight(u',');
    if (!ids.IsEmpty()) pictures.emplace_back(id, ids);
  }
  const CDBPersonInfoData& user = PageHost().m_currentUser;
  // The user's own factory code takes precedence; the host's code is used when the user has none.
  const CString factory = user.cUCode.IsEmpty() ? PageHost().g_factoryCode : user.cUCode;
  // All names go in one request, so a failure stops the whole command before any picture is
  // deleted and without a new query.
  if (!CDBColorInfoDataList::RequestDelete(names, factory)) {
    ShowTipPopup(u"删除失败", 1, 2);
    return;
  }
  for (const auto& [id, ids] : pictures) {
    CDBFileInfoList files;
    files.RequestDeleteYarnFiles(id, ids);
  }
  ShowTipPopup(u"删除成功", 0, 2);
  QueryRecords(1);
}

void CDlgColorMgn::OnImport() {
  // The list is loaded again just when the import reports success.
  if (OpenColourImport()) QueryRecords(1);
}

// ---- messages ----------------------------------------------------------------------------------

void CDlgColorMgn::OnZeroClicked() {
  // The member is updated first because the query takes the filter from it.
  m_nJustZero = m_btnZero.GetCheck() == BST_CHECKED ? 1 : 0;
  QueryRecords(1);
}

void CDlgColorMgn::OnImportClicked() { OnImport(); }

LRESULT CDlgColorMgn::OnReapplyFieldSettings(WPARAM, LPARAM) {
  return ReapplyFieldSettings(m_pGrid.get(), kFieldTable, tablekey::XmlColorMgn);
}
