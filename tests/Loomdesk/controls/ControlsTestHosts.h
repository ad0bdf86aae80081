// Host dialogs of the control tests that record what their controls tell them.
#pragma once

#include "Dialog.h"

// Counts UM_DATE_RANGE_CHOSEN and keeps the last range as texts.
class CRangeHost : public CDialogEx {
 public:
  explicit CRangeHost(UINT nIDTemplate) : CDialogEx(nIDTemplate) {}
  int m_chosen = 0;
  CString m_start, m_end;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnChosen(WPARAM w, LPARAM l);
};
