// Suppliers, yarn customers, accessories and the partners' statements against loomserve over
// HTTPS: add, change, void and restore with the shared lists; the supplier existence check; the
// statements of the seed; accessories with their stock after every movement step; paging over
// days, the deletion refusals, and the requests that go out.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "DBFuliaoKucun.h"
#include "DBFuliaoMgn.h"
#include "DBFuliaoRkOrCk.h"
#include "DBMaterialCusMgn.h"
#include "DBMaterialCusStatements.h"
#include "DBRequests.h"
#include "DBSupplierMgn.h"
#include "DBSupplierStatements.h"
#include "HttpsE2eSupport.h"
#include "RequestLogSink.h"

namespace {

long long Cents(double money) { return std::llround(money * 100.0); }

// Lets URL text be compared whatever the case of its names and hex digits, %3A like %3a. The cast
// to unsigned char is required: tolower is undefined for negative values, which UTF-8 bytes can
// give as plain char.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

CString Factory() { return GetHttpSessionValues().strFactoryCode; }

std::vector<std::string> Codes(const GridTableMap& rows, const char16_t* field) {
  std::vector<std::string> codes;
  for (const auto& [number, row] : rows) codes.push_back(row.at(field).m_strText.ToUtf8());
  return codes;
}

bool Holds(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

class PartnerRecordsE2e : public httpstest::HttpsE2eTest {
 protected:
  // Adds a supplier under the session's factory and hands it to the caller. A failed add is only
  // recorded, since gtest's ASSERT macros cannot be used in a function that returns a value; the
  // caller then goes on with a supplier that was not added.
  static std::unique_ptr<CDBSupplierMgnData> NewSupplier(const char16_t* name, const char16_t* kind) {
    auto supplier = std::make_unique<CDBSupplierMgnData>();
    supplier->cSupplierName = name;
    supplier->cType = kind;
    supplier->cUCode = Factory();
    EXPECT_TRUE(supplier->RequestAdd()) << CString(name).ToUtf8();
    return supplier;
  }
  static std::unique_ptr<CDBFuliaoMgnData> NewAccessory(const char16_t* name) {
    auto accessory = std::make_unique<CDBFuliaoMgnData>();
    accessory->cName = name;
    // With no number of its own, the accessory must ask for one through bAutoCode, or RequestAdd
    // refuses it.
    accessory->bAutoCode = 1;
    accessory->cUCode = Factory();
    EXPECT_TRUE(accessory->RequestAdd());
    return accessory;
  }
  // Books one movement for the accessory, type 0 in and 1 out, carrying the accessory's number and
  // name as they are at this moment. The price is the money of the whole movement, not of one
  // piece.
  static BOOL Move(const CDBFuliaoMgnData& accessory, int type, int number, double price, long long* id = nullptr) {
    CDBFuliaoRkOrCkData movement;
    movement.cFuliaoNo = accessory.cFuliaoNo;
    movement.cName = accessory.cName;
    movement.nType = type;
    movement.nNumber = number;
    movement.fPrice = price;
    movement.cUCode = Factory();
    CString mesg;
    const BOOL done = movement.RequestAdd(&mesg);
    // Written after a failed add too, so the return value has to be checked before the id is used.
    if (id != nullptr) *id = movement.ID;
    return done;
  }
};

TEST_F(PartnerRecordsE2e, APartnerIsAddedChangedAndRefusedTwiceByNameAndKind) {
  CDBMaterialCusMgnData customer;
  // The blanks around the name are part of the test: after the add the same object must hold the
  // trimmed name.
  customer.cMaterialCusName = u"  德清毛纺  ";
  customer.cType = u"纱线客户";
  customer.fOpeningArrears = 88.5;
  customer.cUCode = Factory();
  ASSERT_TRUE(customer.RequestAdd());
  EXPECT_GT(customer.ID, 0);
  EXPECT_FALSE(customer.cMaterialCusCode.IsEmpty()) << "the service gives the code";
  EXPECT_EQ(customer.cMaterialCusName, CString(u"德清毛纺"));

  ScopedRequestLog log;
  CDBMaterialCusMgnData unsent;
  unsent.CopyFrom(&customer);
  // An update needs both keys. The first attempt has the code but ID 0, the second the right ID
  // but no code, and neither may reach the service.
  unsent.ID = 0;
  EXPECT_FALSE(unsent.RequestUpdate());
  unsent.ID = customer.ID;
  unsent.cMaterialCusCode.Empty();
  EXPECT_FALSE(unsent.RequestUpdate());
  EXPECT_EQ(log.Count("/material/cus/update"), 0);

  customer.cPhone = u"0572-1";
  ASSERT_TRUE(customer.RequestUpdate());
  // Read back through a fresh list, so the values come from the service and not from the object
  // just sent. The opening arrears must survive a change of the phone.
  CDBMaterialCusMgnList customers;
  ASSERT_TRUE(customers.RequestList());
  const CDBMaterialCusMgnData* stored = customers.FindByNameAndType(u"德清毛纺", u"纱线客户");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->cPhone, CString(u"0572-1"));
  EXPECT_DOUBLE_EQ(stored->fOpeningArrears, 88.5);

  // Cleared so that the last tip below can only come from the refused add.
  tips_.Clear();
  CDBMaterialCusMgnData twin;
  twin.cMaterialCusName = u"德清毛纺";
  twin.cType = u"纱线客户";
  twin.cUCode = Factory();
  EXPECT_FALSE(twin.RequestAdd());
  EXPECT_EQ(twin.ID, 0);
  ASSERT_FALSE(tips_.TipTexts().empty());
  EXPECT_NE(tips_.TipTexts().back().find("已存在"), std::string::npos);
  // Name and kind together have to be unique, not the name alone. The refused twin still has ID 0,
  // so it can be sent again as a new record and gets a code of its own.
  twin.cType = u"原料客户";  // the same name as the other kind
  EXPECT_TRUE(twin.RequestAdd());
  EXPECT_NE(twin.cMaterialCusCode, customer.cMaterialCusCode);
}

TEST_F(PartnerRecordsE2e, VoidedSuppliersLeaveThePickerAndComeBackRestored) {
  const auto pa = NewSupplier(u"海宁辅料一厂", u"辅料厂家");
  const auto pb = NewSupplier(u"海宁辅料二厂", u"辅料厂家");
  const CDBSupplierMgnData& a = *pa;
  const CDBSupplierMgnData& b = *pb;
  // The picker is filled from the shared list, so that list must be loaded before the first look
  // at the codes.
  CDBSupplierMgnList::GetShared()->RequestList();
  auto pickerCodes = [] {
    GridTableMap rows;
    CDBSupplierMgnList::GetShared()->ToTableRows(rows, u"辅料厂家", 0);
    return Codes(rows, u"cSupplierCode");
  };
  ASSERT_TRUE(Holds(pickerCodes(), a.cSupplierCode.ToUtf8()));
  // The first round voids both suppliers and the second restores them. The order matters: the
  // check at the end of the test expects supplier a to be valid again.
  for (int invalid : {1, 0}) {
    SCOPED_TRACE(invalid);
    CDBSupplierMgnList chosen;
    for (const CDBSupplierMgnData* s : {&a, &b}) {
      // The list is given heap copies and nothing here deletes them; the originals stay as they
      // were for the next round.
      auto* copy = new CDBSupplierMgnData;
      copy->CopyFrom(s);
      copy->bInvalid = invalid;
      chosen.AddTail(copy);
    }
    // Emptied first, so that finding supplier b afterwards proves that RequestSetInvalid loaded
    // the shared list again.
    CDBSupplierMgnList::GetShared()->DeleteAll();
    ASSERT_TRUE(chosen.RequestSetInvalid());
    const CDBSupplierMgnData* shared = CDBSupplierMgnList::GetShared()->FindByCode(b.cSupplierCode);
    ASSERT_NE(shared, nullptr) << "the shared list is loaded again";
    EXPECT_EQ(shared->bInvalid, invalid);
    const auto codes = pickerCodes();
    EXPECT_EQ(Holds(codes, a.cSupplierCode.ToUtf8()), invalid == 0);
    EXPECT_EQ(Holds(codes, b.cSupplierCode.ToUtf8()), invalid == 0);
    // GY002 is not in the chosen list, so it must stay in the picker in both rounds.
    EXPECT_TRUE(Holds(codes, "GY002"));
  }
  // Another factory's code refuses the whole list; the shared list stays as it was.
  CDBSupplierMgnList foreign;
  auto* copy = new CDBSupplierMgnData;
  copy->CopyFrom(&a);
  // The supplier itself exists; only the factory code is wrong, so that alone must cause the
  // refusal.
  copy->cUCode = u"OTHER9";
  copy->bInvalid = 1;
  foreign.AddTail(copy);
  const int before = CDBSupplierMgnList::GetShared()->GetCount();
  EXPECT_FALSE(foreign.RequestSetInvalid());
  EXPECT_EQ(CDBSupplierMgnList::GetShared()->GetCount(), before);
  // Loaded again before the last check, so bInvalid is what the service holds and not a leftover
  // in memory.
  CDBSupplierMgnList::GetShared()->RequestList();
  EXPECT_EQ(CDBSupplierMgnList::GetShared()->FindByCode(a.cSupplierCode)->bInvalid, 0);
}

TEST_F(PartnerRecordsE2e, TheExistenceCheckTellsNoAnswerApartFromYes) {
  // RequestExists wants a non-null record: with nullptr it returns FALSE and sends nothing, as
  // checked further down.
  const CDBSupplierMgnData any;
  const struct {
    const char16_t* kind;
    const char16_t* name;
    BOOL exists;
  } cases[] = {
      {u"纱线厂家", u"桐乡恒丰纱线", TRUE},
      {u"辅料厂家", u"桐乡恒丰纱线", FALSE},
      {u"纱线厂家", u"没有的厂 & 号", FALSE},
  };
  ScopedRequestLog log;
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    // Starts as TRUE, so the FALSE expected below must have been written by the call.
    BOOL couldNotAsk = TRUE;
    EXPECT_EQ(CDBSupplierMgnData::RequestExists(c.kind, c.name, &any, &couldNotAsk), c.exists);
    EXPECT_FALSE(couldNotAsk);
  }
  // Looks at the request of the last case, so that case has to stay last. The blank must go out as
  // %20 and the ampersand as %26, because a bare ampersand would end the parameter in the middle
  // of the name.
  EXPECT_NE(log.Last("/basic/supplier/exists").find("SupplierName=%e6%b2%a1%e6%9c%89%e7%9a%84%e5%8e%82%20%26%20"),
            std::string::npos)
      << log.Last("/basic/supplier/exists");
  log.Clear();
  EXPECT_FALSE(CDBSupplierMgnData::RequestExists(u"纱线厂家", u"桐乡恒丰纱线", nullptr));
  EXPECT_EQ(log.Count("/basic/supplier/exists"), 0);

