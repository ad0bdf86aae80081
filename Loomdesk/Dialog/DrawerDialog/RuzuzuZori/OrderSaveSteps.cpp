#include "OrderSaveSteps.h"

#include <glog/logging.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "AppHelpers.h"
#include "DBBarCodeRd.h"
#include "DBSizePart.h"
#include "DBWeavingOrderRd.h"
#include "HttpUrl.h"
#include "OrderReplyReading.h"
#include "StandardResult.h"
#include "StringSplit.h"
#include "TextHelpers.h"

namespace {

// Walks a list and hands over the entries that really are of type Record, skipping others. GetNext
// moves the position on before the entry is used.
template <class Record, class List, class Use>
void ForEach(const List& list, Use use) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* record = dynamic_cast<const Record*>(list.GetNext(pos))) use(*record);
}

void AppendAdded(CDBAddJianshuRecordsList& added, const CDBWeavingOrderDetailData& cell, int pieces,
                 const char16_t* reason) {
  CDBAddJianshuRecords record;
  record.nAddNum = pieces;
  record.cMainClrName = cell.cMainClrName;
  record.cMainClrInfo = cell.cMainClrInfo;
  record.cMainClrCylinder = cell.cMainClrCylinder;
  record.cMatchClrName = cell.cMatchClrName;
  record.cMatchClrInfo = cell.cMatchClrInfo;
  record.cMatchClrCylinder = cell.cMatchClrCylinder;
  record.cChiMa = cell.cChiMa;
  // A memo on the cell takes the place of the standard reason.
  record.cReason = cell.cMemo.IsEmpty() ? CString(reason) : cell.cMemo;
  added.AddCopy(record);
}

}  // namespace

// Asks the user only when the service reports orders with this style and batch. Every other
// outcome, a missing reply included, lets the save go on.
BOOL CheckStyleBatch(BOOL editing, const CStyleBatch& v) {
  // An edited order that keeps its own pair would find itself in the count, so it is not checked;
  // case does not matter.
  if (editing && v.batch.CompareNoCase(v.loadedBatch) == 0 && v.style.CompareNoCase(v.loadedStyle) == 0) return TRUE;
  if (v.batch.IsEmpty() || v.style.IsEmpty()) return TRUE;
  // Only batches that are plain whole numbers are looked up; "A7", "-3" or "1.5" pass without a
  // question.
  if (!IsNumericText(v.batch) || v.batch.Find(u'-') >= 0 || v.batch.Find(u'.') >= 0) return TRUE;
  const std::unique_ptr<CStandardResult> reply = CDBWeavingOrderRd::RequestSerialCount(v.style, v.batch);
  if (reply == nullptr || _ttoi(reply->data) <= 0) return TRUE;
  return ShowPromptBox(u"该款号已存在相同批号订单，是否继续？", MB_YESNO) == IDYES ? TRUE : FALSE;
}

int SumQuantities(const CDBWeavingOrderDetailList* cells) {
  int total = 0;
  if (cells != nullptr) ForEach<CDBWeavingOrderDetailData>(*cells, [&](const auto& cell) { total += cell.nQuantity; });
  return total;
}

// The first cell for which the service answers decides, and the pieces are not summed over cells.
// If the first request gives no answer and the second gives 40, the result is 40; a negative
// answer counts as 0.
int GetTicketedPieces(const CDBWeavingOrderDetailList* cells) {
  if (cells == nullptr) return 0;
  for (POSITION pos = cells->GetHeadPosition(); pos != nullptr;) {
    const auto* cell = dynamic_cast<const CDBWeavingOrderDetailData*>(cells->GetNext(pos));
    if (cell == nullptr) continue;
    const std::optional<int> pieces = CDBBarCodeRdData::RequestTicketedPieces(cell->ID);
    if (!pieces) continue;
    return std::max(0, *pieces);
  }
  return 0;
}

// Compares the current cells with the loaded ones and records increases only. A cell in a row
// after lastLoadedGroup counts in full; in an older row, size M going from 10 to 15 pieces gives a
// record of 5.
void BuildAddedPieces(const CDBWeavingOrderDetailList& current, const CDBWeavingOrderDetailList& loaded,
                      int lastLoadedGroup, CDBAddJianshuRecordsList& added) {
  ForEach<CDBWeavingOrderDetailData>(current, [&](const CDBWeavingOrderDetailData& cell) {
    if (cell.nRowNo > lastLoadedGroup && cell.nQuantity > 0) {
      AppendAdded(added, cell, cell.nQuantity, u"新增");
      // Leaves the lambda for this cell only; the walk goes on with the next one.
      return;
    }
    ForEach<CDBWeavingOrderDetailData>(loaded, [&](const CDBWeavingOrderDetailData& before) {
      if (before.nRowNo == cell.nRowNo && before.cChiMa == cell.cChiMa && before.nQuantity < cell.nQuantity)
        AppendAdded(added, cell, cell.nQuantity - before.nQuantity, u"追加");
    });
  });
}

