/*
 * Records one income (kind 13) or expense (kind 14) entry and shows beside the form how the
 * account with its counterpart stands. SetPageKind has to run before DoModal, because OnInitDialog
 * reads the kind to load names and build the form and both side grids. A picker choice or a typed
 * name then sets m_counterpart, after which LoadSettlements and LoadEntries query the database,
 * fill their grids and update m_totals for ShowTotals. Both loads read m_counterpart themselves,
 * so it must be set before they are called. OnBtnSave combines the form's texts with m_counterpart
 * into a new record.
 */
#include "DlgPopUpAddIncome.h"

#include <glog/logging.h>

#include <cmath>

#include "AppHelpers.h"
#include "Cursor.h"
#include "DBFaDanFang.h"
#include "DBInComeMgn.h"
#include "DBMaterialCusStatements.h"
#include "DBSalary.h"
#include "DBSupplierMgn.h"
#include "DBSupplierStatements.h"
#include "DlgBCGGrid.h"
#include "DlgInputGridBase.h"
#include "EditPopupDlgs.h"
#include "GridCtrlTableAttributeOp.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "PageTemplate.h"
#include "TableKeys.h"
#include "UserText.h"

IMPLEMENT_DYNAMIC(CDlgPopUpAddIncome, CGridPage)
IMPLEMENT_DYNAMIC(CDlgAddIncomePersonSel, CGridPopUp)

namespace ui = loom::ui;

namespace {

constexpr COLORREF kErrorText = RGB(255, 0, 0);
constexpr COLORREF kDoneText = RGB(0, 0, 255);
constexpr int kTipSeconds = 2;
// The same two numbers are registered as texts in OnInitDialog, so a change here has to be made
// there too.
constexpr int kDefaultSplitter1 = 200;
constexpr int kDefaultSplitter2 = 600;
constexpr char16_t kIncomeSettleType[] = u"发货结算单";
constexpr char16_t kExpenseSettleType[] = u"工价结算单";

using D = CDlgPopUpAddIncome;

void RegisterPopUpAddIncomeTemplate() {
  // The positions here are provisional, since Layout moves the buttons and texts. The two edit
  // boxes hold the splitter positions as text and are hidden when the dialog opens.
  RegisterPageTemplateOnce(
      D::IDD, 743, 395,
      {ui::PushButton(u"显示设置", D::IDC_FIELD_SETTINGS, 4, 376, 40, 14),
       ui::DefPushButton(u"确定", D::IDC_SAVE, 48, 376, 40, 14),
       ui::PushButton(u"取消", D::IDC_CANCEL_BUTTON, 92, 376, 40, 14),
       ui::LText(u"", D::IDC_RECEIVABLE_TEXT, 140, 378, 200, 12),
       ui::LText(u"", D::IDC_ENTRIES_TEXT, 400, 378, 150, 12), ui::LText(u"", D::IDC_BALANCE_TEXT, 560, 378, 150, 12),
       ui::EditText(D::IDC_SPLITTER1, 0, 0, 10, 10, ES_AUTOHSCROLL),
       ui::EditText(D::IDC_SPLITTER2, 0, 0, 10, 10, ES_AUTOHSCROLL)},
      CString(u"添加统一界面"), ui::kPopupDialogStyle | WS_THICKFRAME);
}

void RegisterPersonSelTemplate() {
  RegisterPageTemplateOnce(
      CDlgAddIncomePersonSel::IDD, 599, 298,
      {ui::DefPushButton(u"确定", IDOK, 200, 270, 60, 20), ui::PushButton(u"取消", IDCANCEL, 340, 270, 60, 20)},
      CString(u"选择收款人"), ui::kPopupDialogStyle | WS_THICKFRAME);
}

// A missing cell reads the same as an empty one, so callers need no separate test.
CString CellText(const GridRowMap& row, const char16_t* field) {
  const auto found = row.find(CString(field));
  return found != row.end() ? found->second.m_strText : CString();
}

// The order of the fields is their priority: the first one with text wins, and later ones are not
// looked at.
CString FirstCell(const GridRowMap& row, std::initializer_list<const char16_t*> fields) {
  for (const char16_t* field : fields) {
    const CString text = CellText(row, field);
    if (!text.IsEmpty()) return text;
  }
  return CString();
}

CString MoneyText(const Decimal& value) { return value.ToCString(); }

// The text of a form row (a date cell's as "%Y-%m-%d").
CString FormText(CBCGPGridCtrl* grid, const char16_t* key) {
  CString text;
  // A form without this row gives an empty text, which OnBtnSave refuses for the type and the
  // date.
  if (CBCGPGridItem* item = GetInputGridValueItem(grid, key)) GetGridItemDateText(item, text);
  return text;
}

}  // namespace

