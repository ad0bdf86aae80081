// Choosing a combo box item by its text.
#pragma once

#include "CString.h"

// Trims the text; an empty text clears the combo box's selection. Otherwise
// selects the first item whose text equals it (letter case counts) and
// changes nothing when none does. Works with any combo box class that has
// GetCount, GetLBText and SetCurSel, so this layer needs no widget headers.
template <class ComboBox>
void SelectComboByText(ComboBox* pCombo, CString text) {
  if (!pCombo) return;
  text.Trim();
  if (text.IsEmpty()) {
    pCombo->SetCurSel(-1);
    return;
  }
  const int count = pCombo->GetCount();
  for (int i = 0; i < count; ++i) {
    CString item;
    pCombo->GetLBText(i, item);
    if (item == text) {
      pCombo->SetCurSel(i);
      return;
    }
  }
}
