/*
 * Corrects one saved yarn issue or return record in an input grid and sends it back to the
 * service. OpenYarnRecipientsModify copies the selected row into a record, hands it to the pop-up
 * with the mode's field settings and runs it modally. FillValue and ReadValue carry values between
 * the record and the grid cells, while OnValueChanged refreshes the cells that depend on an edited
 * one. OnBnClickedOk reads the grid back into the record, completes it and saves it. The opening
 * page's mode decides between issue and return, so m_pPage has to be set before DoModal.
 */
#include "DlgYarnRecipientsModify.h"

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "DBYarnStockRecord.h"
#include "DlgBCGGrid.h"
#include "DlgYarnRecipients.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgYarnRecipientsModify, CYarnRecordModifyPopup)

namespace {

using IssueRecord = CDBYarnRecipientsRecordData;

// Built on the first call and shared by FillValue and ReadValue, so a field added here is both
// shown and read back. The whole numbers ID and nPaperTubeNum are not in the table; those two
// methods handle them apart.
const CYarnModifyKeys<IssueRecord>& IssueModifyKeys() {
  static const CYarnModifyKeys<IssueRecord> keys{{{u"cWeaveOrder", &IssueRecord::cWeaveOrder, false},
                                                  {u"cPersonName", &IssueRecord::cPersonName, true},
                                                  {u"cColorName", &IssueRecord::cColorName, false},
                                                  {u"cColorInfo", &IssueRecord::cColorInfo, true},
                                                  {u"cColorCylinder", &IssueRecord::cColorCylinder, false},
                                                  {u"cYarnFactory", &IssueRecord::cYarnFactory, false},
                                                  {u"cChengfen", &IssueRecord::cChengfen, true},
                                                  {u"cShazhi", &IssueRecord::cShazhi, true},
                                                  {u"cLocation", &IssueRecord::cLocation, false},
                                                  {u"cMemo", &IssueRecord::cMemo, false},
                                                  {u"cUserDefine01", &IssueRecord::cUserDefine01, true},
                                                  {u"cUserDefine02", &IssueRecord::cUserDefine02, true},
                                                  {u"cUserDefine03", &IssueRecord::cUserDefine03, true},
                                                  {u"cUserDefine04", &IssueRecord::cUserDefine04, true},
                                                  {u"cUserDefine05", &IssueRecord::cUserDefine05, true},
                                                  {u"cUserDefine06", &IssueRecord::cUserDefine06, true},
                                                  {u"cUserDefine07", &IssueRecord::cUserDefine07, true},
                                                  {u"cUserDefine08", &IssueRecord::cUserDefine08, true},
                                                  {u"cUserDefine09", &IssueRecord::cUserDefine09, true},
                                                  {u"cUserDefine10", &IssueRecord::cUserDefine10, true}},
                                                 {{u"fWeight", &IssueRecord::fWeight},
                                                  {u"fPaperTubeWeight", &IssueRecord::fPaperTubeWeight},
                                                  {u"fNetWeight", &IssueRecord::fNetWeight},
                                                  {u"fUnitPrice", &IssueRecord::fUnitPrice}}};
  return keys;
}

}  // namespace

CDlgYarnRecipientsModify::CDlgYarnRecipientsModify(CWnd* pParent) : CYarnRecordModifyPopup(pParent) {}

CDlgYarnRecipientsModify::~CDlgYarnRecipientsModify() = default;

// Without a page the record counts as an issue, so the order approval check and the type 领用 apply.
bool CDlgYarnRecipientsModify::IsIssue() const {
  return !m_pPage || m_pPage->GetMode() == CDlgYarnRecipients::kIssueMode;
}

CString CDlgYarnRecipientsModify::RecordSupplierName() const {
  return SupplierNameOf(m_record.cYarnFactory, m_record.cYarnFactoryName);
}

// The query is given m_colours too, the same list OnColorChanged uses to look up the chosen colour
// number.
void CDlgYarnRecipientsModify::QueryColourRows(GridTableMap& rows, const CString& order) {
  QueryYarnStockForRows(rows, order, m_colours);
}

void CDlgYarnRecipientsModify::FillValue(CBCGPGridItem* value, const CString& key) {
  if (!value) return;
  FillKeyedValue(value, key, m_record, IssueModifyKeys());
  if (key == u"nPaperTubeNum") value->SetValue(_variant_t(m_record.nPaperTubeNum), FALSE);
  if (key == u"ID") {
    value->SetValue(_variant_t(static_cast<long long>(m_record.ID)), FALSE);
    // ReadValue takes the ID back from this cell, so an edit here would point the save at another
    // record.
    MarkReadOnly(value);
  }
}

void CDlgYarnRecipientsModify::ReadValue(const CString& key, const CString& value) {
  if (IsKey(key, u"ID")) m_record.ID = IdOf(value);
  if (IsKey(key, u"nPaperTubeNum")) m_record.nPaperTubeNum = WholeOf(value);
  ReadKeyedValue(key, value, m_record, IssueModifyKeys());
}

