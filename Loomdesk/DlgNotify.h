// The notice list under the notice button, the notice tip in the corner of
// the screen, and the read marks of system notices kept per factory in
// "SaveNotify.dat".
#pragma once

#include <vector>

#include "BCGPControls.h"
#include "BCGPListBox.h"
#include "DBNotice.h"
#include "DialogExMid.h"
#include "Gdi.h"

inline constexpr UINT IDD_NOTIFY_LIST = 1267;
inline constexpr UINT IDD_NOTIFY_TIP = 1304;
inline constexpr UINT IDC_NOTIFY_LIST = 4629;
inline constexpr UINT IDC_NOTIFY_MARK_ALL = 4630;
inline constexpr UINT IDC_NOTIFY_CLOSE = 2362;
inline constexpr UINT IDC_NOTIFY_ALL = 4655;
inline constexpr UINT IDC_NOTIFY_UNREAD = 4656;
inline constexpr UINT IDC_NOTIFY_TIP_BUTTON = 4653;
inline constexpr COLORREF kNoticeUnreadBar = RGB(255, 0, 0);
inline constexpr COLORREF kNoticeReadBar = RGB(127, 127, 127);

// "SaveNotify.dat" of the current factory under the data root.
CString NoticeReadMarksPath();
// The read marks in the file: the ids before each comma (a last piece without one is not a mark).
std::vector<int> LoadNoticeReadMarks(const CString& path);
// The marks as one archived string "%d,%d,...," (the folder made first); FALSE when not written.
BOOL SaveNoticeReadMarks(const CString& path, const std::vector<int>& marks);

// The list box of the notices: descriptions wrapped at the item's width, the item made taller
// when its description needs more room, read ones in grey.
class QCBCGPListBox : public CBCGPListBox {
 public:
  void OnDrawItemContent(CDC* pDC, CRect rect, int nIndex) override;
};

// An owner-drawn button on the theme's dialog colour, text white on dark and black on light.
class CNoticeButton : public CBCGPButton {
 public:
  CFont* m_pFont = nullptr;
  BOOL m_bHighlight = FALSE;  // the option that matches the filter: a light grey rounded back
  UINT m_nTextFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CDlgNotifyList : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgNotifyList)

 public:
  explicit CDlgNotifyList(CWnd* pParent = nullptr);
  ~CDlgNotifyList() override;

  void LoadReadMarks();
  void SaveReadMarks();
  void LoadAndFill();
  void FillList();
  int CountUnread();
  // Copies the first notice without a read mark; nothing when all are read.
  void GetFirstUnread(CDBSysNotices& notice) const;
  // The process's counting object (never shown).
  static CDlgNotifyList& GetShared();

  void OnItemSelected();
  void OnMarkAllRead();
  void OnShowAll();
  void OnShowUnread();

  QCBCGPListBox& ListBox() { return m_list; }
  const std::vector<int>& ReadMarks() const { return m_readMarks; }
  int m_nLeft = 0;
  int m_nTop = 0;
  int m_nFilter = 1;  // 1 every notice, 0 unread only
  int m_nUnread = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnSelChange();
  afx_msg void OnClose2();

 private:
  bool IsRead(int id) const;
  void AddNotice(const CDBSysNotices& notice);

  QCBCGPListBox m_list;
  CDBSysNoticesList m_notices;
  CNoticeButton m_markAll, m_close, m_all, m_unread;
  std::vector<int> m_readMarks;
  CFont m_listFont;
  CFont m_optionFont;
};

class CDlgNotifyTip : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgNotifyTip)

 public:
  static constexpr UINT IDD = IDD_NOTIFY_TIP;
  explicit CDlgNotifyTip(CWnd* pParent = nullptr);
  ~CDlgNotifyTip() override;
  void SetNotice(const CDBSysNotices& notice);
  // The announced notice's id appended to the read marks in the file.
  void MarkRead();
  void OnClicked();
  // Hides the tip after a few seconds, so that it does not stay over the pages.
  void StartAutoHide();
  static constexpr UINT kAutoHideMs = 8000;
  int NoticeId() const { return m_nNoticeId; }
  CString ButtonText() const;

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  afx_msg void OnTimer(UINT_PTR nIDEvent);

 private:
  CNoticeButton m_button;
  CFont m_font;
  int m_nNoticeId = -1;
};