  // Nothing is expected to answer on port 1. RequestExists then returns TRUE with the flag set, so
  // a caller that ignores the flag takes the name as in use; AskExists gives this case an answer
  // of its own.
  UsePort(1);
  BOOL couldNotAsk = FALSE;
  EXPECT_TRUE(CDBSupplierMgnData::RequestExists(u"纱线厂家", u"新厂", &any, &couldNotAsk));
  EXPECT_TRUE(couldNotAsk);
  EXPECT_EQ(CDBSupplierMgnData::AskExists(u"纱线厂家", u"新厂"), DBExistsAnswer::CouldNotAsk);
}

TEST_F(PartnerRecordsE2e, TheCustomerStatementOfTheSeedAddsUp) {
  const CString start = u"2026-11-01", end = u"2026-11-30";
  CDBMaterialCusStatementsList page;
  HttpData2Map totals;
  const CString body = u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {}}";
  // Page number first, then page size. The page must hold every customer, because its payables are
  // added up below and compared with the totals.
  ASSERT_TRUE(page.RequestPage(start, end, 1, 100, body, &totals));
  const CDBMaterialCusStatements* yk001 = nullptr;
  for (int i = 0; i < page.GetCount(); ++i)
    if (page.GetAtIndex(i)->cMaterialCusCode == u"YK001") yk001 = page.GetAtIndex(i);
  ASSERT_NE(yk001, nullptr);
  // 300 opening + 2000 sold in October - 100 paid then; 5.5 kg for 275.5 in November; 1500 came in.
  EXPECT_EQ(Cents(yk001->fOpeningArrears), 220000);
  EXPECT_DOUBLE_EQ(yk001->fYarnTotalWeight, 5.5);
  EXPECT_EQ(Cents(yk001->fYarnTotalAmount), 27550);
  EXPECT_EQ(Cents(yk001->fPaidMoney), 150000);
  // Payable is opening arrears plus sales less payments: 2200.00 + 275.50 - 1500.00 = 975.50.
  EXPECT_EQ(Cents(yk001->fPayable), 97550);
  BOOL answered = FALSE;
  EXPECT_EQ(Cents(CDBMaterialCusStatementsList::RequestReceivables(u"YK001", start, end, &answered)), 97550);
  EXPECT_TRUE(answered);

  CDBMaterialCusMgnList customers;
  ASSERT_TRUE(customers.RequestList());
  // The statement has one line for each customer, so the two counts must agree.
  EXPECT_EQ(CDBMaterialCusStatementsList::RequestCount(start, end, body), customers.GetCount());
  double payable = 0;
  for (int i = 0; i < page.GetCount(); ++i) payable += page.GetAtIndex(i)->fPayable;
  ASSERT_TRUE(totals.contains(u"fPayable"));
  EXPECT_EQ(Cents(DBLeadingReal(totals[u"fPayable"])), Cents(payable));

  CDBMaterialCusStatementsList second;
  // Page 2 with one row a page must be the second row of the large page, which holds only if the
  // order does not depend on the page size.
  ASSERT_TRUE(second.RequestPage(start, end, 2, 1, body, nullptr));
  ASSERT_EQ(second.GetCount(), 1);
  EXPECT_EQ(second.GetAtIndex(0)->cMaterialCusCode, page.GetAtIndex(1)->cMaterialCusCode);

  ScopedRequestLog log;
  // Only the logged request matters here. The start has a blank and a colon, which must be escaped
  // in the URL.
  CDBMaterialCusStatementsList::RequestCount(u"2026-11-01 00:00", end, body);
  const std::string line = Lower(log.Last("/statements/count"));
  EXPECT_NE(line.find("cdatestart=2026-11-01%2000%3a00"), std::string::npos) << line;
  EXPECT_NE(line.find("statisticsmap"), std::string::npos) << "the body goes with the GET";

  // No answer and a refusal are told apart from a payable of 0.0.
  EXPECT_EQ(CDBMaterialCusStatementsList::RequestReceivables(u"NOSUCH", start, end, &answered), 0.0);
  // The flag was still TRUE from the YK001 call, so the refusal must have reset it.
  EXPECT_FALSE(answered);
  UsePort(1);
  EXPECT_EQ(CDBMaterialCusStatementsList::RequestReceivables(u"YK001", start, end, &answered), 0.0);
  EXPECT_FALSE(answered);
  // The count has no such flag: 0 stands both for no lines and for no answer.
  EXPECT_EQ(CDBMaterialCusStatementsList::RequestCount(start, end, body), 0);
}

