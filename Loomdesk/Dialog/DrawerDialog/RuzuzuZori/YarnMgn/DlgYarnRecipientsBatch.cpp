// 批量录入 of 原料领用: the general pop-up without an order, the order's pop-up with one; the rows
// they hand back are checked (and, issuing, their stock), then saved one record a row.
#include <cstdlib>

#include "AppHelpers.h"
#include "DBSupplierMgn.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnMgnMultiInput.h"
#include "DlgYarnRecipientOrReturnMultiInput.h"
#include "DlgYarnRecipients.h"
#include "GlobalSettingKeys.h"
#include "HttpHelpers.h"
#include "PageHost.h"
#include "YarnBatchRows.h"
#include "YarnStockQuery.h"

namespace {

// At 0, which is also the default where it is read, an issuing batch must pass CheckBatchStock;
// with another value that check is skipped.
constexpr const auto& kBatchOverStockSetting = globalkey::YarnOverStock;
constexpr COLORREF kBatchGreen = RGB(195, 234, 175);
constexpr COLORREF kBatchYellow = RGB(241, 241, 180);

CString YarnBatchTitle(bool issue) { return CString(u"纱线批量") + (issue ? u"领用" : u"退回"); }

// The tips of what the rows lack; TRUE when one was shown.
bool TipBatchRefusals(const BatchRowsVerdict& verdict, bool tubeRequired) {
  // The checks don't stop at the first refusal: each has its own tip, so a batch lacking both a
  // colour number and weights shows both before the pop-up opens again.
  bool refused = false;
  if (verdict.emptyColour) {
    ShowRedTip(u"色号不允许为空！");
    refused = true;
  }
  if (verdict.noWeight) {
    ShowRedTip(u"重量不允许全为0！");
    refused = true;
  }
  // Zero tubes refuse the batch only when TubeFieldRequired found one of the tube fields marked as
  // must-fill.
  if (verdict.zeroTubes && tubeRequired) {
    ShowRedTip(u"纸筒重量/数量不允许为0！");
    refused = true;
  }
  if (!verdict.negative.empty()) {
    CString names;
    for (const CString& name : verdict.negative) names += (names.IsEmpty() ? CString() : CString(u"、")) + name;
    ShowRedTip(names + u"的净重小于0，请修改纸筒重量或数量！");
    refused = true;
  }
  return refused;
}

// Lays one row over a record that already holds the input grid's values. Order, worker, type and
// maker are left untouched, as they are common to the whole batch.
void BatchRowIntoRecord(const GridRowMap& row, CDBYarnRecipientsRecordData& record) {
  record.cColorName = BatchCell(row, u"cColorName");
  record.cColorCylinder = BatchCell(row, u"cColorCylinder");
  record.cColorInfo = BatchCell(row, u"cColorInfo");
  record.fWeight = BatchWeight(row, u"fWeight").ToDouble();
  record.cChengfen = BatchCell(row, u"cChengfen");
  record.cShazhi = BatchCell(row, u"cShazhi");
  // The one supplier cell fills both the code and the name. SaveBatchRows asks for the supplier
  // list beforehand if it is empty.
  ResolveYarnSupplier(BatchCell(row, u"cYarnFactory"), record.cYarnFactory, record.cYarnFactoryName);
  record.cLocation = BatchCell(row, u"cLocation");
  record.fPaperTubeWeight = BatchWeight(row, u"fPaperTubeWeight").ToDouble();
  record.fNetWeight = BatchWeight(row, u"fNetWeight").ToDouble();
  // Only the leading whole number counts: "12.7" gives 12, and text without a number gives 0.
  record.nPaperTubeNum = static_cast<int>(std::strtol(BatchCell(row, u"nPaperTubeNum").ToUtf8().c_str(), nullptr, 10));
  // Memo and unit price are taken only when the row has such a column; otherwise the values copied
  // from the input grid stay.
  if (row.count(u"cMemo")) record.cMemo = BatchCell(row, u"cMemo");
  if (row.count(u"fUnitPrice")) record.fUnitPrice = BatchWeight(row, u"fUnitPrice").ToDouble();
}

}  // namespace

// One must-fill field of the two is enough. The field set is that of the current mode, so issuing
// and returning can differ.
bool CDlgYarnRecipients::TubeFieldRequired() const {
  for (const char16_t* field : {u"fPaperTubeWeight", u"nPaperTubeNum"}) {
    const CDBGridFieldSet* setting = m_fieldSets[m_nMode].FindByFieldName(field);
    if (setting && setting->MustFill != 0) return true;
  }
  return false;
}

// Reads the input grid into m_record, which later serves as the pattern for every saved row, then
// picks the pop-up by whether an order was entered. The worker is settled here because the rows
// don't supply one.
void CDlgYarnRecipients::OnBatchEntry() {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  m_record.Reset();
  TransferInput(m_record, grid, 0);
  const bool tubeRequired = TubeFieldRequired();
  const int allowOverStock = PageHost().GetGlobalSettingInt(kBatchOverStockSetting, 0);
  // An empty name has to be refused here, since CheckWorkerListed lets it pass.
  if (m_record.cPersonName.IsEmpty()) {
    ShowRedTip(u"员工不能为空！");
    return;
  }
  if (!CheckWorkerListed(m_record)) return;
  if (m_record.cWeaveOrder.IsEmpty())
    GeneralBatch(tubeRequired, allowOverStock);
  else
    OrderBatch(tubeRequired, allowOverStock);
}

