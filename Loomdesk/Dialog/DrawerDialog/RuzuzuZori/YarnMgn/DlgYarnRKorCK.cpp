// The frame of 原料出入库: template, modes, the two input grids and record grids, layout, first
// show and preset, the pickers and their actions, the buttons and the field display settings.
#include "DlgYarnRKorCK.h"

#include <glog/logging.h>

#include "AppHelpers.h"
#include "AreaWindows.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "ControlPlaceholder.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DialogTemplate.h"
#include "DlgFieldSet.h"
#include "DlgPopUpAdd.h"
#include "DlgYarnMgnMultiInput.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "Menu.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageMessages.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "ResourceMenu.h"
#include "TableKeys.h"

IMPLEMENT_DYNAMIC(CDlgYarnRKorCK, CYarnEntryPage)

namespace ui = loom::ui;

namespace {

constexpr int kInOutColourFunction = 218;
constexpr int kInOutSupplierFunction = 235;
constexpr int kInOutCustomerFunction = 237;

// Ignores case, so a field name from the settings matches in whatever casing it is stored.
bool InOutKeyIs(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

}  // namespace

// Makes a picker cell that the caller owns until it is released into a grid row. `rows` fills the
// pop-up's own map in place and returns the count; a null target gives 0 without calling it. An
// empty `table` leaves the cell's table name untouched.
std::unique_ptr<CGridPopupDlgItemUserDlg> YarnPickerCell(const CString& value, CRuntimeClass* popup,
                                                         const CString& table, const char16_t* shown,
                                                         const char16_t* key, std::function<int(GridTableMap&)> rows,
                                                         int option) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(value, popup, 879, option);
  if (!table.IsEmpty()) item->SetPopupTableName(table);
  item->SetShowField(shown);
  item->SetKeyField(key);
  item->m_bLoadRows = FALSE;
  item->SetPopupCallback([rows = std::move(rows)](UINT_PTR target, LPARAM) {
    return target ? rows(*reinterpret_cast<GridTableMap*>(target)) : 0;
  });
  return item;
}

BEGIN_MESSAGE_MAP(CDlgYarnRKorCK, CYarnEntryPage)
  ON_BN_CLICKED(IDC_YARNRK_STOCK_IN, &CDlgYarnRKorCK::OnInOutModeChanged)
  ON_BN_CLICKED(IDC_YARNRK_STOCK_OUT, &CDlgYarnRKorCK::OnInOutModeChanged)
  ON_BN_CLICKED(IDC_YARNRK_SAVE, &CDlgYarnRKorCK::OnSave)
  ON_BN_CLICKED(IDC_YARNRK_CLEAR, &CDlgYarnRKorCK::OnClearCommand)
  ON_BN_CLICKED(IDC_YARNRK_DELETE, &CDlgYarnRKorCK::OnDeleteRecords)
  ON_BN_CLICKED(IDC_YARNRK_FIELDS, &CDlgYarnRKorCK::OnFieldSettings)
  ON_BN_CLICKED(IDC_YARNRK_STOCK, &CDlgYarnRKorCK::OnStockQuery)
  ON_BN_CLICKED(IDC_YARNRK_RECORDS, &CDlgYarnRKorCK::OnRecordsQuery)
  ON_BN_CLICKED(IDC_YARNRK_BATCH, &CDlgYarnRKorCK::OnBatchEntry)
  ON_BN_CLICKED(IDC_YARNRK_COLOURS, &CDlgYarnRKorCK::OnColourMaster)
  ON_BN_CLICKED(IDC_YARNRK_IMPORT, &CDlgYarnRKorCK::OnImportYarn)
  ON_COMMAND(ID_YARNRK_MODIFY, &CDlgYarnRKorCK::OnModifyRecord)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgYarnRKorCK::OnInputGridItemChanged)
  ON_REGISTERED_MESSAGE(UM_SUPPLIER_SELECTED, &CDlgYarnRKorCK::OnSupplierPickerAction)
  ON_REGISTERED_MESSAGE(UM_MATERIAL_CUSTOMER_SELECTED, &CDlgYarnRKorCK::OnCustomerPickerAction)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgYarnRKorCK::OnInputGridPopupClosed)
