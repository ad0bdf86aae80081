/*
 * Carries the weight settings between the order page and the colour proportions dialog.
 * RunWeightSettings checks the matrix, copies the page's values into the dialog, runs it and
 * copies the results back only after IDOK. The page is reached through pointers that may be null,
 * and most steps skip a part that is absent. The multi-size flag decides which way the weights
 * return: as a list of weights, or as single values in the header and matrix.
 */
#include "WeightSettingsHandOver.h"

#include <map>
#include <vector>

#include "AppHelpers.h"
#include "BCGPGridItem.h"
#include "ColorScaleCalc.h"
#include "DlgBCGGrid.h"
#include "DlgColorScale.h"
#include "InputGrid.h"
#include "StringSplit.h"
#include "Variant.h"

namespace {

// A missing grid or field gives an empty text, which _wtof turns into 0 for the callers.
CString HeaderText(const WeightSettingsPage& page, const CString& key) {
  if (!page.pHeaderGrid) return CString();
  CBCGPGridItem* item = GetInputGridValueItem(page.pHeaderGrid, key);
  return item ? loom::bcg::VariantToText(item->GetValue()) : CString();
}

// The pieces of a colour piece list padded with empty texts up to `count`.
std::vector<CString> Padded(const CString& text, size_t count) {
  std::vector<CString> pieces;
  SplitByComma(text, pieces);
  // Only grows the list, so names and lots can be indexed by the position of a number even when
  // fewer of them were typed.
  if (pieces.size() < count) pieces.resize(count);
  return pieces;
}

GridTableMap PanelRows(CDlgBCGGrid* panel) {
  GridTableMap rows;
  if (panel) panel->GetTableData(rows);
  return rows;
}

}  // namespace

double GetPerWeight(const WeightSettingsPage& page) { return _wtof(HeaderText(page, u"fPerWeight")); }

void SetPerWeight(WeightSettingsPage& page, double perWeight) {
  if (page.pHeaderGrid) SetInputGridDouble(page.pHeaderGrid, u"fPerWeight", perWeight);
  CString text;
  text.Format(u"%.4f", perWeight);
  for (CDlgBCGGrid* panel : {page.pGridColorInfo, page.pGridColorSizes}) {
    if (!panel) continue;
    for (const auto& [key, row] : PanelRows(panel)) panel->SetCellText(text, static_cast<int>(key), u"gWeight");
  }
}

// An empty header field comes out as "0.0000", not as an empty text.
CString GetWasteYarnWeight(const WeightSettingsPage& page) {
  CString text;
  text.Format(u"%.4lf", _wtof(HeaderText(page, u"fWasteYarnWeight")));
  return text;
}

void SetWasteYarnWeight(WeightSettingsPage& page, const CString& text) {
  if (page.pHeaderGrid) SetInputGridDouble(page.pHeaderGrid, u"fWasteYarnWeight", _wtof(text));
}

BOOL CheckWeightSettingsRows(const WeightSettingsPage& page) {
  if (!page.pGridColorInfo) return FALSE;
  const GridTableMap rows = PanelRows(page.pGridColorInfo);
  if (rows.empty()) {
    ShowColoredTip(u"请输入颜色信息后操作", kTipRed, 2);
    return FALSE;
  }
  // The map is ordered by row key, so begin() is the topmost row that has data.
  if (CellText(rows.begin()->second, u"MainColor").IsEmpty()) {
    ShowColoredTip(u"首行主色不能为空", kTipRed, 2);
    return FALSE;
  }
  return TRUE;
}

