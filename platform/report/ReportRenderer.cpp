/*
 * Lays a template out over a data set into pages of placed elements, and paints those pages on an
 * image, a printer or a PDF. Layouter works in millimetres and fills the field texts while
 * RowContext knows the current rows; PaintPage later scales by dots per millimetre, so each output
 * shares one layout. PaintDocument drives the pages and copies of a job, and WritePdf wraps it in
 * a file that appears only when the job is complete.
 */
#include "ReportRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <map>
#include <span>

#include "ReportCodes.h"

namespace loomreport {
namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

// The rows that are current while a band is laid out: a master row, a detail row, a group's row.
class RowContext {
 public:
  explicit RowContext(const DataSet& data) : m_data(data) {}
  void Set(const QString& table, const DataRow* row) { m_rows[table] = row; }
  // Falls back to the table's first row, so a header or a plain band can show fields of a table
  // that no loop is running over.
  const DataRow* Find(const QString& table) const {
    const DataRow* row = Current(table);
    return row ? row : m_data.FirstRow(table);
  }
  // Only a row that a master, detail or group made current.
  const DataRow* Current(const QString& table) const {
    const auto it = m_rows.find(table);
    return it != m_rows.end() ? it->second : nullptr;
  }
  RowLookup Lookup() const {
    // The lookup refers to this context and must not outlive it.
    return [this](const QString& table) { return Find(table); };
  }

 private:
  const DataSet& m_data;
  std::map<QString, const DataRow*> m_rows;
};

class Layouter {
 public:
  Layouter(const ReportTemplate& layout, const DataSet& data, ReportDocument& out)
      : m_t(layout), m_data(data), m_out(out) {
    const QSizeF page = layout.PrintedPageSize();
    m_left = layout.marginLeft;
    m_top = layout.marginTop;
    m_width = page.width() - layout.marginLeft - layout.marginRight;
    m_bottom = page.height() - layout.marginBottom;
  }

  // Each master row opens a page of its own and closes it while that row is still current, so the
  // footer's fields come from the same master as the body. The other ways leave their last page
  // open for the check at the end.
  void Run() {
    RowContext context(m_data);
    if (m_t.IsLabelSheet()) {
      Labels(context);
    } else if (!m_t.masterTable.isEmpty()) {
      const auto* masters = m_data.Table(m_t.masterTable);
      // Without master rows there is still one page, with header and footer but no body.
      if (!masters || masters->empty()) {
        NewPage(context);
      }
      // The data set's own rows (not a copy): nested tables find the master row among them.
      for (const DataRow& master : masters ? std::span<const DataRow>(*masters) : std::span<const DataRow>()) {
        context.Set(m_t.masterTable, &master);
        NewPage(context);
        Body(context);
        ClosePage(context);
      }
    } else {
      NewPage(context);
      Body(context);
    }
    if (m_open) ClosePage(context);
  }

 private:
  double BodyTop() const { return m_top + m_t.pageHeader.height; }
  double BodyBottom() const { return m_bottom - m_t.pageFooter.height; }

  void Place(const Band& band, QPointF origin, const RowContext& context) {
    for (const Element& element : band.elements) {
      // The item points into the template, which the document keeps alive. The text is filled now
      // because the current rows change as the layout goes on.
      m_out.pages.back().items.push_back({&element, origin, FillFields(element.content, context.Lookup())});
    }
  }

  void NewPage(const RowContext& context) {
    if (m_open) ClosePage(context);
    m_out.pages.emplace_back();
    m_open = true;
    Place(m_t.pageHeader, QPointF(m_left, m_top), context);
    m_y = BodyTop();
  }

  void ClosePage(const RowContext& context) {
    Place(m_t.pageFooter, QPointF(m_left, BodyBottom()), context);
    m_open = false;
  }

  void Flow(const Band& band, const RowContext& context) {
    // With a body ending at 280 and m_y at 270, a band of 10 stays and one of 11 moves on; 1e-6
    // absorbs the rounding of summed heights. A band taller than the body is placed at the top and
    // runs over, since a new page would not help it and would leave an empty one behind.
    if (m_y + band.height > BodyBottom() + 1e-6 && m_y > BodyTop() + 1e-6) NewPage(context);
    Place(band, QPointF(m_left, m_y), context);
    m_y += band.height;
  }

