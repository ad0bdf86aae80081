// Default columns of the accessory stock, yarn sale, stock transfer, garment
// label, production report, supplier and yarn-customer, pay, staff and system
// tables. A table lists fields of the field dictionary with what its columns
// set differently; the settings before the lists hold for all the table's
// columns.
// Fields that the yarn, stock and pick-list tables show as well (colour
// number, lot, supplier, location, type and the like) name their caption in
// every column, so that these tables keep it whichever entry of the field
// the dictionary holds.
#include "TableDefaultBuilders.h"
#include "TableFieldDictionary.h"

namespace {

// XML_TABLE_FuliaoStock: 17 columns
constexpr auto kXML_TABLE_FuliaoStockColumns = TableColumns(
    {.width = 120}, {u"ID", u"cFuliaoNo", Field(u"cName").Caption(u"名称"), u"cBigCategory", u"cMidCategory",
                     u"cSmallCategory", u"cColor", u"cComposition", u"cCompany", u"fUnitPrice", u"cSupplier",
                     Field(u"cMaker").Caption(u"操作人"), Field(u"ddate").Caption(u"最后的操作时间"), u"fstockMoney",
                     u"fstockNum", u"cMainPic", Field(u"cLocation").Caption(u"库位")});

// XML_TABLE_FULIAO_STOCK_RECORDS: 18 columns
constexpr auto kXML_TABLE_FULIAO_STOCK_RECORDSColumns = TableColumns(
    {.width = 120}, {u"ID", u"cFuliaoNo", Field(u"cName").Caption(u"名称"), u"cBigCategory", u"cMidCategory",
                     u"cSmallCategory", u"cColor", u"cComposition", u"cCompany", u"fUnitPrice", u"nNumber",
                     Field(u"fPrice").Caption(u"价格"), u"cSupplier", Field(u"cMemo").Caption(u"备注"),
                     Field(u"cMaker").Caption(u"操作人"), u"cOperateTime", u"cTypeName", u"cMainPic"});

// XML_YARNKUCUN_DETAIL: 7 columns
constexpr auto kXML_YARNKUCUN_DETAILColumns =
    TableColumns({.width = 150}, {Field(u"cMaker").Caption(u"操作人"), Field(u"fWeight").Caption(u"操作重量"),
                                  Field(u"fStockWeight").Caption(u"操作后重量"),
                                  Field(u"cType").Caption(u"操作类型").Shown(), Field(u"dDate").Caption(u"操作日期"),
                                  Field(u"cPersonName").Caption(u"员工"), Field(u"cLocation").Caption(u"库位")});

// XML_YARN_RECIPIENTS_INFO: 9 columns
constexpr auto kXML_YARN_RECIPIENTS_INFOColumns =
    TableColumns({.width = 120, .edit = 1},
                 {Field(u"cWeaveOrder").Width(80), u"cBarcode", Field(u"cColorName").Caption(u"色号").Width(80),
                  Field(u"cColorInfo").Caption(u"色名"), u"fWeightBarcode", u"fWeightRecipients",
                  Field(u"fStockWeight").Caption(u"库存"), u"fWeightAll", u"fUnWeightAll"});

// XmlYarnMgnRecordSale: 28 columns
constexpr auto kXmlYarnMgnRecordSaleColumns = TableColumns(
    {.width = 100},
    {Field(u"cColorName").Caption(u"色号"), Field(u"cColorInfo").Caption(u"颜色"),
     Field(u"cColorCylinder").Caption(u"缸号"), Field(u"cChengfen").Caption(u"成份"),
     Field(u"cShazhi").Caption(u"纱支"), Field(u"fWeight").Caption(u"重量"),
     Field(u"dDate").Caption(u"销售时间").Width(190), Field(u"cMaterialCusName").Caption(u"原料客户"),
     Field(u"cMaker").Caption(u"操作人"), Field(u"cType").Caption(u"操作类型").Width(120).Shown(),
     Field(u"cMemo").Caption(u"备注"), Field(u"fAmount").Caption(u"金额"), Field(u"fUnitPrice").Caption(u"纱线单价"),
     u"fPaidMoney", Field(u"cLocation").Caption(u"库位"), Field(u"cYarnFactoryName").Caption(u"供应商").Width(120),
     Field(u"ID").Hidden(), Field(u"cWeaveCode").Caption(u"加工单号").Width(135)},
    kUserDefinedFields01);

// 纱线批量销售: 28 columns
constexpr auto kYarnBatchSaleColumns = TableColumns(
    {.width = 100, .edit = 1},
    {Field(u"YarnColorGroup").Width(300).ReadOnly(), Field(u"cColorName").Caption(u"色号").Width(150),
     Field(u"cColorInfo").Caption(u"颜色").Width(150), Field(u"cColorCylinder").Caption(u"缸号").Width(150),
     Field(u"fWeight").Caption(u"重量").Width(150), Field(u"YarnCurrentStock").ReadOnly(),
     Field(u"cYarnFactory").Caption(u"供应商"), Field(u"cChengfen").Caption(u"成分"),
     Field(u"cShazhi").Caption(u"纱支"), Field(u"cMemo").Caption(u"备注"), Field(u"fUnitPrice").Caption(u"纱线单价"),
     Field(u"cCkFactory").Caption(u"原料客户"), Field(u"nPaperTubeNum").Caption(u"纸筒数量").Width(150),
     Field(u"fPaperTubeWeight").Caption(u"纸筒重量").Width(150), Field(u"fNetWeight").Caption(u"净重").Width(150),
     Field(u"cLocation").Caption(u"库位"), u"fPaidMoney", Field(u"fAmount").Caption(u"总金额")},
    kUserDefinedFields01);

// XML_SUPPLIER_POP: 2 columns
constexpr auto kXML_SUPPLIER_POPColumns = TableColumns(
    {.width = 100}, {Field(u"cSupplierName").Caption(u"供应商名称"), Field(u"cType").Caption(u"类型").Shown()});

// XML_MATERIALCUS_POP: 2 columns
constexpr auto kXML_MATERIALCUS_POPColumns =
    TableColumns({.width = 100}, {u"cMaterialCusName", Field(u"cType").Caption(u"类型").Shown()});

// KCPROINVTRANS: 14 columns
constexpr auto kKCPROINVTRANSColumns =
    TableColumns({.width = 120, .edit = 1},
                 {u"cKuanhao", Field(u"cMainClrName").Caption(u"主色号"), Field(u"cMainClrInfo").Caption(u"主色名"),
                  u"cMainClrCylinder", Field(u"cMatchClrName").Caption(u"配色号"),
                  Field(u"cMatchClrInfo").Caption(u"配色名"), u"cMatchClrCylinder", Field(u"cChima").Width(80),
                  Field(u"nJianshu").Caption(u"件数").Width(80), Field(u"cCangKu").Caption(u"原仓库"), u"cCangKuNew",
                  u"cMainPic", u"cMemo2", Field(u"nStockNum").Hidden().ReadOnly()});

// KuCunSearch3: 14 columns
constexpr auto kKuCunSearch3Columns = TableColumns(
    {.width = 120},
    {Field(u"cMainPic").Width(100), u"cKuanhao", Field(u"cMainClrName").Caption(u"主色号"),
     Field(u"cMainClrInfo").Caption(u"主色名"), u"cMainClrCylinder", Field(u"cMatchClrName").Caption(u"配色号"),
     Field(u"cMatchClrInfo").Caption(u"配色名"), u"cMatchClrCylinder", u"cChiMa", Field(u"nJianshu").Caption(u"件数"),
     Field(u"cCangKu").Caption(u"仓库"), Field(u"fAllAmount").Caption(u"金额"), Field(u"fAllWeight").Caption(u"重量"),
     Field(u"dDate").Caption(u"更新时间")});

// KCPROINVTRANS_RECORD: 8 columns
constexpr auto kKCPROINVTRANS_RECORDColumns =
    TableColumns({.width = 120, .edit = 1}, {Field(u"ID").Width(80), u"cTransferCode", Field(u"dDate").Caption(u"日期"),
                                             Field(u"cMaker").Caption(u"操作人"), u"isCheck", u"cChecker",
                                             Field(u"cMemo").Caption(u"备注"), u"cHandlePerson"});

// KCPROINVTRANS_RECORDS: 14 columns
constexpr auto kKCPROINVTRANS_RECORDSColumns =
    TableColumns({.width = 120, .edit = 1},
                 {Field(u"cTransferCode").Caption(u"主单号"), u"cKuanhao", Field(u"cMainClrName").Caption(u"主色号"),
                  Field(u"cMainClrInfo").Caption(u"主色名"), u"cMainClrCylinder",
                  Field(u"cMatchClrName").Caption(u"配色号"), Field(u"cMatchClrInfo").Caption(u"配色名"),
                  u"cMatchClrCylinder", Field(u"cChima").Width(80), Field(u"nJianshu").Caption(u"件数").Width(80),
                  Field(u"cCangKu").Caption(u"原仓库"), u"cCangKuNew", u"cMemo2", Field(u"cMaker").Caption(u"操作人")});

// XML_KCKUANHAO_SEL: 2 columns
constexpr auto kXML_KCKUANHAO_SELColumns =
    TableColumns({.width = 110}, {u"cKuanhao", Field(u"nJianshu").Caption(u"库存")});

// XML_PRODUCT_DETAIL: 14 columns
constexpr auto kXML_PRODUCT_DETAILColumns = TableColumns(
    {.width = 180},
    {u"ID", Field(u"cProductCode").Caption(u"烟治号"), Field(u"cBarCode").Caption(u"牌仔号"),
     Field(u"cMainClrName").Caption(u"主色号"), Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMainClrCylinder",
     Field(u"cMatchClrName").Caption(u"配色号"), Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cMatchClrCylinder",
     u"cChiMa", Field(u"nPrint").Caption(u"打印次数"), u"bd", u"bTrans", u"cRemark"});

// XMLCONFIG_FZDReport3: 24 columns
constexpr auto kXMLCONFIG_FZDReport3Columns = TableColumns(
    {.width = 120},
    {u"cMainPic", Field(u"cCusName").Caption(u"发单方"), Field(u"cWeaveOrder").Caption(u"加工单"), u"cKuanhao",
     Field(u"cNeedleType").Sum(1), u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMatchClrName",
     Field(u"cMatchClrInfo").Caption(u"配色颜色"), Field(u"nDeliveryNum").Sum(1),
     Field(u"nUnFahuoNum").Caption(u"未发货").Sum(1), Field(u"nTaxationFormNums").Caption(u"报单数").Sum(1),
     Field(u"nInventoryNum").Caption(u"仓库库存").Sum(1), Field(u"nTotalQuantity").Sum(1)},
    kUserDefinedFields);

// ReplayPaizai: 10 columns
constexpr auto kReplayPaizaiColumns =
    TableColumns({.width = 150}, {Field(u"cBarCode").Width(180), Field(u"cChiMa").Width(80), u"cMainClrName",
                                  Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMainClrCylinder", u"cMatchClrName",
                                  Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cMatchClrCylinder",
                                  Field(u"nQuantity").Caption(u"件数"), Field(u"dDate").Caption(u"生成日期")});

// XML_REPLAY_XMS_ATTRI: 9 columns
constexpr auto kXML_REPLAY_XMS_ATTRIColumns =
    TableColumns({.width = 150}, {Field(u"cProductCode").Caption(u"烟治编号").Width(180), Field(u"cChiMa").Width(80),
                                  Field(u"MainColor").Caption(u"主色色号"), Field(u"cMainClrInfo").Caption(u"主色颜色"),
                                  Field(u"MainColorNo").Caption(u"主色缸号"), Field(u"MatchColor").Caption(u"配色色号"),
                                  Field(u"cMatchClrInfo").Caption(u"配色颜色"),
                                  Field(u"MatchColorNo").Caption(u"配色缸号"), Field(u"dDate").Caption(u"生成日期")});

// XmlAddJianshuRecords: 12 columns
constexpr auto kXmlAddJianshuRecordsColumns = TableColumns(
    {.width = 280},
    {Field(u"cReason").Caption(u"原因").Width(120), Field(u"cDateTime").Width(150), Field(u"cOperator").Width(150),
     u"ID", u"nAddNum", u"cMatchClrCylinder", Field(u"cMatchClrName").Caption(u"配色号"),
     Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cMainClrCylinder", Field(u"cMainClrName").Caption(u"主色号"),
     Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cChiMa"});

// XML_WEIGHTRECEIVESF_SUM: 13 columns
constexpr auto kXML_WEIGHTRECEIVESF_SUMColumns = TableColumns(
    {.width = 180}, {Field(u"cProName").Caption(u"工序"), u"cWeaveOrder", u"cKuanhao", u"cMainClrName", u"cMainClrInfo",
                     u"cMatchClrInfo", u"cMatchClrName", u"cUserName", u"nSendReceiptNum", u"nRecvReceiptNum",
                     u"nNotRecvReceiptNum", Field(u"cDeliveryDate").Caption(u"工序交期"), u"cChiMa"});

// XML_STYLEMGN_DETAIL: 5 columns
constexpr auto kXML_STYLEMGN_DETAILColumns =
    TableColumns({.width = 120, .edit = 1},
                 {Field(u"CLRGROUP").Width(80), u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"),
                  u"cMatchClrName", Field(u"cMatchClrInfo").Caption(u"配色颜色")});

// XMLCONFIG_FZDShowDetail: 11 columns
constexpr auto kXMLCONFIG_FZDShowDetailColumns = TableColumns(
    {.width = 120}, {u"cUserName", Field(u"cProName").Caption(u"工序"), u"cWeaveOrder", u"cKuanhao",
                     Field(u"cMainClrInfo").Caption(u"主色颜色"), Field(u"cMatchClrInfo").Caption(u"配色颜色"),
                     u"cChiMa", Field(u"nQuantity").Caption(u"发织单总件数").Width(150),
                     Field(u"nSend").Caption(u"已发出"), u"nRecv", Field(u"nUnSend").Caption(u"未收回")});

// XML_KUANHAO_SEL: 2 columns
constexpr auto kXML_KUANHAO_SELColumns = TableColumns({.width = 110}, {u"cStyleNo", Field(u"cStyleMemo").Hidden()});

// XML_MULTI_KUANHAO: 5 columns
constexpr auto kXML_MULTI_KUANHAOColumns =
    TableColumns({.width = 120, .edit = 1},
                 {u"cKuanhao", Field(u"cMainClrInfo").Caption(u"主色名"), Field(u"cMainClrName").Caption(u"主色号"),
                  Field(u"cMatchClrInfo").Caption(u"配色名"), Field(u"cMatchClrName").Caption(u"配色号")});

// XmlPDPrint: 11 columns
constexpr auto kXmlPDPrintColumns =
    TableColumns({.width = 140},
                 {u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMainClrCylinder", u"cMatchClrName",
                  Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cMatchClrCylinder", Field(u"cChiMa").Width(120),
                  Field(u"nQuantity").Caption(u"总数").Width(120), Field(u"nPDNums").Width(150),
                  Field(u"nUnPDNums").Width(150), Field(u"nPDNums_cur").Width(150).Editable()});

// XML_KANBANGDETAIL_RECORDGRID: 6 columns
constexpr auto kXML_KANBANGDETAIL_RECORDGRIDColumns =
    TableColumns({.width = 110}, {Field(u"cSFMgnCode").Caption(u"单号"), Field(u"dDate").Caption(u"时间"), u"cChiMa",
                                  Field(u"nJianshu").Caption(u"件数"), Field(u"cType").Caption(u"出入库类型").Shown(),
                                  Field(u"cMaker").Caption(u"操作人")});

// SalaryMergyReport: 8 columns
constexpr auto kSalaryMergyReportColumns =
    TableColumns({.width = 110, .fieldTable = u"V_WeightReceiveDetail"},
                 {u"cWeaveOrder", Field(u"cProName").Hidden(), Field(u"cUserID").Hidden(), u"cUserName", u"nReceiptNum",
                  u"cPihao", Field(u"cKuanhao").Caption(u"本厂款号"), u"fZongGongJia"});

// XML_SUPPLIER_MGN: 9 columns
constexpr auto kXML_SUPPLIER_MGNColumns =
    TableColumns({.width = 100}, {Field(u"cSupplierName").Caption(u"供应商名称"), u"cPhone",
                                  Field(u"cMemo").Caption(u"备注").Width(120), u"fOpeningArrears",
                                  Field(u"cSupplierCode").Hidden(), Field(u"ID").Hidden(), u"bInvalid",
                                  Field(u"cAddr").Caption(u"地址"), Field(u"cType").Caption(u"类型").Shown()});

// XML_SUPPLIER_RECONCILIATION: 12 columns
constexpr auto kXML_SUPPLIER_RECONCILIATIONColumns = TableColumns(
    {.width = 140},
    {Field(u"cType").Caption(u"供应商类型").Shown(), u"cSupplierCode", Field(u"cSupplierName").Caption(u"供应商名称"),
     u"nColorTotalNum", u"fYarnTotalAmount", u"nColorWeavNum", u"fWeavTotalColorWeight",
     Field(u"fFuLiaoTotalAmount").Width(120), Field(u"fBeginArrears").Width(120), Field(u"fPay").Width(150),
     Field(u"fPayable").Width(150), Field(u"fRealPayDiff").Width(150)});

// XML_MATERIALCUS_MGN: 9 columns
constexpr auto kXML_MATERIALCUS_MGNColumns =
    TableColumns({.width = 100}, {u"cMaterialCusName", u"cPhone", Field(u"cMemo").Caption(u"备注").Width(120),
                                  Field(u"fOpeningArrears").Caption(u"期初收款"), Field(u"cMaterialCusCode").Hidden(),
                                  Field(u"ID").Hidden(), u"bInvalid", Field(u"cAddr").Caption(u"地址"),
                                  Field(u"cType").Caption(u"类型").Shown()});

// XML_MATERIALCUS_RECONCILIATION: 7 columns
constexpr auto kXML_MATERIALCUS_RECONCILIATIONColumns =
    TableColumns({.width = 150},
                 {u"cMaterialCusCode", u"cMaterialCusName", u"fOpeningArrears", u"fYarnTotalWeight",
                  u"fYarnTotalAmount", Field(u"fPaidMoney").Caption(u"已付款"), Field(u"fPayable").Caption(u"应付款")});

// XMLCusReconciliation_Detail: 8 columns
constexpr auto kXMLCusReconciliation_DetailColumns = TableColumns(
    {.width = 120}, {u"cKuanhao", u"cMainClrName", u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo", u"cChiMa",
                     Field(u"nJianshu").Caption(u"件数"), Field(u"cCusName").Caption(u"客户名称")});

// TABLE_PAYINPUT_SEL: 14 columns
constexpr auto kTABLE_PAYINPUT_SELColumns =
    TableColumns({.width = 75},
                 {Field(u"cType").Caption(u"类型").Shown(), Field(u"cUserID").Caption(u"用户名"),
                  Field(u"cUserName").Caption(u"姓名"), Field(u"cUserMemo").Caption(u"备注")},
                 kUserDefinedFields);

// FukuanRenSelect: 5 columns
constexpr auto kFukuanRenSelectColumns =
    TableColumns({.width = 75}, {Field(u"cType").Caption(u"客户类型").Shown(), u"cCusname", u"cCuscode", u"cPhone",
                                 Field(u"cRemark").Caption(u"说明")});

// XML_PAYROLLREPORTVIEW_MERAGESTYLE: 8 columns
constexpr auto kXML_PAYROLLREPORTVIEW_MERAGESTYLEColumns =
    TableColumns({.width = 110, .fieldTable = u"V_WeightReceiveDetail"},
                 {u"cWeaveOrder", Field(u"cProName").Hidden(), Field(u"cUserID").Hidden(), u"cUserName", u"nReceiptNum",
                  Field(u"cKuanhao").Caption(u"本厂款号"), u"cPihao", u"fZongGongJia"});

// StaffMgnReminder: 22 columns. The pages fill the cells of cPassword with a
// mask, never with the password.
constexpr auto kStaffMgnReminderColumns = JoinColumns(
    TableColumns(
        {.width = 75, .fieldTable = u"Userinfo"},
        {u"ID", Field(u"cUserID").Caption(u"用户名"), u"cPassword", Field(u"cUserName").Caption(u"姓名"), u"cUserPower",
         Field(u"cUserMemo").Caption(u"备注"), u"cUserDuty", u"iCanLogin", u"isManager",
         Field(u"cGroup").Caption(u"分组").FieldTable(u""), Field(u"cbindPro").FieldTable(u""), u"cPermissionScheme"}),
    TableColumns({.width = 100}, kUserDefinedFields));

// TableStyle: 14 columns
constexpr auto kTableStyleColumns = TableColumns(
    {.width = 95, .edit = 1},
    {Field(u"strColID").Width(200).ReadOnly(), Field(u"strColShowName").Width(140), Field(u"iColWidth").Width(70),
     u"isShow", u"isEdit", Field(u"iLock").Width(105), Field(u"enColSumType").ReadOnly(),
     Field(u"enSerchType").ReadOnly(), Field(u"iColFont").Width(65).Hidden(), Field(u"IsFontWeight").Width(65).Hidden(),
     u"isEnableFilter", Field(u"strColDestribution").Width(300), Field(u"strTableID").Width(80).Hidden().ReadOnly(),
     Field(u"batchEdit").Width(80).ReadOnly()});

// TableOperateLog: 8 columns
constexpr auto kTableOperateLogColumns =
    TableColumns({.width = 100, .fieldTable = u"WorkLog"},
                 {Field(u"cMaker").Caption(u"用户").Width(150), Field(u"cCate").Caption(u"表相关"),
                  Field(u"cInterfaceName").Width(120), Field(u"cCode").Caption(u"相关编号"),
                  Field(u"cType").Caption(u"操作").Shown(), Field(u"cMemo").Caption(u"内容").Width(350),
                  Field(u"dDate").Caption(u"时间").Width(170), Field(u"cMacAddr").Width(170)});

// XMLCodeRule: 7 columns
constexpr auto kXMLCodeRuleColumns =
    TableColumns({.width = 120, .fieldTable = u"CodeRule"},
                 {Field(u"Grid_Index").Width(66).FieldTable(u""), Field(u"cKey").Width(80), u"cPrefix", u"cYearType",
                  u"iSerialCount", u"cSuffix", Field(u"ID").Hidden()});

// Label and detail lists: rows of 32 with font 20, editable, no hiding of columns.
constexpr TableDefaultSettings kLabelListSettings{
    .DataRowHeight = 32, .iDataRowFont = 20, .isEnableEdit = 1, .isEnableHideCol = 0};

// Pick lists of partners: sorting and the sort bar on, single whole-row
// selection, columns in place.
constexpr TableDefaultSettings kPartnerPickListSettings{
    .isAllowSort = 1,
    .isShowTitleFilter = 0,
    .isMultiRowSelect = 0,
    .IsMultiRowSelectNoLoseFocus = 0,
    .isShowSortBar = 1,
    .isShowSumBar = 0,
    .isWholeRowSelect = 1,
    .isEnableDragCol = 0,
    .isEnableEdit = 1,
};

// Staff and payee lists: no sorting or filters, single whole-row selection.
constexpr TableDefaultSettings kStaffListSettings{
    .isAllowSort = 0,
    .isShowTitleFilter = 0,
    .isMultiRowSelect = 0,
    .IsMultiRowSelectNoLoseFocus = 1,
    .isWholeRowSelect = 1,
    .isEnableDragCol = 1,
    .isEnableEdit = 1,
};

}  // namespace

// The list gives its 17 columns one width of 120 and no edit flag. Row layout comes from
// kTallRowListSettings, which the accessory records table uses too, so a change to that constant
// reaches both. The time field is spelt ddate here, while the other lists write dDate; as strings
// these are two different names.
void BuildXML_TABLE_FuliaoStock(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_FuliaoStockColumns, kTallRowListSettings);
}

// Shares the first ten fields with the accessory stock table, then turns to the single operation:
// nNumber, fPrice, cMemo, cOperateTime and cTypeName take the place of ddate, the stock totals and
// cLocation. A change to the common fields usually has to be made in both lists.
void BuildXML_TABLE_FULIAO_STOCK_RECORDS(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_FULIAO_STOCK_RECORDSColumns, kTallRowListSettings);
}