END_MESSAGE_MAP()

const CYarnEntryPageTraits& CDlgYarnRKorCK::InOutTraits() {
  // The two-element lists run stock-out first and stock-in second, and the page indexes them by
  // mode, so a new pair must keep that order. The object is static: it is built on the first call
  // and stays valid for later pages.
  static const CYarnEntryPageTraits traits{IDD,
                                           true,
                                           {11, 6},
                                           {tablekey::XmlYarnMgnRecordCK, tablekey::XmlYarnMgnRecordRK},
                                           {u"出库", u"入库"},
                                           {u"出库记录", u"入库记录"},
                                           tablekey::XmlYarnRkOrCkRecordsSearch,
                                           3,
                                           111,
                                           112,
                                           {kBatchStockOut, kBatchStockIn},
                                           {RGB(241, 241, 180), RGB(195, 234, 175)},
                                           false,
                                           &QueryYarnStockForRows};
  return traits;
}

// Serves pages that bring their own traits. It registers only the context menu, so a page using it
// must see to the registration of the template named in its traits.
CDlgYarnRKorCK::CDlgYarnRKorCK(const CYarnEntryPageTraits& traits, CWnd* pParent)
    : CYarnEntryPage(traits.templateId, pParent, kStockIn), m_traits(traits) {
  ui::RegisterMenuTemplate(IDR_YARNRK_CONTEXT_MENU, {ui::MenuPopup(u"", {ui::MenuCommand(u"修改", ID_YARNRK_MODIFY)})});
}

// The delegated constructor has finished before this body runs. The control positions here are all
// 0, 0 because Layout places them later.
CDlgYarnRKorCK::CDlgYarnRKorCK(CWnd* pParent) : CDlgYarnRKorCK(InOutTraits(), pParent) {
  RegisterPageTemplateOnce(
      IDD, 700, 400,
      {ui::RadioButton(u"入库", IDC_YARNRK_STOCK_IN, 0, 0, 40, 14, WS_GROUP | WS_TABSTOP),
       ui::RadioButton(u"出库", IDC_YARNRK_STOCK_OUT, 0, 0, 40, 14),
       ui::PushButton(u"保存", IDC_YARNRK_SAVE, 0, 0, 40, 14), ui::PushButton(u"取消", IDC_YARNRK_CLEAR, 0, 0, 40, 14),
       ui::PushButton(u"修改", IDC_YARNRK_MODIFY, 0, 0, 40, 14),
       ui::PushButton(u"删除", IDC_YARNRK_DELETE, 0, 0, 40, 14), ui::LText(u"", IDC_YARNRK_INPUT, 0, 0, 10, 10),
       ui::PushButton(u"字段显示设置", IDC_YARNRK_FIELDS, 0, 0, 60, 14),
       ui::PushButton(u"库存查询", IDC_YARNRK_STOCK, 0, 0, 40, 14),
       ui::PushButton(u"出入库记录查询", IDC_YARNRK_RECORDS, 0, 0, 60, 14),
       ui::PushButton(u"批量录入", IDC_YARNRK_BATCH, 0, 0, 60, 14),
       ui::PushButton(u"色号管理", IDC_YARNRK_COLOURS, 0, 0, 40, 14),
       ui::PushButton(u"导入", IDC_YARNRK_IMPORT, 0, 0, 40, 14)},
      u"出入库登记");
}

CDlgYarnRKorCK::~CDlgYarnRKorCK() { DestroyModeGrids(); }

BOOL CDlgYarnRKorCK::OnInitDialog() {
  CTabDialog::OnInitDialog();
  // A page without two modes works in stock-out, which must agree with what Modes() returns.
  m_nMode = m_traits.twoModes ? kStockIn : kStockOut;
  if (m_traits.twoModes) {
    CheckDlgButton(IDC_YARNRK_STOCK_IN, BST_CHECKED);
    CheckDlgButton(IDC_YARNRK_STOCK_OUT, BST_UNCHECKED);
  }
  // Both slots are cleared even on a one-mode page, so neither mode starts with old picker rows or
  // order colours.
  for (int mode = 0; mode < 2; ++mode) {
    m_pickerRows[mode].clear();
    m_orderColours[mode].clear();
  }
  // The grids are not created here but in InitOnFirstShow; until then SetPresetValue only stores
  // its number.
  m_bFirstShow = TRUE;
  return TRUE;
}

