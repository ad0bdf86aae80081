/*
 * Copies a live panel's column layout, merges the cached field settings into that copy and hands
 * it back before the rows reload.
 */
#include "FieldSettingsReapply.h"

#include "GridFieldSetMgr.h"

BOOL ReapplyFieldSettings(CDlgBCGGrid* panel, int screen, const CString& tableKey) {
  if (!panel || !panel->GetSafeHwnd()) return FALSE;
  tag_GridCtrl_TableAtrri attr;
  if (!panel->GetTableAttrFromGrid(attr)) return FALSE;
  CGridFieldSetMgr::GetGridFieldSetCache()->ApplyToTableAttri(screen, tableKey, &attr, nullptr);
  panel->SetTableAttr(attr, 2);
  panel->ReloadGrid(TRUE);
  return TRUE;
}
