/*
 * Shows file, folder and colour dialogs behind the MFC classes and Windows shell functions that
 * callers know. Each dialog first describes itself in a ModalRequest and offers it to
 * AskModalResponder; a Qt dialog opens only when no responder takes it. File and folder dialogs
 * share one remembered folder, where the next dialog opens if its caller names none. CFileDialog
 * keeps the chosen paths, and its getters derive name, extension and folder from them, so they
 * have content only after a successful DoModal.
 */
#include "CommonDialogs.h"
#include "CommonDialogs_p.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <cmath>
#include <cstdlib>

#include "GdiQt.h"
#include "ModalHook.h"
#include "WndState_p.h"

using loom::ui::FromQt;
using loom::ui::ToQt;

namespace {

// Takes the top-level window, not the control itself, so the dialog is modal to the whole window.
// Without a usable parent the active window serves.
QWidget* OwnerWidget(CWnd* parent) {
  if (parent && parent->GetWidget()) return parent->GetWidget()->window();
  return QApplication::activeWindow();
}

// Qt converts backslashes only on Windows, so the replace does it elsewhere: "C:\a\b" becomes
// "C:/a/b". The code below searches for forward slashes only and relies on this.
QString NormalPath(const QString& path) { return QDir::fromNativeSeparators(path).replace(u'\\', u'/'); }

QString FileNameOf(const CString& path) {
  const QString p = NormalPath(ToQt(path));
  // Without a slash the index is -1, so mid(0) returns the whole text.
  return p.mid(p.lastIndexOf(u'/') + 1);
}

// The folder last chosen in a file or folder dialog of this run.
QString& LastFolder() {
  static QString folder;
  return folder;
}

// Where a dialog opens when its caller names no folder: the last one chosen, else the user's
// documents folder (never the folder the program was started in).
QString StartFolder(const QString& asked) {
  // A folder the caller names is used as it is, without checking that it exists.
  if (!asked.isEmpty()) return asked;
  // The remembered folder may have been deleted or unmounted since, so it is checked again.
  if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir()) return LastFolder();
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

namespace loom::ui {

namespace {

// "Desc|*.a;*.b|Desc2|*.*||" as Qt's name filters.
QStringList QtFilters(const CString& filter) {
  // "Text|*.txt;*.log|All|*.*||" splits into six parts. The first two pairs give "Text (*.txt
  // *.log)" and "All (*.*)", and the empty description of the third ends the loop.
  QStringList parts = ToQt(filter).split(u'|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    // Both values go in with one arg call, so a "%2" inside a description stays plain text.
    out << QStringLiteral("%1 (%2)").arg(parts[i], QString(parts[i + 1]).replace(u';', u' '));
  }
  return out;
}

// The size and date columns of the file list in the program's language, as Windows shows them
// ("12 KB", "2026/12/19 9:05"); Qt's own model writes them in the machine's language.
class FileListColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    // Column numbers of QFileSystemModel; they must match its layout.
    enum { kSize = 1, kModified = 3 };
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Other roles and columns pass through unchanged, so icons, alignment and names stay Qt's own.
    if (role != Qt::DisplayRole || !files || (index.column() != kSize && index.column() != kModified)) {
      return QIdentityProxyModel::data(index, role);
    }
    // The index belongs to this proxy, so it has to be mapped before the source model can use it.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    // A default-constructed QLocale is the one the program has set, which need not be the
    // system's.
    if (index.column() == kModified) return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    if (!info.isFile()) return QString();
    // Rounded up, so a file of 1 byte shows 1 KB and one of 1025 bytes shows 2 KB; only an empty
    // file shows 0.
    const auto kilobytes = static_cast<qlonglong>(std::ceil(static_cast<double>(info.size()) / 1024.0));
    return QLocale().toString(kilobytes) + QStringLiteral(" KB");
  }
};

}  // namespace

// Both the open/save and the folder dialogs pass through here before they are shown. The proxy
// model works only in Qt's own dialog, so the native one is switched off. The dialog is the
// proxy's parent and deletes it.
void DressFileDialog(QFileDialog& dialog, const CString& filter) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new FileListColumns(&dialog));
  const QStringList filters = QtFilters(filter);
  // The folder picker passes no filter and leaves here.
  if (filters.isEmpty()) return;
  // The list shows each filter's description as the caller wrote it.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(filters);
}

}  // namespace loom::ui

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                         LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : m_bOpen(bOpenFileDialog),
      m_defExt(lpszDefExt ? lpszDefExt : u""),
      m_fileName(lpszFileName ? lpszFileName : u""),
      m_filter(lpszFilter ? lpszFilter : u""),
      m_pParent(pParentWnd) {
  // DoModal reads the flags, title, start folder and filter index from m_ofn when it runs, so
  // changes made until then still count.
  m_ofn.Flags = dwFlags;
}

