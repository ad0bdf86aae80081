// The colour-number master write of a yarn movement and the colours kept between saves.
#include "YarnMovementRules.h"

#include <utility>

#include "YarnBatchRows.h"

// ---- the colours kept -----------------------------------------------------------------------

std::optional<YarnColoursKept::Colour> YarnColoursKept::Find(const CString& colourNumber) const {
  const auto kept = m_colours.find(colourNumber);
  if (kept == m_colours.end()) return std::nullopt;
  return kept->second;
}

void YarnColoursKept::Take(const CString& colourNumber, Colour colour) {
  // Replaces the pointer, not the record behind it, so a colour handed out earlier by Find keeps
  // its values.
  m_colours.insert_or_assign(colourNumber, std::move(colour));
}

void YarnColoursKept::Forget(const CString& colourNumber) { m_colours.erase(colourNumber); }

void YarnColoursKept::ForgetAll() { m_colours.clear(); }

// ---- the colour-number master write ---------------------------------------------------------

namespace {

// The four texts the single save compares, exactly.
bool SameColourTexts(const CDBColorInfoData& colour, const CDBYarnMgnRecordData& record) {
  return colour.cColorInfo == record.cColorInfo && colour.cYarnFactory == record.cYarnFactory &&
         colour.cShazhi == record.cShazhi && colour.cChengfen == record.cChengfen;
}

// Every value an overwrite writes.
bool SameOverwrite(const CDBColorInfoData& a, const CDBColorInfoData& b) {
  // An exact price comparison works here: without a new price the planned record still carries the
  // value copied from the known one.
  return a.cColorName == b.cColorName && a.cFactoryColorName == b.cFactoryColorName && a.cColorInfo == b.cColorInfo &&
         a.cYarnFactory == b.cYarnFactory && a.cChengfen == b.cChengfen && a.cShazhi == b.cShazhi &&
         a.cLocation == b.cLocation && a.cucode == b.cucode && a.fUnitPrice == b.fUnitPrice;
}

// Kept colours are shared and const, so a plan changes a copy; the kept one stays as it was until
// the service has accepted the write.
std::shared_ptr<CDBColorInfoData> CopyOf(const CDBColorInfoData& colour) {
  auto copy = std::make_shared<CDBColorInfoData>();
  copy->CopyFrom(&colour);
  return copy;
}

// The kept record of the colour number, asked of the master when none is kept.
YarnColoursKept::Colour KnownColour(const CString& colourNumber, YarnColoursKept& kept,
                                    const YarnMovementServices& services) {
  if (std::optional<YarnColoursKept::Colour> known = kept.Find(colourNumber)) return *known;
  YarnColoursKept::Colour asked = services.findColour(colourNumber);
  // A null answer is kept too, so a colour the master lacks is not asked for again before it is
  // written or forgotten.
  kept.Take(colourNumber, asked);
  return asked;
}

// Sends the planned write; the kept colour follows it, or is forgotten when it fails.
BOOL WriteColour(const ColourMasterWrite& write, const CString& colourNumber, YarnColoursKept& kept,
                 const YarnMovementServices& services) {
  // kNone carries a null colour, so this return must come before the dereference below.
  if (write.kind == ColourMasterWrite::kNone) return TRUE;
  const BOOL written = write.kind == ColourMasterWrite::kUpdate ? services.updateColour(*write.colour)
                                                                : services.addColour(*write.colour);
  if (written)
    kept.Take(colourNumber, write.colour);
  else
    kept.Forget(colourNumber);
  return written;
}

}  // namespace

