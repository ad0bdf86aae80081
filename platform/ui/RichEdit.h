// Rich edit messages beyond CRichEditCtrl's members: lines, character and
// paragraph formats (the link effect, the line spacing), undo and paste
// queries. Send them to the control; cut, copy, paste, clear and undo are
// WM_CUT, WM_COPY, WM_PASTE, WM_CLEAR and WM_UNDO, and a paste inserts plain text.
#pragma once

#include "Types.h"
#include "WinTypes.h"

inline constexpr UINT EM_CANUNDO = 0x00C6;
inline constexpr UINT EM_LINEFROMCHAR = 0x00C9;  // wParam: a character index, -1 the selection's start
inline constexpr UINT EM_LINEINDEX = 0x00BB;     // wParam: a line, -1 the selection's; -1 beyond the last
inline constexpr UINT EM_LINELENGTH = 0x00C1;    // wParam: a character index of the line
inline constexpr UINT EM_CANPASTE = WM_USER + 50;
inline constexpr UINT EM_SETCHARFORMAT = WM_USER + 68;  // wParam SCF_SELECTION, lParam CHARFORMAT2*
inline constexpr UINT EM_SETPARAFORMAT = WM_USER + 71;  // lParam PARAFORMAT2*
inline constexpr WPARAM SCF_SELECTION = 0x0001;

inline constexpr DWORD CFM_LINK = 0x00000020;
inline constexpr DWORD CFE_LINK = 0x00000020;
inline constexpr DWORD PFM_LINESPACING = 0x00000100;

// Only the link effect is kept: the selection gets it, or loses it.
struct CHARFORMAT2 {
  UINT cbSize = sizeof(CHARFORMAT2);
  DWORD dwMask = 0;
  DWORD dwEffects = 0;
};

struct PARAFORMAT2 {
  UINT cbSize = sizeof(PARAFORMAT2);
  DWORD dwMask = 0;
  LONG dyLineSpacing = 0;     // with rule 5: twentieths of a line (26 for 1.3 lines)
  BYTE bLineSpacingRule = 0;  // 0 single, 5 dyLineSpacing / 20 lines
};
