// Scan input shared by the multi-order page and its ticket list: the owner
// window, the text collected from the scanner, and the handler of a whole scan.
#pragma once

#include "CString.h"

class CWnd;

class CMultiLogic {
 public:
  explicit CMultiLogic(CWnd* owner = nullptr) : m_pOwner(owner) {}
  virtual ~CMultiLogic() = default;

  // A completed scan text.
  virtual void OnScanText(const CString& text) = 0;

 protected:
  CWnd* m_pOwner;  // not owned
  CString m_scanBuffer;
};
