// The order entry page's pictures and files: the two context menus, adding
// and pasting pictures, uploading, downloading, opening and deleting files,
// and the upload of a new order's pending files once the order exists.
#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <list>

#include "AppHelpers.h"
#include "ClipboardHelpers.h"
#include "CommonDialogs.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "HttpSession.h"
#include "MD5.h"
#include "Menu.h"
#include "OrderLibrary.h"
#include "ShellOpen.h"
#include "TextConvert.h"

namespace {

constexpr UINT IDR_WEAVNEW_PICTURE_MENU = 998;
constexpr UINT IDR_WEAVNEW_FILE_MENU = 1013;
constexpr UINT ID_PIC_ADD = 33271;
constexpr UINT ID_PIC_PASTE = 33165;
constexpr UINT ID_PIC_DELETE = 33268;
constexpr UINT ID_PIC_ROTATE = 33191;
constexpr UINT ID_FILE_FOLDER = 33296;
constexpr UINT ID_FILE_UPLOAD = 33298;
constexpr UINT ID_FILE_PASTE = 33499;
constexpr UINT ID_FILE_DOWNLOAD = 33299;
constexpr UINT ID_FILE_RENAME = 33407;
constexpr UINT ID_FILE_DELETE = 33300;
constexpr UINT ID_FILE_ADDSTD = 33378;
constexpr UINT ID_FILE_PRINT = 33251;
constexpr UINT ID_FILE_COPYSTD = 33383;
constexpr UINT ID_FILE_STD2 = 33381;

// Counted in CString characters, and applied by AddFiles to the other files of a stored order: a
// name of 100 passes, one of 101 ends the command.
constexpr int kPictureNameLimit = 100;
// Counted in OEM bytes rather than characters; a folder upload holds the file name and its
// sub-folder to it separately.
constexpr int kOemNameLimit = 200;
// In bytes: a folder upload drops files of 0 to 4 bytes and keeps one of 5.
constexpr long long kSmallFileLimit = 5;
constexpr int kFolderLevels = 6;
// Fills the upload time of an entry that is still pending, in the shape of a date and time.
constexpr char16_t kNotUploaded[] = u"----/--/-- --:--:--";
constexpr char16_t kNameTooLong[] = u"有文件名长度超过100，添加失败！";
constexpr char16_t kBadName[] = u"文件名或单号含有不能用作路径的字符，操作已取消！";

// Both menu preparers call this right before LoadMenu, so the templates are there whichever panel
// is right-clicked first. 旋转 is not in the picture template; PreparePictureMenu appends it to the
// loaded menu.
void RegisterFileMenus() {
  using loom::ui::MenuCommand;
  using loom::ui::MenuPopup;
  using loom::ui::MenuSeparator;
  loom::ui::RegisterMenuTemplate(IDR_WEAVNEW_PICTURE_MENU, {MenuPopup(u"图片", {MenuCommand(u"添加", ID_PIC_ADD),
                                                                                MenuCommand(u"粘贴", ID_PIC_PASTE),
                                                                                MenuCommand(u"删除", ID_PIC_DELETE)})});
  loom::ui::RegisterMenuTemplate(
      IDR_WEAVNEW_FILE_MENU,
      {MenuPopup(u"文件", {MenuCommand(u"上传文件夹", ID_FILE_FOLDER), MenuCommand(u"上传", ID_FILE_UPLOAD),
                           MenuCommand(u"粘贴", ID_FILE_PASTE), MenuCommand(u"下载", ID_FILE_DOWNLOAD),
                           MenuCommand(u"重命名", ID_FILE_RENAME), MenuCommand(u"删除", ID_FILE_DELETE),
                           MenuSeparator(), MenuCommand(u"添加标准文档", ID_FILE_ADDSTD),
                           MenuCommand(u"打印", ID_FILE_PRINT), MenuCommand(u"复制标准文件", ID_FILE_COPYSTD)})});
}

// -1 when the file's status cannot be read.
long long FileSize(const CString& path) {
  // The error_code overload reports a missing or locked file through its argument instead of
  // throwing.
  std::error_code error;
  const auto size = std::filesystem::file_size(DiskPath(path), error);
  return error ? -1 : static_cast<long long>(size);
}

// Copies into the folder (made first) under the name, replacing an older copy there:
// the folder is the page's own, so the copy is always the file the user chose last.
BOOL CopyInto(const CString& source, const CString& folder, const CString& name, BOOL overwrite) {
  // The folder must end in a backslash, since the name is appended to it directly.
  if (!CreateDirectoryTree(folder)) return FALSE;
  std::error_code error;
  const auto options =
      overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::skip_existing;
  // With skip_existing a file already there is left as it is and sets no error, so the result is
  // TRUE although nothing was copied.
  std::filesystem::copy_file(DiskPath(source), DiskPath(folder + name), options, error);
  return !error;
}

// 32 lower-case hex digits; empty when the file cannot be read.
CString FileMd5(const CString& path) {
  // The empty result for an unreadable file matters to the callers: IsNewFile answers FALSE for an
  // empty digest, so such a file is handled like one the order already holds.
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return CString();
  return CMD5(in).ToString();
}

// Bytes up to the terminating zero, not characters: where the OEM code page is 936, "a文" counts 3.
// The buffer must therefore be zero-terminated.
size_t OemLength(const CString& text) {
  const std::vector<char> buffer = CStringToOemBuffer(text);
  return std::char_traits<char>::length(buffer.data());
}

// The entry keeps the path the user chose, not that of the page's own copy; UploadPendingFiles
// finds the copy again from cSizeTag and cName. cSizeTag holds the sub-folder below the chosen
// folder and is empty for a file picked on its own.
LocalOrderFile PendingEntry(const CString& path, const CString& subFolder, int size, const CString& uploader) {
  LocalOrderFile entry;
  entry.cName = GetFileNameFromPath(path);
  entry.nSize = size;
  entry.cUploadTime = kNotUploaded;
  entry.nFileType = kOrderOtherFiles;
  entry.cUploaderId = uploader;
  entry.cSizeTag = subFolder;
  entry.cLocalPath = path;
  return entry;
}

}  // namespace

