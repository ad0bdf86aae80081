// The common controls: tab, date-time picker, month calendar, spin,
// progress, tree (with check boxes), list control (report view), rich edit
// (plain text and links) and tooltips.
#pragma once

#include "Collections.h"
#include "DateTime.h"
#include "Wnd.h"

// ---- messages and notification records -------------------------------------------
inline constexpr UINT TCM_GETITEMCOUNT = 0x1304;
inline constexpr UINT TCM_GETITEMRECT = 0x130A;
inline constexpr UINT TCM_DELETEITEM = 0x1308;
inline constexpr UINT TCM_DELETEALLITEMS = 0x1309;
inline constexpr UINT TCM_ADJUSTRECT = 0x1328;
inline constexpr UINT TCM_INSERTITEM = 0x133E;
inline constexpr UINT PBM_SETSTEP = WM_USER + 4;
inline constexpr UINT PBM_STEPIT = WM_USER + 5;
inline constexpr UINT PBM_GETPOS = WM_USER + 8;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;
inline constexpr UINT EM_AUTOURLDETECT = WM_USER + 91;
inline constexpr UINT EM_SETEVENTMASK = WM_USER + 69;
inline constexpr UINT EM_SETBKGNDCOLOR = WM_USER + 67;
inline constexpr DWORD ENM_CHANGE = 0x00000001;
inline constexpr DWORD ENM_LINK = 0x04000000;

// Tree item positions.
inline const HTREEITEM TVI_ROOT = HandleFromValue<HTREEITEM>(static_cast<std::uintptr_t>(-0x10000));
inline const HTREEITEM TVI_FIRST = HandleFromValue<HTREEITEM>(static_cast<std::uintptr_t>(-0x0FFFF));
inline const HTREEITEM TVI_LAST = HandleFromValue<HTREEITEM>(static_cast<std::uintptr_t>(-0x0FFFE));
inline const HTREEITEM TVI_SORT = HandleFromValue<HTREEITEM>(static_cast<std::uintptr_t>(-0x0FFFD));
inline constexpr UINT TVE_COLLAPSE = 0x0001;
inline constexpr UINT TVE_EXPAND = 0x0002;
inline constexpr UINT TVE_TOGGLE = 0x0003;
inline constexpr UINT TVHT_NOWHERE = 0x0001;
inline constexpr UINT TVHT_ONITEM = 0x0046;
inline constexpr UINT TVHT_ONITEMSTATEICON = 0x0040;

// List control.
inline constexpr int LVCFMT_LEFT = 0x0000;
inline constexpr int LVCFMT_RIGHT = 0x0001;
inline constexpr int LVCFMT_CENTER = 0x0002;
inline constexpr DWORD LVS_EX_GRIDLINES = 0x00000001;
inline constexpr DWORD LVS_EX_CHECKBOXES = 0x00000004;
inline constexpr DWORD LVS_EX_FULLROWSELECT = 0x00000020;
inline constexpr UINT LVIS_FOCUSED = 0x0001;
inline constexpr UINT LVIS_SELECTED = 0x0002;
inline constexpr UINT LVNI_SELECTED = 0x0002;
inline constexpr int LVSCW_AUTOSIZE = -1;
inline constexpr int LVSCW_AUTOSIZE_USEHEADER = -2;

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
inline constexpr DWORD GDT_VALID = 0;
inline constexpr DWORD GDT_NONE = 1;
struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags;  // GDT_VALID or GDT_NONE
  SYSTEMTIME st;
};
struct NMUPDOWN {
  NMHDR hdr;
  int iPos;
  int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;
struct NMSELCHANGE {
  NMHDR nmhdr;
  SYSTEMTIME stSelStart;
  SYSTEMTIME stSelEnd;
};
struct NMTREEVIEWITEM {
  UINT mask;
  HTREEITEM hItem;
  UINT state;
  UINT stateMask;
  LPARAM lParam;
};
struct NMTREEVIEW {
  NMHDR hdr;
  UINT action;
  NMTREEVIEWITEM itemOld;
  NMTREEVIEWITEM itemNew;
  POINT ptDrag;
};
typedef NMTREEVIEW* LPNMTREEVIEW;
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
};
typedef NMLISTVIEW* LPNMLISTVIEW;
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem;
  int iSubItem;
  UINT uNewState;
  UINT uOldState;
  UINT uChanged;
  POINT ptAction;
  LPARAM lParam;
  UINT uKeyFlags;
};
typedef NMITEMACTIVATE* LPNMITEMACTIVATE;
inline constexpr UINT LVIF_STATE = 0x0008;
struct CHARRANGE {
  LONG cpMin;
  LONG cpMax;
};
struct ENLINK {
  NMHDR nmhdr;
  UINT msg;  // the mouse message on the link (WM_LBUTTONUP for a click)
  WPARAM wParam;
  LPARAM lParam;
  CHARRANGE chrg;
};