// Two weights stand side by side: fWeight is captioned as the weight of the operation and
// fStockWeight as the weight after it. The recipients table captions the same fStockWeight as the
// stock, so the meaning shown to the user is fixed by each list, not by the field name. Editing is
// set off for the whole table.
void BuildXML_YARNKUCUN_DETAIL(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_YARNKUCUN_DETAILColumns, {.isEnableEdit = 0});
}

// Without a third argument the table takes the settings that BuildDefaultTable uses by default.
// The edit flag of 1 comes from the settings of the column list instead, and holds for all nine
// columns because none of them calls ReadOnly().
void BuildXML_YARN_RECIPIENTS_INFO(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_YARN_RECIPIENTS_INFOColumns);
}

// The list names 18 fields and kUserDefinedFields01 adds the other 10, which makes the 28 columns.
// ID is hidden but still part of the table. cType calls Shown(), as in every list here that has
// this field; a list states just what differs from the dictionary, so dropping the call would
// leave its visibility to the dictionary entry.
void BuildXmlYarnMgnRecordSale(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnRecordSaleColumns, {.isMultiRowSelect = 1, .isShowSortBar = 1, .isShowSumBar = 1});
}

// The key of this table is Chinese text, so the function has a name of its own; the registry holds
// key text and builder address as separate values and needs no match between them. Supplier and
// yarn customer come from cYarnFactory and cCkFactory here, but from cYarnFactoryName and
// cMaterialCusName in the sale records, under the same captions. Of the 18 named fields,
// YarnColorGroup and YarnCurrentStock are read-only; the list's edit flag holds for the rest.
void BuildYarnBatchSale(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kYarnBatchSaleColumns); }

