// The print data sets of the finished-goods stock documents: the service's view of the
// documents ("/order/printer/sf"), the simple shipping bill (one 发货单 row per piece) and the
// stock bills (主单 headers, 子单 rows of merged lines with one column block per size).
#pragma once

#include <list>
#include <vector>

#include <rapidjson/document.h>

#include "CString.h"

class CDBFactoryListData;
class CDBFaDanFangData;
class CDBSFMgnRecordData;
class CDBSFMgnRecordList;
class CDBSFMgnRecordsList;
class CDBViewWeavingOrderList;

// The garment sizes of the dictionary ("成衣尺码") in the service's order; every load replaces
// them. UI thread only.
extern std::list<CString> g_garmentSizeNames;
void LoadGarmentSizeNamesCache();

// The request body: the codes as a JSON array of strings, in order ([] without codes).
CString BillPrintBody(const std::vector<CString>& codes);
// Readers of the reply: the headers of `data.mainData` and the lines of `data.childData` appended
// to the lists; nothing when `code` is not the text "000000" or `data` is no object. Return 0.
int ParseBillPrintReply(rapidjson::Document& reply, CDBSFMgnRecordList& headers, CDBSFMgnRecordsList& lines);
int ParseBillPrintLines(rapidjson::Document& reply, CDBSFMgnRecordsList& lines);

// The first issuer of the shared list whose code equals the trimmed code exactly; null for an
// empty code or none.
const CDBFaDanFangData* FindSharedIssuer(const CString& code);

// One 发货单 row per piece of the documents' lines.
CString BuildShipBillDataset(const std::vector<CString>& codes);
// The stock bill of the documents as the service holds them; with mergeByStyle the lines of one
// style and colour pair merge across orders.
CString BuildStockBillDataset(const std::vector<CString>& codes, bool mergeByStyle);
// The stock bill of a document a page holds, with its lines grouped and their piece and weight
// tallies filled, and the columns of the lines' processing orders.
CString BuildStockBillDatasetWithOrder(const CDBSFMgnRecordData& header, const CDBSFMgnRecordsList& groups,
                                       const CDBFactoryListData* factory, const CDBViewWeavingOrderList& orders,
                                       double historyAmount, const CString& kind);
// The size columns of the page-fed bill: every size of the groups' piece tallies, placed as
// PrintSizeColumns places them against g_garmentSizeNames.
std::vector<CString> CollectTallySizes(const CDBSFMgnRecordsList& groups, int minimumCount, int* named = nullptr);
