/*
 * Carries the date dialog's result into the edit and closes the pop-up. ClosePopupDlg stores the
 * range, tells the parent on OK and then calls Finish; a cancel by the pop-up itself runs the
 * dialog's callback with FALSE before the menu closes. The finished flag keeps a close that
 * follows Finish from being reported as a cancel.
 */
#include "NavigationEdit.h"

#include "BtnTimeDrop.h"
#include "DlgTimeDrop.h"
#include "NavigationDlgPopupMenu.h"

IMPLEMENT_DYNAMIC(CNavigationEdit, CBCGPEdit)

CNavigationDlgPopupMenu::CNavigationDlgPopupMenu(std::unique_ptr<CBCGPDialog> pDlg, UINT nIDTemplate)
    : CBCGPDlgPopupMenu(std::move(pDlg), nIDTemplate) {}

CNavigationDlgPopupMenu::~CNavigationDlgPopupMenu() = default;

void CNavigationDlgPopupMenu::Finish() {
  m_bFinished = true;
  // Posted rather than sent, so the handler that is still running can return before the pop-up
  // closes.
  if (GetSafeHwnd()) PostMessage(WM_CLOSE);
}

void CNavigationDlgPopupMenu::OnCancelPopup() {
  if (!m_bFinished) {
    m_bFinished = true;
    if (auto* dlg = dynamic_cast<CDlgTimeDrop*>(GetDialog()); dlg && dlg->m_fnClosePopup) {
      // Moved out and cleared before the call, so the callback cannot be started again from the
      // dialog while it runs.
      auto close = std::move(dlg->m_fnClosePopup);
      dlg->m_fnClosePopup = nullptr;
      close(FALSE, *dlg);
    }
  }
  CloseMenu();
}

CNavigationEdit::CNavigationEdit()
    : m_dtStart(COleDateTime::GetCurrentTime()), m_dtEnd(m_dtStart + COleDateTimeSpan(15.0)) {}

CNavigationEdit::~CNavigationEdit() = default;

void CNavigationEdit::ClosePopupDlg(BOOL bOK, CDlgTimeDrop* pDlg) {
  // Cleared first, so HasOpenPopup is already false when the parent handles the message below.
  CNavigationDlgPopupMenu* popup = m_pPopup;
  m_pPopup = nullptr;
  if (pDlg) {
    auto atTime = [](const COleDateTime& day, int h, int m, int s) {
      COleDateTime t;
      if (day.GetStatus() == COleDateTime::valid)
        t.SetDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), h, m, s);
      else
        t.SetStatus(COleDateTime::invalid);
      return t;
    };
    // The dates are taken over on cancel too; only the caption and the message depend on bOK.
    m_dtStart = atTime(pDlg->m_dtStart, 0, 0, 0);
    m_dtEnd = atTime(pDlg->m_dtEnd, 23, 59, 59);
    if (bOK && GetSafeHwnd()) {
      CString caption = pDlg->m_strCaption;
      if (caption.IsEmpty()) caption = m_dtStart.Format(u"%Y-%m-%d") + u"_" + m_dtEnd.Format(u"%Y-%m-%d");
      SetWindowText(caption);
    }
    // The parent receives pointers to this edit's members and must copy the dates if it needs them
    // unchanged later.
    if (bOK)
      if (CWnd* parent = GetParent())
        parent->SendMessage(UM_DATE_RANGE_CHOSEN, reinterpret_cast<WPARAM>(&m_dtStart),
                            reinterpret_cast<LPARAM>(&m_dtEnd));
  }
  if (popup) popup->Finish();
}

void CNavigationEdit::GetRangeText(CString& strStart, CString& strEnd, int nStartDay, int nEndDay) {
  // A serial counts days, so 45292 becomes 2024-01-01; 0 keeps the stored date.
  if (nStartDay != 0) m_dtStart = COleDateTime(static_cast<double>(nStartDay));
  if (nEndDay != 0) m_dtEnd = COleDateTime(static_cast<double>(nEndDay));
  strStart = m_dtStart.Format(u"%Y-%m-%d");
  strEnd = m_dtEnd.Format(u"%Y-%m-%d");
}
