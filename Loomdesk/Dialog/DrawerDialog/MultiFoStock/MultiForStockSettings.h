// The per-user options of the batch stock pages: one section of the user's Loomdesk.ini per
// kind, every value a text ("TRUE"/"FALSE" for flags, "%d" for numbers).
#pragma once

#include "CString.h"
#include "WinTypes.h"

struct MultiForStockSettings {
  BOOL m_bShowBarCode = FALSE;
  CString m_strWidthInput;    // edit 4020
  CString m_strWidthBarcode;  // edit 4021
  BOOL m_bAsPackage = FALSE;
  BOOL m_bScanWeight = FALSE;
  BOOL m_bShowCurRecord = TRUE;
  BOOL m_bPrintWhenSave = FALSE;
  BOOL m_bMergeKuan = FALSE;
  BOOL m_bIgnoreSize = FALSE;
  BOOL m_bShowJianshu = FALSE;
  BOOL m_bInputWeight = TRUE;
  int m_nGridTopPixels = 0;
  int m_nBarTopPixels = 0;
  int m_nAutoSaveSize = 0;
  BOOL m_bPreviewBeforePrint = FALSE;

  // "MultiForStock_RK", "_CK", "_FH", "_TH"; "" for a kind outside 0..3.
  static CString SectionOf(int kind);
  // "%s\用户文件\订单\Loomdesk.ini" of the user base folder.
  static CString FileOf(const CString& userBaseFolder);
  // Every key of the kind's section with its read rule; nothing for a kind without a section.
  void Load(int kind, const CString& file);
  void Save(int kind, const CString& file) const;
};