// Opens the pop-up again after each refused OK, on the same dialog object, until the rows pass and
// are saved or the user cancels. Nothing is saved before the whole batch has passed.
void CDlgYarnRecipients::GeneralBatch(bool tubeRequired, int allowOverStock) {
  const bool issue = m_nMode == kIssueMode;
  CDlgYarnMgnMultiInput dialog(this);
  dialog.SetMode(issue ? kBatchIssue : kBatchReturn);
  dialog.SetAllowAddDelete(TRUE);
  dialog.SetGridBackColour(issue ? kBatchGreen : kBatchYellow);
  dialog.SetTitle(YarnBatchTitle(issue));
  dialog.SetCallback([this](WPARAM wParam, LPARAM lParam) { return OnBatchCellChanged(wParam, lParam); });
  bool first = true;
  while (dialog.DoModal() == IDOK) {
    // The setting is read again at the first OK and replaces the value passed in; later rounds
    // keep that second reading.
    if (first) allowOverStock = PageHost().GetGlobalSettingInt(kBatchOverStockSetting, 0);
    first = false;
    const GridTableMap rows = dialog.GetInputMap();
    const BatchRowsVerdict verdict = ReadGeneralBatchRows(rows);
    bool refused = false;
    if (verdict.noRows) {
      ShowRedTip(u"无有效数据！");
      refused = true;
    } else {
      // The stock check and the row tips both run, so a batch that fails in both ways is told so
      // in one round.
      if (issue && allowOverStock == 0 && !CheckBatchStock(rows)) refused = true;
      if (TipBatchRefusals(verdict, tubeRequired)) refused = true;
    }
    if (!refused) {
      SaveBatchRows(rows);
      return;
    }
  }
}

void CDlgYarnRecipients::OrderBatch(bool tubeRequired, int allowOverStock) {
  const bool issue = m_nMode == kIssueMode;
  // Issuing needs an approved order before the pop-up opens; a return goes on without asking. The
  // header is only needed for the call.
  if (issue) {
    CDBWeavingOrderRd header;
    if (!OrderApproved(m_record.cWeaveOrder, header)) return;
  }
  CDlgYarnRecipientOrReturnMultiInput dialog(this);
  dialog.SetTitle(YarnBatchTitle(issue));
  dialog.SetSizeGridColour(issue ? kBatchYellow : kBatchGreen);
  dialog.SetOrderAndStaff(m_record.cWeaveOrder, m_record.cPersonName);
  while (dialog.DoModal() == IDOK) {
    GridTableMap sizes, rows;
    dialog.GetInputMaps(sizes, rows);
    const BatchRowsVerdict verdict = ReadOrderBatchRows(rows);
    bool refused = false;
    if (verdict.noRows) {
      ShowRedTip(u"无有效数据！");
      refused = true;
    } else if (TipBatchRefusals(verdict, tubeRequired)) {
      refused = true;
    }
    if (issue && allowOverStock == 0 && !CheckBatchStock(rows)) refused = true;
    if (!refused) {
      SaveBatchRows(rows);
      return;
    }
    // Reached only after a refusal, just before the pop-up opens again for correction.
    dialog.SetKeepSizeTotals(TRUE);
  }
}

BOOL CDlgYarnRecipients::CheckBatchStock(const GridTableMap& rows) { return CheckYarnStockForRows(rows); }

// wParam carries the grid itself and lParam the changed cell, unlike OnInputItemChanged, where
// wParam is a control id.
int CDlgYarnRecipients::OnBatchCellChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info) return 0;
  return FillRowStockFromService(reinterpret_cast<CDlgBCGGrid*>(wParam), info->nRow, info->nCol);
}

// Saves one record per row with a positive weight, one request after another and not as a single
// transaction. A failure at the third row therefore leaves two records saved and the rest unsent.
void CDlgYarnRecipients::SaveBatchRows(const GridTableMap& rows) {
  const bool issue = m_nMode == kIssueMode;
  // Set after TransferInput has run, because that also reads type and maker from the grid and
  // would overwrite them.
  m_record.cType = issue ? u"领用" : u"退回";
  m_record.cUCode = PageHost().g_factoryCode;
  m_record.cMaker = PageHost().g_currentUserName;
  // The suppliers the rows name are read by name or code from the shared list.
  if (CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared(); suppliers && suppliers->GetCount() == 0)
    suppliers->RequestList();
  int saved = 0;
  for (const auto& [key, row] : rows) {
    // Rows of zero or negative weight are passed over without a tip and don't count as saved.
    if (BatchWeight(row, u"fWeight").Units() <= 0) continue;
    CDBYarnRecipientsRecordData record;
    // Each row starts from a fresh copy, so a memo or price from one row can't carry over to the
    // next.
    record.Copy(m_record);
    BatchRowIntoRecord(row, record);
    // The copied ID may be one read from the input grid; 0 makes this a new record, and the ID is
    // read back after the request.
    record.ID = 0;
    CString mesg;
    if (!record.RequestAdd(&mesg)) {
      if (mesg.IsEmpty()) mesg = HttpLastReplyStatus().strMesg;
      // What was saved before stays saved: it is listed, and the tip says how much.
      ReloadSavedRows();
      CString count;
      count.Format(u"\n已保存%d条，其余未保存", saved);
      ShowRedTip(CString(u"保存失败！") + (issue ? mesg : CString()) + count);
      return;
    }
    CString id;
    id.Format(u"%lld", record.ID);
    // Kept per mode, as OnSave does, and taken out again by OnDelete.
    m_savedIds[m_nMode].push_back(id);
    ++saved;
  }
  ReloadSavedRows();
  ShowBlueTip(u"批量保存成功！");
}
