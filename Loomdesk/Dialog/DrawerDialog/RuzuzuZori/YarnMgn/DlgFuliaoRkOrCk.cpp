// 辅料出入库: template, the two kinds with their entry forms and record grids, layout and first
// show, what a typed or picked accessory number, count, unit price or supplier fills in, the
// pickers and their buttons, saving, deleting and the field display settings.
#include "DlgFuliaoRkOrCk.h"

#include <glog/logging.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "ControlPlaceholder.h"
#include "DBSupplierMgn.h"
#include "DialogTemplate.h"
#include "DlgFieldSet.h"
#include "DlgPopUpAdd.h"
#include "EditPopupDlgs.h"
#include "FileHelpers.h"
#include "FunctionPageCache.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridFieldSetMgr.h"
#include "GridPopupDlgItemUserDlg.h"
#include "HttpHelpers.h"
#include "InputGrid.h"
#include "OpenFunctionTab.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "RegisteredMessages.h"
#include "TableKeys.h"

// Books accessories into and out of stock. Each kind has its own entry form and record grid, both
// built when the page is first shown, and m_nKind picks the pair that the commands act on. Changes
// in the form arrive as grid messages and fill in dependent fields: the accessory number brings
// its details, and count and unit price give the total. The supplier's code and name are kept in
// members, because the form shows only the name. A save reads the form into m_record, sends it and
// appends the result to the record grid, which also serves deletion.
IMPLEMENT_DYNAMIC(CDlgFuliaoRkOrCk, CGridPage)

namespace ui = loom::ui;

namespace {

constexpr int kFuliaoStockTab = 6;
constexpr int kFuliaoRecordSearchFunction = 233;
constexpr int kFuliaoSupplierFunction = 235;
constexpr int kFuliaoAddSupplierKind = 30;
constexpr char16_t kFuliaoSupplierType[] = u"辅料厂家";
constexpr COLORREF kFuliaoBlue = RGB(0, 0, 255);
constexpr int kFuliaoTipSeconds = 2;
constexpr int kFuliaoTipNotice = 1;
constexpr int kFuliaoTipWarning = 2;

bool FuliaoKeyIs(const CString& key, const char16_t* name) { return key.CompareNoCase(name) == 0; }

using FuliaoMovement = CDBFuliaoRkOrCkData;
// Ties a form key to the record's member, so that showing, reading and clearing the texts all run
// over one table.
struct FuliaoTextField {
  const char16_t* key;
  CString FuliaoMovement::*member;
};
// The texts the form reads as they stand and clears.
constexpr FuliaoTextField kFuliaoFormTexts[] = {{u"cFuliaoNo", &FuliaoMovement::cFuliaoNo},
                                                {u"cName", &FuliaoMovement::cName},
                                                {u"cBigCategory", &FuliaoMovement::cBigCategory},
                                                {u"cMidCategory", &FuliaoMovement::cMidCategory},
                                                {u"cSmallCategory", &FuliaoMovement::cSmallCategory},
                                                {u"cColor", &FuliaoMovement::cColor},
                                                {u"cComposition", &FuliaoMovement::cComposition},
                                                {u"cCompany", &FuliaoMovement::cCompany},
                                                {u"cSupplier", &FuliaoMovement::cSupplier},
                                                {u"cMemo", &FuliaoMovement::cMemo},
                                                {u"cMaker", &FuliaoMovement::cMaker},
                                                {u"cTypeName", &FuliaoMovement::cTypeName},
                                                {u"cLocation", &FuliaoMovement::cLocation}};

double FuliaoNumberOf(const CString& text) {
  // The text is copied first because Trim changes the string it is called on. Reading stops at the
  // first character that is not part of the number: "12.5kg" gives 12.5, and "abc" gives 0.
  const std::string digits = CString(text).Trim().ToUtf8();
  return digits.empty() ? 0.0 : std::strtod(digits.c_str(), nullptr);
}

int FuliaoCountOf(const CString& text) {
  const std::string digits = CString(text).Trim().ToUtf8();
  // Only the leading whole number counts, in base 10: "3.7" gives 3 and "010" gives 10.
  return digits.empty() ? 0 : static_cast<int>(std::strtol(digits.c_str(), nullptr, 10));
}

// The id of a grid row's ID cell; nothing for a row without one or with no whole number above 0.
bool FuliaoRowId(const GridRowMap& row, long long& id) {
  const auto cell = row.find(u"ID");
  if (cell == row.end()) return false;
  const std::string digits = CString(cell->second.m_strText).Trim().ToUtf8();
  if (digits.empty()) return false;
  char* end = nullptr;
  id = std::strtoll(digits.c_str(), &end, 10);
  // The whole text must have been used up: "15" passes, while "15a", "0" and "-3" are refused.
  return *end == '\0' && id > 0;
}

// A pop-up cell whose candidates the page gives each time it opens.
std::unique_ptr<CGridPopupDlgItemUserDlg> FuliaoPopupCell(CRuntimeClass* popup, const char16_t* shown,
                                                          const char16_t* key,
                                                          std::function<int(GridTableMap&)> candidates) {
  auto item = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), popup, 879, 0);
  item->SetShowField(shown);
  item->SetKeyField(key);
  item->m_bLoadRows = FALSE;
  // The callback receives the address of the map to fill as an integer, and an address of 0 yields
  // no rows. The candidate function is moved into the callback so that it lives as long as the
  // cell needs it.
  item->SetPopupCallback([candidates = std::move(candidates)](UINT_PTR target, LPARAM) {
    return target ? candidates(*reinterpret_cast<GridTableMap*>(target)) : 0;
  });
  return item;
}

}  // namespace

