// The grid panel's outputs: the three print data sets handed to the report
// bridge, the export table, and its Excel export and Excel print.
#include <glog/logging.h>
#include <tinyxml.h>

#include <QDesktopServices>
#include <QUrl>
#include <stdexcept>
#include <string>

#include "CommonDialogs.h"
#include "Cursor.h"
#include "DlgBCGGrid.h"
#include "DlgBCGGridValues.h"
#include "ExcelTableWriter.h"
#include "FileHelpers.h"
#include "GridPanelServices.h"
#include "ResourceTable.h"
#include "TextConvert.h"
#include "UiHooks.h"
#include "XmlHelpers.h"

// Turns grid rows into two kinds of output: XML data sets for a print report, and a table of texts
// for an xls file or a printout. OutputRows picks the rows for both paths, so a change there
// reaches printing and exporting alike. PrintPreview goes through GetPrintDataSets, whose builders
// fill a DataSet inside Guarded; a thrown error becomes a message box and a FALSE result.
// ExportToExcel and PrintWithExcel both start from GetExportRows, which takes its cell texts from
// ExportCellText and also reports which columns hold numbers.
const UINT UM_EXPORT_DATA_TO_EXCEL_MSG = RegisterWindowMessage(u"UM_EXPORT_DATA_TO_EXCEL_MSG");

namespace {

constexpr int kTipRedLevel = 2;
constexpr int kTipMs = 2000;

void RedTip(const CString& text) { UiHooks::Tip(text, kTipRedLevel, kTipMs); }

// Accepts a colon nowhere, although XML allows it, so a name can't be read as a prefixed one. From
// 0xC0 up nearly everything passes, Chinese field names included; the exceptions are the signs ×
// and ÷, punctuation blocks, surrogate halves and the two noncharacters at the end.
bool IsNameStart(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0x3000 && c <= 0x3003) &&
          !(c >= 0xD800 && c <= 0xDFFF) && !(c >= 0xFF00 && c <= 0xFF0F) && c != 0xFFFE && c != 0xFFFF);
}

// Digits, the hyphen, the full stop and the middle dot 0xB7 may follow a first character but not
// be one, which is why XmlElementName tests index 0 separately.
bool IsNameChar(char16_t c) {
  return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}

// A document with the declaration and the root, printed as the report library reads it.
class DataSet {
 public:
  // LinkEndChild hands the nodes to the document, which deletes them with itself; m_root is a
  // plain pointer into that tree and must not be deleted.
  explicit DataSet(const char* root) {
    m_doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
    m_root = new TiXmlElement(root);
    m_doc.LinkEndChild(m_root);
  }
  // The pointer returned belongs to the tree and is good for as long as the DataSet lives. All
  // records hang directly under the root in the order they were asked for.
  TiXmlElement* Record() {
    auto* record = new TiXmlElement("dt1");
    m_root->LinkEndChild(record);
    return record;
  }
  // An empty text still gives an element, just one without a text child, so the field remains
  // present in the record. Callers that want empty values left out test for that themselves.
  static void Value(TiXmlElement* record, const CString& name, const CString& text) {
    auto* value = new TiXmlElement(CStringToUtf8(XmlElementName(name)).c_str());
    if (!text.IsEmpty()) XmlAddText(text, value);
    record->LinkEndChild(value);
  }
  static void Number(TiXmlElement* record, const CString& name, int number) {
    auto* value = new TiXmlElement(CStringToUtf8(XmlElementName(name)).c_str());
    XmlAddIntText(number, value);
    record->LinkEndChild(value);
  }
  // The printer owns the buffer that CStr returns, so the text is converted before the printer
  // goes out of scope.
  CString Text() const {
    TiXmlPrinter printer;
    m_doc.Accept(&printer);
    return Utf8ToCString(printer.CStr());
  }

 private:
  TiXmlDocument m_doc;
  TiXmlElement* m_root = nullptr;
};

