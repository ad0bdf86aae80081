// Default columns of the order, bundle-ticket, piece-work send and receive,
// staff pay and customer tables.
#include "TableColumnDefs.h"
#include "TableDefaultBuilders.h"

namespace {

// XmlConfigWeavingOrderSearch: 55 columns
constexpr TableColumnSpec kXmlConfigWeavingOrderSearchColumns[] = {
    Col(u"ID", u"ID", 100),
    Col(u"cSalesCode", u"生产单号", 100),
    Col(u"cWeaveOrder", u"加工单号", 100),
    Col(u"cPihao", u"批号", 100),
    Col(u"cKuanhao", u"款号", 100),
    Col(u"cCusCode", u"客户编号", 100),
    Col(u"cKuanMemo", u"款式说明", 100),
    Col(u"cNeedleType", u"针型", 100),
    Col(u"fUnitPrice", u"单价", 100),
    Col(u"dOrderDate", u"承制日期 ", 100),
    Col(u"dRecordDate", u"录单日期", 100),
    Col(u"dJiaohuoDate", u"交货日期", 100),
    Col(u"dFinishedDate", u"完结日期", 100),
    Col(u"nQuantityPerPack", u"每打件数", 100),
    Col(u"cMemo", u"生产说明", 100),
    Col(u"nTotalQuantity", u"生产总件数", 100),
    Col(u"cMaker", u"录单员", 100),
    Col(u"cCusName", u"客户名称", 100),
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
    Col(u"fWasteYarnWeight", u"单件废纱重量", 100),
    Col(u"UI_cWeaveState", u"加工单状态", 210),
    Col(u"nPrintCount", u"打印次数", 100),
    Col(u"fSumPrice", u"总价", 100),
    Col(u"nPrPrintState", u"烟治打印", 100),
    Col(u"nBrPrintState", u"牌仔打印", 100),
    Col(u"isFinished", u"是否完结", 100).Hidden(),
    Col(u"isChecked", u"审核状态", 100).Hidden(),
    Col(u"nJiaJi", u"加急状态", 100).Hidden(),
    Col(u"bInvalid", u"是否作废", 100).Hidden(),
    Col(u"nQuantityFahuo", u"发货状态", 100).Hidden(),
    Col(u"cMainClrName", u"主色色号", 100),
    Col(u"cMainClrInfo", u"主色颜色", 100),
    Col(u"cMainClrCylinder", u"主色缸号", 100),
    Col(u"cMatchClrName", u"配色色号", 100),
    Col(u"cMatchClrInfo", u"配色颜色", 100),
    Col(u"cMatchClrCylinder", u"配色缸号", 100),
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
};

// XmlConfigWeavingOrderSearch_ForBF: 2 columns
constexpr TableColumnSpec kXmlConfigWeavingOrderSearch_ForBFColumns[] = {
    Col(u"cImportCusStyle", u"版房编号", 100),
    Col(u"cImportStyle", u"版房款号", 100),
};

// XmlAdvancedWeavingOrder: 28 columns
constexpr TableColumnSpec kXmlAdvancedWeavingOrderColumns[] = {
    Col(u"ID", u"ID", 100).Description(u"发织信息-ID").FieldTable(u"BarCodeRd"),
    Col(u"cWeaveOrder", u"加工单号", 95).Description(u"发织信息-加工单号").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrName", u"主色色号", 80).Description(u"发织信息-主色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrCylinder", u"主色缸号", 75).Description(u"发织信息-主色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrName", u"配色色号", 75).Description(u"发织信息-配色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrCylinder", u"配色缸号", 75).Description(u"发织信息-配色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cChiMa", u"尺码", 75).Description(u"牌仔管理-尺码").FieldTable(u"BarCodeRd"),
    Col(u"nQuantity", u"件数", 75).Description(u"牌仔管理-件数").FieldTable(u"BarCodeRd"),
    Col(u"nHasBarcodeJianshu", u"已生成件数", 75).Description(u"牌仔管理-已生成件数").FieldTable(u"BarCodeRd"),
    Col(u"nUnBarcodeJianshu", u"剩余件数", 75).Description(u"牌仔管理-剩余件数").FieldTable(u"BarCodeRd"),
    Col(u"cPihao", u"批号", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cKuanhao", u"本厂款号", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cCusKuanhao", u"客户款号", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cCusCode", u"客户编号ID", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cNeedleType", u"针种", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"fUnitPrice", u"单价", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cPriceUnit", u"单价单位", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cKuanMemo", u"款式说明", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"dOrderDate", u"承制日期", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"dRecordDate", u"录单日期", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"dJiaohuoDate", u"交货日期", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"nQuantityPerPack", u"每打件数", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cMemo", u"生产说明", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cMerchandiser", u"跟单员", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"nTotalQuantity", u"生产总件数", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"isChecked", u"是否审核", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"isFinished", u"是否完工", 100).FieldTable(u"WeavingOrderRd"),
    Col(u"cMaker", u"录单员", 100).FieldTable(u"WeavingOrderRd"),
};

// XmlWeavingRd2: 5 columns
constexpr TableColumnSpec kXmlWeavingRd2Columns[] = {
    Col(u"cWeaveOrder", u"加工单号", 100),
    Col(u"cPihao", u"批号", 100),
    Col(u"cKuanhao", u"款号", 100),
    Col(u"cCusCode", u"发单方", 100),
    Col(u"cCusName", u"发单方名称", 100),
};

// XmlWeavingRd_ProductS: 6 columns
constexpr TableColumnSpec kXmlWeavingRd_ProductSColumns[] = {
    Col(u"cWeaveOrder", u"加工单号", 100),
    Col(u"cPihao", u"批号", 100),
    Col(u"cKuanhao", u"款号", 100),
    Col(u"cCusCode", u"发单方", 100),
    Col(u"cCusName", u"发单方名称", 100),
    Col(u"cUCode", u"服务账户", 100).Hidden(),
};

// XmlBarCodeMgn: 17 columns
constexpr TableColumnSpec kXmlBarCodeMgnColumns[] = {
    Col(u"ID", u"ID", 100).Description(u"牌仔管理-ID").FieldTable(u"BarCodeRd"),
    Col(u"cBarCode", u"牌仔", 110).Description(u"牌仔管理-牌仔").FieldTable(u"BarCodeRd"),
    Col(u"cBarIndex", u"牌号", 75).Description(u"牌仔管理-牌号").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrName", u"主色色号", 80).Description(u"牌仔管理-主色色号").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrInfo", u"主色色名", 80).Description(u"牌仔管理-主色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrCylinder", u"主色缸号", 75).Description(u"牌仔管理-主色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrName", u"配色色号", 75).Description(u"牌仔管理-配色色号").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrInfo", u"配色色名", 75).Description(u"牌仔管理-配色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrCylinder", u"配色缸号", 75).Description(u"牌仔管理-配色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cChiMa", u"尺码", 75).Description(u"牌仔管理-尺码").FieldTable(u"BarCodeRd"),
    Col(u"nQuantity", u"数量", 75).Description(u"牌仔管理-数量").FieldTable(u"BarCodeRd"),
    Col(u"dDate", u"生成时间", 75).Description(u"牌仔管理-生成时间").FieldTable(u"BarCodeRd"),
    Col(u"nPrint", u"牌仔打印次数", 75).Description(u"牌仔管理-牌仔打印次数").FieldTable(u"BarCodeRd"),
    Col(u"nProductPrint", u"烟治打印数", 75).Description(u"牌仔管理-烟治打印数").FieldTable(u"BarCodeRd"),
    Col(u"cAssign", u"指派人", 50).Description(u"牌仔管理-指派人").FieldTable(u"BarCodeRd"),
    Col(u"xmlFinished", u"完成状态", 50).Description(u"牌仔管理-完成状态"),
    Col(u"cRemark", u"备注", 50).Description(u"牌仔管理-备注").FieldTable(u"BarCodeRd"),
};

