// The ticket print data set: one 牌仔信息 row per ticket (the ticket's 34 columns, then the 26 of
// its processing order when the order rows hold it) and 本厂信息, and how tickets go onto sheets.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"

class CDBBarCodeRdMgn_VList;
class CDBColorInfoDataList;
class TiXmlElement;
class CDBFactoryListData;
class CDBViewWeavingOrderData;
class CDBViewWeavingOrderList;
class CDBWeavSizeList;

// The next part of a text taken off its front: the text before the first `separator`, else before
// the first blank, else the whole rest. Nothing changes when the rest is already empty.
void TakeLeadingToken(CString& rest, CString& token, char16_t separator);
// The next item of a list field: the leading token before a comma.
void TakeTicketListToken(CString& rest, CString& item);

// The data set of the tickets; the shared colour list is read as it stands. Throws on a failed
// build (the caller shows the message).
CString BuildTicketPrintDataSet(const CDBFactoryListData& factory, const std::map<CString, CString>& staffNames,
                                const CDBBarCodeRdMgn_VList& tickets, const CDBViewWeavingOrderList& orders);

// Pieces shared by the ticket and label data sets: a colour's composition, yarn count and yarn
// maker (<prefix>成分/纱支/厂家; all empty for an empty colour or one the list lacks), the 本厂信息
// row, a label data set's 发织信息 row, and the pairs 部位N/尺寸N of the size's measures from the
// size chart (null: none), empty pairs up to 14.
void AddYarnColumns(TiXmlElement* row, const CString& prefix, const CString& colour,
                    const CDBColorInfoDataList& colours);
void AddOwnFactoryRow(TiXmlElement* root, const CDBFactoryListData& factory);
void AddLabelOrderRow(TiXmlElement* root, const CDBViewWeavingOrderData& order);
void AddMeasurePairs(TiXmlElement* row, const CDBWeavSizeList* sizeChart, const CString& size);

// Tickets a sheet from the setting's value: 10 for 0, less or no number.
int TicketsPerSheet(int settingValue);
// The ticket counts of the sheets of `count` tickets at `perSheet` a sheet.
std::vector<int> TicketSheetSizes(int count, int perSheet);
// Appends copies of `count` tickets of `from` starting at `first`.
void CopyTicketRange(const CDBBarCodeRdMgn_VList& from, int first, int count, CDBBarCodeRdMgn_VList& to);

// The data set of re-issued tickets from their rows (cells by field): one 牌仔信息 row each with
// the ticket, its match colours split, the yarns of its colours and the order's elements
// (always written; empty without an order record), then 本厂信息. The shared colour list is read
// as it stands. Throws on a failed build.
CString BuildReissuedTicketDataSet(const CString& order, const GridTableMap& rows,
                                   const CDBViewWeavingOrderData& record, const CDBFactoryListData& factory);

// One re-issued garment label to print: its code, ticket number ("%03d" of its serial, or
// empty), colours and size.
struct ReissuedLabelPrint {
  CString code;
  CString barIndex;
  CString mainName, mainInfo, mainCylinder;
  CString matchNames, matchCylinders;
  CString size;
};
// The data set of re-issued labels just made: per label a 烟治单 row followed by 发织信息, then
// 本厂信息. The shared colour list is read as it stands. Throws on a failed build.
CString BuildReissuedLabelsDataSet(const CString& order, const std::vector<ReissuedLabelPrint>& labels,
                                   const CDBViewWeavingOrderData& record, const CDBFactoryListData& factory);
// The data set of one checked re-issued label: its row with the measures of its size from the
// order's size chart (pairs filled to 14), 发织信息 and 本厂信息.
CString BuildCheckedLabelDataSet(const CString& order, const ReissuedLabelPrint& label,
                                 const CDBViewWeavingOrderData& record, const CDBFactoryListData& factory,
                                 const CDBWeavSizeList& sizeChart);
