// The tip editor: a help author writes, saves and deletes the tip of one item.
#pragma once

#include "Gdi.h"
#include "HelpTipFrame.h"
#include "MyRichEdit.h"

struct HelpTipContext;

class CChangeTipsDlg : public CHelpTipFrame {
  DECLARE_DYNAMIC(CChangeTipsDlg)

 public:
  static constexpr UINT kTemplate = 3001;
  explicit CChangeTipsDlg(const CString& title);
  void SetSources(const CString& tipsFolder, const CString& programName, const CString& parentId, const CString& subId,
                  const CString& settingsPath, const CString& root);
  // The window must exist and SetSources must have run, since the link folder of the tip comes
  // from the stored root and program name.
  void PutTexts(const CString& companion, const CString& tip);
  CString GetStatusText() const;

  // Button 3 and button 4.
  void SaveTip();
  void DeleteTip();

  CMyRichEdit m_editCompanion;  // 3004, hidden
  CMyRichEdit m_editTip;        // 3003

  static constexpr UINT_PTR kStatusTimer = 1;
  // Half a second, counted from the latest message.
  static constexpr UINT kStatusMilliseconds = 500;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()
  afx_msg void OnSave();
  afx_msg void OnDelete();
  afx_msg void OnTimer(UINT_PTR nIDEvent);

 private:
  HelpTipContext Context() const;
  // Gives the trimmed texts and leaves the controls as they are.
  void ReadTexts(CString& companion, CString& tip) const;
  void ShowStatus(const CString& text);

  CString m_strFolder;
  CString m_strProgramName;
  CString m_strParentId;
  CString m_strSubId;
  CString m_strRoot;
  // The buttons only borrow these bitmaps, so they are members and live as long as the dialog
  // object; a local bitmap would be destroyed while still in use.
  CBitmap m_bmpSave;
  CBitmap m_bmpClose;
};