// XmlAdvancedBarCode: 14 columns
constexpr TableColumnSpec kXmlAdvancedBarCodeColumns[] = {
    Col(u"ID", u"ID", 100).Description(u"牌仔管理-ID").FieldTable(u"BarCodeRd"),
    Col(u"cWeaveOrder", u"加工单号", 95).Description(u"牌仔管理-加工单号").FieldTable(u"BarCodeRd"),
    Col(u"cBarCode", u"牌仔", 110).Description(u"牌仔管理-牌仔").FieldTable(u"BarCodeRd"),
    Col(u"cBarIndex", u"牌号", 75).Description(u"牌仔管理-牌号").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrName", u"主色色名", 80).Description(u"牌仔管理-主色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrCylinder", u"主色缸号", 75).Description(u"牌仔管理-主色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrName", u"配色色名", 75).Description(u"牌仔管理-配色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrCylinder", u"配色缸号", 75).Description(u"牌仔管理-配色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cChiMa", u"尺码", 75).Description(u"牌仔管理-尺码").FieldTable(u"BarCodeRd"),
    Col(u"nQuantity", u"数量", 75).Description(u"牌仔管理-数量").FieldTable(u"BarCodeRd"),
    Col(u"dDate", u"生成时间", 75).Description(u"牌仔管理-生成时间").FieldTable(u"BarCodeRd"),
    Col(u"nPrint", u"牌仔打印次数", 75).Description(u"牌仔管理-牌仔打印次数").FieldTable(u"BarCodeRd"),
    Col(u"nProductPrint", u"烟治打印数", 75).Description(u"牌仔管理-烟治打印数").FieldTable(u"BarCodeRd"),
    Col(u"nWavDetailID", u"发织详情ID", 75).Hidden().Description(u"牌仔管理-发织详情ID").FieldTable(u"BarCodeRd"),
};

