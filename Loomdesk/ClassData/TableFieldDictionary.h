// The field dictionary of the built-in defaults: every field a default table
// shows, with its usual caption, width and visibility. A table lists field ids
// with only what it sets differently (TableColumns). The columns are resolved
// at compile time: the builders look nothing up when they run, and a table
// naming a field the dictionary lacks does not build.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "TableColumnDefs.h"

// An entry is the starting point for each table that lists its id, so changing a caption, width or
// Hidden() here changes the tables that do not override it. Entries are found by id, so their
// order has no effect on a table. Ids must match exactly, case included: cUserDefine1 and
// cUserDefine01 are two different fields. A new field needs its entry here before a table can name
// it.
inline constexpr TableColumnDef kTableFieldDictionary[] = {
    // Weave orders
    Col(u"ID", u"ID", 100),
    Col(u"cSalesCode", u"生产单号", 100),
    Col(u"cWeaveOrder", u"加工单号", 110),
    Col(u"cPihao", u"批号", 100),
    Col(u"cKuanhao", u"款号", 110),
    Col(u"cCusCode", u"发单方", 100),
    Col(u"cKuanMemo", u"款式说明", 100),
    Col(u"cNeedleType", u"针型", 100),
    Col(u"fUnitPrice", u"单价", 100),
    Col(u"dOrderDate", u"承制日期", 100),
    Col(u"dRecordDate", u"录单日期", 100),
    Col(u"dJiaohuoDate", u"交货日期", 100),
    Col(u"dFinishedDate", u"完结日期", 100),
    Col(u"nQuantityPerPack", u"每打件数", 100),
    Col(u"cMemo", u"生产说明", 100),
    Col(u"nTotalQuantity", u"生产总件数", 100),
    Col(u"cMaker", u"录单员", 100),
    Col(u"cCusName", u"发单方名称", 100),
    Col(u"fProcess", u"生产进度", 100),
    Col(u"fPerWeight", u"单件重量", 100),
    Col(u"fUsedYarnWeight", u"已用纱重量", 100),
    Col(u"fYarnRemainingWeight", u"余纱", 100),
    Col(u"cExpectedDate", u"预期完成时间", 100),
    Col(u"cMainPic", u"主图", 100),
    Col(u"cOAUCode", u"加工厂", 100),
    Col(u"cJiaJiMemo", u"加急说明", 100),
    Col(u"nLock", u"锁定", 100),
    Col(u"cLockMemo", u"锁定说明", 100),
    Col(u"fWasteYarnWeight", u"单件废纱重量", 110),
    Col(u"UI_cWeaveState", u"加工单状态", 210),
    Col(u"nPrintCount", u"打印次数", 100),
    Col(u"fSumPrice", u"总价", 100),
    Col(u"nPrPrintState", u"烟治打印", 100),
    Col(u"nBrPrintState", u"牌仔打印", 100),
    Col(u"isFinished", u"是否完结", 100),
    Col(u"isChecked", u"审核状态", 100),
    Col(u"nJiaJi", u"加急状态", 100).Hidden(),
    Col(u"bInvalid", u"是否作废", 100).Hidden(),
    Col(u"nQuantityFahuo", u"发货状态", 100).Hidden(),
    Col(u"cCusKuanhao", u"客户款号", 100),
    Col(u"cPriceUnit", u"单价单位", 100),
    Col(u"cMerchandiser", u"跟单员", 100),
    Col(u"cUCode", u"服务账户", 100).Hidden(),
    Col(u"cImportCusStyle", u"版房编号", 100),
    Col(u"cImportStyle", u"版房款号", 100),
    // Colours and sizes
    Col(u"cMainClrName", u"主色色号", 80),
    Col(u"cMainClrInfo", u"主色色名", 110),
    Col(u"cMainClrCylinder", u"主色缸号", 75),
    Col(u"cMatchClrName", u"配色色号", 75),
    Col(u"cMatchClrInfo", u"配色色名", 110),
    Col(u"cMatchClrCylinder", u"配色缸号", 75),
    Col(u"cChiMa", u"尺码", 75),
    // Bundle tickets and product labels
    Col(u"nQuantity", u"数量", 75),
    Col(u"nHasBarcodeJianshu", u"已生成件数", 75),
    Col(u"nUnBarcodeJianshu", u"剩余件数", 75),
    Col(u"cBarCode", u"牌仔", 110),
    Col(u"cBarIndex", u"牌号", 75),
    Col(u"dDate", u"生成时间", 75),
    Col(u"nPrint", u"牌仔打印次数", 75),
    Col(u"nProductPrint", u"烟治打印数", 75),
    Col(u"cAssign", u"指派人", 50),
    Col(u"xmlFinished", u"完成状态", 50),
    Col(u"cRemark", u"备注", 50),
    Col(u"nWavDetailID", u"发织详情ID", 75).Hidden(),
    Col(u"cProductCode", u"烟治编码", 100),
    // Piece-work send and receive
    Col(u"cProName", u"工序名", 110),
    Col(u"cUserName", u"员工", 110),
    Col(u"cUserID", u"工号", 110),
    Col(u"nReceiptNum", u"收发数量", 110),
    Col(u"fUintWeight", u"单件重量", 110),
    Col(u"fUnitWeightReal", u"实际单件重量", 110),
    Col(u"fReceiptWeight", u"收发重量", 110),
    Col(u"dRecordTime", u"操作时间", 110),
    Col(u"cResiverType", u"收发类型", 110),
    Col(u"cJihao", u"机号", 110).Hidden(),
    Col(u"fUnitGongJia", u"单价工价", 110),
    Col(u"cResiverState", u"收发状态", 110),
    Col(u"WeightReceive_fZongGongJia", u"总工价", 110),
    Col(u"cEstimatedWeight", u"预估重量", 110),
    Col(u"nRecordType", u"收发状态", 110),
    Col(u"fZongGongJia", u"总工价", 110),
    Col(u"cOperatype", u"收发类型", 110),
    Col(u"cDeviceType", u"设备类型", 110),
    Col(u"cTransMemo", u"收发备注", 110),
    Col(u"cBarcodeMemo", u"牌仔备注", 110),
    Col(u"cDeliveryDate", u"交期", 110),
    // Staff and pay
    Col(u"cPersonName", u"姓名", 100),
    Col(u"cPersonCode", u"工号", 100),
    Col(u"cGXName", u"工序", 75),
    Col(u"cCode", u"单号", 100),
    Col(u"cInvKuanhao", u"款号", 75),
    Col(u"cInvSehao", u"订单色号", 75),
    Col(u"dDate2", u"发出时间", 75),
    Col(u"iDay", u"已用天数", 75),
    Col(u"cJianShu", u"件数", 75),
    Col(u"iZongjia", u"总工价", 75),
    Col(u"fMoney", u"已支付工价", 75),
    Col(u"fUnMoney", u"未支付工价", 75),
    Col(u"nDefectiveNum", u"次品件数", 110),
    Col(u"nReworkNum", u"返工件数", 110),
    Col(u"SignName", u"签字", 75),
    Col(u"nSort", u"同工序产量排名", 75),
    Col(u"fDefPrice", u"次品工价", 110),
    Col(u"fReworkPrice", u"返工工价", 110),
    Col(u"领纱总重量", u"领纱总重量", 75),
    Col(u"退纱总重量", u"退纱总重量", 75),
    Col(u"收回总片重", u"收回总片重", 75),
    Col(u"废纱总重量", u"废纱总重量", 75),
    Col(u"剩余纱线", u"剩余纱线", 75),
    // Customers, statements and shipping
    Col(u"cCusPhone", u"电话", 100),
    Col(u"cCusMemo", u"备注", 120),
    Col(u"fYuE", u"期初余额", 100),
    Col(u"bDeleted", u"是否作废", 100).Hidden(),
    Col(u"客户编码", u"客户编码", 120),
    Col(u"客户名称", u"客户名称", 120),
    Col(u"联系方式", u"联系方式", 120),
    Col(u"期初余额", u"期初余额", 120),
    Col(u"上期余额", u"上期余额", 120),
    Col(u"收款金额", u"收款金额", 120),
    Col(u"发货金额", u"发货金额", 120),
    Col(u"本期余额", u"本期余额", 120),
    Col(u"cSFMgnCode", u"发货单号", 100),
    Col(u"nJianshu", u"发货数量", 100),
    Col(u"fWeight", u"发货重量", 100),
    Col(u"fPriceSingle", u"单价", 100),
    Col(u"fPrice", u"发货金额", 100),
    Col(u"IID", u"IID", 75).Hidden(),
    Col(u"WCode", u"加工单号", 110),
    Col(u"FHCode", u"发货单号", 110),
    Col(u"FHWeight", u"重量", 120),
    // Fields the user names himself; hidden until he does
    Col(u"cUserDefine1", u"自定义字段1", 100).Hidden(),
    Col(u"cUserDefine2", u"自定义字段2", 100).Hidden(),
    Col(u"cUserDefine3", u"自定义字段3", 100).Hidden(),
    Col(u"cUserDefine4", u"自定义字段4", 100).Hidden(),
    Col(u"cUserDefine5", u"自定义字段5", 100).Hidden(),
    Col(u"cUserDefine6", u"自定义字段6", 100).Hidden(),
    Col(u"cUserDefine7", u"自定义字段7", 100).Hidden(),
    Col(u"cUserDefine8", u"自定义字段8", 100).Hidden(),
    Col(u"cUserDefine9", u"自定义字段9", 100).Hidden(),
    Col(u"cUserDefine10", u"自定义字段10", 100).Hidden(),
    // Production, goods received, stock, yarn and money tables
    Col(u"RowNum", u"行号", 100),
    Col(u"today_send", u"今日发出(件)", 100),
    Col(u"today_recv", u"今日收回(件)", 100),
    Col(u"today_output", u"今日产值", 100),
    Col(u"month_send", u"当月发出(件)", 100),
    Col(u"month_recv", u"当月收回(件)", 100),
    Col(u"month_output", u"当月产值", 100),
    Col(u"output_ciPin", u"次品", 100),
    Col(u"cName", u"工序", 100),
    Col(u"XmlReceiverID", u"ID", 100).Hidden(),
    Col(u"cMainClrLocation", u"主色库位", 100),
    Col(u"cMatchClrLocation", u"配色库位", 100),
    Col(u"Size", u"尺码", 120),
    Col(u"WeavNum", u"加工单总件数", 120),
    Col(u"PrevFinish", u"上道工序已完成件数", 120),
    Col(u"ReciveNum", u"收回件数", 120),
    Col(u"WeavPending", u"加工单待处理件数", 120),
    Col(u"UReciveNum", u"本工序待处理件数", 120),
    Col(u"nRework", u"返工", 120),
    Col(u"nSend", u"已发出", 120),
    Col(u"nUnSend", u"未发出", 120),
    Col(u"cStyleName", u"款名", 120),
    Col(u"nTaxationFormNums", u"报单数", 120),
    Col(u"nInventoryNum", u"仓库库存", 120),
    Col(u"nFahuoNum", u"已发货", 120),
    Col(u"nUnFahuoNum", u"未发货", 120),
    Col(u"nAmount", u"数量", 100),
    Col(u"fShouHuoPrice", u"收货金额", 100),
    Col(u"cShouHuoCode", u"收货单号", 100),
    Col(u"cFactoryID", u"客户编号", 100).Hidden(),
    Col(u"cFactoryName", u"工厂名称", 100),
    Col(u"cCangKu", u"仓库", 120),
    Col(u"fAllAmount", u"金额", 120),
    Col(u"fAllWeight", u"重量", 120),
    Col(u"fWeightSingle", u"单件重量", 120),
    Col(u"cType", u"操作类型", 120),
    Col(u"dOprateTime", u"操作时间", 120),
    Col(u"bOurFactory", u"是否本厂", 100),
    Col(u"iLevel", u"优先级", 100),
    Col(u"cAddr", u"地址", 100),
    Col(u"iAllowLogin", u"允许登入", 100),
    Col(u"cLoginAccount", u"登入账号", 100),
    Col(u"cLoginPassword", u"登入密码", 100),
    Col(u"cWeaveCode", u"加工单号", 135),
    Col(u"cColorName", u"色号", 100),
    Col(u"cColorInfo", u"颜色", 100),
    Col(u"cColorCylinder", u"缸号", 100),
    Col(u"cYarnFactory", u"供应商编号", 100),
    Col(u"cYarnFactoryName", u"供应商", 120),
    Col(u"cSupplierName", u"供应商", 120),
    Col(u"cChengfen", u"成份", 100),
    Col(u"cShazhi", u"纱支", 100),
    Col(u"cRkPerson", u"入库记录人", 100),
    Col(u"cCkFactory", u"工厂", 100),
    Col(u"fAmount", u"金额", 100),
    Col(u"cLocation", u"库位", 100),
    Col(u"fPaperTubeWeight", u"纸筒重量", 120),
    Col(u"nPaperTubeNum", u"纸筒数量", 100),
    Col(u"fNetWeight", u"净重", 100),
    Col(u"fStockWeight", u"库存剩余重量", 130),
    Col(u"fRkWeight", u"入库总重量", 120),
    Col(u"fCkWeight", u"出库总重量", 120),
    Col(u"fRecipientsWeight", u"领用总重量", 120),
    Col(u"fReturnWeight", u"退回总重量", 120),
    Col(u"fSalesWeight", u"销售总重量", 120),
    Col(u"cUserDefine01", u"自定义1", 100).Hidden(),
    Col(u"cUserDefine02", u"自定义2", 100).Hidden(),
    Col(u"cUserDefine03", u"自定义3", 100).Hidden(),
    Col(u"cUserDefine04", u"自定义4", 100).Hidden(),
    Col(u"cUserDefine05", u"自定义5", 100).Hidden(),
    Col(u"cUserDefine06", u"自定义6", 100).Hidden(),
    Col(u"cUserDefine07", u"自定义7", 100).Hidden(),
    Col(u"cUserDefine08", u"自定义8", 100).Hidden(),
    Col(u"cUserDefine09", u"自定义9", 100).Hidden(),
    Col(u"LossRate", u"损耗率", 100),
    Col(u"cYarnChengfen", u"纱线成分", 120).Hidden(),
    Col(u"bIsCheck", u"审核", 120),
    Col(u"nSumJianshu", u"此单总件数", 120),
    Col(u"cUserMemo", u"备注", 100),
    Col(u"cUniqueUCode", u"服务账户", 100),
    Col(u"cContactPerson", u"联系人", 100),
    Col(u"cContactPhone", u"联系电话", 100),
    Col(u"nType", u"类型", 90),
    Col(u"dPayDate", u"时间", 120),
    Col(u"cPayDetail", u"支付细节", 120),
    Col(u"nCusType", u"收/付款人类型", 150).Hidden(),
    Col(u"发单方编码", u"发单方编码", 120),
    Col(u"发单方名称", u"发单方名称", 120),
    Col(u"MainColor", u"主色色号", 100),
    Col(u"MainColorInfo", u"主色颜色", 100),
    Col(u"MainColorNo", u"主色缸号", 100),
    Col(u"MatchColor", u"配色色号", 100),
    Col(u"MatchColorInfo", u"配色颜色", 100),
    Col(u"MatchColorNo", u"配色缸号", 100),
    Col(u"gWeight", u"克重", 80),
    Col(u"Marks", u"备注", 100),
    Col(u"cSewei", u"色位", 150),
    Col(u"cSehao", u"色号", 250),
    Col(u"cSeMing", u"色名", 100),
    Col(u"cPercent", u"比例%", 100),
    Col(u"weight", u"重量", 100),
    Col(u"CODE", u"单号", 100),
    Col(u"KUANHAO", u"款号", 100),
    Col(u"ColorName", u"色名", 100),
    Col(u"TotalNum", u"总量", 100),
    Col(u"KuCunNum", u"库存", 100),
    Col(u"UseNum", u"生产所需用量", 100),
    Col(u"UsedNum", u"已生产用量", 100),
    Col(u"NeedBuyNum", u"需采购量", 100),
    Col(u"REAL_CG", u"实际采购量", 100),
    Col(u"YarnPrice", u"纱线单价", 100),
    Col(u"BuyPrice", u"采购价格", 100),
    Col(u"TotalPrice", u"总价格", 100),
    Col(u"GH", u"缸号", 100),
    Col(u"CLR_LOCATION", u"库位", 100),
    Col(u"nNum", u"数量", 110),
    Col(u"cReason", u"原因", 110),
    Col(u"nProcessID", u"工序ID", 110).Hidden(),
    Col(u"fTotalPrice", u"总工价", 110).Hidden(),
    Col(u"nFinishState", u"完成状态", 110).Hidden(),
    Col(u"cFinishUserID", u"完成人工号", 110).Hidden(),
    Col(u"cFinishRemark", u"完成备注", 110).Hidden(),
    Col(u"cFinishDate", u"完成时间", 110).Hidden(),
    Col(u"cFinishUserName", u"完成人姓名", 110).Hidden(),
};

