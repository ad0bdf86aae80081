// A cell that opens a pop-up dialog (by runtime class and dialog template)
// and shows the drop-down button area while it is not edited (see
// GridPopupButtonArea.h). The date pop-up cells use it with
// CDlgPopupDateTime and template 1202.
#pragma once

#include "BCGPGridPopupDlgItem.h"
#include "BCGPRect.h"

class CBCGPGridPopupDlgItem_Ex1 : public CBCGPGridPopupDlgItem {
  DECLARE_DYNCREATE(CBCGPGridPopupDlgItem_Ex1)

 public:
  // nResize and bRightAlign go to the library item (0 and 0: a fixed pop-up at the cell's left).
  CBCGPGridPopupDlgItem_Ex1(const CString& strValue, CRuntimeClass* pDlgClass, UINT nIDTemplate, int nResize,
                            int bRightAlign);
  ~CBCGPGridPopupDlgItem_Ex1() override;

  void OnDrawValue(CDC* pDC, CRect rect) override;
  BOOL OnClickValue(UINT uiMsg, CPoint point) override;
  void OnPosSizeChanged(CRect rectOld) override;
  // The library closes the pop-up, then the cell is drawn again.
  void ClosePopupDlg(LPCTSTR lpszEditValue, BOOL bOK, DWORD_PTR dwUserData) override;

  const CBCGPRect& GetButtonArea() const { return m_rectButton; }

 protected:
  CBCGPGridPopupDlgItem_Ex1();

  CBCGPRect m_rectButton;
};
