// The style's machine files: listed from the service, added from files or a folder (each with a
// staged copy of its own), deleted (sent after a successful save), uploaded at the save and
// downloaded into a chosen folder by the key the service keeps for them.
#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "AppHelpers.h"
#include "CommonDialogs.h"
#include "DlgBCGGrid.h"
#include "DlgStyleMgnDetail.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "MD5.h"
#include "Menu.h"
#include "PageHost.h"
#include "StyleDetailRules.h"
#include "StylePictureTransfer.h"
#include "TableKeys.h"
#include "TextConvert.h"

namespace {

constexpr int kFolderLevels = 6;
constexpr int kFilesCentred = 2;

// Gives an empty string when the file can't be opened, so the caller gets a digest that matches no
// real file's content.
CString FileMd5(const CString& path) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return CString();
  return CMD5(in).ToString();
}

// A folder of this dialog's own under the machine-file staging folder.
CString NewStagingFolder() {
  // Shared by all dialogs of the process: two folders named within the same millisecond still
  // differ by the number behind the dash, such as 1700000000123-1 and 1700000000123-2.
  static std::atomic<int> counter{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  CString folder;
  // The closing backslash belongs to the result, because StageMachineFile appends its own
  // subfolder number directly to it.
  folder.Format(u"%s%lld-%d\\", GetModuleFolderPath(u"用户文件\\订单\\款式库\\tmp\\上机文件\\").GetString(),
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()), ++counter);
  return folder;
}

}  // namespace

// Fills m_machineFiles with the files the service lists and shows them. It appends without
// clearing first, so a second call on the same dialog would list those files twice.
void CDlgStyleMgnDetail::InitFileGrid() {
  if (!m_pFilePanel) return;
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XML_STYLE_DETAIL_FILE, attr);
  CDBFileInfoList listed;
  // A style without an ID has nothing at the service, so no request is sent. If the request fails,
  // the grid simply starts empty.
  if (m_pStyle->ID > 0 && listed.RequestStyleFiles(m_pStyle->ID, kFileStyleMachine)) {
    for (int i = 0; i < listed.GetCount(); ++i)
      if (const CDBFileInfoData* file = listed.At(i)) {
        // source and staged are not set here. The empty staged path is how UploadMachineFiles
        // later recognises a file that needs no upload.
        auto row = std::make_unique<StyleFile>();
        row->record.Copy(*file);
        m_machineFiles.push_back(std::move(row));
      }
  }
  m_pFilePanel->SetTableAttr(attr, kFilesCentred);
  m_pFilePanel->SetTableConfigName(tablekey::XML_STYLE_DETAIL_FILE);
  FillFileRows();
}

// Rebuilds the whole grid from m_machineFiles. Each row's key is the file's index in that vector,
// and the delete and download handlers turn the key back into an index, so this must run after
// every change to the vector.
void CDlgStyleMgnDetail::FillFileRows() {
  if (!m_pFilePanel) return;
  GridTableMap rows;
  for (std::size_t i = 0; i < m_machineFiles.size(); ++i) {
    const CDBFileInfoData& file = m_machineFiles[i]->record;
    GridRowMap& row = rows[static_cast<std::int64_t>(i)];
    GridRowSetCell(row, u"fileName", GetFileNameFromPath(file.cFileName));
    GridRowSetCell(row, u"FILEUploadName", file.cUploadUserID);
    GridRowSetCell(row, u"fileDate", file.cUploadTime);
    CString id;
    id.Format(u"%lld", file.ID);
    // OnDeleteFiles accepts only rows that have this cell, so it is written for new files too.
    GridRowSetCell(row, u"id", id);
  }
  m_pFilePanel->SetTableData(rows);
  m_pFilePanel->RefreshGrid();
}

