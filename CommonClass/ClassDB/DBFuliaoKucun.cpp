/*
 * Loads the stock records that match a filter and lays them out as grid rows. A request replaces
 * the list's contents, while the row writer adds to whatever rows the caller already has. Money
 * texts and row numbers come from the accessory master's helpers; the quantity has its own format
 * here.
 */
#include "DBFuliaoKucun.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HttpHelpers.h"
#include "HttpUrl.h"

IMPLEMENT_DYNCREATE(CDBFuliaoKucunData, CDataMid)

CDBFuliaoKucunData::CDBFuliaoKucunData() {
  CDBFuliaoKucunData::Reset();
  CDBFuliaoKucunData::RegisterFields();
}

void CDBFuliaoKucunData::Reset() { LOOM_RESET_FIELDS(LOOM_FULIAO_KUCUN_FIELDS); }

void CDBFuliaoKucunData::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_FULIAO_KUCUN_FIELDS); }

void CDBFuliaoKucunList::RequestList(const CString& sFilter, int /*nCurPage*/, int /*nSize*/) {
  // Emptied before the request, and its result is not passed on: a failed load looks to the caller
  // like a filter that finds nothing.
  DeleteAll();
  HttpGetList(u"/basic/material/get/stock/records", this, GetElementClass(),
              u"&nCurPage=&nSize=&sFilter=" + UrlEscape(sFilter), TRUE, CString());
}

void CDBFuliaoKucunList::ToTableRows(GridTableMap& rows) const {
  for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
    const auto* s = dynamic_cast<const CDBFuliaoKucunData*>(GetNext(pos));
    if (s == nullptr) continue;
    // The row number is worked out before operator[] creates the row, so the new row does not
    // count itself.
    GridRowMap& row = rows[FuliaoNextRow(rows)];
    CString id;
    id.Format(u"%lld", s->ID);
    GridRowSetCell(row, u"cMaker", s->cMaker);
    GridRowSetCell(row, u"ddate", s->ddate);
    GridRowSetCell(row, u"fstockMoney", FuliaoMoneyText(s->fstockMoney));
    GridRowSetCell(row, u"fstockNum", FuliaoQuantityText(s->fstockNum));
    GridRowSetCell(row, u"ID", id);
    GridRowSetCell(row, u"cFuliaoNo", s->cFuliaoNo);
    GridRowSetCell(row, u"cName", s->cName);
    GridRowSetCell(row, u"cBigCategory", s->cBigCategory);
    GridRowSetCell(row, u"cMidCategory", s->cMidCategory);
    GridRowSetCell(row, u"cSmallCategory", s->cSmallCategory);
    GridRowSetCell(row, u"cColor", s->cColor);
    GridRowSetCell(row, u"cComposition", s->cComposition);
    GridRowSetCell(row, u"cCompany", s->cCompany);
    GridRowSetCell(row, u"fUnitPrice", FuliaoMoneyText(s->fUnitPrice));
    GridRowSetCell(row, u"cSupplier", s->cSupplierName);
    GridRowSetCell(row, u"cCreateTime", s->cCreateTime);
    GridRowSetCell(row, u"cMainPic", s->cMainPic, 0, kFuliaoPictureCell);
    GridRowSetCell(row, u"cLocation", s->cLocation);
  }
}

CString FuliaoQuantityText(double value) {
  // NaN and infinity have no decimal text and give an empty cell.
  if (!std::isfinite(value)) return CString();
  // The fewest significant digits (up to 15) that read back as the value, in fixed notation.
  char text[64] = "";
  // 12.7 is tried as "1e+01", then "13", then "12.7", which reads back equal and ends the loop. A
  // sum such as 0.1 + 0.2 never matches within 15 digits and keeps the last try, "0.3".
  for (int digits = 1; digits <= 15; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    if (std::strtod(text, nullptr) == value) break;
  }
  // %g changes to an exponent when the digits are too few for the size: 100 matches at one digit
  // as "1e+02" and is rewritten here as "100".
  if (std::strchr(text, 'e') != nullptr) std::snprintf(text, sizeof text, "%.0f", value);
  return CString::FromUtf8(text);
}
