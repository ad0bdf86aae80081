// What the loss-rate tab asks of the service, apart from its windows: the list-request bodies of
// its grids, the ids the checked left rows give the right grid, and the staff and order filters
// each mode sends.
#pragma once

#include "CString.h"
#include "GridPagedQuery.h"
#include "GridRowCell.h"

namespace yarnloss {

// The three views of the tab.
enum Mode { kImmediateByStaff = 0, kByStaff = 1, kByOrder = 2, kModeCount = 3 };

// The right grids' body: the four maps of the panel, then "nFlag1" with the merge flag.
CString RightGridBody(const CGridListQuery& query, int mergeFlag);
// The mode-2 left grid's body: the four maps, then the date field and the range.
CString OrderGridBody(const CGridListQuery& query, const CString& dateField, const CString& begin, const CString& end);

// The texts of the field's cells of the rows, in row order, joined by ","; rows without the cell
// are skipped.
CString JoinRowTexts(const GridTableMap& rows, const CString& field);
// The left-row field that selects the right rows of a mode: staff ids or order numbers.
CString SelectingField(int mode);

// The filters of a right-grid request.
struct RightFilter {
  CString persons;  // staff ids joined by "," (modes 0 and 1)
  CString orders;   // order numbers joined by ","
};
// What a mode sends from the joined left-row texts and the host's current-order filter: modes 0
// and 1 filter by staff, mode 1 also by the current order while the filter is on; mode 2 by the
// chosen orders, or the current order alone while the filter is on.
RightFilter RightFilterOf(int mode, const CString& selected, bool useCurrentOrder, const CString& currentOrder);

}  // namespace yarnloss