// Builds the path below the given data root: base "D:\data", number "F01" and picture "a.jpg" give
// "D:\data\用户文件\订单\辅料库\F01\图片文件\a.jpg". An empty result means that there is no picture to show, or
// that a part cannot stand as one name in a path.
CString AccessoryPicturePath(const CString& base, const CString& number, const CString& picture) {
  if (number.IsEmpty() || picture.IsEmpty() || !IsSafePathComponent(number) || !IsSafePathComponent(picture))
    return CString();
  CString path;
  path.Format(u"%s\\用户文件\\订单\\辅料库\\%s\\图片文件\\%s", base.GetString(), number.GetString(),
              picture.GetString());
  return path;
}

// Turns one movement into a grid row by way of a list with a single entry, so the cells come from
// the same conversion as for whole lists. The main picture is then looked up by accessory number,
// as a movement is not the source of its path.
GridRowMap AccessoryMovementRow(const CDBFuliaoRkOrCkData& movement, const CDBFuliaoMgnList& accessories,
                                const CString& base) {
  CDBFuliaoRkOrCkList one;
  auto copy = std::make_unique<CDBFuliaoRkOrCkData>();
  copy->CopyFrom(&movement);
  // The list takes a raw pointer, so the unique_ptr gives up its copy here.
  one.AddTail(copy.release());
  GridTableMap rows;
  one.ToTableRows(rows);
  // Only the cells are taken; the caller chooses the key under which the row goes into its own
  // table.
  GridRowMap row = rows.empty() ? GridRowMap() : rows.begin()->second;
  // The supplier column shows the name; the page's rows carry no second supplier cell.
  row.erase(u"cSupplierName");
  for (int i = 0; i < accessories.GetCount(); ++i) {
    const CDBFuliaoMgnData* accessory = accessories.GetAtIndex(i);
    if (!accessory || accessory->cFuliaoNo != movement.cFuliaoNo) continue;
    const CString path = AccessoryPicturePath(base, accessory->cFuliaoNo, accessory->cMainPic);
    // The picture cell is set only for a usable path, and the search ends at the first accessory
    // with the number either way.
    if (!path.IsEmpty()) GridRowSetCell(row, u"cMainPic", path, 0, kFuliaoPictureCell);
    break;
  }
  return row;
}

BEGIN_MESSAGE_MAP(CDlgFuliaoRkOrCk, CGridPage)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_FULIAORK_STOCK_IN, &CDlgFuliaoRkOrCk::OnStockIn)
  ON_BN_CLICKED(IDC_FULIAORK_STOCK_OUT, &CDlgFuliaoRkOrCk::OnStockOut)
  ON_BN_CLICKED(IDC_FULIAORK_SAVE, &CDlgFuliaoRkOrCk::OnSave)
  ON_BN_CLICKED(IDC_FULIAORK_DELETE, &CDlgFuliaoRkOrCk::OnDelete)
  ON_BN_CLICKED(IDC_FULIAORK_FIELDS, &CDlgFuliaoRkOrCk::OnFieldSettings)
  ON_BN_CLICKED(IDC_FULIAORK_STOCK, &CDlgFuliaoRkOrCk::OnStockQuery)
  ON_BN_CLICKED(IDC_FULIAORK_RECORDS, &CDlgFuliaoRkOrCk::OnRecordSearch)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgFuliaoRkOrCk::OnGridItemChanged)
  ON_REGISTERED_MESSAGE(UM_SUPPLIER_SELECTED, &CDlgFuliaoRkOrCk::OnSupplierPopupAction)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgFuliaoRkOrCk::OnPopupItemPicked)
END_MESSAGE_MAP()

