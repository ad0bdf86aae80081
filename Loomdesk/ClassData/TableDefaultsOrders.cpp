// Default columns of the order, bundle-ticket, piece-work send and receive,
// staff pay and customer tables. A table lists fields of the field dictionary
// with what its columns set differently; the settings before the lists hold
// for all the table's columns.
#include "TableDefaultBuilders.h"
#include "TableFieldDictionary.h"

namespace {

// XmlConfigWeavingOrderSearch: 55 columns
constexpr auto kXmlConfigWeavingOrderSearchColumns = TableColumns(
    {.width = 100},
    {u"ID", u"cSalesCode", u"cWeaveOrder", u"cPihao", u"cKuanhao", Field(u"cCusCode").Caption(u"客户编号"),
     u"cKuanMemo", u"cNeedleType", u"fUnitPrice"},
    {Field(u"dOrderDate").Caption(u"承制日期 "), u"dRecordDate", u"dJiaohuoDate", u"dFinishedDate"},
    {u"nQuantityPerPack", u"cMemo", u"nTotalQuantity", u"cMaker", Field(u"cCusName").Caption(u"客户名称"), u"fProcess",
     u"fPerWeight", u"fUsedYarnWeight", u"fYarnRemainingWeight", u"cExpectedDate", u"cMainPic", u"cOAUCode",
     u"cJiaJiMemo", u"nLock", u"cLockMemo", u"fWasteYarnWeight"},
    {Field(u"UI_cWeaveState").Width(210), u"nPrintCount", u"fSumPrice", u"nPrPrintState", u"nBrPrintState",
     Field(u"isFinished").Hidden(), Field(u"isChecked").Hidden(), u"nJiaJi", u"bInvalid", u"nQuantityFahuo"},
    {u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMainClrCylinder", u"cMatchClrName",
     Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cMatchClrCylinder"},
    kUserDefinedFields);

// XmlConfigWeavingOrderSearch_ForBF: 2 columns
constexpr auto kXmlConfigWeavingOrderSearch_ForBFColumns = TableColumns({}, {u"cImportCusStyle", u"cImportStyle"});

// XmlAdvancedWeavingOrder: 28 columns
constexpr auto kXmlAdvancedWeavingOrderColumns = JoinColumns(
    TableColumns(
        {.fieldTable = u"BarCodeRd"},
        {Field(u"ID").Description(u"发织信息-ID"), Field(u"cWeaveOrder").Width(95).Description(u"发织信息-加工单号"),
         Field(u"cMainClrName").Description(u"发织信息-主色色名"),
         Field(u"cMainClrCylinder").Description(u"发织信息-主色缸号"),
         Field(u"cMatchClrName").Description(u"发织信息-配色色名"),
         Field(u"cMatchClrCylinder").Description(u"发织信息-配色缸号"), Field(u"cChiMa").Description(u"牌仔管理-尺码"),
         Field(u"nQuantity").Caption(u"件数").Description(u"牌仔管理-件数"),
         Field(u"nHasBarcodeJianshu").Description(u"牌仔管理-已生成件数"),
         Field(u"nUnBarcodeJianshu").Description(u"牌仔管理-剩余件数")}),
    TableColumns({.fieldTable = u"WeavingOrderRd"},
                 {u"cPihao", Field(u"cKuanhao").Caption(u"本厂款号").Width(100), u"cCusKuanhao",
                  Field(u"cCusCode").Caption(u"客户编号ID"), Field(u"cNeedleType").Caption(u"针种"), u"fUnitPrice",
                  u"cPriceUnit", u"cKuanMemo", u"dOrderDate", u"dRecordDate", u"dJiaohuoDate", u"nQuantityPerPack",
                  u"cMemo", u"cMerchandiser", u"nTotalQuantity", Field(u"isChecked").Caption(u"是否审核"),
                  Field(u"isFinished").Caption(u"是否完工"), u"cMaker"}));

// XmlWeavingRd2: 5 columns
constexpr auto kXmlWeavingRd2Columns =
    TableColumns({.width = 100}, {u"cWeaveOrder", u"cPihao", u"cKuanhao", u"cCusCode", u"cCusName"});

// XmlWeavingRd_ProductS: 6 columns
constexpr auto kXmlWeavingRd_ProductSColumns =
    TableColumns({.width = 100}, {u"cWeaveOrder", u"cPihao", u"cKuanhao", u"cCusCode", u"cCusName", u"cUCode"});

// XmlBarCodeMgn: 17 columns
constexpr auto kXmlBarCodeMgnColumns = TableColumns(
    {.fieldTable = u"BarCodeRd"},
    {Field(u"ID").Description(u"牌仔管理-ID"), Field(u"cBarCode").Description(u"牌仔管理-牌仔"),
     Field(u"cBarIndex").Description(u"牌仔管理-牌号"), Field(u"cMainClrName").Description(u"牌仔管理-主色色号"),
     Field(u"cMainClrInfo").Width(80).Description(u"牌仔管理-主色色名"),
     Field(u"cMainClrCylinder").Description(u"牌仔管理-主色缸号"),
     Field(u"cMatchClrName").Description(u"牌仔管理-配色色号"),
     Field(u"cMatchClrInfo").Width(75).Description(u"牌仔管理-配色色名"),
     Field(u"cMatchClrCylinder").Description(u"牌仔管理-配色缸号"), Field(u"cChiMa").Description(u"牌仔管理-尺码"),
     Field(u"nQuantity").Description(u"牌仔管理-数量"), Field(u"dDate").Description(u"牌仔管理-生成时间"),
     Field(u"nPrint").Description(u"牌仔管理-牌仔打印次数"),
     Field(u"nProductPrint").Description(u"牌仔管理-烟治打印数"), Field(u"cAssign").Description(u"牌仔管理-指派人"),
     Field(u"xmlFinished").Description(u"牌仔管理-完成状态").FieldTable(u""),
     Field(u"cRemark").Description(u"牌仔管理-备注")});

// XmlAdvancedBarCode: 14 columns
constexpr auto kXmlAdvancedBarCodeColumns = TableColumns(
    {.fieldTable = u"BarCodeRd"},
    {Field(u"ID").Description(u"牌仔管理-ID"), Field(u"cWeaveOrder").Width(95).Description(u"牌仔管理-加工单号"),
     Field(u"cBarCode").Description(u"牌仔管理-牌仔"), Field(u"cBarIndex").Description(u"牌仔管理-牌号"),
     Field(u"cMainClrName").Caption(u"主色色名").Description(u"牌仔管理-主色色名"),
     Field(u"cMainClrCylinder").Description(u"牌仔管理-主色缸号"),
     Field(u"cMatchClrName").Caption(u"配色色名").Description(u"牌仔管理-配色色名"),
     Field(u"cMatchClrCylinder").Description(u"牌仔管理-配色缸号"), Field(u"cChiMa").Description(u"牌仔管理-尺码"),
     Field(u"nQuantity").Description(u"牌仔管理-数量"), Field(u"dDate").Description(u"牌仔管理-生成时间"),
     Field(u"nPrint").Description(u"牌仔管理-牌仔打印次数"),
     Field(u"nProductPrint").Description(u"牌仔管理-烟治打印数"),
     Field(u"nWavDetailID").Description(u"牌仔管理-发织详情ID")});

// XmlAdvancedWeavingXsm: 11 columns
constexpr auto kXmlAdvancedWeavingXsmColumns = TableColumns(
    {.fieldTable = u"BarCodeRd"},
    {Field(u"ID").Description(u"烟治信息-ID"), Field(u"cProductCode").Description(u"烟治信息-烟治编码"),
     Field(u"cWeaveOrder").Width(95).Description(u"烟治信息-加工单号"),
     Field(u"cBarCode").Description(u"烟治信息-牌仔"), Field(u"cBarIndex").Description(u"烟治信息-牌号"),
     Field(u"cMainClrName").Description(u"烟治信息-主色色名"),
     Field(u"cMainClrCylinder").Description(u"烟治信息-主色缸号"),
     Field(u"cMatchClrName").Description(u"烟治信息-配色色名"),
     Field(u"cMatchClrCylinder").Description(u"烟治信息-配色缸号"), Field(u"cChiMa").Description(u"烟治信息-尺码"),
     Field(u"nPrint").Caption(u"打印次数").Description(u"烟治信息-打印次数")});

// XmlTableWeightReceiver: 37 columns
constexpr auto kXmlTableWeightReceiverColumns = JoinColumns(
    TableColumns(
        {.width = 110, .fieldTable = u"TransceiveRecords"},
        {Field(u"ID").Hidden(), u"cWeaveOrder", Field(u"cProName").Hidden(), Field(u"cUserName").Hidden(),
         Field(u"cUserID").Hidden()},
        {u"nReceiptNum", u"fUintWeight", u"fUnitWeightReal", u"fReceiptWeight", u"fWasteYarnWeight", u"dRecordTime"},
        {u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo",
         u"cMatchClrCylinder", u"cChiMa", Field(u"cBarCode").Caption(u"条码")},
        {u"cResiverType", u"cJihao", u"fUnitGongJia", u"cResiverState", u"cKuanhao", u"cKuanMemo",
         u"WeightReceive_fZongGongJia"}),
    TableColumns({.width = 110}, {u"cEstimatedWeight"}, kUserDefinedFields));

// XmlConfigWeightReceiverSearch: 45 columns
constexpr auto kXmlConfigWeightReceiverSearchColumns = JoinColumns(
    TableColumns(
        {.width = 110, .fieldTable = u"V_WeightReceiveDetail"},
        {Field(u"ID").Hidden(), u"cWeaveOrder", Field(u"cProName").Hidden(), Field(u"cUserID").Hidden(), u"cUserName",
         u"nReceiptNum", u"fReceiptWeight", u"fUintWeight", u"fUnitWeightReal", u"fWasteYarnWeight"},
        {u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo",
         u"cMatchClrCylinder", u"cChiMa", Field(u"cBarCode").Caption(u"条码")},
        {u"cPihao", Field(u"cCusCode").Caption(u"发单方编号").Hidden(), Field(u"cKuanhao").Caption(u"本厂款号"),
         u"cKuanMemo", u"cCusName", u"cJihao", Field(u"dRecordTime").Caption(u"收发时间"), u"nRecordType",
         u"fUnitGongJia", u"fZongGongJia", u"cOperatype", u"cDeviceType"}),
    TableColumns({.width = 110},
                 {u"cEstimatedWeight", Field(u"cMaker").Caption(u"操作人"), u"cTransMemo", u"cBarcodeMemo"},
                 kUserDefinedFields, {u"cDeliveryDate"}));

// XmlConfigWeightReceiverSearch_Merage: 10 columns
constexpr auto kXmlConfigWeightReceiverSearch_MerageColumns = TableColumns(
    {.fieldTable = u"V_WeightReceiveDetail"},
    {u"cProName", Field(u"cCusName").Caption(u"发单方").Width(110), u"cKuanhao", u"cWeaveOrder",
     Field(u"cUserID").Hidden(), u"cUserName", u"nReceiptNum", u"fReceiptWeight", u"fZongGongJia", u"nRecordType"});

// XmlConfigWeightReceiverSearch_Merage2: 13 columns
constexpr auto kXmlConfigWeightReceiverSearch_Merage2Columns =
    TableColumns({.width = 110, .fieldTable = u"V_WeightReceiveDetail"},
                 {u"cProName", Field(u"cCusName").Caption(u"发单方"), u"cKuanhao", u"cWeaveOrder",
                  Field(u"cMainClrName").Caption(u"主色"), Field(u"cMainClrInfo").Caption(u"主色名"),
                  Field(u"cMatchClrName").Caption(u"配色"), Field(u"cMatchClrInfo").Caption(u"配色名"), u"cChiMa",
                  u"nReceiptNum", u"fReceiptWeight", u"fZongGongJia", u"nRecordType"});

// XmlConfigWeightReceiverSearch_Merage3: 8 columns
constexpr auto kXmlConfigWeightReceiverSearch_Merage3Columns =
    TableColumns({.fieldTable = u"V_WeightReceiveDetail"},
                 {u"cProName", u"cKuanhao", Field(u"cUserID").Caption(u"员工ID"), u"cUserName", u"nReceiptNum",
                  u"fReceiptWeight", u"fZongGongJia", u"nRecordType"});

// XmlConfigWeightReceiverSearch_Merage4: 6 columns
constexpr auto kXmlConfigWeightReceiverSearch_Merage4Columns =
    TableColumns({.fieldTable = u"V_WeightReceiveDetail"},
                 {u"cProName", u"cKuanhao", u"nReceiptNum", u"fReceiptWeight", u"fZongGongJia", u"nRecordType"});

// XmlConfigWeightReceiverSearch_Merage5: 15 columns
constexpr auto kXmlConfigWeightReceiverSearch_Merage5Columns = TableColumns(
    {.width = 110, .fieldTable = u"V_WeightReceiveDetail"},
    {u"cProName", Field(u"cCusName").Caption(u"发单方"), Field(u"cUserID").Caption(u"员工ID").Hidden(), u"cUserName",
     u"cKuanhao", u"cWeaveOrder", Field(u"cMainClrName").Caption(u"主色"), Field(u"cMainClrInfo").Caption(u"主色名"),
     Field(u"cMatchClrName").Caption(u"配色"), Field(u"cMatchClrInfo").Caption(u"配色名"), u"cChiMa", u"nReceiptNum",
     u"fReceiptWeight", u"fZongGongJia", u"nRecordType"});

// StaffCurWork: 8 columns
constexpr auto kStaffCurWorkColumns = TableColumns(
    {.width = 75, .edit = 1},
    {u"cPersonName", u"cPersonCode", u"cGXName", u"cCode", u"cInvKuanhao", u"cInvSehao", u"dDate2", u"iDay"});

// SalaryReportSum: 17 columns
constexpr auto kSalaryReportSumColumns = TableColumns(
    {.edit = 1}, {Field(u"cUserName").Width(75), Field(u"cUserID").Width(75), u"cJianShu", u"iZongjia", u"fMoney",
                  u"fUnMoney", Field(u"nDefectiveNum").ReadOnly(), Field(u"nReworkNum").ReadOnly(), u"SignName",
                  u"nSort", Field(u"fDefPrice").ReadOnly(), Field(u"fReworkPrice").ReadOnly(), u"领纱总重量",
                  u"退纱总重量", u"收回总片重", u"废纱总重量", u"剩余纱线"});

// GonghaoAndName: 2 columns
constexpr auto kGonghaoAndNameColumns = TableColumns({}, {u"cPersonCode", u"cPersonName"});

// XmlCustomMgn: 17 columns
constexpr auto kXmlCustomMgnColumns =
    TableColumns({},
                 {Field(u"cCusName").Caption(u"客户名称"), u"cCusPhone", u"cCusMemo", u"fYuE",
                  Field(u"cCusCode").Caption(u"客户编码").Hidden(), u"bDeleted", Field(u"ID").Hidden()},
                 kUserDefinedFields);

// CustomerNewSelect: 4 columns
constexpr auto kCustomerNewSelectColumns =
    TableColumns({.width = 75}, {Field(u"cCusName").Caption(u"客户名称"), Field(u"cCusCode").Caption(u"客户编码"),
                                 u"cCusPhone", Field(u"cCusMemo").Caption(u"说明")});

// KeHuDuiZhang: 8 columns
constexpr auto kKeHuDuiZhangColumns = TableColumns(
    {}, {u"客户编码", u"客户名称", u"联系方式", u"期初余额", u"上期余额", u"收款金额", u"发货金额", u"本期余额"});

// XmlKHDZ_FahuoDetail: 27 columns
constexpr auto kXmlKHDZ_FahuoDetailColumns = TableColumns(
    {.width = 100},
    {Field(u"ID").Width(75).Hidden(), u"cSFMgnCode", Field(u"dDate").Caption(u"发货日期"),
     Field(u"cCode").Caption(u"加工单号"), Field(u"cBarCode").Caption(u"条码"), u"cCusName", u"nJianshu", u"fWeight"},
    {u"cChiMa", u"cMainClrName", Field(u"cMainClrCylinder").Caption(u"主缸号"), u"cMatchClrName",
     Field(u"cMatchClrCylinder").Caption(u"配缸号"), u"fPriceSingle", u"fPrice", Field(u"IID").Width(75),
     Field(u"cMaker").Caption(u"发货人").Hidden()},
    {Field(u"cUserDefine1").Caption(u"自定义1"), Field(u"cUserDefine2").Caption(u"自定义2"),
     Field(u"cUserDefine3").Caption(u"自定义3"), Field(u"cUserDefine4").Caption(u"自定义4"),
     Field(u"cUserDefine5").Caption(u"自定义5"), Field(u"cUserDefine6").Caption(u"自定义6"),
     Field(u"cUserDefine7").Caption(u"自定义7"), Field(u"cUserDefine8").Caption(u"自定义8"),
     Field(u"cUserDefine9").Caption(u"自定义9"), Field(u"cUserDefine10").Caption(u"自定义10")});

// FahuoRecords: 3 columns
constexpr auto kFahuoRecordsColumns = TableColumns({}, {u"WCode", u"FHCode", u"FHWeight"});

// The seven selection and bar switches that most pick lists and lists set.
struct GridSwitches {
  // The switches are filled by position from brace lists such as {1, 0, 0, 0, 1, 0, 1}. All seven
  // have the type BYTE, so swapping two members compiles without complaint and changes the meaning
  // of each such list in this file. A member that a shorter brace list leaves out becomes 0.
  BYTE isAllowSort;
  BYTE isShowTitleFilter;
  BYTE isMultiRowSelect;
  // Fourth in the brace lists; the builders here that go through SetSwitches pass 0 for it,
  // including BuildFahuoRecords, which does turn on isMultiRowSelect.
  BYTE IsMultiRowSelectNoLoseFocus;
  BYTE isShowSortBar;
  BYTE isShowSumBar;
  // Last in the brace lists, and 1 in each of those written in this file.
  BYTE isWholeRowSelect;
};

// Writes all seven switches, zeros included, so it overrides whatever the table held before. A
// builder that wants one switch to differ must set it after this call. Dragging, editing, row
// height and font are not among the seven and stay as they were.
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
  // Read by position: sorting 1, title filter 0, multiple rows 0, keeping focus 0, sort bar 1, sum
  // bar 0, whole row 1.
  SetSwitches(a, {1, 0, 0, 0, 1, 0, 1});
  // Dragging and editing lie outside GridSwitches and are set separately. Editing is the one point
  // on which the callers differ: the three XmlAdvanced tables pass 0, the other three pass 1.
  a.isEnableDragCol = 1;
  a.isEnableEdit = enableEdit;
}

}  // namespace

