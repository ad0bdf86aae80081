// The stock document page's commands on the document as a whole: verifying it, deleting it or
// one of its lines, printing or previewing its bill, and making a new document code.
#include <glog/logging.h>

#include <vector>

#include "AppHelpers.h"
#include "BillDatasets.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DBViewWeavingOrder.h"
#include "DlgSFMgn.h"
#include "FileHelpers.h"
#include "PageHost.h"
#include "SFMgnDocumentRules.h"
#include "StandardResult.h"
#include "TemplatePrint.h"

namespace {

// The service's message after the tip's own text, when a reply came with one.
CString WithServiceMessage(const CString& text, const CStandardResult* reply) {
  return reply && !reply->mesg.IsEmpty() ? text + reply->mesg : text;
}

}  // namespace

// Both a code and a positive ID are needed here, while the delete and print commands look at the
// code alone.
BOOL CDlgSFMgn::HasDocument() const { return !m_document.cCode.IsEmpty() && m_document.ID > 0; }

// Checks come first, then the request, the offer to print and the load of what follows. Each
// failed check or request returns with the document still on the page.
void CDlgSFMgn::OnVerify() {
  if (!HasDocument()) {
    ShowColoredTip(u"当前没有可审核的单据，请先创建" + SFMgnKindWord(m_nKind) + u"单", kTipRed, 2);
    return;
  }
  if (m_lines.IsEmpty() && ShowPromptBox(u"当前订单没有数据，是否继续提交？", MB_YESNO) != IDYES) return;
  // Kinds 0 and 1 must name a warehouse; the other kinds pass without one. The value tested is the
  // one the header edits copy into m_document.
  if (m_nKind <= 1 && m_document.cCangKu.IsEmpty()) {
    ShowMessageBoxFor(this, u"请选择仓库后再审核！！！", u"错误", MB_ICONERROR);
    return;
  }
  ShowLoadingDialog(1);
  const std::unique_ptr<CStandardResult> reply = CDBSFMgnRecordsList::RequestVerify(m_document.cCode);
  // Hidden before the reply is judged, so the failure return and the success path both go on
  // without it.
  HideLoadingDialog();
  if (!reply || !reply->IsSuccess()) {
    ShowColoredTip(WithServiceMessage(u"审核失败，请重试！", reply.get()), kTipRed, 2);
    return;
  }
  const CString word = SFMgnKindWord(m_nKind);
  CString ask;
  ask.Format(u"审核%s单成功，是否打印%s单？", word.GetString(), word.GetString());
  // PrintDocument reads m_document and m_lines, so it has to run while they still hold the
  // verified document, ahead of the load below.
  if (ShowPromptBox(ask, MB_YESNO) == IDYES) PrintDocument(FALSE);
  // FH and TH keep their customer: its next open document.
  LoadDocument(m_strCusCode);
  ShowColoredTip(u"审核成功", kTipRed, 2);
}

// A missing code or a missing permission ends the command silently; only a failed request gives a
// tip.
void CDlgSFMgn::OnDeleteDocument() {
  if (m_document.cCode.IsEmpty()) return;
  if (!PageHost().m_currentUser.HasPermission(SFMgnKindOf(m_nKind).deletePermission)) return;
  CString ask;
  ask.Format(u"确定删除当前订单:%s？", m_document.cCode.GetString());
  if (ShowPromptBox(ask, MB_YESNO) != IDYES) return;
  CString id;
  id.Format(u"%lld", static_cast<long long>(m_document.ID));
  const std::unique_ptr<CStandardResult> reply = CDBSFMgnRecordData::RequestDeleteDocument(
      CString(), PageHost().m_currentUser.cUserID, PageHost().g_factoryCode, id, m_document.cCode);
  if (!reply || !reply->IsSuccess()) {
    ShowColoredTip(WithServiceMessage(u"删除失败，请重试！", reply.get()), kTipRed, 2);
    return;
  }
  ShowColoredTip(u"删除成功！", kTipRed, 2);
  // The customer is emptied before the two calls below, so the pickers and the load no longer work
  // with the deleted document's customer.
  m_strCusCode.Empty();
  PublishPickerContext();
  // RK and CK: the next open document; FH and TH: an empty page.
  LoadDocument(m_strCusCode);
  ClearEntryGrid(TRUE);
}