CDlgFuliaoRkOrCk::CDlgFuliaoRkOrCk(CWnd* pParent) : CGridPage(IDD, pParent) {
  // The controls are registered without real positions because Layout places each of them.
  RegisterPageTemplateOnce(
      IDD, 700, 400,
      {ui::RadioButton(u"入库", IDC_FULIAORK_STOCK_IN, 0, 0, 40, 14, WS_GROUP | WS_TABSTOP),
       ui::RadioButton(u"出库", IDC_FULIAORK_STOCK_OUT, 0, 0, 40, 14),
       ui::PushButton(u"保存", IDC_FULIAORK_SAVE, 0, 0, 40, 14),
       ui::PushButton(u"取消", IDC_FULIAORK_CANCEL, 0, 0, 40, 14), ui::LText(u"", IDC_FULIAORK_FORM, 0, 0, 10, 10),
       ui::PushButton(u"删除", IDC_FULIAORK_DELETE, 0, 0, 40, 14),
       ui::PushButton(u"字段显示设置", IDC_FULIAORK_FIELDS, 0, 0, 60, 14),
       ui::PushButton(u"库存查询", IDC_FULIAORK_STOCK, 0, 0, 40, 14),
       ui::PushButton(u"出入库记录查询", IDC_FULIAORK_RECORDS, 0, 0, 60, 14)},
      u"辅料出入库");
}

CDlgFuliaoRkOrCk::~CDlgFuliaoRkOrCk() {
  // The windows are destroyed while the grid objects are still whole. Left to the base window
  // destructor, they would go after the derived parts, whose message handlers could then no longer
  // run.
  for (auto& grid : m_recordGrids)
    if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
  for (auto& form : m_forms)
    if (form && form->GetSafeHwnd()) form->DestroyWindow();
}

BOOL CDlgFuliaoRkOrCk::OnInitDialog() {
  CGridPage::OnInitDialog();
  if (m_nKind == kStockIn) CheckDlgButton(IDC_FULIAORK_STOCK_IN, BST_CHECKED);
  // The cancel button and the form's placeholder exist in the template but stay hidden; the
  // placeholder only marks where the entry forms go.
  if (CWnd* cancel = GetDlgItem(static_cast<int>(IDC_FULIAORK_CANCEL))) cancel->ShowWindow(SW_HIDE);
  if (CWnd* place = GetDlgItem(static_cast<int>(IDC_FULIAORK_FORM))) place->ShowWindow(SW_HIDE);
  // The lists and grids are loaded on the first show, so a page that is created but not opened
  // makes none of this class's requests.
  m_bFirstShow = TRUE;
  return TRUE;
}

void CDlgFuliaoRkOrCk::OnShowWindow(BOOL bShow, UINT nStatus) {
  CGridPage::OnShowWindow(bShow, nStatus);
  if (!bShow || !m_bFirstShow) return;
  // Cleared before the building starts, so a further show message arriving meanwhile does not
  // start it again.
  m_bFirstShow = FALSE;
  InitOnFirstShow();
}

// The order matters: Layout returns early until the record grids have windows, and it can place
// only forms that exist. Clearing needs the current form's rows, and the last step hides the pair
// of the other kind.
void CDlgFuliaoRkOrCk::InitOnFirstShow() {
  m_accessories.DeleteAll();
  // This list supplies the main pictures for the rows appended after a save.
  m_accessories.RequestList();
  CreateRecordGrids();
  CreateEntryForms();
  Layout();
  ClearEntryForm();
  ShowByKind();
}

void CDlgFuliaoRkOrCk::CreateRecordGrids() {
  // The kind is used as the index into this array, so the entries must stand in the order of the
  // kinds' values.
  const std::array<std::pair<CTableKey, int>, 2> tables = {std::pair{tablekey::XML_TABLE_FuliaoRK, kStockInScreen},
                                                           std::pair{tablekey::XML_TABLE_FuliaoCK, kStockOutScreen}};
  for (int kind : {kStockIn, kStockOut}) {
    const auto& [table, screen] = tables[kind];
    auto& grid = m_recordGrids[kind];
    if (grid && grid->GetSafeHwnd()) grid->DestroyWindow();
    grid = std::make_unique<CDlgBCGGrid>(nullptr);
    // The factory's field settings go into the table before its attributes are read and the grid
    // is built from it.
    CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTable(screen, table, nullptr);
    tag_GridCtrl_TableAtrri attr;
    // A table without stored attributes starts from the defaults, whatever the failed call left in
    // attr.
    if (!CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(table, attr)) attr = tag_GridCtrl_TableAtrri();
    grid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
    grid->SetTableConfigName(table);
    grid->EnableRowHeader(FALSE);
    grid->SetRowHeaderWidth(1);
    // 删除 takes the ticked rows: the rows carry their check boxes.
    attr.isMultiRowSelect = 1;
    grid->SetTableAttr(attr, 2);
    grid->RefreshGrid(TRUE);
  }
}

