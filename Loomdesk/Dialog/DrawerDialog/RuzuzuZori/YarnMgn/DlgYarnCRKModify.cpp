/*
 * Edits one saved yarn movement and sends it back. OpenYarnRecordModify turns the selected row
 * into a record, hands over the field settings, kind and opening page, and runs the dialog
 * modally. FillValue and ReadValue carry values between record and grid through one shared key
 * table, while OnValueChanged keeps dependent cells in step. OnBnClickedOk validates, reads the
 * grid, stores the movement and, for a stock-in, then updates the colour master. The kind and the
 * opener's mode decide which stock is queried and which type is saved.
 */
#include "DlgYarnCRKModify.h"

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "DlgBCGGrid.h"
#include "DlgYarnSale.h"
#include "InputGrid.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgYarnCRKModify, CYarnRecordModifyPopup)

namespace {

using MoveRecord = CDBYarnMgnRecordData;

// Links each grid key to its record member, texts in the first list and numbers in the second.
// Both directions use it, so a field added here is filled and read back alike. It is built once,
// on first use; ID is handled apart.
const CYarnModifyKeys<MoveRecord>& MoveModifyKeys() {
  static const CYarnModifyKeys<MoveRecord> keys{{{u"cWeaveCode", &MoveRecord::cWeaveCode, false},
                                                 {u"cColorName", &MoveRecord::cColorName, false},
                                                 {u"cColorInfo", &MoveRecord::cColorInfo, true},
                                                 {u"cColorCylinder", &MoveRecord::cColorCylinder, false},
                                                 {u"cYarnFactory", &MoveRecord::cYarnFactory, false},
                                                 {u"cChengfen", &MoveRecord::cChengfen, true},
                                                 {u"cShazhi", &MoveRecord::cShazhi, true},
                                                 {u"cRkPerson", &MoveRecord::cRkPerson, true},
                                                 {u"cLocation", &MoveRecord::cLocation, false},
                                                 {u"dDate", &MoveRecord::dDate, false},
                                                 {u"cMemo", &MoveRecord::cMemo, false},
                                                 {u"cUserDefine01", &MoveRecord::cUserDefine01, true},
                                                 {u"cUserDefine02", &MoveRecord::cUserDefine02, true},
                                                 {u"cUserDefine03", &MoveRecord::cUserDefine03, true},
                                                 {u"cUserDefine04", &MoveRecord::cUserDefine04, true},
                                                 {u"cUserDefine05", &MoveRecord::cUserDefine05, true},
                                                 {u"cUserDefine06", &MoveRecord::cUserDefine06, true},
                                                 {u"cUserDefine07", &MoveRecord::cUserDefine07, true},
                                                 {u"cUserDefine08", &MoveRecord::cUserDefine08, true},
                                                 {u"cUserDefine09", &MoveRecord::cUserDefine09, true},
                                                 {u"cUserDefine10", &MoveRecord::cUserDefine10, true}},
                                                {{u"fWeight", &MoveRecord::fWeight},
                                                 {u"fUnitPrice", &MoveRecord::fUnitPrice},
                                                 {u"fAmount", &MoveRecord::fAmount}}};
  return keys;
}

}  // namespace

CDlgYarnCRKModify::CDlgYarnCRKModify(CWnd* pParent) : CYarnRecordModifyPopup(pParent) {}

CDlgYarnCRKModify::~CDlgYarnCRKModify() = default;

// The supplier code is kept separately because reading the grid puts the supplier's name into
// m_record.cYarnFactory, and the save needs the original code to resolve that name.
void CDlgYarnCRKModify::SetRecord(const CDBYarnMgnRecordData& record, int kind) {
  m_record.Copy(record);
  m_strOpenedSupplierCode = record.cYarnFactory;
  m_nKind = kind;
}

// A sale is never a stock-in. Otherwise the opening page's present mode outranks m_nKind, which
// counts only when no page was set; then every kind except kStockOut means stock-in.
bool CDlgYarnCRKModify::IsStockIn() const {
  if (IsSale()) return false;
  return m_pInOutPage ? m_pInOutPage->GetMode() != CDlgYarnRKorCK::kStockOut : m_nKind != CDlgYarnRKorCK::kStockOut;
}

CString CDlgYarnCRKModify::RecordSupplierName() const {
  return SupplierNameOf(m_record.cYarnFactory, m_record.cYarnFactoryName);
}

// Both queries are handed m_colours, the same data OnColorChanged later looks a colour up in.
void CDlgYarnCRKModify::QueryColourRows(GridTableMap& rows, const CString& order) {
  if (IsSale())
    QueryYarnSaleStockRows(rows, order, m_colours);
  else
    QueryYarnStockForRows(rows, order, m_colours);
}

void CDlgYarnCRKModify::FillValue(CBCGPGridItem* value, const CString& key) {
  if (!value) return;
  FillKeyedValue(value, key, m_record, MoveModifyKeys());
  if (key == u"ID") {
    // The cast selects the 64-bit variant type. The cell is read-only because the ID names the
    // stored record that the save will change.
    value->SetValue(_variant_t(static_cast<long long>(m_record.ID)), FALSE);
    MarkReadOnly(value);
  }
}

