// The bodies of a counted and paged list: the count body (the list maps and the date range, with
// the factory code on some services) and the page body (the same members followed by the page,
// its size and on some services an empty "filterItem"). The services spell the members in their
// own ways; the spelling is given, the order of the members is fixed.
#pragma once

#include "CString.h"
#include "DBListBody.h"

struct CDBPagedBodySpelling {
  bool statistics = true;         // "statisticsMap" after "sortMap"
  CString factoryMember;          // after "sDateEnd" with the factory code; empty: none
  CString pageMember = u"nPage";  // the page number, from 1
  CString sizeMember = u"nSize";  // rows a page
  bool filterItem = false;        // "filterItem": "" closes the page body
};

// {<maps>,"sDateBegin": "..","sDateEnd": ".."[,"<factory>": ".."]}
CString DBPagedCountBody(const CDBListRequestBody& maps, const CString& start, const CString& end,
                         const CDBPagedBodySpelling& spelling, const CString& factory);
// The count body's members followed by ,"<page>": p,"<size>": n[,"filterItem": ""].
CString DBPagedPageBody(const CDBListRequestBody& maps, const CString& start, const CString& end,
                        const CDBPagedBodySpelling& spelling, const CString& factory, int page, int size);

// GET of a count with a body: the reply's `data` read as a decimal number; -1 when no answer came
// or the service refused.
int DBPagedCount(const CString& path, const CString& body);
