// One processing order with all its parts, as the order's detail and its
// send/receive information deliver it.
#pragma once

#include <rapidjson/fwd.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "CString.h"
#include "DBAddJianshuRecords.h"
#include "DBBarCodeRd.h"
#include "DBProsetWeav.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "DataMid.h"
#include "HttpHelpers.h"
#include "WeavSizeMgnData.h"

class CStandardResult;

class CDBWeavingOrderAllDataInfo : public CDataMid {
  DECLARE_DYNCREATE(CDBWeavingOrderAllDataInfo)
 public:
  CDBWeavingOrderAllDataInfo();
  ~CDBWeavingOrderAllDataInfo() override;
  void Reset() override;

  // The order's detail. FALSE when no answer came and when the service
  // refused (the object then stays reset).
  BOOL RequestDetail(const CString& order);
  // The detail reply of an order (of the last order entered when `lastOne`, then without a
  // number) handed to `read` whatever its `code`; FALSE when no reply came.
  static BOOL RequestDetailReply(const CString& order, BOOL lastOne, const HttpReplyCallback& read);
  // The order for sending (nRecordType 0) or receiving (1) at one process.
  BOOL RequestInfoForTrans(const CString& cWeaveOrder, long long nProcessID, int nRecordType);

  // The whole order saved from its save body: a new one (any reply; its `data` is the new id)
  // and a change (TRUE on success; the reply's text in `message`).
  static std::unique_ptr<CStandardResult> RequestAdd(const CString& body);
  static BOOL RequestUpdate(const CString& body, CString* message);

  // The replies read into this object (reset first); FALSE, the object
  // reset, unless `code` is "000000" and `data` an object.
  BOOL ReadDetailReply(const rapidjson::Value& reply);
  BOOL ReadInfoForTransReply(const rapidjson::Value& reply);

  CDBWeavingOrderRd rd;
  CDBWeavingOrderBase base;
  CDBWeavingOrderDetailList colorRows;  // one record per colour group with size maps
  CDBWeavingOrderDetailList details;
  CDBWeavingOrderDetailList sizeColorJianshuList;
  CDBWeavingOrderDetailList colorRowsWithCounts;
  CDBWeavingOrderDetailList detailSumWeight;
  CDBWeavingOrderColorScaleList scales;
  CDBWeavingOrderColorScaleWeightList weights;
  CDBAddJianshuRecordsList ajsrList;
  CDBProset_WeavList prosetWeavList;
  CWeavSizeMgnData sizeChart;
  CDBBarCodeRdList barCodeList;
  double wagesCost = 0.0;
  double materialCost = 0.0;
  double orderTotalPrice = 0.0;
  std::set<CString> sizeSet;
  std::vector<CString> sizes;
  std::vector<CString> processNames;
  std::vector<CString> assignList;
  std::vector<CString> transCodeList;
  std::map<CString, std::map<CString, int>> jianshuByColorSize;  // "%d" of nRowNo -> size -> pieces recorded

 private:
  void GroupCells(const rapidjson::Value& cells, bool forTrans);
  void ReadChain(const rapidjson::Value& settings);
  void CountPerColourAndSize();
  void BuildColorRowsWithCounts();
};
