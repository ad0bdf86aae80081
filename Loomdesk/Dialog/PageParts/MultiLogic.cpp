#include "MultiLogic.h"

#include <utility>

#include "KeyState.h"
#include "Wnd.h"

char16_t ScanCharOfKey(UINT key) {
  if (key >= '0' && key <= '9') return static_cast<char16_t>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<char16_t>(key);
  if (key >= 0x60 && key <= 0x69) return static_cast<char16_t>(u'0' + (key - 0x60));  // keypad digits
  switch (key) {
    case 0x6D:  // keypad minus
    case 0xBD:  // minus
      return u'-';
    case 0x6E:  // keypad decimal
    case 0xBE:  // period
      return u'.';
    case 0x6F:  // keypad divide
    case 0xBF:  // slash
    case 0x2F:  // slash as the toolkit's key code gives it
      return u'/';
    default:
      return 0;
  }
}

void CMultiLogic::StartTimer() {
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SetTimer(kScanTimerId, kScanTimerMs, nullptr);
}

void CMultiLogic::StopTimer() {
  if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->KillTimer(kScanTimerId);
}

BOOL CMultiLogic::CollectKey(UINT key) {
  if (key == VK_RETURN) {
    StopTimer();
    // Taken and emptied before the hand-over: a scan made meanwhile starts afresh.
    CString text = std::exchange(m_scanBuffer, CString());
    if (!text.IsEmpty()) HandOverScan(std::move(text));
    return TRUE;
  }
  // A shortcut (Ctrl+A, Alt+...) is the user's, never part of a scan.
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  const char16_t ch = ScanCharOfKey(key);
  if (ch == 0) return FALSE;
  StartTimer();
  m_scanBuffer += ch;
  return TRUE;
}

void CMultiLogic::OnScanTimer() {
  StopTimer();
  m_scanBuffer.Empty();
}

void CMultiLogic::HandOverScan(CString text) {
  if (text.IsEmpty()) return;
  m_waiting.push_back(std::move(text));
  if (m_bHandling) return;
  m_bHandling = TRUE;
  while (!m_waiting.empty()) {
    const CString next = std::move(m_waiting.front());
    m_waiting.pop_front();
    OnScanText(next);
  }
  m_bHandling = FALSE;
}
