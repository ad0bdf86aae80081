/*
 * Holds and clears the multi-order page's working data. LoadOrder replaces the current order's
 * data and leaves entered tickets alone, while totals, kept input and yarn rows are keyed by order
 * code. scanList ties a ticket code to its order, so RemoveOrder relies on it to find the tickets
 * to drop.
 */
#include "MultiForChild.h"

#include <algorithm>
#include <memory>

#include "DBTransceiveRecords.h"
#include "DBWeavingOrderAllData.h"
#include "HttpUrl.h"
#include "StandardResult.h"

bool IsCountEntryKey(const CString& code) { return code.Find(countEntryMarker) >= 0; }

int CountTicketPieces(const TicketMap& tickets, bool allSizes, int colourGroup, const CString& size) {
  int pieces = 0;
  for (const auto& [code, record] : tickets) {
    // With entries of one group holding 3 pieces in M, 4 in m and 5 in L, size M gives 7 and
    // allSizes gives 12.
    if (IsCountEntryKey(code) || record.nSeZu != colourGroup) continue;
    if (!allSizes && record.cChiMa.CompareNoCase(size) != 0) continue;
    pieces += record.pieces;
  }
  return pieces;
}

void CMultiForChild::Reset(BOOL all, const CString& keepOrder) {
  currentTickets.clear();
  scanList.clear();
  orderInputs.clear();
  yarnRows.clear();
  if (!all) {
    scanTotals.clear();
    return;
  }
  colourRows.DeleteAll();
  orderSizes.clear();
  sizeWeightSums.clear();
  recordedCodes.clear();
  unitWeight = 0.0;
  std::map<CString, OrderScanTotals> kept;
  // Copied out before the map is replaced; a keepOrder without totals leaves the map empty.
  if (auto it = scanTotals.find(keepOrder); it != scanTotals.end()) kept.emplace(it->first, it->second);
  scanTotals = std::move(kept);
}

void CMultiForChild::LoadOrder(const CDBWeavingOrderAllDataInfo& order) {
  colourRows.CopyList(order.colorRows);
  orderSizes = order.sizeSet;
  orderSizeList = order.sizes;
  sizeWeightSums.clear();
  for (int i = 0; i < order.detailSumWeight.GetCount(); ++i) {
    const CDBWeavingOrderDetailData* cell = order.detailSumWeight.GetAtIndex(i);
    if (cell) sizeWeightSums.push_back({cell->cChiMa, cell->cMainClrName, cell->cMatchClrName, cell->fWeight});
  }
  recordedCodes.clear();
  for (const CString& code : order.transCodeList) recordedCodes[code] = 0;
}

void CMultiForChild::RemoveOrder(const CString& orderCode) {
  if (orderCode.IsEmpty()) return;
  // A ScanRecord holds no order code, so each ticket is erased while its scanList pair is still at
  // hand; a ticket without a pair stays.
  std::erase_if(scanList, [&](const std::pair<CString, CString>& entry) {
    if (entry.second != orderCode) return false;
    currentTickets.erase(entry.first);
    return true;
  });
  scanTotals.erase(orderCode);
  orderInputs.erase(orderCode);
  yarnRows.erase(orderCode);
}

void CMultiForChild::ClearAfterSave() {
  scanList.clear();
  scanTotals.clear();
  orderInputs.clear();
  yarnRows.clear();
}

void CMultiForChild::LoadTransCodes(std::map<CString, int>& codes, const CString& orderCode, long long processId,
                                    int recordType) {
  if (orderCode.IsEmpty()) return;
  std::vector<CString> texts;
  // A failed request leaves codes as it was; a code already in the map is set back to 0.
  if (!CDBTransceiveRecordsData::RequestWeavTransCodes(orderCode, processId, recordType, texts)) return;
  for (const CString& text : texts) {
    if (!text.IsEmpty()) codes[text] = 0;
  }
}
