// Default columns of the colour, yarn batch entry, accessory, stock-taking,
// batch barcode, style, settlement, operation log and machine tables. A table
// lists fields of the field dictionary with what its columns set differently;
// the settings before the lists hold for all the table's columns.
// Fields that the yarn, stock and pick-list tables show as well (colour
// number, lot, supplier, location, type and the like) name their caption in
// every column, so that these tables keep it whichever entry of the field
// the dictionary holds.
#include <array>
#include <cstddef>
#include <string_view>

#include "TableDefaultBuilders.h"
#include "TableFieldDictionary.h"

namespace {

// XmlColorMgn: 22 columns
constexpr auto kXmlColorMgnColumns = TableColumns(
    {.width = 110},
    {Field(u"ID").Hidden(), Field(u"cColorName").Caption(u"色号"), Field(u"cColorInfo").Caption(u"颜色"),
     Field(u"cYarnFactoryName").Caption(u"供应商"), Field(u"cChengfen").Caption(u"成份"),
     Field(u"cShazhi").Caption(u"纱支"), u"cFactoryColorName", u"fUnitPrice", Field(u"cLocation").Caption(u"库位"),
     u"cMainPic", Field(u"cMaker").Caption(u"操作人"), u"cCreateTime"},
    kUserDefinedFields);

// XmlYarnStockWarn: 5 columns
constexpr auto kXmlYarnStockWarnColumns =
    TableColumns({.width = 110}, {Field(u"cColorName").Caption(u"色号"), Field(u"cColorInfo").Caption(u"颜色"),
                                  Field(u"fStockWeight").Caption(u"库存"), u"fYarnUsage", u"fExpectYarnStock"});

// 纱线批量入库, 纱线批量出库: 25 columns
constexpr auto kYarnBatchInputColumns = TableColumns(
    {.width = 100, .edit = 1},
    {Field(u"YarnColorGroup").Width(300).ReadOnly(), Field(u"cColorName").Caption(u"色号").Width(150),
     Field(u"cColorInfo").Caption(u"颜色").Width(150), Field(u"cColorCylinder").Caption(u"缸号").Width(150),
     Field(u"fWeight").Caption(u"重量").Width(150), Field(u"YarnCurrentStock").ReadOnly(),
     Field(u"cYarnFactory").Caption(u"供应商"), Field(u"cChengfen").Caption(u"成分"),
     Field(u"cShazhi").Caption(u"纱支"), Field(u"cMemo").Caption(u"备注"), Field(u"fUnitPrice").Caption(u"纱线单价"),
     Field(u"nPaperTubeNum").Caption(u"纸筒数量").Width(150),
     Field(u"fPaperTubeWeight").Caption(u"纸筒重量").Width(150), Field(u"fNetWeight").Caption(u"净重").Width(150),
     Field(u"cLocation").Caption(u"库位")},
    kUserDefinedFields01);

// SeHaoSelect, SeHaoMultiSelect: 7 columns
constexpr auto kColourNumberPickColumns =
    TableColumns({.width = 110}, {Field(u"cColorName").Caption(u"色号"), Field(u"cColorInfo").Caption(u"色名"),
                                  Field(u"cYarnFactory").Caption(u"厂家"), Field(u"cChengfen").Caption(u"纱线成分"),
                                  Field(u"cShazhi").Caption(u"纱支"), Field(u"cLocation").Caption(u"库位"),
                                  Field(u"cColorCylinder").Caption(u"缸号")});

// XML_TABLE_FuliaoRK, XML_TABLE_FuliaoCK: 19 columns
constexpr auto kXML_TABLE_FuliaoRKColumns =
    TableColumns({.width = 120}, {u"ID", u"cFuliaoNo", Field(u"cName").Caption(u"名称"), u"cBigCategory",
                                  u"cMidCategory", u"cSmallCategory", u"cColor", u"cComposition", u"cCompany",
                                  u"fUnitPrice", u"nNumber", Field(u"fPrice").Caption(u"价格"), u"cSupplier",
                                  Field(u"cMemo").Caption(u"备注"), Field(u"cMaker").Caption(u"操作人"),
                                  u"cOperateTime", u"cTypeName", u"cMainPic", Field(u"cLocation").Caption(u"库位")});

// XML_TABLE_FuliaoMgn: 14 columns
constexpr auto kXML_TABLE_FuliaoMgnColumns = TableColumns(
    {.width = 120}, {u"ID", u"cFuliaoNo", Field(u"cName").Caption(u"名称"), u"cBigCategory", u"cMidCategory",
                     u"cSmallCategory", u"cColor", u"cComposition", u"cCompany", u"fUnitPrice", u"cSupplier",
                     u"cCreateTime", u"cMainPic", Field(u"cLocation").Caption(u"库位")});

// KCPD_LEFT: 1 column
constexpr auto kKCPD_LEFTColumns = TableColumns({.width = 200}, {u"dDateStart"});

// KCPD_RIGHT: 10 columns
constexpr auto kKCPD_RIGHTColumns = TableColumns(
    {.width = 120}, {u"cKuanhao", Field(u"cCangKu").Caption(u"仓库"), Field(u"cMainClrName").Caption(u"主色号"),
                     Field(u"cMainClrInfo").Caption(u"主色颜色"), Field(u"cMatchClrName").Caption(u"配色号"),
                     Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cChiMa", u"nJianshu_kc", u"nJianshu_real",
                     Field(u"cReason").Caption(u"原因").Editable()});

// KCPD_INPUT: 4 columns
constexpr auto kKCPD_INPUTColumns = TableColumns(
    {.width = 120}, {Field(u"cMainClrName").Caption(u"主色号"), Field(u"cMainClrInfo").Caption(u"主色颜色"),
                     Field(u"cMatchClrName").Caption(u"配色号"), Field(u"cMatchClrInfo").Caption(u"配色颜色")});

// ReportGx: 8 columns
constexpr auto kReportGxColumns = TableColumns(
    {.width = 110}, {u"cWeaveOrder", u"cKuanhao", u"cPihao", u"Jianshu", Field(u"dJiaohuoDate").Caption(u"交期"),
                     Field(u"cExpectedDate").Caption(u"预计完成时间").Width(150), Field(u"FhNum").Width(150),
                     Field(u"cCusName").Caption(u"客户").Width(150)});

// xmlWeaveOrderCheck: 2 columns
constexpr auto kxmlWeaveOrderCheckColumns =
    TableColumns({.width = 340}, {u"查询条件", Field(u"加工单数量").Width(280)});

// The batch barcode grids (XML_MultiBarCode_Weav and the five stock keys): 7
// columns; the caption of UnReceipt is the builder's.
constexpr auto kStockBarCodeColumns =
    TableColumns({.width = 100}, {u"cWeaveOrder", u"cKuanhao", Field(u"InputPiece").Width(125),
                                  Field(u"nTotalQuantity").Caption(u"总件数"), Field(u"UnReceipt").Width(125),
                                  Field(u"nTotalWeight").Width(150), Field(u"cCusName").Caption(u"发单方")});

// The column whose caption the builder is given.
constexpr std::size_t kUnReceiptColumn = 4;
// Ties the index to the field it stands for: counting from 0, the list holds cWeaveOrder,
// cKuanhao, InputPiece, nTotalQuantity and then UnReceipt at 4. Moving UnReceipt, or putting a
// column in front of it, stops the build here; otherwise BuildStockBarCodeGrid would put the
// caller's caption on another column. The string view makes the comparison go by characters and
// not by address.
static_assert(std::u16string_view(kStockBarCodeColumns[kUnReceiptColumn].id) == u"UnReceipt");

// XML_STYLE_DETAIL_FILE: 3 columns
constexpr auto kXML_STYLE_DETAIL_FILEColumns =
    TableColumns({.width = 80, .edit = 1}, {u"fileName", u"fileDate", u"FILEUploadName"});

// XML_TABLE_BF_STYLE: 3 columns
constexpr auto kXML_TABLE_BF_STYLEColumns = TableColumns({.width = 120}, {u"StyleNo", u"CusCode", u"VersionNo"});

// 工价结算单报表1: 6 columns
constexpr auto kPieceRateStatementByOrderColumns = TableColumns(
    {.width = 110}, {u"cWeaveOrder", u"fZongGongJia", Field(u"nNum").Caption(u"返工数量"), u"cKuanhao",
                     Field(u"fUnitGongJia").Caption(u"工价"), Field(u"nReceiptNum").Caption(u"收发件数").Width(160)});

// 工价结算单报表11: 10 columns
constexpr auto kPieceRateStatementByColourSizeColumns = TableColumns(
    {.width = 110},
    {u"cWeaveOrder", u"nReceiptNum", Field(u"fUnitGongJia").Caption(u"工价"), u"fZongGongJia", u"cKuanhao", u"cChiMa",
     Field(u"cMainClrName").Caption(u"主色号"), Field(u"cMainClrInfo").Caption(u"主色颜色").Width(160),
     Field(u"cMatchClrName").Caption(u"配色号").Width(160), Field(u"cMatchClrInfo").Caption(u"配色颜色").Width(160)});

// 工价结算单报表111: 10 columns
constexpr auto kPieceRateStatementByTransferColumns = TableColumns(
    {.width = 110},
    {u"cWeaveOrder", u"nReceiptNum", Field(u"fUnitGongJia").Caption(u"工价"), u"fZongGongJia", u"cKuanhao", u"cChiMa",
     Field(u"cMainClrName").Caption(u"主色号"), Field(u"cMainClrInfo").Caption(u"主色颜色").Width(160),
     Field(u"cMatchClrName").Caption(u"配色号"), Field(u"cMatchClrInfo").Caption(u"配色颜色").Width(160)});

// 工价结算单报表2, 发货结算单报表2: 4 columns
constexpr auto kStatementItemsColumns = TableColumns({.width = 110}, {u"ITEMNAME", u"JE", u"DATE", u"REMARK"});

// 发货结算单报表1: 12 columns
constexpr auto kShipStatementDetailsColumns = TableColumns(
    {.width = 110}, {u"cSFMgnCode", Field(u"cCode").Caption(u"加工单号"), u"cChiMa",
                     Field(u"cMainClrName").Caption(u"主色"), Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cKuanhao",
                     Field(u"fPriceSingle").Caption(u"加工单价"), Field(u"nJianshu").Caption(u"件数"),
                     Field(u"fPrice").Caption(u"总价"), Field(u"dFinishedDate").Caption(u"完结时间"),
                     Field(u"cMatchClrName").Caption(u"配色"), Field(u"cMatchClrInfo").Caption(u"配色颜色")});

// 结算单记录1, 添加收入1: 16 columns
constexpr auto kSavedStatementsColumns =
    TableColumns({.width = 110}, {Field(u"ID").Caption(u"结算单号"), Field(u"JE").Caption(u"结算金额"), u"zgj", u"sfje",
                                  u"Remark", Field(u"cCusName").Caption(u"客户"), u"nFgNum", u"nTotalNum",
                                  Field(u"dDate").Caption(u"操作日期"), u"Operator", u"DateStart", u"DateEnd", u"欠款",
                                  Field(u"cType").Caption(u"类型").Shown(), u"cGroupType", u"cGxName"});

// 结算单记录3: 12 columns
constexpr auto kSettleRecordShipDetailsColumns = TableColumns(
    {.width = 110},
    {u"cSFMgnCode", Field(u"cCode").Caption(u"加工单号"), u"cKuanhao", Field(u"cMainClrName").Caption(u"主色号"),
     Field(u"cMainClrInfo").Caption(u"主色颜色"), Field(u"fPriceSingle").Caption(u"加工单价"),
     Field(u"nJianshu").Caption(u"件数"), Field(u"fPrice").Caption(u"总价"), Field(u"cCusName").Caption(u"客户"),
     Field(u"dDate").Caption(u"发货时间"), Field(u"cMatchClrName").Caption(u"配色号"),
     Field(u"cMatchClrInfo").Caption(u"配色颜色")});

// 结算单记录5: 4 columns
constexpr auto kSettleRecordItemsColumns = TableColumns({.width = 110}, {u"itemName", u"itemJe", u"ddate", u"remark"});

// XMLCusReconciliation: 15 columns
constexpr auto kXMLCusReconciliationColumns = TableColumns(
    {.width = 100}, {Field(u"cCusCode").Caption(u"客户编码"), Field(u"cCusName").Caption(u"客户名称"), u"nWeavCount",
                     u"nWeavPiece", u"dWeavPrice", u"dTotalWages", u"dWeight", u"dRecvWeight", u"dJE", u"nTimeFH",
                     u"nUnFHTotal", u"nPiece", u"dIncome", u"fBalance", u"ysje"});

// 结算单记录2: 9 columns
constexpr auto kSettleRecordTicketsColumns = TableColumns(
    {.width = 110},
    {u"cWeaveOrder", Field(u"cBarCode").Caption(u"条码"), u"cKuanhao", Field(u"cMainClrName").Caption(u"主色号"),
     Field(u"nProcessID").Caption(u"工序").Shown(), Field(u"fUnitGongJia").Caption(u"工价"),
     Field(u"nReceiptNum").Caption(u"件数"), u"zgj", Field(u"dDate").Caption(u"收回时间")});

// xmlTableWorkLog: 7 columns
constexpr auto kxmlTableWorkLogColumns =
    TableColumns({.width = 100}, {u"ID", u"cCate", Field(u"cMaker").Caption(u"用户"), Field(u"cMemo2").Caption(u"明细"),
                                  Field(u"cCode").Caption(u"编号"), Field(u"dDate").Caption(u"时间"),
                                  Field(u"cType").Caption(u"操作").Shown()});

// Xml_Table_DeviceMgn: 25 columns
constexpr auto kXml_Table_DeviceMgnColumns =
    TableColumns({.width = 110}, {Field(u"ID").Width(50),
                                  Field(u"cDeviceNum").Caption(u"设备编号"),
                                  Field(u"cProductName").Caption(u"产品名称"),
                                  u"cProductType",
                                  Field(u"cManufacturer").Caption(u"生产厂家"),
                                  u"dBuyDate",
                                  Field(u"cDeviceSpecs1").Caption(u"设备规格1"),
                                  Field(u"cDeviceSpecs2").Caption(u"设备规格2"),
                                  Field(u"cDeviceSpecs3").Caption(u"设备规格3"),
                                  u"cUserDepartment",
                                  u"cDeviceState",
                                  u"cPersonInCharge",
                                  Field(u"fPrice").Caption(u"价格"),
                                  u"cDevicePos",
                                  u"cPerformanceIndex",
                                  Field(u"nDaySchedulingTime").Caption(u"日排产时间"),
                                  u"cGroup",
                                  u"cTask1",
                                  u"cTask2",
                                  Field(u"cMemo").Caption(u"描述"),
                                  u"cUserDefine1",
                                  u"cUserDefine2",
                                  u"cUserDefine3",
                                  u"cUserDefine4",
                                  u"cUserDefine5"});

// XmlAddCM: 5 columns
constexpr auto kXmlAddCMColumns =
    TableColumns({.width = 110}, {Field(u"ID").Hidden(), Field(u"cName").Caption(u"名称"),
                                  Field(u"cRemark").Caption(u"说明"), u"bTime", u"bSearch"});

// Xml_Table_Aps_DeviceMgn: 17 columns
constexpr auto kXml_Table_Aps_DeviceMgnColumns = TableColumns(
    {.width = 110},
    {Field(u"ID").Width(50), Field(u"cWeaveOrder").Caption(u"加工单"), u"cBeginDate", u"cEndDate", u"nDeviceNum",
     u"cComplexity", u"cPriority", u"cWeavingTime", Field(u"cDeviceSpecs1").Caption(u"机器要求1"),
     Field(u"cDeviceSpecs2").Caption(u"机器要求2"), Field(u"cDeviceSpecs3").Caption(u"机器要求3"), u"cSurplusWorkTime",
     u"nSurplusJianshu", Field(u"cCusName").Caption(u"客户"), u"cKuanhao", u"cNeedleType", u"Xml_APS_LEFT_PERCENTAGE"});

// XMl_Aps_Not_Machine: 15 columns
constexpr auto kXMl_Aps_Not_MachineColumns =
    TableColumns({.width = 110}, {Field(u"dayProduct").Sum(1), Field(u"cDeviceState").Caption(u"机器状态"),
                                  u"cDeviceNum", u"cProductName", u"cManufacturer", u"cDeviceSpecs1", u"cDeviceSpecs2",
                                  u"cDeviceSpecs3", u"cTask1", u"cTask2", u"nDaySchedulingTime", u"cPersonInCharge",
                                  u"cGroup", u"cPerformanceIndex", u"cNeedleType"});

// XMl_Aps_Machine: 14 columns
constexpr auto kXMl_Aps_MachineColumns = TableColumns(
    {.width = 110}, {Field(u"dayProduct").Sum(1), u"cDeviceNum", u"cProductName", u"cManufacturer", u"cDeviceSpecs1",
                     u"cDeviceSpecs2", u"cDeviceSpecs3", Field(u"cTask1").Editable(), Field(u"cTask2").Editable(),
                     u"nDaySchedulingTime", u"cPersonInCharge", u"cGroup", u"cPerformanceIndex", u"cTask1Time"});

// XML_TABLE_XGORDER_GRID: 6 columns
constexpr auto kXML_TABLE_XGORDER_GRIDColumns = TableColumns(
    {.width = 110}, {u"cWeaveOrder", Field(u"cKuanhao").Width(80), Field(u"nTotalQuantity").Caption(u"总件数"),
                     u"XML_XGORDER_NumberOfClaimedBags", Field(u"dOrderDate").Caption(u"创建日期"), u"cMainPic"});

// XML_TASK_GRID: 11 columns
constexpr auto kXML_TASK_GRIDColumns = TableColumns(
    {.width = 80}, {Field(u"ID").Width(120), Field(u"cBarCode").Caption(u"牌仔号").Width(110), u"cKuanhao",
                    Field(u"cMainClrName").Caption(u"主色号"), Field(u"cMainClrInfo").Caption(u"主色颜色"),
                    Field(u"cMatchClrName").Caption(u"配色号"), Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cChiMa",
                    Field(u"nQuantity").Caption(u"件数"), u"cAssign", Field(u"cMainPic").Width(110)});

// XML_TABLE_FILE_GIRD: 1 column
constexpr auto kXML_TABLE_FILE_GIRDColumns = TableColumns({.width = 400}, {u"cFileName"});

// XML_TABLE_BF_UCODE: 3 columns
constexpr auto kXML_TABLE_BF_UCODEColumns =
    TableColumns({.width = 120}, {Field(u"cUCode").Shown(), u"cUniqueID", Field(u"cName").Caption(u"姓名")});

// xmlProductionScheduleMain: 13 columns
constexpr auto kxmlProductionScheduleMainColumns = TableColumns(
    {.width = 120},
    {u"XML_PRODUCTIONSCHEDULE_DSC", Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU1").Hidden(),
     Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU2").Hidden(), Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU3").Hidden(),
     Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU4").Hidden(), Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU5").Hidden(),
     Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU6").Hidden(), Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU7").Hidden(),
     Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU8").Hidden(), Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU9").Hidden(),
     Field(u"XML_PRODUCTIONSCHEDULE_COL_GONXU10").Hidden(), u"XML_PRODUCTIONSCHEDULE_COL_DFH",
     u"XML_PRODUCTIONSCHEDULE_COL_YFH"});