  void Body(RowContext& context) {
    for (const BodyItem& item : m_t.body) {
      if (item.band) Flow(*item.band, context);
      if (item.detail) Detail(*item.detail, context);
    }
  }

  // Prints the rows of one table that match the parent's key, if one is set, and lie in the
  // current enclosing row, if there is one. Groups follow the order of the rows without sorting:
  // the values A, A, B, A give three groups.
  void Detail(const DetailBand& detail, RowContext& context) {
    const auto* rows = m_data.Table(detail.table);
    if (!rows) return;
    const DataRow* parent = detail.childColumn.isEmpty() ? nullptr : context.Find(detail.parentTable);
    const int enclosing = EnclosingRow(detail.table, context);
    const DataRow* groupRow = nullptr;
    QString group;
    for (const DataRow& row : *rows) {
      if (!detail.childColumn.isEmpty() &&
          (!parent || row.Value(detail.childColumn) != parent->Value(detail.parentColumn)))
        continue;
      // Rows without a recorded parent pass, as does every row when no enclosing row is current.
      if (enclosing >= 0 && row.parent >= 0 && row.parent != enclosing) continue;
      context.Set(detail.table, &row);
      if (!detail.groupBy.isEmpty() && (!groupRow || row.Value(detail.groupBy) != group)) {
        if (groupRow && detail.groupFooter) {
          // The context already holds the next group's first row, so the finished group's row is
          // put back while its footer is placed.
          context.Set(detail.table, groupRow);
          Flow(*detail.groupFooter, context);
          context.Set(detail.table, &row);
        }
        groupRow = &row;
        group = row.Value(detail.groupBy);
        if (detail.groupHeader) Flow(*detail.groupHeader, context);
      }
      Flow(detail.row, context);
      // Moves on with each printed row, so the footer's fields come from the last row of its
      // group.
      if (!detail.groupBy.isEmpty()) groupRow = &row;
    }
    // No further row follows to trigger the last group's footer.
    if (groupRow && detail.groupFooter) {
      context.Set(detail.table, groupRow);
      Flow(*detail.groupFooter, context);
    }
  }

  // For a nested table ("details.收发明细") while a row of the table it lies in is current: that
  // row's index, so that only the rows inside it print; else -1.
  int EnclosingRow(const QString& table, const RowContext& context) const {
    const qsizetype dot = table.lastIndexOf(u'.');
    if (dot <= 0) return -1;
    // The last dot splits off the innermost name: "a.b.c" lies in "a.b".
    const QString outer = table.left(dot);
    const DataRow* current = context.Current(outer);
    const auto* rows = m_data.Table(outer);
    if (!current || !rows) return -1;
    for (size_t i = 0; i < rows->size(); ++i) {
      if (&(*rows)[i] == current) return static_cast<int>(i);
    }
    return -1;
  }

  void Labels(RowContext& context) {
    const auto* rows = m_data.Table(m_t.labelTable);
    const int perPage = m_t.labelColumns * m_t.labelRows;
    const double cellWidth = m_width / m_t.labelColumns;
    const double cellHeight = (BodyBottom() - BodyTop()) / m_t.labelRows;
    // Opened before the table is checked, so a sheet without rows still gives one page.
    NewPage(context);
    if (!rows) return;
    for (size_t i = 0; i < rows->size(); ++i) {
      // Labels fill a page from left to right, then downwards. With 3 columns and 8 rows, index 28
      // is place 4 on the second page: column 1, row 1, both counted from 0.
      const int onPage = static_cast<int>(i % perPage);
      if (i > 0 && onPage == 0) NewPage(context);
      context.Set(m_t.labelTable, &(*rows)[i]);
      const QPointF origin(m_left + (onPage % m_t.labelColumns) * cellWidth,
                           BodyTop() + (onPage / m_t.labelColumns) * cellHeight);
      Place(m_t.label, origin, context);
    }
  }

