// The scan input shared by the batch stock page and its scan panes: the owner window, the text
// collected from the scanner, and the handler of a whole scan.
#pragma once

#include "CString.h"

class CWnd;

class CMultiForStockLogic {
 public:
  explicit CMultiForStockLogic(CWnd* owner = nullptr) : m_pOwner(owner) {}
  virtual ~CMultiForStockLogic() = default;
  CMultiForStockLogic(const CMultiForStockLogic&) = delete;
  CMultiForStockLogic& operator=(const CMultiForStockLogic&) = delete;

  // A completed scan text.
  virtual void OnScanInput(const CString& text) = 0;

  void SetCollectorOwner(CWnd* owner) { m_pOwner = owner; }
  CWnd* CollectorOwner() const { return m_pOwner; }

 protected:
  CWnd* m_pOwner;  // not owned
  CString m_strScanBuffer;
};
