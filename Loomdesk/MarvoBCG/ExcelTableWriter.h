// The grid panel's table of texts as an Excel 97-2003 workbook, and its print.
//
//   GridExportTable table = {{u"款号", u"数量"}, {u"001", u"12"}};
//   CExcelTableWriter writer;
//   if (!writer.SaveRowsAsXls(path, table)) ShowTip(writer.LastError());
#pragma once

#include <vector>

#include "CString.h"

// Rows of texts, each as long as the first (the captions).
using GridExportTable = std::vector<std::vector<CString>>;
// By column: the decimals of a number column, or -1 for a text column.
using GridExportNumberColumns = std::vector<int>;

class CExcelTableWriter {
 public:
  // Writes one sheet "Sheet1": text cells, and below the captions the numbers of the number
  // columns as numbers with their decimals. A temporary file beside the target replaces it once
  // complete, so a failed write keeps the old file. FALSE for an empty path or table, an empty
  // first row, a table beyond one sheet (65,536 rows, 256 columns) or a failed write.
  BOOL SaveRowsAsXls(const CString& path, const GridExportTable& table,
                     const GridExportNumberColumns& numberColumns = {});
  // Why the last save failed.
  const CString& LastError() const { return m_error; }
  // Column letters from 1: A, Z, AA, AZ, ZZ, then IV for 256.
  static CString ColumnLetters(int column);

 private:
  CString m_error;
};

// Prints the table as a ruled grid of its texts: on the default printer, or into the PDF file
// `pdfPath` when it is not empty. FALSE with the reason when there is no printer or the output
// cannot be opened.
BOOL PrintExportTable(const GridExportTable& table, const CString& pdfPath, CString* error);
