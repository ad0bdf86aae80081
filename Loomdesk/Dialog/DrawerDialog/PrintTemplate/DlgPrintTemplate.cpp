/*
 * Runs the print template library window: a module list, a grid of templates, a remark box and a
 * preview picture, for either the private or the public folder. RefreshTemplateLists is the
 * centre: it loads the template and picture records of the current tab, refills the grid for the
 * selected module and fetches the previews whose local copies differ. Handlers that change
 * something on the service call it afterwards, and since it rebuilds the grid, those that want to
 * keep the selection remember the record's ID and select it again. The grid's hidden ID column
 * links a row to its template and picture records.
 */
#include "DlgPrintTemplate.h"

#include <glog/logging.h>

#include <utility>

#include "AppHelpers.h"
#include "BCGPGridRow.h"
#include "CommonDialogs.h"
#include "ControlBinding.h"
#include "DialogTemplateOnce.h"
#include "DlgUpload.h"
#include "FileHelpers.h"
#include "FrameWnd.h"
#include "Menu.h"
#include "PageHost.h"
#include "PrintTemplateRules.h"
#include "ShellOpen.h"
#include "SmallDialogs.h"
#include "TemplateTransfers.h"

IMPLEMENT_DYNAMIC(CDlgPrintTemplate, CGridPopUp)

namespace ui = loom::ui;
using namespace printtemplate;