namespace incomeadd {

// This number is saved with the entry as nCusType; an empty kind gives 0 as well.
int CounterpartNumber(const CString& kind) {
  if (kind == u"员工") return 1;
  if (kind == u"供应商") return 2;
  if (kind == u"原料客户") return 3;
  return 0;
}

// Not interchangeable with CounterpartNumber: for an income, "供应商" gives 0 here but 2 there.
int EntriesCounterpartNumber(BOOL income, const CString& kind) {
  if (income) return kind == u"原料客户" ? 3 : 0;
  if (kind == u"供应商") return 2;
  if (kind == u"员工") return 1;
  return 0;
}

// With the splitter at 200, x from 190 to 219 hits and 220 misses.
bool InSplitterZone(int x, int splitter) { return x >= splitter - 10 && x < splitter + 20; }

Counterpart CounterpartOfPickedRow(const GridRowMap& row, const CString& fallbackKind) {
  Counterpart picked;
  picked.kind = CellText(row, u"cType");
  // The row's own kind has precedence; the fallback serves rows that carry none.
  if (picked.kind.IsEmpty()) picked.kind = fallbackKind;
  // cWeaveOrder stands last, so an order number becomes the code only when the row has no customer
  // or user code.
  picked.code = FirstCell(row, {u"cCuscode", u"cCusCode", u"cUserID", u"cWeaveOrder"});
  picked.name = FirstCell(row, {u"cCusname", u"cCusName", u"cUserName"});
  return picked;
}

Decimal SideTotals::Balance() const {
  // Subtracts by adding the negated units at the same number of places: 100.50 receivable and
  // 30.25 entered give 70.25. The result is negative once the entries exceed the receivable.
  return receivable.Plus(Decimal(-entries.Units(), entries.Places())).Rounded(Decimal::kMoneyPlaces);
}

Decimal SumStatements(const CDBSalarySettleList& statements) {
  // Amounts are turned into decimals one by one before adding, so the binary rounding errors of
  // the doubles do not pile up in the sum. An element of another type is skipped.
  Decimal sum(0, Decimal::kMoneyPlaces);
  // Walked by position: an index into the list walks it from the head each time.
  for (POSITION pos = statements.GetHeadPosition(); pos;)
    if (const auto* statement = dynamic_cast<const CDBSalarySettle*>(statements.GetNext(pos)))
      sum = sum.Plus(Decimal::FromDouble(statement->JE, Decimal::kMoneyPlaces));
  return sum;
}

Decimal SumEntries(const CDBInComeMgnList& entries) {
  Decimal sum(0, Decimal::kMoneyPlaces);
  for (POSITION pos = entries.GetHeadPosition(); pos;)
    if (const auto* entry = dynamic_cast<const CDBInComeMgnData*>(entries.GetNext(pos)))
      sum = sum.Plus(Decimal::FromDouble(entry->fMoney, Decimal::kMoneyPlaces));
  return sum;
}

void EntryRows(const CDBInComeMgnList& entries, BOOL income, GridTableMap& rows) {
  rows.clear();
  for (POSITION pos = entries.GetHeadPosition(); pos;) {
    const auto* entry = dynamic_cast<const CDBInComeMgnData*>(entries.GetNext(pos));
    if (!entry) continue;
    // The index is the size before the insertion, so rows are numbered 0, 1, 2 and a skipped
    // element leaves no gap. This relies on the map having been cleared above.
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cType", entry->cType);
    GridRowSetCell(row, u"dPayDate", entry->dPayDate);
    // The direction comes from the page's kind, not from the entry, so the caller must pass
    // entries of that one direction.
    GridRowSetCell(row, u"nType", income ? CString(u"收入") : CString(u"支出"));
    GridRowSetCell(row, u"fMoney", MoneyText(Decimal::FromDouble(entry->fMoney, Decimal::kMoneyPlaces)));
  }
}

}  // namespace incomeadd

// ---- the pop-up -----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgPopUpAddIncome, CGridPage)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgPopUpAddIncome::OnPickerChosen)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_ENDINPLACEEDIT, &CDlgPopUpAddIncome::OnEndInplaceEdit)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgPopUpAddIncome::OnGridItemChanged)
  ON_MESSAGE(UM_PICK_PAYEE, &CDlgPopUpAddIncome::OnPickPayee)
  ON_BN_CLICKED(IDC_SAVE, &CDlgPopUpAddIncome::OnBtnSave)
  ON_BN_CLICKED(IDC_CANCEL_BUTTON, &CDlgPopUpAddIncome::OnBtnCancel)
  ON_BN_CLICKED(IDC_FIELD_SETTINGS, &CDlgPopUpAddIncome::OnFieldSettings)