// Adds 45 columns of its own and the ten of kUserDefinedFields. Apart from the two values set
// below, the table settings remain what the caller's attr already holds.
// BuildXmlConfigWeavingOrderSearch_ForBF starts from this function, so changes here reach that
// table as well.
void BuildXmlConfigWeavingOrderSearch(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeavingOrderSearchColumns);
  // Only sorting is turned off. SetSwitches is not used here because it would overwrite the six
  // other switches too.
  attr.isAllowSort = 0;
  attr.DataRowHeight = 60;
}

// Extends the order search table: it inherits the columns, the row height of 60 and the disabled
// sorting, then puts two import columns behind the rest.
void BuildXmlConfigWeavingOrderSearch_ForBF(tag_GridCtrl_TableAtrri& attr) {
  BuildXmlConfigWeavingOrderSearch(attr);
  // The size has to be read after the base table is built, so that the new columns are numbered
  // behind it. Numbers start at 1: with the 55 base columns in mapColIndex the first new one gets
  // 55 + 1 = 56. Taken before the base build, the number would fall among the existing columns.
  AddTableColumns(attr, kXmlConfigWeavingOrderSearch_ForBFColumns, static_cast<int>(attr.mapColIndex.size()) + 1);
}

// The columns come from two field tables joined in order: the first ten belong to BarCodeRd, the
// 18 after them to WeavingOrderRd. A new field has to go into the half whose table holds it,
// because the fieldTable setting covers a whole list. Descriptions are given just for the first
// ten.
void BuildXmlAdvancedWeavingOrder(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlAdvancedWeavingOrderColumns);
  SetPickListSettings(attr, 0);
}