// ---- the context menus -----------------------------------------------------------------------

BOOL CDlgWeaveOrderNew::PreparePictureMenu(CMenu& menu, CPoint point) {
  if (!m_bShowPicture || !m_dlgPic.GetSafeHwnd()) return FALSE;
  CRect panel;
  m_dlgPic.GetWindowRect(&panel);
  if (!panel.PtInRect(point)) return FALSE;
  int group = -1;
  int index = -1;
  const BOOL overThumbs = m_dlgPic.GroupFromPoint(point, &group, &index);
  // Only the thumbnails and the preview bring up the menu; a click elsewhere in the panel ends
  // here, before a menu is loaded.
  if (!overThumbs && !m_dlgPic.IsPointInPreview(point)) return FALSE;
  RegisterFileMenus();
  m_nMenuPictureIndex = -1;
  if (!menu.LoadMenu(IDR_WEAVNEW_PICTURE_MENU)) return FALSE;
  CMenu* popup = menu.GetSubMenu(0);
  popup->AppendMenu(MF_STRING, ID_PIC_ROTATE, u"旋转");
  if (overThumbs) {
    // A hit behind the last picture counts as no picture: with 3 pictures, index 3 gives -1 while
    // index 2 stays 2.
    m_nMenuPictureIndex = index > m_dlgPic.GetPictureCount(0) - 1 ? -1 : index;
    // Rotating is offered on the preview only, so it is grey over the thumbnails even when a
    // picture was hit.
    popup->EnableMenuItem(ID_PIC_ROTATE, MF_GRAYED);
  } else {
    m_nMenuPictureIndex = m_dlgPic.GetSelectedIndex(0);
  }
  // Deleting and rotating both act on m_nMenuPictureIndex, so without a picture neither may be
  // chosen; adding and pasting stay open.
  if (m_nMenuPictureIndex == -1) {
    popup->EnableMenuItem(ID_PIC_DELETE, MF_GRAYED);
    popup->EnableMenuItem(ID_PIC_ROTATE, MF_GRAYED);
  }
  // The clipboard is read now and kept in the member: OnPastePicture works from this reading and
  // does not look at the clipboard again.
  ReadPictureClipboard(m_pictureClipboard);
  if (m_pictureClipboard.kind == 2) popup->EnableMenuItem(ID_PIC_PASTE, MF_GRAYED);
  return TRUE;
}