TEST_F(PartnerRecordsE2e, TheSupplierStatementOfTheSeedHasItsPayable) {
  CDBSupplierStatementsList lines;
  ASSERT_TRUE(lines.RequestList(u"GY002"));
  ASSERT_EQ(lines.GetCount(), 1);
  const CDBSupplierStatements* line = lines.GetAtIndex(0);
  EXPECT_EQ(line->cSupplierName, CString(u"义乌华达辅料"));
  EXPECT_EQ(Cents(line->fBeginArrears), 35000);
  EXPECT_EQ(Cents(line->fFuLiaoTotalAmount), 17000);  // the stock-ins of 50 and 120
  EXPECT_EQ(Cents(line->fPay), 35000);
  // 350.00 at the start + 170.00 of accessories - 350.00 paid leaves 170.00.
  EXPECT_EQ(Cents(line->fPayable), 17000);

  CDBSupplierStatementsList yarn;
  ASSERT_TRUE(yarn.RequestList(u"GY001"));
  ASSERT_EQ(yarn.GetCount(), 1);
  EXPECT_EQ(yarn.GetAtIndex(0)->nColorTotalNum, 3 + 56 + 1);               // C01..C03, YS01..YS56 and C1
  EXPECT_EQ(Cents(yarn.GetAtIndex(0)->fYarnTotalAmount), 407250 + 25000);  // the seed's seven stock-ins
  // A payable may go below zero: 4322.50 less 8800.00 gives -4477.50.
  EXPECT_EQ(Cents(yarn.GetAtIndex(0)->fPayable), 407250 + 25000 - 880000);

  CDBSupplierStatementsList all;
  // An empty code asks for all suppliers. The check is a lower bound, so further suppliers do not
  // break it.
  ASSERT_TRUE(all.RequestList(CString()));
  EXPECT_GE(all.GetCount(), 3);
  UsePort(1);
  CDBSupplierStatementsList none;
  EXPECT_FALSE(none.RequestList(u"GY002"));
}