// Five columns, none with its own caption or width, so the dictionary and the list width of 100
// decide how they look. The 1 turns editing on for the table.
void BuildXmlWeavingRd2(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlWeavingRd2Columns);
  SetPickListSettings(attr, 1);
}

// The columns of BuildXmlWeavingRd2 with cUCode added as the sixth. The lists are written
// separately, so a column added to one does not appear in the other.
void BuildXmlWeavingRd_ProductS(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlWeavingRd_ProductSColumns);
  SetPickListSettings(attr, 1);
}

// All 17 columns are listed under BarCodeRd, but xmlFinished replaces that with its own FieldTable
// call and so is not treated as a field of BarCodeRd. Unlike the two advanced tables on bundle
// tickets, this one leaves editing on.
void BuildXmlBarCodeMgn(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlBarCodeMgnColumns);
  SetPickListSettings(attr, 1);
}

// The colour name fields are captioned 主色色名 and 配色色名 here, to agree with their descriptions, while
// BuildXmlBarCodeMgn describes the same fields as colour numbers. Editing is off, as in the other
// advanced tables.
void BuildXmlAdvancedBarCode(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlAdvancedBarCodeColumns);
  SetPickListSettings(attr, 0);
}

// Draws on the same field table, BarCodeRd, as the bundle-ticket lists, but its descriptions begin
// with 烟治信息 in place of 牌仔管理. Keep that prefix on a new column, since it is what tells these
// fields apart from the ticket fields of the same id.
void BuildXmlAdvancedWeavingXsm(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlAdvancedWeavingXsmColumns);
  SetPickListSettings(attr, 0);
}