// Copies a file into a numbered subfolder of the dialog's staging folder and returns the copy's
// path, or an empty string on failure, on which the callers leave the file out. The upload reads
// this copy, so later changes to the source don't reach the service.
CString CDlgStyleMgnDetail::StageMachineFile(const CString& source) {
  if (m_strStagingFolder.IsEmpty()) m_strStagingFolder = NewStagingFolder();
  CString folder;
  // The number grows with every attempt, so two sources called a.dat end up as 1\a.dat and 2\a.dat
  // instead of overwriting each other.
  folder.Format(u"%s%d\\", m_strStagingFolder.GetString(), ++m_nStaged);
  const CString target = folder + GetFileNameFromPath(source);
  // With an error_code, copy_file reports failure through its result instead of throwing.
  std::error_code error;
  if (!CreateDirectoryTree(folder) ||
      !std::filesystem::copy_file(DiskPath(source), DiskPath(target), std::filesystem::copy_options::overwrite_existing,
                                  error)) {
    LOG(WARNING) << "style " << m_pStyle->cStyleNo.ToUtf8() << ": " << source.ToUtf8() << " not staged";
    return CString();
  }
  return target;
}

// Adds files by full source path: a path already in the list is passed over, while a file of the
// same name from another folder gets a row of its own. UploadFolderFiles compares names instead.
void CDlgStyleMgnDetail::AddMachineFiles(const std::vector<CString>& paths) {
  // Every name is checked before anything is staged.
  if (std::any_of(paths.begin(), paths.end(), [](const CString& path) { return StyleFileNameTooLong(path); })) {
    ShowTipPopup(u"有文件名长度超过100，添加失败！", 2, kStyleTipSeconds);
    return;
  }
  std::set<CString> sources;
  for (const auto& file : m_machineFiles) sources.insert(file->source);
  for (const CString& path : paths) {
    if (sources.count(path) != 0) continue;
    const CString staged = StageMachineFile(path);
    // One file that can't be copied doesn't stop the others; it just gets no row.
    if (staged.IsEmpty()) continue;
    sources.insert(path);
    auto row = std::make_unique<StyleFile>();
    row->record.cFileName = GetFileNameFromPath(path);
    row->source = path;
    row->record.cUploadUserID = PageHost().m_currentUser.cUserID;
    row->staged = staged;
    m_machineFiles.push_back(std::move(row));
  }
  FillFileRows();
}

void CDlgStyleMgnDetail::OnAddFiles() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     u"所有文件(*.*）|*.*||", this);
  dialog.m_ofn.lpstrTitle = u"添加文件";
  if (dialog.DoModal() != IDOK) return;
  std::vector<CString> chosen;
  for (POSITION pos = dialog.GetStartPosition(); pos;) chosen.push_back(dialog.GetNextPathName(pos));
  AddMachineFiles(chosen);
}

void CDlgStyleMgnDetail::OnUploadFolder() {
  CFolderPickerDialog picker(nullptr, 0, this);
  picker.m_ofn.lpstrTitle = u"选择需要上传的文件夹";
  if (picker.DoModal() != IDOK) return;
  CString chosen = picker.GetPathName();
  chosen.TrimRight(u"\\");
  if (chosen.IsEmpty()) return;
  std::vector<CString> files;
  ListFolderFiles(files, chosen, kFolderLevels, TRUE);
  UploadFolderFiles(files);
}

// Adds a folder's files, replacing rows of the same name once the user agrees. The order matters:
// names are checked, the question is asked, old rows are removed, and only then are files staged,
// so a refusal at either step leaves the list untouched.
void CDlgStyleMgnDetail::UploadFolderFiles(const std::vector<CString>& files) {
  bool tooLong = false;
  for (const CString& path : files) {
    LOG(INFO) << path.ToUtf8() << " 文件名所占字节 ： " << WStringToAnsi(GetFileNameFromPath(path).str()).size();
    // The loop goes on after the first name that is too long, so that every file's name length
    // reaches the log.
    tooLong = tooLong || StyleFolderFileNameTooLong(path);
  }
  if (tooLong) {
    ShowColoredTip(u"文件或文件夹名称过长，请修改后重新上传！", kTipRed, kStyleTipSeconds);
    return;
  }
  std::vector<CString> matched;
  // A set, because two files of the same name in different subfolders hit the same row, which may
  // be erased only once.
  std::set<std::size_t> replaced;
  for (const CString& path : files) {
    const CString name = GetFileNameFromPath(path);
    for (std::size_t i = 0; i < m_machineFiles.size(); ++i)
      if (m_machineFiles[i]->record.cFileName.CompareNoCase(name) == 0) {
        matched.push_back(m_machineFiles[i]->record.cFileName);
        replaced.insert(i);
      }
  }
  if (!matched.empty() && ShowMessageBox(StyleSameNameQuestion(matched), u"提示：", MB_YESNO) != IDYES) return;
  // Erasing from the highest index down keeps the remaining ones valid: for 1 and 3, row 3 goes
  // first and row 1 hasn't moved.
  for (auto at = replaced.rbegin(); at != replaced.rend(); ++at)
    m_machineFiles.erase(m_machineFiles.begin() + static_cast<std::ptrdiff_t>(*at));
  // Names were compared only with rows that existed before, so files of equal name within the
  // folder each get a row.
  for (const CString& path : files) {
    const CString staged = StageMachineFile(path);
    if (staged.IsEmpty()) continue;
    auto row = std::make_unique<StyleFile>();
    row->record.cFileName = GetFileNameFromPath(path);
    row->source = path;
    row->record.cUploadUserID = PageHost().m_currentUser.cUserID;
    row->staged = staged;
    m_machineFiles.push_back(std::move(row));
  }
  FillFileRows();
}

