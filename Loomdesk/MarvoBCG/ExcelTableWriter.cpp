/*
 * Turns a table of texts into a workbook file or a printed grid. In both paths the first row fixes
 * the number of columns: shorter rows are filled with empty cells and longer ones are cut. Saving
 * reports failure through the writer's error text, while printing uses the caller's optional
 * string.
 */
#include "ExcelTableWriter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

#include "FileHelpers.h"
#include "XlsWriter.h"

BOOL CExcelTableWriter::SaveRowsAsXls(const CString& path, const GridExportTable& table,
                                      const GridExportNumberColumns& numberColumns) {
  // Clears the reason of an earlier failure, so after a successful save LastError is empty.
  m_error.Empty();
  if (path.IsEmpty() || table.empty() || table.front().empty()) {
    m_error = u"没有可导出的数据！";
    return FALSE;
  }
  const size_t columns = table.front().size();
  // Checked before the file is touched, so a table that is too large leaves the target alone.
  if (!loom::excel::FitsXlsSheet(table.size(), columns)) {
    m_error.Format(u"表格超过Excel 97-2003的上限（%d行、%d列），请筛选后再导出！",
                   static_cast<int>(loom::excel::kMaxXlsRows), static_cast<int>(loom::excel::kMaxXlsColumns));
    return FALSE;
  }
  // Returns a view into the table's own strings without copying, so the table must stay unchanged
  // until the write has ended. A missing cell gives an empty view.
  const auto cell = [&](size_t row, size_t column) -> std::u16string_view {
    const auto& texts = table[row];
    return column < texts.size() ? std::u16string_view(texts[column].str()) : std::u16string_view();
  };
  // The callback reports success for kWritten alone; any other result makes the save count as
  // failed.
  const BOOL saved = SaveFileReplacing(path, [&](std::FILE* file) {
    return loom::excel::WriteXlsTable(file, table.size(), columns, cell, numberColumns) ==
           loom::excel::XlsResult::kWritten;
  });
  if (!saved) m_error = u"文件无法写入！";
  return saved;
}

// Works in base 26 without a zero digit, for columns 1 to 702 (ZZ). A remainder of 0 means Z, so
// one is borrowed from the quotient: 52 gives 2 and 0, then 1 and 26, which is AZ. 256 gives 9 and
// 22, which is IV.
CString CExcelTableWriter::ColumnLetters(int column) {
  int q = column / 26;
  int r = column % 26;
  if (r == 0) {
    --q;
    r = 26;
  }
  CString letters;
  if (q >= 1 && q <= 26) letters.AppendChar(static_cast<char16_t>(u'A' + q - 1));
  letters.AppendChar(static_cast<char16_t>(u'A' + r - 1));
  return letters;
}

BOOL PrintExportTable(const GridExportTable& table, const CString& pdfPath, CString* error) {
  if (table.empty() || table.front().empty()) {
    if (error) *error = u"没有可打印的数据！";
    return FALSE;
  }
  QPrinter printer(QPrinter::HighResolution);
  if (pdfPath.IsEmpty()) {
    const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
    if (defaultPrinter.isNull()) {
      if (error) *error = u"没有默认打印机！";
      return FALSE;
    }
    printer.setPrinterName(defaultPrinter.printerName());
  } else {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(DiskPath(pdfPath).string()));
  }
  printer.setDocName(QStringLiteral("print.xls"));
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error) *error = u"打印机无法打开！";
    return FALSE;
  }
  QFont font(QStringLiteral("WenQuanYi Micro Hei"), 9);
  painter.setFont(font);
  // Measured against the printer, so text widths are in the same device pixels as the page
  // rectangle below.
  const QFontMetrics metrics(painter.font(), &printer);
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const size_t columns = table.front().size();
  // Four digits' width is the least a column gets, which keeps empty columns visible.
  std::vector<int> widths(columns, metrics.horizontalAdvance(QStringLiteral("0000")));
  for (const auto& row : table)
    for (size_t c = 0; c < columns && c < row.size(); ++c)
      widths[c] = std::max(widths[c], metrics.horizontalAdvance(QString::fromStdU16String(row[c].str())));
  const int padding = metrics.averageCharWidth();
  int total = 0;
  // Adds the padding to the stored width and sums the result in one step; drawing below uses the
  // padded widths.
  for (int& width : widths) total += (width += 2 * padding);
  // Shrinks wide tables to the page but never enlarges narrow ones: 5000 pixels on a 4000-pixel
  // page give 0.8. Only x is scaled, so the row height and rows per page hold unchanged.
  const double scale = total > page.width() ? static_cast<double>(page.width()) / total : 1.0;
  const int rowHeight = metrics.height() + padding;
  const int rowsPerPage = std::max(1, page.height() / rowHeight);
  painter.scale(scale, 1.0);
  int line = 0;
  for (const auto& row : table) {
    // Breaks the page only when another row is waiting, so a table that exactly fills a page adds
    // no blank one.
    if (line == rowsPerPage) {
      printer.newPage();
      line = 0;
    }
    int x = 0;
    const int y = line * rowHeight;
    for (size_t c = 0; c < columns; ++c) {
      const QRect box(x, y, widths[c], rowHeight);
      painter.drawRect(box);
      const QString text = c < row.size() ? QString::fromStdU16String(row[c].str()) : QString();
      painter.drawText(box.adjusted(padding, 0, -padding, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
      x += widths[c];
    }
    ++line;
  }
  painter.end();
  return TRUE;
}