// The ten fields of the user's own naming, in their order.
inline constexpr TableColumnDef kUserDefinedFields[] = {
    u"cUserDefine1", u"cUserDefine2", u"cUserDefine3", u"cUserDefine4", u"cUserDefine5",
    u"cUserDefine6", u"cUserDefine7", u"cUserDefine8", u"cUserDefine9", u"cUserDefine10",
};

// Compares each pair of entries once and stops at the first match. It is consteval, so the cost,
// which grows with the square of the number of entries, falls on the build and not on the running
// program.
consteval bool TableFieldIdsAreUnique() {
  const std::size_t n = std::size(kTableFieldDictionary);
  // Starting j at i + 1 keeps an entry from being compared with itself and a pair from being
  // checked twice: three entries give (0,1), (0,2) and (1,2). For the last i the inner loop does
  // not run. The string view makes == compare the characters of the ids and not their addresses.
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j)
      if (std::u16string_view(kTableFieldDictionary[i].field) == kTableFieldDictionary[j].field) return false;
  return true;
}
// TableField returns the first entry that matches, so a second one with the same id would be
// ignored without notice, and an edit made to it would have no effect. This check turns such a
// duplicate into a build error.
static_assert(TableFieldIdsAreUnique(), "a field id appears twice in the field dictionary");