// Uses the same settings constant as the yarn-customer pick list, so both behave alike: one whole
// row is selected at a time and columns cannot be dragged. To change one of them alone, derive a
// variant with With() rather than edit the constant.
void BuildXML_SUPPLIER_POP(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_SUPPLIER_POPColumns, kPartnerPickListSettings);
}

// The counterpart of the supplier pick list for yarn customers. It differs in the name field,
// cMaterialCusName, whose caption is left to the dictionary, while the supplier list sets the
// caption of cSupplierName itself.
void BuildXML_MATERIALCUS_POP(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_MATERIALCUS_POPColumns, kPartnerPickListSettings);
}

// cMainClrName is captioned as the colour number and cMainClrInfo as the colour name, and the
// cMatch pair follows the same scheme, so go by the captions when fields are moved. cCangKu is the
// warehouse the goods leave, set beside cCangKuNew. nStockNum is hidden and read-only, which
// exempts it from the edit flag of the list.
void BuildKCPROINVTRANS(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kKCPROINVTRANSColumns); }

// Here cCangKu is captioned simply as the warehouse, as no second warehouse stands next to it. The
// size field is spelt cChiMa, while the two stock transfer lists with sizes write cChima; keep the
// spelling of each list when copying columns between them.
void BuildKuCunSearch3(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kKuCunSearch3Columns); }

