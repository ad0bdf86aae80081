/*
 * Builds forms out of grid rows and reads and writes their values by field key. CreateInputGrid
 * makes the three columns, an Init function fills a row the caller has created, and AddGridRow
 * puts it into the grid. The typed Init functions make a value cell and pass it to
 * InitInputGridTextRow, which swaps it in. Later access goes through FindInputGridRow, which
 * searches the hidden key column. Two things are shared by all grids: the installed services,
 * which must be set before dictionary rows are made, and the cached fonts.
 */
#include "InputGrid.h"

#include <glog/logging.h>

#include <map>
#include <memory>
#include <string>

#include "BCGPGridItems.h"
#include "BCGPGridRowMid.h"
#include "CodePage.h"
#include "DBGridFieldSet.h"
#include "GridDateTimeExtItem.h"
#include "JumpGrid.h"

namespace {

// Built on first use, so it is ready however early the services are installed. Both functions
// start empty, and callers test them before calling.
InputGridServices& Services() {
  static InputGridServices services;
  return services;
}

constexpr COLORREF kRequiredCaption = RGB(255, 0, 0);

void SetStates(CBCGPGridItem* item, BOOL bReadOnly, BOOL bAllowEdit) {
  if (!item) return;
  item->SetReadOnly(bReadOnly);
  item->AllowEdit(bAllowEdit);
}

// Puts the value cell in place (the row owns it) with its states.
void PutValueCell(CBCGPGridRow* pRow, CBCGPGridItem* pItem, BOOL bReadOnly, BOOL bAllowEdit) {
  // Without a new cell the row keeps its text cell and the states InitInputGridRow gave it.
  if (!pItem) return;
  if (!pRow->ReplaceItem(1, pItem)) return;
  // InitInputGridRow set the states on the cell just replaced, so the new one needs them again.
  SetStates(pRow->GetItem(1), bReadOnly, bAllowEdit);
}

// The grid's fonts by height, kept for the run (the grid does not own the font it is given).
CFont* SongFont(int height) {
  // WM_SETFONT hands over only a handle, so each font has to outlive every grid using it. A height
  // seen for the first time gets a null entry, filled below.
  static std::map<int, std::unique_ptr<CFont>> fonts;
  auto& font = fonts[height];
  if (!font) {
    font = std::make_unique<CFont>();
    font->CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, u"宋体");
  }
  return font.get();
}

bool IsDateCell(const CBCGPGridItem* pItem) { return dynamic_cast<const CBCGPGridDateTimeItem*>(pItem) != nullptr; }

}  // namespace

void MarkInputGridRowHidden(CBCGPGridRow* pRow) {
  // Only this row class has the flag; a null row or one of another class is left as it is.
  if (auto* row = dynamic_cast<CBCPGridRowMid*>(pRow)) row->m_bShowItems = FALSE;
}

InputGridServices SetInputGridServices(InputGridServices services) {
  // The old services are moved out before they are overwritten, so a caller can put them back
  // later.
  InputGridServices previous = std::move(Services());
  Services() = std::move(services);
  return previous;
}

long long EnsureInputGridTreeCategory(const CString& category) {
  return Services().ensureTreeCategory ? Services().ensureTreeCategory(category) : 0;
}

