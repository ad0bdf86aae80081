/*
 * Turns the XML sets of a grid into a report template and the data it prints. The rows and the
 * statistics are copied into two fixed tables of the data set, and the template's cells refer to
 * them by table and column name. Header, row and total cells of a column share one position and
 * width, worked out once, so they line up down the page.
 */
#include "GridReport.h"

namespace loomreport {
namespace {

// At 96 pixels to the inch, a column of 96 pixels becomes 25.4 mm.
constexpr double kMmPerPixel = 25.4 / 96.0;

struct GridColumn {
  QString name, caption;
  double width = 0;
};

// Every row of every table of the set, in document order, into one table.
bool ReadRows(const QString& xml, const QString& table, DataSet& data, QString* error) {
  DataSet set;
  if (!set.Parse(xml, error)) return false;
  for (const QString& name : set.TableNames()) {
    // The name of the source table is dropped, so rows under differing element names end up
    // together in one table.
    for (const DataRow& row : *set.Table(name)) data.AddRow(table) = row;
  }
  return true;
}

Element Cell(const QString& content, double x, double width, double height, bool bold, Qt::Alignment align) {
  Element cell;
  cell.kind = ElementKind::Text;
  cell.tag = QStringLiteral("Cell");
  cell.rect = QRectF(x, 0, width, height);
  cell.content = content;
  cell.border = true;
  cell.bold = bold;
  cell.fontSize = 8;
  cell.align = align;
  return cell;
}

}  // namespace

// The layout is replaced only after all three sets have parsed. The data is cleared once the
// columns are read, so a later failure can leave it empty or partly filled.
bool BuildGridReport(const QString& title, const QString& columns, const QString& rows, const QString& statistics,
                     bool landscape, std::shared_ptr<ReportTemplate>& layout, DataSet& data, QString* error) {
  DataSet columnSet;
  if (!columnSet.Parse(columns, error)) return false;
  data = DataSet();
  if (!ReadRows(rows, QString::fromUtf16(kGridRowTable), data, error) ||
      !ReadRows(statistics, QString::fromUtf16(kGridStatisticTable), data, error))
    return false;

  std::vector<GridColumn> shown;
  for (const QString& table : columnSet.TableNames()) {
    for (const DataRow& row : *columnSet.Table(table)) {
      GridColumn column{row.Value(QStringLiteral("Name")), row.Value(QStringLiteral("Caption")),
                        row.Value(QStringLiteral("Width")).toDouble() * kMmPerPixel};
      // Without a name there is no field to refer to, so the column is left out.
      if (column.name.isEmpty()) continue;
      if (column.caption.isEmpty()) column.caption = column.name;
      // A missing or unreadable width converts to 0 and gets 20 mm, as does a negative one.
      if (column.width <= 0) column.width = 20;
      shown.push_back(column);
    }
  }

  layout = std::make_shared<ReportTemplate>();
  layout->landscape = landscape;
  const double available = layout->PrintedPageSize().width() - layout->marginLeft - layout->marginRight;
  double total = 0;
  for (const GridColumn& column : shown) total += column.width;
  // Columns are only shrunk, never stretched: 400 mm on 200 mm gives 0.5, so a 60 mm column prints
  // at 30 mm. With no columns the total is 0 and no division takes place.
  const double scale = total > available ? available / total : 1.0;

  Element heading;
  heading.kind = ElementKind::Text;
  heading.tag = QStringLiteral("Text");
  heading.rect = QRectF(0, 0, available, 10);
  heading.content = title;
  heading.fontSize = 14;
  heading.bold = true;
  heading.align = Qt::AlignCenter;
  // The title's 10 mm plus the 7 mm of the column headers, which are moved below it.
  layout->pageHeader.height = 17;
  layout->pageHeader.elements.push_back(heading);

  Band row, totals;
  row.height = totals.height = 6;
  const QString rowTable = QString::fromUtf16(kGridRowTable), statTable = QString::fromUtf16(kGridStatisticTable);
  double x = 0;
  for (const GridColumn& column : shown) {
    const double width = column.width * scale;
    Element header = Cell(column.caption, x, width, 7, true, Qt::AlignCenter);
    header.rect.moveTop(10);
    layout->pageHeader.elements.push_back(header);
    // Both places are filled in one pass, so a "%1" within a column name stays as it is. A column
    // "Price" gives "[GridRow.Price]".
    row.elements.push_back(Cell(QStringLiteral("[%1.%2]").arg(rowTable, column.name), x, width, 6, false,
                                Qt::AlignLeft | Qt::AlignVCenter));
    totals.elements.push_back(Cell(QStringLiteral("[%1.%2]").arg(statTable, column.name), x, width, 6, true,
                                   Qt::AlignLeft | Qt::AlignVCenter));
    x += width;
  }
  DetailBand detail;
  detail.table = rowTable;
  detail.row = row;
  layout->body.push_back(BodyItem{std::nullopt, detail});
  // The totals follow the detail band as a single band, and only when the statistics set brought
  // in a row.
  if (data.Table(statTable)) layout->body.push_back(BodyItem{totals, std::nullopt});

  Element number;
  number.kind = ElementKind::PageNumber;
  number.tag = QStringLiteral("PageNumber");
  number.rect = QRectF(0, 1, available, 5);
  number.content = QStringLiteral("第{page}页 共{pages}页");
  number.align = Qt::AlignCenter;
  layout->pageFooter.height = 6;
  layout->pageFooter.elements.push_back(number);
  return true;
}

}  // namespace loomreport
