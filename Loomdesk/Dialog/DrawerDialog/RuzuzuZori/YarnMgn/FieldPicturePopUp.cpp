/*
 * Gives derived pop-ups an entry grid built from a table's field settings, with a picture panel
 * beside it. Control ids and field keys come from m_parts, which is held by reference and so must
 * outlive the pop-up. CreateEntryGrid makes the grid and loads the settings, and BuildEntryRows
 * turns them into rows, again after each change of the settings or of automatic numbering. The
 * derived class supplies the record, the picture commands and the layout width.
 */
#include "FieldPicturePopUp.h"

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "ControlPlaceholder.h"
#include "DialogTemplate.h"
#include "DlgBCGGrid.h"
#include "DlgFieldSet.h"
#include "EditPopupDlgs.h"
#include "GridPopupDlgItemUserDlg.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "Menu.h"
#include "PageTemplate.h"
#include "SupplierKindCell.h"

IMPLEMENT_DYNAMIC(CFieldPicturePopUp, CTabDialog)

namespace ui = loom::ui;

void RegisterFieldPicturePopUpTemplate(const FieldPicturePopUpParts& parts, const FieldPicturePopUpTemplate& shape) {
  // 14 is the left margin of 7 plus a gap of 7. With gridWidth 300 the picture place starts at
  // 314, and in a template 560 wide it is 560 - 7 - 314 = 239 wide, which leaves 7 at the right.
  const int pictureLeft = shape.gridWidth + 14;
  // The four buttons are 60, 50, 50 and 50 wide with gaps of 6, so they end at buttonsLeft + 228;
  // the template's width has to allow for that.
  const int x = shape.buttonsLeft;
  RegisterPageTemplateOnce(shape.id, shape.width, 300,
                           {ui::LText(u"", parts.gridPlace, 7, 7, shape.gridWidth, 262, 0),
                            ui::LText(u"", parts.picturePlace, pictureLeft, 7, shape.width - 7 - pictureLeft, 262, 0),
                            ui::CheckBox(shape.boxText, parts.autoCodeBox, 7, 279, shape.boxWidth, 14),
                            ui::PushButton(u"字段显示设置", parts.fieldsButton, x, 279, 60, 14),
                            ui::PushButton(u"继续添加", parts.continueButton, x + 66, 279, 50, 14),
                            ui::DefPushButton(shape.okText, parts.okButton, x + 122, 279, 50, 14),
                            ui::PushButton(u"取消", parts.cancelButton, x + 178, 279, 50, 14)},
                           shape.title, ui::kPopupDialogStyle | WS_THICKFRAME);
}

CString EntryRowKey(CBCGPGridRow* row) {
  // A null row, or one with too few cells to reach the key column, gives an empty key.
  return row && row->GetItemCount() > kInputGridKeyColumn ? row->GetItem(kInputGridKeyColumn)->FormatItem() : CString();
}

// The entries for pure virtual handlers reach the derived class's overrides. OnAutoCode and
// OnFieldSettings have no entry here: their control ids vary with m_parts, so the derived map has
// to connect them.
BEGIN_MESSAGE_MAP(CFieldPicturePopUp, CTabDialog)
  ON_WM_SIZE()
  ON_WM_CONTEXTMENU()
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CFieldPicturePopUp::OnInputGridItemChanged)
  ON_MESSAGE(UM_GRID_POPUP_PICKED, &CFieldPicturePopUp::OnSupplierPicked)
  ON_MESSAGE(UM_PICTURE_PANEL_CLICK, &CFieldPicturePopUp::OnPanelClicked)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CFieldPicturePopUp::OnWaitBoxPoll)
  ON_COMMAND(ID_PICTURE_PANEL_ADD, &CFieldPicturePopUp::OnAddPicture)
  ON_COMMAND(ID_PICTURE_PANEL_PASTE, &CFieldPicturePopUp::OnPastePicture)
  ON_COMMAND(ID_PICTURE_PANEL_DELETE, &CFieldPicturePopUp::OnDeletePicture)
END_MESSAGE_MAP()

