// 提示信息 (template 1258): how the yarn loss rates of the loss-rate tab are computed; text only.
#pragma once

#include "BCGPControls.h"
#include "DialogExMid.h"
#include "Gdi.h"

inline constexpr UINT IDC_YARNLOSSINFO_TEXT = 2777;

class DlgYarnLossInfo : public CDialogExMid {
  DECLARE_DYNAMIC(DlgYarnLossInfo)

 public:
  enum { IDD = 1258 };
  explicit DlgYarnLossInfo(CWnd* pParent = nullptr);
  ~DlgYarnLossInfo() override;

  // The panel's text: the three formulas and their notes.
  static CString FormulaText();

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  CBCGPStatic m_text;
  CFont m_font;
};

// The loss-rate tab's "?": the panel run modally; its result is not used.
void OpenYarnLossInfo();
