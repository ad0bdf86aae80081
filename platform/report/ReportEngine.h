// What the report object does: its methods behind the function table of LoomreportAbi.h.
#pragma once

#include <QString>
#include <map>
#include <memory>
#include <mutex>

#include "LoomreportAbi.h"
#include "ReportPrinters.h"

namespace loomreport {

class ReportEngine {
 public:
  explicit ReportEngine(const LoomreportHost* host) : m_host(host) {}

  // Re-reads the settings (printers, journal).
  LrStatus Initialize();
  LrStatus ShowDesigner();
  LrStatus ShowPreview(const QString& templatePath, const QString& dataSet);
  // The preview with the printers to choose from (printer first) and 打印: printing from it
  // prints as Print does on the chosen printer; printer is then the one chosen in the preview.
  LrStatus ShowPreviewPrinter(const QString& templatePath, const QString& dataSet, QString& printer, bool option,
                              int32_t& mode, bool& printed);
  LrStatus ShowGridReport(const QString& title, const QString& columns, const QString& rows, const QString& statistics,
                          bool landscape);
  // printed is true exactly when the whole job reached the printer or the PDF; result is then
  // empty, else the reason. The status is a failure only for missing arguments.
  LrStatus Print(const QString& templatePath, const QString& dataSet, const QString& printer, bool option,
                 int32_t& mode, bool& printed, QString& result);

  // The parsed template, kept while the file keeps its time and size; null with the reason.
  std::shared_ptr<const ReportTemplate> TemplateOf(const QString& path, QString* error);
  // The document of a template and a data set; on a failure a one-page document with the
  // reason, and the reason in error.
  ReportDocument Prepare(const QString& templatePath, const QString& dataSet, QString* error);

 private:
  int RunWindow(void* widget, const char* className);
  ReportSettings Settings();

  struct CachedTemplate {
    qint64 modified = 0, size = 0;
    std::shared_ptr<const ReportTemplate> layout;
  };
  const LoomreportHost* m_host;
  std::mutex m_mutex;
  std::map<QString, CachedTemplate> m_templates;
  ReportSettings m_settings;
};

}  // namespace loomreport
