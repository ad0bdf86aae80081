/*
 * Loads the printer settings, sends a finished document to its printer and writes the job journal.
 * SpoolDocument settles the printer's name first, then either writes a PDF into the folder
 * configured for that name or opens the spooler's printer; both ways end in PaintDocument, the PDF
 * one through WritePdf. The settings are passed in by the caller, so nothing here keeps state
 * between jobs.
 */
#include "ReportPrinters.h"

#include <dlfcn.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QTextStream>

namespace loomreport {
namespace {

// Looks up this function's own address, which leads to the shared library holding it rather than
// to the program that loaded it. The current folder serves when the lookup fails.
QString ModuleFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) == 0 || !info.dli_fname) return QDir::currentPath();
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

// "A/B:1" becomes "A_B_1", and an empty name becomes "report".
QString SafeFileName(QString name) {
  static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
  for (QChar& c : name) {
    if (kRefused.contains(c) || c.unicode() < 0x20) c = u'_';
  }
  return name.isEmpty() ? QStringLiteral("report") : name;
}

}  // namespace

QString ReportSettings::DefaultFile() {
  const QByteArray fromEnvironment = qgetenv("LOOMREPORT_SETTINGS");
  if (!fromEnvironment.isEmpty()) return QString::fromLocal8Bit(fromEnvironment);
  return ModuleFolder() + QStringLiteral("/Loomreport.ini");
}

ReportSettings ReportSettings::Load(const QString& file) {
  ReportSettings settings;
  if (!QFileInfo::exists(file)) return settings;
  QSettings ini(file, QSettings::IniFormat);
  // A relative folder lies in the user's data folder (the program's LOOMDESK_DATA_ROOT), else
  // beside the settings file.
  const QByteArray dataRoot = qgetenv("LOOMDESK_DATA_ROOT");
  const QDir base(dataRoot.isEmpty() ? QFileInfo(file).absolutePath() : QString::fromLocal8Bit(dataRoot));
  ini.beginGroup(QStringLiteral("PdfPrinters"));
  for (const QString& key : ini.childKeys()) {
    const QString folder = ini.value(key).toString();
    // "out" over a base of /data becomes /data/out; an absolute or an empty folder stays as
    // written.
    settings.pdfPrinters[key] = folder.isEmpty() || !QDir::isRelativePath(folder) ? folder : base.filePath(folder);
  }
  ini.endGroup();
  ini.beginGroup(QStringLiteral("PdfPrinterFaults"));
  // A value that is not a number reads as 0, which SpoolDocument takes as no fault.
  for (const QString& key : ini.childKeys()) settings.pdfFaults[key] = ini.value(key).toInt();
  ini.endGroup();
  // Read by its full key from the root, so the groups above must be closed first.
  settings.defaultPrinter = ini.value(QStringLiteral("Printers/Default")).toString();
  settings.journalFile = ini.value(QStringLiteral("Journal/File")).toString();
  return settings;
}

QStringList PrinterNames(const ReportSettings& settings) {
  QStringList names = QPrinterInfo::availablePrinterNames();
  for (const auto& [name, folder] : settings.pdfPrinters) {
    if (!names.contains(name)) names << name;
  }
  return names;
}

void AppendJournal(const ReportSettings& settings, const JobRecord& record) {
  if (settings.journalFile.isEmpty()) return;
  QFile file(DiskPathOf(settings.journalFile));
  if (!file.open(QIODevice::Append | QIODevice::Text)) return;
  QTextStream out(&file);
  // A tab or line feed inside a value would break the record, so both become spaces and the line
  // keeps its eight fields.
  const auto clean = [](QString text) { return text.replace(u'\t', u' ').replace(u'\n', u' '); };
  out << QDateTime::currentDateTime().toString(Qt::ISODateWithMs) << '\t' << clean(record.templatePath) << '\t'
      << clean(record.printer) << '\t' << clean(record.dataSet) << '\t' << record.pages << '\t' << record.mode << '\t'
      << (record.option ? 1 : 0) << '\t' << clean(record.result) << '\n';
}

bool SpoolDocument(const ReportSettings& settings, const ReportDocument& document, const QString& printer,
                   const QString& jobName, QString* usedPrinter, QString* error, QString* outputFile) {
  QString name = printer;
  if (name.isEmpty()) name = settings.defaultPrinter;
  if (name.isEmpty()) name = QPrinterInfo::defaultPrinterName();
  // Set before anything can fail, so the journal names the printer of a failed job too.
  if (usedPrinter) *usedPrinter = name;
  if (name.isEmpty()) {
    if (error) *error = QStringLiteral("没有指定打印机，系统也没有默认打印机");
    return false;
  }
  const int copies = document.layout->copies;
  // Looked up before the spooler, so a PDF printer wins over a spooler's printer of the same name.
  if (const auto pdf = settings.pdfPrinters.find(name); pdf != settings.pdfPrinters.end()) {
    const QString folder = DiskPathOf(pdf->second);
    if (!QDir().mkpath(folder)) {
      if (error) *error = QStringLiteral("PDF打印机的文件夹无法创建：%1").arg(folder);
      return false;
    }
    // One file per job: the job's name and time, numbered on when that name is taken.
    const QString stem = QStringLiteral("%1_%2").arg(SafeFileName(jobName),
                                                     QDateTime::currentDateTime().toString(u"yyyyMMdd-hhmmsszzz"));
    QString file = QDir(folder).filePath(stem + QStringLiteral(".pdf"));
    // With stem.pdf taken it tries stem_2.pdf, then stem_3.pdf, and so on.
    for (int n = 2; QFileInfo::exists(file); ++n)
      file = QDir(folder).filePath(QStringLiteral("%1_%2.pdf").arg(stem).arg(n));
    const auto fault = settings.pdfFaults.find(name);
    const int failAt = fault == settings.pdfFaults.end() ? 0 : fault->second;
    // Named before it is written, so the path counts only when the function returns true.
    if (outputFile) *outputFile = file;
    return WritePdf(
        document, file, copies,
        [failAt](int page, QString* reason) {
          // page counts from 0 across the copies. With a fault at 3, pages 0 and 1 pass and page 2
          // is refused, after which WritePdf drops the whole file.
          if (failAt <= 0 || page + 1 < failAt) return true;
          if (reason) *reason = QStringLiteral("打印机在第%1页中断").arg(page + 1);
          return false;
        },
        error);
  }
  const QPrinterInfo info = QPrinterInfo::printerInfo(name);
  if (info.isNull()) {
    if (error) *error = QStringLiteral("打印机不存在：%1").arg(name);
    return false;
  }
  QPrinter device(info, QPrinter::HighResolution);
  device.setDocName(jobName);
  return PaintDocument(device, document, copies, {}, error);
}

}  // namespace loomreport
