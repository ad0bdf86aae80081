/*
 * A modal pop-up that edits the dye lot of one yarn stock record. OpenYarnStockModify hands the
 * record over and runs the dialog; OnInitDialog then creates the grid, adds the lot's row and
 * fills it through TransferRecord. On OK the same routine copies the cell back into m_record, and
 * the lot is sent under the record's ID. The dialog edits its own copy, so the caller learns the
 * outcome only from the DoModal result.
 */
#include "DlgYarnStockModify.h"

#include <cstdlib>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "ControlPlaceholder.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "PageTemplate.h"

IMPLEMENT_DYNAMIC(CDlgYarnStockModify, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr int kStockInFieldScreen = 6;  // YarnMgnRk

using StockRecord = CDBYarnMgnRecordData;
// Ties a grid key to a pointer to member, so that one loop in TransferRecord can serve every text
// field in both directions.
struct StockTextKey {
  const char16_t* key;
  CString StockRecord::*member;
};
// The table covers more fields than the grid shows. A field takes part only when a row carries its
// key, and an entry without a row does nothing.
constexpr StockTextKey kStockTextKeys[] = {{u"cWeaveCode", &StockRecord::cWeaveCode},
                                           {u"cColorName", &StockRecord::cColorName},
                                           {u"cColorCylinder", &StockRecord::cColorCylinder},
                                           {u"cColorInfo", &StockRecord::cColorInfo},
                                           {u"cYarnFactory", &StockRecord::cYarnFactory},
                                           {u"cChengfen", &StockRecord::cChengfen},
                                           {u"cShazhi", &StockRecord::cShazhi},
                                           {u"dDate", &StockRecord::dDate},
                                           {u"cMaker", &StockRecord::cMaker},
                                           {u"cType", &StockRecord::cType},
                                           {u"cMemo", &StockRecord::cMemo},
                                           {u"cRkPerson", &StockRecord::cRkPerson},
                                           {u"cCkFactory", &StockRecord::cCkFactory},
                                           {u"cUserDefine01", &StockRecord::cUserDefine01},
                                           {u"cUserDefine02", &StockRecord::cUserDefine02},
                                           {u"cUserDefine03", &StockRecord::cUserDefine03},
                                           {u"cUserDefine04", &StockRecord::cUserDefine04},
                                           {u"cUserDefine05", &StockRecord::cUserDefine05},
                                           {u"cUserDefine06", &StockRecord::cUserDefine06},
                                           {u"cUserDefine07", &StockRecord::cUserDefine07},
                                           {u"cUserDefine08", &StockRecord::cUserDefine08},
                                           {u"cUserDefine09", &StockRecord::cUserDefine09},
                                           {u"cUserDefine10", &StockRecord::cUserDefine10}};
constexpr std::pair<const char16_t*, double StockRecord::*> kStockRealKeys[] = {
    {u"fWeight", &StockRecord::fWeight}, {u"fUnitPrice", &StockRecord::fUnitPrice}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgYarnStockModify, CDialogExMid)
  ON_WM_SIZE()
  ON_BN_CLICKED(IDOK, &CDlgYarnStockModify::OnBnClickedOk)
END_MESSAGE_MAP()

CDlgYarnStockModify::CDlgYarnStockModify(CWnd* pParent) : CDialogExMid(IDD, pParent) {
  RegisterPageTemplateOnce(
      IDD, 309, 109,
      {ui::LText(u"", IDC_YARNSTOCKMODIFY_GRID, 7, 7, 295, 59), ui::PushButton(u"确定", IDOK, 98, 80, 50, 14),
       ui::PushButton(u"取消", IDCANCEL, 160, 80, 50, 14)},
      u"原料库存详情", ui::kPopupDialogStyle);
}

CDlgYarnStockModify::~CDlgYarnStockModify() {
  // The window is destroyed while the grid object is still whole; the unique_ptr frees the object
  // only afterwards.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
}

BOOL CDlgYarnStockModify::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  CreateGrid();
  // The rows have to exist before TransferRecord runs, because it fills the rows it finds and
  // creates none.
  LoadFieldRows();
  TransferRecord(m_grid.get(), TRUE);
  return TRUE;
}

