// Order view rows: the order header with what the order views add (shipped pieces, print counts
// and states, progress, yarn, the first colours), the lookups by order number and the table rows.
#pragma once

#include <array>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_VIEW_WEAVING_ORDER_FIELDS(F) \
  F(int, nJiaJi, 0)                       \
  F(int, nLock, 0)                        \
  F(int, nQuantityFahuo, 0)               \
  F(int, bInvalid, 0)                     \
  F(int, ID, 0)                           \
  F(int, nTotalQuantity, 0)               \
  F(int, isChecked, 0)                    \
  F(int, isFinished, 0)                   \
  F(int, nQuantityPerPack, 0)             \
  F(int, nPrintCount, 0)                  \
  F(int, nBrPrintState, 0)                \
  F(int, nPrPrintState, 0)                \
  F(double, fYarnRemainingWeight, 0.0)    \
  F(double, fPerWeight, 0.0)              \
  F(double, fUsedYarnWeight, 0.0)         \
  F(double, fProcess, 0.0)                \
  F(double, fUnitPrice, 0.0)              \
  F(double, fSumPrice, 0.0)               \
  F(CString, cSalesCode, u"")             \
  F(CString, cMaker, u"")                 \
  F(CString, cWeaveOrder, u"")            \
  F(CString, cPihao, u"")                 \
  F(CString, cKuanhao, u"")               \
  F(CString, cCusKuanhao, u"")            \
  F(CString, cCusCode, u"")               \
  F(CString, cNeedleType, u"")            \
  F(CString, cPriceUnit, u"")             \
  F(CString, cKuanMemo, u"")              \
  F(CString, dOrderDate, u"")             \
  F(CString, dRecordDate, u"")            \
  F(CString, dJiaohuoDate, u"")           \
  F(CString, cMemo, u"")                  \
  F(CString, cMerchandiser, u"")          \
  F(CString, cCusName, u"")               \
  F(CString, cContractor, u"")            \
  F(CString, dFinishedDate, u"")          \
  F(CString, cUCode, u"")                 \
  F(CString, cMainPic, u"")               \
  F(CString, cExpectedDate, u"")          \
  F(CString, cOAUCode, u"")               \
  F(CString, cUserDefine1, u"")           \
  F(CString, cUserDefine2, u"")           \
  F(CString, cUserDefine3, u"")           \
  F(CString, cUserDefine4, u"")           \
  F(CString, cUserDefine5, u"")           \
  F(CString, cUserDefine6, u"")           \
  F(CString, cUserDefine7, u"")           \
  F(CString, cUserDefine8, u"")           \
  F(CString, cUserDefine9, u"")           \
  F(CString, cUserDefine10, u"")          \
  F(CString, cJiaJiMemo, u"")             \
  F(CString, cLockMemo, u"")              \
  F(CString, cMainClrName, u"")           \
  F(CString, cMainClrInfo, u"")           \
  F(CString, cMainClrCylinder, u"")       \
  F(CString, cMatchClrName, u"")          \
  F(CString, cMatchClrInfo, u"")          \
  F(CString, cMatchClrCylinder, u"")

// The background of the print-count cell of an order printed at least once.
inline constexpr int kOrderPrintedColour = 133 | (192 << 8) | (151 << 16);

class CDBViewWeavingOrderData : public CDataMid {
  DECLARE_DYNCREATE(CDBViewWeavingOrderData)
 public:
  CDBViewWeavingOrderData();
  void Reset() override;
  void RegisterFields() override;
  virtual void Copy(const CDBViewWeavingOrderData& other);

  // The order's view row into this record; 1 when it came (else the record is unchanged).
  int RequestOne(const CString& cOrder);
  static BOOL RequestByOrder(const CString& cOrder, CDBViewWeavingOrderData* out);

  // The cards of many orders with one field list (the rows of CDBViewWeavingOrderList::
  // ToCardTableRows): the names are resolved and put in key order once, a due date is read once
  // per text and the picture library looked up once. For the orders of one reply; not shared
  // between threads.
  class CardRows {
   public:
    CardRows(const std::vector<CString>& fields, int nNearDueDays);
    GridRowMap Row(const CDBViewWeavingOrderData& order) const;

