// The input grid of the multi-order page: an entry grid (CJumpGrid) of one row
// per field, with the caption, the value and the field key (hidden) in three
// columns, made by the input-grid functions. Rows are found by their key
// ignoring case; a hidden row keeps its value for the page.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "CString.h"
#include "InputGrid.h"
#include "JumpGrid.h"

class CBCGPGridItem;

class CMultiInputGrid : public CJumpGrid {
 public:
  enum Column { CaptionColumn, ValueColumn, KeyColumn = kInputGridKeyColumn, NumberOfColumns };

  // The row index of the key, -1 when none.
  int FindRowByKey(const CString& key) const;
  CString KeyOfRow(int row) const;
  // Whether the key's row is shown; FALSE without the row.
  BOOL IsFieldShown(const CString& key) const;
  BOOL IsFieldEditable(const CString& key) const;
  BOOL IsFieldRequired(const CString& key) const;
  // The value text of the key's row; empty when there is none.
  CString GetInputValue(const CString& key) const;
  BOOL SetInputValue(const CString& key, const CString& text);
  // The number with two decimals; a cell that shows that text already is left as it is.
  BOOL SetInputDouble(const CString& key, double value);
  // The drop-down options of the key's row (the old ones removed first).
  BOOL SetInputOptions(const CString& key, const std::vector<CString>& options);
  std::vector<CString> GetInputOptions(const CString& key) const;
  CBCGPGridItem* ValueItem(const CString& key) const;

  // The worker cell: the staff pop-up listing the provider's rows, with 添加 and
  // 管理 only when manage; the commands go to onCommand.
  static std::unique_ptr<CBCGPGridItem> MakeStaffPopupItem(BOOL manage, std::function<void(UINT_PTR, LPARAM)> onCommand,
                                                           std::function<int(UINT_PTR rows, LPARAM)> rowProvider);
  // The order cell: the order pop-up, fetching its own list.
  static std::unique_ptr<CBCGPGridItem> MakeOrderPopupItem();
  // The date cell with its calendar pop-up.
  static std::unique_ptr<CBCGPGridItem> MakeDatePopupItem();

 private:
  CBCGPGridCtrl* Self() const { return const_cast<CMultiInputGrid*>(this); }
};