END_MESSAGE_MAP()

CDlgPopUpAddIncome::CDlgPopUpAddIncome(CWnd* pParent) : CGridPage(IDD, pParent) {
  // The template has to be registered before the dialog window is created from IDD.
  RegisterPopUpAddIncomeTemplate();
  SetPosIniFile(PageHost().m_strDlgPosIniPath, TRUE);
  SetSaveSize(TRUE);
  // The client area's mouse drags the splitters, not the window.
  m_bDragByClient = FALSE;
}

CDlgPopUpAddIncome::~CDlgPopUpAddIncome() = default;

// Call this for income too: m_nKind starts at 13, but the caption starts empty.
void CDlgPopUpAddIncome::SetPageKind(int kind) {
  if (kind == 13) {
    m_strPosName = u"CDlgTabInComeAdd";
    m_strCaption = u"添加收入";
  } else if (kind == 14) {
    m_strPosName = u"CDlgTabPayInputAdd";
    m_strCaption = u"添加支出";
  } else {
    // Leaves before m_nKind is assigned, so an unknown kind keeps the previous one.
    return;
  }
  m_nKind = kind;
}

BOOL CDlgPopUpAddIncome::OnInitDialog() {
  // The names must be at hand before the user types, as OnGridItemChanged looks them up in memory.
  // The issuers are a shared list, requested here only while it is empty; the payees belong to
  // this dialog and are loaded anew at each opening.
  if (m_nKind == 13) {
    if (CDBFaDanFangList* issuers = CDBFaDanFangList::GetShared(); issuers && issuers->GetCount() == 0)
      issuers->RequestList();
  } else {
    LoadPayees();
  }
  SetWindowText(m_strCaption);
  CGridPage::OnInitDialog();
  RegisterCtrlDefValue(IDC_SPLITTER1, u"200");
  RegisterCtrlDefValue(IDC_SPLITTER2, u"600");
  // Reads a stored position out of its edit box and hides the box, since the user drags instead of
  // typing. An empty box or a missing control gives the fallback.
  const auto readSplitter = [this](UINT id, int fallback) {
    CString text;
    if (CWnd* edit = GetDlgItem(static_cast<int>(id))) {
      edit->GetWindowText(text);
      edit->ShowWindow(SW_HIDE);
    }
    text.Trim();
    return text.IsEmpty() ? fallback : _ttoi(text);
  };
  m_nSplitter1 = readSplitter(IDC_SPLITTER1, kDefaultSplitter1);
  m_nSplitter2 = readSplitter(IDC_SPLITTER2, kDefaultSplitter2);
  m_hResizeCursor = ::LoadCursor(nullptr, IDC_SIZEWE);

  // Drops the form of an earlier opening before a new one is built.
  m_pInputPage.reset();
  m_pInputPage = std::make_unique<CDlgInputGridBase>(nullptr);
  m_pInputPage->m_nKind = m_nKind;
  m_pInputPage->Create(CDlgInputGridBase::IDD, this);
  m_pInputPage->ShowWindow(SW_SHOW);

  m_pSettleGrid = CreateSideGrid(tablekey::AddIncome1, IDC_SETTLE_GRID);
  m_pEntriesGrid = CreateSideGrid(tablekey::AddIncome2, IDC_ENTRIES_GRID);
  for (const UINT id : {IDC_RECEIVABLE_TEXT, IDC_ENTRIES_TEXT, IDC_BALANCE_TEXT}) SetStaticText(id, CString());
  m_bDragging = FALSE;
  // Comes after the form and both grids are created, because Layout returns without effect while
  // one of them is missing.
  Layout();
  // FALSE tells the dialog manager not to set the default focus.
  return FALSE;
}

// Merges users and suppliers into one list of person records, so that FindPayeeByName searches
// both at once. If one request fails, the other group is still usable.
void CDlgPopUpAddIncome::LoadPayees() {
  m_payees.DeleteAll();
  CDBPersonInfoList users;
  if (users.RequestList(0))
    for (int i = 0; i < users.GetCount(); ++i)
      if (const auto* user = dynamic_cast<const CDBPersonInfoData*>(users.GetAtIndex(i))) m_payees.AddCopy(*user);
  CDBSupplierMgnList suppliers;
  if (suppliers.RequestList())
    for (int i = 0; i < suppliers.GetCount(); ++i) {
      const CDBSupplierMgnData* supplier = suppliers.GetAtIndex(i);
      if (!supplier) continue;
      CDBPersonInfoData payee;
      // The supplier's code takes the place of the user ID, which is what ChooseCounterpart later
      // receives as the counterpart's code.
      payee.cUserID = supplier->cSupplierCode;
      payee.cUserName = supplier->cSupplierName;
      payee.cType = supplier->cType;
      m_payees.AddCopy(payee);
    }
}