// Not constexpr: reaching it while resolving a table stops the build.
void FieldIsNotInTheTableFieldDictionary();

// Searches from the front and returns a reference into the dictionary, which has static storage,
// so the reference stays valid. Being consteval, it can only be called while compiling; an id
// known only at run time cannot be looked up this way.
consteval const TableColumnDef& TableField(std::u16string_view id) {
  for (const TableColumnDef& entry : kTableFieldDictionary)
    if (id == entry.field) return entry;
  // Reached only when no entry matched. A call to a function that is not constexpr cannot be part
  // of a constant expression, so the compiler rejects the table and its message names this
  // function. Since no code is generated for the call, the function needs no body. Making it
  // constexpr would defeat the check.
  FieldIsNotInTheTableFieldDictionary();
  // Gives the function a return on this path as well; no table ever receives this entry by way of
  // it, because the evaluation has already failed at the call above.
  return kTableFieldDictionary[0];
}

// Resolves the columns into specs from position next on.
template <std::size_t N>
consteval void ResolveTableColumns(std::array<TableColumnSpec, N>& specs, std::size_t& next,
                                   const TableColumnSettings& tableWide, std::span<const TableColumnDef> columns) {
  for (const TableColumnDef& column : columns) {
    // The counter is a reference shared by the calls for one table, so each list carries on where
    // the last one ended. For the yarn colour name list with stock, with lists of 3, 1, 2, 1 and 1
    // columns, the calls start at 0, 3, 4, 6 and 7 and leave the counter at 8, the size of the
    // array.
    TableColumnSpec& c = specs[next++];
    // The id is taken from the table's own column; the three ApplyTo calls that follow supply the
    // settings on top of it.
    c.id = column.field;
    // The three layers go from general to specific, and a later one overwrites an earlier one, so
    // their order must not change. cWeaveOrder in the loss-rate tables starts at 110 here, becomes
    // 100 through the table-wide width and ends at its own 135.
    TableField(column.field).settings.ApplyTo(c);
    // A table-wide width replaces the dictionary's for every column of the table, the wide ones
    // included; a column that should keep its dictionary width has to repeat it. With empty
    // table-wide settings the dictionary values stand, as for cSehao with 250 in the colour scale.
    tableWide.ApplyTo(c);
    // Applied last, so the column has the final word: cChiMa in the bar code list goes from 75 to
    // 100 and ends at 70. A column given as a bare id sets nothing, and the two earlier layers
    // remain.
    column.settings.ApplyTo(c);
  }
}

// The columns of a table, in their order: each field's dictionary entry, then
// what the table sets for all its columns, then what the column sets. The
// lists follow one another.
template <std::size_t N, std::size_t... M>
consteval std::array<TableColumnSpec, (N + ... + M)> TableColumns(const TableColumnSettings& tableWide,
                                                                  const TableColumnDef (&columns)[N],
                                                                  const TableColumnDef (&... more)[M]) {
  // The size is the sum of the list lengths, for example 12 + 12 + 10 + 1 = 35 for the stock-in
  // lines, and just N when only one list is given. The braces initialize every spec, so a member
  // that none of the three layers sets still has a defined value.
  std::array<TableColumnSpec, (N + ... + M)> specs{};
  std::size_t next = 0;
  // The first list is a parameter of its own, so a table has at least one list and a single braced
  // list is enough to deduce N. The comma fold after it then runs the remaining lists from left to
  // right, which keeps the columns in the order of the arguments.
  ResolveTableColumns(specs, next, tableWide, columns);
  (ResolveTableColumns(specs, next, tableWide, more), ...);
  // The array is returned by value, and the tables keep it in constexpr constants.
  // BuildDefaultTable takes only a span over it, so the constant has to outlive the call, which
  // one at namespace scope does.
  return specs;
}
