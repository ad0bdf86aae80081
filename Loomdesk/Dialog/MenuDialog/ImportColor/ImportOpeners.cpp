/*
 * Runs each import dialog modally as a stack object; only the colour import reports whether a
 * reload is due.
 */
#include "ImportOpeners.h"

#include "DlgImportColor.h"
#include "DlgImportStock.h"
#include "DlgImportYarn.h"

BOOL OpenColourImport() {
  CDlgImportColor dialog(nullptr);
  dialog.DoModal();
  return dialog.m_nChanged != 0 ? TRUE : FALSE;
}

void OpenStockImport() {
  CDlgImportStock dialog(nullptr);
  dialog.DoModal();
}

void OpenYarnImport() {
  CDlgImportYarn dialog(nullptr);
  dialog.DoModal();
}
