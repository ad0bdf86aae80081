// The input method context of a window: the text an input method is still
// composing (the preedit), as the Windows input method manager reports it.
#pragma once

#include "Types.h"
#include "WinTypes.h"

using HIMC = void*;

inline constexpr DWORD GCS_COMPSTR = 0x0008;
inline constexpr LONG IMM_ERROR_NODATA = -1;
inline constexpr LONG IMM_ERROR_GENERAL = -2;

// The window's context (null for a window that is gone).
HIMC ImmGetContext(HWND hWnd);
BOOL ImmReleaseContext(HWND hWnd, HIMC hIMC);
// GCS_COMPSTR: the composition in UTF-16. With a null buffer or a length of 0
// the byte length it needs; otherwise the bytes copied. IMM_ERROR_GENERAL for
// other kinds or a null context.
LONG ImmGetCompositionStringW(HIMC hIMC, DWORD dwIndex, void* lpBuf, DWORD dwBufLen);
