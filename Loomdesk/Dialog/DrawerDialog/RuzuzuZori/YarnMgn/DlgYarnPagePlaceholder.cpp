/*
 * Turns each call from the host into one line of text, writes it to the log and keeps it in
 * m_calls. The public operations only format their arguments and hand the text to Log, so no call
 * changes what the page shows. The field settings message takes the same path, while the notice
 * from OnInitDialog goes to the log alone.
 */
#include "DlgYarnPagePlaceholder.h"

#include <glog/logging.h>

#include "DialogTemplate.h"
#include "PageMessages.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgYarnPagePlaceholder, CTabDialog)

namespace ui = loom::ui;

BEGIN_MESSAGE_MAP(CDlgYarnPagePlaceholder, CTabDialog)
  ON_MESSAGE(UM_FIELD_SETTINGS_CHANGED, &CDlgYarnPagePlaceholder::OnGridFieldsChanged)
END_MESSAGE_MAP()

CDlgYarnPagePlaceholder::CDlgYarnPagePlaceholder(UINT nIDTemplate, const CString& className)
    : CTabDialog(nIDTemplate, nullptr), m_nTemplate(nIDTemplate), m_strClassName(className) {
  // The empty template has to be registered before the dialog window is created from this id.
  RegisterPageTemplateOnce(nIDTemplate, 400, 300, {});
}

CDlgYarnPagePlaceholder::~CDlgYarnPagePlaceholder() = default;

BOOL CDlgYarnPagePlaceholder::OnInitDialog() {
  CTabDialog::OnInitDialog();
  LOG(INFO) << m_strClassName.ToUtf8() << " (template " << m_nTemplate << ") is not built yet: its tab stays empty";
  return TRUE;
}

// The log line carries the class name, but m_calls keeps the bare call text. The list grows until
// ClearCalls is called.
void CDlgYarnPagePlaceholder::Log(const CString& call) {
  LOG(INFO) << m_strClassName.ToUtf8() << "::" << call.ToUtf8() << " is not built yet";
  m_calls.push_back(call);
}

void CDlgYarnPagePlaceholder::SetCurrentOrder(BOOL bUse, const CString& order) {
  CString call;
  // A BOOL is written as 1 or 0 whatever non-zero value it has: (5, A12) is kept as
  // "SetCurrentOrder(1, A12)".
  call.Format(u"SetCurrentOrder(%d, %s)", bUse ? 1 : 0, order);
  Log(call);
}

void CDlgYarnPagePlaceholder::SetPresetValue(BOOL bUse, const CString& order) {
  CString call;
  call.Format(u"SetPresetValue(%d, %s)", bUse ? 1 : 0, order);
  Log(call);
}

void CDlgYarnPagePlaceholder::SetSearchText(BOOL bUse, const CString& text) {
  CString call;
  call.Format(u"SetSearchText(%d, %s)", bUse ? 1 : 0, text);
  Log(call);
}

void CDlgYarnPagePlaceholder::ShowView(int nView, const CString& text) {
  CString call;
  call.Format(u"ShowView(%d, %s)", nView, text);
  Log(call);
}

void CDlgYarnPagePlaceholder::ShowType(BOOL bShow, BOOL bIssue) {
  CString call;
  call.Format(u"ShowType(%d, %d)", bShow ? 1 : 0, bIssue ? 1 : 0);
  Log(call);
}

void CDlgYarnPagePlaceholder::ShowStockWarning() { Log(u"ShowStockWarning()"); }

void CDlgYarnPagePlaceholder::ShowSupplierRecords(const CString& supplier, const CString& caption, const CString& begin,
                                                  const CString& end) {
  CString call;
  call.Format(u"ShowSupplierRecords(%s, %s, %s, %s)", supplier, caption, begin, end);
  Log(call);
}

LRESULT CDlgYarnPagePlaceholder::OnGridFieldsChanged(WPARAM, LPARAM) {
  Log(u"FieldSettingsChanged()");
  return 0;
}