// Deletes the ticked rows or, if none is ticked, the current one. It acts only when the last menu
// was opened over the file grid, which OnGridRightClick notes as target 1.
void CDlgStyleMgnDetail::OnDeleteFiles() {
  if (m_nMenuTarget != 1 || !m_pFilePanel) return;
  CDlgBCGGrid::DataMap rows;
  m_pFilePanel->GetCheckedRowsData(rows);
  if (rows.empty()) {
    GridRowMap selected;
    if (m_pFilePanel->GetCurSelRowData(selected)) rows[m_pFilePanel->GetCurSelRowId()] = selected;
  }
  std::vector<std::size_t> removed;
  for (const auto& [key, row] : rows) {
    if (key < 0 || static_cast<std::size_t>(key) >= m_machineFiles.size() || !row.contains(u"id")) continue;
    removed.push_back(static_cast<std::size_t>(key));
  }
  // Sorting through reverse iterators gives descending order, such as 4, 2, 0, so each erase
  // leaves the smaller indices still to come correct.
  std::sort(removed.rbegin(), removed.rend());
  for (std::size_t at : removed) {
    // A file the service holds goes there only when the style is saved.
    if (m_machineFiles[at]->record.ID > 0) m_deletedFiles.push_back(m_machineFiles[at]->record.ID);
    m_machineFiles.erase(m_machineFiles.begin() + static_cast<std::ptrdiff_t>(at));
  }
  FillFileRows();
}

// Downloads the ticked rows only; unlike deletion, it doesn't fall back to the current row. All
// overwrite questions come before the first transfer.
void CDlgStyleMgnDetail::OnDownloadFiles() {
  if (!m_pFilePanel) return;
  CDlgBCGGrid::DataMap rows;
  m_pFilePanel->GetCheckedRowsData(rows);
  CFolderPickerDialog picker(m_strExportFolder.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strExportFolder), 0, this);
  picker.m_ofn.lpstrTitle = u"请选择导出的目录";
  if (picker.DoModal() != IDOK) return;
  // Kept in the member, so the next download opens the picker at this folder.
  m_strExportFolder = picker.GetPathName();
  m_strExportFolder.TrimRight(u"\\");
  if (m_strExportFolder.IsEmpty()) return;
  std::vector<const CDBFileInfoData*> chosen;
  std::set<CString> names;
  for (const auto& [key, row] : rows) {
    if (key < 0 || static_cast<std::size_t>(key) >= m_machineFiles.size()) continue;
    const CDBFileInfoData& file = m_machineFiles[static_cast<std::size_t>(key)]->record;
    // A file not yet uploaded has no relative path, so its plain name is used here. The download
    // loop below then reports it as failed, since there is no key to fetch it by.
    const CString name = GetFileNameFromPath(file.cRelativePath.IsEmpty() ? file.cFileName : file.cRelativePath);
    // Two rows with the same target name would write the same file, so only the first one met is
    // taken.
    if (!names.insert(name).second) continue;
    if (IsSafePathComponent(name) && FileExists(m_strExportFolder + u"\\" + name)) {
      CString question;
      question.Format(u"%s文件已存在，是否覆盖？", name.GetString());
      // A single refusal cancels the whole download, not just this file.
      if (ShowPromptBox(question, MB_YESNO) != IDYES) return;
    }
    // The pointer leads into a record owned by m_machineFiles, so that list must not change until
    // the loop below has finished.
    chosen.push_back(&file);
  }
  ShowWaitBox(u"正在下载文件...", GetSafeHwnd(), nullptr);
  for (const CDBFileInfoData* file : chosen) {
    const CString name = GetFileNameFromPath(file->cRelativePath);
    BOOL ok = FALSE;
    // Where the upload landed; a name that could leave the folder is not written.
    if (!file->cRelativePath.IsEmpty() && IsSafePathComponent(name)) {
      std::error_code error;
      std::filesystem::remove(DiskPath(m_strExportFolder + u"\\" + name), error);
      ok = FetchStylePicture(m_strExportFolder, file->cRelativePath, CString());
    }
    ShowColoredTip(ok ? CString(u"文件下载成功！") : CString(u"文件下载失败！"), kTipRed, kStyleTipSeconds);
  }
  CloseWaitBox();
}