CFieldPicturePopUp::CFieldPicturePopUp(UINT nIDTemplate, const FieldPicturePopUpParts& parts, CWnd* pParent)
    : CTabDialog(nIDTemplate, pParent), m_parts(parts), m_picturePanel(this) {}

CFieldPicturePopUp::~CFieldPicturePopUp() {
  if (m_inputGrid && m_inputGrid->GetSafeHwnd()) m_inputGrid->DestroyWindow();
}

// May be called again: the old grid's window is destroyed before its object is replaced. The
// settings are loaded, but the rows wait for BuildEntryRows or ApplyAutoCode.
void CFieldPicturePopUp::CreateEntryGrid() {
  const CRect place = PlaceholderRect(*this, m_parts.gridPlace, true);
  if (m_inputGrid && m_inputGrid->GetSafeHwnd()) m_inputGrid->DestroyWindow();
  m_inputGrid = std::make_unique<CJumpGrid>();
  ::CreateInputGrid(m_inputGrid.get(), this, this, place, m_parts.grid, 24, 90, 160);
  m_inputGrid->ShowWindow(SW_SHOW);
  LoadFieldSettings();
}

void CFieldPicturePopUp::CreatePicturePanel() { CreatePopUpPicturePanel(m_picturePanel, this, m_parts.picturePlace); }

void CFieldPicturePopUp::LoadFieldSettings() {
  // Clearing the list also drops changes made only in memory, such as the MustFill that
  // ReleaseNumberField sets to 0.
  m_fieldSettings.DeleteAll();
  m_fieldSettings.RequestListByIndex(m_parts.fieldTable);
}

// Changes only the loaded copy of the settings, so it has to be repeated after each
// LoadFieldSettings while automatic numbering is on. A hidden number field is passed over only
// where hidden fields get no row.
void CFieldPicturePopUp::ReleaseNumberField() {
  for (int i = 0; i < m_fieldSettings.GetCount(); ++i)
    if (CDBGridFieldSet* field = m_fieldSettings.GetAtIndex(i); field &&
                                                                (field->bShow || !m_parts.leavesOutHiddenFields) &&
                                                                field->FieldName.CompareNoCase(m_parts.numberKey) == 0)
      field->MustFill = 0;
}

// Switching off reloads the settings because the original MustFill was overwritten and is kept
// nowhere else. The caller sets m_bAutoCode first, since BuildEntryRows reads that member and not
// the argument.
void CFieldPicturePopUp::ApplyAutoCode(BOOL on) {
  if (on)
    ReleaseNumberField();
  else
    LoadFieldSettings();
  BuildEntryRows();
}

void CFieldPicturePopUp::BuildEntryRows() {
  CJumpGrid* grid = m_inputGrid.get();
  if (!grid || !grid->GetSafeHwnd()) return;
  // Drawing is held back while the rows are replaced; an early return added below would have to
  // switch it on again.
  grid->SendMessage(WM_SETREDRAW, FALSE, 0);
  grid->RemoveAll();
  for (int i = 0; i < m_fieldSettings.GetCount(); ++i) {
    CDBGridFieldSet* field = m_fieldSettings.GetAtIndex(i);
    if (!field || (m_parts.leavesOutHiddenFields && !field->bShow)) continue;
    const CString key = field->FieldName;
    CBCGPGridRow* row = grid->CreateRow(grid->GetColumnCount());
    // The supplier row gets its own picker cell instead of the one made from the field settings,
    // so its hidden state has to be applied by hand.
    if (key.CompareNoCase(m_parts.supplierKey) == 0) {
      InitInputGridTextRow(row, field->ShowName, key, NewSupplierKindCell(m_parts.supplierKind).release(), FALSE, TRUE,
                           field->MustFill != 0);
      if (field->bShow == 0) MarkInputGridRowHidden(row);
    } else {
      InitInputGridRowFromField(row, field, 0);
    }
    CBCGPGridItem* value = row->GetItem(1);
    if (value && TypedIn(key)) value->AllowEdit(TRUE);
    if (key.CompareNoCase(m_parts.numberKey) == 0) {
      // The check box takes its caption from the field's display name: a ShowName of 色号 gives
      // 自动生成色号.
      if (CWnd* box = GetDlgItem(static_cast<int>(m_parts.autoCodeBox)))
        box->SetWindowText(u"自动生成" + field->ShowName);
      // Comes after the TypedIn step so that it wins: with automatic numbering the number stays
      // locked even if the derived class lets it be typed.
      if (m_bAutoCode && value) {
        value->SetReadOnly(TRUE);
        value->AllowEdit(FALSE);
      }
    }
    AddStyledFieldRow(grid, row, field, FALSE);
  }
  grid->SetColumnWidth(0, 90);
  grid->SendMessage(WM_SETREDRAW, TRUE, 0);
  grid->AdjustLayout();
}