void ReloadOrderHeader(int orderId, CDBWeavingOrderRd& header) { header.RequestById(orderId); }

BOOL IsStaleOrderCopy(int orderId, int copyVersion) {
  CDBWeavingOrderRd stored;
  // The id starts at 0 so that a header that was not loaded fails the comparison below and the
  // copy is not reported as stale.
  stored.ID = 0;
  ReloadOrderHeader(orderId, stored);
  return stored.ID == orderId && stored.nVersion != copyVersion ? TRUE : FALSE;
}

// Builds one weight per colour position of each cell that has pieces: the main colour first, then
// its match colours in the order of their comma-separated names.
void RecalcYarnWeights(const CDBWeavingOrderDetailList& colorRows, const CDBWeavingOrderBase& base,
                       const CDBWeavingOrderColorScaleList& scales, int multiSizeMode,
                       const std::map<CString, float>& sizeFactors, const DyeLotsInStock& dyeLots,
                       CDBWeavingOrderColorScaleWeightList& weights) {
  // In the other modes the weights stay as the caller holds them.
  if (multiSizeMode != 0) return;
  // A loss of 5 gives the factor 1.05.
  const float loss = 1.0F + static_cast<float>(base.cSunhao) / 100.0F;
  std::map<CString, std::vector<CString>> inStock;  // match colour -> dye lots, asked once each
  if (!dyeLots) LOG(INFO) << "yarn weights: no dye-lot stock to look up, match dye lots stay empty";
  // Empty answers are kept too, so a colour without stock is not asked for again. The returned
  // reference stays valid while the map grows, since std::map does not move its entries.
  auto stockOf = [&](const CString& colour) -> const std::vector<CString>& {
    auto it = inStock.find(colour);
    if (it == inStock.end()) it = inStock.emplace(colour, dyeLots ? dyeLots(colour) : std::vector<CString>{}).first;
    return it->second;
  };
  CDBWeavingOrderColorScaleWeightList rebuilt;
  ForEach<CDBWeavingOrderDetailData>(colorRows, [&](const CDBWeavingOrderDetailData& cell) {
    auto factor = sizeFactors.find(cell.cChiMa);
    // A size without a factor gets 0, so its rows are still built but weigh nothing.
    const float pct = factor != sizeFactors.end() ? factor->second : 0.0F;
    auto append = [&](const CString& position, const CString& colour, const CString& dyeLot) {
      CDBWeavingOrderColorScaleWeight weight;
      weight.nRowNo = cell.nRowNo;
      weight.nJianshu = cell.nQuantity;
      weight.cChiMa = cell.cChiMa;
      weight.cSewei = position;
      weight.cSehao = colour;
      weight.cCylinder = dyeLot;
      weight.cSunhao = base.cSunhao;
      const float percent = scales.GetPercent(position) * pct * loss;
      weight.fPercent = static_cast<double>(percent);
      // With a share of 60, a size factor of 1 and a loss of 5, the percentage is about 63, and a
      // dGWeight of 200 gives about 126.
      weight.fWeight = weight.fPercent * cell.dGWeight / 100;
      if (weight.nJianshu > 0) rebuilt.AddCopy(weight);
    };
    append(u"主色", cell.cMainClrName, cell.cMainClrCylinder);
    std::vector<CString> matches;
    std::vector<CString> rowLots;
    SplitByComma(cell.cMatchClrName, matches);
    SplitByComma(cell.cMatchClrCylinder, rowLots);
    for (size_t k = 0; k < matches.size(); ++k) {
      // The row's lots carry no colour of their own, so each is tried against this colour's stock.
      // With the lots "A1,B2" and only B2 in stock, the colour gets B2; without a hit its lot
      // stays empty.
      const std::vector<CString>& stock = stockOf(matches[k]);
      CString lot;
      for (const CString& candidate : rowLots)
        if (std::find(stock.begin(), stock.end(), candidate) != stock.end()) {
          lot = candidate;
          break;
        }
      CString position;
      // The position text is also the key GetPercent is asked with, so it must be spelled as in
      // the share list, counting from 1.
      position.Format(u"配色%d", static_cast<int>(k + 1));
      append(position, matches[k], lot);
    }
  });
  // The caller's list is left alone until all cells are done.
  weights.CopyList(&rebuilt);
}

