/*
 * Carries templates and data sets to the one report object of the bridge and keeps a printer
 * choice per template. Report work runs inside Guarded, which makes the object if needed,
 * initializes it and turns a ReportFailure into a message box. Previews, the designer and printer
 * questions go through OnUiThread, whereas PrintReport calls Guarded on its caller's thread and
 * moves only the library's print call off the UI thread. An empty printer name is looked up before
 * a print or a preview that shows the printer.
 */
#include "PrintLoomreportOperat.h"

#include <glog/logging.h>

#include <QCoreApplication>
#include <QDialog>
#include <QThread>
#include <cstdlib>
#include <functional>

#include "DlgSetPrinter.h"
#include "FileHelpers.h"
#include "FrameWnd.h"
#include "IniFile.h"
#include "ModalHook.h"
#include "ProgressDialogImplement.h"
#include "ReportClassFactory.h"
#include "ReportPrinters.h"
#include "UiHooks.h"
#include "UiThreadWait.h"
#include "Wnd.h"

namespace {

using namespace loomreport;

constexpr char16_t kLibraryFailure[] = u"打印库文件已损坏 或 未注册!";

struct ReportFailure {
  CString reason;
};

// Turns a library status into a ReportFailure, so a failing call ends the work at once; it belongs
// under Guarded, where the catch stands.
void Check(LrStatus status, const char* what) {
  if (status != kOk) {
    CString reason;
    reason.Format(u"%s failed (0x%08x)", CString(what).GetString(), static_cast<unsigned>(status));
    throw ReportFailure{reason};
  }
}

CString FromQString(const QString& text) { return CString(reinterpret_cast<const char16_t*>(text.utf16())); }

bool IsUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Runs fn on the UI thread and waits for it; at once when already there or without an
// application object.
void OnUiThread(const std::function<void()>& fn) {
  QCoreApplication* app = QCoreApplication::instance();
  // A blocking queued call to the thread it is made from would wait for itself forever, hence the
  // direct call there. A worker sleeps until fn has returned, so the lambdas may capture its
  // locals by reference.
  if (!app || IsUiThread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

// The library's windows run through the window layer's modal hook, so tests answer them.
int RunReportWindow(void*, void* widget, const char* className) {
  auto* window = static_cast<QDialog*>(widget);
  loom::ui::ModalRequest request;
  request.kind = loom::ui::ModalKind::Dialog;
  request.className = CString(className);
  request.caption = FromQString(window->windowTitle());
  request.widget = window;
  window->show();
  loom::ui::ModalAnswer answer;
  // A responder's answer stands in for the user's: the window is hidden and the given result
  // returned. Otherwise exec runs the window already on show.
  if (loom::ui::AskModalResponder(request, answer, IDCANCEL)) {
    window->hide();
    return answer.result;
  }
  return window->exec();
}

// Work on the UI thread that must not freeze it: off the thread, behind the wait box.
void RunBehindWaitBox(const std::function<void()>& work) {
  CProgressDialog_Implement waitBox;
  CWnd* main = AfxGetMainWnd();
  waitBox.ShowWaitBox(u"正在打印...", main ? main->GetSafeHwnd() : nullptr, nullptr);
  try {
    loom::win::RunBlockingOffUiThread(work);
  } catch (...) {
    waitBox.CancelWaitBox();
    EndGlobalWaitBox(1, 0);
    throw;
  }
  waitBox.CancelWaitBox();
  EndGlobalWaitBox(1, 0);
}

}  // namespace

std::shared_ptr<CPrintLoomreportOperat> CPrintLoomreportOperat::GetInstance() {
  static std::mutex mutex;
  static std::shared_ptr<CPrintLoomreportOperat> instance;
  std::lock_guard lock(mutex);
  if (!instance) instance = std::make_shared<CPrintLoomreportOperat>();
  return instance;
}

CPrintLoomreportOperat::CPrintLoomreportOperat() { m_host = LoomreportHost{this, &RunReportWindow}; }

CPrintLoomreportOperat::~CPrintLoomreportOperat() {
  if (m_pReport) SlotOf<ReleaseFn>(m_pReport, kRelease)(m_pReport);
}

bool CPrintLoomreportOperat::HasReportObject() const {
  std::lock_guard lock(m_mutex);
  return m_pReport != nullptr;
}

// Creation happens under the lock, so two threads arriving together get the same object. A failure
// stores nothing, and the next call tries again. The library receives the address of m_host, which
// stays the same for the bridge's life because copying is deleted.
LoomreportObject* CPrintLoomreportOperat::ReportObject() {
  std::lock_guard lock(m_mutex);
  if (m_pReport) return m_pReport;
  CString reason;
  LoomreportObject* report = nullptr;
  const LrStatus status = CreateReportObject(&m_host, &report, &reason);
  if (status != kOk || !report) throw ReportFailure{reason};
  m_pReport = report;
  return m_pReport;
}

template <typename Work>
bool CPrintLoomreportOperat::Guarded(Work&& work) {
  // Initialize runs before every piece of work, not just after creation. Only ReportFailure is
  // caught here; other exceptions leave the function.
  try {
    LoomreportObject* report = ReportObject();
    Check(SlotOf<NoArgumentFn>(report, kInitialize)(report), "Initialize");
    work(report);
    return true;
  } catch (const ReportFailure& failure) {
    LOG(ERROR) << "report library: " << failure.reason;
    UiHooks::MessageBox(kLibraryFailure, CString(), MB_OK);
    return false;
  }
}

CString CPrintLoomreportOperat::PrintPreview(CString& strTemplatePath, CString& strDataSet, CString& strPrinter,
                                             bool bOption, int* pMode, bool* pPrinted) {
  if (!m_previewShowsPrinter || !m_previewShowsPrinter()) {
    OnUiThread([&] {
      // Guarded sits inside the UI call so that a ReportFailure is caught on the UI thread and
      // does not travel through Qt's event dispatch.
      Guarded([&](LoomreportObject* report) {
        Check(SlotOf<ShowPreviewFn>(report, kShowPreview)(report, strTemplatePath.GetString(), strDataSet.GetString()),
              "ShowPreview");
      });
    });
    return CString();
  }
  if (strPrinter.IsEmpty()) LookupTemplatePrinter(strTemplatePath, &strPrinter);
  const CString before = strPrinter;
  OnUiThread([&] {
    Guarded([&](LoomreportObject* report) {
      // Only 1 and 2 pass as modes: a null pointer, 0 or 5 all become 0. The library works on this
      // copy, which goes back to the caller only after success.
      int32_t mode = pMode && (*pMode == 1 || *pMode == 2) ? *pMode : 0;
      int16_t printed = 0;
      char16_t* chosen = nullptr;
      const LrStatus status = SlotOf<ShowPreviewPrinterFn>(report, kShowPreviewPrinter)(
          report, strTemplatePath.GetString(), strDataSet.GetString(), strPrinter.GetString(), bOption ? 1u : 0u, &mode,
          &printed, &chosen);
      // Copied and freed before Check, which may throw; a later free would then be skipped and the
      // text leaked.
      const CString chosenPrinter = chosen ? CString(chosen) : CString();
      std::free(chosen);
      Check(status, "ShowPreviewPrinter");
      strPrinter = chosenPrinter;
      if (pPrinted) *pPrinted = printed != 0;
      if (pMode) *pMode = mode;
    });
  });
  SaveChangedTemplatePrinter(strTemplatePath, before, strPrinter);
  return CString();
}

bool CPrintLoomreportOperat::SaveChangedTemplatePrinter(const CString& strTemplatePath, const CString& strBefore,
                                                        const CString& strChosen) {
  CString chosen = strChosen;
  chosen.Trim();
  // Compared after trimming the choice, so "Office " against "Office" counts as unchanged and asks
  // nothing.
  if (chosen.IsEmpty() || chosen == strBefore || strTemplatePath.IsEmpty()) return false;
  bool saved = false;
  OnUiThread([&] {
    if (UiHooks::MessageBox(u"打印机已更改为“" + chosen + u"”，是否设为该打印模板的打印机？", CString(),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    saved = WriteIniValue(u"Printer", GetFileNameFromPath(strTemplatePath), chosen,
                          GetFolderOfPath(strTemplatePath) + u"PrinterInfo.ini") != FALSE;
  });
  return saved;
}

CString CPrintLoomreportOperat::PrintReport(CString& strTemplatePath, CString& strDataSet, CString& strPrinter,
                                            bool bOption, int* pMode, bool* pPrinted) {
  // The lookup's result is not needed: when the user declines, the print goes on with an empty
  // printer name.
  if (strPrinter.IsEmpty()) LookupTemplatePrinter(strTemplatePath, &strPrinter);
  CString result;
  bool reached = false;
  const bool called = Guarded([&](LoomreportObject* report) {
    int32_t mode = pMode && (*pMode == 1 || *pMode == 2) ? *pMode : 0;
    int16_t printed = 0;
    char16_t* text = nullptr;
    LrStatus status = kFail;
    const auto print = [&] {
      status = SlotOf<PrintFn>(report, kPrint)(report, strTemplatePath.GetString(), strDataSet.GetString(),
                                               strPrinter.GetString(), bOption ? 1u : 0u, &mode, &printed, &text);
    };
    // The UI thread waits behind the box to stay responsive; a worker is already off it and prints
    // directly.
    if (IsUiThread()) {
      RunBehindWaitBox(print);
    } else {
      print();
    }
    const CString returned = text ? CString(text) : CString();
    std::free(text);
    Check(status, "Print");
    result = returned;
    reached = printed != 0;
    if (pPrinted) *pPrinted = reached;
    if (pMode) *pMode = mode;
  });
  // When called is false, Guarded has already shown its message box, so that failure gets no
  // second notice. The tip is for a call that succeeded while printed stayed 0.
  if (called && !reached) {
    LOG(WARNING) << "print of " << strTemplatePath << " did not go out: " << result;
    UiHooks::Tip(result.IsEmpty() ? CString(u"打印失败") : CString(u"打印失败：") + result, 2, 3000);
  }
  return result;
}

void CPrintLoomreportOperat::PrintGridReport(CString& strTitle, CString& strColumns, CString& strRows,
                                             CString& strStatistics, CString&, bool bLandscape) {
  OnUiThread([&] {
    Guarded([&](LoomreportObject* report) {
      const auto show = SlotOf<ShowGridReportFn>(report, bLandscape ? kShowGridReportLandscape : kShowGridReport);
      Check(show(report, strTitle.GetString(), strColumns.GetString(), strRows.GetString(), strStatistics.GetString()),
            bLandscape ? "ShowGridReportLandscape" : "ShowGridReport");
    });
  });
}

void CPrintLoomreportOperat::OpenDesigner() {
  OnUiThread([&] {
    Guarded(
        [](LoomreportObject* report) { Check(SlotOf<NoArgumentFn>(report, kShowDesigner)(report), "ShowDesigner"); });
  });
}

bool CPrintLoomreportOperat::LookupTemplatePrinter(CString strTemplatePath, CString* pPrinter) {
  if (!pPrinter || strTemplatePath.IsEmpty() || !FileExists(strTemplatePath)) return false;
  // GetFolderOfPath drops the separator, so the file name joins the folder name: "C:\forms\tag.x"
  // is looked up in "C:\formsPrinterInfo.ini". SaveChangedTemplatePrinter builds the same path,
  // and the two must stay in step.
  const CString iniPath = GetFolderOfPath(strTemplatePath) + u"PrinterInfo.ini";
  const CString key = GetFileNameFromPath(strTemplatePath);
  CString assigned = ReadIniValue(u"Printer", key, iniPath);
  assigned.Trim();
  if (!assigned.IsEmpty()) {
    *pPrinter = assigned;
    return true;
  }
  bool chosen = false;
  OnUiThread([&] {
    if (UiHooks::MessageBox(u"该打印模板还未指定打印机，是否先设定打印机？", CString(), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
      return;
    std::vector<CString> names;
    EnumLocalPrinterNames(&names);
    CDlgSetPrinter dialog(nullptr);
    dialog.SetPrinterNames(names);
    if (dialog.DoModal() != IDOK) return;
    CString name = dialog.GetPrinterName();
    // A blank name clears the caller's printer but is not stored, and the lookup gives false.
    name.Trim();
    *pPrinter = name;
    if (name.IsEmpty()) return;
    WriteIniValue(u"Printer", key, name, iniPath);
    chosen = true;
  });
  return chosen;
}

bool EnumLocalPrinterNames(std::vector<CString>* pNames) {
  if (!pNames) return false;
  pNames->clear();
  for (const QString& name : PrinterNames(ReportSettings::Load(ReportSettings::DefaultFile()))) {
    pNames->push_back(FromQString(name));
  }
  return !pNames->empty();
}

CString GetFolderOfPath(const CString& strPath) {
  // ReverseFind gives -1 for an absent separator, so the later one wins: "a/b\c" has them at 1 and
  // 3 and gives "a/b".
  const int slash = std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/'));
  return slash < 0 ? CString() : strPath.Left(slash);
}
