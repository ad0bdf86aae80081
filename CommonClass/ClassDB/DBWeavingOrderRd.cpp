/*
 * Carries the head record of a processing order between the service, named edit fields and table
 * rows. A request method loads the record, GetFieldText and SetFieldText read and change it by
 * field name, and ToTableRow writes it out for a table. The checked requests load the order first
 * and then let CheckState decide whether it may be used. The list class fetches many orders and
 * turns them into rows through the same ToTableRow. State changes post the caller's body to the
 * path that StateCommandPath picks.
 */
#include "DBWeavingOrderRd.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <memory>

#include "DBListHelpers.h"
#include "DBRequests.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "OrderReplyReading.h"
#include "StandardResult.h"
#include "TextConvert.h"
#include "UiHooks.h"

IMPLEMENT_DYNCREATE(CDBWeavingOrderRd, CDataMid)

namespace {

// The format must consume exactly one double. A longer result is cut to the 63 characters that fit
// beside the terminator.
CString Format(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return CString(text);
}

// The leading number of a text; 0.0 without one.
double LeadingReal(const CString& text) {
  const std::string utf8 = text.ToUtf8();
  char* end = nullptr;
  const double value = std::strtod(utf8.c_str(), &end);
  // strtod leaves `end` at the start when it could read no number. "12.5kg" gives 12.5 and "abc"
  // gives 0.0.
  return end == utf8.c_str() ? 0.0 : value;
}

// A date as the user types it: year first, separated by "-", "/" or "." (a
// time behind it is cut off), or eight digits. FALSE when it is not a date.
BOOL ParseDate(const CString& text, CString& out) {
  // `out` is written only on success, always as year-month-day with leading zeros: "2024/3/5
  // 10:30" and "20240305" both become "2024-03-05".
  std::string utf8 = text.ToUtf8();
  int y = 0, m = 0, d = 0;
  char s1 = 0, s2 = 0;
  int used = 0;
  // Both separators must be the same character. "20240305" yields only 4 values here (2024, '0',
  // 30, '5'), so it falls through to the eight-digit form, which reads all three numbers anew.
  if (std::sscanf(utf8.c_str(), " %4d%c%2d%c%2d%n", &y, &s1, &m, &s2, &d, &used) == 5 && s1 == s2 &&
      (s1 == '-' || s1 == '/' || s1 == '.')) {
  } else if (utf8.size() == 8 && std::sscanf(utf8.c_str(), "%4d%2d%2d", &y, &m, &d) == 3) {
  } else {
    return FALSE;
  }
  // February stands at 29 so that the table lets a leap day pass; the leap year test below then
  // rejects it in other years. 2000-02-29 is accepted and 2023-02-29 is not.
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1900 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return FALSE;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (m == 2 && d == 29 && !leap) return FALSE;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", y, m, d);
  out = CString(buffer);
  return TRUE;
}

// The factory code goes out as cUCode2 in either case, while cOAUCode carries it only with
// bIncludeOA and is otherwise empty.
CString CheckedQuery(const CString& order, const CString& factoryCode, BOOL bIncludeOA) {
  return HttpQueryParam(u"cOrder", order) + HttpQueryParam(u"cOAUCode", bIncludeOA ? factoryCode : CString()) +
         HttpQueryParam(u"cUCode2", factoryCode);
}

// The busy checks: `data` as an integer above 0, only from a success.
BOOL AskBusy(const CString& path, const CString& query, BOOL* asked) {
  std::unique_ptr<CStandardResult> result(HttpGetResult(path, query, TRUE, CString()));
  const bool answered = result && result->IsSuccess();
  // FALSE as the result can mean "not busy" or "no successful answer", and only `asked` tells the
  // two apart. A caller that acts on FALSE should pass it.
  if (asked) *asked = answered ? TRUE : FALSE;
  if (!answered) return FALSE;
  // atoll gives 0 for a text without a leading number, so such an answer counts as not busy.
  return std::atoll(result->data.ToUtf8().c_str()) > 0 ? TRUE : FALSE;
}

}  // namespace

CDBWeavingOrderRd::CDBWeavingOrderRd() {
  CDBWeavingOrderRd::Reset();
  CDBWeavingOrderRd::RegisterFields();
}

void CDBWeavingOrderRd::Reset() { LOOM_RESET_FIELDS(LOOM_WEAVING_ORDER_RD_FIELDS); }