// Holds the data of a transfer as a whole, such as its date, checker and handling person. The
// builder after it differs by one final S in its name and lists the goods, so take care which of
// the two is meant. Both carry cTransferCode.
void BuildKCPROINVTRANS_RECORD(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kKCPROINVTRANS_RECORDColumns); }

// Here cTransferCode is captioned as the number of the main document, which ties a line to its
// transfer. Compared with KCPROINVTRANS, cTransferCode and cMaker come in and cMainPic and
// nStockNum drop out, so the count stays at 14.
void BuildKCPROINVTRANS_RECORDS(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kKCPROINVTRANS_RECORDSColumns);
}

// nJianshu is captioned as stock in this list, while the other lists with this field caption it as
// a number of pieces.
void BuildXML_KCKUANHAO_SEL(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXML_KCKUANHAO_SELColumns); }

// The five MultiBarCode builders differ in nothing but the text they pass to
// BuildStockBarCodeGrid, so a change to the grid itself belongs there and reaches all five. This
// text means the quantity not yet taken into stock.
void BuildXML_MultiBarCode_RK(tag_GridCtrl_TableAtrri& attr) { BuildStockBarCodeGrid(attr, u"未入库数量"); }

// The text means the quantity not yet taken out of stock.
void BuildXML_MultiBarCode_CK(tag_GridCtrl_TableAtrri& attr) { BuildStockBarCodeGrid(attr, u"未出库数量"); }

