/*
 * Applies the rules for exchanging data between library styles and orders. It sorts the styles for
 * picking, selects the values a style gives an order header, builds a matrix row from a style's
 * lines, and fills a style from an order. It also lists earlier pictures that an upload did not
 * name again. Results go back to the caller and nothing is saved here. The one shared state is the
 * list of recent style numbers, which StylePickRows takes as an argument instead of reading the
 * global.
 */
#include "StyleLibraryRules.h"

#include <algorithm>
#include <list>
#include <string>

#include "WeaveOrderMatrix.h"

std::vector<CString> g_recentStyleNos;

namespace {

// Recent numbers the pick list puts first.
constexpr std::size_t kRecentPickCount = 11;

// Entries that are null or of another record type are skipped. GetNext moves pos on before the
// callback runs, and the list keeps ownership of its records.
template <class Record, class List, class Use>
void ForEach(const List& list, Use use) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* record = dynamic_cast<const Record*>(list.GetNext(pos))) use(*record);
}

BOOL IsCopiedStyleText(const CString& field) {
  static const std::set<CString> texts = [] {
    std::set<CString> names{u"cNeedleType", u"cProductionMemo", u"cYarnType", u"cStyleMemo"};
    for (int i = 1; i <= 20; ++i) names.insert(CString(u"cUserDefine") + CString(std::to_string(i)));
    return names;
  }();
  return texts.contains(field);
}

BOOL IsCopiedStyleReal(const CString& field) {
  static const std::set<CString> reals{u"fPrice", u"fWasteYarnWeight", u"fWeight", u"fGongJia"};
  return reals.contains(field);
}

}  // namespace

// Erasing first keeps each number once and moves a repeated one to the front: saving C with B, A,
// C stored gives C, B, A. The argument must not refer to an element of the list, since the erase
// shifts elements.
void RememberSavedStyleNo(const CString& styleNo) {
  std::erase(g_recentStyleNos, styleNo);
  g_recentStyleNos.insert(g_recentStyleNos.begin(), styleNo);
}

// Recent styles come first in their recent order, then the rest in library order. Styles A, B, C,
// D with recent C, X, A give C, A, B, D, as the unknown X is skipped.
GridTableMap StylePickRows(const CDBStyleMgnRdList& styles, const std::vector<CString>& recent) {
  std::list<const CDBStyleMgnRdData*> left;
  ForEach<CDBStyleMgnRdData>(styles, [&](const CDBStyleMgnRdData& style) { left.push_back(&style); });
  GridTableMap rows;
  const auto append = [&rows](const CDBStyleMgnRdData& style) {
    GridRowMap& row = rows[static_cast<std::int64_t>(rows.size())];
    GridRowSetCell(row, u"cStyleNo", style.cStyleNo);
    GridRowSetCell(row, u"cStyleMemo", style.cStyleMemo);
  };
  // The limit counts positions in the recent list, not matches, so an unknown number uses up one
  // of the 11.
  for (std::size_t i = 0; i < recent.size() && i < kRecentPickCount; ++i) {
    const auto found =
        std::find_if(left.begin(), left.end(), [&](const CDBStyleMgnRdData* s) { return s->cStyleNo == recent[i]; });
    if (found == left.end()) continue;
    append(**found);
    left.erase(found);
  }
  for (const CDBStyleMgnRdData* style : left) append(*style);
  return rows;
}

// Fields in neither copy set are left out. The last member tells which value counts: FALSE for the
// text, TRUE for the number.
std::vector<StyleHeaderValue> StyleHeaderValues(const std::map<CString, CString>& sameFields,
                                                const CDBStyleMgnRdData& style) {
  std::vector<StyleHeaderValue> values;
  for (const auto& [key, field] : sameFields) {
    if (IsCopiedStyleText(field)) {
      values.push_back({key, style.GetValue(field), 0.0, FALSE});
    } else if (IsCopiedStyleReal(field)) {
      values.push_back({key, CString(), style.GetDoubleValue(field), TRUE});
    }
  }
  return values;
}

// The sizes set is both input and output: sizes already in it stay and those of the lines are
// added. NormaliseRow runs after each insertion, so lines S and M pass it first S, then both.
GridRowMap StyleMatrixRow(const CDBStyleMgnDeatilList& lines, const std::set<CString>& allSizes,
                          std::set<CString>& sizes) {
  GridRowMap row;
  BOOL anyLine = FALSE;
  ForEach<CDBStyleMgnDetailData>(lines, [&](const CDBStyleMgnDetailData& line) {
    anyLine = TRUE;
    // The first line's colours stay: a cell the row holds is not replaced.
    GridRowSetCell(row, u"MainColor", line.cMainClrName);
    GridRowSetCell(row, u"MainColorInfo", line.cMainClrInfo);
    GridRowSetCell(row, u"MatchColor", line.cMatchClrName);
    GridRowSetCell(row, u"MatchColorInfo", line.cMatchClrInfo);
    sizes.insert(line.cChiMa);
    NormaliseRow(sizes, row, FALSE, 0.0, FALSE);
  });
  if (!anyLine) {
    // A style without lines keeps the caller's sizes and falls back to allSizes only when there
    // are none.
    if (sizes.empty()) sizes = allSizes;
    NormaliseRow(sizes, row, FALSE, 0.0, FALSE);
  }
  return row;
}

void StyleFromOrder(const CDBWeavingOrderRd& order, CDBStyleMgnRdData& style) {
  // The reset comes first so that fields not assigned below hold no values from an earlier use of
  // the record.
  style.Reset();
  style.cStyleNo = order.cKuanhao;
  style.cNeedleType = order.cNeedleType;
  style.cUCode = order.cUCode;
  style.fWeight = order.fPerWeight;
  style.cMainPic = order.cMainPic;
  style.fPrice = order.fUnitPrice;
  style.fWasteYarnWeight = order.fWasteYarnWeight;
  style.fGongJia = order.fWages;
  style.cProductionMemo = order.cMemo;
  style.cStyleMemo = order.cKuanMemo;
  for (int i = 0; i < 10; ++i) style.cUserDefine[i] = order.cUserDefine[i];
}

// An id is listed when its file name is not among the uploaded ones. Files a, b and c with ids 5,
// 6 and 7 and an upload of b give "5,7"; with no uploads, every id is listed.
CString StalePictureIds(const CDBFileInfoList& before, const std::set<CString>& uploadedNames) {
  CString ids;
  ForEach<CDBFileInfoData>(before, [&](const CDBFileInfoData& file) {
    if (uploadedNames.contains(file.cFileName)) return;
    if (!ids.IsEmpty()) ids += u",";
    ids += CString(std::to_string(file.ID));
  });
  return ids;
}
