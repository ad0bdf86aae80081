/*
 * Runs a pop-up form that edits one record in a grid with a row for each field setting. The
 * settings must be handed in before the window opens, because OnInitDialog builds the rows from
 * them. Each row gets a picker cell or a plain value, and edits come back as grid messages that
 * are passed on by field key. A new order replaces the kept colours, and these in turn decide the
 * dye lot and its options. ReadGridToRecord finally walks the rows and hands every keyed value
 * back to the record.
 */
#include "YarnRecordModifyPopup.h"

#include <cstdlib>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBSupplierMgn.h"
#include "DBYarnStockRecord.h"
#include "DialogTemplate.h"
#include "DlgPopUpAdd.h"
#include "DlgYarnRKorCK.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CYarnRecordModifyPopup, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr char16_t kModifySupplierKind[] = u"纱线厂家";
constexpr int kModifyAddSupplierKind = 30;
constexpr int kModifySupplierFunction = 235;

}  // namespace

BEGIN_MESSAGE_MAP(CYarnRecordModifyPopup, CGridPage)
  ON_BN_CLICKED(IDC_YARNMODIFY_OK, &CYarnRecordModifyPopup::OnOkButton)
  ON_BN_CLICKED(IDC_YARNMODIFY_CANCEL, &CYarnRecordModifyPopup::OnCancelButton)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CYarnRecordModifyPopup::OnGridItemChanged)
  ON_REGISTERED_MESSAGE(UM_SUPPLIER_SELECTED, &CYarnRecordModifyPopup::OnSupplierSelected)
END_MESSAGE_MAP()

CYarnRecordModifyPopup::CYarnRecordModifyPopup(CWnd* pParent) : CGridPage(IDD, pParent) {
  // The template must be registered before a dialog can be created from IDD. Both buttons sit at
  // 0,0 here because Layout places them.
  RegisterPageTemplateOnce(IDD, 309, 334,
                           {ui::PushButton(u"确定", IDC_YARNMODIFY_OK, 0, 0, 50, 14),
                            ui::PushButton(u"取消", IDC_YARNMODIFY_CANCEL, 0, 0, 50, 14)},
                           u"修改", ui::kPopupDialogStyle);
}

CYarnRecordModifyPopup::~CYarnRecordModifyPopup() {
  // The window goes while the grid object is still whole; m_grid itself is released only after
  // this body.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
}

void CYarnRecordModifyPopup::SetFieldSettings(const CDBGridFieldSetList& fields) {
  // Cleared first, so a second call replaces the settings instead of adding to them.
  m_fields.DeleteAll();
  for (int i = 0; i < fields.GetCount(); ++i)
    if (const CDBGridFieldSet* field = fields.GetAtIndex(i)) m_fields.AddCopy(*field);
}

BOOL CYarnRecordModifyPopup::OnInitDialog() {
  CGridPage::OnInitDialog();
  // The order matters: FillGrid needs the grid, and Layout gives the grid, created at 1 by 1, its
  // real size.
  CreateGrid();
  FillGrid();
  Layout();
  return TRUE;
}

void CYarnRecordModifyPopup::CreateGrid() {
  // An existing window is destroyed before make_unique replaces its object.
  if (m_grid && m_grid->GetSafeHwnd()) m_grid->DestroyWindow();
  m_grid = std::make_unique<CJumpGrid>();
  CreateInputGrid(m_grid.get(), this, this, CRect(0, 0, 1, 1), IDC_YARNMODIFY_GRID, 40, 80, 120);
  m_grid->AdjustLayout();
  m_grid->ShowWindow(SW_SHOW);
}

