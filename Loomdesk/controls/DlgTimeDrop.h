// The date-range pop-up of CBtnTimeDrop: the range names in a list and the
// two days in date fields. Choosing a name fills the days; changing a day
// makes the range a plain pair of days.
#pragma once

#include <functional>

#include "DateTime.h"
#include "DialogExMid.h"

inline constexpr int IDC_TIMEDROP_NAMES = 3121;
inline constexpr int IDC_TIMEDROP_START = 3122;
inline constexpr int IDC_TIMEDROP_END = 3123;

class CDlgTimeDrop : public CDialogExMid {
  DECLARE_DYNAMIC(CDlgTimeDrop)

 public:
  explicit CDlgTimeDrop(CWnd* pParent = nullptr);

  // May be preset before the dialog is shown; hold the choice after IDOK.
  COleDateTime m_dtStart;
  COleDateTime m_dtEnd;
  CString m_strCaption;  // a range name, or "" for the two days
  int m_nRangeType = 0;  // the button's, kept for the pop-up
  // The day the range names count from (today unless set; tests fix it).
  COleDateTime m_dtToday;
  // Called when the pop-up closes, by OK (TRUE) or by cancel (FALSE).
  std::function<void(BOOL bOK, CDlgTimeDrop& dlg)> m_fnClosePopup;

  // Chooses a range name as a click in the list would.
  void ChooseName(const CString& strName);

 protected:
  DECLARE_MESSAGE_MAP()
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnNameChanged();
  afx_msg void OnDayChanged(NMHDR* pNMHDR, LRESULT* pResult);

 private:
  bool m_bFilling = false;
};
