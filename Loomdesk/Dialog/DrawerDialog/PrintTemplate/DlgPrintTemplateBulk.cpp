// The bulk transfers of the template library: a local folder uploaded under the wait box, and
// the backup and the download of everything on a worker that reports to the progress window.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "CommonDialogs.h"
#include "DlgPrintTemplate.h"
#include "FileHelpers.h"
#include "FrameDialogs.h"
#include "FrameWnd.h"
#include "PageHost.h"
#include "PrintTemplateRules.h"
#include "TemplateTransfers.h"
#include "ToolWindowOwner.h"

using namespace printtemplate;

namespace {
constexpr COLORREF kBlue = CDlgFileProcessMesg::kBlue;
constexpr COLORREF kGreen = CDlgFileProcessMesg::kGreen;
constexpr COLORREF kRed = CDlgFileProcessMesg::kRed;

// Shared by the folder upload and the backup, which have no description to give. Callers count a
// result above 0 as stored.
long long UploadOne(const CString& path, const CString& module, int tab) {
  return UploadTemplate(path, module, tab, CString());
}
}  // namespace

// Uploads on the UI thread under the wait box, unlike the two bulk commands. The folder is checked
// first, then the module selection, so nothing is sent until both have passed.
void CDlgPrintTemplate::OnUploadFolder() {
  TCHAR chosen[MAX_PATH] = {};
  BROWSEINFO info{};
  info.hwndOwner = GetSafeHwnd();
  info.lpszTitle = u"选择需要上传的文件夹";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  LPITEMIDLIST folder = SHBrowseForFolder(&info);
  if (!folder) return;
  SHGetPathFromIDList(folder, chosen);
  // The item list returned by the shell belongs to the caller and must be freed, whether or not a
  // path came out of it.
  CoTaskMemFree(folder);
  std::vector<CString> files = ListFolderFiles(CString(chosen), 2, TRUE);
  const FileCheck check = CheckFolderFiles(files);
  if (check.tooLong) {
    ShowColoredTip(u"文件或文件夹名称过长，请修改后重新上传！", kLibraryRed, 2, AfxGetMainWnd());
    return;
  }
  // Only a notice: CheckFolderFiles has already taken these files out of the list, and the upload
  // goes on with the rest.
  if (check.removedSmall) ShowColoredTip(u"文件过小时将自动移除！", kLibraryRed, 2, AfxGetMainWnd());
  if (m_listModules.GetCurSel() < 0) {
    ShowMessageBox(u"请选择需要上传文件的功能模块！", CString(), MB_OK);
    return;
  }
  ShowWaitBox(u"上传文件中...", GetSafeHwnd(), nullptr);
  int succeeded = 0, failed = 0;
  const CString module = SelectedModule();
  for (const CString& path : files) {
    if (GetFileNameFromPath(path).IsEmpty()) continue;
    // A file skipped here enters neither total. With five files, one of them known and one refused
    // by the server, the tip reports 3 stored and 1 failed.
    if (IsKnownTemplateMd5(FileDigest(path))) {
      ShowColoredTip(u"请勿重复上传！", kLibraryRed, 2, AfxGetMainWnd());
      continue;
    }
    (UploadOne(path, module, FolderTab()) > 0 ? succeeded : failed) += 1;
  }
  CancelWaitBox();
  CString tip;
  tip.Format(u"成功上传%d个文件，失败%d个文件", succeeded, failed);
  ShowColoredTip(tip, kLibraryRed, 2, AfxGetMainWnd());
  // Read the lists again so that the new templates appear, then clear the detail that belonged to
  // the earlier selection.
  RefreshTemplateLists();
  ClearTemplateDetail();
}

// The window is created once and then only shown, so closing and reopening it does not build a
// second one. StartBulk calls this on the UI thread before the worker has any line to add.
void CDlgPrintTemplate::ShowProgressWindow() {
  if (!m_progress.GetSafeHwnd()) m_progress.Create(CDlgFileProcessMesg::IDD, this);
  m_progress.ShowWindow(SW_SHOW);
}

