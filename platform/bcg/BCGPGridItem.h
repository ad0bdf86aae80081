// CBCGPGridItem: one cell of a grid row. It holds a value (a _variant_t), a
// few state bits and a data word; everything rarer (colours, options, edit
// mask) lives in a block made on first use, so a plain cell stays small.
// Program cell classes override the drawing, click and editing hooks.
#pragma once

#include <memory>
#include <vector>

#include "BCGPGridTypes.h"
#include "Object.h"
#include "Variant.h"

class CBCGPGridCtrl;
class CBCGPGridMergedCells;
class CBCGPGridRow;
class CComboBox;
class CDC;
class CEdit;
class CWnd;

class CBCGPGridItem : public CObject {
  DECLARE_SERIAL(CBCGPGridItem)

 public:
  CBCGPGridItem();
  CBCGPGridItem(const _variant_t& varValue, DWORD_PTR dwData = 0, LPCTSTR lpszEditMask = nullptr,
                LPCTSTR lpszEditTemplate = nullptr, LPCTSTR lpszValidChars = nullptr);
  ~CBCGPGridItem() override;

  // Flags (GetFlags).
  enum : DWORD {
    FlagHasList = 0x0001,    // the cell has options: a drop-down list
    FlagHasButton = 0x0002,  // the cell shows a button of its own while edited
  };

  // ---- value -----------------------------------------------------------------------
  // Replaces the value (the type goes with it); redraws the cell.
  virtual BOOL SetValue(const _variant_t& varValue, BOOL bRedraw = TRUE);
  const _variant_t& GetValue() const { return m_varValue; }
  // The text the cell shows: the value formatted (reals with the row's
  // global formats when set, else as VT_BSTR conversion gives them).
  virtual CString FormatItem();
  // The text of a value as FormatItem gives it for this class.
  static CString FormatValue(const VARIANT& value);
  // The label drawn and copied; FormatItem unless a class says otherwise.
  virtual CString GetLabel();
  // Reads an edited text into the value, keeping its type; FALSE when the
  // text does not fit the type (the value stays as it was). An empty text
  // gives 0 for number types.
  virtual BOOL TextToVar(const CString& strText);

  // ---- state --------------------------------------------------------------------------
  void SetReadOnly(BOOL bReadOnly = TRUE) { SetBit(StReadOnly, bReadOnly); }
  BOOL IsReadOnly() const { return Bit(StReadOnly); }
  // Whether the cell may be opened for editing at all.
  void AllowEdit(BOOL bAllow = TRUE) { SetBit(StNoEdit, !bAllow); }
  BOOL IsAllowEdit() const { return !Bit(StNoEdit); }
  virtual void Enable(BOOL bEnable = TRUE);
  BOOL IsEnabled() const { return !Bit(StDisabled); }
  BOOL IsChanged() const { return Bit(StChanged); }
  // Marks the cell changed and tells the grid's owner (BCGM_GRID_ITEM_CHANGED).
  virtual void SetItemChanged();

  void SetBackgroundColor(COLORREF clr, BOOL bRedraw = TRUE);
  COLORREF GetBackgroundColor() const;
  void SetTextColor(COLORREF clr, BOOL bRedraw = TRUE);
  COLORREF GetTextColor() const;
  // A tint of the background by so many percent (0 for none), darker on a
  // light background and lighter on a dark one.
  void SetDataColorScale(int nPercent);
  int GetDataColorScale() const;
  // Vertical alignment of the text: DT_TOP, DT_VCENTER (default) or DT_BOTTOM.
  void SetVertAlign(UINT nAlign);
  UINT GetVertAlign() const;

  // Called by the grid when the cell joins or leaves a merged block.
  void SetMergedCells(CBCGPGridMergedCells* pMerged);
  // Marks a part of the label (the text the filter bar matched) until the rows are filtered again.
  void SetHighlightText(int nStart, int nLength);
  DWORD_PTR GetData() const { return m_dwData; }
  void SetData(DWORD_PTR dwData) { m_dwData = dwData; }

  // Options of a drop-down list. With bInsertUnique an option already there
  // is not added again (FALSE).
  BOOL AddOption(LPCTSTR lpszOption, BOOL bInsertUnique = TRUE, DWORD_PTR dwData = 0);
  void RemoveAllOptions();
  int GetOptionCount() const;
  CString GetOption(int nIndex) const;
  DWORD_PTR GetOptionData(int nIndex) const;
  // Texts the in-place editor accepts: valid characters (empty: any), edit
  // mask and template.
  void SetValidChars(LPCTSTR lpszValidChars);
  CString GetValidChars() const;
  void SetEditMask(LPCTSTR lpszEditMask, LPCTSTR lpszEditTemplate);
  CString GetEditMask() const;
  CString GetEditTemplate() const;

  DWORD GetFlags() const { return m_dwFlags & 0xFFFF; }
  // Recomputes the flags from the options and the class (a list when there are options).
  virtual void SetFlags();
  // Sets the cell up after its value and options were given (virtual cells).
  virtual void Init() {}