// Returns null for a field without a picker, which tells FillGrid to show a plain value. The order
// and mill pickers load their rows without this pop-up, while the colour picker calls back into it
// because its rows depend on the order now in the grid.
std::unique_ptr<CBCGPGridItem> CYarnRecordModifyPopup::MakePickerCell(const CString& key) {
  if (IsKey(key, OrderKey()))
    return YarnPickerCell(
        RecordOrder(), RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), tablekey::XmlYarnMgnWeaveOrderSelect, u"cWeaveOrder",
        u"cKuanhao", [](GridTableMap& rows) { return LoadOrderPickerRows(rows); }, 1);
  if (IsKey(key, u"cColorName"))
    return YarnPickerCell(
        RecordColour(), RUNTIME_CLASS(CEditPopupDlg_Color), tablekey::XmlYarnMgnColorNameWithStockSelect, u"cColorName",
        u"fStockWeight", [this](GridTableMap& rows) { return ProvideColorRows(rows); }, 1);
  if (CDlgYarnRKorCK::IsMillKey(key)) {
    auto item = YarnPickerCell(
        RecordSupplierName(), RUNTIME_CLASS(CEditPopupDlg_Supplier), CString(), u"cSupplierName", u"cSupplierName",
        [](GridTableMap& rows) { return LoadYarnMillPickerRows(rows); }, 1);
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      // Posted rather than called, so the picker returns from its callback before another dialog
      // or tab opens. Nothing is posted once this window is gone.
      if (GetSafeHwnd()) PostMessage(UM_SUPPLIER_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return item;
  }
  return nullptr;
}