INT_PTR CFileDialog::DoModal() {
  using namespace loom::ui;
  EnsureUiSetup();
  // A dialog object can run more than once; a cancelled second run must not leave the first run's
  // paths behind.
  m_chosen.clear();
  ModalRequest request;
  request.kind = m_bOpen ? ModalKind::FileOpen : ModalKind::FileSave;
  request.className = CString(u"CFileDialog");
  request.caption = m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString();
  request.text = m_fileName;
  request.style = m_ofn.Flags;
  const QString start = StartFolder(m_ofn.lpstrInitialDir ? NormalPath(ToQt(m_ofn.lpstrInitialDir)) : QString());
  request.folder = FromQt(start);
  ModalAnswer answer;
  if (AskModalResponder(request, answer, IDCANCEL)) {
    if (answer.result != IDOK || answer.paths.empty()) return IDCANCEL;
    for (const CString& p : answer.paths) m_chosen.push_back(FromQt(NormalPath(ToQt(p))));
    // The list is not empty at this point, so this can only shorten it. It holds a responder to
    // the single choice the Qt dialog would enforce.
    if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) m_chosen.resize(1);
  } else {
    QFileDialog dialog(OwnerWidget(m_pParent), ToQt(request.caption), start);
    DressFileDialog(dialog, m_filter);
    dialog.setAcceptMode(m_bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(!m_bOpen                               ? QFileDialog::AnyFile
                       : (m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                                                              : QFileDialog::ExistingFile);
    const QStringList filters = QtFilters(m_filter);
    // The index counts from 1, and 0 means no preference: it becomes -1 and fails the range test,
    // as does an index past the last filter.
    const int index = static_cast<int>(m_ofn.nFilterIndex) - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    if (!m_defExt.IsEmpty()) dialog.setDefaultSuffix(ToQt(m_defExt));
    if (!m_fileName.IsEmpty()) dialog.selectFile(NormalPath(ToQt(m_fileName)));
    // Qt asks before overwriting unless told otherwise, so the prompt is turned off when the
    // caller did not request it.
    if (!(m_ofn.Flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted) return IDCANCEL;
    for (const QString& f : dialog.selectedFiles()) m_chosen.push_back(FromQt(NormalPath(f)));
    // Back to counting from 1; a filter that is not found gives -1 + 1 = 0. The list must be the
    // one built above for the positions to match.
    m_ofn.nFilterIndex = static_cast<DWORD>(filters.indexOf(dialog.selectedNameFilter()) + 1);
  }
  // Remembers the folder that holds the first file, for responder answers too.
  if (!m_chosen.empty()) LastFolder() = QFileInfo(ToQt(m_chosen[0])).absolutePath();
  // A saved file without an extension gets the default one.
  if (!m_bOpen && !m_defExt.IsEmpty() && !m_chosen.empty() && !FileNameOf(m_chosen[0]).contains(u'.')) {
    m_chosen[0] = FromQt(ToQt(m_chosen[0]) + u'.' + ToQt(m_defExt));
  }
  return m_chosen.empty() ? IDCANCEL : IDOK;
}

CString CFileDialog::GetPathName() const { return m_chosen.empty() ? CString() : m_chosen.front(); }

CString CFileDialog::GetFileName() const { return FromQt(FileNameOf(GetPathName())); }

// Splits at the last dot, as GetFileTitle does: "a.tar.gz" has the extension "gz" and the title
// "a.tar". Without a dot the extension is empty and the title is the whole name.
CString CFileDialog::GetFileExt() const {
  const QString name = FileNameOf(GetPathName());
  const qsizetype dot = name.lastIndexOf(u'.');
  return dot < 0 ? CString() : FromQt(name.mid(dot + 1));
}

CString CFileDialog::GetFileTitle() const {
  const QString name = FileNameOf(GetPathName());
  const qsizetype dot = name.lastIndexOf(u'.');
  return FromQt(dot < 0 ? name : name.left(dot));
}

// The result has no trailing slash: "C:/data/a.txt" gives "C:/data".
CString CFileDialog::GetFolderPath() const {
  const QString p = NormalPath(ToQt(GetPathName()));
  const qsizetype slash = p.lastIndexOf(u'/');
  return slash < 0 ? CString() : FromQt(p.left(slash));
}

// A position is the index plus one stored in a pointer, which leaves null free to mean the end.
POSITION CFileDialog::GetStartPosition() const {
  return m_chosen.empty() ? nullptr : reinterpret_cast<POSITION>(static_cast<std::intptr_t>(1));
}

// With two files the position starts at 1; the first call returns file 0 and sets it to 2, the
// second returns file 1 and sets it to null.
CString CFileDialog::GetNextPathName(POSITION& pos) const {
  // A null position wraps to the largest size_t, which does no harm because the test below comes
  // before any use.
  const auto i = static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos)) - 1;
  if (!pos || i >= m_chosen.size()) {
    pos = nullptr;
    return CString();
  }
  pos = i + 1 < m_chosen.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(i + 2)) : nullptr;
  return m_chosen[i];
}

// ---- folders ---------------------------------------------------------------------------------------