TEST_F(PartnerRecordsE2e, AccessoriesAreNumberedLookedUpAndRefusedBeforeSending) {
  auto accessory = NewAccessory(u"松紧带");
  EXPECT_GT(accessory->ID, 0);
  ASSERT_FALSE(accessory->cFuliaoNo.IsEmpty());

  // Opened after the accessory was added, so the count below covers just the calls that must be
  // refused locally.
  ScopedRequestLog log;
  CDBFuliaoMgnData refused;
  refused.cUCode = Factory();
  EXPECT_FALSE(refused.RequestAdd());  // no number, no bAutoCode
  CDBFuliaoMgnData noFactory;
  // A complete record with only the factory emptied: add, update and delete each have to check it.
  noFactory.CopyFrom(accessory.get());
  noFactory.cUCode.Empty();
  EXPECT_FALSE(noFactory.RequestAdd());
  EXPECT_FALSE(noFactory.RequestUpdate());
  EXPECT_FALSE(noFactory.RequestDelete());
  CDBFuliaoMgnData negative;
  negative.CopyFrom(accessory.get());
  // A negative ID is refused by both calls, whereas ID 0 is allowed in an update, as the next
  // block shows.
  negative.ID = -1;
  EXPECT_FALSE(negative.RequestUpdate());
  EXPECT_FALSE(negative.RequestDelete());
  EXPECT_EQ(log.Count("/basic/material/"), 0);

  CDBFuliaoMgnData byNumber;
  byNumber.CopyFrom(accessory.get());
  byNumber.ID = 0;  // sent: the service finds it by its number
  byNumber.cColor = u"黑";
  EXPECT_TRUE(byNumber.RequestUpdate());

  CDBFuliaoMgnData found;
  found.RequestByNo(accessory->cFuliaoNo);
  EXPECT_EQ(found.ID, accessory->ID);
  EXPECT_EQ(found.cColor, CString(u"黑"));
  CDBFuliaoMgnData partial;
  partial.cName = u"unchanged";
  // A lookup must match the whole number. Without a match it leaves the object as it was, which
  // the preset name shows.
  partial.RequestByNo(u"FL0000");  // only longer numbers contain it
  EXPECT_EQ(partial.ID, 0);
  EXPECT_EQ(partial.cName, CString(u"unchanged"));

  CDBFuliaoMgnList all;
  ASSERT_TRUE(all.RequestList());
  EXPECT_GE(all.GetCount(), 4);
  // This accessory has no movements, so it can be deleted; one with movements is refused in the
  // next test.
  EXPECT_TRUE(accessory->RequestDelete());
  all.RequestList();
  for (int i = 0; i < all.GetCount(); ++i) EXPECT_NE(all.GetAtIndex(i)->cFuliaoNo, accessory->cFuliaoNo);
}