  const ReportTemplate& m_t;
  const DataSet& m_data;
  ReportDocument& m_out;
  double m_left = 0, m_top = 0, m_width = 0, m_bottom = 0, m_y = 0;
  bool m_open = false;
};

QFont FontOf(const Element& element, double dotsPerMm) {
  QFont font(QStringLiteral("WenQuanYi Micro Hei"));
  // Sized in pixels so that text scales with the page: 12 points come to 100 pixels at 600 dpi and
  // 16 at 96 dpi. Qt takes only sizes above zero, hence the minimum of 1.
  font.setPixelSize(std::max(1, static_cast<int>(element.fontSize * kMmPerPoint * dotsPerMm + 0.5)));
  font.setBold(element.bold);
  return font;
}

QRectF Scaled(const QRectF& mm, double k) { return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k); }

// A picture only from a local file: no addresses.
QImage LocalImage(const QString& path) {
  if (path.isEmpty() || path.contains(QStringLiteral("://"))) return {};
  const QFileInfo info(DiskPathOf(path));
  if (!info.isFile()) return {};
  return QImage(info.absoluteFilePath());
}

void DrawModules(QPainter& painter, const CodeModules& modules, const QRectF& box) {
  // Callers check Ok() first, as a failed result has a width of 0 to divide by. The two scales are
  // separate so that bars one module high stretch over the whole box.
  const double kx = box.width() / modules.width, ky = box.height() / modules.height;
  for (const QRectF& module : modules.dark) {
    painter.fillRect(
        QRectF(box.x() + module.x() * kx, box.y() + module.y() * ky, module.width() * kx, module.height() * ky),
        Qt::black);
  }
}

void PaintElement(QPainter& painter, const PlacedElement& item, double k, int page, int pages) {
  const Element& e = *item.element;
  const QRectF box = Scaled(e.rect.translated(item.origin), k);
  QPen pen(Qt::black);
  // At least one dot wide, so thin lines stay visible at low resolutions.
  pen.setWidthF(std::max(1.0, e.lineWidth * k));
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::PageNumber: {
      QString text = item.text;
      if (e.kind == ElementKind::PageNumber) {
        // Starts again from the template's content, since the number of pages is known only after
        // the layout. The closing brace keeps "{page}" from matching inside "{pages}".
        text = e.content;
        text.replace(QStringLiteral("{page}"), QString::number(page + 1));
        text.replace(QStringLiteral("{pages}"), QString::number(pages));
      }
      if (e.border) painter.drawRect(box);
      painter.setFont(FontOf(e, k));
      const double pad = 0.5 * k;
      painter.drawText(box.adjusted(pad, 0, -pad, 0), static_cast<int>(e.align) | Qt::TextWordWrap, text);
      break;
    }
    case ElementKind::Image: {
      const QImage image = LocalImage(item.text);
      if (image.isNull()) break;
      // A picture of 200 by 100 in a box of 40 by 40 is drawn 40 by 20, centred.
      const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
      painter.drawImage(QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), image);
      break;
    }
    case ElementKind::Code128: {
      const CodeModules modules = Code128Modules(item.text);
      if (!modules.Ok()) break;
      QRectF bars = box;
      if (e.showText) {
        const QFont font = FontOf(e, k);
        // The text takes 1.2 font heights at the bottom, but the bars keep at least 40 percent of
        // the box. In a box of 100 dots a font of 20 pixels leaves them 76, and one of 60 pixels
        // leaves 40 rather than 28.
        bars.setHeight(std::max(box.height() * 0.4, box.height() - font.pixelSize() * 1.2));
        painter.setFont(font);
        painter.drawText(QRectF(box.x(), bars.bottom(), box.width(), box.bottom() - bars.bottom()),
                         Qt::AlignHCenter | Qt::AlignTop, item.text);
      }
      DrawModules(painter, modules, bars);
      break;
    }
    case ElementKind::QRCode: {
      const CodeModules modules = QrModules(item.text);
      if (modules.Ok()) DrawModules(painter, modules, box);
      break;
    }
    case ElementKind::Line:
      painter.drawLine((item.origin + e.line.p1()) * k, (item.origin + e.line.p2()) * k);
      break;
    case ElementKind::Box:
      painter.drawRect(box);
      break;
    case ElementKind::Unknown:
      break;
  }
}

}  // namespace

