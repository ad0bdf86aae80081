#include "ProcessMgnPages.h"

#include "AreaWindows.h"
#include "DlgProcessEdit.h"
#include "DlgTabProcessMgn.h"
#include "FunctionPageCache.h"

// One line per page class of the area.
void RegisterProcessMgnPages() {
  LOOM_REGISTER_PAGE(CDlgTabProcessMgn);
  // A new process for the order entry: edited until the service saves it or the user cancels.
  RegisterAreaWindow<NewProcessWindow>([](CWnd* parent, NewProcessWindow& request) -> INT_PTR {
    CDBProcessData edited;
    edited.Copy(request.process);
    for (;;) {
      CDlgProcessEdit dialog(parent);
      dialog.m_process.Copy(edited);
      if (dialog.DoModal() != IDOK) return IDCANCEL;
      edited.Copy(dialog.m_process);
      CDBProcessData process;
      process.Copy(edited);
      // On success the record holds the id the service gave it.
      if (CDlgTabProcessMgn::SaveProcess(process, 1)) {
        request.process.Copy(process);
        return IDOK;
      }
    }
  });
}