BOOL CDlgWeaveOrderNew::PrepareFileMenu(CMenu& menu, CPoint point) {
  if (!m_bShowFileList || !m_dlgFileList.GetSafeHwnd()) return FALSE;
  CRect list;
  m_dlgFileList.GetWindowRect(&list);
  if (!list.PtInRect(point)) return FALSE;
  RegisterFileMenus();
  if (!menu.LoadMenu(IDR_WEAVNEW_FILE_MENU)) return FALSE;
  CMenu* popup = menu.GetSubMenu(0);
  const std::vector<OrderFileEntry> selected = m_dlgFileList.GetSelectedFiles();
  // Nothing selected leaves the commands that add files, while those that need rows go grey.
  if (selected.empty()) {
    popup->EnableMenuItem(ID_FILE_DOWNLOAD, MF_GRAYED);
    popup->EnableMenuItem(ID_FILE_DELETE, MF_GRAYED);
  }
  // The files of an order not stored yet exist only as pending entries, so there is nothing on the
  // service to download.
  if (m_bOpenExisting == 0) popup->EnableMenuItem(ID_FILE_DOWNLOAD, MF_GRAYED);
  if (selected.size() != 1 || selected[0].nDocType != kStandardDocKind) {
    popup->EnableMenuItem(ID_FILE_STD2, MF_GRAYED);
    popup->EnableMenuItem(ID_FILE_COPYSTD, MF_GRAYED);
  }
  // This also refreshes m_vecClipboardFiles. On FALSE the vector still holds the files of an
  // earlier reading, so the return value decides, not whether the vector is empty.
  if (!ReadClipboardFiles(m_vecClipboardFiles)) popup->EnableMenuItem(ID_FILE_PASTE, MF_GRAYED);
  // Renaming needs exactly one selected row, and one of document type 0.
  if (selected.size() != 1 || selected[0].nDocType != 0) popup->EnableMenuItem(ID_FILE_RENAME, MF_GRAYED);
  return TRUE;
}

void CDlgWeaveOrderNew::OnContextMenu(CWnd* pWnd, CPoint point) {
  CMenu bar;
  // At most one menu is loaded into the bar: a hit on the picture panel skips the second call, and
  // a refusal by the first leaves the bar empty for the second.
  if (PreparePictureMenu(bar, point) || PrepareFileMenu(bar, point)) {
    // The pop-up takes the first sub-menu over: the bar lets go of it.
    CMenu popup;
    popup.Attach(bar.GetSubMenu(0)->GetSafeHmenu());
    // RemoveMenu detaches the pop-up without destroying it, as DeleteMenu would. It has to follow
    // the Attach, because GetSubMenu(0) finds the handle only while it is still in the bar;
    // without it both CMenu objects would destroy the same handle.
    bar.RemoveMenu(0, MF_BYPOSITION);
    TrackBcgPopupMenu(this, &popup, point.x, point.y);
  }
  CTabDialog::OnContextMenu(pWnd, point);
}

BOOL CDlgWeaveOrderNew::ReadClipboardFiles(std::vector<CString>& files) {
  std::list<CString> dropped;
  if (!GetClipboardFileList(dropped) || dropped.empty()) return FALSE;
  files.assign(dropped.begin(), dropped.end());
  return TRUE;
}

// The selection later comes back as OrderFileEntry rows, which OnDeleteFiles matches to the
// pending entries by name and sub-folder.
void CDlgWeaveOrderNew::ShowFileEntries(const std::vector<LocalOrderFile>& files) {
  std::vector<OrderFileEntry> entries(files.begin(), files.end());
  m_dlgFileList.SetFiles(entries);
}

LRESULT CDlgWeaveOrderNew::OnPicturePanelClick(WPARAM, LPARAM) {
  // A click opens the file chooser only while group 0 is empty; with pictures shown it does
  // nothing here.
  if (m_dlgPic.GetPictureCount(0) == 0) OnAddPictures();
  return 0;
}

