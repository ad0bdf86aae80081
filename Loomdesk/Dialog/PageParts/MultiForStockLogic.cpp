/*
 * Collects key texts into one scan until Enter hands it over, each printable text restarting the
 * timer whose expiry empties the buffer.
 */
#include "MultiForStockLogic.h"

#include "Wnd.h"

void CMultiForStockLogic::OnScanKey(const CString& keyText) {
  if (!m_pOwner) return;
  if (keyText == u"\r") {
    if (m_pOwner->GetSafeHwnd()) m_pOwner->KillTimer(kScanTimer);
    // Copied and emptied first, so keys arriving while OnScanInput runs start a new scan.
    const CString code = m_strScanBuffer;
    m_strScanBuffer.Empty();
    OnScanInput(code);
    return;
  }
  bool printable = !keyText.IsEmpty();
  for (int i = 0; i < keyText.GetLength(); ++i)
    if (keyText.GetAt(i) < 0x20 || keyText.GetAt(i) == 0x7F) printable = false;
  if (!printable) return;
  if (m_pOwner->GetSafeHwnd()) m_pOwner->SetTimer(kScanTimer, kScanPauseMs, nullptr);
  m_strScanBuffer += keyText;
}

void CMultiForStockLogic::OnScanTimer(UINT id) {
  if (id != kScanTimer || !m_pOwner) return;
  if (m_pOwner->GetSafeHwnd()) m_pOwner->KillTimer(kScanTimer);
  m_strScanBuffer.Empty();
}