BOOL CreateInputGrid(CJumpGrid* pGrid, CWnd* pParent, CWnd* pOwner, CRect rect, UINT nID, int nRowHeight,
                     int nCaptionWidth, int nValueWidth) {
  if (nID == static_cast<UINT>(-1)) nID = kInputGridId;
  pGrid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParent, nID);
  pGrid->SetOwner(pParent);
  // Rows and columns already there go first, so that the inserts below land at 0, 1 and 2, the
  // positions the row functions count on.
  pGrid->RemoveAll();
  pGrid->DeleteAllColumns();
  pGrid->MoveWindow(&rect);
  pGrid->m_bEnterJump = TRUE;
  pGrid->EnableHeader(FALSE, 0);
  pGrid->SetVisualManagerColorTheme(TRUE, TRUE, TRUE, TRUE);
  pGrid->SetFixedRowHeight(nRowHeight);
  pGrid->RecalcRowHeight();
  pGrid->EnableColumnAutoSize(TRUE);
  pGrid->EnableRowHeader(TRUE, 0xFFFFFFFF, 30);
  pGrid->SetRowHeaderWidth(1, TRUE);
  pGrid->EnableLineNumbers(TRUE);
  pGrid->EnableAlternateRows(TRUE);
  pGrid->SetScalingRange(0.1, 4.0);
  const int widths[] = {nCaptionWidth, nValueWidth, 0};
  for (int c = 0; c < 3; ++c) {
    InsertGridColumn(pGrid, c, CString(), widths[c], HDF_CENTER, HDF_CENTER);
  }
  // Hidden, but its cells stay in the rows, where FindInputGridRow reads them.
  pGrid->SetColumnVisible(kInputGridKeyColumn, FALSE);
  pGrid->SetEditFirstClick(TRUE);
  pGrid->EnableCellSelection();
  // Replaces the parent set as owner above; the finished grid belongs to pOwner.
  pGrid->SetOwner(pOwner);
  pGrid->AdjustLayout();
  return TRUE;
}

void InitInputGridRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, BOOL bReadOnly, BOOL bAllowEdit,
                      BOOL bRequired) {
  // A row with fewer than three cells is left untouched.
  if (!pRow || pRow->GetItemCount() < 3) return;
  CBCGPGridItem* captionCell = pRow->GetItem(0);
  // IsInputGridRowRequired recognises a required row by this suffix together with the red colour,
  // so the two places must change together. "Name" becomes "Name *".
  captionCell->SetValue(_variant_t(bRequired ? caption + u" *" : caption), FALSE);
  if (bRequired) captionCell->SetTextColor(kRequiredCaption, FALSE);
  SetStates(captionCell, TRUE, FALSE);
  SetStates(pRow->GetItem(1), bReadOnly, bAllowEdit);
  pRow->GetItem(kInputGridKeyColumn)->SetValue(_variant_t(key), FALSE);
  SetStates(pRow->GetItem(kInputGridKeyColumn), TRUE, FALSE);
}

void InitInputGridTextRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, CBCGPGridItem* pItem,
                          BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired) {
  InitInputGridRow(pRow, caption, key, bReadOnly, bAllowEdit, bRequired);
  // The same test as in InitInputGridRow. The caller gives pItem up in either branch and must not
  // use it afterwards.
  if (pRow && pRow->GetItemCount() >= 3) {
    PutValueCell(pRow, pItem, bReadOnly, bAllowEdit);
  } else {
    delete pItem;  // no row to own it
  }
}

void InitInputGridNumberRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, BOOL bReadOnly,
                            BOOL bAllowEdit, BOOL bRequired) {
  // The 0.0 makes the cell hold a real; the last argument lists the characters that can be typed,
  // digits and a point but no sign.
  InitInputGridTextRow(pRow, caption, key, new CBCGPGridItem(_variant_t(0.0), 0, nullptr, nullptr, u"0123456789."),
                       bReadOnly, bAllowEdit, bRequired);
}

void InitInputGridIntegerRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, BOOL bReadOnly,
                             BOOL bAllowEdit, BOOL bRequired) {
  // An integer value, and no point among the characters allowed.
  InitInputGridTextRow(pRow, caption, key, new CBCGPGridItemMid(_variant_t(0), 0, nullptr, nullptr, u"0123456789"),
                       bReadOnly, bAllowEdit, bRequired);
}

void InitInputGridDecimalRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, int nDecimals,
                             BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired) {
  auto item = std::make_unique<CBCGPGridItemMid>(_variant_t(0.0), 0, nullptr, nullptr, u"0123456789.");
  CString format;
  // The doubled percent sign prints as one, so nDecimals 2 gives the format "%.2f".
  format.Format(u"%%.%df", nDecimals);
  item->SetNumberFormat(TRUE, format, _variant_t(0.0));
  InitInputGridTextRow(pRow, caption, key, item.release(), bReadOnly, bAllowEdit, bRequired);
}