   private:
    struct Field {
      GridFieldId name;
      int kind = -1;                    // the rendering (-1 plain text)
      const FieldDesc* desc = nullptr;  // the member in table_, null when none
      bool text = false;                // the member is a text
      // The last number shown and its text (made by `make` when the number is another):
      // orders of one reply repeat their numbers. A real is compared bit for bit (-0.0 is
      // not 0.0).
      template <class Make>
      const CString& NumberText(bool isInt, long long i, double d, Make make) const;
      mutable bool hasLast = false;
      mutable bool lastWasInt = false;
      mutable long long lastInt = 0;
      mutable double lastReal = 0.0;
      mutable CString lastText;
    };
    // The field's text written into the empty `text` (left empty when the order lacks the field).
    void PutText(const CDBViewWeavingOrderData& order, const Field& field, CString& text) const;
    bool DueMoment(const CString& text, std::time_t& moment) const;

    mutable std::vector<Field> fields_;  // as given
    GridRowPlan plan_;                   // their cells in key order, the first of a name twice kept
    // The printed rows' one colour list, shared by their cells: a cell that changes colour gets
    // a list of its own.
    GridCellLists printed_;
    int nNearDueDays_;
    CString library_;
    bool libraryPresent_;
    mutable const void* table_ = nullptr;  // the field table the descriptions belong to
    mutable std::map<CString, std::pair<bool, std::time_t>> moments_;
    mutable const std::pair<const CString, std::pair<bool, std::time_t>>* lastDue_ = nullptr;
    // The state cell's lists per combination of the three badge words, shared by its rows.
    mutable std::array<GridCellLists, 3 * 5 * 4> states_;
  };
  // The three badge words: check (作废/审核), lock or urgency, finish or due date.
  void StateWords(int nNearDueDays, CString words[3]) const;

  // When the record was made (local time); reset and copy keep it.
  std::time_t CreatedAt() const { return m_created; }
  void SetCreatedAt(std::time_t when) { m_created = when; }

  LOOM_DECLARE_FIELDS(LOOM_VIEW_WEAVING_ORDER_FIELDS)

 private:
  std::time_t m_created;
};

// The badge colours of the state words.
void FillOrderStateColours(std::map<CString, int>& colours);

class CDBViewWeavingOrderList : public CDataListMid {
 public:
  // One request for all the numbers (empty ones left out); nothing sent, FALSE, without any.
  BOOL RequestListByOrders(const std::vector<CString>& orders);
  BOOL RequestListByOrder(const CString& cOrder);
  // The print counts of the orders whose ids are joined by ",".
  void RequestUpdatePrintCount(const CString& ids);
  // The order search of a search body: the count (any reply, null without one) and one page
  // appended to the list with the totals of `data2` (as HttpPostGetListWithData2).
  static std::unique_ptr<CStandardResult> RequestSearchCount(const CString& body);
  int RequestSearchPage(const CString& body, HttpData2Map* totals);
  // The projected finish dates of the orders (a JSON array of their numbers); any reply.
  static std::unique_ptr<CStandardResult> RequestExpireDates(const CString& numbers);
  // The orders that meet the order check's conditions: their count and one page appended.
  static std::unique_ptr<CStandardResult> RequestOrderCheckCount(const CString& body);
  BOOL RequestOrderCheckRecords(const CString& body);
  // The numbers of orders per order-check condition, for the query of the conditions.
  static std::unique_ptr<CStandardResult> RequestOrderCheckCounts(const CString& query);

  CDBViewWeavingOrderData* FindByWeaveOrder(const CString& order) const;
  int IndexOfWeaveOrder(const CString& order) const;
  static CDBViewWeavingOrderList* GetShared();
  GridTableMap ToTableRows() const;
  // The card of the order into `row`: one cell per field name (the first of a name twice stays),
  // with the state badges under UI_cWeaveState; due within nNearDueDays days is "近交期".
  static void ToCardTableRows(const CDBViewWeavingOrderData& order, GridRowMap& row, const std::vector<CString>& fields,
                              int nNearDueDays);
};