// Single whole-row selection; the header offers no hiding of columns.
constexpr TableDefaultSettings kSingleRowSelectSettings{
    .isMultiRowSelect = 0, .IsMultiRowSelectNoLoseFocus = 0, .isWholeRowSelect = 1, .isEnableHideCol = 0};

// Read-only pick lists of single rows whose columns stay in place.
constexpr TableDefaultSettings kReadOnlyPickListSettings{
    .isMultiRowSelect = 0, .isEnableDragCol = 0, .isEnableEdit = 0};

}  // namespace

// Twelve columns are listed for this table and the shared kUserDefinedFields list brings the other
// ten of the 22, so an edit to that shared list changes this table too. ID stays in the list as a
// hidden column. No settings are passed, so the table switches are the defaults of
// BuildDefaultTable.
void BuildXmlColorMgn(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlColorMgnColumns); }

// The two usage columns, fYarnUsage and fExpectYarnStock, name no caption and take the one in the
// field dictionary, while fStockWeight is captioned 库存 here. A change of those two dictionary
// entries therefore shows up in this table.
void BuildXmlYarnStockWarn(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlYarnStockWarnColumns); }

// Editing is on for the whole list through edit = 1, and YarnColorGroup and YarnCurrentStock opt
// out with ReadOnly. A column added to the list is thus editable unless it says otherwise. Fifteen
// columns are listed and kUserDefinedFields01 adds ten, which makes 25. The batch receipt and
// batch issue tables share the list, so a change for one reaches the other.
void BuildYarnBatchInput(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kYarnBatchInputColumns); }