std::unique_ptr<CDlgBCGGrid> CDlgPopUpAddIncome::CreateSideGrid(const CString& tableKey, UINT id) {
  auto grid = std::make_unique<CDlgBCGGrid>(nullptr);
  grid->EnableLineNumbers(FALSE);
  grid->SetRowHeaderWidth(1);
  grid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  // Both side grids are created from the same IDD, so their own control IDs tell them apart.
  grid->SetDlgCtrlID(static_cast<int>(id));
  grid->SetOwner(this);
  grid->SetTableConfigName(tableKey);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tableKey, attr);
  grid->SetTableAttr(attr, 2);
  // Starts without rows; the load methods fill the grid once a counterpart is known.
  grid->SetTableData({});
  grid->RefreshGrid(TRUE);
  grid->ShowWindow(SW_SHOW);
  return grid;
}

// Places everything from the two splitter positions; OnLButtonUp calls it again after a drag.
void CDlgPopUpAddIncome::Layout() {
  if (!m_pInputPage || !m_pInputPage->GetSafeHwnd() || !m_pSettleGrid || !m_pEntriesGrid) return;
  CRect client;
  GetClientRect(&client);
  const int L = client.left, T = client.top, R = client.right, B = client.bottom;
  const int H = B - T;
  const int s1 = m_nSplitter1, s2 = m_nSplitter2;
  // Three buttons share the form's width with gaps of 4. With s1 = 200 and L = 0, w is 191 / 3 =
  // 63, so they start at 0, 67 and 134 and end at 197.
  const int w = (s1 - 9) / 3;
  const struct {
    UINT id;
    int x;
  } buttons[] = {{IDC_FIELD_SETTINGS, L}, {IDC_SAVE, L + w + 4}, {IDC_CANCEL_BUTTON, L + 2 * w + 8}};
  for (const auto& button : buttons)
    if (CWnd* control = GetDlgItem(static_cast<int>(button.id))) {
      control->MoveWindow(button.x, B - 33, w, 30);
      control->ShowWindow(SW_SHOW);
    }
  m_pInputPage->MoveWindow(L, T, s1, H - 35);
  // The panel starts 5 pixels right of its splitter, leaving a strip to grab. With splitters at
  // 200 and 600 this grid runs from 205 to 600.
  m_pSettleGrid->MoveWindow(s1 + 5, T, s2 - (s1 + 5), H - 30);
  if (CWnd* text = GetDlgItem(IDC_RECEIVABLE_TEXT)) text->MoveWindow(s1 + 5, H - 25, s2 - (s1 + 5), 25);
  m_pEntriesGrid->MoveWindow(s2 + 5, T, R - (s2 + 5), H - 30);
  // The sum and the balance share the right panel's width, half each.
  const int half = (R - (s2 + 5)) / 2;
  if (CWnd* text = GetDlgItem(IDC_ENTRIES_TEXT)) text->MoveWindow(s2 + 5, H - 25, half, 25);
  if (CWnd* text = GetDlgItem(IDC_BALANCE_TEXT)) text->MoveWindow(R - half - 5, H - 25, half, 25);
  Invalidate(TRUE);
}

void CDlgPopUpAddIncome::SetStaticText(UINT id, const CString& text) {
  if (CWnd* control = GetDlgItem(static_cast<int>(id))) {
    control->SetWindowText(text);
    // Paints at once instead of waiting for the message loop, so the receivable is visible before
    // the request for the entries starts.
    control->UpdateWindow();
  }
}

// ---- splitters ------------------------------------------------------------------------------

void CDlgPopUpAddIncome::OnMouseMove(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  // The capture keeps moves arriving from outside the client area, which is how leaving is
  // noticed. The splitter keeps its old position, because a drag writes it only in OnLButtonUp.
  if (m_bDragging && !client.PtInRect(point)) {
    // Leaving the window ends the drag where it stood.
    m_bDragging = FALSE;
    ReleaseCapture();
  }
  // During a drag the resize cursor stays even when the pointer has left both zones.
  const bool over =
      incomeadd::InSplitterZone(point.x, m_nSplitter1) || incomeadd::InSplitterZone(point.x, m_nSplitter2);
  ::SetCursor(over || m_bDragging ? m_hResizeCursor : ::LoadCursor(nullptr, IDC_ARROW));
  CGridPage::OnMouseMove(nFlags, point);
}