// Runs a builder; a UTF-8 error text it throws is shown and the builder fails.
template <class Build>
BOOL Guarded(Build build) {
  // The builders assign their output text as the last step, so after a throw the caller's string
  // is as it was. Exceptions of other types than these two pass through to the caller.
  try {
    return build();
  } catch (const std::string& error) {
    UiHooks::MessageBox(Utf8ToCString(error), CString(), MB_OK);
  } catch (const std::exception& error) {
    UiHooks::MessageBox(Utf8ToCString(error.what()), CString(), MB_OK);
  }
  return FALSE;
}

}  // namespace

// Replaces each character that XML doesn't allow with an underscore and keeps the length: "1st
// col" becomes "_st_col". Different names can therefore end up equal, as "a b" and "a_b" do. A
// character outside the basic plane is two surrogate halves and gives two underscores.
CString XmlElementName(const CString& text) {
  std::u16string name = text.str();
  // An element needs a name of at least one character, so an empty field or caption still gets
  // one.
  if (name.empty()) return u"_";
  for (size_t i = 0; i < name.size(); ++i)
    if (i == 0 ? !IsNameStart(name[i]) : !IsNameChar(name[i])) name[i] = u'_';
  return CString(name);
}

// ---- rows taken by the outputs ---------------------------------------------------------------

std::vector<CBCGPGridRow*> CDlgBCGGrid::OutputRows() const {
  std::vector<CBCGPGridRow*> rows;
  // Ticks count only when the table allows multiple selection and has no merged ranges; otherwise
  // all the shown rows are taken. ShownRowsButNoneTicked repeats this condition and has to change
  // together with it.
  const BOOL checkMode = !m_bHasMergedRanges && m_tableAttr.isMultiRowSelect;
  const int count = m_pGrid->GetRowCount(FALSE);
  for (int i = 0; i < count; ++i) {
    CBCGPGridRow* row = m_pGrid->GetRow(i);
    // A negative visible index marks a row that is not shown, for example one filtered away, and
    // it stays out of the outputs.
    if (!row || row->m_nVisibleIndex < 0) continue;
    if (checkMode && row->GetCheck() != 1) continue;
    rows.push_back(row);
  }
  return rows;
}

// Tells "nothing ticked" apart from "nothing there": one ticked row ends the search with false,
// and a grid with no shown rows also gives false because the flag is never set.
bool CDlgBCGGrid::ShownRowsButNoneTicked() const {
  if (m_bHasMergedRanges || !m_tableAttr.isMultiRowSelect) return false;
  bool shown = false;
  const int count = m_pGrid->GetRowCount(FALSE);
  for (int i = 0; i < count; ++i) {
    const CBCGPGridRow* row = m_pGrid->GetRow(i);
    if (!row || row->m_nVisibleIndex < 0) continue;
    if (row->GetCheck() == 1) return false;
    shown = true;
  }
  return shown;
}

CString CDlgBCGGrid::OutputCellText(const GridRowCell& cell) {
  return cell.m_byCellKind == loom::gridpanel::kCellKindSecret ? CString(loom::gridpanel::kSecretMask) : cell.m_strText;
}

// ---- print data sets -------------------------------------------------------------------------

BOOL CDlgBCGGrid::GetPrintDataSets(CString& header, CString& rows, CString& statistics) {
  if (!GetPrintHeaderDataSet(header)) return FALSE;
  // In paging mode 1 the row texts come from the grid's own items or waiting values; in other
  // cases they come from the data cells attached to each row.
  const BOOL rowsBuilt = m_bPaging && m_nPagingMode == 1 ? GetPrintRowDataSetFromGrid(rows) : GetPrintRowDataSet(rows);
  if (!rowsBuilt) return FALSE;
  GetPrintStatisticDataSet(statistics);
  return TRUE;
}

BOOL CDlgBCGGrid::GetPrintHeaderDataSet(CString& text) {
  if (!HasGridWindow()) return FALSE;
  return Guarded([&] {
    DataSet set("GridDataSet");
    // Two records share the same element names: the first holds the captions, the second the
    // widths in the same order.
    TiXmlElement* captions = set.Record();
    TiXmlElement* widths = set.Record();
    std::vector<int> columns;
    GetVisibleColumns(columns);
    for (int column : columns) {
      const CString caption = m_pGrid->GetColumnName(column);
      const auto field = m_mapColumnField.find(column);
      // A column that has no field falls back on its caption for the element name, so it still
      // appears in both records.
      const CString name = field != m_mapColumnField.end() ? field->second : caption;
      DataSet::Value(captions, name, caption);
      DataSet::Number(widths, name, m_pGrid->GetColumnWidth(column));
    }
    text = set.Text();
    return TRUE;
  });
}