TEST_F(PartnerRecordsE2e, TheStockFollowsEveryMovementStep) {
  auto accessory = NewAccessory(u"罗纹领");
  // The ids of the movements still stored, oldest first, so the front is the first one left and
  // the back the newest.
  std::vector<long long> ids;
  // Pieces after each step: 10, 15, 11, 1, 0, 1. Money after each step: 55.50, 59.25, 37.05,
  // -18.45, -18.55, -18.45. So the money may turn negative while the pieces do not; changed steps
  // must keep the pieces at 0 or more.
  const struct {
    const char* what;
    int type;  // 0 in, 1 out, -1 delete the first movement left, -2 the last one
    int number;
    double price;
  } steps[] = {
      // The stock never goes below 0 (the service refuses that).
      {"in 10", 0, 10, 55.5}, {"in 5", 0, 5, 3.75},
      {"out 4", 1, 4, 22.2},  {"delete the first in", -1, 0, 0},
      {"out 1", 1, 1, 0.1},   {"delete the last out", -2, 0, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.type < 0) {
      ASSERT_FALSE(ids.empty());
      CDBFuliaoRkOrCkData deleter;
      const auto doomed = step.type == -1 ? ids.begin() : ids.end() - 1;
      ASSERT_TRUE(deleter.RequestDelete({*doomed}, u"admin", Factory()));
      // Erased only after the delete request, which reads the id through this iterator.
      ids.erase(doomed);
    } else {
      long long id = 0;
      ASSERT_TRUE(Move(*accessory, step.type, step.number, step.price, &id));
      ids.push_back(id);
    }
    CDBFuliaoRkOrCkList moves;
    // Here the page size comes before the page number. 1000 rows on page 1 take in all movements
    // of this test, and the empty dates set no limit.
    moves.RequestPage(accessory->cFuliaoNo, CString(), CString(), 1000, 1, CString(), nullptr);
    // The expected stock is worked out from the movements the service returns, so two of its
    // answers are checked against each other. The number of ids kept here guards against a lost or
    // extra movement.
    long long count = 0, cents = 0;
    CString last;
    for (int i = 0; i < moves.GetCount(); ++i) {
      const CDBFuliaoRkOrCkData* m = moves.GetAtIndex(i);
      const int sign = m->nType == 0 ? 1 : -1;
      count += sign * m->nNumber;
      // The price is added without multiplying by the number: 10 pieces at 55.5 add 55.50, not
      // 555.00.
      cents += sign * Cents(m->fPrice);
    }
    EXPECT_EQ(moves.GetCount(), static_cast<int>(ids.size()));
    CDBFuliaoKucunList stock;
    stock.RequestList(accessory->cFuliaoNo, 1, 50);
    ASSERT_EQ(stock.GetCount(), 1);
    EXPECT_EQ(std::llround(stock.GetAtIndex(0)->fstockNum), count);
    EXPECT_EQ(Cents(stock.GetAtIndex(0)->fstockMoney), cents);
    EXPECT_EQ(stock.GetAtIndex(0)->cName, CString(u"罗纹领"));
  }
  // An accessory with movements keeps its number and is not deleted.
  EXPECT_FALSE(accessory->RequestDelete());
}