void CDlgYarnStockModify::CreateGrid() {
  const CRect place = PlaceholderRect(*this, IDC_YARNSTOCKMODIFY_GRID, false, CRect(0, 0, 1, 1));
  // The old window must go before the assignment below frees the object behind it.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
  m_grid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_grid.get(), this, this, place, static_cast<UINT>(-1), 40, 80, 120);
  m_grid->AdjustLayout();
}

void CDlgYarnStockModify::LoadFieldRows() {
  CJumpGrid* grid = m_grid.get();
  m_fields.DeleteAll();
  m_fields.RequestListByIndex(kStockInFieldScreen);
  // Drawing is off while the rows are rebuilt. Any early exit added before the matching TRUE would
  // leave the grid frozen.
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  for (int i = 0; i < m_fields.GetCount(); ++i) {
    CDBGridFieldSet* field = m_fields.GetAtIndex(i);
    // Only the lot's field passes, and only when its setting is shown. If it is hidden or the
    // settings did not arrive, the grid stays empty and OK sends the lot that SetRecord brought.
    if (!field || field->bShow == 0 || field->FieldName != u"cColorCylinder") continue;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    InitInputGridRowFromField(row, field, 0);
    AddGridRow(grid, row, field, TRUE);
  }
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

// Goes through the grid's rows and looks each key up in the tables, so a field without a row keeps
// its value in m_record. With the single lot row holding "A12", copying back sets cColorCylinder
// to "A12" and leaves ID as SetRecord gave it, which the rename relies on.
int CDlgYarnStockModify::TransferRecord(CJumpGrid* grid, BOOL toGrid) {
  if (!grid) return 0;
  for (int i = 0; i < grid->GetRowCount(); ++i) {
    CBCGPGridRow* row = grid->GetRow(i);
    if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    CBCGPGridItem* value = row->GetItem(1);
    for (const StockTextKey& text : kStockTextKeys)
      if (key == text.key) {
        if (toGrid)
          value->SetValue(_variant_t((m_record.*text.member).GetString()), FALSE);
        else
          m_record.*text.member = value->FormatItem();
      }
    // On the way back strtod takes the leading number: "12.5kg" gives 12.5, and an empty cell
    // gives 0.
    for (const auto& [name, member] : kStockRealKeys)
      if (key == name) {
        if (toGrid)
          value->SetValue(_variant_t(m_record.*member), FALSE);
        else
          m_record.*member = std::strtod(value->FormatItem().ToUtf8().c_str(), nullptr);
      }
    // ID is handled apart from the real fields because it is an integer: a double would lose
    // digits above 9007199254740992.
    if (key == u"ID") {
      if (toGrid)
        value->SetValue(_variant_t(static_cast<long long>(m_record.ID)), FALSE);
      else
        m_record.ID = std::strtoll(value->FormatItem().ToUtf8().c_str(), nullptr, 10);
    }
  }
  return 1;
}

void CDlgYarnStockModify::OnSize(UINT nType, int cx, int cy) { CDialogExMid::OnSize(nType, cx, cy); }

void CDlgYarnStockModify::OnBnClickedOk() {
  // The cells have to be read back first, since the checks and the request below look only at
  // m_record.
  TransferRecord(m_grid.get(), FALSE);
  // An emptied lot renames nothing; a refused rename keeps the pop-up open with what was typed.
  if (!m_record.cColorCylinder.IsEmpty() &&
      !CDBYarnStockRecordData::RequestUpdateCylinder(m_record.ID, m_record.cColorCylinder)) {
    ShowColoredTip(u"保存失败！" + HttpLastFailureReason(), kTipRed, 2);
    return;
  }
  // An empty lot also ends here, so IDOK does not prove that a rename was sent.
  CDialogExMid::OnOK();
}

INT_PTR OpenYarnStockModify(const CDBYarnMgnRecordData& record) {
  CDlgYarnStockModify dialog(nullptr);
  // The record must be set before DoModal, because OnInitDialog runs inside it and copies m_record
  // into the grid.
  dialog.SetRecord(record);
  return dialog.DoModal();
}
