/*
 * Joins the size scheme headers and info rows requested from the service into schemes that hold
 * their own sizes, parts and rows, and turns edited schemes back into record lists. LoadSchemes
 * requests both lists and Join matches them by name, passing each row through AddMeasurement,
 * which keeps m_sizes and m_parts in step with m_rows. The part order is a separate list:
 * BuildPartOrder fills and numbers it from one scheme, and PartSortChanges compares it with the
 * shared parts. Records go into a list as fresh copies, which that list then owns.
 */
#include "SizeMgnData.h"

#include <glog/logging.h>

#include <algorithm>
#include <memory>

#include "DBListHelpers.h"

namespace {
// Compares the name only, so a known part met again with another remark keeps its first remark.
bool HasPart(const std::vector<SizePartPair>& parts, const CString& name) {
  return std::any_of(parts.begin(), parts.end(), [&](const SizePartPair& part) { return part.first == name; });
}
}  // namespace

void CSizeMgnData::Reset() {
  m_sizes.clear();
  m_parts.clear();
  m_rows.DeleteAll();
}

void CSizeMgnData::CopyAll(const CSizeMgnData* source) {
  // The self check matters: DeleteAll below would delete the very rows about to be copied. A null
  // source leaves this scheme as it was.
  if (source == nullptr || source == this) return;
  Copy(*source);
  m_sizes = source->m_sizes;
  m_parts = source->m_parts;
  m_rows.DeleteAll();
  for (POSITION pos = source->m_rows.GetHeadPosition(); pos != nullptr;) {
    const auto* row = dynamic_cast<const CDBSizeSchemeDatas*>(source->m_rows.GetNext(pos));
    if (row == nullptr) continue;
    // Each list deletes its own records, so sharing the source's pointer would delete the row
    // twice.
    auto copy = std::make_unique<CDBSizeSchemeDatas>();
    copy->Copy(*row);
    m_rows.AddTail(copy.release());
  }
}

// Parts and sizes keep the order in which they first occur: rows (Chest, S), (Chest, M), (Waist,
// S) give the parts Chest, Waist, the sizes S, M and three rows.
void CSizeMgnData::AddMeasurement(const CDBSizeSchemeDatas& row) {
  if (!HasPart(m_parts, row.cPosition)) m_parts.emplace_back(row.cPosition, row.cRemark);
  if (std::find(m_sizes.begin(), m_sizes.end(), row.cSize) == m_sizes.end()) m_sizes.push_back(row.cSize);
  auto copy = std::make_unique<CDBSizeSchemeDatas>();
  // Just these six fields are taken over; cUCode, for one, is not, and CollectSchemeRows sets it
  // later.
  copy->cSchemeName = row.cSchemeName;
  copy->cPosition = row.cPosition;
  copy->cSize = row.cSize;
  copy->fData = row.fData;
  copy->cRemark = row.cRemark;
  copy->iSort = row.iSort;
  m_rows.AddTail(copy.release());
}

CSizeMgnData* CSizeMgnList::FindByName(const CString& name) const {
  return DBFindFirst<CSizeMgnData>(*this, [&](const CSizeMgnData& scheme) { return scheme.cName == name; });
}

void CSizeMgnList::Join(const CDBSizeSchemeList& headers, const CDBSizeSchemeInfoList& infos) {
  // Deletes the old schemes, so pointers obtained earlier from FindByName dangle after this.
  DeleteAll();
  for (POSITION pos = headers.GetHeadPosition(); pos != nullptr;) {
    const auto* header = dynamic_cast<const CDBSizeScheme*>(headers.GetNext(pos));
    if (header == nullptr) continue;
    // All headers become schemes before any info row is looked at, because the rows find their
    // scheme by name in this list.
    auto scheme = std::make_unique<CSizeMgnData>();
    scheme->Copy(*header);
    AddTail(scheme.release());
  }
  for (POSITION pos = infos.GetHeadPosition(); pos != nullptr;) {
    const auto* info = dynamic_cast<const CDBSizeSchemeInfoData*>(infos.GetNext(pos));
    if (info == nullptr || info->cPosition.IsEmpty()) continue;
    // The match is on cName; cSchemeName is merely carried into the row. When two headers share a
    // name, the first scheme gets the rows.
    CSizeMgnData* scheme = FindByName(info->cName);
    if (scheme == nullptr) continue;
    CDBSizeSchemeDatas row;
    row.cSchemeName = info->cSchemeName;
    row.cPosition = info->cPosition;
    row.cSize = info->cSize;
    row.fData = info->fData;
    row.cRemark = info->cRemark;
    row.iSort = info->iSort;
    scheme->AddMeasurement(row);
  }
}

