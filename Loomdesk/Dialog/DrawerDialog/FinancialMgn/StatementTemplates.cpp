#include "StatementTemplates.h"

#include "PageHost.h"
#include "PrintLoomreportOperat.h"

CString StatementTemplateFile(StatementKind kind, int view) {
  return StatementTemplatePath(PageHost().m_strDataRoot + u"\\运行库\\订单模块", kind, view);
}

void PrintStatementDataSet(const CString& templatePath, const CString& data, BOOL preview) {
  if (data.IsEmpty()) return;
  CString path = templatePath;
  CString dataSet = data;
  CString printer;
  const auto bridge = CPrintLoomreportOperat::GetInstance();
  if (preview)
    bridge->PrintPreview(path, dataSet, printer, true, nullptr, nullptr);
  else
    bridge->PrintReport(path, dataSet, printer, false, nullptr, nullptr);
}