// XmlAdvancedWeavingXsm: 11 columns
constexpr TableColumnSpec kXmlAdvancedWeavingXsmColumns[] = {
    Col(u"ID", u"ID", 100).Description(u"烟治信息-ID").FieldTable(u"BarCodeRd"),
    Col(u"cProductCode", u"烟治编码", 100).Description(u"烟治信息-烟治编码").FieldTable(u"BarCodeRd"),
    Col(u"cWeaveOrder", u"加工单号", 95).Description(u"烟治信息-加工单号").FieldTable(u"BarCodeRd"),
    Col(u"cBarCode", u"牌仔", 110).Description(u"烟治信息-牌仔").FieldTable(u"BarCodeRd"),
    Col(u"cBarIndex", u"牌号", 75).Description(u"烟治信息-牌号").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrName", u"主色色号", 80).Description(u"烟治信息-主色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMainClrCylinder", u"主色缸号", 75).Description(u"烟治信息-主色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrName", u"配色色号", 75).Description(u"烟治信息-配色色名").FieldTable(u"BarCodeRd"),
    Col(u"cMatchClrCylinder", u"配色缸号", 75).Description(u"烟治信息-配色缸号").FieldTable(u"BarCodeRd"),
    Col(u"cChiMa", u"尺码", 75).Description(u"烟治信息-尺码").FieldTable(u"BarCodeRd"),
    Col(u"nPrint", u"打印次数", 75).Description(u"烟治信息-打印次数").FieldTable(u"BarCodeRd"),
};

