// The program's own modal message boxes: one text with MB_* buttons, and a
// header with a list of message lines.
#pragma once

#include <vector>

#include "DialogExMid.h"

inline constexpr UINT IDD_MESSAGE_BOX = 1207;
inline constexpr UINT IDD_MESSAGE_LIST = 1327;

// The buttons of an MB_* style, in the order shown: (answer id, text).
std::vector<std::pair<int, CString>> MessageBoxButtons(UINT nType);
// The answer of closing the box without a button: Cancel when it has one,
// OK for a single OK, otherwise the last button.
int MessageBoxCloseAnswer(UINT nType);

class CDlgMessageBox : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgMessageBox)

 public:
  explicit CDlgMessageBox(CWnd* pParent = nullptr);

  CString m_strCaption;
  CString m_strText;
  UINT m_nType = MB_OK;
  int m_nResult = IDCANCEL;  // the button pressed, after DoModal

 protected:
  DECLARE_MESSAGE_MAP()
  CDlgMessageBox(UINT nIDTemplate, CWnd* pParent);
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnCancel() override;
  afx_msg void OnPaint();

  // The text shown, and the answer a test responder gives instead of a person.
  virtual CString BodyText() const { return m_strText; }
  void EndWith(int nResult);

 private:
  void LayOut();
  CStatic m_text;
  std::vector<std::unique_ptr<CButton>> m_buttons;
  bool m_bEnded = false;
};

// The list form: the message type chooses the caption ("提示", "警告",
// "错误"; other types "提示"); the header above the lines.
class CDlgMessageList : public CDlgMessageBox {
  DECLARE_DYNAMIC(CDlgMessageList)

 public:
  explicit CDlgMessageList(CWnd* pParent = nullptr);

  // 0 information, 1 warning, 2 error.
  int m_nMsgType = 0;
  CString m_strHeader;
  std::vector<CString> m_lines;

  static CString CaptionOfType(int nMsgType);

 protected:
  BOOL OnInitDialog() override;
  CString BodyText() const override;
};
