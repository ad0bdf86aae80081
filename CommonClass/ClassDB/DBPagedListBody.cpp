/*
 * Builds the JSON bodies for lists that are first counted and then read page by page, and sends
 * the count request. Both bodies start from CountMembers, so the count and the pages are always
 * filtered by the same maps, dates and factory.
 */
#include "DBPagedListBody.h"

#include <memory>
#include <string>

#include "DBRequests.h"
#include "StandardResult.h"

namespace {

// Leaves the object open, without its closing brace, so that the page body can add members; each
// caller must close it. With no factoryMember, the factory argument is ignored.
CString CountMembers(const CDBListRequestBody& maps, const CString& start, const CString& end,
                     const CDBPagedBodySpelling& spelling, const CString& factory) {
  CString text = u"{" + maps.MapMembersJson(spelling.statistics) + u",\"sDateBegin\": " + DBJsonQuoted(start) +
                 u",\"sDateEnd\": " + DBJsonQuoted(end);
  if (!spelling.factoryMember.IsEmpty())
    text += u"," + DBJsonQuoted(spelling.factoryMember) + u": " + DBJsonQuoted(factory);
  return text;
}

}  // namespace

CString DBPagedCountBody(const CDBListRequestBody& maps, const CString& start, const CString& end,
                         const CDBPagedBodySpelling& spelling, const CString& factory) {
  return CountMembers(maps, start, end, spelling, factory) + u"}";
}

CString DBPagedPageBody(const CDBListRequestBody& maps, const CString& start, const CString& end,
                        const CDBPagedBodySpelling& spelling, const CString& factory, int page, int size) {
  // Page and size are written as bare numbers: page 2 of 50 rows with the default spelling adds
  // ,"nPage": 2,"nSize": 50.
  CString text = CountMembers(maps, start, end, spelling, factory) + u"," + DBJsonQuoted(spelling.pageMember) + u": " +
                 CString(std::to_string(page)) + u"," + DBJsonQuoted(spelling.sizeMember) + u": " +
                 CString(std::to_string(size));
  if (spelling.filterItem) text += u",\"filterItem\": \"\"";
  return text + u"}";
}

int DBPagedCount(const CString& path, const CString& body) {
  const std::unique_ptr<CStandardResult> result = DBRequestAnswer(path, CString(), body);
  return result ? DBLeadingInt(result->data) : -1;
}
