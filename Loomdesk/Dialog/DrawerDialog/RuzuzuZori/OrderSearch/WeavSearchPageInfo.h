// The order search's query record and the batch body of the order state commands: what the
// search page's filters and commands send, apart from the page itself.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "DataMid.h"
#include "RecordFields.h"
#include "Types.h"

#define LOOM_WEAV_SEARCH_PAGE_FIELDS(F) \
  F(int, nInvalid, 0)                   \
  F(int, nFinished, 0)                  \
  F(int, nPage, 1)                      \
  F(int, nSize, 50)                     \
  F(int, nShowAll, 0)                   \
  F(CString, cUCode, u"")               \
  F(CString, startDate, u"")            \
  F(CString, endDate, u"")              \
  F(int, nDefaultSortType, -1)          \
  F(int, nFilterDateType, 0)

class CWeavSearchPageInfo : public CDataMid {
  DECLARE_DYNCREATE(CWeavSearchPageInfo)

 public:
  CWeavSearchPageInfo();
  void Reset() override;
  void RegisterFields() override;

  // The search text under the order number, batch, style and customer name.
  void SetSearchText(const CString& text);
  // The grid's filter-bar texts (field -> search type and text): the state and print-state
  // choices become their exact filters, other fields exact (search type 1) or partial matches.
  void AddFilterBarTexts(const std::map<CString, std::pair<BYTE, CString>>& texts);
  // One column sort of the grid; it replaces the default sort.
  void SetColumnSort(const CString& field, BOOL bAscending);

  // The reflected fields, then (unless all five are empty) the five maps, without blanks.
  void ToRequestBody(CString& body) const;
  // The order-check body: cUCode, endDate, startDate, nPage, nSize, the dialog's members as they
  // stand in `filter`, then fuzzymatchMap and sortMap.
  CString ToOrderCheckBody(const CString& filter) const;

  LOOM_DECLARE_FIELDS(LOOM_WEAV_SEARCH_PAGE_FIELDS)
  std::map<CString, CString> fuzzymatchMap;
  std::map<CString, CString> exactMatchMap;
  std::map<CString, CString> sortMap;
  std::map<CString, CString> searchBarMap;
  std::map<CString, int> statisticsMap;
};

// The body of the audit, void, urgency and lock commands, in the service's fixed layout.
struct tagOrderBatchParam {
  CString cucode;
  CString cmemo;
  int ntype = 0;
  std::vector<int> ids;

  CString ToJson() const;
};

// The body of finishing ("dDate" given) and of the other commands on many orders: cucode, the
// ids as an array of 64-bit integers, then dDate.
CString OrderIdsBody(const CString& cucode, const std::vector<long long>& ids, const CString& dDate = CString());

// The cells of an order's row: every field of the order, then the state column.
std::vector<CString> OrderSearchRowFields();

// Sorting on these fields is not offered by the service.
BOOL IsUnsortableOrderField(const CString& field);