// Uses the same seven columns as BuildSeHaoMultiSelect; the two tables differ only in the settings
// passed along, and this one passes none. Columns added for one of them appear in both.
void BuildSeHaoSelect(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kColourNumberPickColumns); }

// The variant of BuildSeHaoSelect that takes several rows at once.
void BuildSeHaoMultiSelect(tag_GridCtrl_TableAtrri& attr) {
  // Only the three selection settings are named; the members left out keep the initial values of
  // TableDefaultSettings. Designated initialisers must follow the order in which the struct
  // declares its members, so a new setting has to be inserted at its declared place or the call
  // does not compile.
  BuildDefaultTable(attr, kColourNumberPickColumns,
                    {.isMultiRowSelect = 1, .IsMultiRowSelectNoLoseFocus = 0, .isWholeRowSelect = 1});
}

// Serves both the receipt and the issue table of accessories. Its 19 columns are those of
// BuildXML_TABLE_FuliaoMgn without cCreateTime, plus the six that belong to a movement: nNumber,
// fPrice, cMemo, cMaker, cOperateTime and cTypeName, so 14 - 1 + 6 = 19.
void BuildXML_TABLE_FuliaoRK(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_FuliaoRKColumns, kTallRowListSettings);
}

// Shares kTallRowListSettings with BuildXML_TABLE_FuliaoRK, so both accessory lists change
// together when those settings do. The columns are a separate list: a field wanted in both tables
// has to be added twice.
void BuildXML_TABLE_FuliaoMgn(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_FuliaoMgnColumns, kTallRowListSettings);
}

