// CBCGPGridRow: one row of the grid, holding one item per column (owned).
// The row id is given when the row is added (its index at that time) and
// stays with the row; the row index is its place among all rows.
#pragma once

#include <vector>

#include "BCGPGridTypes.h"
#include "CString.h"
#include "Object.h"
#include "Variant.h"

class CBCGPGridCtrl;
class CBCGPGridItem;
class CDC;

// What the item of a waiting place will hold, told without making it (CBCGPGridRow::ReadWaitingValue),
// for the readers of whole columns: sorting, filtering, sums. Either a text (the item's value would
// be a VT_BSTR of it) or a value of another type, a real with the format of its label.
struct CBCGPGridWaitingValue {
  const CString* text = nullptr;     // lives as long as the row's cells
  _variant_t value;                  // without a text
  const char16_t* format = nullptr;  // a VT_R8 value's label format (printf form); nullptr: the rows' formats

  // The item's value (a copy of the text as VT_BSTR).
  _variant_t GetValue() const { return text ? _variant_t(*text) : value; }
  // The text of the value (the text itself, else its conversion), as the item's value gives it.
  CString GetValueText() const;
  // The item's label (CBCGPGridItem::GetLabel).
  CString GetLabel() const;
};

class CBCGPGridRow : public CObject {
  DECLARE_SERIAL(CBCGPGridRow)

 public:
  // nBlockSize is accepted for the callers' sake (items are kept in one array).
  explicit CBCGPGridRow(int nColumnsNum = 0, DWORD_PTR dwData = 0, int nBlockSize = 10);
  ~CBCGPGridRow() override;

  // ---- items ------------------------------------------------------------------------
  // A row of a virtual grid makes its items when they are first asked for.
  int GetItemCount() const {
    if (m_bVirtualPending) const_cast<CBCGPGridRow*>(this)->MakeVirtualItems();
    return static_cast<int>(m_arrRowItems.size());
  }
  CBCGPGridItem* GetItem(int nColumn) const;
  // Appends an item (owned from now on); its column is its position.
  void AddItem(CBCGPGridItem* pItem);
  // Puts the item (owned from now on) at the column and deletes the one there.
  // FALSE (and the new item deleted) when the column is outside the row.
  BOOL ReplaceItem(int nColumn, CBCGPGridItem* pItem, BOOL bRedraw = FALSE, BOOL bRepos = FALSE);

  // ---- items made on demand ------------------------------------------------------------------
  // Gives a row without items nColumns places whose items are made when first asked for, by the
  // grid's item maker (CBCGPGridCtrl::SetDeferredItemMaker), so that a large table costs items
  // only for the cells that are shown or read. FALSE when the row already has items.
  BOOL DeferItems(int nColumns);
  // Whether some places still wait for their items.
  BOOL HasDeferredItems() const { return m_nDeferredItems > 0 ? TRUE : FALSE; }
  // Makes every item still waiting.
  void MakeDeferredItems();
  // Puts the item (owned from now on) into a waiting place: the item maker's call. FALSE (and the
  // item deleted) when the place is outside the row or not waiting.
  BOOL SetDeferredItem(int nColumn, CBCGPGridItem* pItem);
  // A word for the item maker (where the row's cells come from), apart from the row's data.
  DWORD_PTR GetItemSource() const { return m_dwItemSource; }
  void SetItemSource(DWORD_PTR dwSource) { m_dwItemSource = dwSource; }
  // The value of a waiting place as its item would hold it, told by the grid's value reader
  // (CBCGPGridCtrl::SetDeferredValueReader) without making the item. FALSE when the place has
  // its item, lies outside the row or the reader cannot tell: GetItem makes the item then.
  BOOL ReadWaitingValue(int nColumn, CBCGPGridWaitingValue& value) const;
  // The item in the column when it is made; null for a waiting place (nothing is made).
  CBCGPGridItem* GetMadeItem(int nColumn) const {
    return nColumn >= 0 && nColumn < static_cast<int>(m_arrRowItems.size())
               ? m_arrRowItems[static_cast<size_t>(nColumn)]
               : nullptr;
  }
  // The label of the cell in the column: its item's, or a waiting place's told by the value
  // reader. FALSE (the label empty) without an item in the column.
  BOOL GetCellLabel(int nColumn, CString& strLabel) const;

  // ---- reuse ----------------------------------------------------------------------------------
  // For a row taken out of its grid (CBCGPGridCtrl::TakeAllRows): deletes its items and makes it
  // again a row as this class's constructor makes it, without items, data, state or grid, so that
  // a refill can add it instead of a new one. TRUE only when every member of the row's class was
  // set so; a class of its own members overrides this, else the row must be deleted. A row with
  // sub-rows or under another row is left as it is (FALSE).
  virtual BOOL Recycle();

  // ---- identity and data --------------------------------------------------------------------
  int GetRowId() const { return m_nIdRow; }
  void SetRowId(int nId) { m_nIdRow = nId; }
  // The row index (place among all rows), -1 when not in a grid.
  int GetRowIndex() const { return m_nIndex; }
  DWORD_PTR GetData() const { return m_dwData; }
  void SetData(DWORD_PTR dwData) { m_dwData = dwData; }
  CBCGPGridCtrl* GetOwnerList() const { return m_pWndList; }
  void SetOwnerList(CBCGPGridCtrl* pWndList) { m_pWndList = pWndList; }