void CDlgYarnRKorCK::InitOnFirstShow() {
  // The customer row reads names against the shared list.
  if (CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared();
      m_traits.customerRow && customers && customers->GetCount() == 0)
    customers->RequestList();
  // The order matters. Layout returns at once while there is no record grid, and clearing needs
  // the input rows. The preset order comes last because it writes into a grid that has to be built
  // and cleared first.
  CreateRecordGrids();
  CreateInputGrids();
  ClearEntryInputs();
  ReloadSavedRows();
  Layout();
  ShowModeGrids();
  if (m_nPresetFlag && !m_strPresetOrder.IsEmpty()) ApplyPresetOrder();
}

// Switching the preset off only forgets the stored number; what is already in the input grid
// stays.
void CDlgYarnRKorCK::SetPresetValue(BOOL bFlag, const CString& order) {
  m_nPresetFlag = bFlag ? 1 : 0;
  if (!bFlag) {
    m_strPresetOrder.Empty();
    return;
  }
  m_strPresetOrder = order;
  // Before the first show the number waits for it.
  if (!m_bFirstShow && GetCurrentInputGrid()) ApplyPresetOrder();
}

// Writes the number and then calls the change handler itself, so the follow-up work for the order
// runs just as after an entry by the user.
void CDlgYarnRKorCK::ApplyPresetOrder() {
  SetInputValue(u"cWeaveCode", m_strPresetOrder);
  OnOrderNumberChanged(m_strPresetOrder);
}

// The one place that decides which grids are built. A one-mode page leaves its stock-in slots
// null, which is why loops over the grid arrays test each pointer.
std::vector<int> CDlgYarnRKorCK::Modes() const {
  return m_traits.twoModes ? std::vector<int>{kStockIn, kStockOut} : std::vector<int>{kStockOut};
}

void CDlgYarnRKorCK::CreateRecordGrids() {
  for (int mode : Modes())
    CreateRecordGrid(mode, m_traits.recordCaption[mode],
                     {u"ID", u"cColorName", u"cColorCylinder", u"cType", u"fWeight"});
}

void CDlgYarnRKorCK::CreateInputGrids() {
  // The 1 by 1 fallback is enough to create the grids, since Layout gives them their real size.
  const CRect place = PlaceholderRect(*this, IDC_YARNRK_INPUT, false, CRect(0, 0, 1, 1));
  for (int mode : Modes()) {
    auto& grid = m_inputGrids[mode];
    // The old window is destroyed before the assignment below deletes its grid object. The two
    // modes use different control ids because both grids are children of this page.
    if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
    grid = std::make_unique<CJumpGrid>();
    ::CreateInputGrid(grid.get(), this, this, place, mode == kStockIn ? IDC_YARNRK_INPUT : IDC_YARNRK_OUT_INPUT, 40, 80,
                      120);
    // Without a forced reload, a field list that is already loaded is used again.
    BuildInputGridRows(grid.get(), m_fieldSets[mode], mode == kStockIn, FALSE);
  }
}