  // ---- place --------------------------------------------------------------------------
  CBCGPGridRow* GetParentRow() const { return m_pGridRow; }
  CBCGPGridCtrl* GetOwnerList() const;
  int GetColumnId() const { return m_nIdColumn; }
  CBCGPGridItemID GetGridItemID() const;
  // The cell in client coordinates (empty when it is not on screen).
  CRect GetRect() const;
  // The drop-down button while the cell is edited and has one; else empty.
  virtual CRect GetButtonRect() const;
  // The merged block the cell belongs to (MergeRange), or null.
  virtual CBCGPGridMergedCells* GetMergedCells() const;
  // The cell that draws and edits the block (the top-left one); the cell itself when not merged.
  virtual CBCGPGridItem* GetMergedMainItem();
  // The whole block on screen (the cell's rectangle when not merged).
  virtual CRect GetMergedRect() const;
  BOOL IsMerged() const { return GetMergedCells() != nullptr; }
  BOOL IsSelected() const;
  // Whether this cell's in-place editor is open.
  BOOL IsInPlaceEditing() const;
  // The open in-place editor of this cell, or null.
  CWnd* GetInPlaceWnd() const;

  // ---- drawing hooks ------------------------------------------------------------------------
  // Draws the cell: background (OnFillBackground) and the label.
  virtual void OnDrawValue(CDC* pDC, CRect rect);
  // Fills the background and returns the text colour to draw with.
  virtual COLORREF OnFillBackground(CDC* pDC, CRect rect);
  // The grid lines at the cell's right and bottom edges.
  virtual void OnDrawBorders(CDC* pDC, CRect rect);
  virtual void OnDrawButton(CDC* pDC, CRect rectButton);
  // Widths of the borders the cell draws (left, top, right, bottom).
  virtual void OnGetBorders(CRect& rect);
  // Called when the cell's place changed (after layout or scrolling, for
  // cells on screen); rectOld is the place before, empty when unknown.
  virtual void OnPosSizeChanged(CRect rectOld);

  // ---- input hooks ----------------------------------------------------------------------------
  // A click on the value (WM_LBUTTONDOWN, WM_LBUTTONUP); TRUE when handled.
  virtual BOOL OnClickValue(UINT uiMsg, CPoint point);
  virtual BOOL OnDblClick(CPoint point);
  // Sets the cursor over the cell; TRUE when it did.
  virtual BOOL OnSetCursor() const;
  // A typed character while the cell is current and not edited; TRUE when
  // the cell took it.
  virtual BOOL PushChar(UINT nChar);
  virtual BOOL IsPushButton() const { return FALSE; }
  // Whether a drop-down button belongs to the cell.
  virtual BOOL HasButton() const;

  // ---- editing ---------------------------------------------------------------------------
  // Opens the in-place editor (the grid calls it); lptClick is the click, or null.
  virtual BOOL OnEdit(LPPOINT lptClick);
  // Reads the editor into the value; FALSE refuses the text (the editor stays).
  virtual BOOL OnUpdateValue();
  // The editor is closing; FALSE keeps it open.
  virtual BOOL OnEndEdit();
  // Creates the editor window for the rectangle; bDefaultFormat is set when
  // the editor shows the label as it is.
  virtual CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat);
  // The edit control object of a text editor (not created yet).
  virtual CEdit* NewInPlaceEdit();
  // The drop-down list editor of a cell with options.
  virtual CComboBox* CreateCombo(CWnd* pWndParent, CRect rect);
  virtual int OnAddComboBoxItem(const CString& strItem, DWORD_PTR dwData);
  // An entry was chosen in the drop-down list.
  virtual void OnSelectCombo();
  // The button: DoClickButton opens the drop-down (or what OnClickButton does).
  virtual void DoClickButton(CPoint point);
  virtual void OnClickButton(CPoint point);

  // Called by rows and the grid.
  void SetOwnerRow(CBCGPGridRow* pRow, int nColumn) {
    m_pGridRow = pRow;
    m_nIdColumn = nColumn;
  }
  void Redraw();

  void Serialize(CArchive& ar) override;

 protected:
  // State bits, kept above the flags in the same word.
  enum : DWORD {
    StReadOnly = 0x010000,
    StNoEdit = 0x020000,
    StDisabled = 0x040000,
    StChanged = 0x080000,
  };
  BOOL Bit(DWORD b) const { return (m_dwFlags & b) ? TRUE : FALSE; }
  void SetBit(DWORD b, BOOL on) { m_dwFlags = on ? (m_dwFlags | b) : (m_dwFlags & ~b); }

  // The text of the open editor (edit or combo), or the label.
  CString GetEditText() const;
  void SetEditText(const CString& text);
  // The grid's font-based text margin.
  int TextMargin() const;
  // Draws the label in the rectangle with the column's alignment.
  void DrawLabel(CDC* pDC, CRect rect, const CString& label, COLORREF clrText);
  // Whether the label does not fit the cell (for the cut-text tooltip).
  virtual BOOL IsLabelCut(CDC* pDC, CRect rect);

  _variant_t m_varValue;
  DWORD m_dwFlags = 0;  // flags (low word) and state bits

 private:
  friend class CBCGPGridCtrl;
  struct Extra;
  Extra& MakeExtra();

  int m_nIdColumn = -1;
  CBCGPGridRow* m_pGridRow = nullptr;  // not owned
  DWORD_PTR m_dwData = 0;
  std::unique_ptr<Extra> m_pExtra;  // colours, options, mask; null for most cells
};