// The single column is 200 wide, against 120 for the columns of the two other KCPD tables.
void BuildKCPD_LEFT(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kKCPD_LEFTColumns); }

// The list sets no edit flag for its columns, and cReason is the only one that asks for editing
// with Editable. The two piece counts, nJianshu_kc and nJianshu_real, stand side by side and take
// their captions from the dictionary.
void BuildKCPD_RIGHT(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kKCPD_RIGHTColumns); }

// The four colour columns repeat the ids, captions and width they have in the KCPD_RIGHT list. The
// lists are independent, so a caption changed in one has to be changed in the other to keep the
// tables alike.
void BuildKCPD_INPUT(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kKCPD_INPUTColumns); }

// Three of the eight columns, cExpectedDate, FhNum and cCusName, are widened to 150; the remaining
// five keep the list's 110. A changed list width leaves those three as they are.
void BuildReportGx(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kReportGxColumns); }

// Several rows can be selected, as in BuildSeHaoMultiSelect, but here IsMultiRowSelectNoLoseFocus
// is 1 as well and hiding columns is off. The two field ids are Chinese words and not just
// captions, so rewording them names a different field.
void BuildxmlWeaveOrderCheck(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(
      attr, kxmlWeaveOrderCheckColumns,
      {.isMultiRowSelect = 1, .IsMultiRowSelectNoLoseFocus = 1, .isWholeRowSelect = 1, .isEnableHideCol = 0});
}

