/*
 * Re-issues labels for one weaving order and prints, previews or deletes the re-issued ones.
 * Generating sends the typed counts to the service, rereads the label list into the grid and, when
 * printing was asked for, builds one data set per group of new labels. The print and preview
 * buttons build their data sets from the checked grid rows instead, and both routes end in
 * PrintJobs. Grid refreshes go through BuildReissuedLabelRows, so the rows come from the service's
 * list and not from what was typed.
 */
#include "DlgReplayXms.h"

#include <glog/logging.h>

#include <functional>

#include "AppHelpers.h"
#include "DBColorInfo.h"
#include "DBProductInfo.h"
#include "DBWeavSize.h"
#include "HttpHelpers.h"
#include "PrintLoomreportOperat.h"
#include "TableKeys.h"
#include "TicketDataSet.h"

IMPLEMENT_DYNAMIC(CDlgReplayXms, CDlgReplayBase)

namespace {

constexpr CTableKey kTable = tablekey::XML_REPLAY_XMS_ATTRI;

}  // namespace

CDlgReplayXms::CDlgReplayXms(CWnd* pParent)
    : CDlgReplayBase(IDD, u"补打烟治", u"生成烟治", u"生成并打印烟治", true, pParent) {
  m_bKeepsOpenerOrderId = true;
}

// Labels whose bd is not 1 are dropped, and the key advances just for the kept ones, so row keys
// have no gaps: of three labels with bd 1, 0 and 1, the first and third get keys 0 and 1.
void CDlgReplayXms::BuildReissuedLabelRows(GridTableMap& rows) {
  rows.clear();
  CDBProductInfoList labels;
  labels.RequestListByWeavID(m_nWeavID);
  int key = 0;
  for (int i = 0; i < static_cast<int>(labels.GetCount()); ++i) {
    const CDBProductInfo* label = labels.GetAtIndex(i);
    if (label == nullptr || label->bd != 1) continue;
    GridRowMap& row = rows[key++];
    CString id;
    id.Format(u"%d", label->ID);
    GridRowSetCell(row, u"ID", id);
    GridRowSetCell(row, u"cProductCode", label->cProductCode);
    GridRowSetCell(row, u"cChiMa", label->cChiMa);
    GridRowSetCell(row, u"MainColor", label->cMainClrName);
    GridRowSetCell(row, u"cMainClrInfo", label->cMainClrInfo);
    GridRowSetCell(row, u"MainColorNo", label->cMainClrCylinder);
    GridRowSetCell(row, u"MatchColor", label->cMatchClrName);
    GridRowSetCell(row, u"cMatchClrInfo", label->cMatchClrInfo);
    GridRowSetCell(row, u"MatchColorNo", label->cMatchClrCylinder);
    GridRowSetCell(row, u"dDate", label->dDate);
  }
}

void CDlgReplayXms::InitReissuedGrid() {
  GridTableMap rows;
  BuildReissuedLabelRows(rows);
  InitListGrid(kTable, rows);
}

void CDlgReplayXms::OnBnClickedGenerate() { GenerateLabels(FALSE); }
void CDlgReplayXms::OnBnClickedGenerateAndPrint() { GenerateLabels(TRUE); }

BOOL CDlgReplayXms::GenerateLabels(BOOL bPrint) {
  ReplayCounts counts;
  if (!ReadEnteredCounts(counts)) return FALSE;
  CDBProductInfoList labels;
  labels.RequestListByWeavID(m_nWeavID);
  // The start serial is worked out from the list as it was before the request; a list read
  // afterwards could already hold the new labels and shift the numbering.
  const int start = ReissuedLabelStartSerial(labels, m_cWeaveOrder);
  std::vector<CString> codes;
  CString message;
  const int answer = CDBProductInfo::RequestAddBdList(m_nWeavID, bPrint ? 1 : 0,
                                                      ReplayLabelItems(counts, m_mapColorGroups), codes, message);
  // A negative answer takes its text from the last HTTP reply, zero from the message of the
  // request; a fixed text stands in when that is empty. The typed counts are left in place for
  // another try.
  if (answer <= 0) {
    const CString& mesg = answer < 0 ? HttpLastReplyStatus().strMesg : message;
    ShowTipPopup(mesg.IsEmpty() ? CString(answer < 0 ? u"网络异常，请稍后重试！" : u"生成失败！") : mesg, 1, 2);
    return FALSE;
  }
  GridTableMap rows;
  BuildReissuedLabelRows(rows);
  ReplaceListRows(rows);
  ShowTipPopup(bPrint ? u"生成成功！正在打印中..." : u"生成成功！", 0, 2);
  // The print jobs below work from the local counts, so clearing the input fields here does not
  // disturb them.
  ClearEnteredCounts();
  if (!bPrint) return TRUE;
  CDBViewWeavingOrderData record;
  CDBFactoryListData factory;
  FetchPrintSources(record, factory);
  std::vector<LabelPrintJob> jobs;
  for (auto& labels : ReissuedLabelJobs(counts, m_cWeaveOrder, codes, start)) {
    // The whole job takes its colours from the group of its first label; a job without labels, or
    // whose group is not in the map, is skipped.
    const auto found = labels.empty() ? m_mapColorGroups.end() : m_mapColorGroups.find(labels.front().row);
    if (found == m_mapColorGroups.end()) continue;
    const tagReplayColorGroup& group = found->second;
    std::vector<ReissuedLabelPrint> prints;
    for (const ReplayLabel& label : labels)
      prints.push_back({label.code, label.barIndex, group.cMainClrName, group.cMainClrInfo, group.cMainClrCylinder,
                        group.cMatchClrName, group.cMatchClrCylinder, label.size});
    CString dataSet =
        BuildShownDataSet([&] { return BuildReissuedLabelsDataSet(m_cWeaveOrder, prints, record, factory); });
    // The move has to come after the data set is built, because prints is filled from labels.
    jobs.push_back({std::move(labels), dataSet});
  }
  PrintJobs(jobs, false);
  return TRUE;
}

