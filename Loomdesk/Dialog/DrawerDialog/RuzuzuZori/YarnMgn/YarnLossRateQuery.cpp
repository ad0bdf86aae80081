/*
 * Builds the request text and filter strings of the loss-rate grids. A query's maps are turned
 * into JSON, the final brace is cut off, and each grid appends its own fields and closes the
 * object again. Separately, one field of the checked left rows is joined into a list that the mode
 * sends as staff or as orders.
 */
#include "YarnLossRateQuery.h"

#include "DBListBody.h"
#include "DBRequests.h"

namespace yarnloss {

namespace {

// The four maps as the list body writes them, without the closing brace.
CString OpenMaps(const CGridListQuery& query) {
  CDBListRequestBody body;
  query.AddTo(body);
  CString text = body.ToJson();
  return text.Left(text.GetLength() - 1);
}

}  // namespace

CString RightGridBody(const CGridListQuery& query, int mergeFlag) {
  CString tail;
  // Closes the object OpenMaps left open: merge flag 1 gives `,"nFlag1":1}`.
  tail.Format(u",\"nFlag1\":%d}", mergeFlag);
  return OpenMaps(query) + tail;
}

CString OrderGridBody(const CGridListQuery& query, const CString& dateField, const CString& begin, const CString& end) {
  return OpenMaps(query) + u",\"sDateField\": " + DBJsonQuoted(dateField) + u",\"sDateBegin\": " + DBJsonQuoted(begin) +
         u",\"sDateEnd\": " + DBJsonQuoted(end) + u"}";
}

CString JoinRowTexts(const GridTableMap& rows, const CString& field) {
  CString joined;
  for (const auto& [key, row] : rows) {
    const auto cell = row.find(field);
    if (cell == row.end()) continue;
    // The comma depends on the text so far, so the cells "", "A", "" give "A,".
    if (!joined.IsEmpty()) joined += u",";
    joined += cell->second.m_strText;
  }
  return joined;
}

CString SelectingField(int mode) { return mode == kByOrder ? CString(u"cWeaveOrder") : CString(u"cUserID"); }

RightFilter RightFilterOf(int mode, const CString& selected, bool useCurrentOrder, const CString& currentOrder) {
  RightFilter filter;
  switch (mode) {
    case kImmediateByStaff:
      filter.persons = selected;
      break;
    case kByStaff:
      filter.persons = selected;
      if (useCurrentOrder) filter.orders = currentOrder;
      break;
    default:
      filter.orders = useCurrentOrder ? currentOrder : selected;
      break;
  }
  return filter;
}

}  // namespace yarnloss