namespace {

// The buttons that change the library or back it up. The two download buttons are left out, so
// they stay usable in a public folder the user may not edit.
constexpr UINT kEditingButtons[] = {CDlgPrintTemplate::IDC_UPLOAD,     CDlgPrintTemplate::IDC_DELETE_ALL,
                                    CDlgPrintTemplate::IDC_BACKUP_ALL, CDlgPrintTemplate::IDC_DELETE,
                                    CDlgPrintTemplate::IDC_SET_REMARK, CDlgPrintTemplate::IDC_UPLOAD_FOLDER};

struct ColumnDef {
  const char16_t* caption;
  int width;
};
// Indexed by grid column, so the order must follow the column enumerators.
constexpr ColumnDef kColumns[CDlgPrintTemplate::NumberOfColumns] = {
    {u"模板名称", 150}, {u"上传人", 50},        {u"更新时间", 100}, {u"ID", 0},
    {u"上传人ID", 0},   {u"上传人服务账户", 0}, {u"说明", 0}};

// The two empty texts only mark places: the grid and the picture panel are created at run time
// over their rectangles. The sizes are dialog units and hold until Layout sets its own in pixels.
void RegisterLibraryTemplate() {
  using D = CDlgPrintTemplate;
  ui::RegisterDialogTemplateOnce(
      {D::IDD,
       CString(u"打印模板库"),
       683,
       376,
       DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
       0,
       CString(u"MS Shell Dlg"),
       9,
       {ui::Control(u"", D::IDC_FOLDER_TABS, u"SysTabControl32", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 7, 7, 130, 14),
        // Drawn by the list itself: a plain list box holds and shows its lines.
        ui::ListBox(D::IDC_MODULE_LIST, 7, 22, 130, 300, LBS_HASSTRINGS | LBS_NOTIFY | WS_VSCROLL | WS_BORDER),
        ui::LText(u"", D::IDC_GRID_PLACE, 140, 7, 270, 240), ui::LText(u"", D::IDC_PICTURE_PLACE, 415, 7, 260, 320),
        ui::EditText(D::IDC_REMARK, 140, 250, 270, 70, ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_BORDER),
        ui::PushButton(u"一键备份", D::IDC_BACKUP_ALL, 7, 350, 60, 14),
        ui::PushButton(u"一键下载", D::IDC_DOWNLOAD_ALL, 70, 350, 60, 14),
        ui::PushButton(u"一键删除", D::IDC_DELETE_ALL, 133, 350, 60, 14),
        ui::PushButton(u"上传文件夹", D::IDC_UPLOAD_FOLDER, 196, 350, 60, 14),
        ui::PushButton(u"上传", D::IDC_UPLOAD, 259, 350, 50, 14),
        ui::PushButton(u"下载", D::IDC_DOWNLOAD, 312, 350, 50, 14),
        ui::PushButton(u"删除", D::IDC_DELETE, 365, 350, 50, 14),
        ui::PushButton(u"设置备注", D::IDC_SET_REMARK, 418, 350, 50, 14)}});
}

CString IdText(long long id) {
  CString text;
  text.Format(u"%lld", id);
  return text;
}

// Gives 0 for an empty text or one that does not start with a number, and the callers take 0 as no
// record. Reading stops at the first other character, so "12a" gives 12.
long long ParseId(const CString& text) {
  const std::string digits = text.ToUtf8();
  return digits.empty() ? 0 : std::strtoll(digits.c_str(), nullptr, 10);
}

CString DataRoot() { return PageHost().m_strDataRoot; }

// Downloads one record's object into the folder; true when it arrived.
bool FetchInto(const CString& folder, const CDBFileInfoData& record, HWND window) {
  // The name becomes part of a local path, so a record whose name is not a single path component
  // is refused before anything is requested, as is an empty folder.
  if (folder.IsEmpty() || !IsSafePathComponent(record.cFileName)) return false;
  return DownloadObject(folder, record.cRelativePath, window, record.ID);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgPrintTemplate, CGridPopUp)
  ON_BN_CLICKED(IDC_UPLOAD, &CDlgPrintTemplate::OnUpload)
  ON_BN_CLICKED(IDC_DOWNLOAD, &CDlgPrintTemplate::OnDownload)
  ON_BN_CLICKED(IDC_DELETE, &CDlgPrintTemplate::OnDelete)
  ON_BN_CLICKED(IDC_SET_REMARK, &CDlgPrintTemplate::OnSetRemark)
  ON_BN_CLICKED(IDC_DELETE_ALL, &CDlgPrintTemplate::OnDeleteAll)
  ON_BN_CLICKED(IDC_UPLOAD_FOLDER, &CDlgPrintTemplate::OnUploadFolder)
  ON_BN_CLICKED(IDC_BACKUP_ALL, &CDlgPrintTemplate::OnBackupAll)
  ON_BN_CLICKED(IDC_DOWNLOAD_ALL, &CDlgPrintTemplate::OnDownloadAll)
  ON_LBN_SELCHANGE(IDC_MODULE_LIST, &CDlgPrintTemplate::OnModuleSelChange)
  ON_REGISTERED_MESSAGE(BCGM_GRID_SEL_CHANGED, &CDlgPrintTemplate::OnTemplateSelChanged)
  ON_NOTIFY(TCN_SELCHANGE, IDC_FOLDER_TABS, &CDlgPrintTemplate::OnFolderTabChange)
  ON_WM_CONTEXTMENU()
  ON_COMMAND(ID_PICTURE_ADD, &CDlgPrintTemplate::OnUploadPicture)
  ON_COMMAND(ID_PICTURE_DELETE, &CDlgPrintTemplate::OnDeletePicture)
  ON_MESSAGE(UM_PIC_PREVIEW_PRESSED, &CDlgPrintTemplate::OnPreviewClicked)
  ON_MESSAGE(UM_CHILD_CLOSED_UPLOAD, &CDlgPrintTemplate::OnUploadDialogClosed)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CDlgPrintTemplate::OnEndWaitBox)
  ON_MESSAGE(UM_BULK_DONE, &CDlgPrintTemplate::OnBulkDone)
  ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CDlgPrintTemplate::CDlgPrintTemplate(CWnd* pParent) : CGridPopUp(IDD, pParent), m_progress(nullptr) {
  // The template must be registered before the window is created from IDD; the constructor is
  // early enough for that.
  RegisterLibraryTemplate();
  m_strPosName = u"CDlgPrintTemplate";
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
}

CDlgPrintTemplate::~CDlgPrintTemplate() {
  // Waits for a running worker, so that the members it may use outlive it. Closing the library can
  // therefore block until the worker ends.
  if (m_worker.joinable()) m_worker.join();
}