void CDBWeavingOrderRd::RegisterFields() { LOOM_REGISTER_FIELDS(LOOM_WEAVING_ORDER_RD_FIELDS); }

void CDBWeavingOrderRd::Copy(const CDBWeavingOrderRd& other) {
  if (&other == this) return;
  // The data type belongs to the target and is put back after CopyFrom, so loading an order
  // through Copy does not change it.
  const int type = m_nDataType;
  CopyFrom(&other);
  m_nDataType = type;
}

// The name is compared in lower case, so callers may spell it in any case, and a name added to
// this method must be written in lower case. An unknown name gives an empty text, just like an
// empty field.
CString CDBWeavingOrderRd::GetFieldText(const CString& fieldName) const {
  CString name = fieldName;
  name.MakeLower();
  if (name == u"fperweight") return Format("%.4f", fPerWeight);
  if (name == u"funitprice") return Format("%.2f", fUnitPrice);
  if (name == u"fwages") return Format("%.2f", fWages);
  // The factory is shown only for an order that has a cOAUCode; the text is empty otherwise.
  if (name == u"ui_cfactory") return cOAUCode.IsEmpty() ? CString() : cUCode;
  static const char16_t* const kTexts[] = {
      u"csalescode",   u"cpihao",     u"ckuanhao", u"ccuscode",        u"ccusname",     u"cneedletype", u"ckuanmemo",
      u"djiaohuodate", u"dorderdate", u"cmemo",    u"cimportcusstyle", u"cimportstyle", u"cnexusid"};
  for (const char16_t* text : kTexts)
    if (name == text) return GetValue(name);
  // The names count from 1 and the array from 0, so "cUserDefine10" reads cUserDefine[9].
  for (int i = 1; i <= 10; ++i)
    if (name == u"cuserdefine" + IntText(i)) return cUserDefine[i - 1];
  return CString();
}

// Accepts other names than GetFieldText: fWasteYarnWeight can be set here but not read there,
// while cCusCode, cCusName and ui_cFactory can be read but not set. FALSE means an unknown name, a
// date that cannot be read or a refusal by SetValue.
BOOL CDBWeavingOrderRd::SetFieldText(const CString& fieldName, const CString& text) {
  CString name = fieldName;
  name.MakeLower();
  static const char16_t* const kTexts[] = {u"csalescode",      u"ckuanhao",  u"cneedletype",
                                           u"cpihao",          u"ckuanmemo", u"cmemo",
                                           u"cimportcusstyle", u"cnexusid",  u"cimportstyle"};
  for (const char16_t* known : kTexts)
    if (name == known) return SetValue(name, text);
  for (int i = 1; i <= 10; ++i) {
    if (name == u"cuserdefine" + IntText(i)) {
      cUserDefine[i - 1] = text;
      return TRUE;
    }
  }
  // A number field takes any text: one without a leading number stores 0.0 and still returns TRUE.
  if (name == u"fperweight")
    fPerWeight = LeadingReal(text);
  else if (name == u"funitprice")
    fUnitPrice = LeadingReal(text);
  else if (name == u"fwages")
    fWages = LeadingReal(text);
  else if (name == u"fwasteyarnweight")
    fWasteYarnWeight = LeadingReal(text);
  else if (name == u"dorderdate" || name == u"djiaohuodate") {
    CString& date = name == u"dorderdate" ? dOrderDate : dJiaohuoDate;
    CString trimmed = text;
    trimmed.Trim();
    // An empty or blank entry is a valid way to remove the date.
    if (trimmed.IsEmpty()) {
      date.Empty();
      return TRUE;
    }
    // ParseDate writes its target only on success, so a wrong entry returns FALSE and the earlier
    // date stays.
    return ParseDate(trimmed, date);
  } else {
    return FALSE;
  }
  return TRUE;
}

