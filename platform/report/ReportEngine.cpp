/*
 * Makes a document from a template path and a data set text, then shows it in a window or prints
 * it. Previews go through Prepare, which turns a failure into a page with the reason; Print
 * reports a failure in its out parameters and the journal instead. m_mutex guards the settings and
 * the template cache, and is not held while files are read or windows run.
 */
#include "ReportEngine.h"

#include <QApplication>
#include <QFileInfo>

#include "GridReport.h"
#include "ReportWindows.h"

namespace loomreport {
namespace {

// A one-page document that shows why the report could not be made.
ReportDocument ErrorDocument(const QString& reason) {
  // An ordinary template with one text band, laid out over an empty data set, so the previews need
  // no separate path for errors.
  auto layout = std::make_shared<ReportTemplate>();
  Band band;
  band.height = 20;
  Element text;
  text.kind = ElementKind::Text;
  text.tag = QStringLiteral("Text");
  text.rect = QRectF(0, 0, 190, 20);
  text.content = reason;
  text.fontSize = 12;
  band.elements.push_back(text);
  layout->body.push_back(BodyItem{band, std::nullopt});
  return LayoutReport(layout, DataSet());
}

}  // namespace

// Hands out a copy made under the lock, so a job keeps its settings while Initialize replaces
// them.
ReportSettings ReportEngine::Settings() {
  std::lock_guard lock(m_mutex);
  return m_settings;
}

LrStatus ReportEngine::Initialize() {
  ReportSettings settings = ReportSettings::Load(ReportSettings::DefaultFile());
  std::lock_guard lock(m_mutex);
  m_settings = std::move(settings);
  return kOk;
}

// The pointer arrives as void*, so QDialog must lie at the very start of the window object for the
// cast to hold. The windows live on the caller's stack, so a host's runWindow must not return
// while the window is still in use.
int ReportEngine::RunWindow(void* widget, const char* className) {
  if (m_host && m_host->runWindow) return m_host->runWindow(m_host->context, widget, className);
  return static_cast<QDialog*>(widget)->exec();
}

std::shared_ptr<const ReportTemplate> ReportEngine::TemplateOf(const QString& path, QString* error) {
  const QFileInfo info(DiskPathOf(path));
  if (!info.isFile()) {
    if (error) *error = QStringLiteral("模板不存在：%1").arg(path);
    return nullptr;
  }
  // Taken before the load: a file that changes while it is read is stored under its old time and
  // size, and so is parsed again next time.
  const qint64 modified = info.lastModified().toMSecsSinceEpoch(), size = info.size();
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_templates.find(info.absoluteFilePath());
    if (it != m_templates.end() && it->second.modified == modified && it->second.size == size) return it->second.layout;
  }
  auto layout = std::make_shared<ReportTemplate>();
  if (!ReportTemplate::Load(path, *layout, error)) return nullptr;
  // Parsing ran without the lock, so two callers may parse the same file. The later entry stays,
  // and each caller's shared_ptr keeps its own template alive.
  std::lock_guard lock(m_mutex);
  m_templates[info.absoluteFilePath()] = CachedTemplate{modified, size, layout};
  return layout;
}

ReportDocument ReportEngine::Prepare(const QString& templatePath, const QString& dataSet, QString* error) {
  QString reason;
  const auto layout = TemplateOf(templatePath, &reason);
  DataSet data;
  // A failed template skips Parse, so reason keeps the template's message.
  if (!layout || !data.Parse(dataSet, &reason)) {
    if (error) *error = reason;
    return ErrorDocument(reason);
  }
  return LayoutReport(layout, data);
}

LrStatus ReportEngine::ShowDesigner() {
  DesignerWindow window;
  RunWindow(&window, "CLoomreportDesigner");
  return kOk;
}

LrStatus ReportEngine::ShowPreview(const QString& templatePath, const QString& dataSet) {
  PreviewWindow window(Prepare(templatePath, dataSet, nullptr), QFileInfo(DiskPathOf(templatePath)).completeBaseName());
  RunWindow(&window, "CLoomreportPreview");
  return kOk;
}

LrStatus ReportEngine::ShowPreviewPrinter(const QString& templatePath, const QString& dataSet, QString& printer,
                                          bool option, int32_t& mode, bool& printed) {
  printed = false;
  PreviewWindow window(Prepare(templatePath, dataSet, nullptr), QFileInfo(DiskPathOf(templatePath)).completeBaseName());
  window.OfferPrinting(PrinterNames(Settings()), printer);
  RunWindow(&window, "CLoomreportPreview");
  printer = window.ChosenPrinter();
  if (!window.PrintAsked()) return kOk;
  QString result;
  // Print starts again from the path and the data set, so an error page shown in the preview is
  // not what gets printed.
  return Print(templatePath, dataSet, printer, option, mode, printed, result);
}

LrStatus ReportEngine::ShowGridReport(const QString& title, const QString& columns, const QString& rows,
                                      const QString& statistics, bool landscape) {
  std::shared_ptr<ReportTemplate> layout;
  DataSet data;
  QString error;
  // BuildGridReport runs as the condition, filling layout and data before LayoutReport reads them.
  ReportDocument document = BuildGridReport(title, columns, rows, statistics, landscape, layout, data, &error)
                                ? LayoutReport(layout, data)
                                : ErrorDocument(error);
  PreviewWindow window(std::move(document), title);
  RunWindow(&window, "CLoomreportPreview");
  return kOk;
}

LrStatus ReportEngine::Print(const QString& templatePath, const QString& dataSet, const QString& printer, bool option,
                             int32_t& mode, bool& printed, QString& result) {
  printed = false;
  const ReportSettings settings = Settings();
  JobRecord record{templatePath, printer, {}, 0, mode, option, {}};
  QString error;
  QString output;
  const auto layout = TemplateOf(templatePath, &error);
  DataSet data;
  if (layout && data.Parse(dataSet, &error)) {
    record.dataSet = data.Summary();
    const ReportDocument document = LayoutReport(layout, data);
    // Counts the copies too, 3 pages in 2 copies being 6, and is set before spooling, so a job
    // that breaks off shows its planned pages.
    record.pages = document.PageCount() * layout->copies;
    printed = SpoolDocument(settings, document, printer, QFileInfo(DiskPathOf(templatePath)).completeBaseName(),
                            &record.printer, &error, &output);
  }
  // A job that went out names the file a PDF printer wrote (nothing for a spooler's printer).
  result = printed ? output : error;
  record.result = printed ? QStringLiteral("成功") : error;
  AppendJournal(settings, record);
  return kOk;
}

}  // namespace loomreport