BOOL CDlgBCGGrid::GetPrintRowDataSet(CString& text) {
  if (!HasGridWindow() || m_pGrid->GetRowCount(FALSE) <= 0 || m_pGrid->GetColumnCount() <= 0) return FALSE;
  // With all columns frozen there is no scrolling column left, and the data set is refused as if
  // the grid were empty.
  if (m_pGrid->GetColumnsInfo().GetFrozenColumnCount() >= m_pGrid->GetColumnCount()) return FALSE;
  return Guarded([&] {
    DataSet set("GridDataSet");
    for (CBCGPGridRow* row : OutputRows()) {
      // The record is added before the cells are looked up, so a row without data still counts as
      // an empty record. Fields come from the row's map, which means hidden columns are written
      // too.
      TiXmlElement* record = set.Record();
      if (const GridRowMap* cells = RowCells(row))
        for (const auto& [field, cell] : *cells) DataSet::Value(record, field, OutputCellText(cell));
    }
    text = set.Text();
    return TRUE;
  });
}

// Unlike GetPrintRowDataSet, this goes by the column map and takes the formatted text the grid
// would show. Empty values are left out, so records may differ in their fields.
BOOL CDlgBCGGrid::GetPrintRowDataSetFromGrid(CString& text) {
  if (!HasGridWindow() || m_pGrid->GetRowCount(FALSE) <= 0 || m_pGrid->GetColumnCount() <= 0) return FALSE;
  return Guarded([&] {
    DataSet set("GridDataSet");
    for (CBCGPGridRow* row : OutputRows()) {
      TiXmlElement* record = set.Record();
      CBCGPGridWaitingValue waiting;
      for (const auto& [column, field] : m_mapColumnField) {
        CString value;
        // A cell whose item isn't made yet can give its value without one, which spares building
        // items for rows never scrolled into view. Only when that fails is the item itself asked.
        if (row->ReadWaitingValue(column, waiting))
          value = waiting.GetLabel();  // the default item's FormatItem
        else if (CBCGPGridItem* item = row->GetItem(column))
          value = item->FormatItem();
        if (!value.IsEmpty()) DataSet::Value(record, field, value);
      }
    }
    text = set.Text();
    return TRUE;
  });
}

// FALSE here covers a grid without a footer as well as an empty one. Hidden columns and empty
// footers are skipped, so the single record may hold no fields at all.
BOOL CDlgBCGGrid::GetPrintStatisticDataSet(CString& text) {
  if (!HasGridWindow()) return FALSE;
  const auto& info = m_pGrid->GetColumnsInfo();
  if (!info.IsShowFooterCaption() || m_pGrid->GetColumnCount() <= 0 || m_pGrid->GetRowCount(FALSE) <= 0) return FALSE;
  return Guarded([&] {
    DataSet set("GridStatisticSet");
    TiXmlElement* record = set.Record();
    for (const auto& [column, field] : m_mapColumnField) {
      if (!info.GetColumnVisible(column)) continue;
      const CString footer = info.GetColumnFooterText(column);
      if (!footer.IsEmpty()) DataSet::Value(record, field, footer);
    }
    text = set.Text();
    return TRUE;
  });
}

void CDlgBCGGrid::PrintPreview() {
  // The data set builders ask for the grid's window; this asks for the panel's own, which the
  // title below is read from.
  if (!GetSafeHwnd()) return;
  CString header, rows, statistics;
  if (GetPrintDataSets(header, rows, statistics)) {
    CWaitCursor wait;
    CString title;
    GetWindowText(title);
    if (title.IsEmpty()) title = u"打印预览";
    tag_GridCtrl_TableAtrri attr;
    GetTableAttrFromGrid(attr);
    // The bridge is an optional hook: without it the preview is only logged, and the steps at the
    // end still run.
    const auto services = GetGridPanelServices();
    if (services.printGridReport)
      services.printGridReport(title, header, rows, statistics, attr.isPrintLandscape != 0);
    else
      LOG(ERROR) << "grid panel: the print bridge is not installed; 打印预览 is left out";
  } else {
    RedTip(u"表格没有数据，不能打印！");
  }
  // Both steps run whether or not anything was printed, so the page is notified and the command
  // finished after a failure as well.
  SendToPage(UM_GRID_TABLE_STYLE_CHANGED, Self(), 0);
  FinishCommand(ID_GRID_PRINT_PREVIEW);
}

