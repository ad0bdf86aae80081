// What the piece-rate and the shipping statement pages do alike with their add/deduct items and
// grids: an item added through the pop-up, the ticked items deleted after a question, the items
// shown, and the question before a tab with rows closes.
#pragma once

#include <vector>

#include "StatementItem.h"
#include "WinTypes.h"

class CDlgBCGGrid;

// The pop-up of the kind (1 piece-rate, 2 shipping); TRUE when an item was added.
BOOL AddStatementItem(int kind, std::vector<StatementItem>& items);
// The items ticked in the grid, removed after "确定删除%d条款项？"; TRUE when they were.
BOOL DeleteTickedStatementItems(CDlgBCGGrid* itemGrid, std::vector<StatementItem>& items);
void ShowStatementItems(CDlgBCGGrid* itemGrid, const std::vector<StatementItem>& items);
// 1 (the tab stays) when either grid holds rows and the user answers no, else 0.
LRESULT AskBeforeClosingStatementPage(const CDlgBCGGrid* recordGrid, const CDlgBCGGrid* itemGrid);
