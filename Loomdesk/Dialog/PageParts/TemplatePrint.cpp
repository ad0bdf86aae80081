/*
 * Sends a template and its data set through the shared report bridge, with the printer name left
 * empty for preview and print alike.
 */
#include "TemplatePrint.h"

#include "PrintLoomreportOperat.h"

void PrintTemplateDataSet(const CString& templatePath, const CString& dataSet, BOOL preview) {
  CString path = templatePath;
  CString data = dataSet;
  CString printer;
  const auto bridge = CPrintLoomreportOperat::GetInstance();
  if (preview)
    bridge->PrintPreview(path, data, printer, true, nullptr, nullptr);
  else
    bridge->PrintReport(path, data, printer, false, nullptr, nullptr);
}