  // ---- sub-rows ---------------------------------------------------------------------------
  // A row that may hold sub-rows (a group of rows under it); off by default.
  void AllowSubItems(BOOL bAllow = TRUE) { m_bAllowSubItems = bAllow ? TRUE : FALSE; }
  BOOL IsGroup() const { return m_bAllowSubItems; }
  // Appends the row (owned from now on, with its own sub-rows) as the last sub-row. In a grid it
  // is placed after this row's last descendant; a row not yet added takes its sub-rows along
  // when it is. FALSE (the row not taken) when this row allows no sub-rows or pItem is in a grid
  // or under another row already.
  BOOL AddSubItem(CBCGPGridRow* pItem, BOOL bRedraw = TRUE);
  // The sub-rows in order; bRecursive counts their sub-rows too.
  int GetSubItemsCount(BOOL bRecursive = FALSE) const;
  CBCGPGridRow* GetSubItem(int nIndex) const;
  const std::vector<CBCGPGridRow*>& GetSubItems() const { return m_arrSubItems; }
  // The row this one is a sub-row of, or null for a top-level row.
  CBCGPGridRow* GetParent() const { return m_pParent; }
  // Whether the row lies somewhere below this one.
  BOOL IsSubItem(const CBCGPGridRow* pRow) const;
  // 0 for a top-level row, 1 for its sub-rows, ….
  int GetHierarchyLevel() const;
  // A group shows its sub-rows while expanded (the default).
  void Expand(BOOL bExpand = TRUE);
  BOOL IsExpanded() const { return m_bExpanded; }
  // Whether every row above this one is expanded.
  BOOL IsParentExpanded() const;
  // Every sub-row, to the deepest, takes the check state (those without a check box excepted).
  void CheckSubItems(int nCheck);
  // The rows above this one take their state from their sub-rows: 1 when all are checked, 0 when
  // none is, else 2; a parent without sub-rows that have check boxes keeps its own.
  void UpdateParentCheckbox();
  // This row's state from its sub-rows, by the same rule.
  void UpdateCheckFromSubItems();

  // ---- state ------------------------------------------------------------------------------
  void Enable(BOOL bEnable = TRUE);
  BOOL IsEnabled() const { return m_bEnabled; }
  BOOL IsSelected() const;
  // The row's check box (with the grid's check boxes on): 0 clear, 1 checked, 2 some of its
  // sub-rows checked.
  void SetCheck(int nCheck) { m_nCheck = nCheck; }
  int GetCheck() const { return m_nCheck; }
  // Whether the row has a check box at all (rows can go without one).
  void AllowCheckBox(BOOL bAllow = TRUE) { m_bHasCheckBox = bAllow; }
  BOOL HasCheckBox() const { return m_bHasCheckBox; }
  // Whether the row is shown (rows that are not are left out of the layout).
  virtual BOOL IsItemVisible() const { return TRUE; }
  // The row on screen, in client coordinates (empty when scrolled away or hidden).
  CRect GetRect() const;

  // ---- hooks --------------------------------------------------------------------------------
  // Draws the row's cells into the row rectangle (the grid has clipped the
  // DC to the list area). The default draws every visible column's item,
  // clipped to its part of the list (left-frozen, scrolled or right-frozen).
  virtual void OnDrawItems(CDC* pDC, CRect rect);
  // A double click in the row: the item under the point (its OnDblClick).
  virtual BOOL OnDblClick(CPoint point);
  // The item under a client point, or null.
  virtual CBCGPGridItem* HitTest(CPoint point, GridClickArea* pnArea = nullptr) const;

  void Serialize(CArchive& ar) override;

  // The global formats of single and double values ("%.2f" …); empty: the
  // values' own text conversion.
  static CString m_strFormatFloat;
  static CString m_strFormatDouble;

  // Set by the grid.
  int m_nVisibleIndex = -1;  // place among the shown rows, -1 when not shown

 protected:
  // Recycle's part for this class's members; FALSE (nothing changed) for a row with sub-rows or
  // under another row.
  BOOL ResetRow();

 private:
  friend class CBCGPGridCtrl;
  std::vector<CBCGPGridItem*> m_arrRowItems;  // owned
  CBCGPGridCtrl* m_pWndList = nullptr;        // not owned
  DWORD_PTR m_dwData = 0;
  int m_nIdRow = -1;
  int m_nIndex = -1;
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  bool m_bVirtualPending = false;  // a virtual row whose items are not made yet
  void MakeVirtualItems();
  int m_nDeferredItems = 0;  // places of m_arrRowItems still null, waiting for the item maker
  DWORD_PTR m_dwItemSource = 0;
  CBCGPGridItem* MakeDeferredItem(int nColumn);
  BOOL m_bHasCheckBox = TRUE;
  BOOL m_bAllowSubItems = FALSE;
  BOOL m_bExpanded = TRUE;
  CBCGPGridRow* m_pParent = nullptr;         // not owned
  std::vector<CBCGPGridRow*> m_arrSubItems;  // owned while the row is in no grid, else the grid's
};
