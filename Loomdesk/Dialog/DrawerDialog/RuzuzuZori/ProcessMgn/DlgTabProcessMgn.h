// The process management page (function page of template 1015). For now it carries the save of
// one process that the order entry page also uses; the page's own lists are not built.
#pragma once

#include "DBProcess.h"
#include "TabDialog.h"

class CDlgTabProcessMgn : public CTabDialog {
  DECLARE_DYNAMIC(CDlgTabProcessMgn)

 public:
  static constexpr UINT IDD = 1015;
  explicit CDlgTabProcessMgn(CWnd* pParent = nullptr);

  // Adds (bAdd) or changes the process on the service. An empty name is refused with a tip; a
  // failure shows "新增工序失败！" or "修改工序失败！" and puts the service's message into
  // strMessage. After an add the application's process list is reloaded. TRUE on success.
  static BOOL SaveProcess(CDBProcessData& process, BOOL bAdd, CString& strMessage);
};