void CDlgPrintTemplate::DoDataExchange(CDataExchange* pDX) {
  CGridPopUp::DoDataExchange(pDX);
  BindControls(pDX, {{IDC_MODULE_LIST, m_listModules}, {IDC_REMARK, m_editRemark}, {IDC_FOLDER_TABS, m_tabFolders}});
}

// The order matters: the grid and the panel must exist before the lists fill them, the module must
// be selected before the grid is filtered by it, and Layout does nothing without the panel.
BOOL CDlgPrintTemplate::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  m_tabFolders.InsertItem(0, u"私有目录");
  m_tabFolders.InsertItem(1, u"公共目录");
  m_tabFolders.SetCurSel(0);
  std::vector<CString> inner;
  CDBFileInfoList::RequestInnerAccounts(inner);
  // The public folder may be edited only when the user's own factory code is among the inner
  // accounts; EnableEditing and the picture menu look at this flag.
  for (const CString& code : inner)
    if (code == PageHost().g_factoryCode) m_bMayEditPublic = 1;
  InitTemplateGrid();
  InitPicturePanel();
  LoadModuleFolders();
  RefreshTemplateLists();
  Layout();
  return FALSE;
}

void CDlgPrintTemplate::InitTemplateGrid() {
  CRect place;
  if (CWnd* anchor = GetDlgItem(IDC_GRID_PLACE)) {
    // The window rectangle is in screen coordinates, while a child is created in its parent's
    // client coordinates.
    anchor->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  m_grid.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, place, this, IDC_TEMPLATE_GRID);
  for (int i = 0; i < NumberOfColumns; ++i) {
    m_grid.InsertColumn(i, kColumns[i].caption, kColumns[i].width);
    m_grid.SetColumnAlign(i, HDF_CENTER);
    m_grid.SetHeaderAlign(i, HDF_CENTER);
  }
  m_grid.SetVisualManagerColorTheme(TRUE);
  // The columns from colId on serve the code, not the reader: the handlers take the ID from its
  // hidden cell instead of relying on the row's position.
  for (int i = colId; i < NumberOfColumns; ++i) m_grid.SetColumnVisible(i, FALSE);
  m_grid.EnableColumnAutoSize(TRUE);
  m_grid.EnableRowHeader(TRUE, 30);
  m_grid.SetRowHeaderWidth(1);
}

void CDlgPrintTemplate::InitPicturePanel() {
  // When the panel cannot be created the dialog goes on without it, which is why later users of
  // the panel test its handle first.
  if (!m_picturePanel.Create(IDD_PIC_PANEL, this)) return;
  CRect place;
  if (CWnd* anchor = GetDlgItem(IDC_PICTURE_PLACE)) {
    anchor->GetWindowRect(&place);
    ScreenToClient(&place);
  }
  m_picturePanel.MoveWindow(&place);
  m_picturePanel.AddGroup(0, CString());
  m_picturePanel.SetAllGroupsOption(0);
  m_picturePanel.SetThumbOption(0, TRUE);
  m_picturePanel.SetThumbSize(1, 1);
  m_picturePanel.SetMode(1, 2);
  m_picturePanel.ShowWindow(SW_SHOW);
  m_picturePanel.SetDefaultPicture(PlaceholderPicture(DataRoot()), TRUE);
}

void CDlgPrintTemplate::LoadModuleFolders() {
  CDBFileInfoList::RequestRepxFolders(m_moduleFolders);
  // With no folders delivered the list box is left untouched, and without a selected module the
  // grid stays empty.
  if (m_moduleFolders.empty()) return;
  m_listModules.SetRedraw(FALSE);
  m_listModules.ResetContent();
  for (const auto& [id, name] : m_moduleFolders) {
    const int line = m_listModules.AddString(name);
    m_listModules.SetItemHeight(line, 25);
    m_listModules.SetItemData(line, static_cast<DWORD_PTR>(id));
  }
  // Selecting a line from code sends no LBN_SELCHANGE, so the grid is not filled here;
  // OnInitDialog does it with the refresh that follows.
  m_listModules.SetCurSel(0);
  m_listModules.SetRedraw(TRUE);
}