// Common builder of the batch barcode grids, which differ only in the caption of UnReceipt. It
// makes a private copy of the column list, writes the caption into the copy and builds the table
// from it.
void BuildStockBarCodeGrid(tag_GridCtrl_TableAtrri& attr, const CString& unReceiptCaption) {
  // The shared list is constexpr and cannot be written to. The array is copied by value, so each
  // call starts from the unchanged list and a caption given for one grid does not show up in the
  // next.
  std::array<TableColumnSpec, kStockBarCodeColumns.size()> columns = kStockBarCodeColumns;
  // Must come before BuildDefaultTable reads the array. For the caption 未收回总数, entry 4 receives
  // that text while entry 3, nTotalQuantity, keeps 总件数. The list sets no caption for UnReceipt, so
  // nothing but the argument decides it at this point.
  columns[kUnReceiptColumn].caption = unReceiptCaption;
  // Passes the edited copy and not kStockBarCodeColumns, which would lose the caption. The
  // settings allow one row, selected as a whole, and no hiding of columns.
  BuildDefaultTable(attr, columns, kSingleRowSelectSettings);
}

// The literal becomes a temporary CString that lives until the call has returned, so the caption
// can be read for as long as the columns are being built.
void BuildXML_MultiBarCode_Weav(tag_GridCtrl_TableAtrri& attr) { BuildStockBarCodeGrid(attr, u"未收回总数"); }