// ---- export table ----------------------------------------------------------------------------

CString CDlgBCGGrid::ExportCellText(const CString& field, const GridRowCell& cell, int& decimals) const {
  using namespace loom::gridpanel;
  decimals = -1;
  if (cell.m_byCellKind == kCellKindSecret) return CString(kSecretMask);
  if (cell.m_byCellKind == kCellKindBall) {
    // The badges' words, as the grid shows them.
    CString words;
    if (cell.Options())
      for (const CString& word : *cell.Options()) {
        if (word.IsEmpty()) continue;
        if (!words.IsEmpty()) words += u" ";
        words += word;
      }
    return words;
  }
  // Check cells and cells with an item of their own go out as their raw text. Hide-zero is
  // excepted because it shows a formatted number.
  if (IsCheckKind(cell.m_byCellKind) || (HasKindItem(cell.m_byCellKind) && cell.m_byCellKind != kCellKindHideZero))
    return cell.m_strText;
  CString text;
  if (cell.m_byValueType == kValueInteger) {
    decimals = 0;
    text.Format(u"%d", _wtoi(cell.m_strText));
  } else if (const char16_t* format =
                 RealFormat(cell.m_byValueType, field, m_cellPlan.bReload ? kFormatReload : kFormatRefresh)) {
    // RealFormat's formats all look like "%.2f", so index 2 is the digit: '2' - '0' gives 2, and
    // "3.14159" goes out as "3.14". A format of another shape would break this.
    decimals = format[2] - u'0';
    text.Format(format, _wtof(cell.m_strText));
  } else {
    return cell.m_strText;
  }
  // A hide-zero cell shows nothing for zero.
  if (cell.m_byCellKind == kCellKindHideZero && _wtof(cell.m_strText) == 0) text.Empty();
  return text;
}

// Appends to the table: captions, then the rows, then a footer row if the grid shows one. All of
// them follow the order of GetVisibleColumns, so index i means the same column throughout, in the
// number columns too.
BOOL CDlgBCGGrid::GetExportRows(GridExportTable& table, GridExportNumberColumns* numberColumns) {
  if (!HasGridWindow()) return FALSE;
  std::vector<int> columns;
  GetVisibleColumns(columns);
  std::vector<CString> captions;
  for (int column : columns) {
    CString caption = m_pGrid->GetColumnName(column);
    caption.Trim();
    captions.push_back(std::move(caption));
  }
  table.push_back(std::move(captions));
  // A column is a number column by its first cell.
  std::vector<int> decimalsOf(columns.size(), -2);
  // The captions are already in the table at this point, so after FALSE the caller must not use it
  // as a finished result.
  if (m_pGrid->GetRowCount(FALSE) <= 0 || m_pGrid->GetColumnCount() <= 0) return FALSE;
  for (CBCGPGridRow* row : OutputRows()) {
    const GridRowMap* cells = RowCells(row);
    std::vector<CString> texts;
    texts.reserve(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
      CString text;
      const auto field = m_mapColumnField.find(columns[i]);
      if (cells && field != m_mapColumnField.end())
        if (const auto cell = cells->find(field->second); cell != cells->end()) {
          int decimals = -1;
          text = ExportCellText(field->second, cell->second, decimals);
          // -2 means no cell seen yet. The first cell found settles the column: if it is an
          // integer the column stays at 0 decimals, even when a later cell is text.
          if (decimalsOf[i] == -2) decimalsOf[i] = decimals;
        }
      // A missing cell still adds an empty text, otherwise the later columns of this row would
      // shift left.
      texts.push_back(text);
    }
    table.push_back(std::move(texts));
  }
  if (numberColumns) {
    numberColumns->clear();
    // Columns in which no cell was found are still at -2 and are reported as text, like those at
    // -1.
    for (int decimals : decimalsOf) numberColumns->push_back(decimals < 0 ? -1 : decimals);
  }
  const auto& info = m_pGrid->GetColumnsInfo();
  if (info.IsShowFooterCaption()) {
    std::vector<CString> footer;
    for (int column : columns)
      footer.push_back(m_mapColumnField.count(column) ? CString(info.GetColumnFooterText(column)) : CString());
    table.push_back(std::move(footer));
  }
  return TRUE;
}

