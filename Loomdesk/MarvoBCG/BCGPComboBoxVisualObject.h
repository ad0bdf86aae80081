// A visual container object hosting a drop-down list (a period choice beside
// a tile's charts): the combo box is made when the container makes its
// windows, with the object's text as its grey prompt.
#pragma once

#include "BCGPChart.h"
#include "BCGPComboBox.h"

class CBCGPComboBoxVisualObject : public CBCGPWndHostVisualObject {
  DECLARE_DYNCREATE(CBCGPComboBoxVisualObject)

 public:
  CBCGPComboBoxVisualObject(CBCGPVisualContainerCtrl* pContainer = nullptr, UINT nID = 0);
  ~CBCGPComboBoxVisualObject() override;

  // The hosted window as a combo box; null when none is hosted or it is another kind.
  CBCGPComboBox* GetComboBox() const;

 protected:
  // A combo box of the object's window class (which must derive from
  // CBCGPComboBox; otherwise nothing), or a plain one without a class.
  CWnd* OnCreateWnd(const CRect& rect, UINT nID, CWnd* pParent) override;
};
