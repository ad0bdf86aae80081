// "单据管理器": the local print templates of the program, one sub-folder per printing module
// under the template store; lists a folder's templates and renames, copies and deletes them,
// and registers or unregisters the report library.
#pragma once

#include "BCGPControls.h"
#include "Controls.h"
#include "PrintDialogs.h"
#include "ReportLibraryRegistration.h"

class CDlgBillMgn : public CModelessDialogMid {
  DECLARE_DYNAMIC(CDlgBillMgn)

 public:
  enum { IDD = 479 };
  static constexpr UINT kMenuCommand = 32871;
  static constexpr UINT IDC_FOLDER = 2009;
  static constexpr UINT IDC_TEMPLATES = 2010;
  static constexpr UINT IDC_NAME = 1410;
  static constexpr UINT IDC_RENAME = 2011;
  static constexpr UINT IDC_CREATE = 1611;
  static constexpr UINT IDC_DELETE = 1612;
  static constexpr UINT IDC_REGISTER = 3681;
  static constexpr UINT IDC_UNREGISTER = 2358;

  explicit CDlgBillMgn(CWnd* pParent = nullptr);

  // The selected template's file; empty without a folder or template selected, or when no
  // ".repx" file of that name exists.
  CString SelectedTemplatePath();
  // Lists the selected folder's files again.
  void ListTemplates();

  CString m_strRoot;  // the template store ("...\Rpts"), set when the dialog opens
  CBCGPButton m_btnDelete;
  CComboBox m_comboFolder;
  CListBox m_listTemplates;
  // The report library's registration (the program's; tests put their own).
  CReportLibraryRegistration m_registration;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnRename();
  afx_msg void OnCreate();
  afx_msg void OnDelete();
  afx_msg void OnTemplateSelChange();
  afx_msg void OnFolderSelChange();
  afx_msg void OnRegister();
  afx_msg void OnUnregister();

 private:
  CString SelectedFolderPath() const;
  // The name edit trimmed; a name that would leave the folder is refused with a tip (empty).
  CString TypedName();
};
