// A report template filled with its data set, shown in the preview or sent to the template's
// printer.
#pragma once

#include "CString.h"
#include "Types.h"

void PrintTemplateDataSet(const CString& templatePath, const CString& dataSet, BOOL preview);