void InitInputGridComboRow(CBCGPGridRow* pRow, const CString& caption, const CString& key,
                           const std::vector<CString>& options, BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired) {
  InitInputGridRow(pRow, caption, key, bReadOnly, bAllowEdit, bRequired);
  if (!pRow || pRow->GetItemCount() < 3) return;
  // The options go to the text cell the row already has; no cell is swapped here.
  CBCGPGridItem* value = pRow->GetItem(1);
  value->RemoveAllOptions();
  for (const CString& option : options) value->AddOption(option, FALSE);
  value->SetFlags();
}

void InitInputGridDictionaryRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, int nCategoryId,
                                int nIgnored, BOOL bRequired) {
  (void)nIgnored;
  // Stays null when no service is installed or the service returns none; the row then keeps its
  // plain text cell, still editable.
  CBCGPGridItem* item = nullptr;
  if (Services().newDictionaryItem)
    item = Services().newDictionaryItem(nCategoryId);
  else
    LOG(WARNING) << "input grid: no dictionary cell installed, field " << key.ToUtf8() << " stays a text cell";
  InitInputGridTextRow(pRow, caption, key, item, FALSE, TRUE, bRequired);
}

void InitInputGridDateRow(CBCGPGridRow* pRow, const CString& caption, const CString& key, int nDayOffset,
                          BOOL bMinDateNow, BOOL bReadOnly, BOOL bAllowEdit, BOOL bRequired) {
  COleDateTime date = COleDateTime::GetCurrentTime();
  // An offset of -7 gives the date a week ago. An offset too large for a valid span is ignored,
  // which leaves today.
  if (nDayOffset != 0) {
    const COleDateTimeSpan span(nDayOffset, 0, 0, 0);
    if (span.GetStatus() == COleDateTimeSpan::valid) date += span;
  }
  auto item = std::make_unique<CBCGPGridDateTimeExtItem>(date, 0, CBCGPDateTimeCtrl::DTM_DATE);
  item->SetDateFormat(u"%Y-%m-%d");
  item->m_bMinDateNow = bMinDateNow;
  InitInputGridTextRow(pRow, caption, key, item.release(), bReadOnly, bAllowEdit, bRequired);
}

// Picks the row kind by FieldType; a type not listed becomes a plain text row. Except for date
// rows, MustFill decides the required mark.
void InitInputGridRowFromField(CBCGPGridRow* pRow, CDBGridFieldSet* pField, int nOption) {
  if (!pRow || !pField) return;
  const CString& caption = pField->ShowName;
  const CString& key = pField->FieldName;
  const BOOL required = pField->MustFill ? TRUE : FALSE;
  const int type = pField->FieldType;
  if (type == kFieldInteger) {
    InitInputGridIntegerRow(pRow, caption, key, FALSE, TRUE, required);
  } else if (type == kFieldNumber) {
    InitInputGridNumberRow(pRow, caption, key, FALSE, TRUE, required);
  } else if (type == kFieldDictionary) {
    long long category = 0;
    if (Services().ensureTreeCategory)
      category = Services().ensureTreeCategory(pField->TreeCate);
    else
      LOG(WARNING) << "input grid: no category cache installed, category " << pField->TreeCate.ToUtf8();
    InitInputGridDictionaryRow(pRow, caption, key, static_cast<int>(category), nOption, required);
  } else if (type >= kFieldDecimal1 && type <= kFieldDecimal4) {
    // The decimals are the type code less 3, so a code of 5 would give two. Renumbering the
    // decimal types must keep that distance.
    InitInputGridDecimalRow(pRow, caption, key, type - 3, FALSE, TRUE, required);
  } else if (type == kFieldDate) {
    InitInputGridDateRow(pRow, caption, key, 0, FALSE, FALSE, TRUE, FALSE);
  } else {
    InitInputGridRow(pRow, caption, key, FALSE, TRUE, required);
  }
  // Done last, so it applies to whichever kind of row was made.
  if (pField->bShow == 0) MarkInputGridRowHidden(pRow);
}