// The column flag and the table switch are set separately here: the list gives its three columns
// edit = 1, while isEnableEdit = 0 is passed for the table. Look at both when changing whether
// this table can be edited.
void BuildXML_STYLE_DETAIL_FILE(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_STYLE_DETAIL_FILEColumns, {.isEnableEdit = 0});
}

// Takes its settings from the constant that BuildXML_TABLE_BF_UCODE uses too; a change made there
// for one pick list applies to the other.
void BuildXML_TABLE_BF_STYLE(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_BF_STYLEColumns, kReadOnlyPickListSettings);
}

// The shortest of the three piece-rate statements. It captions nReceiptNum 收发件数 and widens it to
// 160, whereas the two longer statements leave that field to its dictionary caption and the list's
// 110.
void BuildPieceRateStatementByOrder(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kPieceRateStatementByOrderColumns);
}

// Ten columns that split the statement by size and by main and matching colour. Ids, order and
// captions are the same as in BuildPieceRateStatementByTransfer; the one difference is
// cMatchClrName, 160 wide here and 110 there.
void BuildPieceRateStatementByColourSize(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kPieceRateStatementByColourSizeColumns);
}

// Kept apart from the colour and size list so that its widths can differ. Because both lists hold
// the same ten fields in the same order, a field added to one usually needs a look at the other.
void BuildPieceRateStatementByTransfer(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kPieceRateStatementByTransferColumns);
}

