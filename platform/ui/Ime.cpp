/*
 * Answers Windows input method calls from the composition text kept in the window's state, using
 * the window handle itself as the context, so nothing is allocated or freed.
 */
#include "Ime.h"

#include <algorithm>
#include <cstring>

#include "Wnd.h"
#include "WndState_p.h"

HIMC ImmGetContext(HWND hWnd) {
  CWnd* wnd = CWnd::FromHandle(hWnd);
  return wnd && wnd->State() ? static_cast<HIMC>(hWnd) : nullptr;
}

BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC) { return hWnd && hIMC == static_cast<HIMC>(hWnd) ? TRUE : FALSE; }

LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, void* lpBuf, DWORD dwBufLen) {
  if (!hIMC || dwIndex != GCS_COMPSTR) return IMM_ERROR_GENERAL;
  CWnd* wnd = CWnd::FromHandle(static_cast<HWND>(hIMC));
  if (!wnd || !wnd->State()) return IMM_ERROR_GENERAL;
  const QString& text = wnd->State()->imeComposition;
  const DWORD bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
  if (!lpBuf || dwBufLen == 0) return static_cast<LONG>(bytes);
  // A short buffer gets a cut-off text without a terminating zero; lengths count bytes, so three
  // UTF-16 units need 6.
  const DWORD n = std::min(bytes, dwBufLen);
  std::memcpy(lpBuf, text.utf16(), n);
  return static_cast<LONG>(n);
}