int AddGridRow(CBCGPGridCtrl* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField, BOOL bRedraw, int nLevel) {
  // With the default nLevel of 0, a field of level 1 is hidden and one of level 0 is shown. The
  // mark is only ever set here, so a row hidden through bShow stays hidden.
  if (!pField || pField->nLevel > nLevel) MarkInputGridRowHidden(pRow);
  return pGrid->AddRow(pRow, bRedraw);
}

// Font and height are settings of the whole grid, not of the row, so those of the last field added
// hold for all rows.
int AddStyledFieldRow(CBCGPGridCtrlMid* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField, BOOL bRedraw, int nLevel) {
  SetRowBackgroundFromGrid(pRow, pField);
  SetGridFont(pGrid, pRow, pField);
  SetGridRowHeight(pGrid, pRow, pField);
  return AddGridRow(pGrid, pRow, pField, bRedraw, nLevel);
}

void SetRowBackgroundFromGrid(CBCGPGridRow* pRow, CDBGridFieldSet* pField) {
  if (!pRow || !pField || !pRow->GetOwnerList()) return;
  const COLORREF back = pRow->GetOwnerList()->GetBkColor();
  // The colour is also written back into the caller's field setting.
  pField->nClrBackground = static_cast<int>(back);
  for (int c = 0; c < 3 && c < pRow->GetItemCount(); ++c) pRow->GetItem(c)->SetBackgroundColor(back, FALSE);
}

void SetGridFont(CBCGPGridCtrl* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField) {
  if (!pGrid || !pRow || !pField) return;
  // A size of 100 is still used as it is, while 101 becomes 12. CreateFont takes a positive height
  // as the cell height in logical units, not as points.
  const int height = pField->nFontSize > 100 ? 12 : pField->nFontSize;
  pGrid->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<HFONT>(*SongFont(height))), TRUE);
}

void SetGridRowHeight(CBCGPGridCtrlMid* pGrid, CBCGPGridRow* pRow, CDBGridFieldSet* pField) {
  if (!pGrid || !pRow || !pField) return;
  pGrid->m_nMinRowHeight = pField->nItemRowHeight;
  pGrid->m_bMinRowHeight = TRUE;
  // Whole-number division: a row height of 25 gives a second height of 12.
  pGrid->m_nSecondHeight = pField->nItemRowHeight / 2;
  pGrid->m_bSecondHeight = TRUE;
  if (auto* ex = dynamic_cast<CBCGPGridCtrlEx*>(pGrid)) ex->SetFixedRowHeight(pField->nItemRowHeight);
  pGrid->RecalcRowHeight();
  pGrid->AdjustLayout();
}

// Scans from the top, so the first row wins when two share a key. Each get or set by key repeats
// this scan.
CBCGPGridRow* FindInputGridRow(CBCGPGridCtrl* pGrid, const CString& key) {
  if (!pGrid) return nullptr;
  for (int r = 0; r < pGrid->GetRowCount(); ++r) {
    CBCGPGridRow* row = pGrid->GetRow(r);
    CBCGPGridItem* keyCell = row ? row->GetItem(kInputGridKeyColumn) : nullptr;
    if (keyCell && keyCell->GetLabel().CompareNoCase(key) == 0) return row;
  }
  return nullptr;
}

BOOL IsInputGridRowRequired(CBCGPGridRow* pRow) {
  CBCGPGridItem* caption = pRow && pRow->GetItemCount() >= 3 ? pRow->GetItem(0) : nullptr;
  // Both signs are needed: a caption that merely ends in " *" without the red colour does not
  // count.
  return caption && caption->GetTextColor() == kRequiredCaption && caption->GetLabel().Right(2) == u" *";
}

CBCGPGridItem* GetInputGridValueItem(CBCGPGridCtrl* pGrid, const CString& key) {
  CBCGPGridRow* row = FindInputGridRow(pGrid, key);
  return row ? row->GetItem(1) : nullptr;
}

CString GetInputGridValue(CBCGPGridCtrl* pGrid, const CString& key) {
  CBCGPGridItem* item = GetInputGridValueItem(pGrid, key);
  // An unknown key and an empty cell give the same result; use GetInputGridValueItem to tell them
  // apart.
  return item ? item->GetLabel() : CString();
}