// ---- controls ---------------------------------------------------------------------

// Tabs along the top of a page area. A user's change sends TCN_SELCHANGING
// (a non-zero answer keeps the tab) and TCN_SELCHANGE. Owner-drawn tabs
// (TCS_OWNERDRAWFIXED) draw through the parent's WM_DRAWITEM.
class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  LONG InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int nItem);
  CString GetItemText(int nItem) const;
  BOOL SetItemText(int nItem, LPCTSTR lpszText);
  BOOL GetItemRect(int nItem, LPRECT lpRect) const;
  // bLarger FALSE: the page area inside the window rectangle; TRUE: the reverse.
  void AdjustRect(BOOL bLarger, LPRECT lpRect);
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

// A date (and time) field with a drop-down calendar; a user's change sends
// DTN_DATETIMECHANGE. With DTS_SHOWNONE the value may be "none".
class CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  // GDT_VALID with the time, or GDT_NONE.
  DWORD GetTime(COleDateTime& timeDest) const;
  BOOL SetTime(const COleDateTime& timeNew);
  BOOL SetTimeNone();
  // Platform format letters: yyyy MM dd HH mm ss (as Qt takes them).
  BOOL SetFormat(LPCTSTR pstrFormat);
  BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
};

class CMonthCalCtrl : public CWnd {
  DECLARE_DYNAMIC(CMonthCalCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL GetCurSel(COleDateTime& refDateTime) const;
  BOOL SetCurSel(const COleDateTime& refDateTime);
  BOOL SetRange(const COleDateTime* pMinRange, const COleDateTime* pMaxRange);
  // The smallest rectangle (from 0, 0) that shows a whole month (MCM_GETMINREQRECT).
  BOOL GetMinReqRect(RECT* pRect) const;
};

// An up-down control beside its buddy edit (UDS_AUTOBUDDY takes the control
// made before it; UDS_SETBUDDYINT writes the position into it). A step sends
// UDN_DELTAPOS (non-zero refuses it), then WM_VSCROLL / WM_HSCROLL.
class CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange32(int nLower, int nUpper);
  void GetRange32(int& nLower, int& nUpper) const;
  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  int SetPos32(int nPos);
  int GetPos32(BOOL* lpbError = nullptr) const;
  int SetPos(int nPos) { return SetPos32(nPos); }
  int GetPos() const { return GetPos32(); }
  CWnd* SetBuddy(CWnd* pWndBuddy);
  CWnd* GetBuddy() const;
};