void CYarnRecordModifyPopup::FillGrid() {
  CJumpGrid* grid = m_grid.get();
  // Redrawing stays off while the rows are rebuilt and must be switched on again below, or the
  // grid would stay unpainted.
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  bool hasCylinder = false;
  // Remembered so that SupplierCodeOfName can tell an untouched supplier name from an edited one.
  m_openedSupplierName = RecordSupplierName();
  for (int i = 0; i < m_fields.GetCount(); ++i) {
    CDBGridFieldSet* field = m_fields.GetAtIndex(i);
    if (!field) continue;
    const CString& key = field->FieldName;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    InitInputGridRowFromField(row, field, 0);
    if (std::unique_ptr<CBCGPGridItem> pick = MakePickerCell(key)) {
      // release() gives up ownership of the cell as it is passed to the row.
      InitInputGridTextRow(row, field->ShowName, key, pick.release(), FALSE, TRUE, field->MustFill != 0);
      // The row has just been set up a second time for the picker, so a field that is not shown is
      // marked hidden here.
      if (field->bShow == 0) MarkInputGridRowHidden(row);
    } else {
      FillValue(row->GetItem(1), key);
    }
    AddStyledFieldRow(grid, row, field, TRUE);
    if (IsKey(key, u"cColorCylinder")) hasCylinder = true;
  }
  if (hasCylinder) {
    // The options of the record's colour; the record's own lot survives the opening.
    RefreshCylinderOptions(RecordOrder(), RecordColour());
    // A record without a lot keeps whatever the refresh chose.
    if (!RecordCylinder().IsEmpty()) SetInputGridValue(grid, u"cColorCylinder", RecordCylinder());
  }
  grid->SetColumnWidth(0, 80);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

void CYarnRecordModifyPopup::Layout() {
  if (!m_grid || !m_grid->GetSafeHwnd()) return;
  CRect r;
  GetClientRect(&r);
  // The lower 45 pixels are left for the buttons: they start 35 above the bottom and are 25 high,
  // leaving 10 above and 10 below.
  m_grid->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height() - 45,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  // The two buttons span 240 pixels, so starting 120 left of the middle centres them: a width of
  // 400 puts them at 80 and 220, with 80 free on both sides.
  const int x = r.left + r.Width() / 2 - 120;
  for (const auto& [id, left] : {std::pair{IDC_YARNMODIFY_OK, x}, std::pair{IDC_YARNMODIFY_CANCEL, x + 140}})
    if (CWnd* button = GetDlgItem(static_cast<int>(id)))
      button->SetWindowPos(nullptr, left, r.bottom - 35, 100, 25, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CYarnRecordModifyPopup::OnOkButton() { OnBnClickedOk(); }

// Names the base handler directly, so an OnCancel override in a class nearer to this one is not
// run.
void CYarnRecordModifyPopup::OnCancelButton() { CDialogExMid::OnCancel(); }

CString CYarnRecordModifyPopup::Value(const CString& key) const {
  return m_grid ? GetInputGridValue(m_grid.get(), key) : CString();
}

LRESULT CYarnRecordModifyPopup::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  // The control ID is compared so that a change reported by another grid is ignored.
  if (!info || info->nRow < 0 || info->nCol < 0 || !info->pItem || !m_grid ||
      static_cast<UINT>(wParam) != static_cast<UINT>(m_grid->GetDlgCtrlID()))
    return 0;
  CBCGPGridRow* row = info->pItem->GetParentRow();
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return 0;
  // The key column identifies the field; the caption in the first column is only display text.
  OnValueChanged(row->GetItem(kInputGridKeyColumn)->FormatItem(), info->pItem->FormatItem());
  return 0;
}

LRESULT CYarnRecordModifyPopup::OnSupplierSelected(WPARAM, LPARAM lParam) {
  OnSupplierAction(lParam);
  return 0;
}

void CYarnRecordModifyPopup::OnSupplierAction(LPARAM action) {
  // Action 1 adds a supplier and puts its name into the mill row, and an empty result leaves the
  // row alone. Action 2 opens the supplier function's tab. Other values do nothing.
  if (action == 1) {
    const CString added = CDlgPopUpAdd::AddThroughPopUp(kModifyAddSupplierKind);
    if (!added.IsEmpty() && m_grid) SetInputGridValue(m_grid.get(), CDlgYarnRKorCK::MillKey(m_grid.get()), added);
  } else if (action == 2) {
    OpenFunctionTab(kModifySupplierFunction, 0);
  }
}

void CYarnRecordModifyPopup::OnOrderChanged(const CString& order) {
  GridTableMap rows;
  std::vector<CYarnColourEntry> colours;
  // An empty order skips the query, so the empty lists below clear what the previous order left
  // behind.
  if (!order.IsEmpty()) QueryYarnStockForRows(rows, order, colours);
  m_colourRows = rows;
  // Must be replaced before RefreshCylinderOptions runs, which looks up the colour's lot in it.
  m_colours = colours;
  const CString first = colours.empty() ? CString() : colours.front().cColorName;
  if (FindInputGridRow(m_grid.get(), u"cColorName")) SetInputGridValue(m_grid.get(), u"cColorName", first);
  // The order's first colour is treated as if the user had picked it; with no colour, only the lot
  // is refreshed, which empties it.
  if (!first.IsEmpty()) OnColorChanged(first);
  RefreshCylinderOptions(order, first);
}

void CYarnRecordModifyPopup::RefreshCylinderOptions(const CString& order, const CString& colour) {
  CJumpGrid* grid = m_grid.get();
  if (!grid || !GetInputGridValueItem(grid, u"cColorCylinder")) return;
  // The old options go first, so the early return for an empty colour leaves none of them to
  // choose.
  SetInputGridOptions(grid, u"cColorCylinder", {});
  if (colour.IsEmpty()) {
    SetInputGridValue(grid, u"cColorCylinder", CString());
    return;
  }
  if (!order.IsEmpty() && !m_colours.empty()) {
    for (const CYarnColourEntry& entry : m_colours)
      if (entry.cColorName == colour) {
        // The first entry of the colour supplies the lot, even when the order lists that colour
        // with several lots.
        SetInputGridValue(grid, u"cColorCylinder", entry.cColorCylinder);
        break;
      }
  } else {
    SetInputGridValue(grid, u"cColorCylinder", CString());
  }
  CStringList lots;
  if (OffersOrderLots() && !order.IsEmpty()) CDBYarnStockRecordsList::RequestCylindersForOrder(lots, order, colour);
  // The colour's own lots serve when the order's were not asked for or came back empty.
  if (lots.IsEmpty()) CDBYarnStockRecordsList::RequestCylinderList(lots, colour);
  std::vector<CString> options;
  for (POSITION pos = lots.GetHeadPosition(); pos;) options.push_back(lots.GetNext(pos));
  SetInputGridOptions(grid, u"cColorCylinder", options);
  // Only an empty cell takes the first option. With options L1 and L2, a lot L2 set above stays,
  // while a cleared cell becomes L1.
  if (GetInputGridValue(grid, u"cColorCylinder").IsEmpty() && !options.empty())
    SetInputGridValue(grid, u"cColorCylinder", options.front());
}

int CYarnRecordModifyPopup::ProvideColorRows(GridTableMap& rows) {
  m_colourRows.clear();
  // Uses the order now in the grid, which the user may have changed since the record was opened.
  // The rows are also kept in m_colourRows, and the picker gets a copy.
  QueryColourRows(m_colourRows, Value(OrderKey()));
  rows = m_colourRows;
  return static_cast<int>(rows.size());
}

void CYarnRecordModifyPopup::FillColourTexts(const CYarnColourTexts& texts, bool withPrice, bool withLocation) {
  CJumpGrid* grid = m_grid.get();
  SetInputGridValue(grid, u"cColorInfo", texts.cColorInfo);
  if (withPrice) SetInputGridDouble(grid, u"fUnitPrice", texts.fUnitPrice);
  std::vector<std::pair<CString, CString>> cells = {{u"cShazhi", texts.cShazhi},
                                                    {CDlgYarnRKorCK::MillKey(grid), texts.cYarnFactoryName},
                                                    {u"cChengfen", texts.cChengfen}};
  if (withLocation) cells.emplace_back(u"cLocation", texts.cLocation);
  // The field settings decide which of these rows exist, so each is looked up before it is
  // written.
  for (const auto& [key, text] : cells)
    if (FindInputGridRow(grid, key)) SetInputGridValue(grid, key, text);
}

void CYarnRecordModifyPopup::ReadGridToRecord() {
  CJumpGrid* grid = m_grid.get();
  for (int i = 0; grid && i < grid->GetRowCount(); ++i) {
    CBCGPGridRow* row = grid->GetRow(i);
    // Rows too short to hold a key cannot be matched to a field and are skipped.
    if (!row || row->GetItemCount() <= kInputGridKeyColumn) continue;
    // The supplier's row may be named after the supplier's name.
    const CString key = row->GetItem(kInputGridKeyColumn)->FormatItem();
    // Either name of the mill row is turned into cYarnFactory, so ReadValue gets one key for the
    // supplier.
    ReadValue(CDlgYarnRKorCK::IsMillKey(key) ? CString(u"cYarnFactory") : key, row->GetItem(1)->FormatItem());
  }
}

CString CYarnRecordModifyPopup::SupplierCodeOfName(const CString& name, const CString& openedCode) const {
  CString trimmed = name;
  trimmed.Trim();
  if (trimmed.IsEmpty()) return CString();
  CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  // The shared list is requested only while it is empty, so later lookups use the loaded one.
  if (suppliers && suppliers->GetCount() == 0) suppliers->RequestList();
  if (const CDBSupplierMgnData* supplier =
          suppliers ? suppliers->FindByNameAndType(trimmed, kModifySupplierKind) : nullptr)
    return supplier->cSupplierCode;
  // A name the list does not know keeps the record's code only if it is unchanged since opening,
  // compared here untrimmed. Any other unknown name gives an empty code, so a new name is never
  // paired with the old supplier's code.
  return name == m_openedSupplierName ? openedCode : CString();
}

CString CYarnRecordModifyPopup::SupplierNameOf(const CString& code, const CString& name) {
  CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  if (!suppliers || code.IsEmpty()) return name;
  if (suppliers->GetCount() == 0) suppliers->RequestList();
  const CDBSupplierMgnData* known = suppliers->FindByCode(code);
  // The list's present name wins over the given one, which is used when the code is empty or
  // unknown.
  return known ? known->cSupplierName : name;
}

void CYarnRecordModifyPopup::MarkReadOnly(CBCGPGridItem* value) {
  value->SetReadOnly(TRUE);
  value->AllowEdit(FALSE);
}

// Reads the leading number and ignores the rest: "12.5kg" gives 12.5, and text without a number
// gives 0.
double CYarnRecordModifyPopup::RealOf(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }

int CYarnRecordModifyPopup::WholeOf(const CString& text) {
  // Stops at the first character that is no digit, so "12.9" gives 12, not 13.
  return static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10));
}

long long CYarnRecordModifyPopup::IdOf(const CString& text) {
  // Trim changes the string it is called on, hence the copy. IDs are read as long long, so values
  // beyond the int range survive.
  return std::strtoll(CString(text).Trim().ToUtf8().c_str(), nullptr, 10);
}