// The first 26 columns belong to TransceiveRecords. cEstimatedWeight and the ten user-defined
// fields are joined from a list without a field table, which gives 26 + 1 + 10 = 37. A column
// placed in the wrong half would be given, or would lack, that table name. No switches are set, so
// attr keeps its own.
void BuildXmlTableWeightReceiver(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlTableWeightReceiverColumns);
}

// Built like the receiver table from two halves: 30 columns of V_WeightReceiveDetail, then 15
// without a field table. The second half places cDeliveryDate behind the user-defined fields, so
// it is the last of the 45. cCusCode and the worker's cUserID are present but hidden.
void BuildXmlConfigWeightReceiverSearch(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearchColumns);
  // Set after the columns are added; the other switches keep the values attr had on entry, as only
  // this one differs for the search.
  attr.isMultiRowSelect = 1;
}

// First of five summaries over V_WeightReceiveDetail. Each begins with cProName and ends with
// nReceiptNum, fReceiptWeight, fZongGongJia and nRecordType; the columns in between set the level
// of detail. Here they are customer, style, order and worker, with cUserID hidden behind the
// visible cUserName.
void BuildXmlConfigWeightReceiverSearch_Merage(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_MerageColumns);
}

// Splits by colour and size where the first summary splits by worker: both worker columns are
// missing, and the four colour fields and cChiMa take their place. That makes 13 columns, nine of
// them ahead of the four closing ones.
void BuildXmlConfigWeightReceiverSearch_Merage2(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage2Columns);
}

