// The movements the colour-master and stock-list tests read: YS01 (a seeded colour without stock)
// gets two dye lots through the ledger, L1 with five movements in date order (入库 20, 出库 12.3456,
// 领用 2, 销售 1.5, 退回 0.5: stock 4.6544) and L2 with a stock-in of 3.25. Made once per loomserve.
#pragma once

#include <gtest/gtest.h>

#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "DBYarnStockRecord.h"

inline void AddColourStockMovements() {
  double stock = 0;
  if (CDBYarnStockRecordData::RequestByColorAndCylinder(stock, u"YS01", u"L1")) return;
  struct Move {
    const char16_t *lot, *type, *date;
    double kg;
  } moves[] = {{u"L1", u"入库", u"2026-02-01 08:00:00", 20},      {u"L2", u"入库", u"2026-02-01 09:00:00", 3.25},
               {u"L1", u"出库", u"2026-02-02 08:00:00", 12.3456}, {u"L1", u"领用", u"2026-02-03 08:00:00", 2},
               {u"L1", u"销售", u"2026-02-04 08:00:00", 1.5},     {u"L1", u"退回", u"2026-02-05 08:00:00", 0.5}};
  for (const Move& m : moves) {
    CString mesg;
    if (CString(m.type) == u"领用" || CString(m.type) == u"退回") {
      CDBYarnRecipientsRecordData record;
      record.cColorName = u"YS01";
      record.cColorInfo = u"浅灰";
      record.cColorCylinder = m.lot;
      record.cType = m.type;
      record.fWeight = m.kg;
      record.dDate = m.date;
      record.cPersonID = u"zhangsan";
      record.cPersonName = u"张三";
      EXPECT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
    } else {
      CDBYarnMgnRecordData record;
      record.cColorName = u"YS01";
      record.cColorInfo = u"浅灰";
      record.cColorCylinder = m.lot;
      record.cType = m.type;
      record.fWeight = m.kg;
      record.dDate = m.date;
      record.cYarnFactory = u"GY001";
      record.cYarnFactoryName = u"桐乡恒丰纱线";
      record.cChengfen = u"棉100%";
      record.cShazhi = u"2/32";
      EXPECT_TRUE(record.RequestAdd(&mesg)) << mesg.ToUtf8();
    }
  }
}
