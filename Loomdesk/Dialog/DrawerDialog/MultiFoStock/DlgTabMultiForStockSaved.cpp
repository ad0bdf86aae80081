// The saved lines of the batch stock page's document (tab 已保存未审核): listed (merged by style
// when asked), deleted, verified and printed; and the entry table's rows hidden or emptied.
#include <glog/logging.h>

#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "BillDatasets.h"
#include "Cursor.h"
#include "DBSFMgnRecord.h"
#include "DlgTabMultiForStock.h"
#include "FileHelpers.h"
#include "MultiForStockDocument.h"
#include "PageHost.h"
#include "StandardResult.h"
#include "TemplatePrint.h"

namespace {

// The bill templates by kind, under the program folder.
constexpr const char16_t* kBillTemplate[] = {u"\\Rpts\\出入库管理\\入库单.repx", u"\\Rpts\\出入库管理\\出库单.repx",
                                             u"\\Rpts\\收发货管理\\发货单.repx", u"\\Rpts\\收发货管理\\退货单.repx"};

}  // namespace

void CDlgTabMultiForStock::LoadSavedLines(const CString& documentCode) {
  if (!m_gridSaved) return;
  CDBSFMgnRecordsList lines;
  lines.RequestLinesOfDocument(documentCode);
  // With merging on, the rows are sums and carry no line id, which is why deleting is refused in
  // that state.
  m_gridSaved->SetTableData(SavedLineRows(lines, m_settings.m_bMergeKuan));
  m_gridSaved->RefreshGrid(TRUE);
}

// Asks for the lines only while the tab with index 1 is in front; otherwise nothing is loaded.
void CDlgTabMultiForStock::ReloadSavedLines() {
  if (m_tabs.GetSafeHwnd() && m_tabs.GetCurSel() == 1) LoadSavedLines(HeaderValue(u"cCode"));
}

void CDlgTabMultiForStock::OnBnClickedDelete() {
  if (m_settings.m_bMergeKuan) {
    ShowTipPopup(u"合并状态下无法删除!", 1, 3);
    return;
  }
  GridTableMap checked;
  if (m_gridSaved) m_gridSaved->GetCheckedRowsData(checked);
  if (checked.empty()) {
    ShowTipPopup(u"请选择要删除的数据!", 1, 3);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  CString ids;
  // Collects the ids as a comma list: rows 12 and 15 give "12,15," and the trim below leaves
  // "12,15". Rows without an id are passed over.
  for (const auto& [key, row] : checked) {
    const auto cell = row.find(GridFieldId(u"ID"));
    if (cell == row.end() || cell->second.m_strText.IsEmpty()) continue;
    ids += cell->second.m_strText + u",";
  }
  ids.TrimRight(u",");
  const CString code = m_strDocCode.IsEmpty() ? HeaderValue(u"cCode") : m_strDocCode;
  CString message;
  // If no checked row had an id, the request is skipped and the failure tip is shown; an empty
  // list never goes out.
  if (!ids.IsEmpty() && CDBSFMgnRecordsList::RequestDeleteLines(PageHost().m_currentUser.cUserID, u"删除记录", code,
                                                                ids, PageHost().g_factoryCode, message)) {
    ReloadSavedLines();
    ShowTipPopup(u"删除成功!", 0, 2);
    return;
  }
  ShowTipPopup(u"删除失败!", 1, 3);
}

void CDlgTabMultiForStock::OnBnClickedVerify() {
  const CString code = HeaderValue(u"cCode");
  const std::unique_ptr<CStandardResult> reply = CDBSFMgnRecordsList::RequestVerify(code);
  if (!reply) return;
  if (!reply->IsSuccess()) {
    ShowColoredTip(reply->mesg.IsEmpty() ? CString(u"审核失败！") : reply->mesg, kTipRed, 2);
    return;
  }
  ShowColoredTip(reply->data, kTipRed, 2);
  // Printing has to come before the clearing below, because PrintDocument reads the document code
  // from the header grid.
  if (ShowPromptBox(u"审核成功，是否打印？", MB_YESNO) == IDYES) PrintDocument(m_settings.m_bPreviewBeforePrint);
  ClearOrderGrid(FALSE);
  ClearHeaderGrid();
  ClearEntryGrid();
  ResetScanCounters();
  // The new document is started once the old order, header, entries and scan counts are gone, and
  // the list is reloaded last so that it asks for the code then in the header.
  StartNewDocument();
  ReloadSavedLines();
}

// The kind is the index into the template table: 0 receipt, 1 stock-out, 2 shipment, 3 return. A
// kind outside 0 to 3 falls back to the receipt template instead of reading past the array.
CString CDlgTabMultiForStock::BillTemplatePath() const {
  return GetModuleFolderPath(kBillTemplate[m_nKind >= 0 && m_nKind < 4 ? m_nKind : 0]);
}

// The template is looked for first, so a missing one is reported without building the data. Empty
// data ends the print quietly, though it has by then replaced the last bill data.
void CDlgTabMultiForStock::PrintDocument(BOOL bPreview) {
  CString path = BillTemplatePath();
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  const std::vector<CString> codes = {HeaderValue(u"cCode")};
  CWaitCursor wait;
  CString data = BuildStockBillDataset(codes, m_settings.m_bMergeKuan != FALSE);
  m_strLastBillData = data;
  if (data.IsEmpty()) return;
  PrintTemplateDataSet(path, data, bPreview);
}

void CDlgTabMultiForStock::OnBnClickedHide() {
  std::vector<int> keys;
  if (m_gridEntry) m_gridEntry->GetCheckedRows(keys);
  if (keys.empty()) {
    ShowTipPopup(u"请选择要隐藏的数据!", 1, 3);
    return;
  }
  if (ShowPromptBox(u"是否隐藏选中的数据?", MB_YESNO) != IDYES) return;
  GridTableMap rows;
  // No test of the grid is needed here: the keys can only be filled when it exists.
  m_gridEntry->GetTableData(rows);
  // Hiding takes the rows out of the table's data. SaveEntryLines reads that same data, so hidden
  // rows are not saved either.
  for (int key : keys) rows.erase(key);
  m_entryRows = rows;
  m_gridEntry->SetTableData(rows);
  m_gridEntry->RefreshGrid(TRUE);
  UpdateEntryTotals();
}

// Replaces the columns as well as the rows with empty ones. The kept m_entryRows and the totals
// are not touched here.
void CDlgTabMultiForStock::ClearEntryGrid() {
  if (!m_gridEntry) return;
  m_gridEntry->SetTableAttrAndRefresh(tag_GridCtrl_TableAtrri(), GridTableMap());
  m_gridEntry->RefreshGrid(TRUE);
}