void CDlgFuliaoRkOrCk::CreateEntryForms() {
  const CRect place = PlaceholderRect(*this, IDC_FULIAORK_FORM, false, CRect(0, 0, 1, 1));
  for (int kind : {kStockIn, kStockOut}) {
    auto& form = m_forms[kind];
    // The form object and its window are made once and reused; only the rows are built anew. The
    // record grids, in contrast, are replaced when they are created again.
    if (!form) form = std::make_unique<CJumpGrid>();
    if (!form->GetSafeHwnd())
      ::CreateInputGrid(form.get(), this, this, place, kind == kStockIn ? IDC_FULIAORK_IN_FORM : IDC_FULIAORK_OUT_FORM,
                        40, 80, 160);
    BuildEntryForm(form.get(), m_fieldSets[kind], kind == kStockOut);
  }
}

// Gives the accessory number and the supplier a cell with a picker. A null result tells
// BuildEntryForm to make an ordinary row.
std::unique_ptr<CBCGPGridItem> CDlgFuliaoRkOrCk::MakePickerCell(const CString& key) {
  if (FuliaoKeyIs(key, u"cFuliaoNo"))
    return FuliaoPopupCell(RUNTIME_CLASS(CEditPopupDlg_FuliaoInfo), u"cFuliaoNo", u"cFuliaoNo",
                           [this](GridTableMap& rows) { return GetAccessoryCandidates(rows); });
  if (FuliaoKeyIs(key, u"cSupplier")) {
    auto item = FuliaoPopupCell(RUNTIME_CLASS(CEditPopupDlg_Supplier), u"cSupplierName", u"cSupplierName",
                                [this](GridTableMap& rows) { return GetSupplierCandidates(rows); });
    // Posted: the add dialog or the management tab opens after the picker has closed.
    item->SetPopupOptions(TRUE, TRUE, [this](UINT_PTR wParam, LPARAM lParam) {
      // The window may be gone by the time the picker reports, so the handle is checked before
      // posting.
      if (GetSafeHwnd()) PostMessage(UM_SUPPLIER_SELECTED, static_cast<WPARAM>(wParam), lParam);
    });
    return item;
  }
  return nullptr;
}

