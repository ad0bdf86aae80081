// The statement templates where the installation keeps them ("Rpts\结算单\" of the order module
// under the data root, where the build copies the program's own) and the hand-over of a data set
// to the print bridge.
#pragma once

#include "CString.h"
#include "StatementPrintDataSet.h"

CString StatementTemplateFile(StatementKind kind, int view);

// The data set printed from the template, or shown as a preview; an empty data set prints nothing.
// The printer is the one kept for the template (the bridge asks when there is none).
void PrintStatementDataSet(const CString& templatePath, const CString& data, BOOL preview);
