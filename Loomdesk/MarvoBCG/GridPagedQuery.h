// What the paged list pages share with the grid panel: the paging block of four ints they hand
// the panel, and the filter-bar, sort and sum-type members of their list-request body.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "CString.h"
#include "DBListBody.h"
#include "DBPagedListBody.h"
#include "Types.h"
#include "WinTypes.h"

class CDlgBCGGrid;
class CRuntimeClass;
class CWnd;
struct GridPageInfo;

// Record count, rows a page, current page and page count (0, 15, 1, 1 at start).
struct CGridPagingBlock {
  int nRecordCount = 0;
  int nPageRows = 15;
  int nCurPage = 1;
  int nPageCount = 1;

  // After a count: the page count is the count over the rows a page, rounded up and at least 1;
  // a page whose first row lies beyond the count falls back to page 1. Stores both, returns the
  // page to show; the record count and rows a page stay.
  int ApplyCount(int count, int rows, int page);
  // From the panel's UM_GRID_PAGE_REQUEST block.
  void TakeFrom(const GridPageInfo& info);
  GridPageInfo ToPageInfo() const;
  // The panel's UM_GRID_PAGE_REQUEST (wParam the block, lParam the panel): when it comes from
  // `own`, takes the block and posts UM_RELOAD_PAGE (wParam and lParam the panel) to the page.
  // FALSE for another panel.
  BOOL TakePageRequest(const CDlgBCGGrid* own, WPARAM wParam, LPARAM lParam, CWnd& page);
  // "第 %d/%d 页".
  CString PageLabel() const;
};

// The filter-bar texts of a panel: field id -> (the column's search type, text).
using GridFilterTexts = std::map<CString, std::pair<BYTE, CString>>;

// The panel's side of a list request: filter texts, the sorted column (field, ascending) and the
// sum types of the shown columns.
struct CGridListQuery {
  GridFilterTexts filters;
  std::optional<std::pair<CString, bool>> sort;
  std::map<CString, BYTE> sumTypes;

  // Non-empty filter texts go to the exact-match map (search type 1) or the fuzzy-match map
  // (0), other types nowhere; the sort gives the one sortMap member; each sum type a
  // statisticsMap member. Appended behind what the body holds already.
  void AddTo(CDBListRequestBody& body) const;
};

enum class GridSumTypes {
  None,   // the body's statisticsMap stays empty
  Shown,  // every shown column with a sum type
};

// Reads filters, sort and (as asked) sum types from the panel; with a record class, a sum or
// average on a field that is not a number there is refused by the panel and left out.
CGridListQuery ReadGridListQuery(CDlgBCGGrid& panel, GridSumTypes sums, CRuntimeClass* pRecordClass = nullptr);

// One counted and paged query: the count body, then the page body with the same members for the
// page the panel will show (the asked one, or page 1 when the asked one lies beyond the count).
struct CGridPagedRequest {
  CDBListRequestBody maps;
  CString start, end;
  CDBPagedBodySpelling spelling;
  CString factory;
  std::function<int(const CString& body)> count;  // below 0: failed, counted as 0
  std::function<BOOL(const CString& body)> page;  // FALSE: no reply came
};

struct CGridPagedOutcome {
  int count = 0;
  int page = 1;
  CString countBody;
  CString pageBody;
  BOOL answered = FALSE;
};

// Counts, stores the page count and the page shown in the paging block and hands it to the
// panel, then asks for that page of `rows` rows.
CGridPagedOutcome RunGridPagedQuery(CDlgBCGGrid& panel, CGridPagingBlock& paging, int asked, int rows,
                                    const CGridPagedRequest& request);

// A paged page to itself, posted after UM_GRID_PAGE_REQUEST: load the current page again
// (wParam the panel).
inline constexpr UINT UM_RELOAD_PAGE = 4025;