// XmlTableWeightReceiver: 37 columns
constexpr TableColumnSpec kXmlTableWeightReceiverColumns[] = {
    Col(u"ID", u"ID", 110).Hidden().FieldTable(u"TransceiveRecords"),
    Col(u"cWeaveOrder", u"加工单号", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cProName", u"工序名", 110).Hidden().FieldTable(u"TransceiveRecords"),
    Col(u"cUserName", u"员工", 110).Hidden().FieldTable(u"TransceiveRecords"),
    Col(u"cUserID", u"工号", 110).Hidden().FieldTable(u"TransceiveRecords"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"TransceiveRecords"),
    Col(u"fUintWeight", u"单件重量", 110).FieldTable(u"TransceiveRecords"),
    Col(u"fUnitWeightReal", u"实际单件重量", 110).FieldTable(u"TransceiveRecords"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"TransceiveRecords"),
    Col(u"fWasteYarnWeight", u"单件废纱重量", 110).FieldTable(u"TransceiveRecords"),
    Col(u"dRecordTime", u"操作时间", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cMainClrName", u"主色色号", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cMainClrInfo", u"主色色名", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cMainClrCylinder", u"主色缸号", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cMatchClrName", u"配色色号", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cMatchClrInfo", u"配色色名", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cMatchClrCylinder", u"配色缸号", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cChiMa", u"尺码", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cBarCode", u"条码", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cResiverType", u"收发类型", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cJihao", u"机号", 110).Hidden().FieldTable(u"TransceiveRecords"),
    Col(u"fUnitGongJia", u"单价工价", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cResiverState", u"收发状态", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cKuanhao", u"款号", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cKuanMemo", u"款式说明", 110).FieldTable(u"TransceiveRecords"),
    Col(u"WeightReceive_fZongGongJia", u"总工价", 110).FieldTable(u"TransceiveRecords"),
    Col(u"cEstimatedWeight", u"预估重量", 110),
    Col(u"cUserDefine1", u"自定义字段1", 110).Hidden(),
    Col(u"cUserDefine2", u"自定义字段2", 110).Hidden(),
    Col(u"cUserDefine3", u"自定义字段3", 110).Hidden(),
    Col(u"cUserDefine4", u"自定义字段4", 110).Hidden(),
    Col(u"cUserDefine5", u"自定义字段5", 110).Hidden(),
    Col(u"cUserDefine6", u"自定义字段6", 110).Hidden(),
    Col(u"cUserDefine7", u"自定义字段7", 110).Hidden(),
    Col(u"cUserDefine8", u"自定义字段8", 110).Hidden(),
    Col(u"cUserDefine9", u"自定义字段9", 110).Hidden(),
    Col(u"cUserDefine10", u"自定义字段10", 110).Hidden(),
};

// XmlConfigWeightReceiverSearch: 45 columns
constexpr TableColumnSpec kXmlConfigWeightReceiverSearchColumns[] = {
    Col(u"ID", u"ID", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cWeaveOrder", u"加工单号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cProName", u"工序名", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserID", u"工号", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserName", u"员工", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fUintWeight", u"单件重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fUnitWeightReal", u"实际单件重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fWasteYarnWeight", u"单件废纱重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrName", u"主色色号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrInfo", u"主色色名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrCylinder", u"主色缸号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrName", u"配色色号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrInfo", u"配色色名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrCylinder", u"配色缸号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cChiMa", u"尺码", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cBarCode", u"条码", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cPihao", u"批号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cCusCode", u"发单方编号", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanhao", u"本厂款号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanMemo", u"款式说明", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cCusName", u"发单方名称", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cJihao", u"机号", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"dRecordTime", u"收发时间", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nRecordType", u"收发状态", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fUnitGongJia", u"单价工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fZongGongJia", u"总工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cOperatype", u"收发类型", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cDeviceType", u"设备类型", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cEstimatedWeight", u"预估重量", 110),
    Col(u"cMaker", u"操作人", 110),
    Col(u"cTransMemo", u"收发备注", 110),
    Col(u"cBarcodeMemo", u"牌仔备注", 110),
    Col(u"cUserDefine1", u"自定义字段1", 110).Hidden(),
    Col(u"cUserDefine2", u"自定义字段2", 110).Hidden(),
    Col(u"cUserDefine3", u"自定义字段3", 110).Hidden(),
    Col(u"cUserDefine4", u"自定义字段4", 110).Hidden(),
    Col(u"cUserDefine5", u"自定义字段5", 110).Hidden(),
    Col(u"cUserDefine6", u"自定义字段6", 110).Hidden(),
    Col(u"cUserDefine7", u"自定义字段7", 110).Hidden(),
    Col(u"cUserDefine8", u"自定义字段8", 110).Hidden(),
    Col(u"cUserDefine9", u"自定义字段9", 110).Hidden(),
    Col(u"cUserDefine10", u"自定义字段10", 110).Hidden(),
    Col(u"cDeliveryDate", u"交期", 110),
};

// XmlConfigWeightReceiverSearch_Merage: 10 columns
constexpr TableColumnSpec kXmlConfigWeightReceiverSearch_MerageColumns[] = {
    Col(u"cProName", u"工序名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cCusName", u"发单方", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanhao", u"款号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cWeaveOrder", u"加工单号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserID", u"工号", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserName", u"员工", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fZongGongJia", u"总工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nRecordType", u"收发状态", 110).FieldTable(u"V_WeightReceiveDetail"),
};

// XmlConfigWeightReceiverSearch_Merage2: 13 columns
constexpr TableColumnSpec kXmlConfigWeightReceiverSearch_Merage2Columns[] = {
    Col(u"cProName", u"工序名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cCusName", u"发单方", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanhao", u"款号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cWeaveOrder", u"加工单号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrName", u"主色", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrInfo", u"主色名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrName", u"配色", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrInfo", u"配色名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cChiMa", u"尺码", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fZongGongJia", u"总工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nRecordType", u"收发状态", 110).FieldTable(u"V_WeightReceiveDetail"),
};

// XmlConfigWeightReceiverSearch_Merage3: 8 columns
constexpr TableColumnSpec kXmlConfigWeightReceiverSearch_Merage3Columns[] = {
    Col(u"cProName", u"工序名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanhao", u"款号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserID", u"员工ID", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserName", u"员工", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fZongGongJia", u"总工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nRecordType", u"收发状态", 110).FieldTable(u"V_WeightReceiveDetail"),
};

// XmlConfigWeightReceiverSearch_Merage4: 6 columns
constexpr TableColumnSpec kXmlConfigWeightReceiverSearch_Merage4Columns[] = {
    Col(u"cProName", u"工序名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanhao", u"款号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fZongGongJia", u"总工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nRecordType", u"收发状态", 110).FieldTable(u"V_WeightReceiveDetail"),
};

// XmlConfigWeightReceiverSearch_Merage5: 15 columns
constexpr TableColumnSpec kXmlConfigWeightReceiverSearch_Merage5Columns[] = {
    Col(u"cProName", u"工序名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cCusName", u"发单方", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserID", u"员工ID", 110).Hidden().FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cUserName", u"员工", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cKuanhao", u"款号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cWeaveOrder", u"加工单号", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrName", u"主色", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMainClrInfo", u"主色名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrName", u"配色", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cMatchClrInfo", u"配色名", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"cChiMa", u"尺码", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nReceiptNum", u"收发数量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fReceiptWeight", u"收发重量", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"fZongGongJia", u"总工价", 110).FieldTable(u"V_WeightReceiveDetail"),
    Col(u"nRecordType", u"收发状态", 110).FieldTable(u"V_WeightReceiveDetail"),
};

// StaffCurWork: 8 columns
constexpr TableColumnSpec kStaffCurWorkColumns[] = {
    Col(u"cPersonName", u"姓名", 75).Editable(),
    Col(u"cPersonCode", u"工号", 75).Editable(),
    Col(u"cGXName", u"工序", 75).Editable(),
    Col(u"cCode", u"单号", 75).Editable(),
    Col(u"cInvKuanhao", u"款号", 75).Editable(),
    Col(u"cInvSehao", u"订单色号", 75).Editable(),
    Col(u"dDate2", u"发出时间", 75).Editable(),
    Col(u"iDay", u"已用天数", 75).Editable(),
};

// SalaryReportSum: 17 columns
constexpr TableColumnSpec kSalaryReportSumColumns[] = {
    Col(u"cUserName", u"员工", 75).Editable(),
    Col(u"cUserID", u"工号", 75).Editable(),
    Col(u"cJianShu", u"件数", 75).Editable(),
    Col(u"iZongjia", u"总工价", 75).Editable(),
    Col(u"fMoney", u"已支付工价", 75).Editable(),
    Col(u"fUnMoney", u"未支付工价", 75).Editable(),
    Col(u"nDefectiveNum", u"次品件数", 110),
    Col(u"nReworkNum", u"返工件数", 110),
    Col(u"SignName", u"签字", 75).Editable(),
    Col(u"nSort", u"同工序产量排名", 75).Editable(),
    Col(u"fDefPrice", u"次品工价", 110),
    Col(u"fReworkPrice", u"返工工价", 110),
    Col(u"领纱总重量", u"领纱总重量", 75).Editable(),
    Col(u"退纱总重量", u"退纱总重量", 75).Editable(),
    Col(u"收回总片重", u"收回总片重", 75).Editable(),
    Col(u"废纱总重量", u"废纱总重量", 75).Editable(),
    Col(u"剩余纱线", u"剩余纱线", 75).Editable(),
};

// GonghaoAndName: 2 columns
constexpr TableColumnSpec kGonghaoAndNameColumns[] = {
    Col(u"cPersonCode", u"工号", 100),
    Col(u"cPersonName", u"姓名", 100),
};

// XmlCustomMgn: 17 columns
constexpr TableColumnSpec kXmlCustomMgnColumns[] = {
    Col(u"cCusName", u"客户名称", 100),
    Col(u"cCusPhone", u"电话", 100),
    Col(u"cCusMemo", u"备注", 120),
    Col(u"fYuE", u"期初余额", 100),
    Col(u"cCusCode", u"客户编码", 100).Hidden(),
    Col(u"bDeleted", u"是否作废", 100).Hidden(),
    Col(u"ID", u"ID", 100).Hidden(),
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
};

// CustomerNewSelect: 4 columns
constexpr TableColumnSpec kCustomerNewSelectColumns[] = {
    Col(u"cCusName", u"客户名称", 75),
    Col(u"cCusCode", u"客户编码", 75),
    Col(u"cCusPhone", u"电话", 75),
    Col(u"cCusMemo", u"说明", 75),
};

// KeHuDuiZhang: 8 columns
constexpr TableColumnSpec kKeHuDuiZhangColumns[] = {
    Col(u"客户编码", u"客户编码", 120),
    Col(u"客户名称", u"客户名称", 120),
    Col(u"联系方式", u"联系方式", 120),
    Col(u"期初余额", u"期初余额", 120),
    Col(u"上期余额", u"上期余额", 120),
    Col(u"收款金额", u"收款金额", 120),
    Col(u"发货金额", u"发货金额", 120),
    Col(u"本期余额", u"本期余额", 120),
};

// XmlKHDZ_FahuoDetail: 27 columns
constexpr TableColumnSpec kXmlKHDZ_FahuoDetailColumns[] = {
    Col(u"ID", u"ID", 75).Hidden(),
    Col(u"cSFMgnCode", u"发货单号", 100),
    Col(u"dDate", u"发货日期", 100),
    Col(u"cCode", u"加工单号", 100),
    Col(u"cBarCode", u"条码", 100),
    Col(u"cCusName", u"发单方名称", 100),
    Col(u"nJianshu", u"发货数量", 100),
    Col(u"fWeight", u"发货重量", 100),
    Col(u"cChiMa", u"尺码", 100),
    Col(u"cMainClrName", u"主色色号", 100),
    Col(u"cMainClrCylinder", u"主缸号", 100),
    Col(u"cMatchClrName", u"配色色号", 100),
    Col(u"cMatchClrCylinder", u"配缸号", 100),
    Col(u"fPriceSingle", u"单价", 100),
    Col(u"fPrice", u"发货金额", 100),
    Col(u"IID", u"IID", 75).Hidden(),
    Col(u"cMaker", u"发货人", 100).Hidden(),
    Col(u"cUserDefine1", u"自定义1", 100).Hidden(),
    Col(u"cUserDefine2", u"自定义2", 100).Hidden(),
    Col(u"cUserDefine3", u"自定义3", 100).Hidden(),
    Col(u"cUserDefine4", u"自定义4", 100).Hidden(),
    Col(u"cUserDefine5", u"自定义5", 100).Hidden(),
    Col(u"cUserDefine6", u"自定义6", 100).Hidden(),
    Col(u"cUserDefine7", u"自定义7", 100).Hidden(),
    Col(u"cUserDefine8", u"自定义8", 100).Hidden(),
    Col(u"cUserDefine9", u"自定义9", 100).Hidden(),
    Col(u"cUserDefine10", u"自定义10", 100).Hidden(),
};

// FahuoRecords: 3 columns
constexpr TableColumnSpec kFahuoRecordsColumns[] = {
    Col(u"WCode", u"加工单号", 110),
    Col(u"FHCode", u"发货单号", 110),
    Col(u"FHWeight", u"重量", 120),
};

// The seven selection and bar switches that most pick lists and lists set.
struct GridSwitches {
  BYTE isAllowSort;
  BYTE isShowTitleFilter;
  BYTE isMultiRowSelect;
  BYTE IsMultiRowSelectNoLoseFocus;
  BYTE isShowSortBar;
  BYTE isShowSumBar;
  BYTE isWholeRowSelect;
};

void SetSwitches(tag_GridCtrl_TableAtrri& a, const GridSwitches& s) {
  a.isAllowSort = s.isAllowSort;
  a.isShowTitleFilter = s.isShowTitleFilter;
  a.isMultiRowSelect = s.isMultiRowSelect;
  a.IsMultiRowSelectNoLoseFocus = s.IsMultiRowSelectNoLoseFocus;
  a.isShowSortBar = s.isShowSortBar;
  a.isShowSumBar = s.isShowSumBar;
  a.isWholeRowSelect = s.isWholeRowSelect;
}

// Sorting and the sort bar on, whole-row selection, columns draggable.
void SetPickListSettings(tag_GridCtrl_TableAtrri& a, BYTE enableEdit) {
  SetSwitches(a, {1, 0, 0, 0, 1, 0, 1});
  a.isEnableDragCol = 1;
  a.isEnableEdit = enableEdit;
}

}  // namespace

void BuildXmlConfigWeavingOrderSearch(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeavingOrderSearchColumns);
  attr.isAllowSort = 0;
  attr.DataRowHeight = 60;
}

void BuildXmlConfigWeavingOrderSearch_ForBF(tag_GridCtrl_TableAtrri& attr) {
  BuildXmlConfigWeavingOrderSearch(attr);
  AddTableColumns(attr, kXmlConfigWeavingOrderSearch_ForBFColumns, static_cast<int>(attr.mapColIndex.size()) + 1);
}

void BuildXmlAdvancedWeavingOrder(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlAdvancedWeavingOrderColumns);
  SetPickListSettings(attr, 0);
}

void BuildXmlWeavingRd2(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlWeavingRd2Columns);
  SetPickListSettings(attr, 1);
}

void BuildXmlWeavingRd_ProductS(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlWeavingRd_ProductSColumns);
  SetPickListSettings(attr, 1);
}