// Gives an empty name when no line is selected. Callers that must tell this apart from a module
// test the selection themselves.
CString CDlgPrintTemplate::SelectedModule() const {
  CString module;
  const int line = m_listModules.GetCurSel();
  if (line >= 0) m_listModules.GetText(line, module);
  return module;
}

// Gives 1 for the public folder and 0 for the private one; a missing selection also counts as
// private.
int CDlgPrintTemplate::FolderTab() const { return m_tabFolders.GetCurSel() == 1 ? 1 : 0; }

// Both lists are loaded for the same tab, because FindPicture matches a picture to a template by
// their common ID. The grid is filled before the previews are fetched, as it does not depend on
// them. The grid's rows are made anew, so a row number from before the call must not be used after
// it.
void CDlgPrintTemplate::RefreshTemplateLists() {
  ShowLoadingDialog(0);
  m_templates.RequestRepxFiles(FolderTab(), kFileTemplate);
  m_pictures.RequestRepxFiles(FolderTab(), kFileTemplatePreview);
  FillTemplateGrid();
  DownloadPreviewPictures();
  HideLoadingDialog();
}

void CDlgPrintTemplate::FillTemplateGrid() {
  m_grid.SetRedraw(FALSE);
  m_grid.RemoveAll();
  const CString module = SelectedModule();
  // Without this test the empty module name would match records whose key yields no module.
  if (m_listModules.GetCurSel() >= 0) {
    for (int i = 0; i < m_templates.GetCount(); ++i) {
      const CDBFileInfoData* record = m_templates.At(i);
      // The list holds the templates of all modules in the tab; only those whose key names the
      // selected module become rows. Switching modules thus needs no new request.
      if (!record || ModuleOfKey(record->cRelativePath, kTemplatePart, record->cFileName) != module) continue;
      CBCGPGridRow* row = m_grid.CreateRow(NumberOfColumns);
      const auto text = [row](int column, const CString& value) {
        row->GetItem(column)->SetValue(_variant_t(static_cast<const char16_t*>(value)), FALSE);
      };
      text(colName, record->cFileName);
      text(colUploader, record->cUploadUserID);
      text(colTime, record->cUploadTime);
      text(colId, IdText(record->ID));
      text(colAccount, CString());
      text(colRemark, record->cRemark);
      // Rows are added without a layout step each; the one AdjustLayout at the end covers them
      // all.
      m_grid.AddRow(row, FALSE);
    }
  }
  m_grid.SetRedraw(TRUE);
  m_grid.AdjustLayout();
}

// Goes through the pictures of the whole tab, not just the selected module, so a later module
// change finds them on disk. One pass object lasts for the loop, so neighbouring pictures of a
// module share one opened folder.
void CDlgPrintTemplate::DownloadPreviewPictures() {
  const CString root = DataRoot();
  CopyDigests::Pass pass(m_pictureDigests);
  // The last picture's module and its folder, which the next picture's usually are.
  CString module, folder;
  bool known = false;
  for (int i = 0; i < m_pictures.GetCount(); ++i) {
    const CDBFileInfoData* record = m_pictures.At(i);
    if (!record) continue;
    CString recordModule = ModuleOfKey(record->cRelativePath, kPicturePart, record->cFileName);
    // The flag is needed because the first record's module may be empty and so equal the initial
    // value of the variable. The folder is worked out before the name is moved away.
    if (!known || recordModule != module) {
      folder = PictureCacheFolder(root, recordModule);
      module = std::move(recordModule);
      known = true;
    }
    if (folder.IsEmpty() || !IsSafePathComponent(record->cFileName)) continue;
    if (pass.Matches(folder, record->cFileName, record->cFileMD5)) continue;
    // A failure is not reported here: the copy still does not match its digest, so the next
    // refresh tries again.
    FetchInto(folder, *record, GetSafeHwnd());
  }
}