void CDlgPopUpAddIncome::OnLButtonDown(UINT nFlags, CPoint point) {
  // Where the zones overlap, the first splitter wins: with splitters at 200 and 225, x = 216 lies
  // in both and picks 1. The form and the grids take the clicks over themselves, so a drag starts
  // outside them, as in the gaps Layout leaves.
  m_nDragged = incomeadd::InSplitterZone(point.x, m_nSplitter1)   ? 1
               : incomeadd::InSplitterZone(point.x, m_nSplitter2) ? 2
                                                                  : 0;
  if (m_nDragged != 0) {
    m_bDragging = TRUE;
    SetCapture();
  }
  CGridPage::OnLButtonDown(nFlags, point);
}

void CDlgPopUpAddIncome::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_bDragging) {
    m_bDragging = FALSE;
    int& splitter = m_nDragged == 1 ? m_nSplitter1 : m_nSplitter2;
    // The panels move once, on release. The new position also goes into the hidden edit box, the
    // place OnInitDialog reads it from.
    splitter = point.x;
    CString text;
    text.Format(u"%d", point.x);
    if (CWnd* edit = GetDlgItem(static_cast<int>(m_nDragged == 1 ? IDC_SPLITTER1 : IDC_SPLITTER2)))
      edit->SetWindowText(text);
    Layout();
  }
  ReleaseCapture();
  CGridPage::OnLButtonUp(nFlags, point);
}

// ---- the counterpart ------------------------------------------------------------------------

BOOL CDlgPopUpAddIncome::IsInputGrid(WPARAM wParam) const {
  // Grid messages carry the sender's control ID in wParam; comparing it keeps out messages from
  // other grids.
  return m_pInputPage && m_pInputPage->m_pGrid && wParam == static_cast<WPARAM>(m_pInputPage->m_pGrid->GetDlgCtrlID());
}

LRESULT CDlgPopUpAddIncome::OnPickerChosen(WPARAM wParam, LPARAM lParam) {
  const auto* picked = reinterpret_cast<const GridPopupPickedRecord*>(lParam);
  if (!IsInputGrid(wParam) || !picked || !picked->cell.pItem) return 0;
  CBCGPGridRow* row = picked->cell.pItem->GetParentRow();
  // Rows of the form are identified by the label in their key column. The count is checked first,
  // as a row may have too few cells.
  CBCGPGridItem* key = row && row->GetItemCount() > kInputGridKeyColumn ? row->GetItem(kInputGridKeyColumn) : nullptr;
  if (!key || key->GetLabel().CompareNoCase(u"cCode") != 0) return 0;
  const auto* cell = dynamic_cast<const CGridPopupDlgItemUserDlg*>(picked->cell.pItem);
  if (!cell) return 0;
  CString fallback;
  // These two pickers supply a kind in case the picked row has none. With another picker the kind
  // is then empty.
  if (cell->GetDlgClass() == RUNTIME_CLASS(CEditPopupDlg_FaDanFang)) fallback = u"发单方";
  if (cell->GetDlgClass() == RUNTIME_CLASS(CEditPopupDlg_WeaveOrder)) fallback = u"加工单";
  // Assigned before the loads, since LoadSettlements chooses its query by the kind.
  m_counterpart = incomeadd::CounterpartOfPickedRow(cell->m_mapPickedRow, fallback);
  LoadSettlements(m_counterpart.code);
  LoadEntries(m_counterpart.code);
  // Lets OnGridItemChanged react to typed text again.
  m_bEditEnded = FALSE;
  return 0;
}

LRESULT CDlgPopUpAddIncome::OnEndInplaceEdit(WPARAM, LPARAM) {
  // While this flag is set, OnGridItemChanged ignores changes; a picker's choice clears it.
  if (m_nKind == 13 || m_nKind == 14) m_bEditEnded = TRUE;
  return 0;
}

