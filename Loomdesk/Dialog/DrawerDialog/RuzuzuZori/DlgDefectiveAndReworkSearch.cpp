// The record search of 次品/返工登记: the filters, one page of registrations with the paging
// state and totals, the handlers that search again, and the deletion of the checked rows.
#include <glog/logging.h>

#include <algorithm>

#include "AppHelpers.h"
#include "DBDefectiveAndRework.h"
#include "DBProcess.h"
#include "DefectiveReworkRules.h"
#include "DlgDefectiveAndRework.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "HttpIdBatch.h"
#include "PageHost.h"
#include "TableKeys.h"

namespace {

// Searches registrations page by page and deletes the checked ones. The filter controls keep their
// values as item data, which QueryPage reads back into a request body; it asks for the count
// first, lets the paging state settle the page, then loads that page into the grid. The filter,
// refresh and activation handlers start again at page 1. Deletion sends the numeric ids in parts
// and reloads the grid once something was deleted.
bool IsDecimalId(const CString& text) {
  if (text.IsEmpty()) return false;
  for (int i = 0; i < text.GetLength(); ++i)
    if (text[i] < u'0' || text[i] > u'9') return false;
  return true;
}

}  // namespace

void CDlgDefectiveAndRework::InitFilterControls() {
  m_cmbProcess.SetRedraw(FALSE);
  m_cmbProcess.ResetContent();
  // Item data 0 stands for all processes; the other entries carry their process id.
  m_cmbProcess.SetItemData(m_cmbProcess.AddString(u"全部"), 0);
  const CDBProcessList& processes = PageHost().g_processList;
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const CDBProcessData* process = processes.GetAtIndex(i))
      // The whole 64-bit id: the item data holds it.
      m_cmbProcess.SetItemData(m_cmbProcess.AddString(process->cName), static_cast<DWORD_PTR>(process->ID));
  m_cmbProcess.SetCurSel(0);
  m_cmbProcess.SetRedraw(TRUE);

  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XmlPersonInfoSelect, attr);
  m_editStaff.m_bSelfFetch = 0;
  m_editStaff.SetShowField(u"cUserName");
  m_editStaff.SetPopupName(1, u"PersonInfoSelect");
  GridTableMap rows;
  m_editStaff.SetupPickListWithDialog(attr, rows, u"cUserName", u"cUserID", 1, tablekey::XmlPersonInfoSelect,
                                      RUNTIME_CLASS(CEditPopupDlg_PersonInfo), 879);
  m_editStaff.m_fnProvider = [this](GridTableMap& out, LPARAM) { return ListStaffForFilter(out); };
  // The names the search turns into ids, also before the list first drops down.
  GridTableMap unused;
  ListStaffForFilter(unused);

  m_cmbFinishState.ResetContent();
  const struct {
    const char16_t* text;
    int state;
  } states[] = {{u"全部", -1}, {u"未完成", 0}, {u"已完成", 1}};
  // The -1 for all states is stored as an unsigned value, and the casts in QueryPage turn it back
  // into -1.
  for (const auto& state : states)
    m_cmbFinishState.SetItemData(m_cmbFinishState.AddString(state.text), static_cast<DWORD_PTR>(state.state));
  m_cmbFinishState.SetCurSel(0);
}

// Loads one page under the current filters. The requested page is only a wish: the page really
// fetched is the one ApplyCount returns for the fresh count.
void CDlgDefectiveAndRework::QueryPage(int nPage) {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  // Stays set until the grid has been reloaded. The only early return lies before it, and one
  // added further down would have to clear it.
  m_bGridBusy = 1;
  ReworkSearchFilters filters;
  if (m_pDateButton && m_pDateButton->GetSafeHwnd()) {
    m_pDateButton->GetWindowText(filters.dateCaption);
    m_pDateButton->GetDateRangeText(filters.startDate, filters.endDate);
  }
  if (const int selected = m_cmbProcess.GetCurSel(); selected >= 0)
    filters.processId = static_cast<long long>(m_cmbProcess.GetItemData(selected));
  m_editStaff.GetWindowText(filters.staffText);
  const int state = m_cmbFinishState.GetCurSel();
  // No selection is treated like the entry for all states.
  filters.finishState = state < 0 ? -1 : static_cast<int>(static_cast<long long>(m_cmbFinishState.GetItemData(state)));
  filters.entryType = m_nEntryType;
  const CGridListQuery panel =
      ReadGridListQuery(*m_pGrid, GridSumTypes::Shown, RUNTIME_CLASS(CDBDefectiveAndReworkRdData));
  // The rows a page divide: a stored value below 1 counts as 1.
  const int rows = std::max(1, m_pGrid->GetPageRows());
  const CString& factory = PageHost().g_factoryCode;

  const int count =
      CDBDefectiveAndReworkRdList::RequestCount(ReworkSearchBody(filters, m_mapStaffNameToId, factory, panel, 1, rows));
  // Must follow the count request and precede the page request, since the second body is built
  // with the page number returned here.
  const int page = m_paging.ApplyCount(count, rows, nPage);
  CDBDefectiveAndReworkRdList records;
  HttpData2Map totals;
  m_strLastBody = ReworkSearchBody(filters, m_mapStaffNameToId, factory, panel, page, rows);
  GridTableMap table;
  if (records.RequestPage(m_strLastBody, &totals)) {
    const CDBProcessList& processes = PageHost().g_processList;
    const auto staffName = [this](const CString& id) { return StaffNameOf(id); };
    // Keys come from the table's size and run 0, 1, 2, so a record that fails the cast leaves no
    // gap.
    for (int i = 0; i < records.GetCount(); ++i)
      if (const auto* record = dynamic_cast<const CDBDefectiveAndReworkRdData*>(records.GetAtIndex(i)))
        table[static_cast<std::int64_t>(table.size())] = ReworkGridRow(*record, processes, staffName);
  } else {
    // After a failed request the grid is still reloaded, with no rows and no totals, so old
    // results do not stay under new filters.
    totals.clear();
  }
  m_pGrid->SetPageInfo(m_paging.ToPageInfo());
  m_pGrid->SetFieldTextMap(totals);
  m_pGrid->SetTableData(table);
  m_pGrid->ReloadGrid(TRUE);
  m_bGridBusy = 0;
}

