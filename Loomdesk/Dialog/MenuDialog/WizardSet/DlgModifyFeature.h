// 修改导航 (dialog 1072): the new display name of one navigation entry.
#pragma once

#include "BCGPEdit.h"
#include "DialogExMid.h"

class CDlgModifyFeature : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgModifyFeature)

 public:
  static constexpr UINT IDD = 1072;
  static constexpr int kMaxNameLength = 20;

  explicit CDlgModifyFeature(CWnd* pParent = nullptr);

  CString m_strName;  // set before DoModal; the trimmed name after IDOK

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  CBCGPEdit m_editName;
};
