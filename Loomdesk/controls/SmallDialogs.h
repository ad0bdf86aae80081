// The small modal dialogs of the pages: one value, a barcode remark, the row
// height, the help-video list.
#pragma once

#include "ColorControls.h"
#include "DialogExMid.h"
#include "Folders.h"

inline constexpr UINT IDD_POP_VALUE = 508;
inline constexpr UINT IDD_BARCODE_REMARK = 1282;
inline constexpr UINT IDD_SET_ROW_HEIGHT = 1246;
inline constexpr UINT IDD_HELP_VIDEO = 4184;  // opened by the command of the same number
inline constexpr int IDC_POPVALUE_EDIT = 2181;
inline constexpr int IDC_POPVALUE_NOCHECK = 2182;
inline constexpr int IDC_POPVALUE_TIP = 2183;
inline constexpr int IDC_BARCODE_REMARK = 4631;
inline constexpr int IDC_ROWHEIGHT_LIST = 4641;
inline constexpr int IDC_ROWHEIGHT_SYNC = 4642;
inline constexpr int IDC_HELPVIDEO_LIST = 4185;
inline constexpr int IDC_HELPVIDEO_PLAY = 4186;

// One text: refuses an empty value unless allowed; GetValue gives it trimmed.
class CDlgPopValue : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgPopValue)

 public:
  explicit CDlgPopValue(CWnd* pParent = nullptr);
  // Before DoModal: the caption, the starting value, the cue text of the
  // empty edit, whether an empty value is accepted, and whether the
  // characters are checked (unless the user ticks "不检查字符").
  void SetTexts(const CString& strCaption, const CString& strValue, const CString& strCue, int nAllowEmpty,
                int nCheckChars);
  CString GetValue() const { return m_strValue; }
  // The refusal shown in the dialog ("" while none).
  CString GetTip() const { return m_strTip; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowTip(const CString& tip);

  CString m_strCaption, m_strValue, m_strCue, m_strTip;
  int m_nAllowEmpty = 0;
  int m_nCheckChars = 0;
  CColorStatic m_tip;
};

// A one-line remark; OK keeps it as typed.
class CDlgBarcodeRemark : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgBarcodeRemark)

 public:
  explicit CDlgBarcodeRemark(CWnd* pParent = nullptr);
  CString GetRemark() const { return m_strRemark; }

 protected:
  void OnOK() override;

 private:
  CString m_strRemark;
};

// "设置行高": the heights default x 1 to default x 10.
class CDlgSetRowHeight : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgSetRowHeight)

 public:
  static constexpr int kEntries = 10;
  explicit CDlgSetRowHeight(CWnd* pParent = nullptr);

  int m_nDefaultHeight = 50;
  // In: the current row height, preselected when it is one of the entries.
  // Out, after IDOK: the INDEX (0..9) of the chosen entry, not a height;
  // ChosenHeight() turns it into the height.
  int m_nCurHeightInIndexOut = 0;
  BOOL m_bSyncAllRows = FALSE;  // "同步到所有行", after IDOK

  int ChosenHeight() const { return m_nDefaultHeight * (m_nCurHeightInIndexOut + 1); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
};

// The help videos of "用户文件\订单\HelpVideo\"; a double click or "播放"
// opens the chosen one with the desktop's player.
class CDlgHelpVideo : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgHelpVideo)

 public:
  explicit CDlgHelpVideo(CWnd* pParent = nullptr);
  // The folder listed (the user's help-video folder unless set).
  void SetFolder(const CString& strFolder) { m_strFolder = strFolder; }
  const std::vector<CString>& Videos() const { return m_videos; }
  // Opens the listed video; FALSE for a bad index or when nothing opened it.
  BOOL Play(int nIndex);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnPlay();
  afx_msg void OnDblClkList();

 private:
  CString m_strFolder;
  std::vector<CString> m_videos;  // file names, sorted
};
