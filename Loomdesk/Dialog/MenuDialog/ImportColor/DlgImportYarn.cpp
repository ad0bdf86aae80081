/*
 * Fits the shared import shell to yarn stock-in, with an empty worker body.
 */
#include "DlgImportYarn.h"

IMPLEMENT_DYNAMIC(CDlgImportYarn, CDlgImportColor)

CDlgImportYarn::CDlgImportYarn(CWnd* pParent) : CDlgImportColor(IDD, u"导入纱线入库", u"YarnMgnRk", pParent) {}

std::function<void(ImportRun&)> CDlgImportYarn::MakeImportWork() { return NoImportWork(); }
