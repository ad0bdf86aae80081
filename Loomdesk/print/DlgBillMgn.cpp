/*
 * Manages the report templates on disk. A path is built afresh from m_strRoot, the folder combo
 * and the template list each time it is needed, so those controls hold the dialog's state and
 * OnInitDialog must have set the root first. Rename, create and delete work on the picked file and
 * then fill the list again through ListTemplates, which also decides whether deleting is allowed.
 * The two registration buttons stand apart: they act on m_registration and keep its recorded
 * version in step.
 */
#include "DlgBillMgn.h"

#include <glog/logging.h>

#include <filesystem>

#include "AppHelpers.h"
#include "Collections.h"
#include "DialogTemplateOnce.h"
#include "Exception.h"
#include "File.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "PrintLoomreportOperat.h"
#include "TemplateStore.h"
#include "TextHelpers.h"

IMPLEMENT_DYNAMIC(CDlgBillMgn, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr UINT kFolderItemHeight = 20;

void RegisterBillMgnTemplate() {
  using D = CDlgBillMgn;
  ui::RegisterDialogTemplateOnce(
      {D::IDD,
       CString(u"单据管理器"),
       250,
       236,
       ui::kPopupDialogStyle,
       0,
       CString(u"MS Shell Dlg"),
       8,
       {ui::LText(u"目录", IDC_STATIC, 10, 12, 24, 10), ui::ComboBox(D::IDC_FOLDER, 36, 10, 204, 120).Style(CBS_SORT),
        ui::ListBox(D::IDC_TEMPLATES, 10, 30, 150, 150).Style(LBS_SORT),
        ui::LText(u"名称", IDC_STATIC, 10, 190, 24, 10), ui::EditText(D::IDC_NAME, 36, 188, 124, 14),
        ui::PushButton(u"修改单据名", D::IDC_RENAME, 170, 30, 70, 16),
        ui::PushButton(u"创建新单据", D::IDC_CREATE, 170, 52, 70, 16),
        ui::PushButton(u"删除", D::IDC_DELETE, 170, 74, 70, 16), ui::GroupBox(u"高级", IDC_STATIC, 166, 120, 78, 62),
        ui::PushButton(u"打印库 注册", D::IDC_REGISTER, 170, 134, 70, 16),
        ui::PushButton(u"打印库 注销", D::IDC_UNREGISTER, 170, 156, 70, 16)}});
}

// The callers here pass 2 to get the folders for the combo and 1 to get the files for the template
// list.
std::vector<CString> Entries(const CString& folder, int what) {
  CStringList list;
  CollectFilesRecursive(list, folder, what);
  std::vector<CString> entries;
  for (POSITION pos = list.GetHeadPosition(); pos;) entries.push_back(list.GetNext(pos));
  return entries;
}

// Cuts at the last dot only, so "A.b.repx" becomes "A.b"; a name without a dot stays whole.
CString TitleOf(const CString& path) {
  const CString name = GetFileNameFromPath(path);
  const int dot = name.ReverseFind(u'.');
  return dot < 0 ? name : name.Left(dot);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgBillMgn, CDialogExMid)
  ON_BN_CLICKED(IDC_RENAME, &CDlgBillMgn::OnRename)
  ON_BN_CLICKED(IDC_CREATE, &CDlgBillMgn::OnCreate)
  ON_BN_CLICKED(IDC_DELETE, &CDlgBillMgn::OnDelete)
  ON_LBN_SELCHANGE(IDC_TEMPLATES, &CDlgBillMgn::OnTemplateSelChange)
  ON_CBN_SELCHANGE(IDC_FOLDER, &CDlgBillMgn::OnFolderSelChange)
  ON_BN_CLICKED(IDC_REGISTER, &CDlgBillMgn::OnRegister)
  ON_BN_CLICKED(IDC_UNREGISTER, &CDlgBillMgn::OnUnregister)
END_MESSAGE_MAP()

CDlgBillMgn::CDlgBillMgn(CWnd* pParent) : CModelessDialogMid(IDD, pParent) { RegisterBillMgnTemplate(); }

void CDlgBillMgn::DoDataExchange(CDataExchange* pDX) {
  CDialogExMid::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_DELETE, m_btnDelete);
  DDX_Control(pDX, IDC_FOLDER, m_comboFolder);
  DDX_Control(pDX, IDC_TEMPLATES, m_listTemplates);
}

BOOL CDlgBillMgn::OnInitDialog() {
  // The base call comes first: it runs DoDataExchange, which attaches m_comboFolder to its window
  // before items are added.
  CDialogExMid::OnInitDialog();
  m_strRoot = TemplateStoreRoot(PageHost().m_strDataRoot);
  for (const CString& folder : Entries(m_strRoot, 2)) {
    // The combo sorts its items, so the new item's place is the index AddString returns, not the
    // loop's count. No folder is selected here; the template list stays empty until the user picks
    // one.
    const int index = m_comboFolder.AddString(GetFileNameFromPath(folder));
    m_comboFolder.SetItemHeight(index, kFolderItemHeight);
  }
  return TRUE;
}

CString CDlgBillMgn::SelectedFolderPath() const {
  const int selected = m_comboFolder.GetCurSel();
  if (selected < 0) return CString();
  CString name;
  m_comboFolder.GetLBText(selected, name);
  return m_strRoot + u"\\" + name;
}