LRESULT CDlgWeaveOrderNew::OnFileListPaste(WPARAM, LPARAM) {
  // The clipboard is read afresh, since Ctrl+V comes without the right-click that would have
  // filled the vector.
  if (ReadClipboardFiles(m_vecClipboardFiles)) AddFiles(m_vecClipboardFiles);
  return 0;
}

void CDlgWeaveOrderNew::OnPasteFiles() {
  if (ReadClipboardFiles(m_vecClipboardFiles)) AddFiles(m_vecClipboardFiles);
}

// ---- pictures --------------------------------------------------------------------------------

void CDlgWeaveOrderNew::OnAddPictures() { ChoosePictureFiles(this, m_dlgPic, m_tempFolder.PictureFolder()); }

void CDlgWeaveOrderNew::OnPastePicture() {
  // Takes what the last right-click found on the clipboard, so PreparePictureMenu has to have run
  // before.
  PastePictures(this, m_dlgPic, m_pictureClipboard, m_tempFolder.PasteFolder(), m_tempFolder.PictureFolder());
}

// ---- files -----------------------------------------------------------------------------------

void CDlgWeaveOrderNew::OnAddFiles() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_EXPLORER | OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                     u"所有文件(*.*）|*.*||", this);
  dialog.m_ofn.lpstrTitle = u"添加文件";
  if (dialog.DoModal() != IDOK) return;
  std::vector<CString> chosen;
  for (POSITION pos = dialog.GetStartPosition(); pos;) chosen.push_back(dialog.GetNextPathName(pos));
  AddFiles(chosen);
}

void CDlgWeaveOrderNew::AddFiles(const std::vector<CString>& paths) {
  if (paths.empty()) return;
  // An order not stored yet has no id to upload to: each file is copied into the page's temporary
  // folder and listed as pending until UploadPendingFiles sends it. A failed copy does not stop
  // the command, because that upload falls back to the chosen path.
  if (m_bOpenExisting == 0) {
    const CString uploader = GetHttpSessionValues().strUserId;
    for (const CString& path : paths) {
      CopyInto(path, m_tempFolder.FileFolder(), GetFileNameFromPath(path), TRUE);
      m_vecLocalFiles.push_back(PendingEntry(path, CString(), 0, uploader));
    }
    ShowFileEntries(m_vecLocalFiles);
    return;
  }
  ShowWaitBox(u"上传文件中...");
  // Fetched before the first file because the duplicate check compares digests with the order's
  // listed files, which others may have changed since the page opened.
  m_listServerFiles.RequestOrderFileList(m_nOrderId, kOrderOtherFiles);
  for (const CString& path : paths) {
    const CString name = GetFileNameFromPath(path);
    if (name.GetLength() > kPictureNameLimit) {
      ShowRedTip(kNameTooLong, 2, this);
      CancelWaitBox();
      return;
    }
    // FALSE comes for an unusable name or a duplicate and ends the batch: if the second of three
    // files is a duplicate, the first stays uploaded and the third is not tried. A failed transfer
    // returns TRUE, so the next file still gets its turn.
    if (!UploadToExistingOrder(path, name)) return;
  }
}

BOOL CDlgWeaveOrderNew::UploadToExistingOrder(const CString& path, const CString& name) {
  const CString order = m_strWeaveOrder;
  // Both texts become parts of the object's path and of the library folder's path, so they are
  // checked before the file is read or sent.
  if (!IsSafePathComponent(name) || !IsSafePathComponent(order)) {
    ShowRedTip(kBadName, 2, this);
    CancelWaitBox();
    return FALSE;
  }
  if (!IsNewFileMd5(FileMd5(path), m_nOrderId, kOrderOtherFiles)) {
    ShowRedTip(u"请勿重复上传！", 2, this);
    CancelWaitBox();
    return FALSE;
  }
  CFileTransForHttp transfer;
  if (transfer.UploadOrderFiles(order, kOrderOtherFiles, {{path, name}}) > 0) {
    ShowRedTip(u"文件上传成功！", 2, this);
    // The order library gets a copy too, but a file of that name already there is kept, as
    // overwrite is FALSE.
    CopyInto(path, OrderLibraryFolder(order, kOrderOtherFilesPart) + u"\\", name, FALSE);
    CancelWaitBox();
    // Besides refreshing the panel, this renews the list for the duplicate check of the next file
    // in the batch.
    ReloadOrderFiles();
  } else {
    ShowRedTip(u"文件上传失败！", 2, this);
    CancelWaitBox();
  }
  return TRUE;
}

