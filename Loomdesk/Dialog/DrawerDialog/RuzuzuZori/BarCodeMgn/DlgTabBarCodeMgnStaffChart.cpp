// 员工任务进度图表 of the bundle-ticket page: one statistics pop-up, owned by the page.
#include <glog/logging.h>

#include "DlgStaffWorkStatitics.h"
#include "DlgTabBarCodeMgn.h"

void CDlgTabBarCodeMgn::OnStaffWorkChart() {
  if (!m_pStaffStatistics) m_pStaffStatistics = std::make_unique<CDlgStaffWorkStatitics>(this);
  if (!m_pStaffStatistics->GetSafeHwnd() && !m_pStaffStatistics->CreateTab(CDlgStaffWorkStatitics::IDD, this)) {
    LOG(ERROR) << "ticket page: the staff statistics window could not be made";
    return;
  }
  m_pStaffStatistics->ShowWindow(SW_SHOW);
  m_pStaffStatistics->SetWeaveOrder(m_strOrderNo);
}
