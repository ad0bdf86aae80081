// The print bridge: every page that previews, prints or designs a report goes through the one
// bridge of the process, which hands the template and the data set to the report library's
// report object (created on first use and kept) and keeps the printer of each template in
// "<template folder>PrinterInfo.ini" beside the template folder.
//
// On the UI thread a print renders and spools off it behind a wait box; from a worker it
// renders there and asks its printer question on the UI thread. Preview and designer always
// run on the UI thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "CString.h"
#include "LoomreportAbi.h"

class CPrintLoomreportOperat {
 public:
  // The bridge of the process, made on first use.
  static std::shared_ptr<CPrintLoomreportOperat> GetInstance();

  CPrintLoomreportOperat();
  ~CPrintLoomreportOperat();
  CPrintLoomreportOperat(const CPrintLoomreportOperat&) = delete;
  CPrintLoomreportOperat& operator=(const CPrintLoomreportOperat&) = delete;

  // Shows the template filled with the data set. With the local setting "preview shows the
  // printer" on, the preview also offers the printer (the template's when strPrinter is empty),
  // prints from it with bOption and *pMode (*pPrinted tells whether it did), and a printer changed
  // there is offered to be kept for the template. Empty.
  CString PrintPreview(CString& strTemplatePath, CString& strDataSet, CString& strPrinter, bool bOption, int* pMode,
                       bool* pPrinted);
  // Where the local setting is read (SYS_IsPreviewShowSheJiQi); without it the preview shows no printer.
  void SetPreviewPrinterSwitch(std::function<bool()> isOn) { m_previewShowsPrinter = std::move(isOn); }
  // Prints on the printer (an empty one is looked up for the template first and written back).
  // *pPrinted is true exactly when the whole job reached the printer; a job that did not is
  // reported with a red tip. Returns the library's text: the file a PDF printer wrote, the reason
  // of a failed job, empty when it gave none.
  CString PrintReport(CString& strTemplatePath, CString& strDataSet, CString& strPrinter, bool bOption, int* pMode,
                      bool* pPrinted);
  // The table report of a grid; strUnused is not read.
  void PrintGridReport(CString& strTitle, CString& strColumns, CString& strRows, CString& strStatistics,
                       CString& strUnused, bool bLandscape);
  void OpenDesigner();

  // The printer assigned to the template, or asked for and stored; true when one was found
  // or chosen (then in *pPrinter).
  static bool LookupTemplatePrinter(CString strTemplatePath, CString* pPrinter);
  // After a preview: a printer other than the one it was opened with (and not empty) is offered
  // to be kept for the template in "PrinterInfo.ini"; true when it was written.
  static bool SaveChangedTemplatePrinter(const CString& strTemplatePath, const CString& strBefore,
                                         const CString& strChosen);

  // Whether the report object has been made (it is kept once made).
  bool HasReportObject() const;

 private:
  // The report object, made when there is none; throws on failure.
  LoomreportObject* ReportObject();
  // Runs work on the report object; a failure shows the library message once and gives false.
  template <typename Work>
  bool Guarded(Work&& work);

  mutable std::mutex m_mutex;
  LoomreportObject* m_pReport = nullptr;
  LoomreportHost m_host{};
  std::function<bool()> m_previewShowsPrinter;
};

// The printers of the machine: the spooler's and the report library's PDF printers. True when
// at least one is listed.
bool EnumLocalPrinterNames(std::vector<CString>* pNames);
// The text before the path's last "\" or "/", whichever comes later; empty when it has none.
CString GetFolderOfPath(const CString& strPath);
