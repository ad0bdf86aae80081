// Finishing and printing on 次品/返工登记: the checked registrations finished by a worker with a
// remark in one request, and their detail print (返工明细) through the report bridge.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "DBDataDic.h"
#include "DefectiveReworkRules.h"
#include "DlgDefectiveAndRework.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "PrintLoomreportOperat.h"

// Works on the rows checked in the grid and either finishes them or prints them. Finishing lets a
// window supply the worker and the remark, sends the ids of the rows in one request and reloads
// the page on success. Printing needs an existing template and at least one checked row, then
// turns the cell texts of those rows into a data set and hands it with the template path to the
// report bridge, as a preview or as a print.
void CDlgDefectiveAndRework::OnFinish() {
  if (!m_pGrid) return;
  std::vector<int> indexes;
  m_pGrid->GetCheckedRowIndexes(indexes);
  if (indexes.empty()) {
    ShowTipPopup(u"请先选中需要完成的数据！", 2, 2);
    return;
  }
  CDlgBCGGrid::DataMap rows;
  m_pGrid->GetCheckedRowsData(rows);
  const auto cell = [](const GridRowMap& row, const char16_t* field) {
    const auto found = row.find(field);
    return found == row.end() ? CString() : found->second.m_strText;
  };
  FinishReworkWindow dialog;
  if (!rows.empty()) {
    // The first row in the map's key order prefills the process and worker for the whole batch,
    // even when the checked rows differ. An empty process text becomes 0.
    dialog.processId = std::atoll(cell(rows.begin()->second, u"nProcessID").ToUtf8().c_str());
    dialog.userId = cell(rows.begin()->second, u"cUserID");
  }
  if (OpenAreaWindow(this, dialog) != IDOK) return;
  LOG(INFO) << "员工 " << dialog.userId.ToUtf8() << " 完成返工任务 备注：" << dialog.remark.ToUtf8();
  std::vector<CString> ids;
  // A row without an ID column is passed over, so the request can carry fewer ids than there are
  // checked rows.
  for (const auto& [key, row] : rows)
    if (const auto id = row.find(u"ID"); id != row.end()) ids.push_back(id->second.m_strText);
  if (!CDBDefectiveAndReworkRdList::RequestFinish(dialog.remark, PageHost().g_factoryCode, dialog.userId, ids)) {
    ShowTipPopup(u"操作失败！", 2, 2);
    return;
  }
  ShowTipPopup(u"操作成功！", 0, 2);
  // Reloads the page in view instead of the first one, so the user keeps their place in the list.
  QueryPage(m_paging.nCurPage);
}

CString CDlgDefectiveAndRework::DetailTemplatePath() const {
  CString path;
  path.Format(u"%s\\运行库\\订单模块%s", PageHost().m_strDataRoot.GetString(), kReworkPrintTemplate);
  return path;
}

void CDlgDefectiveAndRework::PrintDetail(BOOL preview) {
  CString templatePath = DetailTemplatePath();
  if (!FileExists(templatePath)) {
    CString tip;
    tip.Format(u"模板 %s 不存在！", templatePath.GetString());
    ShowTipPopup(tip, 2, 2);
    return;
  }
  std::vector<int> checked;
  if (m_pGrid) m_pGrid->GetCheckedRowIndexes(checked);
  // Nothing checked prints nothing.
  if (checked.empty()) {
    ShowTipPopup(u"请先勾选订单数据", 2, 2);
    return;
  }
  CString dataSet;
  if (!BuildDetailDataSet(dataSet)) return;
  CString printer;
  auto bridge = CPrintLoomreportOperat::GetInstance();
  if (preview)
    bridge->PrintPreview(templatePath, dataSet, printer, true, nullptr, nullptr);
  else
    bridge->PrintReport(templatePath, dataSet, printer, false, nullptr, nullptr);
}

BOOL CDlgDefectiveAndRework::BuildDetailDataSet(CString& dataSet) {
  if (!m_pGrid) return FALSE;
  std::vector<int> indexes;
  m_pGrid->GetCheckedRowIndexes(indexes);
  std::vector<ReworkPrintRow> rows;
  rows.reserve(indexes.size());
  for (int index : indexes) {
    ReworkPrintRow row;
    // Pairs each grid column with the member that receives its text. A further printed column
    // needs a member in ReworkPrintRow and an entry here.
    const struct {
      const char16_t* field;
      CString ReworkPrintRow::*member;
    } cells[] = {{u"cProName", &ReworkPrintRow::cProName},
                 {u"cKuanhao", &ReworkPrintRow::cKuanhao},
                 {u"cWeaveOrder", &ReworkPrintRow::cWeaveOrder},
                 {u"cUserName", &ReworkPrintRow::cUserName},
                 {u"cUserID", &ReworkPrintRow::cUserID},
                 {u"nFinishState", &ReworkPrintRow::nFinishState},
                 {u"cMainClrName", &ReworkPrintRow::cMainClrName},
                 {u"cMainClrInfo", &ReworkPrintRow::cMainClrInfo},
                 {u"cChiMa", &ReworkPrintRow::cChiMa},
                 {u"nNum", &ReworkPrintRow::nNum}};
    for (const auto& cell : cells) m_pGrid->GetCellText(row.*cell.member, index, cell.field);
    rows.push_back(std::move(row));
  }
  std::vector<CString> dictionary;
  // Without the shared tree or its size category the dictionary stays empty, and the data set is
  // still built from the rows.
  if (CDBDicTreeItemList* tree = CDBDicTreeItemList::GetShared())
    if (const CDBDicTreeItem* sizes = tree->FindByCategory(u"成衣尺码"))
      for (int i = 0; i < sizes->m_entries.GetCount(); ++i)
        if (const CDBDataDicData* entry = sizes->m_entries.GetAtIndex(i)) dictionary.push_back(entry->cTreeName);
  dataSet = ReworkDetailDataSet(rows, dictionary, m_nEntryType);
  return TRUE;
}