// Reacts to the edited cell only. For an issue, an order that OrderApproved refuses ends the
// handler before OnOrderChanged, so nothing is reloaded for it; a return or an emptied order skips
// that check.
void CDlgYarnRecipientsModify::OnValueChanged(const CString& key, const CString& value) {
  if (IsKey(key, u"cWeaveOrder")) {
    if (IsIssue() && !value.IsEmpty()) {
      CDBWeavingOrderRd header;
      if (!CDlgYarnRecipients::OrderApproved(value, header)) return;
    }
    OnOrderChanged(value);
  } else if (IsKey(key, u"cColorName")) {
    // The lot choices depend on order and colour number together. The order comes from the grid,
    // because an edited one may not have reached m_record yet.
    OnColorChanged(value);
    RefreshCylinderOptions(Value(u"cWeaveOrder"), value);
  } else if (IsKey(key, u"fWeight") || IsKey(key, u"fPaperTubeWeight") || IsKey(key, u"nPaperTubeNum")) {
    RecalcNetWeight();
  }
}

// Net weight is the weight less all tubes: 25.5 with 10 tubes of 0.05 gives 25.5 - 10 * 0.05 =
// 25.0. The inputs are the grid's current texts, so an edit counts before it is read into the
// record.
void CDlgYarnRecipientsModify::RecalcNetWeight() {
  const double weight = RealOf(Value(u"fWeight"));
  const double tube = RealOf(Value(u"fPaperTubeWeight"));
  const int tubes = WholeOf(Value(u"nPaperTubeNum"));
  SetInputGridDouble(m_grid.get(), u"fNetWeight", weight - tubes * tube);
}

void CDlgYarnRecipientsModify::OnColorChanged(const CString& colour) {
  FillColourTexts(YarnColourTexts(colour, m_colours), false, true);
}

void CDlgYarnRecipientsModify::OnBnClickedOk() {
  // Checked before the record is touched, so a missing required field leaves m_record as it was.
  if (!CheckRequiredFields(m_fields, m_grid.get())) return;
  ReadGridToRecord();
  // Has to follow ReadGridToRecord, since the supplier is resolved from the text just read from
  // the grid.
  ResolveYarnSupplier(m_record.cYarnFactory, m_record.cYarnFactory, m_record.cYarnFactoryName);
  const bool issue = IsIssue();
  // Type, maker and factory code are set on each save, so the record goes out with the present
  // mode and user instead of the values it was loaded with.
  m_record.cType = issue ? u"领用" : u"退回";
  m_record.cMaker = PageHost().g_currentUserName;
  m_record.cUCode = PageHost().g_factoryCode;
  // Asked again at save: OnValueChanged only returns on a refused order, and an order that came
  // with the record and was not edited has not passed through it.
  if (issue && !m_record.cWeaveOrder.IsEmpty()) {
    CDBWeavingOrderRd header;
    if (!CDlgYarnRecipients::OrderApproved(m_record.cWeaveOrder, header)) return;
  }
  // A failed save leaves the pop-up open with the entries still in the grid, so the user can try
  // again.
  if (!m_record.RequestModify()) {
    ShowColoredTip(u"保存失败！" + HttpLastFailureReason(), kTipRed, 2);
    return;
  }
  // The record is stored; after the stock warning the pop-up stays open.
  if (issue && CDBYarnStockRecordData::RequestStockWarning(m_record.cColorName)) {
    ShowColoredTip(u"保存成功！\n该色号库存已触发生产库存预警！", kTipRed, 2);
    return;
  }
  ShowColoredTip(u"保存成功！", kTipBlue, 2);
  // Ends the dialog with IDOK, the result on which OpenYarnRecipientsModify reloads the list.
  CDialogExMid::OnOK();
}

INT_PTR OpenYarnRecipientsModify(CDlgYarnRecipients& page) {
  CDlgBCGGrid* panel = page.GetCurrentRecordGrid();
  GridRowMap row;
  if (!panel || !panel->GetCurSelRowData(row) || row.empty()) {
    ShowColoredTip(u"请选择数据", kTipRed, 2);
    return IDCANCEL;
  }
  CDBYarnRecipientsRecordData record;
  record.FromTableRow(row);
  // The record goes back whole: what the row carries beside the edited fields stays as stored.
  for (const auto& [field, member] : {std::pair{u"dDate", &record.dDate}, std::pair{u"cKuanhao", &record.cKuanhao}})
    if (const auto cell = row.find(field); cell != row.end()) *member = cell->second.m_strText;
  record.cPersonID = page.WorkerIdOf(record.cPersonName);
  CDlgYarnRecipientsModify dialog(nullptr);
  dialog.SetFieldSettings(page.GetFieldSettings(page.GetMode()));
  // SetRecord copies, so edits in the pop-up do not reach this local record.
  dialog.SetRecord(record);
  dialog.m_pPage = &page;
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) page.ReloadSavedRows();
  return result;
}