void CFieldPicturePopUp::LayOut() {
  CRect client;
  GetClientRect(&client);
  LayOutPicturePopUp(*this,
                     {m_inputGrid.get(),
                      &m_picturePanel,
                      m_parts.autoCodeBox,
                      m_parts.autoCodeBoxWidth,
                      {m_parts.cancelButton, m_parts.okButton, m_parts.continueButton, m_parts.fieldsButton},
                      m_parts.fieldsButton},
                     GridWidth(static_cast<int>(client.Width())));
}

void CFieldPicturePopUp::OnSize(UINT nType, int cx, int cy) {
  CTabDialog::OnSize(nType, cx, cy);
  LayOut();
}

// Gives null unless the message carries an item and its wParam is this pop-up's grid id, so a
// handler can return at once on null.
const BCGPGRID_ITEM_INFO* CFieldPicturePopUp::OwnGridChange(WPARAM wParam, LPARAM lParam) const {
  const auto* info = reinterpret_cast<const BCGPGRID_ITEM_INFO*>(lParam);
  if (!info || !info->pItem || !m_inputGrid || static_cast<UINT>(wParam) != m_parts.grid) return nullptr;
  return info;
}

LRESULT CFieldPicturePopUp::OnSupplierPicked(WPARAM wParam, LPARAM lParam) {
  if (m_inputGrid) PickedSupplierCode(wParam, lParam, m_parts.grid, m_parts.supplierKey, m_strSupplierCode);
  return 0;
}

void CFieldPicturePopUp::OnAutoCode() {
  // The flag is set before the rows are rebuilt because BuildEntryRows locks the number cell by
  // it. The number is emptied last, in the new row, whichever way the box was switched.
  m_bAutoCode = IsDlgButtonChecked(m_parts.autoCodeBox) == BST_CHECKED;
  ApplyAutoCode(m_bAutoCode);
  SetInputGridValue(m_inputGrid.get(), m_parts.numberKey, CString());
}

void CFieldPicturePopUp::OnFieldSettings() {
  CDlgFieldSet dialog(this);
  dialog.SetScreenIndex(m_parts.fieldTable);
  if (dialog.DoModal() != IDOK) return;
  LoadFieldSettings();
  // Loading has brought back the stored MustFill, so the number has to be released again before
  // the rows are built.
  if (m_bAutoCode) ReleaseNumberField();
  BuildEntryRows();
  // The rows are new at this point, so the derived class has to put the record's values into them.
  ShowRecordAgain();
}

// ---- the picture panel ---------------------------------------------------------------------------

BOOL CFieldPicturePopUp::PreparePictureMenu(CMenu& menu, CPoint point) {
  return PreparePanelPictureMenu(m_picturePanel, m_clipboard, menu, point, m_nSelectedPicture);
}

void CFieldPicturePopUp::OnContextMenu(CWnd* pWnd, CPoint point) {
  CMenu bar;
  // Off the pictures no menu is prepared, and the right-click gets the base class's handling.
  if (PreparePictureMenu(bar, point))
    TrackPanelPictureMenu(this, bar, point);
  else
    CTabDialog::OnContextMenu(pWnd, point);
}

LRESULT CFieldPicturePopUp::OnPanelClicked(WPARAM, LPARAM) {
  // A click on an empty panel starts adding a picture; once it holds one, the click does nothing
  // here.
  if (m_picturePanel.GetPictureCount(0) == 0) OnAddPicture();
  return 0;
}

LRESULT CFieldPicturePopUp::OnWaitBoxPoll(WPARAM wParam, LPARAM lParam) { return EndGlobalWaitBox(wParam, lParam); }