// Rebuilds one form from the field settings, which are requested anew each time so that a change
// made in the settings dialog shows. Existing rows are removed first, and what was typed in them
// goes too.
void CDlgFuliaoRkOrCk::BuildEntryForm(CJumpGrid* grid, CDBGridFieldSetList& fields, BOOL stockOut) {
  if (!grid || !grid->GetSafeHwnd()) return;
  fields.DeleteAll();
  fields.RequestListByIndex(stockOut ? kStockOutScreen : kStockInScreen);
  // Drawing stays off while the rows are replaced, to avoid flicker. Every path from here must
  // reach the matching call that turns it on again, or the form would stay unpainted.
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  for (int i = 0; i < fields.GetCount(); ++i) {
    CDBGridFieldSet* field = fields.GetAtIndex(i);
    // A hidden field gets no row, so the code that reads the form has to test whether a row
    // exists, and OnSave excuses such fields from the required check.
    if (!field || field->bShow == 0) continue;
    const CString& key = field->FieldName;
    const BOOL required = field->MustFill != 0 ? TRUE : FALSE;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    if (auto cell = MakePickerCell(key)) {
      // The new row takes over the cell, hence the release.
      InitInputGridTextRow(row, field->ShowName, key, cell.release(), FALSE, TRUE, required);
    } else if (FuliaoKeyIs(key, u"cOperateTime")) {
      InitInputGridDateRow(row, field->ShowName, key, 0, FALSE, FALSE, TRUE, required);
    } else {
      InitInputGridRowFromField(row, field, 0);
      // The total follows from count and unit price, so its cell is locked against typing and is
      // written only by code.
      const BOOL price = FuliaoKeyIs(key, u"fPrice") ? TRUE : FALSE;
      row->GetItem(1)->SetReadOnly(price);
      row->GetItem(1)->AllowEdit(!price);
    }
    AddStyledFieldRow(grid, row, field, FALSE, PageHost().m_currentUser.nLevel);
  }
  grid->SetColumnWidth(0, 80);
  grid->SetColumnWidth(1, 160);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

// Switching kinds only shows one pair and hides the other, so text typed in one form is still
// there on return.
void CDlgFuliaoRkOrCk::ShowByKind() {
  for (int kind : {kStockIn, kStockOut}) {
    const int show = kind == m_nKind ? SW_SHOW : SW_HIDE;
    if (m_forms[kind] && m_forms[kind]->GetSafeHwnd()) m_forms[kind]->ShowWindow(show);
    if (m_recordGrids[kind] && m_recordGrids[kind]->GetSafeHwnd()) m_recordGrids[kind]->ShowWindow(show);
  }
}

void CDlgFuliaoRkOrCk::OnStockIn() {
  m_nKind = kStockIn;
  ShowByKind();
}

void CDlgFuliaoRkOrCk::OnStockOut() {
  m_nKind = kStockOut;
  ShowByKind();
}

void CDlgFuliaoRkOrCk::Layout() {
  // Resizing can happen before the first show. The stock-out grid is the last of the two to be
  // made, so once it has a window the stock-in grid has one too.
  if (!m_recordGrids[kStockOut] || !m_recordGrids[kStockOut]->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  const int l = client.left, t = client.top, r = client.right, b = client.bottom;
  // The form height leaves 40 above the form and 35 below it. A client height of 600 gives 525, so
  // the save button starts at 40 + 525 + 5 = 570 and is 30 high.
  const int H = (b - t) - (t + 5) - 70;
  auto place = [this](UINT id, int x, int y, int cx, int cy, bool show) {
    if (CWnd* control = GetDlgItem(static_cast<int>(id)))
      control->SetWindowPos(nullptr, x, y, cx, cy,
                            SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  };
  place(IDC_FULIAORK_STOCK_IN, l + 5, t + 5, 80, 25, true);
  place(IDC_FULIAORK_STOCK_OUT, l + 90, t + 5, 80, 25, true);
  place(IDC_FULIAORK_FORM, l + 5, t + 40, 260, H, false);
  for (auto& form : m_forms)
    if (form && form->GetSafeHwnd()) form->SetWindowPos(nullptr, l + 5, t + 40, 260, H, SWP_NOZORDER | SWP_NOACTIVATE);
  const int saveTop = t + 40 + H + 5;
  place(IDC_FULIAORK_SAVE, l + 5, saveTop, 80, std::max(0, b - saveTop), true);
  place(IDC_FULIAORK_CANCEL, l + 5, saveTop, 80, std::max(0, b - saveTop), false);
  place(IDC_FULIAORK_DELETE, l + 275, t + 5, 80, 25, true);
  place(IDC_FULIAORK_FIELDS, l + 365, t + 5, 120, 25, true);
  place(IDC_FULIAORK_STOCK, l + 495, t + 5, 80, 25, true);
  place(IDC_FULIAORK_RECORDS, l + 585, t + 5, 120, 25, true);
  for (auto& grid : m_recordGrids)
    if (grid && grid->GetSafeHwnd())
      grid->SetWindowPos(nullptr, l + 270, t + 40, std::max(0, r - (l + 270) - 5), std::max(0, b - (t + 40)),
                         SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the entry form -------------------------------------------------------------------------------

CString CDlgFuliaoRkOrCk::FormValue(const CString& key) const {
  CJumpGrid* form = GetCurrentForm();
  return form ? GetInputGridValue(form, key) : CString();
}

void CDlgFuliaoRkOrCk::SetFormValue(const CString& key, const CString& value) {
  if (CJumpGrid* form = GetCurrentForm()) SetInputGridValue(form, key, value);
}

void CDlgFuliaoRkOrCk::ExchangeRecordForm(CDBFuliaoRkOrCkData& record, CJumpGrid* grid, BOOL toForm) {
  if (!grid) return;
  // The settings decide which rows exist, so each field is tested before it is touched in either
  // direction.
  auto has = [grid](const char16_t* key) { return FindInputGridRow(grid, key) != nullptr; };
  if (toForm) {
    for (const FuliaoTextField& text : kFuliaoFormTexts)
      if (has(text.key)) SetInputGridValue(grid, text.key, record.*text.member);
    if (has(u"fUnitPrice")) SetInputGridDouble(grid, u"fUnitPrice", record.fUnitPrice);
    if (has(u"fPrice")) SetInputGridDouble(grid, u"fPrice", record.fPrice);
    if (has(u"nNumber")) SetInputGridInt(grid, u"nNumber", record.nNumber);
    if (has(u"cOperateTime")) SetGridItemDateText(GetInputGridValueItem(grid, u"cOperateTime"), record.cOperateTime);
    return;
  }
  // The record is reused from save to save, so it is emptied first. Otherwise a field without a
  // row would carry the previous movement's value.
  record.Reset();
  for (const FuliaoTextField& text : kFuliaoFormTexts)
    if (has(text.key)) record.*text.member = GetInputGridValue(grid, text.key);
  if (has(u"fUnitPrice")) record.fUnitPrice = FuliaoNumberOf(GetInputGridValue(grid, u"fUnitPrice"));
  if (has(u"fPrice")) record.fPrice = FuliaoNumberOf(GetInputGridValue(grid, u"fPrice"));
  if (has(u"nNumber")) record.nNumber = FuliaoCountOf(GetInputGridValue(grid, u"nNumber"));
  // The time goes through the date cell's own text functions in both directions, unlike the plain
  // text fields.
  if (has(u"cOperateTime")) GetGridItemDateText(GetInputGridValueItem(grid, u"cOperateTime"), record.cOperateTime);
}

// Empties the form of the current kind only. The operating time is not among the cleared fields,
// so it carries over to the next movement.
void CDlgFuliaoRkOrCk::ClearEntryForm() {
  CJumpGrid* form = GetCurrentForm();
  if (!form) return;
  for (const FuliaoTextField& text : kFuliaoFormTexts) SetInputGridValue(form, text.key, CString());
  SetInputGridDouble(form, u"fUnitPrice", 0.0);
  SetInputGridDouble(form, u"fPrice", 0.0);
  SetInputGridInt(form, u"nNumber", 0);
  // The kept supplier stays for the next movement.
}

// Requests the accessory by its number and copies its details into the current form, overwriting
// what stood there. An empty number leaves the form as it is.
void CDlgFuliaoRkOrCk::FillFromAccessory(const CString& number) {
  if (number.IsEmpty()) return;
  CDBFuliaoMgnData accessory;
  accessory.RequestByNo(number);
  // An answer for another number is dropped, but the typed number is put back. An unknown "F99"
  // therefore stays in its cell while the name, the categories and the supplier become blank.
  if (accessory.cFuliaoNo != number) accessory.Reset();
  accessory.cFuliaoNo = number;
  // The cell will show the supplier's name, so the code is kept here for OnSave to send.
  m_strSupplierCode = accessory.cSupplier;
  m_strSupplierName = accessory.cSupplierName;
  CJumpGrid* form = GetCurrentForm();
  if (!form) return;
  for (const auto& [key, text] :
       {std::pair{u"cFuliaoNo", &accessory.cFuliaoNo}, std::pair{u"cName", &accessory.cName},
        std::pair{u"cBigCategory", &accessory.cBigCategory}, std::pair{u"cMidCategory", &accessory.cMidCategory},
        std::pair{u"cSmallCategory", &accessory.cSmallCategory}, std::pair{u"cColor", &accessory.cColor},
        std::pair{u"cComposition", &accessory.cComposition}, std::pair{u"cCompany", &accessory.cCompany},
        std::pair{u"cSupplier", &accessory.cSupplierName}, std::pair{u"cLocation", &accessory.cLocation}})
    SetInputGridValue(form, key, *text);
  SetInputGridDouble(form, u"fUnitPrice", accessory.fUnitPrice);
}

void CDlgFuliaoRkOrCk::OnNumberChanged(int number) {
  // The new count comes from the change message and the unit price from its cell: 3 pieces at 2.5
  // make 7.5.
  SetInputGridDouble(GetCurrentForm(), u"fPrice", FuliaoNumberOf(FormValue(u"fUnitPrice")) * number);
}

void CDlgFuliaoRkOrCk::OnUnitPriceChanged(double unitPrice) {
  // The counterpart for a changed price: with 4 in the count cell, a unit price of 2.5 gives 10.
  SetInputGridDouble(GetCurrentForm(), u"fPrice", FuliaoCountOf(FormValue(u"nNumber")) * unitPrice);
}

void CDlgFuliaoRkOrCk::OnSupplierChanged(const CString& name) {
  // An emptied cell leaves the kept supplier in place, so blanking the form after a save does not
  // lose it.
  if (name.IsEmpty()) return;
  const CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  const CDBSupplierMgnData* supplier =
      suppliers ? suppliers->FindByNameAndType(CString(name).Trim(), kFuliaoSupplierType) : nullptr;
  // A name that matches no accessory supplier clears both members, so the code of an earlier
  // choice does not go out with the next save.
  m_strSupplierCode = supplier ? supplier->cSupplierCode : CString();
  m_strSupplierName = supplier ? supplier->cSupplierName : CString();
}

// Sends a change to the handler for the fields that others depend on; a change in another field
// needs no follow-up.
void CDlgFuliaoRkOrCk::OnFormValueChanged(const CString& key, const CString& value) {
  if (key == u"cFuliaoNo")
    FillFromAccessory(value);
  else if (key == u"nNumber")
    OnNumberChanged(FuliaoCountOf(value));
  else if (key == u"fUnitPrice")
    OnUnitPriceChanged(FuliaoNumberOf(value));
  else if (key == u"cSupplier")
    OnSupplierChanged(value);
}

void CDlgFuliaoRkOrCk::OnFormPicked(const CString& key, const GridRowMap& picked) {
  if (!FuliaoKeyIs(key, u"cSupplier")) return;
  // The picked row carries the code itself, so suppliers sharing a name are told apart here, which
  // a lookup by name could not do.
  if (const auto code = picked.find(u"cSupplierCode"); code != picked.end()) m_strSupplierCode = code->second.m_strText;
}

// Returns the field key of a changed cell, or an empty text when the message is not about the form
// in use. Comparing the control ID keeps out the record grids and the hidden form, whose messages
// reach the same handlers.
CString CDlgFuliaoRkOrCk::KeyOfCurrentFormItem(WPARAM wParam, CBCGPGridItem* item) const {
  CJumpGrid* form = GetCurrentForm();
  if (!item || !form || static_cast<UINT>(wParam) != static_cast<UINT>(form->GetDlgCtrlID())) return CString();
  CBCGPGridRow* row = item->GetParentRow();
  if (!row || row->GetItemCount() <= kInputGridKeyColumn) return CString();
  return row->GetItem(kInputGridKeyColumn)->FormatItem();
}

LRESULT CDlgFuliaoRkOrCk::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || info->nRow < 0 || info->nCol < 0) return 0;
  const CString key = KeyOfCurrentFormItem(wParam, info->pItem);
  // A key is returned only for an existing item, so the item needs no test of its own here.
  if (!key.IsEmpty()) OnFormValueChanged(key, info->pItem->FormatItem());
  return 0;
}

LRESULT CDlgFuliaoRkOrCk::OnPopupItemPicked(WPARAM wParam, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  // The cast gives null for a cell of another type, and the key then comes back empty, which ends
  // the handling.
  auto* item = picked ? dynamic_cast<CGridPopupDlgItemUserDlg*>(picked->cell.pItem) : nullptr;
  const CString key = KeyOfCurrentFormItem(wParam, item);
  if (!key.IsEmpty()) OnFormPicked(key, item->m_mapPickedRow);
  return 0;
}

// ---- the pickers ----------------------------------------------------------------------------------

int CDlgFuliaoRkOrCk::GetAccessoryCandidates(GridTableMap& rows) {
  rows.clear();
  // A fresh list is requested at each opening, apart from m_accessories, so accessories added
  // since the page was first shown are offered too.
  CDBFuliaoMgnList accessories;
  accessories.RequestList();
  accessories.ToTableRows(rows);
  return static_cast<int>(rows.size());
}

int CDlgFuliaoRkOrCk::GetSupplierCandidates(GridTableMap& rows) {
  rows.clear();
  CDBSupplierMgnList* suppliers = CDBSupplierMgnList::GetShared();
  if (!suppliers) return 0;
  // The shared list is renewed before it is filtered to accessory suppliers, so name lookups after
  // a pick see the same data.
  suppliers->RequestList();
  suppliers->ToTableRows(rows, kFuliaoSupplierType, 0);
  return static_cast<int>(rows.size());
}

// Handles the supplier picker's two extra buttons once the picker has closed: 1 adds a supplier, 2
// opens supplier management.
LRESULT CDlgFuliaoRkOrCk::OnSupplierPopupAction(WPARAM, LPARAM lParam) {
  if (lParam == 1) {
    // The pop-up loads the shared list again after its save: the new supplier is found by name
    // and kept for the next save.
    const CString added = CDlgPopUpAdd::AddThroughPopUp(kFuliaoAddSupplierKind);
    if (!added.IsEmpty()) {
      SetFormValue(u"cSupplier", added);
      // Called directly, so keeping the new supplier's code does not depend on a change message
      // from the cell just written.
      OnSupplierChanged(added);
    }
  } else if (lParam == 2) {
    if (IsFunctionPageAvailable(kFuliaoSupplierFunction))
      OpenFunctionTab(kFuliaoSupplierFunction, 0);
    else
      LOG(INFO) << "CDlgFuliaoRkOrCk: 供应商管理 (function 235) is not in this program; not opened";
  }
  return 0;
}

// ---- the commands ---------------------------------------------------------------------------------

void CDlgFuliaoRkOrCk::OnSave() {
  CJumpGrid* form = GetCurrentForm();
  if (!form) return;
  // A required field the settings do not show has no row to fill in: the service decides on it.
  const CDBGridFieldSetList& fields = m_fieldSets[m_nKind];
  std::vector<CString> notShown;
  for (int i = 0; i < fields.GetCount(); ++i)
    if (const CDBGridFieldSet* field = fields.GetAtIndex(i); field && field->bShow == 0)
      notShown.push_back(field->FieldName);
  if (!CheckRequiredFields(fields, form, notShown)) return;
  // This empties m_record before reading the form, so the supplier, kind, maker and factory must
  // be set after it.
  ExchangeRecordForm(m_record, form, FALSE);
  // The form put the supplier's displayed text into this field; the kept code replaces it.
  m_record.cSupplier = m_strSupplierCode;
  m_record.cSupplierName = m_strSupplierName;
  // Kind and maker come from the page and the signed-in user, whatever the form's own cells for
  // them say.
  m_record.nType = m_nKind;
  m_record.cTypeName = m_nKind == kStockOut ? u"出库" : u"入库";
  m_record.cMaker = PageHost().g_currentUserName;
  m_record.cUCode = PageHost().g_factoryCode;
  CString mesg;
  if (!m_record.RequestAdd(&mesg)) {
    // The service's own message is preferred, and the transport's failure reason stands in when
    // there is none.
    if (mesg.IsEmpty()) mesg = HttpLastFailureReason();
    ShowTipPopup(CString(u"保存失败！") + mesg, kFuliaoTipNotice, kFuliaoTipSeconds);
    // Returning here leaves the form filled, so the user can try again without typing everything
    // anew.
    return;
  }
  ShowColoredTip(u"保存成功！", kFuliaoBlue, kFuliaoTipSeconds);
  // The new row is made from m_record, which clearing the form does not touch.
  AppendSavedRecordRow();
  ClearEntryForm();
}

void CDlgFuliaoRkOrCk::AppendSavedRecordRow() {
  CDlgBCGGrid* grid = GetCurrentRecordGrid();
  if (!grid || !grid->GetSafeHwnd()) return;
  GridTableMap rows;
  grid->GetTableData(rows);
  // The row gets the next key after the existing ones, so it joins the table without replacing a
  // row.
  rows[FuliaoNextRow(rows)] = AccessoryMovementRow(m_record, m_accessories, PageHost().m_strDataRoot);
  grid->SetTableData(std::move(rows));
  grid->RefreshGrid(TRUE);
}

// Deletes the ticked movements on the service first and removes them from the grid only when that
// succeeded, so a refused request leaves the rows in view.
void CDlgFuliaoRkOrCk::OnDelete() {
  CDlgBCGGrid* grid = GetCurrentRecordGrid();
  if (!grid) return;
  GridTableMap ticked;
  if (grid->GetCheckedRowsData(ticked) == 0 || ticked.empty()) {
    ShowTipPopup(u"请选择数据！", kFuliaoTipWarning, kFuliaoTipSeconds);
    return;
  }
  std::vector<long long> ids;
  // Ticked rows without a usable ID are passed over. If none is left, no request is sent and the
  // failure tip appears.
  for (const auto& [key, row] : ticked)
    if (long long id = 0; FuliaoRowId(row, id)) ids.push_back(id);
  if (ids.empty() || !m_record.RequestDelete(ids, PageHost().g_currentUserName, PageHost().g_factoryCode)) {
    ShowTipPopup(u"删除失败！", kFuliaoTipNotice, kFuliaoTipSeconds);
    return;
  }
  ShowTipPopup(u"删除成功！", 0, kFuliaoTipSeconds);
  GridTableMap rows;
  grid->GetTableData(rows);
  // Rows are matched by ID, not by their key in the table. With IDs 4 and 7 ticked along with a
  // row lacking an ID, the first two go and the third stays.
  std::erase_if(rows, [&ids](const auto& entry) {
    long long id = 0;
    return FuliaoRowId(entry.second, id) && std::find(ids.begin(), ids.end(), id) != ids.end();
  });
  grid->SetTableData(std::move(rows));
  grid->RefreshGrid(TRUE);
}

void CDlgFuliaoRkOrCk::OnFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(m_nKind == kStockOut ? kStockOutScreen : kStockInScreen);
  if (dialog.DoModal() != IDOK) return;
  // Only the form of the current kind is rebuilt, and only after the dialog is confirmed, since
  // rebuilding discards what was typed.
  BuildEntryForm(GetCurrentForm(), m_fieldSets[m_nKind], m_nKind == kStockOut);
}

void CDlgFuliaoRkOrCk::OnStockQuery() {
  // Posted, so this click handler finishes before the parent changes tabs.
  if (CWnd* parent = GetParent()) parent->PostMessage(UM_SWITCH_TAB, kFuliaoStockTab, 0);
}

void CDlgFuliaoRkOrCk::OnRecordSearch() {
  if (IsFunctionPageAvailable(kFuliaoRecordSearchFunction))
    OpenFunctionTab(kFuliaoRecordSearchFunction, 0);
  else
    LOG(INFO) << "CDlgFuliaoRkOrCk: 辅料出入库记录 (function 233) is not in this program yet; not opened";
}