// Runs one member function on the worker thread with a copy of the state it needs. The order
// matters: refuse while a run is active, join the ended thread, show the progress window, copy the
// state, set the flag, and only then start.
bool CDlgPrintTemplate::StartBulk(void (CDlgPrintTemplate::*body)(const BulkJob&)) {
  if (m_bBulkRunning.load()) {
    ShowColoredTip(u"正在传输模板，请等待本次完成后再操作！", kLibraryRed, 2, AfxGetMainWnd());
    return false;
  }
  // The flag is already clear, so the old thread has at most its final post left and the wait is
  // short. Assigning to a thread that is still joinable would end the program.
  if (m_worker.joinable()) m_worker.join();
  ShowProgressWindow();
  BulkJob job;
  job.modules = m_moduleFolders;
  for (int i = 0; i < m_templates.GetCount(); ++i)
    if (const CDBFileInfoData* record = m_templates.At(i))
      job.templates.push_back({record->ID, record->cRelativePath, record->cFileName, record->cFileMD5});
  job.tab = FolderTab();
  job.root = PageHost().m_strDataRoot;
  // Set before the thread exists; set afterwards, it could overwrite the false written by a worker
  // that ended quickly.
  m_bBulkRunning = true;
  // The handle is taken here on the UI thread, so the worker only posts to it and does not touch
  // the window object for that.
  const HWND window = GetSafeHwnd();
  m_worker = std::thread([this, body, job = std::move(job), window] {
    (this->*body)(job);
    // Flush first, then clear the flag, then post. OnBulkDone joins only when it finds the flag
    // clear, so posting earlier could make it skip the join.
    m_progress.FlushMessages();
    m_bBulkRunning = false;
    ::PostMessage(window, UM_BULK_DONE, 0, 0);
  });
  return true;
}

void CDlgPrintTemplate::OnBackupAll() { StartBulk(&CDlgPrintTemplate::BackupAllTemplates); }

void CDlgPrintTemplate::OnDownloadAll() { StartBulk(&CDlgPrintTemplate::DownloadAllTemplates); }

// Runs on the worker. Goes through the modules in the order of their map keys and uploads each
// store file whose digest is not among the templates listed at the press. An empty or unavailable
// folder is reported and passed over, while a name that is too long stops the run.
void CDlgPrintTemplate::BackupAllTemplates(const BulkJob& job) {
  m_progress.AddMessage(u"开始从本地备份,请勿操作........", kBlue, TRUE);
  // Compares without case, since FileDigest gives lower-case hex and the recorded digest may be
  // written differently.
  const auto known = [&job](const CString& md5) {
    for (const TemplateCopy& record : job.templates)
      if (record.md5.CompareNoCase(md5) == 0) return true;
    return false;
  };
  int succeeded = 0, failed = 0;
  CString line;
  for (const auto& [id, module] : job.modules) {
    const CString folder = TemplateStoreFolder(job.root, module);
    // TemplateStoreFolder returns an empty path for a module that cannot be a folder name. Such a
    // module is handled like an empty folder, and no listing is tried on the empty path.
    std::vector<CString> files = folder.IsEmpty() ? std::vector<CString>() : ListFolderFiles(folder, 2, TRUE);
    if (files.empty()) {
      line.Format(u"请注意，%s目录底下无文件", module.GetString());
      m_progress.AddMessage(line, kRed, FALSE);
      continue;
    }
    line.Format(u"开始备份%s目录", module.GetString());
    m_progress.AddMessage(line, kBlue, FALSE);
    const FileCheck check = CheckFolderFiles(files);
    if (check.tooLong) {
      line.Format(u"请注意，【%s】文件名字过长，请返回修改！", check.longName.GetString());
      m_progress.AddMessage(line, kRed, FALSE);
      m_progress.AddMessage(u"——备份中断——", kRed, FALSE);
      // Leaves the whole run, not just this module: later modules are not tried and no totals are
      // written.
      return;
    }
    if (check.removedSmall) {
      line.Format(u"请注意，【%s】文件过小时将自动移除！", check.lastRemoved.GetString());
      m_progress.AddMessage(line, kRed, FALSE);
    }
    for (const CString& path : files) {
      const CString name = GetFileNameFromPath(path);
      if (name.IsEmpty()) continue;
      if (known(FileDigest(path))) {
        line.Format(u"[%s]文件已存在，不重复备份", name.GetString());
        m_progress.AddMessage(line, kGreen, FALSE);
        continue;
      }
      const bool stored = UploadOne(path, module, job.tab) > 0;
      line.Format(stored ? u"[%s]文件备份成功" : u"[%s]文件备份失败", name.GetString());
      m_progress.AddMessage(line, kGreen, FALSE);
      (stored ? succeeded : failed) += 1;
    }
  }
  m_progress.AddMessage(u"---备份结束---", kGreen, FALSE);
  line.Format(u"本次成功备份%d条,失败%d条", succeeded, failed);
  m_progress.AddMessage(line, kGreen, FALSE);
  // Written before the worker posts its end message, so OnBulkDone finds it set and reloads the
  // lists on the UI thread.
  m_bBackupRefresh = true;
}

