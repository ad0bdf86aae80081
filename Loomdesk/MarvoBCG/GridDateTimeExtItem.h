// A date cell with a format of its own. The date that means "no date",
// 1971-01-01 00:00:00, shows empty; the editor may refuse dates before now.
#pragma once

#include "BCGPGridItems.h"

class CBCGPGridDateTimeExtItem : public CBCGPGridDateTimeItem {
 public:
  // nFlags: CBCGPDateTimeCtrl::DTM_DATE for a date without time.
  CBCGPGridDateTimeExtItem(const COleDateTime& date, DWORD_PTR dwData = 0,
                           UINT nFlags = CBCGPDateTimeCtrl::DTM_DATE | CBCGPDateTimeCtrl::DTM_TIME);
  ~CBCGPGridDateTimeExtItem() override;

  // Replaces the format (COleDateTime::Format letters); TRUE.
  BOOL SetDateFormat(LPCWSTR lpszFormat);

  // Not a date: as the library; the "no date" date: empty; else m_strFormat.
  CString FormatItem() override;
  // The library's editor; with m_bMinDateNow its minimum date is now.
  CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override;

  // Whether a date is the "no date" date.
  static bool IsNoDate(const COleDateTime& date);

  CString m_strFormat = CString(u"%Y-%m-%d");
  BOOL m_bMinDateNow = TRUE;
};
