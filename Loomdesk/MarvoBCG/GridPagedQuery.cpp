/*
 * Carries paging state and list-query settings between a list page, its grid panel and the request
 * bodies. RunGridPagedQuery counts first, lets ApplyCount settle the page, hands the block to the
 * panel and only then asks for the rows. ReadGridListQuery collects the panel's filters, sort and
 * sums, which AddTo writes into a body.
 */
#include "GridPagedQuery.h"

#include <algorithm>

#include "DlgBCGGrid.h"

int CGridPagingBlock::ApplyCount(int count, int rows, int page) {
  // At least one row a page keeps the division below from dividing by zero.
  const long long perPage = std::max(rows, 1);
  const long long records = std::max(count, 0);
  // With 31 records and 15 rows this is (31 + 14) / 15 = 3 pages. Page 3 starts at record 31 and
  // stays; page 4 would start at 46 and becomes 1.
  nPageCount = static_cast<int>(std::max<long long>(1, (records + perPage - 1) / perPage));
  // A page below 1 lies before the first row: page 1 as well.
  nCurPage = page < 1 || (static_cast<long long>(page) - 1) * perPage + 1 > records ? 1 : page;
  return nCurPage;
}

void CGridPagingBlock::TakeFrom(const GridPageInfo& info) {
  nRecordCount = info.nUserValue;
  nPageRows = info.nPageRows;
  nCurPage = info.nCurPage;
  nPageCount = info.nPageCount;
}

BOOL CGridPagingBlock::TakePageRequest(const CDlgBCGGrid* own, WPARAM wParam, LPARAM lParam, CWnd& page) {
  // The sender is checked before wParam is read as a pointer to a block.
  if (!own || lParam != reinterpret_cast<LPARAM>(own)) return FALSE;
  if (const auto* info = reinterpret_cast<const GridPageInfo*>(wParam)) TakeFrom(*info);
  // A null block still leads to a reload, with the paging values as they were. Posting lets this
  // handler return before the reload runs.
  page.PostMessage(UM_RELOAD_PAGE, static_cast<WPARAM>(lParam), lParam);
  return TRUE;
}

GridPageInfo CGridPagingBlock::ToPageInfo() const {
  GridPageInfo info;
  // The record count travels in nUserValue, where TakeFrom reads it back.
  info.nUserValue = nRecordCount;
  info.nPageRows = nPageRows;
  info.nCurPage = nCurPage;
  info.nPageCount = nPageCount;
  return info;
}

CString CGridPagingBlock::PageLabel() const {
  CString text;
  text.Format(u"第 %d/%d 页", nCurPage, nPageCount);
  return text;
}

void CGridListQuery::AddTo(CDBListRequestBody& body) const {
  for (const auto& [field, filter] : filters) {
    if (filter.second.IsEmpty()) continue;
    if (filter.first == 1)
      body.AddExact(field, filter.second);
    else if (filter.first == 0)
      body.AddFuzzy(field, filter.second);
  }
  if (sort) body.SetSort(sort->first, sort->second);
  for (const auto& [field, type] : sumTypes) body.AddStatistic(field, type);
}

CGridListQuery ReadGridListQuery(CDlgBCGGrid& panel, GridSumTypes sums, CRuntimeClass* pRecordClass) {
  CGridListQuery query;
  panel.GetFilterBarTexts(query.filters);
  CString field;
  BOOL ascending = TRUE;
  if (panel.GetSortInfo(field, ascending) && !field.IsEmpty()) query.sort.emplace(field, ascending != FALSE);
  if (sums == GridSumTypes::Shown) panel.GetColumnSumTypes(query.sumTypes, pRecordClass);
  return query;
}

CGridPagedOutcome RunGridPagedQuery(CDlgBCGGrid& panel, CGridPagingBlock& paging, int asked, int rows,
                                    const CGridPagedRequest& request) {
  CGridPagedOutcome outcome;
  outcome.countBody = DBPagedCountBody(request.maps, request.start, request.end, request.spelling, request.factory);
  outcome.count = request.count ? std::max(request.count(outcome.countBody), 0) : 0;
  // This must come before both the panel update and the page body, since it may change the asked
  // page to 1.
  outcome.page = paging.ApplyCount(outcome.count, rows, asked);
  panel.SetPageInfo(paging.ToPageInfo());
  outcome.pageBody =
      DBPagedPageBody(request.maps, request.start, request.end, request.spelling, request.factory, outcome.page, rows);
  outcome.answered = request.page ? request.page(outcome.pageBody) : FALSE;
  return outcome;
}
