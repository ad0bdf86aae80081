/*
 * Shows one grid in a child dialog and fills it with a row for each field setting of the current
 * kind, swapping in combos, date rows or pick cells for certain keys. OnInitDialog creates the
 * grid, LoadFields fetches the settings and BuildRows turns them into rows, so m_nKind has to be
 * set before the window exists. Edits, changes and picks come back as messages and are passed on
 * to the parent window. For kind 13, a change of cType first replaces the cCode cell.
 */
#include "DlgInputGridBase.h"

#include <glog/logging.h>

#include <vector>

#include "DialogTemplateOnce.h"
#include "DlgBCGGrid.h"
#include "DlgFieldSet.h"
#include "DlgPopUpAdd.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageHost.h"
#include "UserText.h"

IMPLEMENT_DYNAMIC(CDlgInputGridBase, CDialogExMid)

namespace ui = loom::ui;

namespace {

constexpr UINT kPickTemplate = 879;

// The template holds a single empty label over the whole 168 by 307 area. CreateGrid takes its
// rectangle for the grid and then hides it.
void RegisterInputGridTemplate() {
  ui::RegisterDialogTemplateOnce({CDlgInputGridBase::IDD,
                                  CString(),
                                  168,
                                  307,
                                  ui::kChildDialogStyle,
                                  0,
                                  u"MS Shell Dlg",
                                  9,
                                  {ui::LText(u"", IDC_INPUT_GRID_PLACE, 0, 0, 168, 307)}});
}

// The kinds that build rows.
bool BuildsRows(int kind) {
  // A kind given a branch in ApplySpecialRow has to be listed here too, or BuildRows never reaches
  // that branch.
  for (const int k : {1, 9, 13, 14, 30, 31})
    if (kind == k) return true;
  return false;
}

// 否 is at index 0 and 是 at index 1, so a position in the list matches the usual 0 or 1 of a flag.
const std::vector<CString>& NoYes() {
  static const std::vector<CString> options{u"否", u"是"};
  return options;
}

// The caller owns the cell until it passes it to a row with release().
std::unique_ptr<CGridPopupDlgItemUserDlg> NewPickCell(CRuntimeClass* popup) {
  auto cell = std::make_unique<CGridPopupDlgItemUserDlg>(CString(), popup, kPickTemplate, 1);
  cell->m_bLoadRows = TRUE;
  return cell;
}

// A null row, or one with too few cells to reach the key column, gives an empty string, which does
// not match the key the caller compares with.
CString RowKey(CBCGPGridRow* row) {
  CBCGPGridItem* key = row && row->GetItemCount() > kInputGridKeyColumn ? row->GetItem(kInputGridKeyColumn) : nullptr;
  return key ? key->GetLabel() : CString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgInputGridBase, CDialogExMid)
  ON_WM_SIZE()
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CDlgInputGridBase::OnGridItemChanged)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_BEGININPLACEEDIT, &CDlgInputGridBase::OnGridBeginEdit)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_ENDINPLACEEDIT, &CDlgInputGridBase::OnGridEndEdit)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CDlgInputGridBase::OnGridPopupPicked)
  ON_MESSAGE(UM_POPUP_ACTION, &CDlgInputGridBase::OnPopupAction)
END_MESSAGE_MAP()

CDlgInputGridBase::CDlgInputGridBase(CWnd* pParent) : CDialogExMid(IDD, pParent) { RegisterInputGridTemplate(); }

// Defined here because the header only forward-declares CJumpGrid, and the unique_ptr needs the
// complete type to delete it.
CDlgInputGridBase::~CDlgInputGridBase() = default;

BOOL CDlgInputGridBase::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  CreateGrid();
  FitGrid();
  // FALSE keeps Windows from giving the focus to the dialog's default control.
  return FALSE;
}

void CDlgInputGridBase::CreateGrid() {
  CRect rect;
  if (CWnd* place = GetDlgItem(IDC_INPUT_GRID_PLACE)) {
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    place->ShowWindow(SW_HIDE);
  }
  // Null while the grid is replaced and created, so that FitGrid and OnGridItemChanged return
  // early if a message arrives in between.
  m_pGrid = nullptr;
  m_grid = std::make_unique<CJumpGrid>();
  // The grid takes the placeholder's id, and OnGridItemChanged compares the sender's id with it.
  CreateInputGrid(m_grid.get(), this, this, rect, IDC_INPUT_GRID_PLACE, 40, 80, 120);
  m_grid->m_bEnterJump = FALSE;
  SetupGridSelection(m_grid.get());
  m_pGrid = m_grid.get();
  m_pGrid->SetOwner(this);
  m_pGrid->AdjustLayout();
  m_pGrid->ShowWindow(SW_SHOW);
  // Comes last, since LoadFields does nothing until m_pGrid points to a grid with a window.
  LoadFields();
}

