/*
 * Registers the empty document class for run-time creation and message handling.
 */
#include "LoomdeskDoc.h"

IMPLEMENT_DYNCREATE(CLoomdeskDoc, CDocument)

BEGIN_MESSAGE_MAP(CLoomdeskDoc, CDocument)
END_MESSAGE_MAP()
