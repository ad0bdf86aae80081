/*
 * Turns colour and size texts from the order page into the pieces of the save body. Comma lists
 * are split and paired by position into a ColorMap, where the first entry for a number wins, so
 * the order of calls matters. AssembleOrderSaveBody then joins ready-made JSON texts with that
 * map. The functions share no state beyond the map handed in.
 */
#include "WeaveOrderSaveRules.h"

#include "DBRequests.h"
#include "DBWeavingOrderDetail.h"
#include "Path.h"
#include "WeaveOrderMatrix.h"

CString ColorGroupKey(const CString& mainColor, const CString& mainColorInfo, const CString& mainColorNo,
                      const CString& matchColor, const CString& matchColorInfo, const CString& matchColorNo) {
  return mainColor + u";" + mainColorInfo + u";" + mainColorNo + u";" + matchColor + u";" + matchColorInfo + u";" +
         matchColorNo;
}

CString NormaliseCommas(CString text) {
  text.Replace(u"，", u",");
  return text;
}

namespace {

// Empty pieces go before anyone counts positions, so "a,,b" gives a and b, and b then pairs with
// the second text of the other list.
std::vector<CString> CommaPieces(const CString& text) {
  std::vector<CString> all;
  SplitText(all, NormaliseCommas(text), u",");
  std::vector<CString> pieces;
  for (const CString& piece : all)
    if (!piece.IsEmpty()) pieces.push_back(piece);
  return pieces;
}

}  // namespace

void PairColorNamesWithInfos(ColorMap& out, const CString& numbers, const CString& texts) {
  const std::vector<CString> names = CommaPieces(numbers);
  const std::vector<CString> infos = CommaPieces(texts);
  // The longer list sets the count and the shorter one is filled with empty texts: "1,2,3" with
  // "x,y" pairs 3 with an empty text.
  const std::size_t n = std::max(names.size(), infos.size());
  for (std::size_t i = 0; i < n; ++i)
    out.emplace(i < names.size() ? names[i] : CString(), i < infos.size() ? infos[i] : CString());
}

void AddColorsToMap(ColorMap& map, const CString& mainColor, const CString& mainColorInfo, const CString& matchColor,
                    const CString& matchColorInfo) {
  ColorMap pairs;
  PairColorNamesWithInfos(pairs, matchColor, matchColorInfo);
  // Goes in before the pairs, so a match colour with the same number cannot replace the main
  // colour's text.
  map.emplace(mainColor, mainColorInfo);
  for (const auto& [number, text] : pairs)
    if (!number.IsEmpty() && !text.IsEmpty()) map.emplace(number, text);
}

std::map<CString, int> RowPiecesBySize(const GridRowMap& row) {
  std::map<CString, int> pieces;
  for (const auto& [field, cell] : row)
    if (IsSizeField(field)) pieces[field] = LeadingInt(StripCountPrefix(cell.m_strText));
  return pieces;
}

CString MainPictureName(const CString& path) {
  CString name = PathFileName(path);
  name.Replace(u"#", u"-");
  return name;
}

CString ColorMapJson(const ColorMap& map) {
  CString text(u"{");
  bool first = true;
  for (const auto& [number, name] : map) {
    if (!first) text += u",";
    first = false;
    text += DBJsonQuoted(number) + u": " + DBJsonQuoted(name);
  }
  return text + u"}";
}

CString AssembleOrderSaveBody(const OrderSaveBodyParts& parts) {
  CString body(u"{");
  bool first = true;
  const auto add = [&](const char16_t* name, const CString& json) {
    if (json.IsEmpty()) return;
    if (!first) body += u",";
    first = false;
    body += CString(u"\"") + name + u"\":" + json;
  };
  add(u"rd", parts.rd);
  add(u"details", parts.details);
  add(u"base", parts.base);
  add(u"scales", parts.scales);
  add(u"weights", parts.weights);
  add(u"prosetWeavList", parts.prosetWeavList);
  add(u"weavSizeDatasList", parts.weavSizeDatasList);
  // The default is put in here because add drops an empty text together with its name.
  add(u"ajsrList", parts.ajsrList.IsEmpty() ? CString(u"[]") : parts.ajsrList);
  if (!parts.colorMap.empty()) add(u"colorMap", ColorMapJson(parts.colorMap));
  // 0 is a real value and is written; only a negative number leaves the member out.
  if (parts.bUpdateBarCode >= 0) {
    CString flag;
    flag.Format(u"%d", parts.bUpdateBarCode);
    add(u"bUpdateBarCode", flag);
  }
  return body + u"}";
}