// Leaves out customer and order and keeps style and worker. cUserID is visible here and captioned
// 员工ID, whereas the first and the fifth summary hide it.
void BuildXmlConfigWeightReceiverSearch_Merage3(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage3Columns);
}

// The coarsest of the five: only cProName and cKuanhao stand before the four closing columns, so 2
// + 4 = 6.
void BuildXmlConfigWeightReceiverSearch_Merage4(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage4Columns);
}

// The most detailed of the five, with customer, worker, order, colour and size together: 11
// leading columns and the four closing ones make 15. cUserID has a caption although it is hidden,
// so the column is labelled if it is made visible.
void BuildXmlConfigWeightReceiverSearch_Merage5(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlConfigWeightReceiverSearch_Merage5Columns);
}

// The edit = 1 of the list holds for all eight columns, as none of them opts out with ReadOnly.
void BuildStaffCurWork(tag_GridCtrl_TableAtrri& attr) { AddTableColumns(attr, kStaffCurWorkColumns); }

// The columns are editable by default through edit = 1, except four that are marked ReadOnly: the
// defective and rework counts and their two prices. The five yarn weight columns at the end use
// Chinese words as field ids, so rewording one is a change of field and not of caption.
void BuildSalaryReportSum(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kSalaryReportSumColumns);
  // Adds the title filter alone. Sorting, selection and the bars keep what attr held before the
  // call.
  attr.isShowTitleFilter = 1;
}