namespace {

// Asks the responder, else the user; empty when nothing was chosen.
CString ChooseFolder(const CString& caption, const CString& start, CWnd* parent) {
  using namespace loom::ui;
  EnsureUiSetup();
  ModalRequest request;
  request.kind = ModalKind::Folder;
  request.className = CString(u"CFolderPickerDialog");
  request.caption = caption;
  // The responder sees the caller's own start text here, and the folder actually used in
  // request.folder.
  request.text = start;
  const QString folder = StartFolder(NormalPath(ToQt(start)));
  request.folder = FromQt(folder);
  ModalAnswer answer;
  QString dir;
  if (AskModalResponder(request, answer, IDCANCEL)) {
    if (answer.result != IDOK || answer.paths.empty()) return CString();
    dir = NormalPath(ToQt(answer.paths.front()));
  } else {
    QFileDialog dialog(OwnerWidget(parent), ToQt(caption), folder);
    DressFileDialog(dialog, CString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
      dir = NormalPath(dialog.selectedFiles().front());
    }
  }
  // The chosen folder itself is remembered, not its parent as for files. Cancelling leaves the old
  // one in place.
  if (!dir.isEmpty()) LastFolder() = dir;
  return FromQt(dir);
}

}  // namespace

CFolderPickerDialog::CFolderPickerDialog(LPCTSTR lpszFolder, DWORD dwFlags, CWnd* pParentWnd, DWORD)
    : m_start(lpszFolder ? lpszFolder : u""), m_pParent(pParentWnd) {
  m_ofn.Flags = dwFlags;
}

INT_PTR CFolderPickerDialog::DoModal() {
  // An initial folder set in m_ofn takes precedence over the one given to the constructor.
  if (m_ofn.lpstrInitialDir) m_start = m_ofn.lpstrInitialDir;
  m_chosen = ChooseFolder(m_ofn.lpstrTitle ? CString(m_ofn.lpstrTitle) : CString(), m_start, m_pParent);
  return m_chosen.IsEmpty() ? IDCANCEL : IDOK;
}

// An item id list is here simply a zero-terminated path, both in pidlRoot and in the result. The
// caller owns the result and frees it with CoTaskMemFree.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi) {
  if (!lpbi) return nullptr;
  const CString folder =
      ChooseFolder(lpbi->lpszTitle ? CString(lpbi->lpszTitle) : CString(),
                   lpbi->pidlRoot ? CString(lpbi->pidlRoot) : CString(), CWnd::FromHandle(lpbi->hwndOwner));
  if (folder.IsEmpty()) return nullptr;
  if (lpbi->pszDisplayName) {
    const QString name = FileNameOf(folder);
    // The display buffer must hold MAX_PATH characters; a longer name is cut to leave room for the
    // terminating zero.
    const int n = std::min<int>(static_cast<int>(name.size()), MAX_PATH - 1);
    std::copy(name.utf16(), name.utf16() + n, lpbi->pszDisplayName);
    lpbi->pszDisplayName[n] = 0;
  }
  auto* pidl = static_cast<char16_t*>(std::malloc((static_cast<size_t>(folder.GetLength()) + 1) * sizeof(char16_t)));
  std::copy(folder.GetString(), folder.GetString() + folder.GetLength() + 1, pidl);
  return pidl;
}

// Expects a list made by SHBrowseForFolder, since it reads it as plain text.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, LPTSTR pszPath) {
  if (!pidl || !pszPath) return FALSE;
  const CString path(pidl);
  // The longest path that fits is MAX_PATH - 1 characters plus its zero. A longer one is refused,
  // not cut, because a shortened path would name something else.
  if (path.GetLength() >= MAX_PATH) return FALSE;
  std::copy(path.GetString(), path.GetString() + path.GetLength() + 1, pszPath);
  return TRUE;
}

// Must stay paired with the malloc in SHBrowseForFolder.
void CoTaskMemFree(void* pv) { std::free(pv); }

// ---- colours -----------------------------------------------------------------------------------------

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : m_pParent(pParentWnd) {
  // rgbResult is both the colour shown first and the result, and CC_RGBINIT marks it as set.
  m_cc.Flags = dwFlags | CC_RGBINIT;
  m_cc.rgbResult = clrInit;
}

// Cancelling leaves rgbResult untouched, and a second run opens the Qt dialog on the colour chosen
// last.
INT_PTR CColorDialog::DoModal() {
  using namespace loom::ui;
  EnsureUiSetup();
  ModalRequest request;
  request.kind = ModalKind::Colour;
  request.className = CString(u"CColorDialog");
  ModalAnswer answer;
  if (AskModalResponder(request, answer, IDCANCEL)) {
    if (answer.result != IDOK) return IDCANCEL;
    m_cc.rgbResult = answer.colour;
    return IDOK;
  }
  const QColor chosen = QColorDialog::getColor(QColorFromColorRef(m_cc.rgbResult), OwnerWidget(m_pParent));
  // Qt reports a cancelled dialog as an invalid colour.
  if (!chosen.isValid()) return IDCANCEL;
  m_cc.rgbResult = ColorRefFromQColor(chosen);
  return IDOK;
}

namespace loom::ui {
// After this, a dialog whose caller names no folder opens in the documents folder again, or in the
// home folder if there is none.
void ForgetLastDialogFolder() { LastFolder().clear(); }
}  // namespace loom::ui