void CDlgBillMgn::ListTemplates() {
  const CString folder = SelectedFolderPath();
  // Without a folder the list and the delete button stay as they are.
  if (folder.IsEmpty()) return;
  m_listTemplates.ResetContent();
  const std::vector<CString> files = Entries(folder, 1);
  for (const CString& file : files) {
    const int index = m_listTemplates.AddString(TitleOf(file));
    m_listTemplates.SetItemHeight(index, kFolderItemHeight);
  }
  // A folder's last template stays: a printing page needs one.
  m_btnDelete.EnableWindow(files.size() >= 2 ? TRUE : FALSE);
}

// Puts back the extension that TitleOf removed and looks at the disk on each call, because a file
// may have gone since the list was filled.
CString CDlgBillMgn::SelectedTemplatePath() {
  const CString folder = SelectedFolderPath();
  const int selected = m_listTemplates.GetCurSel();
  if (folder.IsEmpty() || selected < 0) return CString();
  CString name;
  m_listTemplates.GetText(selected, name);
  const CString path = folder + u"\\" + name + u".repx";
  return FileExists(path) ? path : CString();
}

// An empty result means either a blank edit or a refused name; the tip tells them apart for the
// user, and the callers just stop.
CString CDlgBillMgn::TypedName() {
  CString name;
  GetDlgItemText(IDC_NAME, name);
  name.Trim();
  // The name is joined to the folder path with a backslash, so a separator inside it would lead to
  // another folder.
  if (!name.IsEmpty() && !IsSafePathComponent(name)) {
    ShowColoredTip(u"单据名不能包含“\\”“/”等字符！", RGB(255, 0, 0), 2, this);
    return CString();
  }
  return name;
}

void CDlgBillMgn::OnTemplateSelChange() {
  const int selected = m_listTemplates.GetCurSel();
  CString name;
  // Without a selection the name edit is cleared. SetCurSel called from code sends no
  // LBN_SELCHANGE, so this runs for the user's own picks only.
  if (selected >= 0) m_listTemplates.GetText(selected, name);
  SetDlgItemText(IDC_NAME, name);
}

void CDlgBillMgn::OnFolderSelChange() { ListTemplates(); }

void CDlgBillMgn::OnRename() {
  const CString name = TypedName();
  const CString source = SelectedTemplatePath();
  if (name.IsEmpty() || source.IsEmpty()) return;
  const CString target = GetFolderOfPath(source) + u"\\" + name + u".repx";
  const int position = m_listTemplates.GetCurSel();
  // The refusal and a failed rename both reach the catch as CFileException, so they share one
  // message box and leave the list untouched. An unchanged name passes the check because target
  // equals source.
  try {
    // The file system here would replace an existing template; a name in use is refused instead.
    if (target != source && FileExists(target)) throw CFileException(CFileException::accessDenied, -1, target);
    CFile::Rename(source, target);
  } catch (const CFileException& error) {
    ShowMessageBox(error.GetErrorText(), u"单据管理器", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  ListTemplates();
  m_listTemplates.SetCurSel(position);
}

void CDlgBillMgn::OnCreate() {
  const CString name = TypedName();
  if (name.IsEmpty() || SelectedFolderPath().IsEmpty() || m_listTemplates.GetCount() == 0) return;
  // A new template is a copy of the first one in the sorted list, whatever was selected before;
  // hence the earlier check that the list is not empty.
  m_listTemplates.SetCurSel(0);
  const CString source = SelectedTemplatePath();
  if (source.IsEmpty()) return;
  // With an error_code the copy reports failure by returning false instead of throwing, and the
  // list is then not refilled.
  std::error_code error;
  // Never over an existing file.
  if (std::filesystem::copy_file(DiskPath(source), DiskPath(SelectedFolderPath() + u"\\" + name + u".repx"),
                                 std::filesystem::copy_options::none, error))
    ListTemplates();
}

void CDlgBillMgn::OnDelete() {
  CString name;
  GetDlgItemText(IDC_NAME, name);
  name.Trim();
  if (name.IsEmpty()) return;
  if (ShowMessageBox(u"确定要删除选择的单据吗？", u"温馨提示：", MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return;
  // The list selection decides which file goes; the name edit only had to be non-blank.
  const CString path = SelectedTemplatePath();
  if (path.IsEmpty()) return;
  std::error_code error;
  // remove also returns false when the file was already gone. The list is refilled in either case,
  // which updates the delete button too.
  if (!std::filesystem::remove(DiskPath(path), error)) LOG(WARNING) << "delete " << path << ": " << error.message();
  ListTemplates();
}

void CDlgBillMgn::OnRegister() {
  // Any result but 0 counts as a failure and clears the recorded version.
  if (m_registration.Register(true) != 0) {
    m_registration.RecordVersion(CString());
    return;
  }
  CString version;
  // If the version cannot be read, the earlier record stays.
  if (GetReportLibraryVersion(m_registration.ModulePath(), &version)) m_registration.RecordVersion(version);
}

void CDlgBillMgn::OnUnregister() {
  if (m_registration.Unregister() == 0) m_registration.RecordVersion(CString());
}