void CDlgPrintTemplate::ClearTemplateDetail() {
  m_editRemark.SetWindowText(CString());
  if (!m_picturePanel.GetSafeHwnd()) return;
  m_picturePanel.ClearAll();
  m_picturePanel.SetDefaultPicture(PlaceholderPicture(DataRoot()), TRUE);
}

// Gives 0 when the row does not exist or its ID cell is empty.
long long CDlgPrintTemplate::RowId(int row) const {
  const CBCGPGridRow* gridRow = m_grid.GetRow(row);
  return gridRow ? ParseId(gridRow->GetItem(colId)->GetLabel()) : 0;
}

long long CDlgPrintTemplate::CurrentRowId() const {
  const CBCGPGridRow* row = m_grid.GetCurSel();
  return row ? ParseId(row->GetItem(colId)->GetLabel()) : 0;
}

// Searches the records of the current tab only. The pointer must not be kept across
// RefreshTemplateLists, which loads the list again.
const CDBFileInfoData* CDlgPrintTemplate::FindTemplate(long long id) const {
  for (int i = 0; i < m_templates.GetCount(); ++i)
    if (const CDBFileInfoData* record = m_templates.At(i); record && record->ID == id) return record;
  return nullptr;
}

const CDBFileInfoData* CDlgPrintTemplate::FindPicture(long long id) const {
  for (int i = 0; i < m_pictures.GetCount(); ++i)
    if (const CDBFileInfoData* record = m_pictures.At(i); record && record->ID == id) return record;
  return nullptr;
}

// Compares with the templates of every module in the current tab, ignoring case; the other tab's
// templates are not seen.
bool CDlgPrintTemplate::IsKnownTemplateMd5(const CString& md5) const {
  for (int i = 0; i < m_templates.GetCount(); ++i)
    if (const CDBFileInfoData* record = m_templates.At(i); record && record->cFileMD5.CompareNoCase(md5) == 0)
      return true;
  return false;
}

// Leaves the selection alone when no row has the ID, as when the record was deleted or belongs to
// another module.
void CDlgPrintTemplate::SelectRowById(long long id) {
  for (int r = 0; r < m_grid.GetRowCount(); ++r) {
    if (RowId(r) != id) continue;
    m_grid.SetCurSel(CBCGPGridItemID(r, 0));
    m_grid.EnsureVisible(m_grid.GetRow(r));
    return;
  }
}

// Works from the records already loaded. The remark and picture belonged to a row that is now
// gone, so they are cleared too.
void CDlgPrintTemplate::OnModuleSelChange() {
  FillTemplateGrid();
  ClearTemplateDetail();
}

LRESULT CDlgPrintTemplate::OnTemplateSelChanged(WPARAM, LPARAM) {
  if (m_listModules.GetCurSel() < 0) return 0;
  const CBCGPGridRow* row = m_grid.GetCurSel();
  if (!row) {
    ClearTemplateDetail();
    return 0;
  }
  const long long id = ParseId(row->GetItem(colId)->GetLabel());
  if (id == 0) return 0;
  m_editRemark.SetWindowText(row->GetItem(colRemark)->GetLabel());
  if (!m_picturePanel.GetSafeHwnd()) return 0;
  // Cleared before the lookup, so a template without a picture does not keep showing the previous
  // one's.
  m_picturePanel.ClearAll();
  if (const CDBFileInfoData* picture = FindPicture(id)) {
    const CString folder = PictureCacheFolder(DataRoot(), SelectedModule());
    // Built the same way as the path DownloadPreviewPictures stores to, so the two must be changed
    // together.
    if (!folder.IsEmpty() && IsSafePathComponent(picture->cFileName)) ShowTemplatePicture(folder + picture->cFileName);
  }
  return 0;
}

void CDlgPrintTemplate::ShowTemplatePicture(const CString& path) { m_picturePanel.AddPicture(0, path); }

