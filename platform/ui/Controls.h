// The basic controls: buttons, edits, statics, combo boxes, list boxes and
// check list boxes. Each member works through the control's messages, so a
// control found with GetDlgItem answers the same as a member object.
#pragma once

#include "Wnd.h"

class CBitmap;

// Edit, combo and list messages beyond the common ones.
enum : UINT {
  EM_REPLACESEL = 0x00C2,
  EM_GETLINECOUNT = 0x00BA,
  EM_GETMODIFY = 0x00B8,
  EM_SETMODIFY = 0x00B9,
  EM_LINESCROLL = 0x00B6,
  EM_SETPASSWORDCHAR = 0x00CC,
  EM_UNDO = 0x00C7,
  EM_GETLIMITTEXT = 0x00D5,
  EM_SETCUEBANNER = 0x1501,
  EM_GETCUEBANNER = 0x1502,
  WM_CUT = 0x0300,
  WM_COPY = 0x0301,
  WM_PASTE = 0x0302,
  WM_CLEAR = 0x0303,
  WM_UNDO = 0x0304,
  CB_LIMITTEXT = 0x0141,
  CB_SETEDITSEL = 0x0142,
  CB_GETLBTEXT = 0x0148,
  CB_GETLBTEXTLEN = 0x0149,
  CB_FINDSTRING = 0x014C,
  CB_SELECTSTRING = 0x014D,
  CB_GETITEMHEIGHT = 0x0154,
  CB_FINDSTRINGEXACT = 0x0158,
  CB_SETDROPPEDWIDTH = 0x0160,
  LB_SELECTSTRING = 0x018C,
  LB_GETTOPINDEX = 0x018E,
  LB_FINDSTRING = 0x018F,
  LB_GETSELCOUNT = 0x0190,
  LB_GETSELITEMS = 0x0191,
  LB_SETTOPINDEX = 0x0197,
  LB_GETTEXT = 0x0189,
  LB_GETTEXTLEN = 0x018A,
  LB_GETCARETINDEX = 0x019F,
  LB_GETITEMHEIGHT = 0x01A1,
  LB_ITEMFROMPOINT = 0x01A9,
  STM_SETIMAGE = 0x0172,
  STM_GETIMAGE = 0x0173,
  BM_SETSTYLE = 0x00F4,
  BM_SETIMAGE = 0x00F7,
  // Check list boxes (the class library's own messages).
  LOOM_CLB_SETCHECK = WM_USER + 0x3F0,
  LOOM_CLB_GETCHECK = WM_USER + 0x3F1,
  LOOM_CLB_ENABLE = WM_USER + 0x3F2,
  LOOM_CLB_ISENABLED = WM_USER + 0x3F3,
};
enum : UINT {
  IMAGE_BITMAP = 0,
  IMAGE_ICON = 1,
};
constexpr int LB_ERRSPACE = -2;
constexpr int CB_ERRSPACE = -2;

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;
  void SetCheck(int nCheck);
  UINT GetState() const;
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  HBITMAP SetBitmap(HBITMAP hBitmap);
  void Click();
  // Owner-drawn buttons (BS_OWNERDRAW) draw here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  void GetSel(int& nStartChar, int& nEndChar) const;
  DWORD GetSel() const;
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
  void SetLimitText(UINT nMax);
  void LimitText(int nChars = 0) { SetLimitText(static_cast<UINT>(nChars)); }
  UINT GetLimitText() const;
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL SetCueBanner(LPCTSTR lpszText, BOOL fDrawIfFocused = FALSE);
  CString GetCueBanner() const;
  void SetPasswordChar(TCHAR ch);
  int GetLineCount() const;
  void LineScroll(int nLines, int nChars = 0);
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  void SetMargins(UINT nLeft, UINT nRight);
  BOOL Undo();
  void Cut();
  void Copy();
  void Paste();
  void Clear();
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  // Shows the bitmap (SS_BITMAP); the caller keeps the bitmap. Returns the previous one.
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  BOOL OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszString);
  int InsertString(int nIndex, LPCTSTR lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetLBText(int nIndex, LPTSTR lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszString) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszString);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  BOOL LimitText(int nMaxChars);
  DWORD GetEditSel() const;
  BOOL SetEditSel(int nStartChar, int nEndChar);
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  BOOL SetMinVisibleItems(int iMinVisible);
  int SetDroppedWidth(UINT nWidth);
  // Owner-drawn combo boxes (CBS_OWNERDRAWFIXED/VARIABLE) draw and measure here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  BOOL OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  BOOL OnReflectMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // A left-button release in the open drop list at pt (list coordinates) over
  // entry `entry` of a list `listWidth` wide. TRUE when it was handled: the
  // entry is then not chosen.
  virtual BOOL OnDropListButtonUp(CPoint pt, int listWidth, int entry);
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int AddString(LPCTSTR lpszItem);
  int InsertString(int nIndex, LPCTSTR lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, int* rgIndex) const;
  int GetText(int nIndex, LPTSTR lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  int FindString(int nStartAfter, LPCTSTR lpszItem) const;
  int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
  int SelectString(int nStartAfter, LPCTSTR lpszItem);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  void* GetItemDataPtr(int nIndex) const { return reinterpret_cast<void*>(GetItemData(nIndex)); }
  int SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
  int GetItemRect(int nIndex, LPRECT lpRect) const;
  int SetItemHeight(int nIndex, UINT cyItemHeight);
  int GetItemHeight(int nIndex) const;
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
  // The item under a client point; bOutside is set when the point is past the items.
  UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
  // Owner-drawn list boxes (LBS_OWNERDRAWFIXED/VARIABLE) draw and measure here.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  BOOL OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  BOOL OnReflectMeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
};

// A list box with a check box in front of each item. Toggling an item by
// mouse or space sends CLBN_CHKCHANGE to the parent.
class CCheckListBox : public CListBox {
  DECLARE_DYNAMIC(CCheckListBox)

 public:
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void SetCheckStyle(UINT nStyle) { m_nStyle = nStyle; }
  UINT GetCheckStyle() const { return m_nStyle; }
  void SetCheck(int nIndex, int nCheck);
  int GetCheck(int nIndex) const;
  void Enable(int nIndex, BOOL bEnabled = TRUE);
  BOOL IsEnabled(int nIndex) const;
  // Makes an existing list box of a template a check list.
  void PreSubclassWindow() override;

 private:
  UINT m_nStyle = BS_AUTOCHECKBOX;
};
