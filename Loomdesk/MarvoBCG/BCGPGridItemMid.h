// CBCGPGridItemMid: the base cell of the program's grids. Reals can carry a
// format of their own, list cells step through their options by typed
// letter, and a list choice can be appended to the text instead of
// replacing it.
#pragma once

#include "BCGPGridItem.h"

class CBCGPGridItemMid : public CBCGPGridItem {
  DECLARE_SERIAL(CBCGPGridItemMid)

 public:
  CBCGPGridItemMid();
  CBCGPGridItemMid(const _variant_t& varValue, DWORD_PTR dwData = 0, LPCTSTR lpszEditMask = nullptr,
                   LPCTSTR lpszEditTemplate = nullptr, LPCTSTR lpszValidChars = nullptr);
  ~CBCGPGridItemMid() override;

  // Switches the cell's own real format on or off; the format becomes the
  // single format when `type` is a single, the double format when a double.
  void SetNumberFormat(BOOL bUse, CString format, const _variant_t& type);

  CString FormatItem() override;
  BOOL OnDblClick(CPoint point) override;
  void OnSelectCombo() override;
  BOOL PushChar(UINT nChar) override;
  BOOL TextToVar(const CString& strText) override;

  virtual void SetAppendSelection(BOOL bAppend) { m_bAppendSelection = bAppend; }
  virtual BOOL GetAppendSelection() const { return m_bAppendSelection; }

  BOOL m_bOwnFormat = FALSE;
  CString m_strFormatFloat;
  CString m_strFormatDouble;
  BOOL m_bAppendSelection = FALSE;

 private:
  // The editor's text becomes `text` (or the value, without an editor), then OnUpdateValue.
  void TakeText(const CString& text);
};
