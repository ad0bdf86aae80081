/*
 * Holds an order's yarn settings, colour shares and yarn weights as records and does the
 * arithmetic on them. Each record class takes its fields from one macro list in the header, which
 * serves declaration, reset and registration alike, so a new field belongs in that list. Copying
 * runs through CopyKeepingOrder, and the lists store copies of what they are given.
 * CalcSizePercents turns a row of sizes into factors around a base size, and SumWeight adds up
 * stored weights.
 */
#include "DBWeavingOrderColorScale.h"

#include <memory>
#include <vector>

#include "DBDataDic.h"

IMPLEMENT_DYNCREATE(CDBWeavingOrderBase, CDataMid)
IMPLEMENT_DYNCREATE(CDBWeavingOrderColorScale, CDataMid)
IMPLEMENT_DYNCREATE(CDBWeavingOrderColorScaleWeight, CDataMid)

namespace {

// Every field but the target's nOrderId.
template <class Record>
void CopyKeepingOrder(Record& target, const Record& source) {
  if (&target == &source) return;
  // Both values are saved before CopyFrom can replace them and put back afterwards: a target of
  // order 7 that copies a record of order 3 still belongs to order 7.
  const int order = target.nOrderId;
  const int type = target.GetDataType();
  target.CopyFrom(&source);
  target.nOrderId = order;
  target.SetDataType(type);
}

// The new element starts with nOrderId 0 and Copy keeps the target's value, so a list copy does
// not carry the source's order number. A caller that needs one sets it afterwards.
template <class Element, class List>
void AppendCopy(List& list, const Element& source) {
  auto copy = std::make_unique<Element>();
  copy->Copy(source);
  list.AddTail(copy.release());
}

}  // namespace

CDBWeavingOrderBase::CDBWeavingOrderBase() {
  CDBWeavingOrderBase::Reset();
  CDBWeavingOrderBase::RegisterFields();
}
void CDBWeavingOrderBase::Reset() { LOOM_RESET_FIELDS(LOOM_WEAVING_ORDER_BASE_FIELDS); }
void CDBWeavingOrderBase::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAVING_ORDER_BASE_FIELDS); }
void CDBWeavingOrderBase::Copy(const CDBWeavingOrderBase& other) { CopyKeepingOrder(*this, other); }

CDBWeavingOrderColorScale::CDBWeavingOrderColorScale() {
  CDBWeavingOrderColorScale::Reset();
  CDBWeavingOrderColorScale::RegisterFields();
}
void CDBWeavingOrderColorScale::Reset() { LOOM_RESET_FIELDS(LOOM_WEAVING_ORDER_COLOR_SCALE_FIELDS); }
void CDBWeavingOrderColorScale::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAVING_ORDER_COLOR_SCALE_FIELDS); }
void CDBWeavingOrderColorScale::Copy(const CDBWeavingOrderColorScale& other) { CopyKeepingOrder(*this, other); }

CDBWeavingOrderColorScaleWeight::CDBWeavingOrderColorScaleWeight() {
  CDBWeavingOrderColorScaleWeight::Reset();
  CDBWeavingOrderColorScaleWeight::RegisterFields();
}
void CDBWeavingOrderColorScaleWeight::Reset() { LOOM_RESET_FIELDS(LOOM_WEAVING_ORDER_COLOR_SCALE_WEIGHT_FIELDS); }
void CDBWeavingOrderColorScaleWeight::RegisterFields() {
  LOOM_REGISTER_FIELDS(LOOM_WEAVING_ORDER_COLOR_SCALE_WEIGHT_FIELDS);
}
void CDBWeavingOrderColorScaleWeight::Copy(const CDBWeavingOrderColorScaleWeight& other) {
  CopyKeepingOrder(*this, other);
}

void CDBWeavingOrderColorScaleWeight::CalcSizePercents(const std::vector<CString>& sizes, const CString& baseSize,
                                                       float stepPercent, std::map<CString, float>& factors) {
  // When no size matches, the first one serves as the base. When the base size occurs twice, the
  // last occurrence counts.
  int base = 0;
  for (int k = 0; k < static_cast<int>(sizes.size()); ++k)
    if (sizes[k] == baseSize) base = k;
  const float up = 1.0f + stepPercent / 100.0f;
  const float down = 1.0f - stepPercent / 100.0f;
  // For S, M, L, XL with base M and step 5 the factors are 0.95, 1, 1.05 and 1.05 * 1.05 = 1.1025.
  // At most one of the two inner loops runs for a size, and neither runs for the base.
  for (int k = 0; k < static_cast<int>(sizes.size()); ++k) {
    float factor = 1.0f;
    for (int step = base; step < k; ++step) factor *= up;
    for (int step = k; step < base; ++step) factor *= down;
    factors.emplace(sizes[k], factor);
  }
}

BOOL CDBWeavingOrderColorScaleWeight::CalcSizePercents(const CString& baseSize, const CString& factoryCode,
                                                       float stepPercent, std::map<CString, float>& factors) {
  CDBDataDicList entries;
  // factors stays untouched on this way out. A dictionary that is read but has no entries still
  // gives TRUE and adds nothing.
  if (!entries.RequestList(u"成衣尺码", factoryCode)) return FALSE;
  std::vector<CString> sizes;
  for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;)
    if (const auto* entry = dynamic_cast<const CDBDataDicData*>(entries.GetNext(pos)))
      sizes.push_back(entry->cTreeName);
  CalcSizePercents(sizes, baseSize, stepPercent, factors);
  return TRUE;
}

void CDBWeavingOrderColorScaleList::AddCopy(const CDBWeavingOrderColorScale& share) {
  AppendCopy<CDBWeavingOrderColorScale>(*this, share);
}

// A colour that is found may itself have a share of 0, so the result 0 does not prove that the
// position is missing.
float CDBWeavingOrderColorScaleList::GetPercent(const CString& colourPosition) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* share = dynamic_cast<const CDBWeavingOrderColorScale*>(GetNext(pos));
    if (share != nullptr && share->cSewei == colourPosition) return static_cast<float>(share->cPercent);
  }
  return 0.0f;
}

void CDBWeavingOrderColorScaleWeightList::AddCopy(const CDBWeavingOrderColorScaleWeight& weight) {
  AppendCopy<CDBWeavingOrderColorScaleWeight>(*this, weight);
}

void CDBWeavingOrderColorScaleWeightList::CopyList(const CDBWeavingOrderColorScaleWeightList* other) {
  // A list copied onto itself must stop here, since DeleteAll would empty the source before the
  // loop reads it.
  if (other == nullptr || other == this) return;
  DeleteAll();
  for (POSITION pos = other->GetHeadPosition(); pos != nullptr;)
    if (const auto* weight = dynamic_cast<const CDBWeavingOrderColorScaleWeight*>(other->GetNext(pos)))
      AddCopy(*weight);
}

double CDBWeavingOrderColorScaleWeightList::SumWeight(int nRowNo, const CString& size, BOOL withLoss) const {
  double sum = 0.0;
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* weight = dynamic_cast<const CDBWeavingOrderColorScaleWeight*>(GetNext(pos));
    if (weight == nullptr || weight->nRowNo != nRowNo || weight->cChiMa != size) continue;
    // fWeight includes the loss, and the division takes it out with the record's own cSunhao: 105
    // at 5 percent gives 105 / 1.05 = 100.
    sum += withLoss ? weight->fWeight : weight->fWeight / (weight->cSunhao / 100.0 + 1.0);
  }
  return sum;
}
