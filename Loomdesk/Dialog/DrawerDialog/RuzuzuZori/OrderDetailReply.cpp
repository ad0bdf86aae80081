/*
 * Fills the order entry page's records and lists straight from a detail reply. Targets gathers
 * references to the loaded parts and to the page's own members, and ParseOrderDetail writes
 * through them section by section, so nothing has to be copied back afterwards. It empties no list
 * beforehand, so the caller must pass fresh targets when they are to hold this order alone.
 */
#include "OrderDetailReply.h"

#include <memory>

#include "OrderReplyReading.h"

namespace {

// A member missing from an element keeps the scratch record's default.
constexpr auto kKeep = CObjectReflectJson::MissingMember::Keep;

// A missing or non-numeric cost leaves the text as it was, such as the initial "0.00".
void ReadCost(const rapidjson::Value& data, const char* name, CString& text) {
  double value = 0.0;
  if (order_reply::ReadNumber(data, name, value)) text.Format(u"%.2f", value);
}

}  // namespace

COrderDetailTargets COrderDetailLoaded::Targets(CDBWeavingOrderBase& base, CDBWeavingOrderColorScaleList& scales,
                                                CDBWeavingOrderColorScaleWeightList& storedWeights) {
  // The values are matched to the struct by position. Neighbours such as the colour rows and the
  // detail cells share a type, so a swapped pair would still compile.
  return {m_orderRd,   base,           m_listColorRows,   m_listDetailCells,     m_setOrderSizes, m_nLastRowIndex,
          scales,      m_listWeights,  storedWeights,     m_listAddPiecesLoaded, m_listProcess,   m_nLastProcessId,
          m_sizeChart, m_strWagesCost, m_strMaterialCost, m_strOrderTotal};
}

int ParseOrderDetail(const rapidjson::Value& reply, const COrderDetailTargets& t, int* pOrderId) {
  using namespace order_reply;
  // Without usable data the targets and *pOrderId stay untouched.
  const rapidjson::Value* data = SuccessData(reply);
  if (data == nullptr) return 0;
  ReadObject(*data, "rd", t.m_orderRd, kKeep);
  ReadObject(*data, "base", t.m_orderBase, kKeep);
  // Must follow the reading of the base, which supplies the id.
  if (Member(*data, "base") != nullptr && pOrderId != nullptr) *pOrderId = t.m_orderBase.nOrderId;

  ForEachRecord<CDBWeavingOrderDetailData>(ArrayMember(*data, "details"), kKeep, [&](CDBWeavingOrderDetailData& cell) {
    // The index starts at -1 in COrderDetailLoaded, so three new colour rows leave it at 2.
    if (GroupCellIntoRows(t.m_listColorRows, cell)) ++t.m_nLastRowIndex;
    t.m_setOrderSizes.insert(cell.cChiMa);
    t.m_listDetailCells.AddCopy(cell);
  });
  AppendAll<CDBWeavingOrderColorScale>(*data, "scales", t.m_colorScales, kKeep);
  ForEachRecord<CDBWeavingOrderColorScaleWeight>(ArrayMember(*data, "weights"), kKeep,
                                                 [&](CDBWeavingOrderColorScaleWeight& weight) {
                                                   // The weight is stored as sent before the next line
                                                   // changes it; both lists copy from the same scratch
                                                   // record.
                                                   t.m_listStoredWeights.AddCopy(weight);
                                                   weight.fWeight = weight.fWeight / (weight.cSunhao / 100 + 1);
                                                   t.m_listWeights.AddCopy(weight);
                                                 });
  AppendAll<CDBAddJianshuRecords>(*data, "ajsrList", t.m_listAddPiecesLoaded, kKeep);
  ForEachRecord<CDBProset_WeavData>(ArrayMember(*data, "prosetWeavList"), kKeep,
                                    [&](const CDBProset_WeavData& setting) {
                                      auto copy = std::make_unique<CDBProset_WeavData>();
                                      copy->Copy(setting);
                                      // The list receives the bare pointer; the unique_ptr guards
                                      // the copy only until this hand-over.
                                      t.m_listProcess.AddTail(copy.release());
                                      // A step without a successor ends the chain; should several
                                      // have none, the last one read counts.
                                      if (setting.nNextProcessID <= 0) t.m_nLastProcessId = setting.nProcessID;
                                    });
  ForEachRecord<CDBWeavSizeDatas>(ArrayMember(*data, "weavSizeDatasList"), kKeep,
                                  [&](const CDBWeavSizeDatas& row) { t.m_sizeChart.AddMeasurement(row); });
  ReadCost(*data, "wagesCost", t.m_strWagesCost);
  ReadCost(*data, "materialCost", t.m_strMaterialCost);
  ReadCost(*data, "orderTotalPrice", t.m_strOrderTotal);
  return 0;
}
