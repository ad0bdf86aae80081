// Where a job goes: the spooler's printers and the "PDF printers" of the settings (a name and
// an output folder, one PDF per job), and the job journal.
//
// Settings file (INI, UTF-8): $LOOMREPORT_SETTINGS, else "Loomreport.ini" beside the module.
//   [PdfPrinters]        <printer name>=<output folder> (a relative one in $LOOMDESK_DATA_ROOT, else
//                        beside the settings file)
//   [PdfPrinterFaults]   <printer name>=<page>   the job breaks off before that page (1-based)
//   [Printers]           Default=<printer name>  the default printer (else the spooler's)
//   [Journal]            File=<path>             one line per job; no file, no journal
#pragma once

#include <QString>
#include <QStringList>
#include <map>

#include "ReportRenderer.h"

namespace loomreport {

struct ReportSettings {
  std::map<QString, QString> pdfPrinters;
  std::map<QString, int> pdfFaults;
  QString defaultPrinter;
  QString journalFile;

  static QString DefaultFile();
  static ReportSettings Load(const QString& file);
};

// Every printer: the spooler's, then the PDF printers.
QStringList PrinterNames(const ReportSettings& settings);

struct JobRecord {
  QString templatePath, printer, dataSet;
  int pages = 0;
  int mode = 0;
  bool option = false;
  QString result;  // "成功", else the reason
};
// Journal line: time, template, printer, data set, pages, mode, option, result (tab-separated).
void AppendJournal(const ReportSettings& settings, const JobRecord& record);

// Sends the document to the printer (empty: the default printer); the reason on failure. A PDF
// printer's job names the file it wrote in *outputFile.
bool SpoolDocument(const ReportSettings& settings, const ReportDocument& document, const QString& printer,
                   const QString& jobName, QString* usedPrinter, QString* error, QString* outputFile = nullptr);

}  // namespace loomreport
