// The per-user options of the multi-order pages, one INI section per direction.
#pragma once

#include "CString.h"
#include "WinTypes.h"

struct MultiSettings {
  BOOL m_bShowBarCode = TRUE;
  BOOL m_bAsPackage = FALSE;
  BOOL m_bScanWeight = FALSE;
  BOOL m_bShowCurRecord = FALSE;
  BOOL m_bPrintProduct = FALSE;
  CString m_lastProcess;
  BOOL m_bPrintWhenSave = FALSE;
  BOOL m_bInputYarn = FALSE;
  BOOL m_bIgnoreSize = FALSE;
  BOOL m_bInputWeight = TRUE;
  int m_nBarTopPixels = 0;
  BOOL m_bPreviewBeforePrint = FALSE;
  BOOL m_bAutoChangeAssignee = FALSE;
  BOOL m_bAutoChangeKeyboard = FALSE;  // its own shared section
  BOOL m_bUseMachineWeight = FALSE;    // a remembered control value
  BOOL m_bShowCountGrid = TRUE;        // not stored

  // "MultiSR_Send" for mode 0, "MultiSR_Recv" for mode 1.
  static CString SectionOf(int mode);
  // Every stored key of the mode's section and the keyboard switch.
  void Load(int mode);
  // The mode's section; the keyboard switch is written where it is changed.
  void Save(int mode) const;
  // The keyboard switch, written at once when it is changed.
  void SaveAutoKeyboard() const;
};

// The section and key of the keyboard switch shared with the other scanning pages.
inline constexpr char16_t kAutoKeyboardSection[] = u"AUTO_CHANGE_KEYBOARD";