// Runs on the worker. The module is taken from each record's cloud key and decides the local
// folder. Each record ends as already present, fetched or failed, and only the last two are
// counted.
void CDlgPrintTemplate::DownloadAllTemplates(const BulkJob& job) {
  m_progress.AddMessage(u"开始从云端下载,请勿操作........", kBlue, TRUE);
  int succeeded = 0, failed = 0;
  CString line;
  for (const TemplateCopy& record : job.templates) {
    const CString module = ModuleOfKey(record.key, kTemplatePart, record.name);
    const CString folder = TemplateStoreFolder(job.root, module);
    // The record's name becomes part of a local path, so it must be a plain file name. A record
    // refused here is not fetched and counts as failed.
    const bool safe = !folder.IsEmpty() && IsSafePathComponent(record.name);
    // A missing local file gives the digest of no bytes, which differs from that of a template
    // with content, so the file is fetched.
    if (safe && SameDigest(folder + record.name, record.md5)) {
      line.Format(u"目录[%s]:[%s]文件已存在，不重复下载", module.GetString(), record.name.GetString());
      m_progress.AddMessage(line, kGreen, FALSE);
      continue;
    }
    const bool fetched = safe && DownloadObject(folder, record.key, nullptr, record.id);
    line.Format(fetched ? u"目录[%s]:[%s]文件下载成功" : u"目录[%s]:[%s]文件下载失败", module.GetString(),
                record.name.GetString());
    m_progress.AddMessage(line, fetched ? kGreen : kRed, FALSE);
    (fetched ? succeeded : failed) += 1;
  }
  m_progress.AddMessage(u"---下载完成---", kBlue, FALSE);
  line.Format(u"本次成功下载文件%d个，失败%d个", succeeded, failed);
  m_progress.AddMessage(line, kBlue, FALSE);
}

LRESULT CDlgPrintTemplate::OnBulkDone(WPARAM, LPARAM) {
  // A worker started since may wait for this thread: only an ended one is joined.
  if (!m_bBulkRunning.load() && m_worker.joinable()) m_worker.join();
  // Only a completed backup asks for the reload. The flag is reset first so that the end of a
  // later download does not reload again.
  if (m_bBackupRefresh) {
    m_bBackupRefresh = false;
    RefreshTemplateLists();
    ClearTemplateDetail();
  }
  return 0;
}

// Both registrations use the same window key, which is how the menu command reaches the dialog
// made by the first one.
void RegisterPrintTemplateWindow() {
  RegisterToolWindowMaker(kPrintTemplateWindowKey, [] { return std::make_unique<CToolDialog<CDlgPrintTemplate>>(); });
  RegisterFrameDialog(CDlgPrintTemplate::kMenuCommand,
                      [](CWnd*) { PageHost().ShowToolWindow(kPrintTemplateWindowKey, TRUE); });
}