void CDlgWeaveOrderNew::ReloadOrderFiles() {
  m_listServerFiles.RequestOrderFileList(m_nOrderId, kOrderOtherFiles);
  std::vector<OrderFileEntry> entries;
  for (int i = 0; i < m_listServerFiles.GetCount(); ++i) {
    const CDBWeav_FileInfo_VData* file = m_listServerFiles.GetAtIndex(i);
    // Only other files belong in this panel; rows of another kind are passed over.
    if (!file || file->nFileType != kOrderOtherFiles) continue;
    entries.push_back(FileEntryOf(*file));
  }
  // The extra entries do not come from the service's reply, so they are appended again at each
  // reload or they would vanish from the list.
  entries.insert(entries.end(), m_vecExtraFiles.begin(), m_vecExtraFiles.end());
  m_dlgFileList.SetFiles(entries);
}

void CDlgWeaveOrderNew::OnUploadFolder() {
  CFolderPickerDialog picker(nullptr, 0, this);
  picker.m_ofn.lpstrTitle = u"选择需要上传的文件夹";
  if (picker.DoModal() != IDOK) return;
  CString chosen = picker.GetPathName();
  chosen.Replace(u"/", u"\\");
  // Without a trailing backslash the length of the chosen path plus one is where the relative part
  // starts, which subFolderOf relies on.
  chosen.TrimRight(u"\\");
  if (chosen.IsEmpty()) return;
  std::vector<CString> files;
  ListFolderFiles(files, chosen, kFolderLevels, TRUE);

  std::vector<CString> sameNames;
  for (const CString& path : files) {
    const CString name = GetFileNameFromPath(path);
    // Only pending entries without a sub-folder count here, and the names are compared without
    // regard to case. A new order goes on without the question.
    for (const LocalOrderFile& entry : m_vecLocalFiles)
      if (entry.cSizeTag.IsEmpty() && entry.cName.CompareNoCase(name) == 0) sameNames.push_back(name);
  }
  if (!sameNames.empty() && m_bOpenExisting) {
    const size_t count = sameNames.size();
    // At most three names are spelled out. Two give "有同名文件 a,b 上传将会覆盖…", five give "有 a,b,c 等 5
    // 个同名文件 上传将会覆盖…".
    CString question = count > 3 ? u"有 " : u"有同名文件 ";
    CString names;
    for (size_t i = 0; i < count && i < 3; ++i) names += sameNames[i] + u",";
    names.TrimRight(u",");
    question += names;
    if (count > 3) {
      CString more;
      more.Format(u" 等 %d 个同名文件", static_cast<int>(count));
      question += more;
    }
    question += u" 上传将会覆盖，是否继续？";
    if (ShowMessageBoxFor(this, question, u"提示：", MB_YESNO) != IDYES) return;
  }

  // The path between the chosen folder and the file name: for "D:\A", the file "D:\A\S\1\x.txt"
  // gives "S\1" and "D:\A\x.txt" gives an empty text.
  auto subFolderOf = [&chosen](const CString& path) {
    CString rest = path.Mid(chosen.GetLength() + 1);
    const int slash = rest.ReverseFind(u'\\');
    return slash < 0 ? CString() : rest.Left(slash);
  };
  for (const CString& path : files) {
    const CString name = GetFileNameFromPath(path);
    const CString sub = subFolderOf(path);
    // Name and sub-folder together identify a pending entry: adding the same folder again replaces
    // its entries instead of listing them twice, while equal names in different sub-folders both
    // stay.
    std::erase_if(m_vecLocalFiles, [&](const LocalOrderFile& e) {
      return e.cName.CompareNoCase(name) == 0 && e.cSizeTag.CompareNoCase(sub) == 0;
    });
  }
  BOOL tooLong = FALSE;
  BOOL tooSmall = FALSE;
  BOOL badName = FALSE;
  std::vector<LocalOrderFile> built;
  for (const CString& path : files) {
    const CString name = GetFileNameFromPath(path);
    const CString sub = subFolderOf(path);
    const size_t nameBytes = OemLength(name);
    const size_t subBytes = OemLength(sub);
    LOG(INFO) << "文件名所占字节 ：" << path.ToUtf8() << " " << nameBytes << " 尺码" << sub.ToUtf8() << " 所占字节："
              << subBytes;
    // The flags are collected over all files and judged after the loop, so one bad name or
    // overlong path stops the whole folder before anything is copied or sent.
    if (nameBytes > static_cast<size_t>(kOemNameLimit) || subBytes > static_cast<size_t>(kOemNameLimit)) tooLong = TRUE;
    if (!IsSafePathComponent(name) || !IsSafeSubFolder(sub)) badName = TRUE;
    const long long size = FileSize(path);
    // A size of -1, a file whose status cannot be read, is not taken for a small one: it stays in
    // the batch and is listed with size 0.
    if (size >= 0 && size < kSmallFileLimit) {
      tooSmall = TRUE;
      continue;
    }
    built.push_back(PendingEntry(path, sub, size < 0 ? 0 : static_cast<int>(size & 0xFFFFFFFF), CString()));
  }
  if (tooLong) {
    ShowRedTip(u"文件或文件夹名称过长，请修改后重新上传！", 2, this);
    return;
  }
  if (badName) {
    ShowRedTip(kBadName, 2, this);
    return;
  }
  if (tooSmall) ShowRedTip(u"文件过小时将自动移除！", 2, this);
  if (m_bOpenExisting == 0) {
    LOG(INFO) << "HandleInCache";
    for (const LocalOrderFile& entry : built) {
      m_vecLocalFiles.push_back(entry);
      // Each sub-folder keeps its own copies, so same-name files stay apart.
      CopyInto(entry.cLocalPath, m_tempFolder.FileFolder(entry.cSizeTag), entry.cName, TRUE);
    }
    ShowFileEntries(m_vecLocalFiles);
    return;
  }
  // When every file was dropped as too small, neither the wait box nor a request is needed.
  if (built.empty()) return;
  ShowWaitBox(u"上传文件中...");
  m_listServerFiles.RequestOrderFileList(m_nOrderId, kOrderOtherFiles);
  for (const LocalOrderFile& entry : built)
    if (!UploadToExistingOrder(entry.cLocalPath, entry.cName)) return;
}