// Compares a digest with m_serviceFiles, which the caller must have just filled with the right
// kind of file. Only content counts: a file the service holds under another name is not sent
// again. A style with ID 0 always uploads.
BOOL CDlgStyleMgnDetail::NeedsUpload(const CString& md5) const {
  if (m_pStyle->ID == 0) return TRUE;
  for (int i = 0; i < m_serviceFiles.GetCount(); ++i)
    if (const CDBFileInfoData* file = m_serviceFiles.At(i); file && file->cFileMD5.CompareNoCase(md5) == 0)
      return FALSE;
  return TRUE;
}

// Sends the staged files and stops with FALSE at the first failure. With nothing staged it
// succeeds before the style number is even looked at.
BOOL CDlgStyleMgnDetail::UploadMachineFiles() {
  const bool pending = std::any_of(m_machineFiles.begin(), m_machineFiles.end(),
                                   [](const auto& file) { return !file->staged.IsEmpty(); });
  if (!pending) return TRUE;
  // The style number names the object's folder: it must stay one part of the key.
  if (!IsSafePathComponent(m_pStyle->cStyleNo)) return FALSE;
  // UploadPictures uses the same member for picture records, so it is requested anew before
  // NeedsUpload reads it.
  m_serviceFiles.RequestStyleFiles(m_pStyle->ID, kFileStyleMachine);
  for (const auto& file : m_machineFiles) {
    // A listed file without a staged copy is the service's already.
    if (file->staged.IsEmpty()) continue;
    // staged isn't cleared after an upload, so on a repeated save this digest test is what holds
    // back a second transfer.
    if (!NeedsUpload(FileMd5(file->staged))) continue;
    if (!UploadStyleMachineFile(m_pStyle->cStyleNo, file->staged, file->record.cFileName)) return FALSE;
  }
  return TRUE;
}

LRESULT CDlgStyleMgnDetail::OnGridRightClick(WPARAM wParam, LPARAM) {
  // The pointer in wParam is only compared, never followed; a click from another grid is left
  // unhandled.
  if (reinterpret_cast<CDlgBCGGrid*>(wParam) != m_pFilePanel.get()) return 0;
  // Must be set before the menu opens: OnAddCommand and OnDeleteFiles read it to learn which area
  // the command is for.
  m_nMenuTarget = 1;
  CPoint point;
  GetCursorPos(&point);
  ShowFileMenu(point);
  return 1;
}

void CDlgStyleMgnDetail::ShowFileMenu(CPoint point) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, ID_STYLE_UPLOAD_FOLDER, u"上传文件夹");
  // The picture menu uses the same command id, and OnAddCommand tells the two apart by
  // m_nMenuTarget.
  menu.AppendMenu(MF_STRING, ID_STYLE_ADD, u"上传");
  menu.AppendMenu(MF_STRING, ID_STYLE_DOWNLOAD, u"下载");
  menu.AppendMenu(MF_STRING, ID_STYLE_RENAME, u"重命名");
  menu.AppendMenu(MF_STRING, ID_STYLE_DELETE_FILES, u"删除");
  TrackBcgPopupMenu(this, &menu, point.x, point.y);
}

// Target 0 is set by OnContextMenu for the pictures, target 1 by OnGridRightClick for the files.
void CDlgStyleMgnDetail::OnAddCommand() {
  if (m_nMenuTarget == 0)
    OnAddPictures();
  else
    OnAddFiles();
}
