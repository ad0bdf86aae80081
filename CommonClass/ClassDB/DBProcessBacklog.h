// The process backlog asked of the service: per order and process of its chain the pieces sent
// out and received back, with the order's delivery data, a page at a time.
#pragma once

#include <vector>

#include "CString.h"

// One element of the reply, named as its keys.
struct GxBacklogRecord {
  CString cWeaveOrder;
  CString cPihao;
  CString cKuanhao;
  CString cur_pro_name;
  int nSendNum = 0;
  int nRecvNum = 0;
  int nTotalQuantity = 0;
  int nShipNum = 0;
  CString dJiaohuoDate;
  CString cExpectedDate;
  CString cCusCode;
  CString cCusName;
};

class CDBProcessBacklog {
 public:
  static constexpr int kPageSize = 200;
  // One page (from 1) of the orders' records: all open orders for an empty text, else the quoted
  // list "'A1','A2'". FALSE when no reply came or the service refused; the records of a reply
  // whose data is no array are none. Safe on any thread.
  static BOOL RequestPage(const CString& strWeaveOrders, int nPage, int nSize, std::vector<GxBacklogRecord>& records);
  // Every page of kPageSize until a short one; what came before a failure stays.
  static std::vector<GxBacklogRecord> RequestAll(const CString& strWeaveOrders);
};
