// CGridPopupDlgItemUserDlg: the grid cell that opens a search-and-pick
// pop-up (CEditPopupDlg or a subclass) under itself, hands it the rows,
// fields and callbacks, takes the picked text as its value and tells the
// grid's owner with UM_GRID_POPUP_PICKED {cell, row, column, user data}.
#pragma once

#include <functional>

#include "BCGPGridPopupDlgItem.h"
#include "BCGPRect.h"
#include "EditPopupDlg.h"
#include "GridMessages.h"
#include "GridRowCell.h"

// lParam of UM_GRID_POPUP_PICKED: the cell record, then the pop-up's user data (for the search
// pop-ups the address of a CString with the extra field's value), which is pointer-sized here.
struct GridPopupPickedRecord {
  GridCellRecord cell;
  DWORD_PTR userData = 0;
};

class CGridPopupDlgItemUserDlg : public CBCGPGridPopupDlgItem {
  DECLARE_DYNCREATE(CGridPopupDlgItemUserDlg)

 public:
  CGridPopupDlgItemUserDlg(CString value, CRuntimeClass* pDlgClass, UINT nIDTemplate, int nResize);
  ~CGridPopupDlgItemUserDlg() override;

  void SetPopupCallback(CEditPopupDlg::RowProviderFn fn) { m_fnRowProvider = std::move(fn); }
  void SetPopupOptions(BOOL bShowAdd, BOOL bShowManage, CEditPopupDlg::CommandFn fnCommand);
  // A copy of the rows (none for null); the picked row is forgotten.
  void SetPopupMap(const GridTableMap* rows);
  // A copy of the rows given with SetPopupMap.
  void GetPopupMap(GridTableMap& rows) const { rows = m_mapRows; }
  void SetPopupOffset(int x, int y);
  void SetPopupTableName(CString name) { m_strPopupName = name; }
  void SetShowField(CString field) { m_strShowField = field; }
  void SetKeyField(CString field) { m_strKeyField = field; }
  void SetFilterField(CString field) { m_strFilterField = field; }

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  BOOL OnSetCursor() const override;
  void OnPosSizeChanged(CRect rectOld) override;
  void OnBeforeShowPopupDlg(CBCGPDialog* pDlg) override;
  void ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) override;

  const CBCGPRect& GetButtonArea() const { return m_rectButton; }

  CBCGPRect m_rectButton;
  CEditPopupDlg::RowProviderFn m_fnRowProvider;
  CEditPopupDlg::CommandFn m_fnCommand;
  BOOL m_bShowAdd = FALSE;
  BOOL m_bShowManage = FALSE;
  BOOL m_bLoadRows = TRUE;
  GridTableMap m_mapRows;
  GridRowMap m_mapPickedRow;
  CString m_strPopupName;
  CString m_strShowField;
  CString m_strKeyField;
  CString m_strFilterField;
  int m_nOffsetX = 0;
  int m_nOffsetY = 0;
  BOOL m_bOffset = FALSE;

 protected:
  CGridPopupDlgItemUserDlg();
  CPoint GetPopupOffset() const override;
};

// Registers the cell as the grid panel's maker of kind-14 pop-up cells (idempotent).
void RegisterUserPopupCells();
// Sends UM_GRID_POPUP_PICKED for the item to its grid's owner (or the grid's parent).
void SendPopupPicked(CBCGPGridItem* pItem, DWORD_PTR userData);