ColourMasterWrite PlanColourMasterWrite(const CDBYarnMgnRecordData& record, const CDBColorInfoData* known,
                                        ColourMasterWriteMode mode, std::optional<double> price,
                                        const CString& factoryCode) {
  ColourMasterWrite write;
  // Without a colour number the plan stays kNone with no record to send.
  if (record.cColorName.IsEmpty()) return write;
  std::shared_ptr<CDBColorInfoData> colour = known ? CopyOf(*known) : std::make_shared<CDBColorInfoData>();
  colour->cColorInfo = record.cColorInfo;
  colour->cYarnFactory = record.cYarnFactory;
  colour->cShazhi = record.cShazhi;
  colour->cChengfen = record.cChengfen;
  if (price) colour->fUnitPrice = *price;
  if (mode == ColourMasterWriteMode::kAskWhenDifferent) {
    if (known) {
      // A price alone is no difference: it goes with a write, or on its own after the save.
      if (SameColourTexts(*known, record)) return write;
      write.ask = true;
      write.kind = ColourMasterWrite::kUpdate;
    } else {
      write.kind = ColourMasterWrite::kAdd;
      // A new colour of the single save takes the record's price even when `price` is empty, as on
      // a stock-out.
      colour->fUnitPrice = record.fUnitPrice;
    }
  } else {
    write.kind = known ? ColourMasterWrite::kUpdate : ColourMasterWrite::kAdd;
    if (!known && !price) colour->fUnitPrice = 0.0;
  }
  // A single-save update skips this block, so the known colour keeps its names, location and
  // cucode and only the four compared texts and a given price change.
  if (!known || mode == ColourMasterWriteMode::kOverwrite) {
    colour->cColorName = record.cColorName;
    colour->cFactoryColorName = record.cColorName;
    colour->cLocation = record.cLocation;
    colour->cucode = factoryCode;
  }
  // Compared only after every field is set, so it judges the final values. The kind is already
  // kUpdate by now, hence the fresh empty plan.
  if (known && mode == ColourMasterWriteMode::kOverwrite && SameOverwrite(*known, *colour)) return ColourMasterWrite{};
  write.colour = std::move(colour);
  return write;
}

// ---- the save of a movement -----------------------------------------------------------------

BOOL SaveYarnMovement(CDBYarnMgnRecordData& record, bool stockIn, YarnColoursKept& kept,
                      const YarnMovementServices& services) {
  // Copied before the store, because storeMovement may rewrite the record with the service's
  // reply, and the master steps below still need the number that was saved.
  const CString colourNumber = record.cColorName;
  // The price a stock-in gives the colour; it rides with the master's write.
  const std::optional<double> price =
      stockIn && record.fUnitPrice > 0 ? std::optional<double>(record.fUnitPrice) : std::nullopt;
  ColourMasterWrite write;
  // Without a colour number there is no colour to compare (the service would list them all).
  if (!colourNumber.IsEmpty()) {
    const YarnColoursKept::Colour known = KnownColour(colourNumber, kept, services);
    write = PlanColourMasterWrite(record, known.get(), ColourMasterWriteMode::kAskWhenDifferent, price,
                                  services.factoryCode);
    // The box appears only when the plan asks for it. Any answer but yes ends the save here, with
    // neither the movement nor the master touched.
    if (write.ask && services.ask(u"基本信息跟色号管理不符是否更新?", MB_YESNO) != IDYES) {
      services.tip(u"保存失败");
      return FALSE;
    }
  }
  // An ID left from an earlier save is cleared before the record is sent.
  record.ID = 0;
  CString mesg;
  if (!services.storeMovement(record, mesg)) {
    services.tip(CString(u"保存失败！") + mesg);
    return FALSE;
  }
  // The movement is already stored, so a failed master write only shows a tip and the result stays
  // TRUE.
  if (!WriteColour(write, colourNumber, kept, services))
    services.tip(write.kind == ColourMasterWrite::kUpdate ? u"更新色号信息失败，请重试！" : u"新增色号失败！");
  // A price the write did not carry, sent only when the colour has another; its answer is not read.
  const std::optional<YarnColoursKept::Colour> now = kept.Find(colourNumber);
  // With price 12.5, a colour just added with 12.5 ends here. A known colour at 10 whose texts
  // match had no write, so it goes on to updatePrice. After a failed write nothing is kept, and
  // the price is sent on its own as well.
  if (!price || colourNumber.IsEmpty() || (now && *now && (*now)->fUnitPrice == *price)) return TRUE;
  // updatePrice stands first in the condition, so it is called whether or not a colour is kept;
  // the kept record only decides whether the new price can be noted locally.
  if (services.updatePrice(colourNumber, record.cColorInfo, *price) && now && *now) {
    std::shared_ptr<CDBColorInfoData> priced = CopyOf(**now);
    priced->fUnitPrice = *price;
    kept.Take(colourNumber, std::move(priced));
  } else {
    // Also reached when the price was accepted but no record is kept to carry it; the next save
    // then asks the master.
    kept.Forget(colourNumber);
  }
  return TRUE;
}

