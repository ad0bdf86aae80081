// Yarn in stock per colour number and dye lot (or per colour number over its dye lots): what
// went in, out, to the workers and back, what was sold and what remains, with the questions the
// pages ask of it (stock of a pair, dye lots, stock warning, the stock list page) and the
// renaming of a dye lot. The client never writes stock itself; movements move it.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "CString.h"
#include "Collections.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "GridRowCell.h"
#include "HttpHelpers.h"
#include "RecordFields.h"

#define LOOM_YARN_STOCK_FIELDS(F)   \
  F(long long, ID, 0)               \
  F(CString, cWeaveCode, u"")       \
  F(CString, cColorName, u"")       \
  F(CString, cColorCylinder, u"")   \
  F(CString, cYarnFactory, u"")     \
  F(CString, cChengfen, u"")        \
  F(CString, cShazhi, u"")          \
  F(CString, dDate, u"")            \
  F(CString, cMaker, u"")           \
  F(CString, cType, u"")            \
  F(CString, cUCode, u"")           \
  F(CString, cColorInfo, u"")       \
  F(CString, cYarnFactoryName, u"") \
  F(CString, cSupplierName, u"")    \
  F(double, fRkWeight, 0.0)         \
  F(double, fCkWeight, 0.0)         \
  F(double, fRecipientsWeight, 0.0) \
  F(double, fReturnWeight, 0.0)     \
  F(double, fStockWeight, 0.0)      \
  F(double, fSalesWeight, 0.0)

class CStandardResult;

class CDBYarnStockRecordData : public CDataMid {
  DECLARE_DYNCREATE(CDBYarnStockRecordData)
 public:
  CDBYarnStockRecordData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBYarnStockRecordData& other) { CopyFrom(&other); }

  // The stock of the colour number's dye lot (an empty lot is a lot of its own): TRUE with
  // stock set, FALSE with stock left as it was (no colour number, a failed request, no row).
  static BOOL RequestByColorAndCylinder(double& stock, const CString& colorName, const CString& cylinder);
  // TRUE when the colour number's stock has reached the production stock warning.
  static BOOL RequestStockWarning(const CString& colorName);
  // The stock entry's dye lot renamed (with its movements; merged into a lot of that name).
  static BOOL RequestUpdateCylinder(long long id, const CString& cylinder);
  // The production stock warning report (生产库存预警): the whole reply, a refusal too; null when
  // none came.
  static std::unique_ptr<CStandardResult> RequestStockWarnReport();

  LOOM_DECLARE_FIELDS(LOOM_YARN_STOCK_FIELDS)
};

// Colour number -> dye lot -> remaining weight.
using YarnStockWeightMap = std::map<CString, std::map<CString, double>>;

class CDBYarnStockRecordsList : public CTDataListMid<CDBYarnStockRecordsList, CDBYarnStockRecordData> {
 public:
  POSITION AddCopy(const CDBYarnStockRecordData& record);
  // Empties the list and fills it with the stock rows of the pair; FALSE without a colour
  // number or on a failed request.
  BOOL RequestByColorAndCylinder(const CString& colorName, const CString& cylinder);
  // One row per dye lot of the colour number.
  BOOL RequestByColor(const CString& colorName);

  // The dye lots of the colour number held in stock: the container refilled when a reply came,
  // TRUE when it then holds one; FALSE (container untouched) without a number or a reply.
  static BOOL RequestCylinderList(CStringList& cylinders, const CString& colorName);
  static BOOL RequestCylinders2(std::vector<CString>& cylinders, const CString& colorName);
  // The same request: TRUE at once (vector untouched) for an empty colour number, TRUE with the
  // vector refilled when a reply came, FALSE (untouched) without one.
  static BOOL RequestCylinders(const CString& colorName, std::vector<CString>& cylinders);
  // The dye lots of the colour number within the processing order.
  static BOOL RequestCylindersForOrder(CStringList& cylinders, const CString& weaveCode, const CString& colorName);
  // The dye lots of the comma-joined colour numbers, appended per colour number in reply order.
  static void RequestBatchCylinders(std::map<CString, std::vector<CString>>& cylinders, const CString& colorNames);

  // The stock list page: per lot, or per colour number with `ignoreCylinder`.
  BOOL RequestPage(HttpData2Map* statistics, const CString& keyword, bool ignoreCylinder, int page, int pageSize,
                   const CString& listBody);
  // FALSE when no reply came or the service refused; the count is then as the caller set it.
  static BOOL RequestCount(int* count, const CString& keyword, int ignoreCylinder, const CString& listBody);
  // Rows 1, 2, 3 ... of 17 cells; FALSE (rows untouched) when the page request failed.
  static BOOL RequestPageRows(GridTableMap* rows, HttpData2Map* statistics, const CString& keyword, bool ignoreCylinder,
                              int page, int pageSize, const CString& listBody);
  // Deletes the stock rows of the ids with their movements; with `ignoreCylinder` each row stands
  // for every lot of its colour number. FALSE without a request for no ids, or when refused.
  static BOOL RequestDeleteStock(const std::vector<long long>& ids, bool ignoreCylinder);
  static CString DeleteStockBody(const std::vector<long long>& ids);
  // The movements behind a stock row of the colour number, colour and dye lot (an empty lot: every
  // lot). The count: FALSE (count untouched) without a reply. The rows 0, 1, 2 ... in reply
  // order, cells as the reply has them (fWeight "%.2f"); FALSE (rows emptied) for a failed list.
  static BOOL RequestDetailCount(int* count, const CString& colorName, const CString& colorInfo,
                                 const CString& cylinder);
  static BOOL RequestDetailRows(GridTableMap* rows, const CString& colorName, const CString& colorInfo,
                                const CString& cylinder, int page, int pageSize);

  // Every entry gets the stock of its pair (0.0 when there is no stock row or no colour number);
  // FALSE as soon as one request fails, the entries not yet asked then as they were.
  static BOOL FillStockWeights(YarnStockWeightMap& weights);
};
