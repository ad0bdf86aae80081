// An input-grid cell for a password: it shows, copies and tells tooltips only the mask, edits in a
// password field and keeps the typed text for the page to read with GetSecret.
#pragma once

#include "BCGPGridItem.h"

class CGridPasswordItem : public CBCGPGridItem {
 public:
  CGridPasswordItem();

  // The text as typed (or as the page set it); never shown.
  const CString& GetSecret() const { return m_strSecret; }
  void SetSecret(const CString& text, BOOL bRedraw = TRUE);

  // A text value becomes the secret; the cell keeps showing only the mask.
  BOOL SetValue(const _variant_t& varValue, BOOL bRedraw = TRUE) override;
  CString FormatItem() override;
  BOOL OnUpdateValue() override;
  CWnd* CreateInPlaceEdit(CRect rectEdit, BOOL& bDefaultFormat) override;

 private:
  CString m_strSecret;
};