void CDlgPrintTemplate::OnUpload() {
  if (m_listModules.GetCurSel() < 0) {
    ShowPromptBox(u"请选择需要上传文件的功能模块！");
    return;
  }
  CDlgUpload upload(this);
  upload.SetTarget(FolderTab(), SelectedModule());
  // The lists are not reloaded here; OnUploadDialogClosed does that when its message arrives.
  upload.DoModal();
}

LRESULT CDlgPrintTemplate::OnUploadDialogClosed(WPARAM, LPARAM) {
  RefreshTemplateLists();
  // The refresh dropped the selection, so the last row is selected and scrolled into view; an
  // empty grid is left as it is.
  if (const int rows = m_grid.GetRowCount(); rows > 0) {
    m_grid.SetCurSel(CBCGPGridItemID(rows - 1, 0));
    m_grid.EnsureVisible(m_grid.GetRow(rows - 1));
  }
  return 0;
}

// Handles the selected rows one after another and stops at the first failure, leaving the rest
// undone. Each success shows its own tip and opens its folder, so three selected files open it
// three times. A row whose record is no longer in the list is passed over.
void CDlgPrintTemplate::OnDownload() {
  bool any = false;
  for (int r = 0; r < m_grid.GetRowCount(); ++r) {
    if (!m_grid.IsRowSelected(r)) continue;
    any = true;
    const CDBFileInfoData* record = FindTemplate(RowId(r));
    if (!record) continue;
    const CString folder =
        TemplateStoreFolder(DataRoot(), ModuleOfKey(record->cRelativePath, kTemplatePart, record->cFileName));
    const bool safe = !folder.IsEmpty() && IsSafePathComponent(record->cFileName);
    // The checks run in this order on purpose: a name that fails the path test is never joined to
    // the folder, and a copy that already has the record's digest counts as downloaded without a
    // transfer.
    if (!safe ||
        (!SameDigest(folder + record->cFileName, record->cFileMD5) && !FetchInto(folder, *record, GetSafeHwnd()))) {
      ShowColoredTip(u"下载失败！", kLibraryRed, 2, AfxGetMainWnd());
      return;
    }
    CString tip;
    tip.Format(u"成功下载至[%s]", folder.GetString());
    ShowColoredTip(tip, kLibraryRed, 2, AfxGetMainWnd());
    ui::ShellOpen(folder);
  }
  if (!any) ShowColoredTip(u"请选择需要下载的文件！", kLibraryBlue, 2, AfxGetMainWnd());
}

