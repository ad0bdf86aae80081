// The user's open transfer as the transfer benchmarks save it (lines over one style's stock rows)
// and open it.
#pragma once

#include <QCoreApplication>

#include <chrono>
#include <string>

#include "DBListBody.h"
#include "DBProinvtrans.h"
#include "DBSFMgnInventory.h"
#include "DlgBCGGrid.h"
#include "DlgKCProinvtrans.h"
#include "LoomdeskApp.h"

// A new transfer of `lineCount` lines saved over the style's stock rows in turn, each row to a target
// warehouse of its own each time round ("调入仓0", "调入仓1", ...); `stockRows` the rows it drew on.
// False, with the service's message, when the style has no stock or the save is refused.
inline bool SaveTransferOverStock(const CString& style, int lineCount, CDBProinvtransRecord& header, int& stockRows,
                                  CString& message) {
  header.cUCode = theApp().g_factoryCode;
  if (!header.RequestNewCode()) return false;
  CDBSFMgnInventoryList stock;
  stock.RequestPage(style, u"全部", 0, 1, 1, 1000, CDBListRequestBody());
  stockRows = static_cast<int>(stock.GetCount());
  if (stockRows == 0) return false;
  CDBProinvtransRecordsList lines;
  for (int i = 0; i < lineCount; ++i) {
    const CDBSFMgnInventory* row = stock.GetAtIndex(i % stockRows);
    CDBProinvtransRecords line;
    line.cKuanhao = row->cKuanhao;
    line.cMainClrName = row->cMainClrName;
    line.cMainClrInfo = row->cMainClrInfo;
    line.cMainClrCylinder = row->cMainClrCylinder;
    line.cMatchClrName = row->cMatchClrName;
    line.cMatchClrInfo = row->cMatchClrInfo;
    line.cMatchClrCylinder = row->cMatchClrCylinder;
    line.cChima = row->cChiMa;
    line.cCangKu = row->cCangKu;
    line.cCangKuNew = CString(u"调入仓") + CString(std::to_string(i / stockRows));
    line.nJianshu = 1;
    lines.AddCopy(line);
  }
  return CDBProinvtransRecordsList::RequestSave(header, lines, &message);
}

// The transfer page made and shown in the frame, as opening it from the menu does: how long it
// took, the transfer it shows and its grid's rows; -1 ms when it did not open.
struct TransferPageOpening {
  double millis = -1;
  CString code;
  int rows = 0;
};

inline TransferPageOpening OpenTransferPage(CWnd* frame) {
  CDlgKCProinvtrans page(frame);
  const auto start = std::chrono::steady_clock::now();
  if (!page.Create(CDlgKCProinvtrans::IDD, frame)) return {};
  page.ShowWindow(SW_SHOW);
  QCoreApplication::processEvents();
  TransferPageOpening opened{
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
      page.Header().cTransferCode, page.GetGridPanel()->GetDataRowCount()};
  page.DestroyWindow();
  return opened;
}