// Adds cells under the field names to whatever the row already holds. cUCode is not among them;
// ToTableRows of the list adds it for the tables that need it.
void CDBWeavingOrderRd::ToTableRow(GridRowMap& row) const {
  auto text = [&](const char16_t* field, const CString& value) { GridRowSetCell(field, value, row); };
  text(u"cWeaveOrder", cWeaveOrder);
  text(u"cPihao", cPihao);
  text(u"cKuanhao", cKuanhao);
  text(u"cCusKuanhao", cCusKuanhao);
  text(u"cCusCode", cCusCode);
  text(u"cCusName", cCusName);
  text(u"cNeedleType", cNeedleType);
  // Six decimals here against two in GetFieldText: 12.5 becomes "12.500000" in a row and "12.50"
  // in a field.
  text(u"fUnitPrice", Format("%f", fUnitPrice));
  text(u"cPriceUnit", cPriceUnit);
  text(u"cKuanMemo", cKuanMemo);
  text(u"dOrderDate", dOrderDate);
  text(u"dRecordDate", dRecordDate);
  text(u"dJiaohuoDate", dJiaohuoDate);
  text(u"nQuantityPerPack", IntText(nQuantityPerPack));
  text(u"cMemo", cMemo);
  text(u"cMerchandiser", cMerchandiser);
  text(u"nTotalQuantity", IntText(nTotalQuantity));
  text(u"isChecked", IntText(isChecked));
  text(u"isFinished", IntText(isFinished));
  text(u"cMaker", cMaker);
  text(u"cContractor", cContractor);
  text(u"dFinishedDate", dFinishedDate);
  text(u"cOAUCode", cOAUCode);
  text(u"fWages", Format("%.2f", fWages));
  text(u"fPerWeight", Format("%.4f", fPerWeight));
  text(u"fSumPrice", Format("%.2f", fSumPrice));
  // The joined name is a temporary that lives until the call ends, so the pointer from GetString
  // stays valid just long enough; it must not be kept.
  for (int i = 0; i < 10; ++i) text((u"cUserDefine" + IntText(i + 1)).GetString(), cUserDefine[i]);
}

BOOL CDBWeavingOrderRd::RequestOne(const CString& order) {
  // Resets before asking, so a failed request leaves an empty record and not the order loaded
  // before.
  Reset();
  std::unique_ptr<CDataMid> got(
      HttpGetObject(u"/order/mgn/get", GetRuntimeClass(), HttpQueryParam(u"cOrder", order), TRUE, CString()));
  // The cast gives null for a missing object as well as for one of another class, so a single test
  // covers both. `got` frees the fetched record once Copy has taken its values.
  auto* rd = dynamic_cast<CDBWeavingOrderRd*>(got.get());
  if (rd == nullptr) return FALSE;
  Copy(*rd);
  return TRUE;
}

BOOL CDBWeavingOrderRd::CheckState(BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid, BOOL bIncludeLocked,
                                   CString& message) const {
  // The first reason that applies is the only one reported: an order both finished and locked,
  // with neither allowed, gives the finished message. bNeedCheck set to TRUE demands something,
  // while the bInclude flags set to TRUE waive a test. When the order passes, `message` keeps its
  // earlier text.
  if (bNeedCheck && isChecked == 0)
    message = u"加工单未审核！";
  else if (!bIncludeFinished && isFinished != 0)
    message = u"加工单已完结！";
  else if (!bIncludeInvalid && bInvalid != 0)
    message = u"加工单已作废！";
  else if (!bIncludeLocked && nLock != 0)
    message = u"加工单已锁定！";
  else
    return TRUE;
  return FALSE;
}

BOOL CDBWeavingOrderRd::RequestOneChecked(const CString& order, const CString& factoryCode, BOOL bIncludeOA,
                                          BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                                          BOOL bIncludeLocked, CString& message) {
  // The record is not reset beforehand, so when no order comes back it still holds its former
  // values.
  std::unique_ptr<CDataMid> got(HttpGetObject(u"/order/mgn/get/2", GetRuntimeClass(),
                                              CheckedQuery(order, factoryCode, bIncludeOA), TRUE, CString()));
  auto* rd = dynamic_cast<CDBWeavingOrderRd*>(got.get());
  if (rd == nullptr) {
    message = u"加工单不存在！";
    return FALSE;
  }
  // The order is taken over before its state is judged, so after a refusal by CheckState the
  // object holds the refused order and the caller can still show it.
  Copy(*rd);
  return CheckState(bNeedCheck, bIncludeFinished, bIncludeInvalid, bIncludeLocked, message);
}