void CDlgPrintTemplate::OnDelete() {
  CString ids;
  int count = 0;
  for (int r = 0; r < m_grid.GetRowCount(); ++r) {
    if (!m_grid.IsRowSelected(r)) continue;
    ids += IdText(RowId(r)) + u",";
    ++count;
  }
  // The service gets a comma-separated list: rows 12 and 15 build "12,15," and the trim leaves
  // "12,15".
  ids.TrimRight(u',');
  if (count == 0) {
    ShowColoredTip(u"请选择需要删除的模板文件！", kLibraryBlue, 2, AfxGetMainWnd());
    return;
  }
  CString question;
  question.Format(u"确定要删除选中的%d个模板吗？", count);
  if (ShowMessageBox(question, u"提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  // The second argument chooses what is deleted: 0 for templates here, 1 for a preview picture in
  // OnDeletePicture.
  CDBFileInfoList::RequestDeleteRepx(FolderTab(), 0, ids);
  RefreshTemplateLists();
  ClearTemplateDetail();
}

// Covers every module of the current tab, not only the rows in view, and the question therefore
// names the folder and the full count. With nothing to delete it asks nothing and just refreshes.
void CDlgPrintTemplate::OnDeleteAll() {
  CString ids;
  for (int i = 0; i < m_templates.GetCount(); ++i)
    if (const CDBFileInfoData* record = m_templates.At(i)) ids += IdText(record->ID) + u",";
  ids.TrimRight(u',');
  if (!ids.IsEmpty()) {
    CString question;
    question.Format(u"确定要删除%s的全部%d个模板吗？", FolderTab() ? u"公共目录" : u"私有目录", m_templates.GetCount());
    if (ShowMessageBox(question, u"提示", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    ShowLoadingDialog(0);
    CDBFileInfoList::RequestDeleteRepx(FolderTab(), 0, ids);
    HideLoadingDialog();
  }
  RefreshTemplateLists();
  ClearTemplateDetail();
}

void CDlgPrintTemplate::OnSetRemark() {
  const CBCGPGridRow* row = m_grid.GetCurSel();
  if (!row) {
    ShowColoredTip(u"请选择需要备注的文件！", kLibraryBlue, 2, AfxGetMainWnd());
    return;
  }
  // Taken before the dialog opens and the refresh rebuilds the grid; afterwards it is the only way
  // back to the row.
  const long long id = CurrentRowId();
  if (id == 0) return;
  CDlgBarcodeRemark remark(this);
  if (remark.DoModal() != IDOK) return;
  CDBFileInfoData::RequestSetRepxRemark(id, remark.GetRemark());
  RefreshTemplateLists();
  SelectRowById(id);
}

void CDlgPrintTemplate::OnFolderTabChange(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  // The rights depend on the tab, so the buttons are set before the longer reload starts.
  EnableEditing();
  RefreshTemplateLists();
}

// The private folder can be edited by its user in any case, the public one only with the right
// found in OnInitDialog.
void CDlgPrintTemplate::EnableEditing() {
  const BOOL enable = FolderTab() == 0 || m_bMayEditPublic == 1;
  for (UINT id : kEditingButtons)
    if (CWnd* button = GetDlgItem(id)) button->EnableWindow(enable);
}

void CDlgPrintTemplate::OnContextMenu(CWnd* pWnd, CPoint point) {
  CRect panel;
  if (!m_picturePanel.GetSafeHwnd()) return;
  m_picturePanel.GetWindowRect(&panel);
  int group = -1, index = -1;
  // The point and the panel's rectangle are both in screen coordinates. A click outside the panel,
  // or on a part of it that is neither a group nor the preview, goes to the base class.
  if (!panel.PtInRect(point) ||
      (!m_picturePanel.GroupFromPoint(point, &group, &index) && !m_picturePanel.IsPointInPreview(point))) {
    CGridPopUp::OnContextMenu(pWnd, point);
    return;
  }
  const bool locked = FolderTab() == 1 && m_bMayEditPublic == 0;
  // A template has at most one preview here: adding is greyed while one is shown and deleting
  // while none is. In the private folder with no picture, only the first entry can be chosen.
  const bool holds = m_picturePanel.GetPictureCount(0) > 0;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | (locked || holds ? MF_GRAYED : 0), ID_PICTURE_ADD, u"添加");
  menu.AppendMenu(MF_STRING | MF_GRAYED, ID_PICTURE_PASTE, u"粘贴");
  menu.AppendMenu(MF_STRING | (locked || !holds ? MF_GRAYED : 0), ID_PICTURE_DELETE, u"删除");
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
}

LRESULT CDlgPrintTemplate::OnPreviewClicked(WPARAM, LPARAM) {
  // A click on the empty panel is a shortcut to adding a picture; with a picture present it does
  // nothing.
  if (m_picturePanel.GetPictureCount(0) == 0) OnUploadPicture();
  return 0;
}

void CDlgPrintTemplate::OnUploadPicture() {
  if (m_listModules.GetCurSel() < 0) {
    ShowPromptBox(u"请选择需要上传文件的功能模块！");
    return;
  }
  const CBCGPGridRow* row = m_grid.GetCurSel();
  if (!row) {
    ShowMessageBox(u"请选择需要上传图片的模板文件！", u"提示", MB_OK);
    return;
  }
  // The ID ties the picture to its template. It is read before the file dialog and used again to
  // reselect the row after the refresh.
  const long long id = CurrentRowId();
  const CString name = row->GetItem(colName)->GetLabel();
  CFileDialog dialog(TRUE, u"", name, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                     u"图片文件(*.png;*.bmp;*.jpg)|*.png;*.bmp;*.jpg||", AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  const int stored = UploadPreview(id, path, SelectedModule(), FolderTab());
  // Zero and negative results both mean failure; the lists are then left as they are.
  if (stored <= 0) {
    ShowColoredTip(u"图片上传失败", kLibraryRed, 2, AfxGetMainWnd());
    return;
  }
  ShowColoredTip(u"图片上传成功", kLibraryRed, 2, AfxGetMainWnd());
  RefreshTemplateLists();
  SelectRowById(id);
}

void CDlgPrintTemplate::OnDeletePicture() {
  if (!m_grid.GetCurSel()) {
    ShowColoredTip(u"请选择需要删除图片的模板文件！", kLibraryBlue, 2, AfxGetMainWnd());
    return;
  }
  // The picture leaves the panel at once, before the service is asked; the refresh afterwards
  // brings the records in line.
  m_picturePanel.RemovePicture(0, 0);
  const long long id = CurrentRowId();
  if (id == 0) return;
  CDBFileInfoList::RequestDeleteRepx(FolderTab(), 1, IdText(id));
  RefreshTemplateLists();
  SelectRowById(id);
}

void CDlgPrintTemplate::CancelWaitBox() {
  CProgressDialog_Implement::CancelWaitBox();
  // Sent, not posted, so OnEndWaitBox has finished by the time this returns.
  SendMessage(UM_WAIT_BOX_POLL, 0, 0);
}

LRESULT CDlgPrintTemplate::OnEndWaitBox(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }

void CDlgPrintTemplate::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // Only the least width is set; the least height stays at the system's value.
  if (lpMMI) lpMMI->ptMinTrackSize.x = kMinWidth;
}

void CDlgPrintTemplate::Layout() {
  // The panel is the last child made, so its handle shows that the others exist as well.
  if (!m_picturePanel.GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height();
  // The width without margins is split in fifths: one for the modules, two for the grid and two
  // for the picture. The grid takes four fifths of the height and the remark the last. A client of
  // 1020 by 580 gives c 200, g 400 and h 400: the grid spans x 210 to 610, the picture 610 to
  // 1010, and all columns end at y 510.
  const int c = (W - 20) / 5, g = 2 * (W - 20) / 5, h = 4 * (H - 80) / 5;
  const auto place = [this](UINT id, int x, int y, int cx, int cy) {
    if (CWnd* wnd = GetDlgItem(id)) wnd->MoveWindow(x, y, cx, cy);
  };
  m_tabFolders.MoveWindow(10, 10, c + 3, 26);
  m_listModules.MoveWindow(10, 33, c, H - 103);
  m_grid.MoveWindow(c + 10, 10, g, h);
  // The place marker moves with the grid, so both keep the same rectangle.
  place(IDC_GRID_PLACE, c + 10, 10, g, h);
  m_editRemark.MoveWindow(c + 10, h + 10, g, (H - 80) / 5);
  m_picturePanel.MoveWindow(3 * (W - 20) / 5 + 10, 10, g, H - 80);
  place(IDC_PICTURE_PLACE, 3 * (W - 20) / 5 + 10, 10, g, H - 80);
  const struct {
    UINT id;
    int left, width;
  } buttons[] = {{IDC_BACKUP_ALL, 10, 100},     {IDC_DOWNLOAD_ALL, 130, 100}, {IDC_DELETE_ALL, 250, 100},
                 {IDC_UPLOAD_FOLDER, 370, 100}, {IDC_UPLOAD, 490, 80},        {IDC_DOWNLOAD, 590, 80},
                 {IDC_DELETE, 690, 80},         {IDC_SET_REMARK, 790, 80}};
  // The buttons keep fixed positions from the left and follow only the bottom edge. The last one
  // ends at x 870, so a narrower client would cut it off.
  for (const auto& b : buttons) place(b.id, b.left, H - 40, b.width, 23);
}