void SetInputGridValue(CBCGPGridCtrl* pGrid, const CString& key, const CString& value) {
  // An unknown key is ignored without a message. TRUE redraws the cell, which the Init functions
  // leave out while filling a row.
  if (CBCGPGridItem* item = GetInputGridValueItem(pGrid, key)) item->SetValue(_variant_t(value), TRUE);
}

void SetInputGridDouble(CBCGPGridCtrl* pGrid, const CString& key, const double& value) {
  if (CBCGPGridItem* item = GetInputGridValueItem(pGrid, key)) item->SetValue(_variant_t(value), TRUE);
}

void SetInputGridInt(CBCGPGridCtrl* pGrid, const CString& key, const int& value) {
  if (CBCGPGridItem* item = GetInputGridValueItem(pGrid, key)) item->SetValue(_variant_t(value), TRUE);
}

void SetInputGridOptions(CBCGPGridCtrl* pGrid, const CString& key, const std::vector<CString>& options) {
  CBCGPGridItem* item = GetInputGridValueItem(pGrid, key);
  if (!item) return;
  // The list is replaced as a whole, but the value is not set here, so the cell may keep a text
  // the new list lacks.
  item->RemoveAllOptions();
  for (const CString& option : options) item->AddOption(option, FALSE);
  item->SetFlags();
}

void GetGridItemDateText(CBCGPGridItem* pItem, CString& text) {
  // A null cell leaves the caller's text as it was.
  if (!pItem) return;
  text = pItem->FormatItem();
  if (!IsDateCell(pItem)) return;
  COleDateTime date;
  // Drops a time of day: "2024-03-05 10:30" becomes "2024-03-05". Text that does not parse stays
  // as the cell formatted it.
  if (date.ParseDateTime(text, VAR_DATEVALUEONLY)) text = date.Format(u"%Y-%m-%d");
}

void SetGridItemDateText(CBCGPGridItem* pItem, CString text) {
  if (!pItem) return;
  auto* dateCell = dynamic_cast<CBCGPGridDateTimeItem*>(pItem);
  if (!dateCell) {
    pItem->SetValue(_variant_t(text), TRUE);
    return;
  }
  COleDateTime date = COleDateTime::GetCurrentTime();
  if (!text.IsEmpty()) date.ParseDateTime(text, VAR_DATEVALUEONLY);
  dateCell->SetDate(date, TRUE);
}

int InsertGridColumn(CBCGPGridCtrl* pGrid, int nPos, CString caption, int nWidth, int nAlign, int nHeaderAlign) {
  if (!pGrid) return -1;
  const int column = pGrid->InsertColumn(nPos, caption, nWidth, -1, TRUE);
  // The alignments below need a valid column, so a failed insert ends here.
  if (column < 0) return -1;
  pGrid->SetColumnAlign(column, nAlign);
  pGrid->SetHeaderAlign(column, nHeaderAlign);
  return column;
}

void SetupGridSelection(CBCGPGridCtrl* pGrid) {
  if (!pGrid) return;
  pGrid->EnableDragSelection(TRUE);
  pGrid->SetHighlightActiveItem(TRUE);
  const CBCGPGridItemID current = pGrid->GetCurSelItemID();
  // Selects the current cell again as the single, active one; with no current cell there is
  // nothing to select.
  if (!current.IsNull()) pGrid->SetCurSel(current, SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM, TRUE);
}

CString FormatTimeText(std::time_t value, const CString& format) {
  if (format.IsEmpty()) return CString();
  std::tm local{};
  if (!localtime_r(&value, &local)) return CString();
  // A UTF-8 character takes up to four bytes, so 128 of them need 512.
  char buffer[128 * 4] = {};
  const std::string narrow = format.ToUtf8();
  // The format's characters count, not its bytes: at most 128 of them.
  const size_t written = std::strftime(buffer, sizeof buffer, narrow.c_str(), &local);
  // strftime returns 0 both when the text does not fit and when it is empty.
  if (written == 0) return CString();
  CString text = CString::FromUtf8(std::string(buffer, written));
  // Too long a text is dropped, not cut: 129 characters give an empty result.
  return text.GetLength() > 128 ? CString() : text;
}
