/*
 * Counts date range messages and formats both dates at once, so no pointer from the message
 * parameters is kept.
 */
#include "ControlsTestHosts.h"

#include "BtnTimeDrop.h"

BEGIN_MESSAGE_MAP(CRangeHost, CDialogEx)
  ON_MESSAGE(UM_DATE_RANGE_CHOSEN, &CRangeHost::OnChosen)
END_MESSAGE_MAP()

LRESULT CRangeHost::OnChosen(WPARAM w, LPARAM l) {
  ++m_chosen;
  m_start = reinterpret_cast<COleDateTime*>(w)->Format(u"%Y-%m-%d");
  m_end = reinterpret_cast<COleDateTime*>(l)->Format(u"%Y-%m-%d");
  return 0;
}
