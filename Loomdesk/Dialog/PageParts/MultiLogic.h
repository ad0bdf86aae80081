// Scan input shared by the multi-order page and its ticket lists: the owner
// window, the text collected from the scanner, and the handler of a whole scan.
#pragma once

#include <deque>

#include "CString.h"

class CWnd;

// The owner's timer that ends a scan: characters further apart form none.
inline constexpr UINT_PTR kScanTimerId = 10;
inline constexpr UINT kScanTimerMs = 50;

// The character a key-down types into a scan code; 0 for a key that types none.
// Letters come upper case, keypad digits as digits, "-", "." and "/" as typed.
char16_t ScanCharOfKey(UINT key);

class CMultiLogic {
 public:
  explicit CMultiLogic(CWnd* owner = nullptr) : m_pOwner(owner) {}
  virtual ~CMultiLogic() = default;
  CMultiLogic(const CMultiLogic&) = delete;
  CMultiLogic& operator=(const CMultiLogic&) = delete;

  // A completed scan text.
  virtual void OnScanText(const CString& text) = 0;

  // One key-down. A character (not held with Ctrl or Alt) restarts the owner's timer and is added; Enter
  // hands the text over. TRUE when the key was a character or Enter.
  BOOL CollectKey(UINT key);
  // The owner's timer fired: what was collected forms no scan.
  void OnScanTimer();
  // Hands a completed text over. While a scan is handled a new one waits and
  // follows in order; the handler is never entered twice.
  void HandOverScan(CString text);

  const CString& ScanBuffer() const { return m_scanBuffer; }
  BOOL IsHandlingScan() const { return m_bHandling; }
  void SetCollectorOwner(CWnd* owner) { m_pOwner = owner; }

 protected:
  CWnd* m_pOwner;  // not owned
  CString m_scanBuffer;

 private:
  void StartTimer();
  void StopTimer();
  std::deque<CString> m_waiting;
  BOOL m_bHandling = FALSE;
};