QString FillFields(const QString& content, const RowLookup& rowOf) {
  // The table part ends at the first dot, while the column part may hold more dots for FieldSplits
  // to try. Bracketed text without a dot does not match and stays as written.
  static const QRegularExpression field(QStringLiteral(R"(\[([^\[\].]+)\.([^\[\]]+)\])"));
  if (!content.contains(u'[')) return content;
  QString out;
  qsizetype last = 0;
  for (auto it = field.globalMatch(content); it.hasNext();) {
    const auto match = it.next();
    out += content.mid(last, match.capturedStart() - last);
    // The first reading whose row has the column; else the plain one, which gives an empty text.
    for (const auto& [table, column] : FieldSplits(match.captured(1), match.captured(2))) {
      const DataRow* row = rowOf(table);
      if (row && row->Has(column)) {
        out += row->Value(column);
        break;
      }
    }
    last = match.capturedEnd();
  }
  out += content.mid(last);
  return out;
}

ReportDocument LayoutReport(std::shared_ptr<const ReportTemplate> layout, const DataSet& data) {
  ReportDocument document;
  // Moved in before the layout starts, because the placed elements point into this template. The
  // data set is needed only during the call, as the filled texts are stored with the pages.
  document.layout = std::move(layout);
  Layouter(*document.layout, data, document).Run();
  return document;
}

void PaintPage(QPainter& painter, const ReportDocument& document, int index, double dotsPerMm) {
  if (index < 0 || index >= document.PageCount()) return;
  // Bars and modules keep hard edges this way, without grey dots between dark and light.
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (const PlacedElement& item : document.pages[index].items) {
    PaintElement(painter, item, dotsPerMm, index, document.PageCount());
  }
}

QImage RenderPageImage(const ReportDocument& document, int index, double dotsPerInch) {
  const double k = dotsPerInch / 25.4;
  const QSizeF page = document.layout->PrintedPageSize() * k;
  QImage image(page.toSize(), QImage::Format_RGB32);
  // A new QImage has undefined content. An index outside the document paints nothing and so gives
  // a white page.
  image.fill(Qt::white);
  image.setDotsPerMeterX(static_cast<int>(k * 1000));
  image.setDotsPerMeterY(static_cast<int>(k * 1000));
  QPainter painter(&image);
  PaintPage(painter, document, index, k);
  return image;
}

bool PaintDocument(QPagedPaintDevice& device, const ReportDocument& document, int copies,
                   const std::function<bool(int page, QString* error)>& beforePage, QString* error) {
  const QSizeF size = document.layout->PrintedPageSize();
  // Size and margins must be set before the painter begins. The device's margins are zero because
  // the layout already includes the template's own.
  device.setPageSize(QPageSize(size, QPageSize::Millimeter));
  device.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter;
  if (!painter.begin(&device)) {
    if (error) *error = QStringLiteral("打印机无法开始作业");
    return false;
  }
  // The device's own resolution: its width in dots over the page's width in millimetres.
  const double k = device.width() / size.width();
  int printed = 0;
  for (int copy = 0; copy < std::max(1, copies); ++copy) {
    for (int i = 0; i < document.PageCount(); ++i) {
      // Asked before the page is started, with a count that runs on over the copies: 3 pages
      // printed twice give 0 to 5.
      if (beforePage && !beforePage(printed, error)) {
        painter.end();
        return false;
      }
      // begin() has already opened the first page, so a new one is asked for only from the second
      // on.
      if (printed > 0 && !device.newPage()) {
        if (error) *error = QStringLiteral("打印机在第%1页中断").arg(printed + 1);
        painter.end();
        return false;
      }
      PaintPage(painter, document, i, k);
      ++printed;
    }
  }
  if (!painter.end()) {
    if (error) *error = QStringLiteral("打印作业未能完成");
    return false;
  }
  return true;
}

bool WritePdf(const ReportDocument& document, const QString& path, int copies,
              const std::function<bool(int page, QString* error)>& beforePage, QString* error) {
  // QSaveFile writes to a temporary file and puts it under path at commit(), so a job that breaks
  // off leaves no partial PDF.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QStringLiteral("无法写入PDF：%1").arg(path);
    return false;
  }
  {
    // The writer lives in its own block so that it is gone before commit() closes the file.
    QPdfWriter writer(&file);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Loomreport"));
    if (!PaintDocument(writer, document, copies, beforePage, error)) {
      file.cancelWriting();
      return false;
    }
  }
  if (!file.commit()) {
    if (error) *error = QStringLiteral("无法写入PDF：%1").arg(path);
    return false;
  }
  return true;
}

}  // namespace loomreport