TEST_F(PartnerRecordsE2e, ASyncCopiesTheMastersNameIntoItsMovements) {
  auto accessory = NewAccessory(u"旧名");
  // Booked while the accessory still has its old name, which Move copies into the movement.
  ASSERT_TRUE(Move(*accessory, 0, 5, 10));
  accessory->cName = u"新名";
  accessory->cLocation = u"G-09";
  ASSERT_TRUE(accessory->RequestUpdate());
  // The empty object passes nothing but the number, so the new name and location must come from
  // the stored accessory. The update therefore has to come before the sync.
  CDBFuliaoMgnData().RequestSyncRecords(accessory->cFuliaoNo);
  CDBFuliaoRkOrCkList moves;
  moves.RequestPage(accessory->cFuliaoNo, CString(), CString(), 50, 1, CString(), nullptr);
  ASSERT_EQ(moves.GetCount(), 1);
  EXPECT_EQ(moves.GetAtIndex(0)->cName, CString(u"新名"));
  EXPECT_EQ(moves.GetAtIndex(0)->cLocation, CString(u"G-09"));

  tips_.Clear();
  CDBFuliaoMgnData().RequestSyncRecords(u"NO-SUCH");
  ASSERT_FALSE(tips_.Tips().empty());
  EXPECT_EQ(tips_.Tips().back().text, "同步辅料出入库记录失败！");
  EXPECT_EQ(tips_.Tips().back().closeMs, 2000);
}

