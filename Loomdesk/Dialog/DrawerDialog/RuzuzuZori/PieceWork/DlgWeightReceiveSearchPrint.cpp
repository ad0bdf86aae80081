// 收发明细's printing: the template check, the checked rows, the builder of the merge view and
// the print bridge.
#include <filesystem>
#include <memory>
#include <utility>

#include "AppHelpers.h"
#include "Cursor.h"
#include "DlgWeightReceiveSearch.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "PrintLoomreportOperat.h"

// The combo box may have no window yet, and then the path is the template folder alone, ending in
// a backslash. PrintRecords turns such a path away.
CString CDlgWeightReceiveSearch::PrintTemplatePath() const {
  CString name;
  if (m_cmbTemplate.GetSafeHwnd()) m_cmbTemplate.GetWindowText(name);
  return GetModuleFolderPath(u"Rpts\\工序收发\\") + name;
}

// A lookup factory set through SetPrintLookups takes precedence. Otherwise each call makes a new
// service object with the current factory code and the time of the call.
std::unique_ptr<TransPrintLookups> CDlgWeightReceiveSearch::MakePrintLookups() const {
  if (m_makePrintLookups) return m_makePrintLookups();
  return std::make_unique<TransServicePrintLookups>(PageHost().g_factoryCode, CTime::GetCurrentTime());
}

void CDlgWeightReceiveSearch::PrintRecords(BOOL preview) {
  CString path = PrintTemplatePath();
  // With no template chosen the path names the folder itself, so existing is not enough and a
  // directory is refused too.
  if (!FileExists(path) || std::filesystem::is_directory(DiskPath(path))) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  GridTableMap rows;
  if (!m_pGrid || m_pGrid->GetCheckedRowsData(rows) <= 0 || rows.empty()) {
    ShowColoredTip(u"请先勾选订单数据", kTipRed, 2);
    return;
  }
  CWaitCursor wait;
  TransPrintSets detail;
  // The pointer starts at the local sets for the detail view. A merge view redirects it to the
  // sets kept by m_mergedPrint, which outlive this call but are replaced by the next merged print.
  TransPrintSets* sets = &detail;
  // Flags {0, 1, 0, 0, 0} give view 2, the style and colour merge; no flag set gives 0 and falls
  // to the detail branch.
  switch (TransViewOfFlags(m_mergeFlags)) {
    case 1:
      sets = &BuildOrderMergePrintDataSets(std::move(rows));
      break;
    case 2:
      sets = &BuildStyleColorMergePrintDataSets(std::move(rows));
      break;
    case 3:
      sets = &BuildStyleStaffMergePrintDataSets(std::move(rows));
      break;
    case 4:
      sets = &BuildStyleMergePrintDataSets(std::move(rows));
      break;
    case 5:
      sets = &BuildStyleColorStaffMergePrintDataSets(std::move(rows));
      break;
    default:
      // The checked rows supply only the grouping here; the records come from m_recordList, so
      // that list must still be the one the grid shows.
      detail = BuildDetailPrintDataSets(TransStaffGroupingOfRows(rows));
      break;
  }
  CString printer;
  auto bridge = CPrintLoomreportOperat::GetInstance();
  if (preview) {
    // A preview takes the first set only, and front() needs the check because every set may have
    // failed.
    if (!sets->texts.empty()) bridge->PrintPreview(path, sets->texts.front(), printer, true, nullptr, nullptr);
  } else {
    for (CString& text : sets->texts) bridge->PrintReport(path, text, printer, false, nullptr, nullptr);
  }
  // Failures are reported last, so the sets that could be built are still printed.
  if (!sets->failures.empty()) ShowColoredTip(TransPrintFailureTip(*sets), kTipRed, 5);
}

TransPrintSets CDlgWeightReceiveSearch::BuildDetailPrintDataSets(TransStaffGrouping grouping) {
  // The lookups are a temporary that lives until the build returns, so the returned sets must not
  // refer to them.
  return BuildTransDetailDataSets(grouping, m_recordList, *MakePrintLookups());
}

TransPrintSets& CDlgWeightReceiveSearch::BuildOrderMergePrintDataSets(GridTableMap rows) {
  return m_mergedPrint.Build(TransMergeLayout::kOrder, rows, *MakePrintLookups());
}

TransPrintSets& CDlgWeightReceiveSearch::BuildStyleColorMergePrintDataSets(GridTableMap rows) {
  return m_mergedPrint.Build(TransMergeLayout::kStyleColour, rows, *MakePrintLookups());
}

TransPrintSets& CDlgWeightReceiveSearch::BuildStyleStaffMergePrintDataSets(GridTableMap rows) {
  return m_mergedPrint.Build(TransMergeLayout::kStyleStaff, rows, *MakePrintLookups());
}

TransPrintSets& CDlgWeightReceiveSearch::BuildStyleMergePrintDataSets(GridTableMap rows) {
  return m_mergedPrint.Build(TransMergeLayout::kStyle, rows, *MakePrintLookups());
}

TransPrintSets& CDlgWeightReceiveSearch::BuildStyleColorStaffMergePrintDataSets(GridTableMap rows) {
  return m_mergedPrint.Build(TransMergeLayout::kStyleColourStaff, rows, *MakePrintLookups());
}

int CDlgWeightReceiveSearch::GetMonthProcessTotal(CString userId, CString state, CString process) {
  return static_cast<int>(MakePrintLookups()->MonthTotal(userId, state, process));
}