// Returns null for a field that has no picker, which tells BuildInputGridRows to make a date row
// or a plain row instead. The customer fields get a picker only when the traits ask for a customer
// row.
std::unique_ptr<CBCGPGridItem> CDlgYarnRKorCK::MakeInputCell(const CString& key) {
  if (InOutKeyIs(key, u"cWeaveCode"))
    return YarnPickerCell(CString(), RUNTIME_CLASS(CEditPopupDlg_WeaveOrder), tablekey::XmlYarnMgnWeaveOrderSelect,
                          u"cWeaveOrder", u"cKuanhao", [](GridTableMap& rows) { return LoadOrderPickerRows(rows); });
  if (InOutKeyIs(key, u"cColorName")) {
    auto item = YarnPickerCell(CString(), RUNTIME_CLASS(CEditPopupDlg_Yarn),
                               tablekey::XmlYarnMgnColorNameWithStockSelect, u"cColorName", u"fStockWeight",
                               [this](GridTableMap& rows) { return LoadColourPickerRows(rows); });
    // The search box finds the colour numbers the rows hold.
    item->SetFilterField(u"cColorName");
    return item;
  }
  if (IsMillKey(key)) {
    auto item = YarnPickerCell(CString(), RUNTIME_CLASS(CEditPopupDlg_Supplier), CString(), u"cSupplierName",
                               u"cSupplierName", [](GridTableMap& rows) { return LoadYarnMillPickerRows(rows); });
    // The pop-up's action is posted and reaches OnSupplierPickerAction through the message map,
    // after this callback has returned.
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      if (GetSafeHwnd()) PostMessage(UM_SUPPLIER_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return item;
  }
  if (m_traits.customerRow && IsCustomerKey(key)) {
    auto item =
        YarnPickerCell(CString(), RUNTIME_CLASS(CEditPopupDlg_MaterialCus), CString(), u"cMaterialCusName",
                       u"cMaterialCusName", [](GridTableMap& rows) { return LoadYarnCustomerPickerRows(rows); });
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      if (GetSafeHwnd()) PostMessage(UM_MATERIAL_CUSTOMER_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return item;
  }
  return nullptr;
}

// Rebuilds all rows of one input grid from its field list. Typed values are lost with the old
// rows, so a caller that needs them must save them first, as OnFieldSettings does.
void CDlgYarnRKorCK::BuildInputGridRows(CJumpGrid* grid, CDBGridFieldSetList& fields, BOOL bStockIn,
                                        BOOL bForceReload) {
  if (!grid || !grid->GetSafeHwnd()) return;
  // An empty list counts as not loaded and is requested again, even without a forced reload.
  if (bForceReload || fields.GetCount() == 0) {
    fields.DeleteAll();
    fields.RequestListByIndex(m_traits.screenOfMode[bStockIn ? kStockIn : kStockOut]);
  }
  // Drawing is off until the matching call at the end. A return added in between would leave the
  // grid frozen.
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  for (int i = 0; i < fields.GetCount(); ++i) {
    CDBGridFieldSet* field = fields.GetAtIndex(i);
    // Hidden fields get no row at all, so code that looks a field up in the grid must expect to
    // find nothing.
    if (!field || field->bShow == 0) continue;
    const CString& key = field->FieldName;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    // The picker is tried first, then the date, then the general row. release() hands the cell to
    // the row, which owns it from then on.
    if (auto cell = MakeInputCell(key)) {
      InitInputGridTextRow(row, field->ShowName, key, cell.release(), FALSE, TRUE, field->MustFill != 0);
    } else if (InOutKeyIs(key, u"dDate")) {
      InitInputGridDateRow(row, field->ShowName, key, 0, FALSE, FALSE, TRUE, field->MustFill != 0);
    } else {
      InitInputGridRowFromField(row, field, 0);
      // These two fields have no picker cell here, so their value cell, item 1 of the row, is
      // explicitly opened for typing.
      if (InOutKeyIs(key, u"cShazhi") || InOutKeyIs(key, u"cChengfen")) {
        row->GetItem(1)->SetReadOnly(FALSE);
        row->GetItem(1)->AllowEdit(TRUE);
      }
    }
    // A field above the user's level is shown, not editable.
    if (field->nLevel > PageHost().m_currentUser.nLevel) row->Enable(FALSE);
    AddStyledFieldRow(grid, row, field, FALSE, field->nLevel);
  }
  grid->SetColumnWidth(0, 80);
  grid->SetColumnWidth(1, 120);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

void CDlgYarnRKorCK::OnInOutModeChanged() {
  // Only the stock-in button is read; when it is not checked the mode is stock-out.
  m_nMode = IsDlgButtonChecked(IDC_YARNRK_STOCK_IN) == BST_CHECKED ? kStockIn : kStockOut;
  ShowModeGrids();
  // Each mode has its own input grid, so a preset order has to be entered again into the one now
  // shown.
  if (m_nPresetFlag && GetCurrentInputGrid()) ApplyPresetOrder();
}

void CDlgYarnRKorCK::Layout() {
  // Size changes before the first show end here, because the record grids do not exist yet.
  if (!GetCurrentRecordGrid() || !GetCurrentRecordGrid()->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int W = client.Width(), H = client.Height();
  // An id that the template lacks is skipped, so pages with fewer buttons can share this layout.
  auto place = [this](UINT id, int x, int y, int cx, int cy, bool show) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, y, cx, cy,
                            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  };
  place(IDC_YARNRK_STOCK_IN, 5, 5, 80, 25, true);
  place(IDC_YARNRK_STOCK_OUT, 90, 5, 80, 25, true);
  // Without the mode buttons the input grid starts at the top.
  const int inputTop = m_traits.twoModes ? 40 : 5;
  // The placeholder stays hidden under the input grid, which takes the same rectangle. With a
  // client height of 600 and two modes the grid is 525 high and runs from 40 to 565, which leaves
  // 5 above the buttons at 570.
  place(IDC_YARNRK_INPUT, 5, inputTop, 260, H - 75, false);
  for (auto& grid : m_inputGrids)
    if (grid && grid->GetSafeHwnd())
      grid->SetWindowPos(nullptr, 5, inputTop, 260, H - 75, SWP_NOZORDER | SWP_NOACTIVATE);
  place(IDC_YARNRK_SAVE, 5, H - 30, 80, 30, true);
  // The clear button is kept hidden on the same spot as the save button; the modify button shares
  // the delete button's place in the same way.
  place(IDC_YARNRK_CLEAR, 5, H - 30, 80, 30, false);
  place(IDC_YARNRK_BATCH, 95, H - 30, 170, 30, true);
  place(IDC_YARNRK_MODIFY, 275, 5, 80, 25, false);
  place(IDC_YARNRK_DELETE, 275, 5, 80, 25, true);
  place(IDC_YARNRK_FIELDS, 365, 5, 120, 25, true);
  place(IDC_YARNRK_STOCK, 495, 5, 80, 25, true);
  place(IDC_YARNRK_RECORDS, 585, 5, 120, 25, true);
  place(IDC_YARNRK_COLOURS, 715, 5, 80, 25, true);
  place(IDC_YARNRK_IMPORT, 805, 5, 80, 25, true);
  // Starting at 270 with a width of W - 275 leaves a margin of 5 on the right: at a client width
  // of 1000 the grid ends at 995. Both modes' grids lie on top of each other, and ShowModeGrids
  // picks the visible one.
  for (auto& grid : m_recordGrids)
    if (grid && grid->GetSafeHwnd())
      grid->SetWindowPos(nullptr, 270, 40, W - 275, H - 40, SWP_NOZORDER | SWP_NOACTIVATE);
  // The delete button stays visible for everyone; without the right it is only disabled. The right
  // is read again at each layout.
  if (CWnd* remove = GetDlgItem(static_cast<int>(IDC_YARNRK_DELETE)))
    remove->EnableWindow(PageHost().m_currentUser.HasPermission(m_traits.deleteRight) ? TRUE : FALSE);
}

// Tells which of the two mill fields this grid uses. cYarnFactoryName is returned only if it has a
// row and cYarnFactory has none; with both, with neither or with a null grid the answer is
// cYarnFactory.
CString CDlgYarnRKorCK::MillKey(CJumpGrid* grid) {
  if (grid && !FindInputGridRow(grid, u"cYarnFactory") && FindInputGridRow(grid, u"cYarnFactoryName"))
    return u"cYarnFactoryName";
  return u"cYarnFactory";
}

bool CDlgYarnRKorCK::IsMillKey(const CString& key) {
  return InOutKeyIs(key, u"cYarnFactory") || InOutKeyIs(key, u"cYarnFactoryName");
}

// Follows the same rule as MillKey: cCkFactory wins unless cMaterialCusName alone has a row.
CString CDlgYarnRKorCK::CustomerKey(CJumpGrid* grid) {
  if (grid && !FindInputGridRow(grid, u"cCkFactory") && FindInputGridRow(grid, u"cMaterialCusName"))
    return u"cMaterialCusName";
  return u"cCkFactory";
}

bool CDlgYarnRKorCK::IsCustomerKey(const CString& key) {
  return InOutKeyIs(key, u"cCkFactory") || InOutKeyIs(key, u"cMaterialCusName");
}

// ---- buttons and messages -------------------------------------------------------------------------

void CDlgYarnRKorCK::OnClearCommand() { ClearEntryInputs(); }

void CDlgYarnRKorCK::OnColourMaster() { OpenFunctionTab(kInOutColourFunction, 0); }

void CDlgYarnRKorCK::OnImportYarn() { OpenYarnImport(); }

// An lParam of 1 adds a supplier and 2 opens the supplier page. An empty result from the pop-up
// leaves the input and the shared list as they are.
LRESULT CDlgYarnRKorCK::OnSupplierPickerAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    const CString added = CDlgPopUpAdd::AddThroughPopUp(30);
    if (!added.IsEmpty()) {
      SetInputValue(MillKey(GetCurrentInputGrid()), added);
      // The list is reloaded before the code is resolved, so that a lookup can meet the supplier
      // just added.
      if (CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared()) suppliers->RequestList();
      ResolveSupplierCode(added);
    }
  } else if (lParam == 2) {
    OpenFunctionTab(kInOutSupplierFunction, 0);
  }
  return 0;
}

// Works like the supplier action, but a customer has no code to resolve, so reloading the shared
// list is the last step.
LRESULT CDlgYarnRKorCK::OnCustomerPickerAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    const CString added = CDlgPopUpAdd::AddThroughPopUp(31);
    if (!added.IsEmpty()) {
      SetInputValue(CustomerKey(GetCurrentInputGrid()), added);
      if (CDBMaterialCusMgnList* customers = CDBMaterialCusMgnList::GetShared()) customers->RequestList();
    }
  } else if (lParam == 2) {
    OpenFunctionTab(kInOutCustomerFunction, 0);
  }
  return 0;
}

