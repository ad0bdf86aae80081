#include "DlgImportYarn.h"

IMPLEMENT_DYNAMIC(CDlgImportYarn, CDlgImportColor)

CDlgImportYarn::CDlgImportYarn(CWnd* pParent) : CDlgImportColor(IDD, u"导入纱线入库", u"YarnMgnRk", pParent) {}

std::function<void(ImportRun&)> CDlgImportYarn::MakeImportWork() {
  const CString path = m_strPath;
  return [path](ImportRun& run) {
    RunUnavailableImport(path, u"纱线入库导入", run);
    run.Finished({});
  };
}
