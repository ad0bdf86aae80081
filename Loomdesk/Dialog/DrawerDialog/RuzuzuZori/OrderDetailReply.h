// The order detail reply read into the order entry page: header, weight
// settings, cells regrouped into colour rows, yarn shares, yarn weights (net
// of loss and as sent), added-piece records, process chain, size chart and
// the three cost figures.
#pragma once

#include <rapidjson/fwd.h>

#include <set>

#include "CString.h"
#include "DBAddJianshuRecords.h"
#include "DBProsetWeav.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "WeavSizeMgnData.h"

// The page's members a detail reply fills.
struct COrderDetailTargets {
  CDBWeavingOrderRd& m_orderRd;
  CDBWeavingOrderBase& m_orderBase;
  CDBWeavingOrderDetailList& m_listColorRows;
  CDBWeavingOrderDetailList& m_listDetailCells;
  std::set<CString>& m_setOrderSizes;
  int& m_nLastRowIndex;
  CDBWeavingOrderColorScaleList& m_colorScales;
  CDBWeavingOrderColorScaleWeightList& m_listWeights;        // net of loss
  CDBWeavingOrderColorScaleWeightList& m_listStoredWeights;  // as the service sent them
  CDBAddJianshuRecordsList& m_listAddPiecesLoaded;
  CDBProset_WeavList& m_listProcess;
  long long& m_nLastProcessId;
  CWeavSizeMgnData& m_sizeChart;
  CString& m_strWagesCost;
  CString& m_strMaterialCost;
  CString& m_strOrderTotal;
};

// The loaded parts of one order that the page holds beside its header
// records; Targets() joins them with the page's own members.
struct COrderDetailLoaded {
  CDBWeavingOrderRd m_orderRd;
  CDBWeavingOrderDetailList m_listColorRows;
  CDBWeavingOrderDetailList m_listDetailCells;
  std::set<CString> m_setOrderSizes;
  int m_nLastRowIndex = -1;
  CDBWeavingOrderColorScaleWeightList m_listWeights;
  CDBAddJianshuRecordsList m_listAddPiecesLoaded;
  CDBProset_WeavList m_listProcess;
  long long m_nLastProcessId = 0;
  CWeavSizeMgnData m_sizeChart;
  CString m_strWagesCost = u"0.00";
  CString m_strMaterialCost = u"0.00";
  CString m_strOrderTotal = u"0.00";

  COrderDetailTargets Targets(CDBWeavingOrderBase& base, CDBWeavingOrderColorScaleList& scales,
                              CDBWeavingOrderColorScaleWeightList& storedWeights);
};

// Reads a detail reply (nothing unless `code` is "000000" and `data` an
// object); *pOrderId (when given) becomes the base's nOrderId whenever "base"
// is present. Costs written as whole numbers are read too. Returns 0.
int ParseOrderDetail(const rapidjson::Value& reply, const COrderDetailTargets& targets, int* pOrderId);
