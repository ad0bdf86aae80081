// The order entry page and the style library as data: the style numbers saved in this run,
// the style pick list's rows, the header values a style gives through the same-field map,
// the matrix row of a style's colour lines, the style record written from an order, and
// which of a style's old pictures go once its new ones are stored.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "DBFileInfo.h"
#include "DBStyleMgn.h"
#include "DBWeavingOrderRd.h"
#include "GridRowCell.h"

// The style numbers of the orders saved in this run, most recent first, each once.
extern std::vector<CString> g_recentStyleNos;
// Moves the style number to the front of g_recentStyleNos (an empty one too).
void RememberSavedStyleNo(const CString& styleNo);

// Rows of the style pick list: the first styles of the list (case-sensitive) whose numbers
// are among the first eleven recent numbers, in that order, then the others in list order;
// each row "cStyleNo" and "cStyleMemo", keyed 0, 1, 2 ...
GridTableMap StylePickRows(const CDBStyleMgnRdList& styles, const std::vector<CString>& recent);

// One header value a style gives: the order field key and the text or real it takes.
struct StyleHeaderValue {
  CString key;
  CString text;
  double real = 0.0;
  BOOL isReal = FALSE;
};
// The header values of the style for each (order key, style field) of the same-field map,
// in key order; style fields outside the copied texts and reals are ignored.
std::vector<StyleHeaderValue> StyleHeaderValues(const std::map<CString, CString>& sameFields,
                                                const CDBStyleMgnRdData& style);

// The matrix row of the style's colour lines: the first line's colours and a "0" for every
// size of the lines (collected into sizes). Without lines the sizes are allSizes when
// sizes starts empty, and the row has no colours.
GridRowMap StyleMatrixRow(const CDBStyleMgnDeatilList& lines, const std::set<CString>& allSizes,
                          std::set<CString>& sizes);

// The style record an order header is saved as (the main picture as the order holds it).
void StyleFromOrder(const CDBWeavingOrderRd& order, CDBStyleMgnRdData& style);

// "id,id" of the files of `before` that the new pictures did not replace: a stored file whose
// name is among the uploaded names kept its record under the same key.
CString StalePictureIds(const CDBFileInfoList& before, const std::set<CString>& uploadedNames);