// Two statement tables share these four columns. Their ids are written in capitals, unlike the
// itemName, itemJe, ddate and remark of BuildSettleRecordItems, so the two lists cannot stand in
// for each other even though both describe statement items.
void BuildStatementItems(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kStatementItemsColumns); }

// Close to BuildSettleRecordShipDetails, but with size and completion time where that one has
// customer and shipping time. The captions differ as well: the main colour number is 主色 here and
// 主色号 there, so the lists are not interchangeable.
void BuildShipStatementDetails(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kShipStatementDetailsColumns); }

// ID is a visible column here, captioned as the statement number 结算单号, whereas the colour table
// hides the field of the same id. Shown on cType states its visibility in the list, so it does not
// hang on the dictionary entry.
void BuildSavedStatements(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kSavedStatementsColumns); }

// The column dDate carries the caption 发货时间 here, 操作日期 in the saved statements and 收回时间 in the
// ticket list. The same field id has a different sense in each table, which is why the caption is
// given in the list.
void BuildSettleRecordShipDetails(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kSettleRecordShipDetailsColumns);
}

// The ids mix cases, as in itemJe and ddate, and have to be kept letter for letter, since they are
// what names the field in the dictionary.
void BuildSettleRecordItems(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kSettleRecordItemsColumns); }

