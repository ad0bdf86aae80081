// The order save's rules as data: colour-group keys, the colour map, the pieces of a matrix
// row, the main picture's name and the text of the save body. Nothing here sends a request.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "GridRowCell.h"

class CDBWeavingOrderDetailList;

using ColorMap = std::map<CString, CString>;  // colour number -> colour text

// "%s;%s;%s;%s;%s;%s" of the six colour fields.
CString ColorGroupKey(const CString& mainColor, const CString& mainColorInfo, const CString& mainColorNo,
                      const CString& matchColor, const CString& matchColorInfo, const CString& matchColorNo);
// Full-width commas become ",".
CString NormaliseCommas(CString text);
// Pairs the comma-separated numbers with the comma-separated texts by position (empty
// pieces left out); a number already in the map keeps its text.
void PairColorNamesWithInfos(ColorMap& out, const CString& numbers, const CString& texts);
// The main colour (also with an empty text), then each pair whose number and text are both
// given; an entry already in the map stays.
void AddColorsToMap(ColorMap& map, const CString& mainColor, const CString& mainColorInfo, const CString& matchColor,
                    const CString& matchColorInfo);
// The ordered pieces of each size cell of the row ("12/40" counts 40), by size.
std::map<CString, int> RowPiecesBySize(const GridRowMap& row);
// The file name of a path without its folder, "#" written "-".
CString MainPictureName(const CString& path);
// {"a": "b", ...} with every text JSON-escaped.
CString ColorMapJson(const ColorMap& map);

// The parts of the save body as JSON texts; an empty text leaves its member out.
struct OrderSaveBodyParts {
  CString rd;
  CString details;
  CString base;
  CString scales;
  CString weights;
  CString prosetWeavList;
  CString weavSizeDatasList;
  CString ajsrList;  // "[]" when empty
  ColorMap colorMap;
  int bUpdateBarCode = -1;  // below 0: left out
};
CString AssembleOrderSaveBody(const OrderSaveBodyParts& parts);