LRESULT CDlgPopUpAddIncome::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!IsInputGrid(wParam) || !info || info->nRow < 0 || info->nCol < 0 || m_bEditEnded) return 0;
  CBCGPGridRow* row = m_pInputPage->m_pGrid->GetRow(info->nRow);
  CBCGPGridItem* key = row && row->GetItemCount() > kInputGridKeyColumn ? row->GetItem(kInputGridKeyColumn) : nullptr;
  if (!key || key->GetLabel().CompareNoCase(u"cCode") != 0) return 0;
  const CString text = GetInputGridValue(m_pInputPage->m_pGrid, u"cCode");
  m_counterpart.name.Empty();
  m_counterpart.code = text;
  // An income is looked up among the shared issuers, an expense among this dialog's payees. A hit
  // replaces the typed name by the record's code and name.
  if (m_nKind == 13) {
    const CDBFaDanFangList* issuers = CDBFaDanFangList::GetShared();
    if (const CDBFaDanFangData* issuer = issuers ? issuers->FindByName(text) : nullptr) {
      ChooseCounterpart(issuer->cCusCode, issuer->cCusName);
      return 0;
    }
  } else if (const CDBPersonInfoData* payee = FindPayeeByName(text)) {
    ChooseCounterpart(payee->cUserID, payee->cUserName);
    return 0;
  }
  // Nobody (or several) of that name: the text stands as the name, without a code.
  m_counterpart.code.Empty();
  m_counterpart.name = text;
  // With the code empty, LoadSettlements asks by name. If several payees matched, the posted
  // UM_PICK_PAYEE is handled after this and the choice reloads both lists.
  LoadSettlements(text);
  LoadEntries(text);
  return 0;
}

void CDlgPopUpAddIncome::ChooseCounterpart(const CString& code, const CString& name) {
  // Set before the loads: LoadSettlements tests this code to decide whether its key is a code or a
  // name.
  m_counterpart.code = code;
  m_counterpart.name = name;
  LoadSettlements(code);
  LoadEntries(code);
}

// The result points into m_matches and is good until the next call, which empties that list.
const CDBPersonInfoData* CDlgPopUpAddIncome::FindPayeeByName(const CString& name) {
  CString trimmed = name;
  trimmed.Trim();
  m_matches.DeleteAll();
  if (!trimmed.IsEmpty())
    for (int i = 0; i < m_payees.GetCount(); ++i)
      if (const auto* payee = dynamic_cast<const CDBPersonInfoData*>(m_payees.GetAtIndex(i));
          payee && payee->cUserName == trimmed)
        m_matches.AddCopy(*payee);
  if (m_matches.GetCount() > 1) {
    // Posted instead of opening the dialog here, so the grid's change handler finishes before a
    // modal loop starts. m_matches is a member because OnPickPayee needs it by then.
    PostMessage(UM_PICK_PAYEE, 0, 0);
    return nullptr;
  }
  return m_matches.GetCount() == 1 ? dynamic_cast<const CDBPersonInfoData*>(m_matches.GetAtIndex(0)) : nullptr;
}

LRESULT CDlgPopUpAddIncome::OnPickPayee(WPARAM, LPARAM) {
  // A later edit may have emptied the matches before the message arrives.
  if (m_matches.GetCount() < 1) return 0;
  CDlgAddIncomePersonSel pick(this);
  for (int i = 0; i < m_matches.GetCount(); ++i)
    if (const auto* payee = dynamic_cast<const CDBPersonInfoData*>(m_matches.GetAtIndex(i)))
      pick.m_candidates.AddCopy(*payee);
  if (pick.DoModal() != IDOK) return 0;
  // GetChosen is a position in m_candidates, so it must be resolved against that list and not
  // against m_matches, which could be shorter if a copy was skipped.
  const auto* chosen = dynamic_cast<const CDBPersonInfoData*>(pick.m_candidates.GetAtIndex(pick.GetChosen()));
  if (!chosen) return 0;
  m_counterpart.code = chosen->cUserID;
  m_counterpart.name = chosen->cUserName;
  // Without a code the lists loaded for the typed name stay as they are.
  if (!m_counterpart.code.IsEmpty()) {
    LoadSettlements(m_counterpart.code);
    LoadEntries(m_counterpart.code);
  }
  return 0;
}

// ---- the side lists -------------------------------------------------------------------------