BOOL CDlgWeaveOrderNew::DownloadRows(const std::vector<OrderFileEntry>& rows, const CString& folder) {
  const CString order = m_strWeaveOrder;
  BOOL all = TRUE;
  CFileTransForHttp transfer;
  for (const OrderFileEntry& row : rows) {
    if (!IsSafePathComponent(row.cName) || !IsSafePathComponent(order)) {
      ShowRedTip(kBadName, 2, this);
      all = FALSE;
      // A row that cannot be fetched only makes the result FALSE; the rows after it are still
      // tried.
      continue;
    }
    // The object's key runs from root and environment folder over the factory code, the order
    // library and the order number down to the file name, with forward slashes throughout, unlike
    // the local target.
    const CString key = transfer.GetRootFolder() + u"/" + transfer.GetEnvFolder() + u"/" +
                        GetHttpSessionValues().strFactoryCode + u"/发织单库/" + order + u"/其他文件/" + row.cName;
    CreateDirectoryTree(folder);
    CString target = folder;
    // The callers pass the folder with a trailing backslash, but the download and the shell get it
    // without one.
    target.TrimRight(u"\\");
    if (transfer.DownloadFile(target, {{key, CString()}}, GetSafeHwnd(), {{key, m_nOrderId}})) {
      ShowRedTip(u"文件下载成功！", 2, this);
      loom::ui::ShellOpen(target);
    } else {
      ShowRedTip(u"文件下载失败！", 2, this);
      all = FALSE;
    }
  }
  return all;
}