void CDlgDefectiveAndRework::OnBtnDelete() {
  if (!m_pGrid) return;
  CDlgBCGGrid::DataMap checked;
  m_pGrid->GetCheckedRowsData(checked);
  if (checked.empty()) {
    ShowTipPopup(u"请选择要删除的数据!", 1, 3);
    return;
  }
  if (ShowPromptBox(u"是否删除选中的数据?", MB_YESNO) != IDYES) return;
  std::vector<CString> ids;
  // Rows whose ID is missing or not purely digits are dropped here, so the numbers reported later
  // count only the ids meant for sending.
  for (const auto& [key, row] : checked)
    if (auto id = row.find(u"ID"); id != row.end() && IsDecimalId(id->second.m_strText))
      ids.push_back(id->second.m_strText);
  if (ids.empty()) {
    ShowTipPopup(u"删除失败!", 1, 3);
    return;
  }
  // Each part goes whole or not at all; the first refused one ends the deletion.
  const HttpPartsOutcome outcome = SendPartsUntilRefused(
      ReworkIdChunks(ids), [](const CString& joined) { return CDBDefectiveAndReworkRdList::RequestDelete(joined); });
  if (outcome.AllSent()) {
    QueryPage(1);
    ShowTipPopup(u"删除成功!", 0, 2);
    return;
  }
  // Nothing was deleted, so the grid is still right and needs no reload.
  if (outcome.sent.empty()) {
    ShowTipPopup(u"删除失败!", 1, 3);
    return;
  }
  // Some parts went through: the grid shows what is left, the list says which were not deleted.
  QueryPage(1);
  std::vector<CString> kept;
  // Splits the comma-joined parts back into single ids. For "7,8" the first comma is at 1, giving
  // 7 and a new start at 2; no comma follows, so the end is 3, giving 8, and the next start of 4
  // ends the loop.
  for (const CString& part : outcome.left)
    for (int at = 0; at <= part.GetLength();) {
      const int comma = part.Find(u',', at);
      const int end = comma < 0 ? part.GetLength() : comma;
      kept.push_back(part.Mid(at, end - at));
      at = end + 1;
    }
  std::vector<CString> lines;
  CString line;
  // With 5 ids and 2 of them kept, the line reports 3 deleted and 2 not deleted.
  line.Format(u"已删除 %d 条，未删除 %d 条：", static_cast<int>(ids.size() - kept.size()),
              static_cast<int>(kept.size()));
  lines.push_back(line);
  for (const CString& id : kept) lines.push_back(u"ID " + id);
  ShowMessageListBox(1, u"删除失败!", lines, MB_OK);
}

void CDlgDefectiveAndRework::OnBtnRefresh() { QueryPage(1); }

void CDlgDefectiveAndRework::OnProcessFilterChanged() { QueryPage(1); }

void CDlgDefectiveAndRework::OnFinishStateFilterChanged() { QueryPage(1); }

// Reacts only to a pick from the staff filter that carries texts. The first text is put into the
// edit before the search, because QueryPage reads the filter from the control.
LRESULT CDlgDefectiveAndRework::OnStaffFilterPicked(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0 || reinterpret_cast<CWnd*>(wParam) != &m_editStaff) return 1;
  const auto* texts = reinterpret_cast<const CString*>(lParam);
  m_editStaff.SetWindowText(texts[0]);
  QueryPage(1);
  return 1;
}

LRESULT CDlgDefectiveAndRework::OnPageActivated(WPARAM, LPARAM) {
  QueryPage(1);
  return 1;
}