void CDlgPopUpAddIncome::LoadSettlements(const CString& key) {
  // Zeroed first, so an empty key or a failed request shows 0 and not the previous counterpart's
  // amount.
  m_totals.receivable = Decimal(0, Decimal::kMoneyPlaces);
  GridTableMap rows;
  const BOOL income = m_nKind == 13;
  if (!key.IsEmpty()) {
    if (m_counterpart.kind == u"原料客户") {
      // This kind yields a total for the opener's date range but no rows, so its grid is shown
      // empty.
      m_totals.receivable = Decimal::FromDouble(
          CDBMaterialCusStatementsList::RequestReceivables(key, m_strDateStart, m_strDateEnd), Decimal::kMoneyPlaces);
    } else {
      CDBSalarySettleList statements;
      const CString type = income ? kIncomeSettleType : kExpenseSettleType;
      // A counterpart without a code (a typed name nobody has) is asked for by its name.
      const BOOL byName = m_counterpart.code.IsEmpty();
      // Exactly one of the last two arguments carries the key; the other is empty.
      if (statements.RequestOfCounterpart(type, byName ? CString() : key, byName ? key : CString())) {
        statements.ToTableRows(rows);
        m_totals.receivable = incomeadd::SumStatements(statements);
      }
    }
  }
  // Done even without rows, to remove those of the previous counterpart.
  if (m_pSettleGrid) {
    m_pSettleGrid->SetTableData(rows);
    m_pSettleGrid->RefreshGrid(TRUE);
  }
  // For a supplier's expense the last statement in the list replaces the sum from above, while the
  // grid keeps the rows already set. Opening arrears 1000, yarn 200, fLiao 50 and paid 300 give
  // 1000 + 200 + 50 - 300 = 950. Without a statement the earlier sum stands.
  if (!key.IsEmpty() && !income && m_counterpart.kind == u"供应商") {
    CDBSupplierStatementsList statements;
    if (statements.RequestList(m_counterpart.code) && statements.GetCount() > 0)
      if (const CDBSupplierStatements* last = statements.GetAtIndex(statements.GetCount() - 1)) {
        const auto money = [](double value) { return Decimal::FromDouble(value, Decimal::kMoneyPlaces); };
        m_totals.receivable = money(last->fBeginArrears)
                                  .Plus(money(last->fYarnTotalAmount))
                                  .Plus(money(last->fFuLiaoTotalAmount))
                                  .Plus(Decimal(-money(last->fPay).Units(), Decimal::kMoneyPlaces));
      }
  }
  ShowTotals();
}

void CDlgPopUpAddIncome::LoadEntries(const CString& key) {
  m_totals.entries = Decimal(0, Decimal::kMoneyPlaces);
  GridTableMap rows;
  const BOOL income = m_nKind == 13;
  if (!key.IsEmpty()) {
    CDBInComeMgnList entries;
    // The first argument uses the values OnBtnSave stores in nType: 0 for income, 1 for expense.
    if (entries.RequestDetail(income ? 0 : 1, key, incomeadd::EntriesCounterpartNumber(income, m_counterpart.kind))) {
      incomeadd::EntryRows(entries, income, rows);
      m_totals.entries = incomeadd::SumEntries(entries);
    }
  }
  if (m_pEntriesGrid) {
    m_pEntriesGrid->SetTableData(rows);
    m_pEntriesGrid->RefreshGrid(TRUE);
  }
  ShowTotals();
}

void CDlgPopUpAddIncome::ShowTotals() {
  const BOOL income = m_nKind == 13;
  SetStaticText(IDC_RECEIVABLE_TEXT,
                CString(income ? u"应收款：" : u"应付款：") + MoneyText(m_totals.receivable.Rounded(2)));
  SetStaticText(IDC_ENTRIES_TEXT, CString(income ? u"实收款：" : u"实付款：") + MoneyText(m_totals.entries.Rounded(2)));
  // Computed from the totals themselves, not from the two texts rounded for display.
  SetStaticText(IDC_BALANCE_TEXT, CString(u"欠款:") + MoneyText(m_totals.Balance()));
}

// ---- saving ---------------------------------------------------------------------------------

void CDlgPopUpAddIncome::OnFieldSettings() {
  if (m_pInputPage) m_pInputPage->EditFieldSettings();
}

// The button's ID is not IDCANCEL, so the framework would not close the dialog for it by itself.
void CDlgPopUpAddIncome::OnBtnCancel() { OnCancel(); }

