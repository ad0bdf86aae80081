// The home page's hidden range edit and the pop-up that hosts the date-range
// dialog for it: the edit takes the dialog's days as a whole-day range and
// tells its parent with UM_DATE_RANGE_CHOSEN when the pop-up closes with OK.
#pragma once

#include <memory>

#include "BCGPEdit.h"
#include "DateTime.h"

class CDlgTimeDrop;
class CNavigationDlgPopupMenu;

class CNavigationEdit : public CBCGPEdit {
  DECLARE_DYNAMIC(CNavigationEdit)

 public:
  CNavigationEdit();
  ~CNavigationEdit() override;

  // The pop-up closed (bOK: by OK) with its dialog: the dialog's start day from 00:00:00 and end
  // day to 23:59:59 become the range (invalid for an invalid day); on OK the parent is told.
  void ClosePopupDlg(BOOL bOK, CDlgTimeDrop* pDlg);
  // The range as "%Y-%m-%d"; a day number that is not 0 (a date serial) first replaces that end.
  void GetRangeText(CString& strStart, CString& strEnd, int nStartDay, int nEndDay);
  // The pop-up this edit opened (it deletes itself); cleared when it closes.
  void AttachPopup(CNavigationDlgPopupMenu* pPopup) { m_pPopup = pPopup; }
  BOOL HasOpenPopup() const { return m_pPopup != nullptr; }

  COleDateTime m_dtStart;
  COleDateTime m_dtEnd;

 private:
  CNavigationDlgPopupMenu* m_pPopup = nullptr;  // not owned
};
