// A number cell whose label is empty when the value is zero (integers equal
// to 0, reals within 1e-6 of 0); other values show as CBCGPGridItemMid does.
#pragma once

#include "BCGPGridItemMid.h"

class CBCGPHideZeroItem : public CBCGPGridItemMid {
  DECLARE_DYNCREATE(CBCGPHideZeroItem)

 public:
  CBCGPHideZeroItem(const _variant_t& varValue, DWORD_PTR dwData = 0, LPCTSTR lpszEditMask = nullptr,
                    LPCTSTR lpszEditTemplate = nullptr, LPCTSTR lpszValidChars = nullptr);

  CString GetLabel() override;

  // Whether a value counts as zero here.
  static bool IsZeroValue(const _variant_t& value);

 protected:
  CBCGPHideZeroItem();
};