BOOL CDBWeavingOrderRd::RequestOneChecked3(const CString& order, const CString& factoryCode, BOOL bIncludeOA,
                                           BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                                           BOOL bIncludeLocked, CString& message) {
  // Cleared before the request, so no names of an earlier order remain when this one fails.
  m_processNames.clear();
  // Set only when the reply held an order. It separates "no such order" from "no reply", which the
  // result of the call alone does not show.
  bool found = false;
  auto read = [&](rapidjson::Document& reply) {
    // FindMember may only be called on a JSON object, so any other kind of reply has to leave
    // first.
    if (!reply.IsObject()) return 0;
    auto code = reply.FindMember("code");
    auto data = reply.FindMember("data");
    if (code == reply.MemberEnd() || !code->value.IsString() || std::string(code->value.GetString()) != "000000" ||
        data == reply.MemberEnd() || !data->value.IsObject())
      return 0;
    // Comes after the tests of `code` and `data`, so a refused reply leaves the fields of the
    // record as they were.
    Reset();
    FromJson(data->value, MissingMember::Reset);
    found = true;
    // The process names are optional: without the array the order still counts as found and
    // m_processNames stays empty.
    auto data2 = reply.FindMember("data2");
    if (data2 != reply.MemberEnd() && data2->value.IsArray())
      for (const auto& name : data2->value.GetArray())
        if (name.IsString()) m_processNames.emplace_back(CString::FromUtf8({name.GetString(), name.GetStringLength()}));
    return 1;
  };
  // A missing reply is shown to the user as a tip and leaves `message` unchanged, whereas the
  // refusals below only fill `message`. A caller that shows `message` after FALSE should therefore
  // empty it first.
  if (!HttpGetWithCallback(u"/order/mgn/get/3", read, CheckedQuery(order, factoryCode, bIncludeOA), TRUE, CString())) {
    UiHooks::Tip(u"网络异常", 1, 2000);
    return FALSE;
  }
  if (!found) {
    message = u"加工单不存在！";
    return FALSE;
  }
  return CheckState(bNeedCheck, bIncludeFinished, bIncludeInvalid, bIncludeLocked, message);
}

BOOL CDBWeavingOrderRd::RequestCheckBusy(int nOrderId, BOOL* asked) {
  return AskBusy(u"/order/barcode/check/busy", HttpQueryParam(u"nOrderId", nOrderId), asked);
}

// Same answer rules as RequestCheckBusy, with three flags that go along in the query.
BOOL CDBWeavingOrderRd::RequestCheckBusy2(int nOrderId, BOOL bCheckPrint, BOOL bCheckSend, BOOL bCheckDeliver,
                                          BOOL* asked) {
  return AskBusy(u"/order/barcode/check/busy2",
                 HttpQueryParam(u"nOrderId", nOrderId) + HttpQueryParam(u"bCheckPrint", bCheckPrint) +
                     HttpQueryParam(u"bCheckSend", bCheckSend) + HttpQueryParam(u"bCheckDeliver", bCheckDeliver),
                 asked);
}

BOOL CDBWeavingOrderRd::RequestCheckBusy3(int nOrderId, int nType, const CString& cCode, BOOL bCheckPrint,
                                          BOOL bCheckSend, BOOL bCheckDeliver, BOOL* asked) {
  return AskBusy(u"/order/barcode/check/busy3",
                 HttpQueryParam(u"nOrderId", nOrderId) + HttpQueryParam(u"nType", nType) +
                     HttpQueryParam(u"cCode", cCode) + HttpQueryParam(u"bCheckPrint", bCheckPrint) +
                     HttpQueryParam(u"bCheckSend", bCheckSend) + HttpQueryParam(u"bCheckDeliver", bCheckDeliver),
                 asked);
}

// 0 stands for "no" and equally for a refused or missing reply.
int CDBWeavingOrderRd::RequestCheckBelongTo(const CString& cWeaveOrder, const CString& cCusCode) {
  std::unique_ptr<CStandardResult> result(HttpGetResult(
      u"/order/mgn/check/belongto", HttpQueryParam(u"cWeaveOrder", cWeaveOrder) + HttpQueryParam(u"cCusCode", cCusCode),
      TRUE, CString()));
  if (!result || !result->IsSuccess()) return 0;
  const std::string data = result->data.ToUtf8();
  // The answer may be a word or a number: "true" gives 1, "2" gives 2, and "false" gives 0 because
  // atoi finds no digits.
  if (data == "true") return 1;
  return std::atoi(data.c_str());
}

namespace {

// The common list requests share this part of the query, so a flag added here reaches them
// together.
CString CommonFlags(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished, BOOL bIncludeInvalid,
                    BOOL bIncludeLocked) {
  return HttpQueryParam(u"bIncludeOA", bIncludeOA) + HttpQueryParam(u"bNeedCheck", bNeedCheck) +
         HttpQueryParam(u"bIncludeFinished", bIncludeFinished) + HttpQueryParam(u"bIncludeInvalid", bIncludeInvalid) +
         HttpQueryParam(u"bIncludeLocked", bIncludeLocked);
}

}  // namespace