// Makes sure the share list fits the order's colours, mending the cases with a single colour
// itself and sending the user to the weight settings for the rest.
BOOL CheckYarnShares(const CString& mainColour, const CString& matchColours, double perWeight,
                     CDBWeavingOrderColorScaleList& scales) {
  if (scales.IsEmpty()) {
    if (mainColour.IsEmpty()) {
      ShowPromptBox(u"主色为空！", MB_OK);
      return FALSE;
    }
    // A single colour needs no input from the user: it takes the whole 100 percent.
    if (matchColours.IsEmpty()) {
      CDBWeavingOrderColorScale share;
      share.cSehao = mainColour;
      share.cSewei = u"主色";
      share.cPercent = 100.0;
      share.bMainClr = 1;
      scales.AddCopy(share);
      return TRUE;
    }
    // Missing shares for several colours stop the save only when a weight per piece is given, as
    // only then is there something to divide.
    if (perWeight > 0) {
      ShowPromptBox(u"色纱占比数据还未设置，请点击[更多功能->重量设置]进行设置", MB_OK);
      return FALSE;
    }
    return TRUE;
  }
  auto* first = dynamic_cast<CDBWeavingOrderColorScale*>(scales.GetHead());
  if (first == nullptr) return TRUE;
  if (!mainColour.IsEmpty() && matchColours.IsEmpty()) {
    // With one colour left, the first share just takes its new name; its percentage stays.
    first->cSehao = mainColour;
    return TRUE;
  }
  std::vector<CString> parts;
  SplitByComma(matchColours, parts);
  // The main colour must stand first, followed by one share per match colour, so two match colours
  // need three shares.
  if (first->cSehao == mainColour && static_cast<INT_PTR>(parts.size()) == scales.GetCount() - 1) return TRUE;
  ShowPromptBox(u"颜色发生变化，请点击[更多功能->重量设置]重新设置色纱比", MB_OK);
  return FALSE;
}

// Fills an empty chart from the default scheme, then adds zero rows for order sizes the scheme
// lacks. If the scheme covers S and M and the order has M and L, L gets a row with 0 at each
// position that already has one.
void ApplyDefaultSizeScheme(CWeavSizeMgnData& chart, const CDBSizeSchemeInfoList& schemeRows,
                            const std::set<CString>& orderSizes, int orderId) {
  if (!chart.m_rows.IsEmpty()) return;
  constexpr char16_t kDefaultScheme[] = u"默认方案";
  chart.m_schemeName = kDefaultScheme;
  ForEach<CDBSizeSchemeInfoData>(schemeRows, [&](const CDBSizeSchemeInfoData& scheme) {
    if (scheme.cSchemeName != CString(kDefaultScheme)) return;
    CDBWeavSizeDatas row;
    row.cScheme = scheme.cSchemeName;
    row.cPosition = scheme.cPosition;
    row.cSize = scheme.cSize;
    row.fData = scheme.fData;
    row.cRemark = scheme.cRemark;
    row.iSort = scheme.iSort;
    row.nWeavID = orderId;
    // Scheme name, position and size join the chart's lists as a loaded row's do.
    chart.AddMeasurement(row);
  });
  LOG(INFO) << "size chart: " << chart.m_rows.ToJson().ToUtf8();
  // Taken after the scheme rows have joined, so that the sizes they cover are passed over below.
  const std::vector<CString> chartSizes = chart.m_sizes;
  for (const CString& size : orderSizes) {
    if (std::find(chartSizes.begin(), chartSizes.end(), size) != chartSizes.end()) continue;
    for (const auto& [position, remark] : chart.m_parts) {
      // The position's first row serves as the pattern for scheme name, remark and sort number.
      const CDBWeavSizeDatas* first = nullptr;
      ForEach<CDBWeavSizeDatas>(chart.m_rows, [&](const CDBWeavSizeDatas& row) {
        if (first == nullptr && row.cPosition == position) first = &row;
      });
      if (first == nullptr) continue;
      CDBWeavSizeDatas row;
      row.cScheme = first->cScheme;
      row.cPosition = first->cPosition;
      row.cRemark = first->cRemark;
      row.iSort = first->iSort;
      row.cSize = size;
      row.fData = 0;
      row.nWeavID = orderId;
      // Goes straight into the rows and not through AddMeasurement, which would also touch the
      // part list this loop is walking.
      chart.m_rows.AddCopy(row);
    }
  }
  LOG(INFO) << "size chart: " << chart.m_rows.ToJson().ToUtf8();
}

void ApplyDefaultSizeScheme(CWeavSizeMgnData& chart, const std::set<CString>& orderSizes, int orderId) {
  // Checked here as well, so that a chart that is already filled costs no request.
  if (!chart.m_rows.IsEmpty()) return;
  CDBSizeSchemeInfoList schemeRows;
  // A failed read is only logged; the chart is then built from whatever the list holds.
  if (!schemeRows.RequestList()) LOG(INFO) << "size chart: the size schemes could not be read";
  ApplyDefaultSizeScheme(chart, schemeRows, orderSizes, orderId);
}
