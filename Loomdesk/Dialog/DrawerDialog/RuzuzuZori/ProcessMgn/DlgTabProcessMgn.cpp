#include "DlgTabProcessMgn.h"

#include "AppHelpers.h"
#include "HttpHelpers.h"
#include "PageHost.h"

IMPLEMENT_DYNAMIC(CDlgTabProcessMgn, CTabDialog)

CDlgTabProcessMgn::CDlgTabProcessMgn(CWnd* pParent) : CTabDialog(IDD, pParent) {}

BOOL CDlgTabProcessMgn::SaveProcess(CDBProcessData& process, BOOL bAdd, CString& strMessage) {
  strMessage.Empty();
  if (CString(process.cName).Trim().IsEmpty()) {
    ShowColoredTip(u"工序名称不能为空！", RGB(255, 0, 0), 2);
    return FALSE;
  }
  const int saved = bAdd ? process.RequestAdd() : process.RequestUpdate();
  if (!saved) {
    strMessage = HttpLastReplyStatus().strMesg;
    CString text = bAdd ? CString(u"新增工序失败！") : CString(u"修改工序失败！");
    if (!strMessage.IsEmpty()) text += u"\n" + strMessage;
    ShowPromptBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (bAdd) {
    CDBProcessList& list = PageHost().m_processList;
    list.DeleteAll();
    list.RequestList(0);
  }
  return TRUE;
}