void BuildXmlBarCodeMgn(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlBarCodeMgnColumns);
  SetPickListSettings(attr, 1);
}

void BuildXmlAdvancedBarCode(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlAdvancedBarCodeColumns);
  SetPickListSettings(attr, 0);
}

void BuildXmlAdvancedWeavingXsm(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlAdvancedWeavingXsmColumns);
  SetPickListSettings(attr, 0);
}

void BuildXmlTableWeightReceiver(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlTableWeightReceiverColumns);
}

void BuildXmlConfigWeightReceiverSearch(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearchColumns);
  attr.isMultiRowSelect = 1;
}

void BuildXmlConfigWeightReceiverSearch_Merage(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_MerageColumns);
}

void BuildXmlConfigWeightReceiverSearch_Merage2(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage2Columns);
}

void BuildXmlConfigWeightReceiverSearch_Merage3(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage3Columns);
}

void BuildXmlConfigWeightReceiverSearch_Merage4(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage4Columns);
}

void BuildXmlConfigWeightReceiverSearch_Merage5(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage5Columns);
}

void BuildStaffCurWork(tag_GridCtrl_TableAtrri& attr) { AddTableColumns(attr, kStaffCurWorkColumns); }

void BuildSalaryReportSum(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kSalaryReportSumColumns);
  attr.isShowTitleFilter = 1;
}

void BuildGonghaoAndName(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kGonghaoAndNameColumns);
  SetSwitches(attr, {0, 0, 0, 0, 0, 0, 1});
  attr.isEnableDragCol = 0;
  attr.isEnableEdit = 0;
}

void BuildXmlCustomMgn(tag_GridCtrl_TableAtrri& attr) { AddTableColumns(attr, kXmlCustomMgnColumns); }

void BuildCustomerNewSelect(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kCustomerNewSelectColumns);
  attr.isShowSortBar = 1;
}

void BuildKeHuDuiZhang(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kKeHuDuiZhangColumns, static_cast<int>(attr.mapColumns.size()) + 1);
  SetSwitches(attr, {1, 0, 0, 0, 0, 0, 1});
  attr.DataRowHeight = 65;
  attr.iDataRowFont = 18;
}

void BuildXmlKHDZ_FahuoDetail(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlKHDZ_FahuoDetailColumns);
  SetSwitches(attr, {1, 1, 0, 0, 1, 1, 1});
  attr.isEnableEdit = 0;
}

void BuildFahuoRecords(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kFahuoRecordsColumns);
  SetSwitches(attr, {1, 1, 1, 0, 1, 1, 1});
  attr.isEnableEdit = 0;
}