void CDlgWeaveOrderNew::OnDownloadFiles() {
  std::vector<OrderFileEntry> rows = m_dlgFileList.GetSelectedFiles();
  if (rows.empty()) {
    ShowBlueTip(u"请选择需要下载的文件！", 2, this);
    return;
  }
  CFolderPickerDialog picker(m_strExportFolder.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strExportFolder), 0, this);
  picker.m_ofn.lpstrTitle = u"请选择导出的目录";
  if (picker.DoModal() != IDOK) return;
  CString folder = picker.GetPathName();
  folder.Replace(u"/", u"\\");
  if (folder.IsEmpty()) return;
  // Remembered so that the next download from this page starts in the same folder.
  m_strExportFolder = folder;
  std::sort(rows.begin(), rows.end(), CompareFileEntries);
  // Trimming first leaves exactly one backslash at the end: "D:\" stays "D:\" and "D:\x" becomes
  // "D:\x\".
  folder.TrimRight(u"\\");
  folder += u"\\";
  // All overwrite questions come before the first download, so a single No leaves every file in
  // the folder as it was.
  for (const OrderFileEntry& row : rows) {
    if (!FileExists(folder + row.cName)) continue;
    CString question;
    question.Format(u"%s文件已存在，是否覆盖？", static_cast<LPCTSTR>(row.cName));
    if (ShowMessageBoxFor(this, question, CString(), MB_YESNO) != IDYES) return;
  }
  ShowWaitBox(u"正在下载文件...");
  DownloadRows(rows, folder);
  CancelWaitBox();
}

void CDlgWeaveOrderNew::OpenSelectedFiles() {
  const std::vector<OrderFileEntry> rows = m_dlgFileList.GetSelectedFiles();
  if (rows.empty()) return;
  // Checked here as well as in DownloadRows, because the order number goes into the library
  // folder's path before that call.
  if (!IsSafePathComponent(m_strWeaveOrder)) {
    ShowRedTip(kBadName, 2, this);
    return;
  }
  ShowWaitBox(u"正在下载文件...");
  DownloadRows(rows, OrderLibraryFolder(m_strWeaveOrder, kOrderOtherFilesPart) + u"\\");
  CancelWaitBox();
}

LRESULT CDlgWeaveOrderNew::OnOpenSelectedFiles(WPARAM, LPARAM) {
  OpenSelectedFiles();
  return 0;
}