// The list is emptied first and the outcome of the request is not returned, so a caller sees a
// failure only as a list without the expected orders.
void CDBWeavingOrderRdList::RequestCommonList(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished,
                                              BOOL bIncludeInvalid, BOOL bIncludeLocked) {
  DeleteAll();
  HttpGetList(u"/order/mgn/get/list/common", this, GetElementClass(),
              CommonFlags(bIncludeOA, bNeedCheck, bIncludeFinished, bIncludeInvalid, bIncludeLocked), TRUE, CString());
}

// Names the factory itself in cUCode and passes FALSE where the other list requests pass TRUE, so
// the two methods are not interchangeable.
void CDBWeavingOrderRdList::RequestCommonListOfFactory(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished,
                                                       BOOL bIncludeInvalid, BOOL bIncludeLocked,
                                                       const CString& cUCode) {
  DeleteAll();
  HttpGetList(u"/order/mgn/get/list/common", this, GetElementClass(),
              HttpQueryParam(u"cUCode", cUCode) +
                  CommonFlags(bIncludeOA, bNeedCheck, bIncludeFinished, bIncludeInvalid, bIncludeLocked),
              FALSE, CString());
}

// The record stays owned by the list. The pointer must not be used after a request that empties
// the list with DeleteAll.
CDBWeavingOrderRd* CDBWeavingOrderRdList::FindByWeaveOrder(const CString& order) const {
  return DBFindByText<CDBWeavingOrderRd>(*this, &CDBWeavingOrderRd::cWeaveOrder, order);
}

// Shared way of the pick lists: the orders go into this list first and are then written to `rows`.
// The rows are cleared before the request, so a failure leaves them empty and never shows an
// earlier choice.
void CDBWeavingOrderRdList::RequestPickRows(const CString& path, const CString& query, GridTableMap& rows) {
  rows.clear();
  if (!HttpGetList(path, this, GetElementClass(), query, TRUE, CString())) return;
  DBToTableRows<CDBWeavingOrderRd>(*this, rows,
                                   [](const CDBWeavingOrderRd& order, GridRowMap& row) { order.ToTableRow(row); });
}

// Asks for at most 100 orders through nTopNum, and sends both codes even when they are empty.
void CDBWeavingOrderRdList::RequestShipPickTableRows(const CString& cCusCode, GridTableMap& rows,
                                                     const CString& cCode) {
  RequestPickRows(
      u"/order/mgn/get/list/fh",
      HttpQueryParam(u"cCusCode", cCusCode) + HttpQueryParam(u"nTopNum", 100) + HttpQueryParam(u"cCode", cCode), rows);
}

void CDBWeavingOrderRdList::RequestStockInPickTableRows(GridTableMap& rows, const CString& cCode) {
  RequestPickRows(u"/order/mgn/get/list/rk", HttpQueryParam(u"nTopNum", 50) + HttpQueryParam(u"cCode", cCode), rows);
}

void CDBWeavingOrderRdList::RequestStockOutPickTableRows(const CString& cCangku, GridTableMap& rows,
                                                         const CString& cCode) {
  // With an empty cCangku the query consists of nTopNum alone, and cCode is not sent.
  const CString query = cCangku.IsEmpty() ? HttpQueryParam(u"nTopNum", 50)
                                          : HttpQueryParam(u"cCangku", cCangku) + HttpQueryParam(u"nTopNum", 50) +
                                                HttpQueryParam(u"cCode", cCode);
  RequestPickRows(u"/order/mgn/get/list/ck", query, rows);
}

void CDBWeavingOrderRdList::RequestReturnPickTableRows(const CString& cCusCode, GridTableMap& rows,
                                                       const CString& cCode) {
  // The limit depends on the customer: 50 orders without cCusCode, and 100 narrowed by cCode with
  // one.
  const CString query = cCusCode.IsEmpty() ? HttpQueryParam(u"nTopNum", 50)
                                           : HttpQueryParam(u"cCusCode", cCusCode) + HttpQueryParam(u"nTopNum", 100) +
                                                 HttpQueryParam(u"cCode", cCode);
  RequestPickRows(u"/order/mgn/get/list/th", query, rows);
}

void CDBWeavingOrderRdList::RequestReworkPickTableRows(const CString& cUserID, int nTopNum, GridTableMap& rows) {
  RequestPickRows(u"/order/mgn/get/list/rework",
                  HttpQueryParam(u"cUserID", cUserID) + HttpQueryParam(u"nTopNum", nTopNum), rows);
}