// WM_SIZE can arrive during creation, before CreateGrid has run, hence the check. The grid fills
// the whole client area, so the placeholder's rectangle counts only until OnInitDialog makes its
// first call here.
void CDlgInputGridBase::FitGrid() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  m_pGrid->MoveWindow(&client);
}

void CDlgInputGridBase::OnSize(UINT nType, int cx, int cy) {
  CDialogExMid::OnSize(nType, cx, cy);
  FitGrid();
}

// Called before the window exists, this returns without requesting anything; the settings are then
// loaded when CreateGrid runs.
void CDlgInputGridBase::LoadFields() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  m_fieldSets.RequestListByIndex(m_nKind);
  BuildRows();
}

// RemoveAll discards whatever was typed into the rows, so a caller that still needs the values
// must read them first. A kind that builds no rows ends with an empty grid.
void CDlgInputGridBase::BuildRows() {
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return;
  // Redraw off and one layout at the end, however many fields there are.
  m_pGrid->SetRedraw(FALSE);
  m_pGrid->RemoveAll();
  if (BuildsRows(m_nKind)) {
    const int level = PageHost().m_currentUser.nLevel;
    CDBGridFieldSet* lastField = nullptr;
    CBCGPGridRow* lastRow = nullptr;
    for (int i = 0; i < m_fieldSets.GetCount(); ++i) {
      auto* field = static_cast<CDBGridFieldSet*>(m_fieldSets.GetAtIndex(i));
      if (!field) continue;
      CBCGPGridRow* row = m_pGrid->CreateRow(m_pGrid->GetColumnCount());
      InitInputGridRowFromField(row, field, 0);
      // Has to follow the general setup, whose cells it may replace, and comes before the row is
      // added to the grid.
      ApplySpecialRow(row, *field);
      SetRowBackgroundFromGrid(row, field);
      AddGridRow(m_pGrid, row, field, FALSE, level);
      lastField = field;
      lastRow = row;
    }
    // The grid has one font and one row height: the last field's, set once.
    SetGridFont(m_pGrid, lastRow, lastField);
    SetGridRowHeight(m_pGrid, lastRow, lastField);
  }
  m_pGrid->SetRedraw(TRUE);
  m_pGrid->AdjustLayout();
}

// A key without a branch keeps the row that the general setup made. With kind 14, for example,
// dPayDate becomes a date row and cCode a pick cell opening CEditPopupDlg_PayInput, while bDeleted
// stays as it was.
void CDlgInputGridBase::ApplySpecialRow(CBCGPGridRow* row, const CDBGridFieldSet& field) {
  const CString& key = field.FieldName;
  const CString& caption = field.ShowName;
  const BOOL required = field.MustFill ? TRUE : FALSE;
  auto combo = [&](const std::vector<CString>& options) {
    InitInputGridComboRow(row, caption, key, options, TRUE, TRUE, required);
  };
  switch (m_nKind) {
    case 1:
      if (key == u"bDeleted" || key == u"bOurFactory" || key == u"iAllowLogin") combo(NoYes());
      break;
    case 9:
      if (key == u"bDeleted") combo(NoYes());
      break;
    case 13:
    case 14:
      if (key == u"dPayDate") {
        InitInputGridDateRow(row, caption, key, 0, FALSE, FALSE, TRUE, required);
      } else if (key == u"cCode") {
        auto cell =
            NewPickCell(m_nKind == 13 ? RUNTIME_CLASS(CEditPopupDlg_FukuanRen) : RUNTIME_CLASS(CEditPopupDlg_PayInput));
        row->ReplaceItem(1, cell.release());
      } else if (key == u"cMemo") {
        std::vector<CString> memos;
        if (const CUserTextList* store = GetUserTextStore())
          store->GetTexts(kPopUpAddTextDialog, m_nKind == 13 ? kIncomeMemoList : kExpenseMemoList, memos);
        // With no text store or no remembered memos, the general row stays in place instead of an
        // empty drop-down.
        if (!memos.empty()) {
          InitInputGridComboRow(row, caption, key, memos, FALSE, TRUE, required);
          // The earlier memos are offered; a new one is still typed.
          if (auto* memo = dynamic_cast<CJumpGridItem*>(row->GetItem(1))) memo->SetOptionsTypable(TRUE);
        }
      }
      break;
    // The two kinds differ only in their type lists. The empty first entry lets the type be left
    // open.
    case 30:
    case 31:
      if (key == u"bInvalid")
        combo(NoYes());
      else if (key == u"cType")
        combo(m_nKind == 30 ? std::vector<CString>{u"", u"纱线厂家", u"辅料厂家"}
                            : std::vector<CString>{u"", u"纱线客户", u"原料客户"});
      break;
    default:
      break;
  }
}