class CProgressCtrl : public CWnd {
  DECLARE_DYNAMIC(CProgressCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetRange32(int nLower, int nUpper);
  void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
  void GetRange(int& nLower, int& nUpper) const;
  int SetPos(int nPos);
  int GetPos() const;
  int OffsetPos(int nPos);
  int SetStep(int nStep);
  int StepIt();
  BOOL SetMarquee(BOOL fMarqueeMode, int nInterval);
  COLORREF SetBarColor(COLORREF clrBar);
};

// A tree; with TVS_CHECKBOXES every item has a check box, with TVS_TRACKSELECT the item under the
// pointer is marked. Items are handles (HTREEITEM) valid while the item exists. Getting and losing
// the focus sends NM_SETFOCUS and NM_KILLFOCUS to the parent.
class CTreeCtrl : public CWnd {
  DECLARE_DYNAMIC(CTreeCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
  // With the item's image and selected image (numbers kept with the item).
  HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                       HTREEITEM hInsertAfter = TVI_LAST);
  BOOL GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const;
  BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
  // TVIS_EXPANDED and TVIS_SELECTED of the mask.
  UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
  BOOL DeleteItem(HTREEITEM hItem);
  BOOL DeleteAllItems();
  UINT GetCount() const;
  CString GetItemText(HTREEITEM hItem) const;
  BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(HTREEITEM hItem) const;
  BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
  BOOL GetCheck(HTREEITEM hItem) const;
  BOOL SetCheck(HTREEITEM hItem, BOOL fCheck = TRUE);
  HTREEITEM GetRootItem() const;
  HTREEITEM GetChildItem(HTREEITEM hItem) const;
  HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
  HTREEITEM GetParentItem(HTREEITEM hItem) const;
  BOOL ItemHasChildren(HTREEITEM hItem) const;
  HTREEITEM GetSelectedItem() const;
  BOOL SelectItem(HTREEITEM hItem);
  BOOL Expand(HTREEITEM hItem, UINT nCode);
  BOOL EnsureVisible(HTREEITEM hItem);
  // The item at a client point; flags get TVHT_ONITEM, TVHT_ONITEMSTATEICON or TVHT_NOWHERE.
  HTREEITEM HitTest(CPoint pt, UINT* pFlags = nullptr) const;
};

// A list control in report view: columns, rows of texts, item data,
// selection and check boxes (LVS_EX_CHECKBOXES). Clicks send NM_CLICK and
// NM_DBLCLK with the row; selection changes send LVN_ITEMCHANGED.
class CListCtrl : public CWnd {
  DECLARE_DYNAMIC(CListCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1, int nSubItem = -1);
  BOOL DeleteColumn(int nCol);
  int GetColumnCount() const;
  BOOL SetColumnWidth(int nCol, int cx);
  int GetColumnWidth(int nCol) const;
  int InsertItem(int nItem, LPCTSTR lpszItem);
  BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
  CString GetItemText(int nItem, int nSubItem) const;
  // The picture (a file or a compiled-in ":/" path) before the item's text,
  // at the list's small-icon size; an empty path removes it.
  BOOL SetItemImageFile(int nItem, LPCTSTR lpszPath);
  int GetItemCount() const;
  BOOL DeleteItem(int nItem);
  BOOL DeleteAllItems();
  BOOL SetItemData(int nItem, DWORD_PTR dwData);
  DWORD_PTR GetItemData(int nItem) const;
  BOOL SetItemState(int nItem, UINT nState, UINT nMask);
  UINT GetItemState(int nItem, UINT nMask) const;
  int GetSelectionMark() const;
  int SetSelectionMark(int iIndex);
  UINT GetSelectedCount() const;
  int GetNextItem(int nItem, int nFlags) const;
  POSITION GetFirstSelectedItemPosition() const;
  int GetNextSelectedItem(POSITION& pos) const;
  BOOL GetCheck(int nItem) const;
  BOOL SetCheck(int nItem, BOOL fCheck = TRUE);
  DWORD SetExtendedStyle(DWORD dwNewStyle);
  DWORD GetExtendedStyle() const;
  BOOL EnsureVisible(int nItem, BOOL bPartialOK);

 private:
  DWORD m_dwExStyle = 0;
};

// Rich text in plain form, with links: with EM_AUTOURLDETECT (or
// SetEventMask(ENM_LINK)) addresses show as links, and a click on one sends
// EN_LINK (an ENLINK record) to the parent.
class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  DWORD SetEventMask(DWORD dwEventMask);
  DWORD GetEventMask() const;
  BOOL SetAutoURLDetect(BOOL bEnable = TRUE);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  void SetSel(long nStartChar, long nEndChar);
  void GetSel(long& nStartChar, long& nEndChar) const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  CString GetSelText() const;
  CString GetTextRange(int nFirst, int nLast) const;
  long GetTextLength() const;
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
  void LimitText(long nChars = 0);
  int GetLineCount() const;
};

// The text of a tool that has none of its own (its window is asked for none here: it shows nothing).
#define LPSTR_TEXTCALLBACK (reinterpret_cast<LPTSTR>(static_cast<std::intptr_t>(-1)))

// Tips shown over windows. A tool is a window with an optional rectangle of it; mouse moves
// relayed to the control choose, among the tools of the window, the last one added with a
// text of its own whose rectangle (none: the whole window) holds the pointer.
class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
  // A tool of the same window and id is replaced.
  BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
  void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
  void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
  CString GetToolText(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  BOOL HasTool(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  BOOL IsCallbackTool(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
  void Activate(BOOL bActivate);
  BOOL IsActive() const { return m_bActive; }
  // Mouse moves over a tool window pick the tip shown; other messages are ignored.
  void RelayEvent(LPMSG lpMsg);
  int GetRelayedCount() const { return m_nRelayed; }
  // The text the window shows as its tip now (empty while inactive).
  CString GetShownText(CWnd* pWnd) const;
  int SetMaxTipWidth(int iWidth);
  void SetDelayTime(UINT nDelay) { (void)nDelay; }
  int GetToolCount() const { return static_cast<int>(m_tools.size()); }

 private:
  void Apply();
  struct Tool {
    HWND hwnd;
    UINT_PTR id;
    CString text;
    CRect rect;  // empty: the whole window
    bool callback;
  };
  const Tool* Find(CWnd* pWnd, UINT_PTR nIDTool) const;
  std::vector<Tool> m_tools;
  BOOL m_bActive = TRUE;
  int m_maxWidth = -1;
  int m_nRelayed = 0;
  HWND m_hLastWnd = nullptr;
  CPoint m_ptLast{-1, -1};
};
