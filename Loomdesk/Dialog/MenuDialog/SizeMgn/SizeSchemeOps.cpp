/*
 * Stores the new parts and the changed part order held in a SizeChartState. InsertNewParts sets
 * m_bPartsInserted, which makes UpdatePartSort refresh the shared list and reset the flag, so the
 * insert belongs first.
 */
#include "SizeSchemeOps.h"

#include "AppHelpers.h"
#include "PageHost.h"

BOOL InsertNewParts(SizeChartState& state, const CString& failureMessage) {
  if (state.m_newParts.empty()) return TRUE;
  CDBSizePartList parts;
  NewPartRecords(parts, state.m_newParts, PageHost().g_factoryCode);
  if (!parts.RequestAdd()) {
    ShowColoredTip(failureMessage, kTipRed, 2);
    return FALSE;
  }
  // Cleared after success alone, so a failed post keeps its parts for another try.
  state.m_newParts.clear();
  state.m_bPartsInserted = TRUE;
  return TRUE;
}

void UpdatePartSort(SizeChartState& state) {
  CDBSizePartList* shared = CDBSizePartList::GetShared();
  CDBSizePartList changes;
  const BOOL changed = PartSortChanges(changes, state.m_partOrder, *shared, PageHost().g_factoryCode);
  if (changed && !changes.RequestUpdateSort())
    ShowTipPopup(u"数据保存成功，更新部位顺序失败！", 2, 2);
  else
    ShowColoredTip(u"更新成功", kTipBlue, 2);
  if (state.m_bPartsInserted || changed) {
    shared->RequestList();
    state.m_bPartsInserted = FALSE;
  }
}
