/*
 * Turns one element of a service reply into a grid row, and tidies the stored caption of a date
 * range. The two row builders read members by key and write cells under mostly the same keys, so a
 * key must match both the reply and the grid's columns. Money and weights become decimals before
 * any arithmetic, which keeps the balances exact. Nothing is kept between calls: each row depends
 * only on the reply and the index.
 */
#include "PayrollReportRules.h"

#include "Decimal.h"
#include "StandardResult.h"

namespace payroll {

namespace {

// Rounds to two places on reading, so everything computed from the result works on the same
// figures that the cells show.
Decimal ReplyMoney(const CStandardResult& reply, int i, const char16_t* key) {
  return Decimal::FromDouble(reply.GetItemDouble(i, key), Decimal::kMoneyPlaces);
}

// Subtraction is done by adding a negated value: the sign moves to the units and the number of
// places stays.
Decimal NegatedMoney(const Decimal& value) { return Decimal(-value.Units(), value.Places()); }

CString WholeText(long long value) {
  CString text;
  text.Format(u"%lld", value);
  return text;
}

CString PlacesText(double value, int places) { return Decimal::FromDouble(value, places).ToCString(); }

}  // namespace

GridRowMap WorkerOutputRow(const CStandardResult& reply, int i) {
  GridRowMap row;
  GridRowSetCell(row, u"cUserID", reply.GetItemString(i, u"cUserID"));
  GridRowSetCell(row, u"cUserName", reply.GetItemString(i, u"cUserName"));
  for (const char16_t* key : {u"nDefectiveNum", u"cJianShu", u"nReworkNum", u"nSort"})
    GridRowSetCell(row, key, WholeText(reply.GetItemInt64(i, key)));
  // Each amount is read once and used both for its own cell and for the balance, so the row adds
  // up as displayed: 100.00 pay, 60.00 paid, 5.50 defects and 2.00 reworks leave 32.50 in
  // fUnMoney.
  const Decimal pay = ReplyMoney(reply, i, u"iZongjia"), paid = ReplyMoney(reply, i, u"fMoney");
  const Decimal defects = ReplyMoney(reply, i, u"fDefPrice"), reworks = ReplyMoney(reply, i, u"fReworkPrice");
  GridRowSetCell(row, u"iZongjia", pay.ToCString());
  GridRowSetCell(row, u"fMoney", paid.ToCString());
  GridRowSetCell(row, u"fDefPrice", defects.ToCString());
  GridRowSetCell(row, u"fReworkPrice", reworks.ToCString());
  GridRowSetCell(row, u"fUnMoney",
                 pay.Plus(NegatedMoney(paid)).Plus(NegatedMoney(defects)).Plus(NegatedMoney(reworks)).ToCString());
  const Decimal drawn = ReplyMoney(reply, i, u"ly"), returned = ReplyMoney(reply, i, u"th");
  const Decimal received = ReplyMoney(reply, i, u"sh"), waste = ReplyMoney(reply, i, u"fs");
  GridRowSetCell(row, u"领纱总重量", drawn.ToCString());
  GridRowSetCell(row, u"退纱总重量", returned.ToCString());
  GridRowSetCell(row, u"收回总片重", received.ToCString());
  GridRowSetCell(row, u"废纱总重量", waste.ToCString());
  GridRowSetCell(row, u"剩余纱线",
                 drawn.Plus(NegatedMoney(returned)).Plus(NegatedMoney(received)).Plus(waste).ToCString());
  return row;
}

GridRowMap SalaryDetailRow(const CStandardResult& reply, int i, bool merged) {
  GridRowMap row;
  // Copies a text member to the cell of the same name; it captures row and reply by reference, so
  // it is usable only inside this call.
  const auto text = [&](const char16_t* key) { GridRowSetCell(row, key, reply.GetItemString(i, key)); };
  text(u"cWeaveOrder");
  text(u"cProName");
  text(u"cUserID");
  GridRowSetCell(row, u"nReceiptNum", WholeText(reply.GetItemInt64(i, u"nReceiptNum")));
  text(u"cKuanhao");
  text(u"cUserName");
  GridRowSetCell(row, u"fZongGongJia", PlacesText(reply.GetItemDouble(i, u"fZongGongJia"), 2));
  text(u"cPihao");
  // The cells set above are common to both forms; a merged row ends here, and the members below
  // are not read for it.
  if (merged) return row;
  for (const char16_t* key : {u"fReceiptWeight", u"fWasteYarnWeight"})
    GridRowSetCell(row, key, PlacesText(reply.GetItemDouble(i, key), 4));
  for (const char16_t* key : {u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo",
                              u"cMatchClrCylinder", u"cBarCode"})
    text(key);
  GridRowSetCell(row, u"ID", WholeText(reply.GetItemInt64(i, u"ID")));
  for (const char16_t* key : {u"cChiMa", u"cJihao", u"dOrderDate", u"dJiaohuoDate", u"dRecordDate", u"cKuanMemo",
                              u"cCusCode", u"cCusName", u"dRecordTime"})
    text(key);
  GridRowSetCell(row, u"fUnitGongJia", PlacesText(reply.GetItemDouble(i, u"fUnitGongJia"), 2));
  for (const char16_t* key : {u"fUnitWeightReal", u"cEstimatedWeight"})
    GridRowSetCell(row, key, PlacesText(reply.GetItemDouble(i, key), 4));
  // The ten keys run from cUserDefine1 to cUserDefine10, and each serves as both reply key and
  // cell name.
  for (int n = 1; n <= 10; ++n) {
    CString key;
    key.Format(u"cUserDefine%d", n);
    GridRowSetCell(row, key, reply.GetItemString(i, key));
  }
  // Only 0 gives 发出; every other value gives 收回. Both cells below receive this text, so the row's
  // nRecordType no longer holds the number.
  const CString state = reply.GetItemInt(i, u"nRecordType") == 0 ? u"发出" : u"收回";
  GridRowSetCell(row, u"cResiverState", state);
  GridRowSetCell(row, u"nRecordType", state);
  return row;
}

// Without a comma it returns FALSE and leaves caption untouched, so the caller's value stays.
BOOL CleanRangeCaption(const CString& text, CString& caption) {
  const int comma = text.Find(u',');
  if (comma < 0) return FALSE;
  // The search starts at the comma, so a "#" before it does not count. Text that ends in "#" gives
  // an empty caption and still TRUE.
  const int sign = text.Find(u'#', comma);
  if (sign >= 0) {
    caption = text.Mid(sign + 1);
  } else {
    // The comma's position doubles as the length of the start, so the end must be just as long:
    // "2024-03-01,2024-03-31" has its comma at 10 and gives "2024-03-01_2024-03-31".
    caption = text.Left(comma) + u"_" + text.Right(comma);
  }
  return TRUE;
}

}  // namespace payroll
