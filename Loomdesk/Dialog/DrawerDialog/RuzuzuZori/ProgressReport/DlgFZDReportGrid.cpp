// The grid of the production progress page: its panel, the page requests and their replies.
#include <glog/logging.h>

#include <memory>

#include "DlgBCGGrid.h"
#include "DlgFZDReport.h"
#include "GridCtrlTableAttributeOp.h"
#include "NavigationChartCtrlBasic.h"
#include "TableKeys.h"

void CDlgFZDReport::SetupGrid() {
  // The old window is destroyed while its C++ object still exists, because the assignment on the
  // next line deletes that object. This lets the method run again on a page that already has a
  // grid.
  if (m_pGrid && m_pGrid->GetSafeHwnd()) m_pGrid->DestroyWindow();
  m_pGrid = std::make_unique<CDlgBCGGrid>(nullptr);
  m_pGrid->EnablePaging(TRUE, 2);
  m_pGrid->CreateTab(CDlgBCGGrid::IDD, this, nullptr);
  m_pGrid->SetOwner(this);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(tablekey::XMLCONFIG_FZDReport, attr);
  m_pGrid->SetTableConfigName(tablekey::XMLCONFIG_FZDReport);
  m_pGrid->SetWindowText(tablekey::XMLCONFIG_FZDReport.Text());
  m_pGrid->SetRowHeaderWidth(1);
  m_pGrid->SetTableAttrAndData(attr, fzdgrid::TableOf(vecRows), 2);
  m_pGrid->RefreshGrid(1);
  m_pGrid->ShowWindow(SW_SHOW);
  nPageInfo[2] = 1;
  nPageInfo[3] = 1;
  // A new panel starts at page 1 of 1, and the reply handler sets the real page count.
  nPageInfo[1] = m_pGrid->GetPageRows();
  m_pGrid->SetPageInfo({nPageInfo[0], nPageInfo[1], nPageInfo[2], nPageInfo[3]});
  UpdatePager(nPageInfo[3], nPageInfo[2]);
  CRect area;
  if (CWnd* placeholder = GetDlgItem(IDC_FZDREPORT_GRID_AREA)) {
    placeholder->GetWindowRect(&area);
    ScreenToClient(&area);
    m_pGrid->MoveWindow(&area);
  }
}

// The reply is accepted only if its page equals nRequestPage, which is not set here, so a caller
// must store nPage there before the reply arrives. The process is stored before the worker starts
// for the same comparison.
void CDlgFZDReport::GetDetailData(long long nProcessID, int nPage) {
  LOG(INFO) << "Cache processID : " << nCurProcessID;
  LOG(INFO) << "GetDetailData nProcessID:" << nProcessID;
  nCurProcessID = nProcessID;
  m_busy.StartMarquee();
  tagFZDGridRequest request{GetSafeHwnd(),   kFZDGridMode, nProcessID,
                            CurrentOrders(), nPage,        m_pGrid ? m_pGrid->GetPageRows() : nPageInfo[1]};
  // The worker owns the moved request and reads no members of the page, so later changes to the
  // selection cannot alter a running request.
  CNavigationChartCtrlBasic::StartWorker([request = std::move(request)] { fzdgrid::RunGridRequest(request); });
}

LRESULT CDlgFZDReport::OnThreadMsgGrid(WPARAM wParam, LPARAM lParam) {
  const auto* reply = reinterpret_cast<const tagFZDGridReply*>(lParam);
  if (wParam != kFZDGridMode || !reply) return 0;
  LOG(INFO) << "OnThreadMsg Grid ";
  for (const CString& order : reply->orders)
    LOG(INFO) << "ProcessID : " << reply->nProcessID << " Weav : " << order.ToUtf8();
  // A reply for a process chosen before the current one, or for a page or an order list asked
  // before the last request: two quick page changes may answer out of turn.
  if (reply->nProcessID != nCurProcessID || reply->nPage != nRequestPage || reply->orders != CurrentOrders()) return 0;
  // The rows are copied because the reply belongs to the waiting sender. A discarded reply never
  // gets this far, so the busy indicator keeps turning for the newer request: with page 3
  // requested, a late page 2 changes nothing.
  vecRows = reply->rows;
  m_busy.StopMarquee();
  if (!m_pGrid || !m_pGrid->GetSafeHwnd()) return 0;
  m_pGrid->SetTableData(fzdgrid::TableOf(vecRows));
  nPageInfo[2] = nRequestPage;
  nPageInfo[3] = reply->nPageCount;
  nPageInfo[1] = m_pGrid->GetPageRows();
  m_pGrid->SetPageInfo({nPageInfo[0], nPageInfo[1], nPageInfo[2], nPageInfo[3]});
  UpdatePager(nPageInfo[3], nPageInfo[2]);
  m_pGrid->RefreshGrid(1);
  return 0;
}
