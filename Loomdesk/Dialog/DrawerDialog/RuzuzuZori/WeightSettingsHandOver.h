// 重量设置 of the order entry page: the checks before the colour proportions dialog opens, what the
// page hands it (colour groups from the colour x size matrix, weight settings, shares and the
// weights as the service sent them, loss included) and what it takes back after OK.
#pragma once

#include <set>

#include "CString.h"
#include "DBWeavingOrderColorScale.h"

class CBCGPGridCtrl;
class CDlgBCGGrid;
class CDlgColorScale;
class CWnd;

// The page's parts the hand-over reads and writes.
struct WeightSettingsPage {
  CDlgBCGGrid* pGridColorInfo = nullptr;   // left matrix panel: the colour cells of each row
  CDlgBCGGrid* pGridColorSizes = nullptr;  // right matrix panel: one cell per size with the pieces
  std::set<CString> setOrderSizes;
  int bOpenExisting = 0;
  CString weaveOrder;
  CBCGPGridCtrl* pHeaderGrid = nullptr;  // its fPerWeight and fWasteYarnWeight
  CDBWeavingOrderBase* pOrderBase = nullptr;
  CDBWeavingOrderColorScaleList* pColorScales = nullptr;
  CDBWeavingOrderColorScaleWeightList* pWeights = nullptr;
  int* pMultiSizeMode = nullptr;
};

// Header values: 0 or empty when the header has no such field.
double GetPerWeight(const WeightSettingsPage& page);
// Also writes "%.4f" into the gWeight cell of every row of both matrix panels.
void SetPerWeight(WeightSettingsPage& page, double perWeight);
CString GetWasteYarnWeight(const WeightSettingsPage& page);
void SetWasteYarnWeight(WeightSettingsPage& page, const CString& text);

// FALSE, after the red tip, when the dialog must not open (no rows, no main colour in row 0).
BOOL CheckWeightSettingsRows(const WeightSettingsPage& page);
// Everything the dialog needs before it runs.
void HandOverToColorScale(const WeightSettingsPage& page, CDlgColorScale& dialog);
// The dialog's results after IDOK.
void TakeOverFromColorScale(WeightSettingsPage& page, const CDlgColorScale& dialog);
// The whole command: nothing changes unless the dialog ends with IDOK. The dialog's result, 0 when
// it did not open.
INT_PTR RunWeightSettings(WeightSettingsPage& page, CWnd* parent);
