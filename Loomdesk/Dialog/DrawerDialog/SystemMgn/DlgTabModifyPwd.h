// 修改密码 (page 204, template 518): the logged-in user changes the own password after the old
// one was typed; the new one is typed twice and sent untrimmed.
#pragma once

#include "BCGPControls.h"
#include "BCGPEdit.h"
#include "TabDialog.h"

inline constexpr UINT IDC_MODIFY_PWD_OLD = 2216;
inline constexpr UINT IDC_MODIFY_PWD_NEW = 2218;
inline constexpr UINT IDC_MODIFY_PWD_AGAIN = 2217;
inline constexpr UINT IDC_MODIFY_PWD_OLD_LABEL = 2219;
inline constexpr UINT IDC_MODIFY_PWD_NEW_LABEL = 2220;
inline constexpr UINT IDC_MODIFY_PWD_AGAIN_LABEL = 2221;
inline constexpr UINT IDC_PAGE_HELP_TIP = 3432;

class CDlgTabModifyPwd : public CTabDialog {
  DECLARE_DYNAMIC(CDlgTabModifyPwd)

 public:
  static constexpr UINT IDD = 518;

  explicit CDlgTabModifyPwd(CWnd* pParent = nullptr);

  // The tip of a refused change: "修改失败！" with the service's message when it gave one.
  static CString RefusalText(const CString& serviceMessage);

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override {}
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnHelpTip();

 private:
  void LayoutControls(const CRect& client);

  CBCGPStatic m_labelOld, m_labelNew, m_labelAgain;
  CBCGPEdit m_editOld, m_editNew, m_editAgain;
  CBCGPButton m_btnOk;
};
