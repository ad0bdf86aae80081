// The garment-label print data set of one bundle ticket: one 烟治单 row per label, then 发织信息
// when the ticket's order row is known, 交期信息 (the page builder with a process chain) and
// 本厂信息.
#pragma once

#include <array>
#include <map>

#include "CString.h"

class CDBBarCodeRdMgn_VData;
class CDBColorInfoDataList;
class CDBFactoryListData;
class CDBProcessList;
class CDBProductInfoList;
class CDBProset_WeavList;
class CDBViewWeavingOrderData;
class CDBWeavingOrderDetailList;
class CDBWeavSizeList;

// The match colours' first five numbers, names and dye batches, as number 1, name 1, batch 1,
// number 2 ... batch 5.
std::array<CString, 15> SplitTicketMatchColors(const CString& names, const CString& infos, const CString& cylinders);

// What a ticket's label data set is built from besides the ticket and its labels.
struct LabelDataSetSources {
  // Required.
  const CDBFactoryListData* factory = nullptr;
  const std::map<CString, CString>* staffNames = nullptr;  // user id -> name
  const CDBColorInfoDataList* colours = nullptr;
  // Optional.
  const CDBViewWeavingOrderData* order = nullptr;  // null: no 发织信息
  const CDBWeavSizeList* sizeChart = nullptr;      // null: only empty pairs
  // The page builder's row (with 烟治所属第几件 and the match colours' names) rather than the
  // print job's.
  bool pageRow = false;
  CString colourTotal;                                 // the job's 颜色总数量, one for every row
  const CDBWeavingOrderDetailList* details = nullptr;  // the page builder's 颜色总数量
  const CDBProset_WeavList* processChain = nullptr;    // page builder; null: no 交期信息
  const CDBProcessList* processes = nullptr;           // the application's processes
};

// The data set text; throws on a failed build.
CString BuildTicketLabelDataSet(const CDBBarCodeRdMgn_VData& ticket, const CDBProductInfoList& labels,
                                const LabelDataSetSources& sources);