BOOL CDlgBCGGrid::ExportToExcel() {
  GridExportTable table;
  GridExportNumberColumns numberColumns;
  if (!GetExportRows(table, &numberColumns)) {
    RedTip(u"表格没有数据，不能导出！");
    return FALSE;
  }
  // With check boxes only the ticked rows go out: none ticked would write the captions alone.
  if (ShownRowsButNoneTicked()) {
    RedTip(u"请先勾选要导出的行！");
    return FALSE;
  }
  CString proposed;
  GetWindowText(proposed);
  // The panel's title serves as the proposed file name; without a title the dialog starts with
  // none.
  if (!proposed.IsEmpty()) proposed += u".xls";
  CFileDialog dialog(FALSE, nullptr, proposed.IsEmpty() ? nullptr : proposed.GetString(),
                     OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, u"Excel File(*.xls)|*.xls||", this);
  dialog.m_ofn.lpstrTitle = u"导出XLS";
  dialog.m_ofn.Flags |= loom::gridpanel::kSaveDialogFlags;
  if (dialog.DoModal() != IDOK) return FALSE;
  CString path = dialog.GetPathName();
  if (path.IsEmpty()) {
    RedTip(u"文件名不能为空！");
    return FALSE;
  }
  path = WithExtension(path, u".XLS");
  CExcelTableWriter writer;
  BOOL saved = FALSE;
  {
    // The inner block ends the wait cursor before the messages and the question that follow.
    CWaitCursor wait;
    saved = writer.SaveRowsAsXls(path, table, numberColumns);
  }
  if (!saved) {
    CString text;
    text.Format(u"导出到文件[%s]保存失败！%s", path.GetString(), writer.LastError().GetString());
    RedTip(text);
    return FALSE;
  }
  CString question;
  question.Format(u"是否打开文件[%s]？", path.GetString());
  // The file is already saved, so the answer and the outcome of opening it don't change the TRUE
  // result.
  if (UiHooks::MessageBox(question, CString(), MB_YESNO) == IDYES)
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(DiskPath(path).string())));
  return TRUE;
}

// Saves the table under a fixed name below the data root and then prints. PrintExportTable gets
// the table in memory, not the path, yet a failed save stops the print.
BOOL CDlgBCGGrid::PrintWithExcel() {
  GridExportTable table;
  GridExportNumberColumns numberColumns;
  if (!GetExportRows(table, &numberColumns)) {
    RedTip(u"表格没有数据，不能打印！");
    return FALSE;
  }
  const auto services = GetGridPanelServices();
  // The hook that gives the root folder is called just below, so it has to be set.
  if (!services.dataRoot) {
    LOG(ERROR) << "grid panel: the installation folder is not known; excel打印 is left out";
    RedTip(u"打印数据保存失败！");
    return FALSE;
  }
  CString folder;
  folder.Format(u"%s\\用户文件\\订单\\temp\\", services.dataRoot().GetString());
  // The folder is made before the save, since it need not exist on the first print.
  CreateDirectoryTree(folder);
  const CString path = folder + u"print.xls";
  CWaitCursor wait;
  CExcelTableWriter writer;
  if (!writer.SaveRowsAsXls(path, table, numberColumns)) {
    RedTip(u"打印数据保存失败！" + writer.LastError());
    return FALSE;
  }
  CString error;
  if (!PrintExportTable(table, m_strPrintTarget, &error)) {
    RedTip(u"打印失败！" + error);
    return FALSE;
  }
  return TRUE;
}