BOOL SyncColourMasterAfterMovement(const CDBYarnMgnRecordData& record, std::optional<double> price,
                                   YarnColoursKept& kept, const YarnMovementServices& services,
                                   const CString& failureTip) {
  if (record.cColorName.IsEmpty()) return TRUE;
  const YarnColoursKept::Colour known = KnownColour(record.cColorName, kept, services);
  // Two batch rows with the same colour and equal values cause one write: the first row's record
  // is kept, and the second row's plan compares equal and becomes kNone.
  const ColourMasterWrite write =
      PlanColourMasterWrite(record, known.get(), ColourMasterWriteMode::kOverwrite, price, services.factoryCode);
  if (WriteColour(write, record.cColorName, kept, services)) return TRUE;
  if (!failureTip.IsEmpty()) services.tip(failureTip);
  return FALSE;
}

// ---- the checks before a save ---------------------------------------------------------------

std::optional<YarnSaveRefusal> CheckYarnStockOfRows(const GridTableMap& rows, const YarnStockFill& fill) {
  // The weights are summed per colour number and dye lot, so several rows drawing on one lot are
  // checked together. No sums means nothing to check.
  const BatchWeightSums requested = SumBatchWeights(rows);
  if (requested.empty()) return std::nullopt;
  // No stock can be asked for a weight without its colour number.
  if (requested.count(CString())) return YarnSaveRefusal{u"有重量的行未填色号，无法查询库存，请填写色号！"};
  YarnStockWeightMap stock;
  // Each requested lot is entered at 0 first. This gives `fill` the lots to look up, and one it
  // leaves untouched counts as having no stock.
  for (const auto& [colour, lots] : requested)
    for (const auto& [lot, sum] : lots) stock[colour][lot] = 0.0;
  // A missing callback is refused like a failed query, so a save does not pass unchecked.
  if (!fill || !fill(stock)) return YarnSaveRefusal{u"网络异常或未取到库存数据，请稍后再试!"};
  const CString shortage = BatchStockShortage(requested, stock);
  if (shortage.IsEmpty()) return std::nullopt;
  return YarnSaveRefusal{shortage, 2, true};
}

std::optional<YarnSaveRefusal> CheckYarnBatchRows(const GridTableMap& rows, const YarnBatchTerms& terms,
                                                  const std::function<bool(const CString& name)>& isYarnCustomer,
                                                  const YarnStockFill& fill) {
  if (ReadGeneralBatchRows(rows).noRows) return YarnSaveRefusal{u"无有效数据！"};
  if (terms.sale) {
    int position = 0;
    for (const auto& [key, row] : rows) {
      // Counts skipped rows too, so the tip names the row's place in the map: if row 2 is blank
      // and row 3 has the wrong customer, it says 3.
      ++position;
      const CString name = CString(BatchCell(row, u"cCkFactory")).Trim();
      // A row without weight or colour number is passed over, so a wrong customer on it does not
      // block the batch.
      if (name.IsEmpty() || BatchWeight(row, u"fWeight").Units() <= 0 || BatchCell(row, u"cColorName").IsEmpty())
        continue;
      if (isYarnCustomer(name)) continue;
      CString tip;
      tip.Format(u"第%d行的原料客户“%s”不是纱线客户，请重新选择！", position, name);
      return YarnSaveRefusal{tip, 3};
    }
  }
  // The stock comes last, so rows refused above cost no stock request. A nonzero setting skips the
  // check altogether.
  if (terms.stockOut && terms.allowOverStock == 0) return CheckYarnStockOfRows(rows, fill);
  return std::nullopt;
}

std::optional<YarnSaveRefusal> CheckSaleCustomer(const CString& typedName, const CString& customerCode) {
  const CString name = CString(typedName).Trim();
  // A name of blanks only counts as no name and passes.
  if (!customerCode.IsEmpty() || name.IsEmpty()) return std::nullopt;
  CString tip;
  tip.Format(u"原料客户“%s”不是纱线客户，请重新选择！", name);
  return YarnSaveRefusal{tip};
}