void CDlgSFMgn::OnDeleteLine() {
  if (!m_pRowsGrid || !m_pRowsGrid->GetSafeHwnd()) return;
  if (!PageHost().m_currentUser.HasPermission(SFMgnKindOf(m_nKind).deletePermission)) return;
  // The index is kept past the deletion to bring the same place of the grid back into view.
  const int row = m_pRowsGrid->GetCurSelRowId();
  if (row < 0) return;
  CString id, code;
  // ID and document code come from the selected row itself, so the request names the line the user
  // sees marked.
  m_pRowsGrid->GetCurSelCellText(id, u"ID");
  m_pRowsGrid->GetCurSelCellText(code, u"cSFMgnCode");
  CString message;
  if (!CDBSFMgnRecordsList::RequestDeleteLines(PageHost().m_currentUser.cUserID, u"删除记录", code, id,
                                               PageHost().g_factoryCode, message)) {
    ShowTipPopup(u"删除失败！", 1, 2);
    // The user gets a general tip; the service's own message goes to the log only.
    LOG(INFO) << (m_strCaption + u"->收发管理删除失败:" + message).ToUtf8();
    return;
  }
  m_lines.RequestByDocument(m_document.cCode);
  FillRowsGrid();
  const int count = static_cast<int>(m_lines.GetCount());
  // With five rows, deleting row 1 leaves four and shows row 1 again; deleting row 4 leaves no row
  // 4, so row 3, the new last one, is shown.
  if (count > 0) m_pRowsGrid->EnsureRowVisible(row < count ? row : count - 1, FALSE);
  ShowColoredTip(u"删除成功！", kTipBlue, 2);
}

CString CDlgSFMgn::BillTemplatePath() const { return GetModuleFolderPath(SFMgnBillTemplate(m_nKind)); }

// The template file is looked for before the document code, so a missing template is reported even
// on an empty page.
void CDlgSFMgn::PrintDocument(BOOL preview) {
  CString path = BillTemplatePath();
  if (!FileExists(path)) {
    ShowColoredTip(path + u"文件不存在！", kTipRed, 2);
    return;
  }
  if (m_document.cCode.IsEmpty()) {
    ShowColoredTip(u"请先创建" + SFMgnKindWord(m_nKind) + u"单", kTipRed, 2);
    return;
  }
  CWaitCursor wait;
  CDBFactoryListData factory;
  factory.RequestInfo();
  // Each line adds its order code, so an order used by two lines is in the list twice.
  std::vector<CString> orders;
  for (POSITION pos = m_lines.GetHeadPosition(); pos != nullptr;)
    if (const auto* line = dynamic_cast<const CDBSFMgnRecordsData*>(m_lines.GetNext(pos)))
      orders.push_back(line->cCode);
  CDBViewWeavingOrderList orderRows;
  if (!orders.empty()) orderRows.RequestListByOrders(orders);
  CDBSFMgnRecordsList groups;
  MergeBillLines(m_lines, groups);
  CDBSFMgnRecordData header;
  // The bill works on a copy: the issuer's customer name replaces the stored one on paper without
  // changing m_document.
  header.Copy(m_document);
  if (const CDBFaDanFangData* issuer = FindSharedIssuer(header.cCusCode)) header.cCusName = issuer->cCusName;
  CString data = BuildStockBillDatasetWithOrder(header, groups, &factory, orderRows, 0.0,
                                                m_nKind == 2 ? CString(u"发货") : CString(u"入库"));
  // Stored before the test for emptiness, so an empty result also replaces the previous dataset.
  m_strLastBillDataset = data;
  if (data.IsEmpty()) return;
  PrintTemplateDataSet(path, data, preview);
}

BOOL CDlgSFMgn::CreateDocumentCode(CDBSFMgnRecordData& document, int kind, const CString& customer, const CString& memo,
                                   const CString& warehouse, int isCheck, int isDeleted) {
  return CDBSFMgnRecordData::RequestNewCode(document, SFMgnKindOf(kind).code, customer, memo, warehouse, isCheck,
                                            isDeleted, PageHost().m_currentUser.cUserID) != 0;
}

// An open code blocks the command. Otherwise the page is emptied before the request, so a failed
// creation leaves an empty page and not the old lines.
void CDlgSFMgn::OnNewDocument() {
  if (!m_document.cCode.IsEmpty()) {
    ShowTipPopup(u"当前订单未提交，请先提交", 2, 2);
    return;
  }
  ClearHeaderValues();
  ClearEntryGrid(FALSE);
  m_document.Reset();
  m_lines.DeleteAll();
  FillRowsGrid();
  if (!CreateDocumentCode(m_document, m_nKind, CString(), CString(), CString(), 0, 0)) {
    // Reset once more after a failure, since a code left in the record would count as an open
    // document and block the next attempt.
    m_document.Reset();
    ShowTipPopup(u"创建单号失败，请重试", 2, 2);
    return;
  }
  SetHeaderValue(u"cCode", m_document.cCode);
}

void CDlgSFMgn::OnPrint() { PrintDocument(FALSE); }
void CDlgSFMgn::OnPrintPreview() { PrintDocument(TRUE); }