// Any type other than the two named ones, an empty one included, gives a plain text cell. Until
// cType first changes, the cell is the CEditPopupDlg_FukuanRen picker from ApplySpecialRow.
// Nothing happens when the field settings have no cCode row.
void CDlgInputGridBase::SwitchCodeCell(const CString& type) {
  CBCGPGridRow* row = FindInputGridRow(m_pGrid, u"cCode");
  if (!row) return;
  if (type == u"加工单") {
    row->ReplaceItem(1, NewPickCell(RUNTIME_CLASS(CEditPopupDlg_WeaveOrder)).release());
  } else if (type == u"发单方") {
    auto cell = NewPickCell(RUNTIME_CLASS(CEditPopupDlg_FaDanFang));
    // The callback keeps the window handle rather than a pointer to the form. Posting lets the
    // popup's own handler finish before OnPopupAction opens another dialog.
    const HWND form = GetSafeHwnd();
    cell->SetPopupOptions(
        TRUE, TRUE, [form](UINT_PTR wParam, LPARAM lParam) { ::PostMessage(form, UM_POPUP_ACTION, wParam, lParam); });
    row->ReplaceItem(1, cell.release());
  } else {
    row->ReplaceItem(1, std::make_unique<CBCGPGridItem>(_variant_t(CString())).release());
  }
  // A code chosen under the earlier type must not remain under the new one.
  SetInputGridValue(m_pGrid, u"cCode", CString());
  m_pGrid->AdjustLayout();
}

LRESULT CDlgInputGridBase::OnGridItemChanged(WPARAM wParam, LPARAM lParam) {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  // Notifications from another control, or without a valid row and column, stop here and do not
  // reach the parent.
  if (!info || info->nCol < 0 || info->nRow < 0 || !m_pGrid || wParam != static_cast<WPARAM>(m_pGrid->GetDlgCtrlID()))
    return 0;
  CBCGPGridRow* row = m_pGrid->GetRow(info->nRow);
  if (!row) return 0;
  // The cell is switched before the parent is told, so a parent that reads cCode in its handler
  // already finds it cleared.
  if (m_nKind == 13 && RowKey(row) == u"cType") SwitchCodeCell(GetInputGridValue(m_pGrid, u"cType"));
  return ForwardToParent(BCGM_GRID_ITEM_CHANGED, wParam, lParam);
}

LRESULT CDlgInputGridBase::OnGridBeginEdit(WPARAM wParam, LPARAM lParam) {
  return ForwardToParent(BCGM_GRID_ITEM_BEGININPLACEEDIT, wParam, lParam);
}

LRESULT CDlgInputGridBase::OnGridEndEdit(WPARAM wParam, LPARAM lParam) {
  return ForwardToParent(BCGM_GRID_ITEM_ENDINPLACEEDIT, wParam, lParam);
}

LRESULT CDlgInputGridBase::OnGridPopupPicked(WPARAM wParam, LPARAM lParam) {
  return ForwardToParent(UM_GRID_POPUP_PICKED, wParam, lParam);
}

// Sent rather than posted, because lParam may point to data that lives only as long as the
// notification. The parent's answer is dropped and the grid gets 0.
LRESULT CDlgInputGridBase::ForwardToParent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CWnd* parent = GetParent()) parent->SendMessage(message, wParam, lParam);
  return 0;
}

LRESULT CDlgInputGridBase::OnPopupAction(WPARAM wParam, LPARAM lParam) {
  // The grid's right click shares the number; it carries the grid's id.
  if (wParam != 0 || lParam != 1) return 0;
  const CString added = CDlgPopUpAdd::AddThroughPopUp(1);
  // An empty result leaves the code already in the cell untouched.
  if (!added.IsEmpty()) SetInputGridValue(m_pGrid, u"cCode", added);
  return 0;
}

BOOL CDlgInputGridBase::EditFieldSettings() {
  CDlgFieldSet dialog(nullptr);
  dialog.SetScreenIndex(m_nKind);
  // An import counts as a change even when the dialog is then cancelled, so the rows are rebuilt
  // in that case too.
  if (dialog.DoModal() != IDOK && !dialog.bImported) return FALSE;
  LoadFields();
  return TRUE;
}