// A plain two-column list of worker number and name with the extras turned off.
void BuildGonghaoAndName(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kGonghaoAndNameColumns);
  // Six zeros and a 1 leave nothing but whole-row selection on. The zeros count: they clear
  // switches that attr may have had set before.
  SetSwitches(attr, {0, 0, 0, 0, 0, 0, 1});
  // These two are needed besides the brace list, because SetSwitches does not touch dragging or
  // editing.
  attr.isEnableDragCol = 0;
  attr.isEnableEdit = 0;
}

// Seven listed columns and the ten shared user-defined ones make 17. ID and cCusCode are hidden
// but remain columns of the table, whereas BuildCustomerNewSelect shows the customer code.
void BuildXmlCustomMgn(tag_GridCtrl_TableAtrri& attr) { AddTableColumns(attr, kXmlCustomMgnColumns); }

// Needs just the sort bar changed, so it assigns that one member; going through SetSwitches would
// also reset the six others.
void BuildCustomerNewSelect(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kCustomerNewSelectColumns);
  attr.isShowSortBar = 1;
}

// The eight columns use Chinese words both as ids and, through the dictionary, for what they show.
// They are placed behind any columns attr already has.
void BuildKeHuDuiZhang(tag_GridCtrl_TableAtrri& attr) {
  // The start number is worked out before the columns are added: with an empty mapColumns it is 0
  // + 1 = 1, and with three columns present it would be 4, so existing columns keep their numbers.
  AddTableColumns(attr, kKeHuDuiZhangColumns, static_cast<int>(attr.mapColumns.size()) + 1);
  // Sorting is allowed but the sort bar stays hidden, which is where this differs from
  // SetPickListSettings. The row height and font below are not covered by the seven switches and
  // are set on their own.
  SetSwitches(attr, {1, 0, 0, 0, 0, 0, 1});
  attr.DataRowHeight = 65;
  attr.iDataRowFont = 18;
}

// Writes out cUserDefine1 to cUserDefine10 with the captions 自定义1 to 自定义10 instead of adding
// kUserDefinedFields, so changes to the shared list pass this table by. The 17 columns before them
// bring the total to 27.
void BuildXmlKHDZ_FahuoDetail(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kXmlKHDZ_FahuoDetailColumns);
  // Everything is on except the two switches for multiple rows, the third and fourth values. The
  // title filter, sort bar and sum bar are thus all displayed, while the table itself is
  // read-only.
  SetSwitches(attr, {1, 1, 0, 0, 1, 1, 1});
  attr.isEnableEdit = 0;
}

// Three columns with neither captions nor widths of their own, all left to the dictionary and the
// builder's defaults.
void BuildFahuoRecords(tag_GridCtrl_TableAtrri& attr) {
  AddTableColumns(attr, kFahuoRecordsColumns);
  // Differs from the shipping detail table only in the third value: several rows can be selected
  // here, while editing is off in both.
  SetSwitches(attr, {1, 1, 1, 0, 1, 1, 1});
  attr.isEnableEdit = 0;
}
