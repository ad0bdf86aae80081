// The rules of a yarn movement's save that are not widgets (原料出入库, 纱线销售 and their 批量录入 and
// 修改): the colour-number master write that goes with a movement, made after the movement is
// stored so that a movement the service refuses leaves the master as it was, and the colours the
// page keeps between saves so that a save asks the master only for a colour it has not seen. The
// page hands in the record and asks the service and the user through the services it gives.
//
// Which copy is the rule for the stock: the service's ledger refuses a movement that takes a dye
// lot below zero while "允许出库和领用超出纱线库存（根据色号和缸号）" is 0, for every client
// (YarnRefusals.h); a batch stock-out checks its rows first, with the same text, so that none of
// them is stored when one lot is short. The single save leaves the check to the service.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "CString.h"
#include "DBColorInfo.h"
#include "DBYarnMgnRecord.h"
#include "GridRowCell.h"
#include "WinTypes.h"
#include "YarnStockQuery.h"

// ---- the colours kept -----------------------------------------------------------------------

// The master's records of colour numbers as the page last read or wrote them.
class YarnColoursKept {
 public:
  using Colour = std::shared_ptr<const CDBColorInfoData>;
  // The kept record of the colour number; nullopt when none is kept (a kept null: the master has none).
  std::optional<Colour> Find(const CString& colourNumber) const;
  void Take(const CString& colourNumber, Colour colour);
  // The colour asked afresh at its next save (a write of it failed).
  void Forget(const CString& colourNumber);
  // Every colour asked afresh: the master may have been edited on another page.
  void ForgetAll();

 private:
  std::map<CString, Colour> m_colours;
};

// ---- the colour-number master write ---------------------------------------------------------

// How a movement writes the master: the single save compares the colour's four texts and asks
// before it changes them; a batch row and a modified record overwrite silently.
enum class ColourMasterWriteMode { kAskWhenDifferent, kOverwrite };

// What a movement writes into the master.
struct ColourMasterWrite {
  enum Kind { kNone, kUpdate, kAdd } kind = kNone;
  // The single save asks "基本信息跟色号管理不符是否更新?" before the movement is stored.
  bool ask = false;
  // The record to send (null for kNone): the known colour with the movement's values, or a new one.
  std::shared_ptr<CDBColorInfoData> colour;
};

// The write the record asks of the master, from the master's record of its colour number (null:
// none). price: the unit price to write (none: a known colour keeps its own, a new one takes 0);
// the single save passes the record's. factoryCode: the new colour's cucode.
ColourMasterWrite PlanColourMasterWrite(const CDBYarnMgnRecordData& record, const CDBColorInfoData* known,
                                        ColourMasterWriteMode mode, std::optional<double> price,
                                        const CString& factoryCode);

// ---- the save of a movement -----------------------------------------------------------------

// What the save asks of the service and the user.
struct YarnMovementServices {
  // The master's record of the colour number; null when it has none.
  std::function<std::shared_ptr<CDBColorInfoData>(const CString& colourNumber)> findColour;
  // Stores the movement; the record takes the service's reply (its new ID). FALSE with the
  // service's message.
  std::function<BOOL(CDBYarnMgnRecordData& record, CString& mesg)> storeMovement;
  std::function<BOOL(CDBColorInfoData& colour)> updateColour;
  std::function<BOOL(CDBColorInfoData& colour)> addColour;
  // The colour's unit price after a stock-in.
  std::function<BOOL(const CString& colourNumber, const CString& colourName, double price)> updatePrice;
  // A box: MB_YESNO; the button pressed.
  std::function<int(const CString& text, UINT type)> ask;
  // A red tip.
  std::function<void(const CString& text)> tip;
  CString factoryCode;
};

// The single save of a movement (保存): the master compared (asking when it differs), the movement
// stored, then the master written and, stocking in with a price above 0, the colour's price.
// The price goes with the master's write when there is one, and is not sent when the colour has
// it already. TRUE when the movement is stored; every refusal or failure has had its tip.
BOOL SaveYarnMovement(CDBYarnMgnRecordData& record, bool stockIn, YarnColoursKept& kept,
                      const YarnMovementServices& services);

// One movement of a batch or a modification, already stored by the caller: the master overwritten
// with its colour data and the price (stocking in only). A colour the master holds as the record
// would write it is not sent again. FALSE when the write failed (the tip `failureTip` shown, when
// there is one).
BOOL SyncColourMasterAfterMovement(const CDBYarnMgnRecordData& record, std::optional<double> price,
                                   YarnColoursKept& kept, const YarnMovementServices& services,
                                   const CString& failureTip = u"网络故障，保存失败！");

// ---- the checks before a save ---------------------------------------------------------------

// A save refused: its red tip for the seconds, or (a shortage) its error box.
struct YarnSaveRefusal {
  CString text;
  int seconds = 2;
  bool box = false;
  bool operator==(const YarnSaveRefusal&) const = default;
};

// The stock of every colour number and dye lot against the rows' weights (the page's early copy
// of the ledger's rule): a weighed row without colour number, no answer, or the shortages.
std::optional<YarnSaveRefusal> CheckYarnStockOfRows(const GridTableMap& rows, const YarnStockFill& fill);

// What the batch's checks read of the page.
struct YarnBatchTerms {
  bool stockOut = false;   // takes yarn out: checked against the stock
  bool sale = false;       // rows name their yarn customer
  int allowOverStock = 0;  // "允许出库和领用超出纱线库存（根据色号和缸号）"
};
// The checks of the rows a batch pop-up handed back, in order: a valid row (colour number and a
// weight above 0), a sale row's customer (isYarnCustomer of its trimmed name; an empty name takes
// the page's), and, stocking out while the setting is 0, the stock. nullopt when they pass.
std::optional<YarnSaveRefusal> CheckYarnBatchRows(const GridTableMap& rows, const YarnBatchTerms& terms,
                                                  const std::function<bool(const CString& name)>& isYarnCustomer,
                                                  const YarnStockFill& fill);

// The single save of a sale: a customer named who is no yarn customer (no code found) would be
// lost from the sale.
std::optional<YarnSaveRefusal> CheckSaleCustomer(const CString& typedName, const CString& customerCode);