void CDlgPopUpAddIncome::OnBtnSave() {
  if (!m_pInputPage || !m_pInputPage->m_pGrid) return;
  CBCGPGridCtrl* grid = m_pInputPage->m_pGrid;
  // Runs before a record is built; the type, amount and date checks further down apply whatever
  // the field settings say.
  if (!CheckRequiredFields(m_pInputPage->m_fieldSets, grid)) return;
  const BOOL income = m_nKind == 13;
  CDBInComeMgnData entry;
  entry.ID = 0;
  entry.nType = income ? 0 : 1;
  entry.cUCode = PageHost().g_factoryCode;
  entry.cMaker = PageHost().m_currentUser.cUserName;
  entry.nCusType = incomeadd::CounterpartNumber(m_counterpart.kind);
  entry.cType = FormText(grid, u"cType");
  entry.cPayDetail = FormText(grid, u"cPayDetail");
  entry.dPayDate = FormText(grid, u"dPayDate");
  entry.cMemo = FormText(grid, u"cMemo");
  // Taken from m_counterpart and not from the form's cCode row. A typed name that matched nobody
  // is saved with an empty code.
  entry.cCusCode = m_counterpart.code;
  entry.cCusName = m_counterpart.name;
  // A text that is no number reads as 0; the amount is read by its decimal form.
  const auto amount = Decimal::ParseText(FormText(grid, u"fMoney"), 6);
  entry.fMoney = amount ? amount->ToDouble() : 0.0;
  const auto tip = [](const char16_t* text, COLORREF colour) { ShowColoredTip(text, colour, kTipSeconds); };
  // This check and the two after it leave before anything is written, and the dialog stays open
  // for correction.
  if (entry.cType.IsEmpty()) return tip(u"类型不能为空！", kErrorText);
  // Compares the absolute value, so -5 passes, while 0 and text that is no number are refused.
  if (std::fabs(entry.fMoney) <= 1e-6) return tip(u"金额不能为0！", kErrorText);
  if (entry.dPayDate.IsEmpty()) return tip(u"日期不能为空！", kErrorText);
  if (!entry.RequestAdd()) {
    ShowTipPopup(u"添加失败！", 1, kTipSeconds);
    // The form keeps its contents, so the user can try again.
    return;
  }
  tip(u"添加成功！", kDoneText);
  // Texts are remembered only after a successful add, in separate lists for income and expense. A
  // missing store does not keep the dialog from closing.
  if (CUserTextList* texts = GetUserTextStore()) {
    if (!entry.cCusCode.IsEmpty()) texts->AddText(kPopUpAddTextDialog, income ? 1 : 2, entry.cCusCode, TRUE);
    if (!entry.cMemo.IsEmpty())
      texts->AddText(kPopUpAddTextDialog, income ? kIncomeMemoList : kExpenseMemoList, entry.cMemo, TRUE);
  }
  // Ends with IDOK, the result by which the opener knows to refresh.
  OnOK();
}

// ---- the payee pick dialog ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgAddIncomePersonSel, CGridPopUp)
END_MESSAGE_MAP()

CDlgAddIncomePersonSel::CDlgAddIncomePersonSel(CWnd* pParent) : CGridPopUp(IDD, pParent) {
  RegisterPersonSelTemplate();
}

CDlgAddIncomePersonSel::~CDlgAddIncomePersonSel() {
  // Destroys a window that still exists while its grid object is alive; the unique_ptr deletes the
  // object afterwards.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
}

BOOL CDlgAddIncomePersonSel::OnInitDialog() {
  CGridPopUp::OnInitDialog();
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::TABLE_PAYINPUT_SEL, attr);
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetOwner(this);
  m_pGrid->SetTableConfigName(tablekey::TABLE_PAYINPUT_SEL);
  m_pGrid->SetTableAttr(attr, 2);
  GridTableMap rows;
  // The rows come from m_candidates, so the caller has to fill it before DoModal.
  m_candidates.ToTableRows(rows);
  m_pGrid->SetTableData(rows);
  m_pGrid->RefreshGrid(TRUE);
  m_pGrid->ShowWindow(SW_SHOW);
  Layout();
  return TRUE;
}

// A client area of 600 by 400 gives a grid from y = 5 to 335 and buttons at y = 345, starting at x
// = 80 and x = 410.
void CDlgAddIncomePersonSel::Layout() {
  CRect client;
  GetClientRect(&client);
  const int L = client.left, T = client.top, R = client.right, B = client.bottom;
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->MoveWindow(L, T + 5, R - L, B - T - 70);
  if (CWnd* ok = GetDlgItem(IDOK)) ok->MoveWindow((R - L) / 2 + L - 220, B - 55, 100, 50);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->MoveWindow((R - L) / 2 + L + 110, B - 55, 100, 50);
}

void CDlgAddIncomePersonSel::OnOK() {
  const int row = m_pGrid ? m_pGrid->GetCurSelRowId() : -1;
  // The row ID serves as an index into m_candidates, hence the range check. Without a valid row
  // the base OnOK is not reached and the dialog stays open.
  if (row < 0 || row >= m_candidates.GetCount()) {
    ShowColoredTip(u"请选择收款人!", RGB(255, 0, 0), kTipSeconds);
    return;
  }
  m_nChosen = row;
  CGridPopUp::OnOK();
}
