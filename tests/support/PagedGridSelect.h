// Finding a row of a paged list page as a user would: page by page from the first.
#pragma once

#include "DlgBCGGrid.h"
#include "GridPage.h"

// Selects the first row whose field shows the value, asking the page's pages from the first on;
// false when none shows it.
inline bool SelectOnAnyPage(CPagedGridPage& page, CDlgBCGGrid& grid, const CString& field, const CString& value) {
  for (int n = 1; n == 1 || n <= page.Paging().nPageCount; ++n) {
    page.QueryPage(n);
    if (grid.FindRowByFieldValue(field, value)) return true;
  }
  return false;
}
