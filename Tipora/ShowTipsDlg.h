// The tip display window: the tip text of one item, read-only, beside the
// caller's window.
#pragma once

#include "Gdi.h"
#include "HelpTipFrame.h"
#include "MyRichEdit.h"

class CShowTipsDlg : public CHelpTipFrame {
  DECLARE_DYNAMIC(CShowTipsDlg)

 public:
  static constexpr UINT kTemplate = 3000;
  explicit CShowTipsDlg(const CString& title);
  // Where the texts come from and where the window writes its position.
  void SetSources(const CString& settingsPath, const CString& programName, const CString& root);
  // The hidden edit gets the companion text, the visible one the tip text with its links marked.
  void PutTexts(const CString& companion, const CString& tip);
  // Command 4: opens the file named by the caret's line from the link folder.
  void OpenCaretLine();

  CMyRichEdit m_editCompanion;  // 3002, hidden
  CMyRichEdit m_editTip;        // 3003

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnOpenLine();

  CString m_strProgramName;
  CString m_strRoot;

 private:
  CBitmap m_bmpClose;
  CBitmap m_bmpOpen;
};

// Shared by both tip windows: rich edits with links and a line spacing of 1.3.
void PrepareTipEdit(CMyRichEdit& edit);