TEST_F(PartnerRecordsE2e, MovementsAreCountedAndPagedOverDaysWithBlanks) {
  const CString start = u"2026-10-01 00:00:00", end = u"2026-10-31 23:59:59";
  const CString body =
      u"{\"fuzzymatchMap\": {},\"exactMatchMap\": {},\"sortMap\": {},\"statisticsMap\": {\"nNumber\": \"1\"}}";
  // The same accessory, days and body are used for the count and the page, so page 2 below is the
  // second of these 2 rows.
  EXPECT_EQ(CDBFuliaoRkOrCkList::RequestCount(u"FL00001", start, end, body), 2);
  CDBFuliaoRkOrCkList page;
  HttpData2Map totals;
  // Size 1 and page 2, in that order; swapped, the call would ask for two rows of page 1.
  page.RequestPage(u"FL00001", start, end, 1, 2, body, &totals);
  ASSERT_EQ(page.GetCount(), 1);
  EXPECT_EQ(page.GetAtIndex(0)->nNumber, 100);  // newest first: the stock-in of the 5th is second
  // The total runs over all matching movements and not just the page: the row shown has 100, the
  // total is 130.
  EXPECT_EQ(DBLeadingInt(totals[u"nNumber"]), 130);
  EXPECT_EQ(CDBFuliaoRkOrCkList::RequestCount(u"FL00001", u"2026-11-01", CString(), CString()), 0);

  ScopedRequestLog log;
  // The arguments 50 and 3 must arrive as size 50 and page 3, which the logged URL confirms.
  page.RequestPage(CString(), start, end, 50, 3, CString(), nullptr);
  const std::string line = Lower(log.Last("/basic/material/get/records"));
  EXPECT_NE(line.find("ncurpage=3&nsize=50"), std::string::npos) << line;
  EXPECT_NE(line.find("startdate=2026-10-01%2000%3a00%3a00"), std::string::npos) << line;
  CDBFuliaoKucunList stock;
  stock.RequestList(CString(), 1, 50);
  // Without a filter the page keys are sent blank, even though page 1 and size 50 were passed in.
  EXPECT_NE(log.Last("/get/stock/records").find("nCurPage=&nSize=&sFilter="), std::string::npos)
      << log.Last("/get/stock/records");
  EXPECT_GE(stock.GetCount(), 3) << "every row for the empty page keys";
  CDBFuliaoKucunList buttons;
  // The stock filter also takes a name; the movement test above filters by number.
  buttons.RequestList(u"树脂纽扣", 1, 50);
  ASSERT_EQ(buttons.GetCount(), 1);
  EXPECT_EQ(std::llround(buttons.GetAtIndex(0)->fstockNum), 70);
  EXPECT_EQ(Cents(buttons.GetAtIndex(0)->fstockMoney), 3500);
}

