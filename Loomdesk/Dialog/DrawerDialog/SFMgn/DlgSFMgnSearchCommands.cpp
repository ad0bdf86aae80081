// The document search page's commands on the ticked documents: deleting them (one request each,
// their stock taken back by the service) and printing or previewing their bills.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "BillDatasets.h"
#include "Cursor.h"
#include "DlgBCGGrid.h"
#include "DlgSFMgnSearch.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "StandardResult.h"
#include "TemplatePrint.h"

// Turns the ticked rows into either delete requests or a bill dataset, with CheckedRows giving
// both commands their row indexes. DeleteChecked sorts the outcomes into m_deleted and m_refused,
// and PrintChecked picks the template and dataset by kind.
std::vector<int> CDlgSFMgnSearch::CheckedRows() const {
  std::vector<int> rows;
  if (m_pMaster && m_pMaster->GetSafeHwnd()) m_pMaster->GetCheckedRowIndexes(rows);
  return rows;
}

// Results of the previous run are dropped first. The indexes stay usable through the loop because
// the grid is not reloaded here; OnDelete does that afterwards.
void CDlgSFMgnSearch::DeleteChecked() {
  m_deleted.clear();
  m_refused.clear();
  if (!m_pMaster || !m_pMaster->GetSafeHwnd()) return;
  const std::vector<int> rows = CheckedRows();
  if (rows.empty()) {
    ShowColoredTip(u"请先勾选左侧表格数据", kTipRed, 2);
    return;
  }
  CString ask;
  ask.Format(u"是否删除选中行的%s单,同时会删除库存数据？", m_kind.word);
  if (ShowPromptBox(ask, MB_YESNO) != IDYES) return;
  ShowLoadingDialog(1);
  for (int index : rows) {
    CString code, id;
    m_pMaster->GetCellText(code, index, u"cCode");
    m_pMaster->GetCellText(id, index, u"ID");
    const std::unique_ptr<CStandardResult> reply = CDBSFMgnRecordData::RequestDeleteDocument(
        CString(), PageHost().m_currentUser.cUserID, PageHost().g_factoryCode, id, code);
    // One document without a reply does not stop the others.
    if (!reply) {
      // The request layer has told why; nothing was removed.
      m_refused.emplace_back(code, u"网络异常");
      continue;
    }
    if (reply->IsSuccess()) {
      m_deleted.push_back(code);
      ShowColoredTip(code + u"删除成功！", kTipRed, 2);
    } else {
      m_refused.emplace_back(code, reply->mesg);
      ShowColoredTip(code + u": " + reply->mesg, kTipRed, 2);
    }
  }
  // Closed after the last reply, not the first.
  HideLoadingDialog();
  // Successes were already announced one by one, so the summary appears only when at least one
  // document was refused.
  if (m_refused.empty()) return;
  CString summary;
  if (!m_deleted.empty()) {
    summary = u"已删除：";
    for (const CString& code : m_deleted) summary += u"\r\n" + code;
    summary += u"\r\n";
  }
  summary += u"未删除：";
  for (const auto& [code, mesg] : m_refused) summary += u"\r\n" + code + u"  " + mesg;
  ShowPromptBox(summary, MB_OK);
}

// For kind 3 the configured path is only the front part, and the file name shown in the list
// completes it.
CString CDlgSFMgnSearch::TemplatePath() const {
  CString path = GetModuleFolderPath(m_kind.templatePath);
  if (m_kind.kind == 3) {
    CString name;
    m_comboTemplate.GetWindowText(name);
    path += name;
  }
  return path;
}

// The template is checked before the ticks, so a missing file is reported first.
void CDlgSFMgnSearch::PrintChecked(BOOL preview) {
  m_strLastDataset.Empty();
  CString path = TemplatePath();
  CString chosen;
  if (m_kind.kind == 3) m_comboTemplate.GetWindowText(chosen);
  // Without a chosen name the kind 3 path would lack its file part.
  if ((m_kind.kind == 3 && chosen.IsEmpty()) || !FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  const std::vector<int> rows = CheckedRows();
  if (rows.empty()) {
    ShowColoredTip(u"请先勾选左侧表格数据", kTipRed, 2);
    return;
  }
  std::vector<CString> codes;
  for (int index : rows) {
    CString code;
    if (m_pMaster->GetCellText(code, index, u"cCode")) codes.push_back(code);
  }
  CWaitCursor wait;
  // Only kind 3 with this one template uses the ship dataset; its other templates and the other
  // kinds use the stock dataset, which follows the merge switch.
  CString data = m_kind.kind == 3 && chosen == u"发货简易.repx" ? BuildShipBillDataset(codes)
                                                                : BuildStockBillDataset(codes, m_bMerge != FALSE);
  m_strLastDataset = data;
  // An empty dataset ends the command without printing.
  if (data.IsEmpty()) return;
  PrintTemplateDataSet(path, data, preview);
}
