// The pinyin drop-down: the pop-up of a pinyin combo box. It lies exactly
// over the combo, an edit of the combo's size taking over the typing, and
// under (or over) it the offered texts that begin with what is typed, by the
// text, its full pinyin or its pinyin initials, also while an input method
// is still composing. Picking, Enter, Tab or leaving the pop-up hands the
// edit's text back to the combo; the × of the item under the mouse deletes
// that offered text.
#pragma once

#include <functional>
#include <vector>

#include "Controls.h"
#include "Dialog.h"
#include "EditBrowseCtrl.h"
#include "Gdi.h"

// One offered text with its pinyin keys (computed once, when added).
struct PinYinDropItem {
  CString cText;
  CString cFullPinyin;
  CString cInitials;
};

inline constexpr UINT IDC_PINYIN_LIST = 10000;
inline constexpr UINT IDC_PINYIN_EDIT = 10001;
inline constexpr UINT IDC_PINYIN_IME = 10002;
inline constexpr int kPinYinRowHeight = 18;

// Where the list goes: below the combo unless it fits only above; when
// neither side fits, the larger one with as many whole rows as fit there.
struct PinYinDropPlace {
  BOOL bDropUp = FALSE;
  int nRowsFit = 0;
};
PinYinDropPlace PlacePinYinDropDown(const RECT& rcCombo, int nItems, int nMaxRows, int nScreenHeight);

class CPinYinComboBoxList : public CListBox {
 public:
  CPinYinComboBoxList();
  ~CPinYinComboBoxList() override;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  virtual void SetHotItem(int nIndex, BOOL bOverButton, const CRect& rcButton);
  virtual void ClearHotItem();
  // The item's × button (12 × 12 at its right end).
  CRect GetDeleteButtonRect(int nIndex) const;

  std::function<void(int)> m_onDeleteItem;
  int m_nHotItem = -2;
  BOOL m_bTrackMouse = TRUE;
  BOOL m_bOverButton = FALSE;
  COLORREF m_clrBack;
  COLORREF m_clrText;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
};

class CMyMFCEditBrowseCtrl : public CMFCEditBrowseCtrl {
 public:
  void OnBrowse() override {
    if (m_onBrowse) m_onBrowse();
  }
  std::function<void()> m_onBrowse;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
  // WM_IME_COMPOSITION and WM_IME_ENDCOMPOSITION reach the drop-down as commands 10002 and 10001.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CPinYinComboBoxDlg : public CDialogEx {
 public:
  CPinYinComboBoxDlg();
  ~CPinYinComboBoxDlg() override;

  void AddItem(const CString& text);
  void ClearItems() { m_items.clear(); }
  int GetItemCount() const { return static_cast<int>(m_items.size()); }
  void GetItemText(int nIndex, CString& text) const;
  void GetNextItemText(const CString& current, CString& text) const;
  void GetPrevItemText(const CString& current, CString& text) const;
  // 1 when created; 0 when the window exists already or creation failed.
  int CreateDropDownWindow(CWnd* pParent);
  // Fills, places and sizes the drop-down; the number of candidates.
  int ShowForEdit(const RECT& rcCombo, const CString& text, int nSelStart, int nSelEnd, BOOL bByTyping);

  // The candidates among the items (the items' order); with a reading still being composed.
  static void FilterItems(const CString& typed, const CString& reading, const std::vector<PinYinDropItem>& items,
                          std::vector<CString>& out);
  static void FilterItemsPlain(const CString& typed, const std::vector<PinYinDropItem>& items,
                               std::vector<CString>& out);
  // The process-wide picture of the drop buttons (kept for the run).
  static HBITMAP GetDropArrowBitmap();

  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The composition of the edit's input method, apostrophes dropped, trimmed.
  CString GetImeText();
  void CommitAndHide();
  void OnDeleteItem(int nIndex);
  // The index of the item, -1 when out of range; the new count otherwise.
  int RemoveItemAt(int nIndex);

  std::function<void(const CString&)> m_onPicked;
  std::function<void(const CString&)> m_onTextMirror;
  std::function<void(const CString&, int, int)> m_onWriteBack;
  std::function<bool(const CString&)> m_canDelete;
  std::function<void(const CString&)> m_onDeleted;
  CPinYinComboBoxList m_list;
  CFont m_fontList;
  CFont m_fontEdit;
  RECT m_rcCombo{};
  BOOL m_bSettingText = FALSE;
  CMyMFCEditBrowseCtrl m_edit;
  std::vector<PinYinDropItem> m_items;
  BOOL m_bWrittenBack = TRUE;
  int m_nMaxRows = 100;
  int m_nRowsFit = 100;
  BOOL m_bDropUp = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  afx_msg void OnListSelChange();
  afx_msg void OnEditChange();
  afx_msg void OnImeEndComposition();
  afx_msg void OnImeComposition();

 private:
  void ShowCandidates(const std::vector<CString>& texts);
  void FillList(const std::vector<CString>& texts);
  // The edit's text set by the drop-down itself (the change handler ignores it).
  void SetEditText(const CString& text, int nStart, int nEnd);
  // The selected item into the edit, the window hidden, then m_onPicked.
  void Pick(int nIndex);
  void WriteBack();
  // Selects the list item without picking it.
  void Select(int nIndex);
  int ComboHeight() const { return m_rcCombo.bottom - m_rcCombo.top; }
  int ComboWidth() const { return m_rcCombo.right - m_rcCombo.left; }
};