std::vector<LabelPrintJob> CDlgReplayXms::BuildCheckedLabelDataSets() {
  std::vector<LabelPrintJob> jobs;
  const GridTableMap rows = CheckedListRows(u"请勾选数据后打印", MB_OK);
  if (rows.empty()) return jobs;
  CDBViewWeavingOrderData record;
  CDBFactoryListData factory;
  FetchPrintSources(record, factory);
  CDBWeavSizeList sizeChart;
  // The size chart is looked up by record.ID, so this must follow FetchPrintSources.
  sizeChart.RequestList(record.ID);
  for (const auto& [key, row] : rows) {
    const ReissuedLabelPrint label{RowText(row, u"cProductCode"), CString(),
                                   RowText(row, u"MainColor"),    RowText(row, u"cMainClrInfo"),
                                   RowText(row, u"MainColorNo"),  RowText(row, u"MatchColor"),
                                   RowText(row, u"MatchColorNo"), RowText(row, u"cChiMa")};
    CString dataSet =
        BuildShownDataSet([&] { return BuildCheckedLabelDataSet(m_cWeaveOrder, label, record, factory, sizeChart); });
    // The last member holds the grid key here, while GenerateLabels uses it to find the colour
    // group.
    jobs.push_back({{{label.code, CString(), label.size, static_cast<int>(key)}}, dataSet});
  }
  return jobs;
}

// One report job per data set through the chosen label template; a preview shows the first only.
void CDlgReplayXms::PrintJobs(const std::vector<LabelPrintJob>& jobs, bool preview) {
  auto bridge = CPrintLoomreportOperat::GetInstance();
  for (const LabelPrintJob& job : jobs) {
    // Jobs with an empty data set are neither sent nor recorded. For the data sets empty, A, B a
    // preview records and shows A and stops; a print sends A, then B.
    if (job.dataSet.IsEmpty()) continue;
    m_vecPrintedJobs.push_back(job);
    CString path = m_strTemplatePath, dataSet = job.dataSet, printer;
    if (preview) {
      bridge->PrintPreview(path, dataSet, printer, false, nullptr, nullptr);
      break;
    }
    bridge->PrintReport(path, dataSet, printer, false, nullptr, nullptr);
  }
}

void CDlgReplayXms::OnBnClickedPrint() { PrintJobs(BuildCheckedLabelDataSets(), false); }
void CDlgReplayXms::OnBnClickedPreview() { PrintJobs(BuildCheckedLabelDataSets(), true); }

void CDlgReplayXms::OnBnClickedDelete() {
  const GridTableMap rows = CheckedListRows(u"请勾选数据后删除", MB_OK);
  if (rows.empty()) return;
  // Rows with the IDs 12 and 15 build "12,15," and the trim leaves "12,15". When no row yields an
  // ID, the method ends before the question and the request.
  CString ids;
  for (const auto& [key, row] : rows)
    if (row.count(u"ID")) ids += RowText(row, u"ID") + u",";
  ids.TrimRight(u',');
  if (ids.IsEmpty()) {
    ShowColoredTip(u"删除失败，请联系管理员！", kTipRed, 2);
    return;
  }
  if (ShowPromptBox(u"确定删除选中数据？", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  CString reply;
  if (!CDBProductInfo::RequestDeleteByIds(ids, reply)) {
    ShowColoredTip(reply.IsEmpty() ? CString(u"删除失败！") : u"删除失败！" + reply, kTipRed, 2);
    return;
  }
  ShowColoredTip(u"删除成功！", kTipBlue, 2);
  GridTableMap fresh;
  BuildReissuedLabelRows(fresh);
  ReplaceListRows(fresh);
}