// The text means the quantity not yet received.
void BuildXML_MultiBarCode_SH(tag_GridCtrl_TableAtrri& attr) { BuildStockBarCodeGrid(attr, u"未收货数量"); }

// The text means the quantity not yet shipped.
void BuildXML_MultiBarCode_FH(tag_GridCtrl_TableAtrri& attr) { BuildStockBarCodeGrid(attr, u"未发货数量"); }

// The text means the quantity not yet returned.
void BuildXML_MultiBarCode_TH(tag_GridCtrl_TableAtrri& attr) { BuildStockBarCodeGrid(attr, u"未退货数量"); }

// The label settings turn editing on for the table, while the column list sets no edit flag of its
// own. These are two separate values, so look at both when a cell should or should not be
// editable.
void BuildXML_PRODUCT_DETAIL(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_PRODUCT_DETAILColumns, kLabelListSettings);
}

// The list names 14 fields and kUserDefinedFields adds 10, which gives 24 columns. Six of the
// named fields carry Sum(1); that mark belongs to the column, while the sum bar is a setting of
// the table and is off here.
void BuildXMLCONFIG_FZDReport3(tag_GridCtrl_TableAtrri& attr) {
  // These settings come close to kPartnerPickListSettings but are written out: editing is off, and
  // isEnableDragCol is left unset. Deriving them from that constant by changing isEnableEdit alone
  // would also bring along its isEnableDragCol of 0.
  BuildDefaultTable(attr, kXMLCONFIG_FZDReport3Columns,
                    {.isAllowSort = 1,
                     .isShowTitleFilter = 0,
                     .isMultiRowSelect = 0,
                     .IsMultiRowSelectNoLoseFocus = 0,
                     .isShowSortBar = 1,
                     .isShowSumBar = 0,
                     .isWholeRowSelect = 1,
                     .isEnableEdit = 0});
}