void CDlgYarnCRKModify::ReadValue(const CString& key, const CString& value) {
  if (IsKey(key, u"ID")) m_record.ID = IdOf(value);
  ReadKeyedValue(key, value, m_record, MoveModifyKeys());
}

// The amount follows weight and price: 12.5 at 40 gives 500, and a price changed to 42 gives 525.
// The changed cell's number comes from the argument, its partner from the grid. An amount typed by
// hand stays until either one changes again.
void CDlgYarnCRKModify::OnValueChanged(const CString& key, const CString& value) {
  if (IsKey(key, u"cWeaveCode")) {
    OnOrderChanged(value);
  } else if (IsKey(key, u"cColorName")) {
    OnColorChanged(value);
    // Dye lots depend on order and colour together, so a new colour renews the choices for the
    // order now in the grid.
    RefreshCylinderOptions(Value(u"cWeaveCode"), value);
  } else if (IsKey(key, u"fWeight")) {
    SetInputGridDouble(m_grid.get(), u"fAmount", RealOf(value) * RealOf(Value(u"fUnitPrice")));
  } else if (IsKey(key, u"fUnitPrice")) {
    SetInputGridDouble(m_grid.get(), u"fAmount", RealOf(value) * RealOf(Value(u"fWeight")));
  }
}

void CDlgYarnCRKModify::OnColorChanged(const CString& colour) {
  FillColourTexts(YarnColourTexts(colour, m_colours), true, false);
}

// Each failure returns before OnOK, so the dialog stays open with its entries and the user can try
// again.
void CDlgYarnCRKModify::OnBnClickedOk() {
  if (!CheckRequiredFields(m_fields, m_grid.get())) return;
  ReadGridToRecord();
  // The cell holds the supplier's name; the record keeps the code. A name no yarn mill bears is
  // stored empty, the name the cell opened with as it was.
  const CString typed = m_record.cYarnFactory;
  // The name was copied first because this line overwrites it with the code. With a code found,
  // code and name are both stored; without one, an unchanged name is kept and a changed one is
  // cleared.
  m_record.cYarnFactory = SupplierCodeOfName(typed, m_strOpenedSupplierCode);
  m_record.cYarnFactoryName = m_record.cYarnFactory.IsEmpty() && typed != m_openedSupplierName ? CString() : typed;
  // Evaluated once, so that the stored type and the decision to update the colour master agree.
  const bool stockIn = IsStockIn();
  m_record.cType = IsSale() ? u"销售" : stockIn ? u"入库" : u"出库";
  m_record.cMaker = PageHost().g_currentUserName;
  m_record.cUCode = PageHost().g_factoryCode;
  // An ID of zero or below belongs to no stored record, so no request is sent.
  if (m_record.ID <= 0) {
    ShowColoredTip(u"保存失败！", kTipRed, 2);
    return;
  }
  if (!m_record.RequestModify()) {
    ShowColoredTip(u"保存失败！", kTipRed, 2);
    return;
  }
  // The master follows the stored movement; when its write fails the dialog stays for another try.
  YarnColoursKept kept;
  // Runs only for a stock-in and only after the movement is stored. If it fails, a second 确定 sends
  // the movement again before retrying the master.
  if (stockIn &&
      !SyncColourMasterAfterMovement(m_record, RealOf(Value(u"fUnitPrice")), kept, RequestYarnMovementServices()))
    return;
  ShowColoredTip(u"保存成功！", kTipBlue, 2);
  CDialogExMid::OnOK();
}

// With no grid, selection or row data it returns IDCANCEL without opening the dialog.
INT_PTR OpenYarnRecordModify(CDlgYarnRKorCK& page) {
  CDlgBCGGrid* grid = page.GetCurrentRecordGrid();
  GridRowMap row;
  if (!grid || !grid->GetCurSelRowData(row) || row.empty()) {
    ShowColoredTip(u"请选择数据", kTipRed, 2);
    return IDCANCEL;
  }
  // The page's traits, not its mode, mark a sale; it then gets kSaleKind, and only the matching
  // opener pointer is set. The pointer is borrowed, and the page must outlive the modal run.
  const bool sale = page.Traits().customerRow;
  CDlgYarnCRKModify dialog(nullptr);
  dialog.SetFieldSettings(page.GetFieldSettings(page.GetMode()));
  CDBYarnMgnRecordData record;
  record.FromTableRow(row);
  record.cUCode = PageHost().g_factoryCode;
  dialog.SetRecord(record, sale ? CDlgYarnCRKModify::kSaleKind : page.GetMode());
  if (sale)
    dialog.m_pSalePage = dynamic_cast<CDlgYarnSale*>(&page);
  else
    dialog.m_pInOutPage = &page;
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) page.ReloadSavedRows();
  return result;
}
