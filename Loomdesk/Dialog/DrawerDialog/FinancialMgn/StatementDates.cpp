/*
 * Sets up date-only controls and reads them back as text without leading zeros, for display with
 * slashes and for sending with dashes.
 */
#include "StatementDates.h"

void SetupStatementDateCtrl(CBCGPDateTimeCtrl& ctrl) {
  ctrl.SetState(CBCGPDateTimeCtrl::DTM_DATE);
  ctrl.SetFormat(u"yyyy/M/d");
}

CString StatementDateText(const CBCGPDateTimeCtrl& ctrl) {
  const COleDateTime date = ctrl.GetDate();
  if (date.GetStatus() != COleDateTime::valid) return CString();
  CString text;
  text.Format(u"%d/%d/%d", date.GetYear(), date.GetMonth(), date.GetDay());
  return text;
}

// An invalid date stays empty here too, since there is no slash to replace.
CString StatementDateSent(const CBCGPDateTimeCtrl& ctrl) {
  CString text = StatementDateText(ctrl);
  text.Replace(u"/", u"-");
  return text;
}