// Of the 15 columns only the customer code and name set a caption; the counts and amounts after
// them rely on the dictionary. It shares its single-row settings with the batch barcode grids.
void BuildXMLCusReconciliation(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMLCusReconciliationColumns, kSingleRowSelectSettings);
}

// nProcessID is captioned 工序 and forced visible with Shown. nReceiptNum is called 件数 here although
// the first piece-rate statement calls it 收发件数, so a caption is changed table by table.
void BuildSettleRecordTickets(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kSettleRecordTicketsColumns); }

// Log rows are for reading, so editing is switched off for the table. The field cType is shown
// under the caption 操作, while the saved statements show it as 类型.
void BuildxmlTableWorkLog(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kxmlTableWorkLogColumns, {.isEnableEdit = 0});
}

// Lists five user-defined fields one by one instead of adding a shared list, which would bring
// ten. The 25 columns are therefore all written out, and a change to the shared lists does not
// reach this table.
void BuildXml_Table_DeviceMgn(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXml_Table_DeviceMgnColumns); }

// ID is carried as a hidden column, and the four others are visible unless the dictionary says
// otherwise.
void BuildXmlAddCM(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlAddCMColumns); }

// Reuses the three cDeviceSpecs fields of the machine table with another meaning: there they are
// captioned as specifications of a machine, 设备规格1 to 3, and here as what an order demands of one,
// 机器要求1 to 3.
void BuildXml_Table_Aps_DeviceMgn(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXml_Table_Aps_DeviceMgnColumns);
}

// Shares most columns with BuildXMl_Aps_Machine. It has cDeviceState and cNeedleType, which that
// table lacks, and does without cTask1Time, so 15 - 2 + 1 gives the 14 there. Its task columns
// carry no Editable mark, and editing is off for the table.
void BuildXMl_Aps_Not_Machine(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMl_Aps_Not_MachineColumns,
                    {.IsMultiRowSelectNoLoseFocus = 1, .isWholeRowSelect = 1, .isEnableEdit = 0});
}

// The dayProduct column is marked with Sum(1) and the sum bar is switched on to go with it. cTask1
// and cTask2 are the two columns marked editable, so isEnableEdit is not set to 0 here as it is
// for BuildXMl_Aps_Not_Machine.
void BuildXMl_Aps_Machine(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMl_Aps_MachineColumns, {.isShowSumBar = 1});
}

// Sets the same dragging and editing switches as kReadOnlyPickListSettings but says nothing about
// row selection, which is left to the initial value of TableDefaultSettings.
void BuildXML_TABLE_XGORDER_GRID(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_XGORDER_GRIDColumns, {.isEnableDragCol = 0, .isEnableEdit = 0});
}

// Unlike the pick lists above, several rows can be selected. cBarCode is captioned 牌仔号 here and 条码
// in the settlement tickets, though the field is the same.
void BuildXML_TASK_GRID(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TASK_GRIDColumns, {.isMultiRowSelect = 1, .isEnableDragCol = 0, .isEnableEdit = 0});
}

// With a single column 400 wide, selecting the whole row amounts to selecting the file name.
void BuildXML_TABLE_FILE_GIRD(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_FILE_GIRDColumns,
                    {.isWholeRowSelect = 1, .isEnableDragCol = 0, .isEnableEdit = 0});
}

// Shown makes cUCode visible whatever its dictionary entry says; cUniqueID leaves the choice to
// the dictionary.
void BuildXML_TABLE_BF_UCODE(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_BF_UCODEColumns, kReadOnlyPickListSettings);
}

// The ten GONXU columns are part of the table from the start but hidden, between the description
// and the two closing columns. Of 13 columns 13 - 10 = 3 are therefore not hidden by this list.
// Keeping the ten in place fixes their position, so their order in the list matters even while
// they are hidden.
void BuildxmlProductionScheduleMain(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kxmlProductionScheduleMainColumns, {.isEnableEdit = 0});
}