void CDlgYarnRKorCK::OnFieldSettings() {
  CJumpGrid* grid = GetCurrentInputGrid();
  if (!grid) return;
  CDBYarnMgnRecordData typed;
  // The last argument gives the direction: 0 reads the grid into the record, 1 writes the record
  // back. The values must be read before the rebuild below removes the rows.
  ExchangeRecordAndInputGrid(typed, grid, 0);
  // The supplier shows as typed again, its code kept.
  const CString supplierName = InputValue(MillKey(grid));
  const CString supplierCode = m_strSupplierCode;
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(m_traits.screenOfMode[m_nMode]);
  // An import inside the dialog changes the fields even if the dialog is then cancelled, so the
  // rebuild is skipped only when neither happened.
  if (dialog.DoModal() != IDOK && dialog.bImported != 1) return;
  BuildInputGridRows(grid, m_fieldSets[m_nMode], m_nMode == kStockIn, TRUE);
  ExchangeRecordAndInputGrid(typed, grid, 1);
  // The key is worked out again because the new settings may show the other mill field. The code
  // is put back after the name, so that anything the write does to m_strSupplierCode is overruled.
  SetInputValue(MillKey(grid), supplierName);
  m_strSupplierCode = supplierCode;
  // Only the current mode's record grid takes its new style here; the search table is updated in
  // the settings cache through ApplyToTable.
  LoadGridWithTableStyle(m_traits.recordTableOfMode[m_nMode], GetCurrentRecordGrid(), FALSE);
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(m_traits.screenOfMode[m_nMode], m_traits.searchTable, nullptr);
}

// Forces a reload of the field list and drops what was typed. A mode without a grid is left alone,
// since BuildInputGridRows returns on null.
void CDlgYarnRKorCK::RebuildInputRows(int mode) {
  BuildInputGridRows(m_inputGrids[mode].get(), m_fieldSets[mode], mode == kStockIn, TRUE);
}

void CDlgYarnRKorCK::OnRecordGridMenu(const CDlgBCGGrid* sender) {
  if (!PageHost().m_currentUser.HasPermission(m_traits.modifyRight)) return;
  // The null test is needed on its own: on a one-mode page the stock-in slot is null too, so a
  // null sender would match it. Grids other than the two record grids get no menu.
  if (!sender || (sender != m_recordGrids[kStockIn].get() && sender != m_recordGrids[kStockOut].get())) return;
  TrackResourceMenuAtCursor(this, IDR_YARNRK_CONTEXT_MENU);
}
