// The date-range drop-down button: a start date, an end date and a range
// type; its caption is a range name ("本月") or the two dates
// ("2026-12-01_2026-12-15"). A pick in the pop-up sends
// UM_DATE_RANGE_CHOSEN to the parent.
#pragma once

#include <vector>

#include "Controls.h"
#include "DateTime.h"

inline constexpr UINT UM_DATE_RANGE_CHOSEN = 1104;  // WPARAM start, LPARAM end (COleDateTime*)
inline constexpr UINT UM_DATE_RANGE_CHANGED = UM_DATE_RANGE_CHOSEN;
inline constexpr UINT IDD_TIME_DROP = 312;

namespace loom::controls {
// The range a range name stands for on the given day; FALSE for other texts.
BOOL DateRangeOfName(const CString& name, const COleDateTime& today, COleDateTime& start, COleDateTime& end);
// The range names, in the order the pop-up lists them.
std::vector<CString> RangeNames();
}  // namespace loom::controls

class CBtnTimeDrop : public CButton {
  DECLARE_DYNAMIC(CBtnTimeDrop)

 public:
  CBtnTimeDrop();
  ~CBtnTimeDrop() override = default;

  // Enables the pop-up, keeps the range type and, when the caption is a range
  // name, recomputes the range from it against today.
  void Init(int nRangeType);
  // Init against a given day (tests and callers with a day of their own).
  void ApplyRangeType(const COleDateTime& today);
  void SetDateRange(const COleDateTime& start, const COleDateTime& end);
  void GetDateRange(COleDateTime& start, COleDateTime& end) const;
  // "%Y-%m-%d"; an unset date gives "".
  void GetDateRangeText(CString& start, CString& end) const;
  // The stored ends moved by the day counts, as texts; the range stays.
  void GetRangeTextShifted(CString& start, CString& end, int startDays, int endDays) const;
  void SetRangeFromSerials(CString& start, CString& end, int startDays, int endDays) const {
    GetRangeTextShifted(start, end, startDays, endDays);
  }
  static BOOL IsRangeCaption(const CString& text);
  // The pop-up handing back its choice (ok FALSE: closed without one).
  void ClosePopupDlg(BOOL ok, const CString& caption, const COleDateTime& start, const COleDateTime& end);

  // Shows the range pop-up (the button's click); FALSE when it is not enabled.
  BOOL OpenPopup();

  int m_nRangeType = 0;
  BOOL m_bPopupEnabled = FALSE;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg BOOL OnClicked();

 private:
  COleDateTime m_dtStart;
  COleDateTime m_dtEnd;
};