// Works on what the list holds now and asks the service for nothing, so a request has to fill the
// list first.
GridTableMap CDBWeavingOrderRdList::ToTableRows() const {
  GridTableMap rows;
  DBToTableRows<CDBWeavingOrderRd>(*this, rows, [](const CDBWeavingOrderRd& order, GridRowMap& row) {
    order.ToTableRow(row);
    GridRowSetCell(u"cUCode", order.cUCode, row);
  });
  return rows;
}

GridTableMap CDBWeavingOrderRdList::RequestCommonListByCode(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished,
                                                            BOOL bIncludeInvalid, BOOL bIncludeLocked,
                                                            const CString& cCode) {
  // Empties the list so that the rows returned below cannot include orders of an earlier request.
  DeleteAll();
  HttpGetList(u"/order/mgn/get/list/common", this, GetElementClass(),
              CommonFlags(bIncludeOA, bNeedCheck, bIncludeFinished, bIncludeInvalid, bIncludeLocked) +
                  HttpQueryParam(u"cCode", cCode),
              TRUE, CString());
  return ToTableRows();
}

GridTableMap CDBWeavingOrderRdList::RequestCommonTableRows(BOOL bIncludeOA, BOOL bNeedCheck, BOOL bIncludeFinished,
                                                           BOOL bIncludeInvalid, BOOL bIncludeLocked) {
  RequestCommonList(bIncludeOA, bNeedCheck, bIncludeFinished, bIncludeInvalid, bIncludeLocked);
  return ToTableRows();
}

// Gives no result: after a refusal or without a reply the record simply keeps its former values,
// so the caller has to check a field to know whether the order was loaded.
void CDBWeavingOrderRd::RequestById(int orderId) {
  HttpGetWithCallback(
      u"/order/mgn/get/by/id",
      [this](rapidjson::Document& reply) {
        // There is no Reset before this, and FromJson gets no MissingMember argument, unlike in
        // RequestOneChecked3. What happens to fields absent from `data` is thus left to its
        // default.
        if (const rapidjson::Value* data = order_reply::SuccessData(reply)) FromJson(*data);
        return 0;
      },
      HttpQueryParam(u"ID", orderId), TRUE, CString());
}

std::unique_ptr<CStandardResult> CDBWeavingOrderRd::RequestSerialCount(const CString& cStyleNo,
                                                                       const CString& sSerialNum) {
  // The query is put together by hand, so both values need UrlEscape; an "&" inside a style number
  // would otherwise start a new parameter.
  return DBRequestResult(u"/order/mgn/check/serial",
                         u"&cStyleNo=" + UrlEscape(cStyleNo) + u"&sSerialNum=" + UrlEscape(sSerialNum));
}

namespace {

// Each state has one path to set it and one to take it back. A new StateCommand needs a case here,
// and the returned literals need no freeing.
const char16_t* StateCommandPath(CDBWeavingOrderRd::StateCommand command) {
  using C = CDBWeavingOrderRd::StateCommand;
  switch (command) {
    case C::Check:
      return u"/order/mgn/check";
    case C::Uncheck:
      return u"/order/mgn/uncheck";
    case C::Invalid:
      return u"/order/mgn/invalid";
    case C::Uninvalid:
      return u"/order/mgn/uninvalid";
    case C::Urgent:
      return u"/order/mgn/urgent";
    case C::Unurgent:
      return u"/order/mgn/unurgent";
    case C::Lock:
      return u"/order/mgn/lock";
    case C::Unlock:
      return u"/order/mgn/unlock";
    case C::Finished:
      return u"/order/mgn/finished";
    case C::Unfinished:
      return u"/order/mgn/unfinished";
  }
  // Reached only by a value outside the cases above, which then yields an empty path.
  return u"";
}

}  // namespace

// Hands the reply's text back to the caller, while RequestStatePost sends the same body to the
// same path and reports only the BOOL.
BOOL CDBWeavingOrderRd::RequestStateCommand(StateCommand command, const CString& body, CString* reply) {
  return HttpPostGetText(StateCommandPath(command), body, reply, CString(), TRUE);
}

BOOL CDBWeavingOrderRd::RequestStatePost(StateCommand command, const CString& body) {
  return HttpPost(StateCommandPath(command), body, CString(), TRUE);
}