void CDlgWeaveOrderNew::OnDeleteFiles() {
  const std::vector<OrderFileEntry> rows = m_dlgFileList.GetSelectedFiles();
  if (rows.empty()) {
    ShowBlueTip(u"请选择需要删除的文件！", 2, this);
    return;
  }
  // Erases one entry at most per selected row, matching name and sub-folder without regard to
  // case.
  auto removeFirst = [](std::vector<LocalOrderFile>& files, const OrderFileEntry& row) {
    const auto it = std::find_if(files.begin(), files.end(), [&row](const LocalOrderFile& e) {
      return e.cName.CompareNoCase(row.cName) == 0 && e.cSizeTag.CompareNoCase(row.cSizeTag) == 0;
    });
    if (it != files.end()) files.erase(it);
  };
  // Pending files go without a question, as nothing is on the service yet. Their temporary copies
  // are not deleted here; leaving the list is enough, since UploadPendingFiles walks the list and
  // not the folder.
  if (m_bOpenExisting == 0) {
    for (const OrderFileEntry& row : rows) removeFirst(m_vecLocalFiles, row);
    ShowFileEntries(m_vecLocalFiles);
    return;
  }
  CString question;
  question.Format(u"确定要删除选中的%d个文件？", static_cast<int>(rows.size()));
  if (ShowMessageBoxFor(this, question, u"确认", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  for (const OrderFileEntry& row : rows) {
    CString id;
    id.Format(u"%d", row.nID);
    m_listServerFiles.RequestDeleteOrderFiles(m_nOrderId, id);
    removeFirst(m_vecExtraFiles, row);
  }
  // One reload after the loop shows what the service still holds, so a file whose deletion did not
  // take effect appears again.
  ReloadOrderFiles();
}

BOOL CDlgWeaveOrderNew::UploadPendingFiles() {
  if (!IsSafePathComponent(m_strWeaveOrder)) {
    ShowRedTip(kBadName, 2, this);
    // With nothing pending the result is TRUE even for an unusable order number, since no file was
    // left behind.
    return m_vecLocalFiles.empty();
  }
  std::vector<LocalOrderFile> failed;
  for (const LocalOrderFile& entry : m_vecLocalFiles) {
    CString copy = m_tempFolder.FileFolder(entry.cSizeTag) + entry.cName;
    // The page's copy is preferred because the user may have changed or moved the original since
    // choosing it; the original serves only when the copy is missing.
    if (!FileExists(copy)) copy = entry.cLocalPath;
    // A folder upload's sub-folder stays part of the object name, so same-name
    // files of two sub-folders are two objects.
    CString object = entry.cName;
    if (!entry.cSizeTag.IsEmpty()) {
      object = entry.cSizeTag + u"/" + entry.cName;
      // Local sub-folders use backslashes and object names forward ones: "S\1" and "a.txt" become
      // "S/1/a.txt".
      object.Replace(u"\\", u"/");
    }
    CFileTransForHttp transfer;
    if (transfer.UploadOrderFiles(m_strWeaveOrder, kOrderOtherFiles, {{copy, object}}) <= 0) {
      LOG(WARNING) << "pending order file not uploaded: " << copy.ToUtf8();
      ShowRedTip(u"文件上传失败", 2, this);
      failed.push_back(entry);
    }
  }
  // Only the failed entries remain pending, so calling this again sends those alone and not the
  // files already stored.
  m_vecLocalFiles = std::move(failed);
  return m_vecLocalFiles.empty();
}

BOOL CDlgWeaveOrderNew::IsNewFileMd5(const CString& strMd5, int nOrderId, int /*nKind*/) const {
  // The kind has no part in the answer. An order id of 0 gives FALSE, which callers read as "do
  // not upload".
  return nOrderId != 0 && IsNewFile(strMd5, TRUE);
}

std::vector<CString> CDlgWeaveOrderNew::PanelPictures() {
  std::vector<CString> paths;
  // Before the panel's window exists there are no pictures to read, and the result is empty.
  if (!m_dlgPic.GetSafeHwnd()) return paths;
  CStringList pictures;
  m_dlgPic.GetPictureFiles(0, pictures);
  for (POSITION pos = pictures.GetHeadPosition(); pos;) paths.push_back(pictures.GetNext(pos));
  return paths;
}

BOOL CDlgWeaveOrderNew::UploadPicturesAtSave(const std::vector<CString>& pictures, BOOL bOnlyNew,
                                             const CString& failureTip) {
  // No pictures counts as success, and the order number is not even looked at.
  if (pictures.empty()) return TRUE;
  if (!IsSafePathComponent(m_orderRd.cWeaveOrder)) {
    ShowRedTip(kBadName, 2, this);
    return FALSE;
  }
  BOOL allSent = TRUE;
  BOOL waiting = FALSE;
  for (const CString& path : pictures) {
    if (bOnlyNew) {
      // A picture the order holds already (same digest) is not sent again.
      if (!IsNewFileMd5(FileMd5(path), m_nOrderId, kOrderPictures)) continue;
      // Shown only once a picture really has to be sent, so a save with unchanged pictures brings
      // up no box. Nothing in this method closes it; that is left to the caller.
      if (!waiting) ShowWaitBoxOnHost(u"正在上传图片");
      waiting = TRUE;
    }
    CFileTransForHttp transfer;
    if (transfer.UploadOrderFiles(m_orderRd.cWeaveOrder, kOrderPictures, {{path, GetFileNameFromPath(path)}}) <= 0) {
      LOG(WARNING) << "order picture not uploaded: " << path.ToUtf8();
      ShowRedTip(failureTip, 2, this);
      allSent = FALSE;
    }
  }
  return allSent;
}