void HandOverToColorScale(const WeightSettingsPage& page, CDlgColorScale& dialog) {
  const GridTableMap rows = PanelRows(page.pGridColorInfo);
  const GridTableMap sizeRows = PanelRows(page.pGridColorSizes);
  // Works on a local copy so that a page without an order base hands over default values instead
  // of needing a check at each use.
  CDBWeavingOrderBase base;
  if (page.pOrderBase) base.Copy(*page.pOrderBase);
  dialog.m_bNewOrder = page.bOpenExisting ? 0 : 1;
  dialog.m_fPerWeight = GetPerWeight(page);
  dialog.m_strDifference.Format(u"%.2f", base.cDifference);
  dialog.m_strBaseSize = base.cBaseSize;
  dialog.m_strOrderNo = page.weaveOrder;
  dialog.m_base.Copy(base);
  dialog.m_strWasteYarn = GetWasteYarnWeight(page);
  if (!rows.empty()) {
    const GridRowMap& first = rows.begin()->second;
    CString loss;
    loss.Format(u"%.2f", base.cSunhao);
    dialog.SetColorInput(CellText(first, u"MainColor"), CellText(first, u"MatchColor"), loss,
                         CellText(first, u"MainColorInfo"), CellText(first, u"MatchColorInfo"), page.pColorScales);
  }
  dialog.m_mapColorGroups.clear();
  for (const auto& [key, row] : rows) {
    const CString mainColor = CellText(row, u"MainColor");
    if (mainColor.IsEmpty()) continue;
    std::map<CString, int> pieces;
    // Both panels use the same row key, which is how a colour row finds its piece counts. A row
    // without a partner keeps an empty map.
    if (const auto sizes = sizeRows.find(key); page.pGridColorSizes && sizes != sizeRows.end()) {
      for (const CString& size : page.setOrderSizes)
        if (const int count = CellInt(sizes->second, size); count > 0) pieces[size] = count;
    }
    // The main colour is the first entry of its group and the match colours follow in typed order.
    // They all carry the row's piece counts.
    std::vector<ColorScaleEntry> group{
        {mainColor, CellText(row, u"MainColorInfo"), CellText(row, u"MainColorNo"), pieces}};
    std::vector<CString> numbers;
    SplitByComma(CellText(row, u"MatchColor"), numbers);
    const std::vector<CString> names = Padded(CellText(row, u"MatchColorInfo"), numbers.size());
    const std::vector<CString> lots = Padded(CellText(row, u"MatchColorNo"), numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i) group.push_back({numbers[i], names[i], lots[i], pieces});
    // Group keys count from 1 without gaps, since rows lacking a main colour were skipped above:
    // rows 0, 1 and 2 with row 1 empty give groups 1 and 2.
    const int groupKey = static_cast<int>(dialog.m_mapColorGroups.size()) + 1;
    dialog.m_mapColorGroups.emplace(groupKey, std::move(group));
  }
  dialog.m_setSizes = page.setOrderSizes;
  // Either source is enough to turn the mode on; a new order leaves the dialog's own setting
  // alone.
  if (page.bOpenExisting)
    dialog.m_bMultiSizeMode =
        (page.pOrderBase ? page.pOrderBase->bMultiSizeMode : 0) | (page.pMultiSizeMode ? *page.pMultiSizeMode : 0);
  dialog.m_weights.DeleteAll();
  dialog.m_weights.CopyList(page.pWeights);
}

void TakeOverFromColorScale(WeightSettingsPage& page, const CDlgColorScale& dialog) {
  if (page.pColorScales) dialog.GetScales(page.pColorScales);
  int multiSize = 0;
  if (page.pOrderBase) {
    page.pOrderBase->cSunhao = dialog.GetSunhao();
    page.pOrderBase->cBaseSize = dialog.m_strBaseSize;
    page.pOrderBase->cDifference = _wtof(dialog.m_strDifference);
  }
  // In multi-size mode the list replaces the page's weights and the header values stay untouched.
  // Otherwise the two single values are written and the list stays.
  if (dialog.m_bMultiSizeMode) {
    multiSize = 1;
    if (page.pWeights) {
      page.pWeights->DeleteAll();
      page.pWeights->CopyList(&dialog.m_weights);
    }
  } else {
    SetWasteYarnWeight(page, dialog.m_strWasteYarn);
    SetPerWeight(page, dialog.m_fPerWeight);
  }
  // Written in both modes, so leaving multi-size mode also clears the page's flag.
  if (page.pMultiSizeMode) *page.pMultiSizeMode = multiSize;
  if (page.pOrderBase) {
    // Only these fields are taken over one by one; copying the whole base would also overwrite
    // order data the dialog was not asked to change.
    CDBWeavingOrderBase& base = *page.pOrderBase;
    base.fWeightWarningPecent = dialog.m_base.fWeightWarningPecent;
    base.fWeightWarning = dialog.m_base.fWeightWarning;
    base.fWeightWarningFlag = dialog.m_base.fWeightWarningFlag;
    base.fWeightWarningEanble = dialog.m_base.fWeightWarningEanble;
    base.fWeightSingle = dialog.m_base.fWeightSingle;
    base.fWeightSingleEnable = dialog.m_base.fWeightSingleEnable;
    base.bMultiSizeMode = multiSize;
  }
}

// The dialog object must outlive DoModal, because the results are read from its members after the
// window has closed.
INT_PTR RunWeightSettings(WeightSettingsPage& page, CWnd* parent) {
  if (!CheckWeightSettingsRows(page)) return 0;
  CDlgColorScale dialog(parent);
  HandOverToColorScale(page, dialog);
  const INT_PTR result = dialog.DoModal();
  if (result == IDOK) TakeOverFromColorScale(page, dialog);
  return result;
}
