// 入库管理 as the scan benchmarks drive it: saved at each scan, and let past the order's pieces.
#pragma once

#include "DBGlobalSet.h"
#include "DlgSFMgn.h"
#include "DlgSendAndReceiveMgn.h"
#include "LoomdeskApp.h"

// Turns 入库管理's save at each scan on (or back off), and with it a document's leave to pass the
// order's total pieces.
inline bool SaveEachStockScan(bool on = true) {
  const int value = on ? 1 : 0;
  return CDBGlobalSetData::RequestUpdateInt(u"入库管理扫条码自动保存", theApp().g_factoryCode, value, u"测试") &&
         CDBGlobalSetData::RequestUpdateInt(u"允许收发管理总件数超过发织单总件数", theApp().g_factoryCode, value,
                                            u"测试");
}

// The stock documents page opened in 收发管理's host window (function 43); null when it is not.
inline CDlgSFMgn* OpenStockDocumentsPage(CWnd* shown) {
  auto* host = dynamic_cast<CDlgSendAndReceiveMgn*>(shown);
  if (!host) return nullptr;
  int jump = 2;
  host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&jump), 0);
  return dynamic_cast<CDlgSFMgn*>(host->ChildPage());
}