// Lists much the same label data as the table after it, but with the cMainClr and cMatchClr field
// names and a piece count, and without the label list settings. The barcode is widened to 180 and
// the size narrowed to 80, against 150 for the others.
void BuildReplayPaizai(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kReplayPaizaiColumns); }

// The field names can mislead: MainColor is captioned as the colour number, and MainColorNo as the
// dye lot, not as a colour number. MatchColor and MatchColorNo follow the same pattern.
void BuildXML_REPLAY_XMS_ATTRI(tag_GridCtrl_TableAtrri& attr) {
  // With() adds multi-row selection to the label settings, so rows stay 32 high with font 20. The
  // constant is constexpr and cannot be altered by the call, so the other tables that use it are
  // not affected.
  BuildDefaultTable(attr, kXML_REPLAY_XMS_ATTRIColumns, kLabelListSettings.With({.isMultiRowSelect = 1}));
}

// The width of 280 holds for nine of the 12 columns; cReason takes 120, and cDateTime and
// cOperator take 150 each. That makes 9 * 280 + 120 + 2 * 150 = 2940 in all, so a change of the
// list width moves the total nine times over.
void BuildXmlAddJianshuRecords(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlAddJianshuRecordsColumns, kLabelListSettings.With({.isMultiRowSelect = 1}));
}

