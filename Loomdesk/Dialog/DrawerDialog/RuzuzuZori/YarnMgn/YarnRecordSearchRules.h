// What the yarn record searches decide without a window: the list-request body, the picked
// partner's code, the ids of checked rows, and the two bills (stock-in/out merged by movement,
// issue/return grouped by order and worker) as print data sets.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "CString.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "Decimal.h"
#include "GridPagedQuery.h"
#include "GridRowCell.h"

class CDBSupplierStatementsList;

// ---- the query ---------------------------------------------------------------------------------

// The panel's filter bar, sort and sum types, then the page's own exact items behind the filter
// bar's, as the spaced list-request body.
CString YarnRecordSearchBody(const CGridListQuery& query, const std::vector<std::pair<CString, CString>>& ownExact);

// Filter-bar texts of the fields named first sent under the second name (a text already there
// under that name gives way).
void SendFilterFieldsAs(CGridListQuery& query, const std::vector<std::pair<CString, CString>>& sentAs);

// The partner picked in a pick edit. Its code is sent only while the edit shows the picked name:
// a text typed over it drops the code until the next pick, and "" or "全部" sends none.
class CYarnPickedPartner {
 public:
  void Pick(const CString& name, const CString& code);
  // The code for the edit's text now (empty: no partner filter).
  CString CodeFor(const CString& editText);
  const CString& Code() const { return m_code; }

 private:
  CString m_name;
  CString m_code;
};

// The ids of the rows (row order) whose `ID` reads as a whole number and that carry every cell
// named; rows lacking one are left out.
std::vector<long long> YarnRowIds(const GridTableMap& rows, const std::vector<const char16_t*>& cells);
// "1,2,3".
CString YarnJoinIds(const std::vector<long long>& ids);
// The whole numbers of such a text, in order; other parts are left out.
std::vector<long long> YarnSplitIds(const CString& ids);

// ---- the stock-in/out bill ("纱线出入库单") -------------------------------------------------------

struct CYarnInoutBillLine {
  CYarnInoutBillLine() = default;
  CYarnInoutBillLine(const CYarnInoutBillLine& other) { *this = other; }
  CYarnInoutBillLine& operator=(const CYarnInoutBillLine& other) {
    record.Copy(other.record);
    weight = other.weight;
    amount = other.amount;
    return *this;
  }

  CDBYarnMgnRecordData record;  // the first row's fields
  Decimal weight{0, Decimal::kWeightPlaces};
  Decimal amount{0, Decimal::kMoneyPlaces};
};

// The rows merged on movement type, order, colour number, colour and dye lot (first met first),
// weights and amounts summed exactly.
std::vector<CYarnInoutBillLine> MergeYarnInoutBillRows(const GridTableMap& rows);

// "供应商累计金额" and "供应商累计欠款" of a supplier: the last statement's
// fBeginArrears + fYarnTotalAmount + fFuLiaoTotalAmount and that less fPay, "%.2f" exactly;
// both empty without a statement.
struct CYarnSupplierTotals {
  CString cumulative;
  CString balance;
};
CYarnSupplierTotals YarnSupplierTotalsOf(const CDBSupplierStatementsList& statements);

// The data set of the merged lines; `totalsOf` gives a supplier code's totals (asked once per
// distinct code).
CString BuildYarnInoutBillDataSet(const std::vector<CYarnInoutBillLine>& lines,
                                  const std::function<CYarnSupplierTotals(const CString& code)>& totalsOf);

// ---- the sale bill ("纱线销售单") -------------------------------------------------------------------

struct CYarnSaleBillLine {
  CYarnSaleBillLine() = default;
  CYarnSaleBillLine(const CYarnSaleBillLine& other) { *this = other; }
  CYarnSaleBillLine& operator=(const CYarnSaleBillLine& other) {
    record.Copy(other.record);
    weight = other.weight;
    amount = other.amount;
    paid = other.paid;
    return *this;
  }

  CDBYarnMgnRecordData record;  // the first row's fields
  Decimal weight{0, Decimal::kWeightPlaces};
  Decimal amount{0, Decimal::kMoneyPlaces};
  Decimal paid{0, Decimal::kMoneyPlaces};
};

// The rows (row order) merged on dye lot, colour, colour number and customer (cCkFactory; one
// line never mixes two customers), weights, amounts and paid amounts summed exactly.
std::vector<CYarnSaleBillLine> MergeYarnSaleBillRows(const GridTableMap& rows);

// A customer's receivables R (1970-01-01 to today) and the sum P of its income entries.
struct CYarnCustomerBalance {
  Decimal receivables{0, Decimal::kMoneyPlaces};
  Decimal paid{0, Decimal::kMoneyPlaces};
};

// The data set of the merged lines, 累计金额 R and 累欠金额 R - P; `balanceOf` gives a customer
// code's figures (asked once per distinct code, an empty code included).
CString BuildYarnSaleBillDataSet(const std::vector<CYarnSaleBillLine>& lines,
                                 const std::function<CYarnCustomerBalance(const CString& code)>& balanceOf);

// ---- the issue/return bill -----------------------------------------------------------------------

// The 17 key texts in the order groups are compared: order, worker, colour number, colour, type,
// memo, user field 1, operator, user fields 2 to 10.
struct CYarnRecipientGroupKey {
  std::array<CString, 17> texts;
  bool operator<(const CYarnRecipientGroupKey& other) const { return texts < other.texts; }
  const CString& Order() const { return texts[0]; }
  const CString& Worker() const { return texts[1]; }
  const CString& ColourNumber() const { return texts[2]; }
  const CString& Colour() const { return texts[3]; }
  const CString& Type() const { return texts[4]; }
  const CString& Memo() const { return texts[5]; }
  const CString& Maker() const { return texts[7]; }
  // User field 1 to 10.
  const CString& UserField(int n) const { return n == 1 ? texts[6] : texts[static_cast<size_t>(n + 6)]; }
  static CYarnRecipientGroupKey Of(const CDBYarnRecipientsRecordData& record);
};

struct CYarnRecipientGroupLine {
  CString lot;
  Decimal weight{0, Decimal::kWeightPlaces};
  CString supplier;
  CString chengfen;
  CString shazhi;
  CString date;
};

using CYarnRecipientGroups = std::map<CYarnRecipientGroupKey, std::vector<CYarnRecipientGroupLine>>;
void AddYarnRecipientGroupLine(CYarnRecipientGroups& groups, const CDBYarnRecipientsRecordData& record);

// An order's colour: its need and what was drawn less returned (the recipients-info route).
struct CYarnRecipientNeed {
  double required = 0.0;
  double issued = 0.0;
};

struct CYarnRecipientBillSources {
  std::map<CString, CString> styleOfOrder;  // cWeaveOrder -> cKuanhao
  // (order, colour number) -> need; none: 需求量 and 累计领用量 empty, 差值 "0.0000".
  std::function<std::optional<CYarnRecipientNeed>(const CString& order, const CString& colour)> needOf;
  // The colour record's user fields 1 to 3 for (colour number, colour); none: not written.
  std::function<std::optional<std::array<CString, 3>>(const CString& colour, const CString& info)> colourFieldsOf;
  CString now;    // "%Y/%m/%d %X"
  CString phone;  // the own factory's cContactPhone
};

CString BuildYarnRecipientBillDataSet(const CYarnRecipientGroups& groups, const CYarnRecipientBillSources& sources);
