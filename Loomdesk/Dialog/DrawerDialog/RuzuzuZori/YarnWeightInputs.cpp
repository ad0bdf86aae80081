/*
 * Builds one text from the settings, the yarn shares and the rows with pieces, in that fixed
 * order, so that two orders can be compared by comparing strings.
 */
#include "YarnWeightInputs.h"

#include "WeaveOrderMatrix.h"
#include "WeaveOrderSaveRules.h"

namespace {

void Append(CString& key, const CString& text) {
  key += text;
  // The closing separator keeps neighbouring fields apart: "1" then "23" must not give the same
  // key as "12" then "3".
  key += u'\x1f';
}

void AppendNumber(CString& key, double value) {
  CString text;
  // Seventeen significant digits tell any two different doubles apart, so even a tiny change of a
  // percentage changes the key.
  text.Format(u"%.17g", value);
  Append(key, text);
}

}  // namespace

CString YarnWeightInputsKey(const GridTableMap& rows, const CDBWeavingOrderBase& base,
                            const CDBWeavingOrderColorScaleList& scales, int multiSizeMode) {
  CString key;
  AppendNumber(key, multiSizeMode);
  Append(key, base.cBaseSize);
  AppendNumber(key, base.cDifference);
  AppendNumber(key, base.cSunhao);
  for (POSITION pos = scales.GetHeadPosition(); pos != nullptr;)
    if (const auto* share = dynamic_cast<const CDBWeavingOrderColorScale*>(scales.GetNext(pos))) {
      Append(key, share->cSewei);
      Append(key, share->cSehao);
      AppendNumber(key, share->cPercent);
    }
  for (const auto& [index, row] : rows) {
    CString pieces;
    int sum = 0;
    for (const auto& [size, count] : RowPiecesBySize(row)) {
      // A size with count 0 adds nothing, so it gives the same key as a size that is absent.
      if (count == 0) continue;
      sum += count;
      Append(pieces, size);
      AppendNumber(pieces, count);
    }
    if (sum == 0) continue;
    key += u'\x1e';
    for (const char16_t* field : {u"RowNo", u"MainColor", u"MainColorNo"}) Append(key, MatrixCellText(row, field));
    for (const char16_t* field : {u"MatchColor", u"MatchColorNo"})
      Append(key, NormaliseCommas(MatrixCellText(row, field)));
    AppendNumber(key, _wtof(MatrixCellText(row, u"gWeight")));
    key += pieces;
  }
  return key;
}
