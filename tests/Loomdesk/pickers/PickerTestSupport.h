// What the picker tests share: a page panel with one pop-up column built as
// pages build it, and the test dictionary category on the service.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DBDataDic.h"
#include "DBTreeClassSet.h"
#include "DlgBCGGrid.h"
#include "GridCtrlTableAttributeOp.h"
#include "WaitUntil.h"

namespace pickerstest {

inline const CString kPickerOldValue = u"旧值";

// The page's panel over the user style `key`: `field` is a kind-14 column of the picker
// class, `rowCount` rows hold kPickerOldValue in it and an empty "cMemo".
inline std::unique_ptr<CDlgBCGGrid> MakePopupColumnPanel(CWnd& page, const CString& key, const CString& field,
                                                         CRuntimeClass* picker, int rowCount) {
  auto panel = std::make_unique<CDlgBCGGrid>(nullptr);
  EXPECT_TRUE(panel->CreateTab(CDlgBCGGrid::IDD, &page, nullptr));
  GridPopupColumn column;
  column.strField = field;
  column.pPopupClass = picker;
  column.nDialogId = 879;  // the search pop-ups
  panel->m_vecPopupColumns.push_back(column);
  panel->SetTableConfigName(key);
  CGridCtrlTableAttributeOp::GetInstance()->AddTestKey(key);
  tag_GridCtrl_TableAtrri attr;
  EXPECT_TRUE(CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, &attr, 0));
  GridTableMap rows;
  for (int r = 0; r < rowCount; ++r) {
    GridRowSetCell(rows[r], field, kPickerOldValue, 6, 14);
    GridRowSetCell(rows[r], u"cMemo", u"", 6);
  }
  panel->SetTableAttr(attr, 0);
  panel->SetTableData(rows);
  panel->RefreshGrid(TRUE);
  panel->MoveWindow(0, 0, 600, 300);
  panel->ShowWindow(SW_SHOW);
  loom::testing::PumpEvents();
  return panel;
}

// The id of the dictionary category `name` on the service (added when missing), with the
// categories and its entries cached; 0 when it cannot be had.
inline int EnsureDictionaryCategory(const CString& name) {
  if (!CDBTreeClassSet::RequestByCategory(name) && !CDBTreeClassSet::RequestAddRoot(name, u"DEMO01")) return 0;
  CDBTreeClassSetList* categories = CDBTreeClassSetList::GetShared();
  if (!categories->RequestList()) return 0;
  const CDBTreeClassSet* found = categories->FindByCategory(name);
  if (!found) return 0;
  CDBDicTreeItemList::GetShared()->RequestCategory(name);
  return static_cast<int>(found->ID);
}

// The code of the first-level entry at `place` (counted from 1 in cache order) of the cached
// category; empty for 0 (the first level itself) or a place past the end.
inline CString FirstLevelCode(const CString& category, int place) {
  const CDBDicTreeItem* cached = CDBDicTreeItemList::GetShared()->FindByCategory(category);
  for (int i = 0, seen = 0; place > 0 && cached && i < cached->m_entries.GetCount(); ++i) {
    const CDBDataDicData* e = cached->m_entries.GetAtIndex(i);
    if (e->cTreeCode.GetLength() == kDicCodeStep && ++seen == place) return e->cTreeCode;
  }
  return CString();
}

}  // namespace pickerstest
