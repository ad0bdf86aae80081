// The size schemes as the size dialogs hold them: each scheme's header with its
// sizes, measuring parts and measurements, the list of all schemes, and the
// part-order list kept beside the scheme being edited.
#pragma once

#include <utility>
#include <vector>

#include "CString.h"
#include "DBSizePart.h"

using SizePartPair = std::pair<CString, CString>;  // part name, part remark

// One scheme with its content; it keeps CDBSizeScheme's runtime class.
class CSizeMgnData : public CDBSizeScheme {
 public:
  CSizeMgnData() = default;
  ~CSizeMgnData() override = default;

  // Empties sizes, parts and rows; the header stays.
  void Reset() override;
  // The header, sizes and parts, and a deep copy of the rows.
  void CopyAll(const CSizeMgnData* source);
  // Adds a measurement; its part and size join the lists when new (the part
  // with the measurement's remark).
  void AddMeasurement(const CDBSizeSchemeDatas& row);

  std::vector<CString> m_sizes;
  std::vector<SizePartPair> m_parts;
  CDBSizeSchemeDataList m_rows;
};

class CSizeMgnList : public CTDataListMid<CSizeMgnList, CSizeMgnData> {
 public:
  // First scheme named exactly so, or null.
  CSizeMgnData* FindByName(const CString& name) const;
  // Empties the list and refills it from the headers and the rows of the service.
  void LoadSchemes();
  // Empties the list, one scheme per header in order, then each info row with a
  // part joins the scheme it names; rows of unknown schemes are dropped.
  void Join(const CDBSizeSchemeList& headers, const CDBSizeSchemeInfoList& infos);
};

// (part name, number): one entry per measurement of a scheme and per part added
// since; a part's number is that of its first entry.
using SizePartOrder = std::vector<std::pair<CString, int>>;

// The entries of the scheme's rows, sorted by iSort (rows of equal iSort keep
// their order), numbered 1, 2, 3 ...; empty without a scheme.
void BuildPartOrder(SizePartOrder& order, const CSizeMgnData* scheme);
// The number of the first entry of that part; 0 when there is none.
int PartOrderNumber(const SizePartOrder& order, const CString& part);
bool PartOrderHas(const SizePartOrder& order, const CString& part);
int PartOrderLargest(const SizePartOrder& order);
// Sorts by number; equal numbers keep their order.
void SortPartOrder(SizePartOrder& order);

// One record per new part (iSort 0) of the factory.
void NewPartRecords(CDBSizePartList& out, const std::vector<CString>& newParts, const CString& factoryCode);
// A record per entry whose part the shared list lacks or numbers otherwise;
// TRUE when any was found.
BOOL PartSortChanges(CDBSizePartList& out, const SizePartOrder& order, const CDBSizePartList& shared,
                     const CString& factoryCode);
// The rows of every scheme, each scheme's numbered from 1, for one reset;
// FALSE with the name of the first scheme without rows.
BOOL CollectSchemeRows(CDBSizeSchemeDataList& out, const CSizeMgnList& schemes, const CString& factoryCode,
                       CString& emptyScheme);
