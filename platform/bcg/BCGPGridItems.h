// Built-in cell kinds: a check box cell and a date-time cell with its
// in-place date-time control.
#pragma once

#include "BCGPGridItem.h"
#include "ControlsEx.h"
#include "DateTime.h"

// A check box: the value is VT_BOOL; a click on the box or Space toggles it
// and tells the owner (BCGM_GRID_ITEM_CHANGED).
class CBCGPGridCheckItem : public CBCGPGridItem {
  DECLARE_SERIAL(CBCGPGridCheckItem)

 public:
  explicit CBCGPGridCheckItem(bool bValue = false, DWORD_PTR dwData = 0);

  BOOL GetCheck() const;
  void SetCheck(BOOL bCheck, BOOL bRedraw = TRUE);
  // The box inside the cell (client coordinates).
  CRect GetCheckRect() const;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  BOOL OnDblClick(CPoint point) override;
  BOOL PushChar(UINT nChar) override;
  BOOL OnEdit(LPPOINT lptClick) override;

 protected:
  // Flips the value when the cell may be edited; TRUE when it did.
  BOOL Toggle();
};

// The date-time control of the library: date and time parts by flags, a
// minimum and maximum date.
class CBCGPDateTimeCtrl : public CDateTimeCtrl {
  DECLARE_DYNAMIC(CBCGPDateTimeCtrl)

 public:
  // What the control shows (SetState).
  enum : UINT {
    DTM_DATE = 0x1,
    DTM_TIME = 0x2,
  };
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;
  void SetState(UINT nFlags);
  UINT GetState() const { return m_nFlags; }
  BOOL SetDate(const COleDateTime& date);
  COleDateTime GetDate() const;
  // Dates before the minimum (after the maximum) are refused by the control.
  void SetMinDate(const COleDateTime& date);
  void SetMaxDate(const COleDateTime& date);

 private:
  void ApplyRange();
  UINT m_nFlags = DTM_DATE | DTM_TIME;
  COleDateTime m_min;
  COleDateTime m_max;
  bool m_bMin = false;
  bool m_bMax = false;
};

// A date and time: the value is VT_DATE, edited in a CBCGPDateTimeCtrl.
class CBCGPGridDateTimeItem : public CBCGPGridItem {
  DECLARE_SERIAL(CBCGPGridDateTimeItem)

 public:
  CBCGPGridDateTimeItem();
  // nFlags: CBCGPDateTimeCtrl::DTM_DATE alone for a date without time.
  explicit CBCGPGridDateTimeItem(const COleDateTime& date, DWORD_PTR dwData = 0,
                                 UINT nFlags = CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_TIME);

  void SetDate(const COleDateTime& date, BOOL bRedraw = TRUE);
  COleDateTime GetDate() const;
  UINT GetDateTimeFlags() const { return m_nFlags; }
  void SetDateTimeFlags(UINT nFlags) { m_nFlags = nFlags; }
  // The earliest date the editor accepts (none by default).
  void SetMinDate(const COleDateTime& date);
  void ClearMinDate() { m_bMinDate = FALSE; }

  // "YYYY-MM-DD" for a date-only cell, "YYYY-MM-DD HH:MM:SS" otherwise.
  CString FormatItem() override;
  BOOL TextToVar(const CString& strText) override;
  CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override;
  BOOL OnUpdateValue() override;

 protected:
  UINT m_nFlags = CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_TIME;
  BOOL m_bMinDate = FALSE;
  COleDateTime m_dateMin;
};
