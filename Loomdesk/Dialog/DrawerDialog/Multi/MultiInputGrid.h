// The input grid of the multi-order page: one row per field, with the caption,
// the value and the field key (hidden) in three columns. Rows are found by
// their key ignoring case.
#pragma once

#include <vector>

#include "BCGPGridCtrl.h"
#include "CString.h"

class CMultiInputGrid : public CBCGPGridCtrl {
 public:
  enum Column { CaptionColumn, ValueColumn, KeyColumn, NumberOfColumns };

  // The three columns; call once the window exists.
  void SetupColumns();
  // A row for the field at the end.
  void AddField(const CString& key, const CString& caption);
  // The row index of the key, -1 when none.
  int FindRowByKey(const CString& key) const;
  CString KeyOfRow(int row) const;
  // The value text of the key's row; empty when there is none.
  CString GetInputValue(const CString& key) const;
  BOOL SetInputValue(const CString& key, const CString& text);
  // The drop-down options of the key's row (the old ones removed first).
  BOOL SetInputOptions(const CString& key, const std::vector<CString>& options);
  std::vector<CString> GetInputOptions(const CString& key) const;

 private:
  CBCGPGridItem* ValueItem(const CString& key) const;
};
