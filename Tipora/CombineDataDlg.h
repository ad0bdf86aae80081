// Merging two tips files into a third (the merge mode of the library).
#pragma once

#include "Dialog.h"
#include "MessageMap.h"

class CCombineDataDlg : public CDialogEx {
  DECLARE_DYNAMIC(CCombineDataDlg)

 public:
  explicit CCombineDataDlg(CWnd* pParent = nullptr);

  // Buttons 3008, 3009 and 3010.
  void BrowseFirst();
  void BrowseSecond();
  void Merge();

  CString m_strFirstPath;
  CString m_strSecondPath;
  CString m_strOutPath;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnBrowseFirst() { BrowseFirst(); }
  afx_msg void OnBrowseSecond() { BrowseSecond(); }
  afx_msg void OnMerge() { Merge(); }

 private:
  bool Browse(CString& path, int editId);
};
