// CJumpGrid: the data-entry grid of the entry pages and of the input grids.
// Enter moves down a row; on the last row it gives the focus to the next
// control of the dialog (or asks the owner); editors end on Tab and the
// arrow keys; drop-down cells (CJumpGridItem) show their button while not
// edited and open their list on one click. Row headers can carry names.
#pragma once

#include <map>

#include "BCGPEdit.h"
#include "BCGPGridCtrlEx.h"
#include "BCGPGridItemMid.h"
#include "BCGPRect.h"
#include "GridMessages.h"

// Enter on the last row while the grid does not leave by itself; the owner
// answers 1 when it handled the key (wParam and lParam 0).
inline constexpr UINT UM_GRID_ENTER_LAST_ROW = 5241;
// The control id of a jump cell's drop-down list.
inline constexpr UINT kJumpGridComboId = 32766;

class CJumpGrid : public CBCGPGridCtrlEx {
 public:
  CJumpGrid();
  ~CJumpGrid() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnDrawLineNumber(CDC* pDC, CBCGPGridRow* pRow, CRect rect, BOOL bSelected, BOOL bPressed) override;
  // The row's name from m_mapLineText, else its line number.
  CString GetRowHeaderText(CBCGPGridRow* pRow) override;
  // Tab, Up and Down end the editor; Enter unless Shift or Ctrl is held.
  BOOL CanEndInplaceEditOnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnInplaceEditKeyDown(CBCGPGridRow* pSel, MSG* pMsg) override;

  BOOL m_bEnterJump = TRUE;
  BOOL m_bEnterLeavesGrid = TRUE;
  std::map<int, CString> m_mapLineText;  // row id -> row header text
  BOOL m_bLogEnter = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg LRESULT OnChangeVisualManager(WPARAM wParam, LPARAM lParam);

 private:
  // Enter with m_bEnterJump; TRUE when the key is used up.
  BOOL HandleEnter(MSG* pMsg);
};

class CJumpGridItem : public CBCGPGridItemMid {
  DECLARE_DYNCREATE(CJumpGridItem)

 public:
  CJumpGridItem();
  CJumpGridItem(const _variant_t& varValue, DWORD_PTR dwData = 0, LPCTSTR lpszEditMask = nullptr,
                LPCTSTR lpszEditTemplate = nullptr, LPCTSTR lpszValidChars = nullptr);
  ~CJumpGridItem() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  BOOL OnSetCursor() const override;
  void OnPosSizeChanged(CRect rectOld) override;
  CComboBox* CreateCombo(CWnd* pWndParent, CRect rect) override;
  CEdit* NewInPlaceEdit() override;
  int OnAddComboBoxItem(const CString& strItem, DWORD_PTR dwData) override;
  // TRUE: the options are offered and any other text may be typed; FALSE (the default): a closed
  // list of the options.
  void SetOptionsTypable(BOOL bTypable) { m_bOptionsTypable = bTypable; }

  CBCGPRect m_rectButton;

 private:
  CComboBox* m_pFilling = nullptr;  // not owned: the list being filled
  BOOL m_bOptionsTypable = FALSE;
};

class CJumpItemEdit : public CBCGPEdit {
  DECLARE_DYNAMIC(CJumpItemEdit)

 public:
  BOOL IsDrawPrompt() override;
};
