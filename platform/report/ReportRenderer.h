// Filling a template with a data set into pages, and painting those pages onto a PDF, a
// printer or a picture.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "ReportDataSet.h"
#include "ReportTemplate.h"

class QPainter;
class QPagedPaintDevice;

namespace loomreport {

struct PlacedElement {
  const Element* element = nullptr;
  QPointF origin;  // the band's top left on the page, millimetres
  QString text;    // the content with its fields filled in
};

struct LayoutPage {
  std::vector<PlacedElement> items;
};

struct ReportDocument {
  std::shared_ptr<const ReportTemplate> layout;
  std::vector<LayoutPage> pages;
  int PageCount() const { return static_cast<int>(pages.size()); }
};

// The content with every "[table.column]" replaced by the value of the current row of that
// table (or its first row); a missing table or column gives an empty value.
using RowLookup = std::function<const DataRow*(const QString& table)>;
QString FillFields(const QString& content, const RowLookup& rowOf);

// Lays out the whole report: at least one page, also for an empty data set.
ReportDocument LayoutReport(std::shared_ptr<const ReportTemplate> layout, const DataSet& data);

// Paints one page; the painter's device has dotsPerMm dots in a millimetre.
void PaintPage(QPainter& painter, const ReportDocument& document, int index, double dotsPerMm);
QImage RenderPageImage(const ReportDocument& document, int index, double dotsPerInch);

// Paints every page (each copy) onto the device, calling nextPage between pages.
// beforePage(i) may stop the job: false ends it with the reason it set.
bool PaintDocument(QPagedPaintDevice& device, const ReportDocument& document, int copies,
                   const std::function<bool(int page, QString* error)>& beforePage, QString* error);
// A PDF file of the document (written beside, then moved into place).
bool WritePdf(const ReportDocument& document, const QString& path, int copies,
              const std::function<bool(int page, QString* error)>& beforePage, QString* error);

}  // namespace loomreport
