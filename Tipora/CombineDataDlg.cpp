/*
 * Joins two tips files picked by the user into a third. Browsing only stores the paths; both files
 * are read in Merge, after the target is chosen, so cancelling that dialog reads and writes
 * nothing.
 */
#include "CombineDataDlg.h"

#include "CommonDialogs.h"
#include "HelpData.h"
#include "HelpFile.h"
#include "HelpMerge.h"
#include "MessageBox.h"
#include "TiporaResources.h"

IMPLEMENT_DYNAMIC(CCombineDataDlg, CDialogEx)

BEGIN_MESSAGE_MAP(CCombineDataDlg, CDialogEx)
  ON_BN_CLICKED(3008, &CCombineDataDlg::OnBrowseFirst)
  ON_BN_CLICKED(3009, &CCombineDataDlg::OnBrowseSecond)
  ON_BN_CLICKED(3010, &CCombineDataDlg::OnMerge)
END_MESSAGE_MAP()

namespace {
constexpr char16_t kFilter[] = u"帮助提示文件(*.help)|*.help||";
constexpr DWORD kFileFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST;
// The merged file is usually a new one: the save dialog does not ask for an existing file.
constexpr DWORD kSaveFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
}  // namespace

CCombineDataDlg::CCombineDataDlg(CWnd* pParent) : CDialogEx(IDD_COMBINE_DATA, pParent) {}

// The stored path and the edit box change together, and only on OK; cancelling keeps the earlier
// choice.
bool CCombineDataDlg::Browse(CString& path, int editId) {
  CFileDialog dialog(TRUE, u"help", nullptr, kFileFlags, kFilter, this);
  if (dialog.DoModal() != IDOK) return false;
  path = dialog.GetPathName();
  SetDlgItemText(editId, path);
  return true;
}

void CCombineDataDlg::BrowseFirst() { Browse(m_strFirstPath, 3006); }
void CCombineDataDlg::BrowseSecond() { Browse(m_strSecondPath, 3007); }

void CCombineDataDlg::Merge() {
  CFileDialog dialog(FALSE, u"help", u"tmp.help", kSaveFlags, kFilter, this);
  if (dialog.DoModal() != IDOK) return;
  m_strOutPath = dialog.GetPathName();
  CHelpParentDataList first, second, merged;
  // A path never picked leaves its list empty, so the result then holds the other file's pages
  // alone.
  LoadHelpFile(first, m_strFirstPath);
  LoadHelpFile(second, m_strSecondPath);
  if (MergeHelpLists(&first, &second, &merged) != 1) return;
  // SaveHelpFile shows its own message on failure, so only success is told here.
  if (SaveHelpFile(merged, m_strOutPath)) MessageBox(u"数据合并完成", u"温馨提示：", MB_ICONINFORMATION);
}
