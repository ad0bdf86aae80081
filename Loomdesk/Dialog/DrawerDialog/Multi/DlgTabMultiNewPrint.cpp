// 打印 of the batch pages: the input of every kept order checked, the current order's data set
// built and handed to the print bridge with the chosen template.
#include <glog/logging.h>

#include <memory>

#include "AppHelpers.h"
#include "DBTransceiveRecords.h"
#include "DlgTabMultiNew.h"
#include "FileHelpers.h"
#include "HttpUrl.h"
#include "MultiPrintData.h"
#include "PageHost.h"
#include "StandardResult.h"
#include "TemplatePrint.h"

// With nothing selected in the combo the name stays empty and the path ends in a bare .repx, so a
// caller has to test that the file exists, as OnPrint does.
CString CDlgTabMultiNew::PrintTemplatePath() const {
  CString name;
  if (const int at = m_templateCombo.GetCurSel(); at != CB_ERR) m_templateCombo.GetLBText(at, name);
  return TemplateFolder() + name + u".repx";
}

// A reply that cannot be parsed is logged and leaves the requirement list empty; the data set is
// still built from the typed input, and the result is TRUE on that path too.
BOOL CDlgTabMultiNew::BuildYarnPrintData(const CString& workerName, const CString& processName, BOOL pieceWork,
                                         CString& dataSet) {
  MultiPrintInput in;
  const CDBResultRequest request = CDBTransceiveRecordsData::MultiYarnPrintDataRequest(m_currentOrder, m_workerId);
  std::unique_ptr<CStandardResult> reply = request.Send();
  if (reply && (!reply->ParseData() || !reply->IsDataArray())) {
    LOG(ERROR) << (request.Text() + u"\r\n mesg:" + reply->mesg + reply->data).ToUtf8();
  } else if (reply) {
    for (int i = 0; i < reply->GetDataArray(); ++i)
      in.requirement.push_back(
          {reply->GetItemString(i, u"cSehao"), reply->GetItemDouble(i, u"fYuji"), reply->GetItemDouble(i, u"fLeiji")});
  }
  in.order = m_currentOrder;
  // in.input and in.yarn point into the page's maps and copy nothing, so those entries must stay
  // in place until BuildMultiPrintDataSet has returned.
  if (const auto kept = orderInputs.find(m_currentOrder); kept != orderInputs.end()) in.input = &kept->second;
  in.sizes = MultiPrintSizes(m_sizeOrder, orderSizeList);
  in.inputWeight = m_settings.m_bInputWeight;
  in.withYarn = m_settings.m_bInputYarn && pieceWork;
  if (const auto kept = yarnRows.find(m_currentOrder); kept != yarnRows.end()) in.yarn = &kept->second;
  CDBFactoryListData& factory = PageHost().m_ownFactory;
  factory.RequestInfo();
  in.phone = factory.cContactPhone;
  in.worker = workerName;
  in.process = processName;
  in.mode = m_nMode;
  dataSet = BuildMultiPrintDataSet(in);
  return TRUE;
}

void CDlgTabMultiNew::OnPrint() {
  // Runs first because the sum below reads orderInputs, where the current order's input has to be
  // kept by then.
  if (!CheckAndKeepCurrentOrder()) return;
  // The sum spans the kept orders, while the data set built further down is for m_currentOrder. It
  // serves as a test for zero and is not printed.
  int total = 0;
  for (const auto& [order, input] : orderInputs)
    for (const auto& [rowNo, row] : input.rows)
      for (const auto& [size, amount] : row.sizes) total += amount.pieces;
  if (total == 0) {
    Tip(u"无有效数据！");
    LOG(ERROR) << "所有录入的发织单中件数之和为0";
    return;
  }
  CString path = PrintTemplatePath();
  if (!FileExists(path)) {
    Tip(path + u"文件不存在！");
    return;
  }
  CString data;
  if (!BuildYarnPrintData(m_workerName, m_lastProcess, m_bPieceWorkProcess, data)) return;
  PrintTemplateDataSet(path, data, m_settings.m_bPreviewBeforePrint);
}
