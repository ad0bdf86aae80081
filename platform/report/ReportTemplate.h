// A report template (.repx): our own XML schema, described in README.md. Lengths are in
// millimetres. Only field references "[table.column]" are interpreted: no expressions, scripts
// or addresses.
#pragma once

#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace loomreport {

enum class ElementKind { Text, Image, Code128, QRCode, Line, Box, PageNumber, Unknown };

struct Element {
  ElementKind kind = ElementKind::Unknown;
  QString tag;      // the element name as written
  QRectF rect;      // in the band, millimetres
  QLineF line;      // Line
  QString content;  // text with field references; Image: the picture's path; codes: the value
  double fontSize = 9;
  bool bold = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  bool border = false;
  double lineWidth = 0.2;
  bool showText = true;  // Code128: the value under the bars
};

struct Band {
  QString tag;  // the element it was read from ("ReportHeader", "Band", ...)
  double height = 0;
  std::vector<Element> elements;
};

// Rows of one table, optionally grouped by a column and related to the master row.
struct DetailBand {
  QString table;
  QString groupBy;
  // "子单.主单号=主单.单号": the row's column must equal the current row's column of the other table.
  QString childColumn, parentTable, parentColumn;
  std::optional<Band> groupHeader, groupFooter;
  Band row;
};

struct BodyItem {
  std::optional<Band> band;  // a band printed once
  std::optional<DetailBand> detail;
};

struct ReportTemplate {
  QSizeF pageSize{210, 297};
  double marginLeft = 10, marginTop = 10, marginRight = 10, marginBottom = 10;
  bool landscape = false;
  int copies = 1;
  // Label sheet: one row of the table per label, columns x rows labels a page.
  int labelColumns = 0, labelRows = 0;
  QString labelTable;
  Band label;
  // A page (or pages) per row of this table.
  QString masterTable;
  Band pageHeader, pageFooter;
  std::vector<BodyItem> body;

  // The page as printed (width and height swapped when landscape).
  QSizeF PrintedPageSize() const;
  bool IsLabelSheet() const { return labelColumns > 0 && labelRows > 0; }

  // Reads the template; false with the reason when it is not a report template.
  static bool Parse(const QByteArray& xml, ReportTemplate& out, QString* error);
  static bool Load(const QString& path, ReportTemplate& out, QString* error);
};

// Every binding of an element: its field references and, for images and codes, what they read.
struct Binding {
  QString table, column;
};
std::vector<Binding> BindingsOf(const QString& content);

// A path as the program writes it ("\\" or "/" between folders) as the disk takes it.
QString DiskPathOf(const QString& path);

}  // namespace loomreport
