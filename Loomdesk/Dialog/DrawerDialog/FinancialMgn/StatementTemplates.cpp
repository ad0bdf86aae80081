/*
 * Puts the order module's folder before each template path and keeps an empty data set away from
 * the printer.
 */
#include "StatementTemplates.h"

#include "PageHost.h"
#include "TemplatePrint.h"

CString StatementTemplateFile(StatementKind kind, int view) {
  return StatementTemplatePath(PageHost().m_strDataRoot + u"\\运行库\\订单模块", kind, view);
}

void PrintStatementDataSet(const CString& templatePath, const CString& data, BOOL preview) {
  if (!data.IsEmpty()) PrintTemplateDataSet(templatePath, data, preview);
}