// No column sets a width, so all 13 take 180, or 2340 together. The two colour pairs run in
// opposite order: number then name for the main colour, name then number for the matching colour.
// cDeliveryDate is captioned as the due date of the process step.
void BuildXML_WEIGHTRECEIVESF_SUM(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_WEIGHTRECEIVESF_SUMColumns, kLabelListSettings);
}

// The column list has an edit flag of 1 while the table setting turns editing off. The two are set
// in different places, so changing one leaves the other as it is.
void BuildXML_STYLEMGN_DETAIL(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_STYLEMGN_DETAILColumns, {.isShowSumBar = 1, .isEnableEdit = 0});
}

// The captions compare the total pieces of the order with those sent out and those still to come
// back. nUnSend is captioned as not yet taken back, so its name alone does not tell what the user
// reads.
void BuildXMLCONFIG_FZDShowDetail(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMLCONFIG_FZDShowDetailColumns, kLabelListSettings);
}

// Of the two columns, cStyleMemo is hidden but remains part of the table. Style numbers come from
// cStyleNo here, whereas XML_KCKUANHAO_SEL uses cKuanhao.
void BuildXML_KUANHAO_SEL(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXML_KUANHAO_SELColumns); }

// Puts the colour name before the colour number for both colours, the reverse of the stock
// transfer lists. The captions move with their fields, so keep each Caption() on its field when
// reordering.
void BuildXML_MULTI_KUANHAO(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXML_MULTI_KUANHAOColumns); }

// nPDNums_cur is the one column marked Editable(), and the list sets no edit flag for the rest.
// Setting .edit = 1 for the list would reach the other ten columns too, including the totals.
void BuildXmlPDPrint(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlPDPrintColumns); }

// Editing is set off for the table, and that is its one departure from the default settings. cType
// is captioned as the kind of stock movement, in or out.
void BuildXML_KANBANGDETAIL_RECORDGRID(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_KANBANGDETAIL_RECORDGRIDColumns, {.isEnableEdit = 0});
}