void CSizeMgnList::LoadSchemes() {
  LOG(INFO) << "获取尺码方案信息";
  // Emptied before the requests, so the old schemes are gone whatever the service answers.
  DeleteAll();
  CDBSizeSchemeInfoList infos;
  infos.RequestList();
  CDBSizeSchemeList headers;
  headers.RequestList();
  Join(headers, infos);
}

void BuildPartOrder(SizePartOrder& order, const CSizeMgnData* scheme) {
  order.clear();
  if (scheme == nullptr) return;
  for (POSITION pos = scheme->m_rows.GetHeadPosition(); pos != nullptr;)
    if (const auto* row = dynamic_cast<const CDBSizeSchemeDatas*>(scheme->m_rows.GetNext(pos)))
      order.emplace_back(row->cPosition, row->iSort);
  // Sorting comes first, then the numbers are replaced by positions, which removes gaps and ties:
  // (A, 5), (B, 2), (A, 5) becomes (B, 1), (A, 2), (A, 3), and PartOrderNumber gives 2 for A.
  SortPartOrder(order);
  int number = 1;
  for (auto& entry : order) entry.second = number++;
}

int PartOrderNumber(const SizePartOrder& order, const CString& part) {
  for (const auto& entry : order)
    if (entry.first == part) return entry.second;
  // 0 cannot be mistaken for a number from BuildPartOrder, which starts at 1.
  return 0;
}

bool PartOrderHas(const SizePartOrder& order, const CString& part) {
  return std::any_of(order.begin(), order.end(), [&](const auto& entry) { return entry.first == part; });
}

int PartOrderLargest(const SizePartOrder& order) {
  // Starting at 0 makes an empty order give 0.
  int largest = 0;
  for (const auto& entry : order) largest = std::max(largest, entry.second);
  return largest;
}

void SortPartOrder(SizePartOrder& order) {
  // Stability matters because PartOrderNumber reads a part's first entry; equal numbers must not
  // swap places.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
}

namespace {
void AddPart(CDBSizePartList& out, const CString& name, int sort, const CString& factoryCode) {
  auto part = std::make_unique<CDBSizePartData>();
  part->cName = name;
  part->cUCode = factoryCode;
  part->iSort = sort;
  out.AddTail(part.release());
}
}  // namespace

void NewPartRecords(CDBSizePartList& out, const std::vector<CString>& newParts, const CString& factoryCode) {
  out.DeleteAll();
  for (const CString& name : newParts) AddPart(out, name, 0, factoryCode);
}

BOOL PartSortChanges(CDBSizePartList& out, const SizePartOrder& order, const CDBSizePartList& shared,
                     const CString& factoryCode) {
  out.DeleteAll();
  for (const auto& [name, number] : order) {
    const CDBSizePartData* known = shared.FindByName(name);
    // With the order (Chest, 1), (Waist, 2) and shared parts Chest 1 and Waist 3, only a Waist
    // record with iSort 2 is added.
    if (known != nullptr && known->iSort == number) continue;
    AddPart(out, name, number, factoryCode);
  }
  return out.IsEmpty() ? FALSE : TRUE;
}

BOOL CollectSchemeRows(CDBSizeSchemeDataList& out, const CSizeMgnList& schemes, const CString& factoryCode,
                       CString& emptyScheme) {
  out.DeleteAll();
  emptyScheme.Empty();
  for (POSITION pos = schemes.GetHeadPosition(); pos != nullptr;) {
    const auto* scheme = dynamic_cast<const CSizeMgnData*>(schemes.GetNext(pos));
    if (scheme == nullptr) continue;
    // One scheme without rows cancels the whole collection: rows already gathered from earlier
    // schemes are deleted, so the caller never gets a partial set.
    if (scheme->m_rows.IsEmpty()) {
      emptyScheme = scheme->cName;
      out.DeleteAll();
      return FALSE;
    }
    int sort = 1;
    for (POSITION row = scheme->m_rows.GetHeadPosition(); row != nullptr;) {
      const auto* source = dynamic_cast<const CDBSizeSchemeDatas*>(scheme->m_rows.GetNext(row));
      if (source == nullptr) continue;
      auto copy = std::make_unique<CDBSizeSchemeDatas>();
      copy->Copy(*source);
      // The copy takes the scheme's present name and a number from its place in the list, so iSort
      // 4, 4, 9 becomes 1, 2, 3. The scheme's own rows stay unchanged.
      copy->cSchemeName = scheme->cName;
      copy->cUCode = factoryCode;
      copy->iSort = sort++;
      out.AddTail(copy.release());
    }
  }
  return TRUE;
}
