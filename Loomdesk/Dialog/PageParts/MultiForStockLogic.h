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

  // The text of one key from the scanner or the keyboard: a printable text is collected (timer 10
  // of the owner restarted, 30 ms); Enter ("\r") hands the collected text to OnScanInput and
  // starts again. Nothing without an owner.
  void OnScanKey(const CString& keyText);
  // Timer 10: the pause ended the code; what was collected is dropped.
  void OnScanTimer(UINT id);
  const CString& CollectedText() const { return m_strScanBuffer; }

  static constexpr UINT kScanTimer = 10;
  static constexpr UINT kScanPauseMs = 30;

  void SetCollectorOwner(CWnd* owner) { m_pOwner = owner; }
  CWnd* CollectorOwner() const { return m_pOwner; }

 protected:
  CWnd* m_pOwner;  // not owned
  CString m_strScanBuffer;
};