// Fields are tied to V_WeightReceiveDetail through the fieldTable of the list, which holds for all
// eight. cProName and cUserID are hidden yet kept in the table.
void BuildSalaryMergyReport(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kSalaryMergyReportColumns); }

// ID and cSupplierCode are hidden but stay among the nine columns. The caption of fOpeningArrears
// is left to the dictionary here, while the yarn-customer table sets its own.
void BuildXML_SUPPLIER_MGN(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXML_SUPPLIER_MGNColumns); }

// Unlike the supplier management table, this one does not hide cSupplierCode. Seven columns keep
// the list width of 140, two are set to 120 and three to 150, which adds up to 980 + 240 + 450 =
// 1670.
void BuildXML_SUPPLIER_RECONCILIATION(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_SUPPLIER_RECONCILIATIONColumns);
}

// Mirrors the supplier management table field by field, except that the hidden code and ID use the
// yarn-customer code and fOpeningArrears is captioned as the opening amount received. When a
// column is added to one of the two, check whether the other needs it.
void BuildXML_MATERIALCUS_MGN(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXML_MATERIALCUS_MGNColumns); }

// Here cMaterialCusCode is not hidden, unlike in the management table. fPaidMoney and fPayable are
// captioned as paid and payable, which overrides the dictionary in this table alone and leaves
// other users of these fields as they were.
void BuildXML_MATERIALCUS_RECONCILIATION(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_MATERIALCUS_RECONCILIATIONColumns);
}

// The colour fields take their captions from the dictionary here, so a change of the dictionary
// entry shows in this table, while lists that call Caption() keep their own text.
void BuildXMLCusReconciliation_Detail(tag_GridCtrl_TableAtrri& attr) {
  // The sort bar and the sum bar are added to the label settings; row height, font, editing and
  // the ban on hiding columns come along from the constant.
  BuildDefaultTable(attr, kXMLCusReconciliation_DetailColumns,
                    kLabelListSettings.With({.isShowSortBar = 1, .isShowSumBar = 1}));
}

// Four named fields and the ten of kUserDefinedFields make the 14 columns. They go through one
// TableColumns call, so the user-defined columns get the width of 75 as well.
void BuildTABLE_PAYINPUT_SEL(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kTABLE_PAYINPUT_SELColumns, kStaffListSettings);
}

// Although this too is a list to pick from, it does not use kPartnerPickListSettings: the sort bar
// is the one setting given, so a change to the partner lists does not carry over. The customer
// fields are spelt cCusname and cCuscode, with a small n and c.
void BuildFukuanRenSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kFukuanRenSelectColumns, {.isShowSortBar = 1});
}

// Has the same eight fields, widths and fieldTable as SalaryMergyReport; what differs is the
// order, with cKuanhao before cPihao here and after it there. Change both lists when a column of
// this pay report is added or recaptioned.
void BuildXML_PAYROLLREPORTVIEW_MERAGESTYLE(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_PAYROLLREPORTVIEW_MERAGESTYLEColumns);
}

// The columns are joined from two lists because their common settings differ: the 12 staff fields
// have a width of 75 and belong to Userinfo, while the ten user-defined fields have a width of 100
// and no fieldTable. Merging them into one TableColumns call would give all 22 the same width and
// table.
void BuildStaffMgnReminder(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kStaffMgnReminderColumns, kStaffListSettings);
}

// The rows of this table describe columns: their caption, width, visibility, lock and so on. Five
// of the 14 fields are read-only, among them strColID and strTableID, which identify the column
// described. Nine remain editable, and two of these, iColFont and IsFontWeight, are hidden, so the
// user can edit seven. Dragging columns is off.
void BuildTableStyle(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kTableStyleColumns, {.isShowSortBar = 1, .isEnableDragCol = 0});
}

// The columns add up to a width of 1260, of which cMemo, the content of the entry, takes 350; the
// three without a width of their own take 100 each. Rows are 65 high, about twice the 32 of the
// label lists, with a font of 18 instead of 20.
void BuildTableOperateLog(tag_GridCtrl_TableAtrri& attr) {
  // Keep the settings in this order. C++20 requires designated initialisers to follow the order in
  // which the members are declared, and a setting put in the wrong place does not compile.
  BuildDefaultTable(attr, kTableOperateLogColumns,
                    {.isAllowSort = 1,
                     .isMultiRowSelect = 0,
                     .IsMultiRowSelectNoLoseFocus = 0,
                     .isShowSortBar = 1,
                     .isShowSumBar = 1,
                     .isWholeRowSelect = 1,
                     .DataRowHeight = 65,
                     .iDataRowFont = 18});
}

// ID is kept as a hidden column. Grid_Index sets its own FieldTable instead of taking CodeRule
// from the list, so it is treated apart from the fields of that table; keep that override if the
// list settings change.
void BuildXMLCodeRule(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXMLCodeRuleColumns); }