TEST_F(PartnerRecordsE2e, MovementRequestsRefusedOrAnsweredStrangely) {
  ScopedRequestLog log;
  CDBFuliaoRkOrCkData noNumber, noFactory;
  noNumber.cUCode = Factory();
  noFactory.cFuliaoNo = u"FL00001";
  CString mesg = u"untouched";
  EXPECT_FALSE(noNumber.RequestAdd(&mesg));
  EXPECT_FALSE(noFactory.RequestAdd(&mesg));
  // A refusal before sending leaves the message alone, so it tells the caller nothing; only the
  // return value does.
  EXPECT_EQ(mesg, CString(u"untouched"));
  EXPECT_EQ(log.Count("/add/record"), 0);

  CDBFuliaoRkOrCkData unknown;
  unknown.cFuliaoNo = u"NO-SUCH";
  unknown.cUCode = Factory();
  unknown.nNumber = 1;
  EXPECT_FALSE(unknown.RequestAdd(&mesg));
  // This one was sent, and the message now comes from the service and names the number it does not
  // know.
  EXPECT_NE(mesg.ToUtf8().find("NO-SUCH"), std::string::npos);

  // An id this factory does not hold: the service's message in the box, FALSE.
  tips_.Clear();
  EXPECT_FALSE(CDBFuliaoRkOrCkData().RequestDelete({987654321}, u"admin", Factory()));
  ASSERT_EQ(tips_.Boxes().size(), 1u);
  EXPECT_NE(tips_.Boxes()[0].find("987654321"), std::string::npos);

  // From here on, fixed answers replace the real service, to try replies that it would not readily
  // give.
  httpstest::StubServer stub(*server_);
  UsePort(stub.Port());
  tips_.Clear();
  // A refusal with an empty message, and then a success code with no message field at all, both
  // count as failed deletes. With no text to show, neither may open a box.
  stub.AnswerAll(R"({"code":"100409","mesg":""})");
  EXPECT_FALSE(CDBFuliaoRkOrCkData().RequestDelete({1}, u"admin", Factory()));
  stub.AnswerAll(R"({"code":"000000"})");
  EXPECT_FALSE(CDBFuliaoRkOrCkData().RequestDelete({1}, u"admin", Factory()));
  EXPECT_TRUE(tips_.Boxes().empty());

  stub.AnswerAll(R"({"code":"000000","mesg":"","data":{"ID":9,"cFuliaoNo":"FL1","cUCode":"ELSEWHERE","nNumber":4}})");
  CDBFuliaoRkOrCkData added;
  added.cFuliaoNo = u"FL1";
  added.cUCode = u"MINE";
  // The answer's ID and number are taken over, 9 and 4, but the factory stays the caller's MINE
  // although the answer says ELSEWHERE.
  ASSERT_TRUE(added.RequestAdd(&mesg));
  EXPECT_EQ(added.ID, 9);
  EXPECT_EQ(added.nNumber, 4);
  EXPECT_EQ(added.cUCode, CString(u"MINE"));

  // The existence check: an empty `data` is no, a refusal cannot be read as either.
  const CDBSupplierMgnData any;
  BOOL couldNotAsk = TRUE;
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":""})");
  EXPECT_FALSE(CDBSupplierMgnData::RequestExists(u"纱线厂家", u"x", &any, &couldNotAsk));
  EXPECT_FALSE(couldNotAsk);
  // The receivable arrives as a bare number in data, and the answered flag may be left out of the
  // call.
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":1234.5})");
  EXPECT_DOUBLE_EQ(CDBMaterialCusStatementsList::RequestReceivables(u"YK001", CString(), CString()), 1234.5);
  stub.AnswerAll(R"({"code":"100409","mesg":"no"})");
  // A refusal is treated like no answer: TRUE with the flag set. The flag was FALSE after the
  // earlier check, so this call must have set it.
  EXPECT_TRUE(CDBSupplierMgnData::RequestExists(u"纱线厂家", u"x", &any, &couldNotAsk));
  EXPECT_TRUE(couldNotAsk);
}

}  // namespace
