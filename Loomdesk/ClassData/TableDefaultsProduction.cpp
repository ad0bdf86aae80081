// Default columns of the production report, colour pick list, goods-received,
// finished-goods stock, order-issuer and yarn stock tables. Each key has a
// builder of its own, also where two tables look alike.
#include "TableDefaultBuilders.h"
#include "TableFieldDictionary.h"

namespace {

// The four order columns that the multi-order lists begin with.
constexpr TableColumnDef kOrderIssuerFields[] = {u"cWeaveOrder", u"cKuanhao", u"cCusCode", u"cCusName"};

// The ten user's own fields of the yarn tables, captioned "自定义1" to "自定义10".
constexpr TableColumnDef kUserDefinedFields01[] = {
    u"cUserDefine01", u"cUserDefine02",
    u"cUserDefine03", u"cUserDefine04",
    u"cUserDefine05", u"cUserDefine06",
    u"cUserDefine07", u"cUserDefine08",
    u"cUserDefine09", Field(u"cUserDefine10").Caption(u"自定义10"),
};

// XmlWeavingMultiInput: 4 columns
constexpr auto kXmlWeavingMultiInputColumns = TableColumns({.width = 100}, kOrderIssuerFields);

// XmlSRStatistics: 5 columns
constexpr auto kXmlSRStatisticsColumns =
    TableColumns({.width = 100}, kOrderIssuerFields, {Field(u"cMainClrName").Caption(u"主色1")});

// XMLEmployeeOutput: 12 columns
constexpr auto kXMLEmployeeOutputColumns = TableColumns(
    {.width = 100}, {u"ID", u"RowNum", Field(u"cPersonCode").Caption(u"员工编号"),
                     Field(u"cPersonName").Caption(u"员工名称"), u"today_send", u"today_recv", u"today_output",
                     u"month_send", u"month_recv", u"month_output", u"output_ciPin", u"cName"});

// XmlReceiver: 9 columns
constexpr auto kXmlReceiverColumns =
    TableColumns({.width = 100}, {u"XmlReceiverID", u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"),
                                  u"cMainClrCylinder", u"cMatchClrName", Field(u"cMatchClrInfo").Caption(u"配色颜色"),
                                  u"cMatchClrCylinder", u"cMainClrLocation", u"cMatchClrLocation"});

// XMLCONFIG_FZDReport: 17 columns
constexpr auto kXMLCONFIG_FZDReportColumns = TableColumns(
    {.width = 120},
    {u"cWeaveOrder", u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMatchClrName",
     Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"Size"},
    {Field(u"WeavNum").Sum(1), Field(u"PrevFinish").Sum(1), Field(u"ReciveNum").Sum(1), Field(u"WeavPending").Sum(1),
     Field(u"UReciveNum").Sum(1), Field(u"nRework").Sum(1), Field(u"nSend").Sum(1), Field(u"nUnSend").Sum(1)},
    {Field(u"cName").Sum(2), Field(u"cCusName").Caption(u"客户").Sum(2), Field(u"cKuanhao").Sum(2)});

// XMLCONFIG_FZDReport2: 13 columns
constexpr auto kXMLCONFIG_FZDReport2Columns =
    TableColumns({.width = 120}, {u"cMainClrName", Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMatchClrName",
                                  Field(u"cMatchClrInfo").Caption(u"配色颜色"), u"cChiMa", Field(u"cKuanhao").Sum(2),
                                  Field(u"cStyleName").Sum(2), Field(u"nQuantity").Caption(u"总件数").Sum(1),
                                  Field(u"nTaxationFormNums").Sum(1), u"cMainPic", Field(u"nInventoryNum").Sum(1),
                                  Field(u"nFahuoNum").Sum(1), Field(u"nUnFahuoNum").Sum(1)});

// XmlSendAndReceiveRecord: 14 columns
constexpr auto kXmlSendAndReceiveRecordColumns =
    TableColumns({.width = 110, .fieldTable = u"V_WeightReceiveDetail"},
                 {Field(u"ID").Hidden(), u"cUserName", Field(u"cWeaveOrder").Width(135),
                  Field(u"cBarCode").Caption(u"条码"), u"nReceiptNum", Field(u"cProName").Hidden(), u"fReceiptWeight",
                  u"fWasteYarnWeight", u"cMainClrName", u"cChiMa", u"cPihao", u"cMatchClrName",
                  Field(u"dRecordTime").Caption(u"收发时间").Width(190), Field(u"nRecordType").Width(190)});

// ShouhuoInputMgn: 14 columns
constexpr auto kShouhuoInputMgnColumns = TableColumns(
    {.width = 100},
    {Field(u"cBarCode").Caption(u"条码"), u"cMainClrName", Field(u"cMainClrCylinder").Caption(u"主缸号"), u"cChiMa",
     u"nAmount", Field(u"fWeight").Caption(u"重量"), u"cMatchClrName", u"cMatchClrCylinder", u"cWeaveOrder", u"IID",
     Field(u"ID").Hidden(), u"cFactoryID", Field(u"fPrice").Caption(u"单价"), u"fShouHuoPrice"});

// ShouhuoSearchLeft: 5 columns
constexpr auto kShouhuoSearchLeftColumns =
    TableColumns({.width = 100}, {u"cShouHuoCode", u"cFactoryName", Field(u"dDate").Caption(u"收货日期"),
                                  Field(u"cFactoryID").Caption(u"工厂ID"), Field(u"ID").Hidden()});

// ShouhuoSearchRight: 17 columns
constexpr auto kShouhuoSearchRightColumns = TableColumns(
    {.width = 100},
    {u"cShouHuoCode", Field(u"cBarCode").Caption(u"条码"), Field(u"nAmount").Caption(u"收货数量"),
     Field(u"fWeight").Caption(u"收货重量"), Field(u"cChiMa").Width(80), Field(u"cMainClrName").Width(80),
     Field(u"cMainClrCylinder").Caption(u"主缸号").Width(90), Field(u"cMatchClrName").Width(80),
     Field(u"cMatchClrCylinder").Caption(u"配缸号").Width(90), Field(u"dDate").Caption(u"收货日期"), u"cWeaveOrder",
     Field(u"fPrice").Caption(u"单价"), Field(u"fShouHuoPrice").Width(80), Field(u"ID").Width(75).Hidden(),
     Field(u"IID").Width(75), Field(u"cMaker").Caption(u"收货人").Hidden(), Field(u"cFactoryID").Caption(u"客户编码")});

// KuCunSearch: 14 columns
constexpr auto kKuCunSearchColumns = TableColumns(
    {.width = 120},
    {Field(u"cMainPic").Width(100), u"cCusCode", u"cCusName", u"cKuanhao", Field(u"cMainClrName").Caption(u"主色号"),
     Field(u"cMainClrInfo").Caption(u"主色名"), Field(u"cMatchClrName").Caption(u"配色号"),
     Field(u"cMatchClrInfo").Caption(u"配色名"), u"cChiMa", Field(u"nJianshu").Caption(u"件数"), u"cCangKu",
     u"fAllAmount", u"fAllWeight", Field(u"dDate").Caption(u"更新时间")});

// KuCunSearch2: 30 columns
constexpr auto kKuCunSearch2Columns = TableColumns({.width = 120},
                                                   {u"ID",
                                                    Field(u"cSFMgnCode").Caption(u"单号"),
                                                    Field(u"cCode").Caption(u"加工单号"),
                                                    Field(u"cCusCode").Caption(u"发单方编码"),
                                                    u"cCusName",
                                                    u"cMainClrName",
                                                    u"cMainClrCylinder",
                                                    u"cMatchClrName",
                                                    u"cMatchClrCylinder",
                                                    Field(u"cMainClrInfo").Caption(u"主色名"),
                                                    Field(u"cMatchClrInfo").Caption(u"配色名"),
                                                    u"cChiMa",
                                                    Field(u"nJianshu").Caption(u"件数"),
                                                    u"fWeightSingle",
                                                    Field(u"fWeight").Caption(u"重量"),
                                                    Field(u"fPriceSingle").Caption(u"单价"),
                                                    Field(u"fPrice").Caption(u"金额"),
                                                    u"cType",
                                                    u"dOprateTime",
                                                    Field(u"cMaker").Caption(u"操作人")},
                                                   kUserDefinedFieldsTrailingBlank);

// XmlFaDanFangMgn: 13 columns
constexpr auto kXmlFaDanFangMgnColumns =
    TableColumns({}, {u"cCusName", u"cCusPhone", u"cCusMemo", u"fYuE",
                      Field(u"cCusCode").Caption(u"发单方编码").Hidden(), Field(u"ID").Hidden(), u"bDeleted",
                      u"bOurFactory", u"iLevel", u"cAddr", u"iAllowLogin", u"cLoginAccount", u"cLoginPassword"});

// XmlYarnMgnRecordRK: 28 columns
constexpr auto kXmlYarnMgnRecordRKColumns = TableColumns(
    {.width = 100},
    {Field(u"ID").Hidden(), Field(u"cWeaveCode").Width(135), u"cKuanhao", u"cColorName", u"cColorInfo",
     u"cColorCylinder", Field(u"cYarnFactoryName").Width(120), u"cChengfen", u"cShazhi",
     Field(u"fWeight").Caption(u"重量"), Field(u"dDate").Caption(u"入库时间").Width(190),
     Field(u"cMaker").Caption(u"操作人"), u"cRkPerson", Field(u"cType").Width(120), Field(u"cMemo").Caption(u"备注"),
     u"fAmount", Field(u"fUnitPrice").Caption(u"纱线单价"), u"cLocation"},
    kUserDefinedFields01);

// XmlYarnMgnRecordCK: 28 columns
constexpr auto kXmlYarnMgnRecordCKColumns =
    TableColumns({.width = 100},
                 {Field(u"ID").Hidden(), Field(u"cWeaveCode").Width(135), u"cColorName", u"cKuanhao", u"cColorInfo",
                  u"cColorCylinder", Field(u"cYarnFactoryName").Width(120), u"cChengfen", u"cShazhi",
                  Field(u"fWeight").Caption(u"重量"), Field(u"dDate").Caption(u"出库时间").Width(190), u"cCkFactory",
                  Field(u"cMaker").Caption(u"操作人"), Field(u"cType").Width(120), Field(u"cMemo").Caption(u"备注"),
                  u"fAmount", Field(u"fUnitPrice").Caption(u"纱线单价"), u"cLocation"},
                 kUserDefinedFields01);

// The columns of the yarn issue and return records around the date column.
constexpr TableColumnDef kYarnIssueHead[] = {
    Field(u"ID").Hidden(),
    Field(u"cWeaveOrder").Width(135),
    u"cKuanhao",
    Field(u"cPersonName").Caption(u"员工姓名"),
    u"cColorName",
    u"cColorInfo",
    u"cColorCylinder",
    u"cYarnFactory",
    Field(u"cYarnFactoryName").Caption(u"供应商名称"),
    u"cShazhi",
    u"cChengfen",
    Field(u"fWeight").Caption(u"重量"),
};
// Holds the eight columns that follow the date column in both yarn issue and yarn return records.
// With the 12 of kYarnIssueHead, one date column and the ten user fields this makes 12 + 1 + 8 +
// 10 = 31, the count noted at both tables. An entry added, moved or hidden here changes both
// tables at once, and their column counts with them. cMaker and cMemo are hidden here, though the
// combined search table XmlYarnRecipientsOrReturnRdsSearch shows them.
constexpr TableColumnDef kYarnIssueTail[] = {
    Field(u"cMaker").Caption(u"操作人").Hidden(),
    Field(u"cType").Width(120),
    Field(u"cMemo").Caption(u"备注").Hidden(),
    Field(u"fUnitPrice").Caption(u"纱线单价"),
    Field(u"fPaperTubeWeight").Width(120),
    u"nPaperTubeNum",
    u"fNetWeight",
    Field(u"cLocation").Width(150),
};

// XmlYarnRecipientsRecord: 31 columns
constexpr auto kXmlYarnRecipientsRecordColumns =
    TableColumns({.width = 100}, kYarnIssueHead, {Field(u"dDate").Caption(u"领用时间").Width(190)}, kYarnIssueTail,
                 kUserDefinedFields01);

// XmlYarnReturnRecord: 31 columns
constexpr auto kXmlYarnReturnRecordColumns =
    TableColumns({.width = 100}, kYarnIssueHead, {Field(u"dDate").Caption(u"退回时间").Width(190)}, kYarnIssueTail,
                 kUserDefinedFields01);

// XmlYarnStockRecordsSearch: 16 columns
constexpr auto kXmlYarnStockRecordsSearchColumns = TableColumns(
    {.width = 120},
    {Field(u"ID").Width(100).Hidden(), Field(u"cColorName").Width(100), Field(u"cColorInfo").Width(100),
     Field(u"cColorCylinder").Width(100), u"cSupplierName", Field(u"cChengfen").Width(100),
     Field(u"cShazhi").Width(100), Field(u"fStockWeight").Width(130), u"fRkWeight", u"fCkWeight", u"fRecipientsWeight",
     u"fReturnWeight", u"fSalesWeight", Field(u"dDate").Caption(u"最近操作时间").Width(190),
     Field(u"cMaker").Caption(u"最近操作人").Width(100), Field(u"cType").Caption(u"最近操作类型")});

// XmlYarnRkOrCkRecordsSearch: 29 columns
constexpr auto kXmlYarnRkOrCkRecordsSearchColumns = TableColumns(
    {.width = 100},
    {Field(u"ID").Hidden(), Field(u"cWeaveCode").Width(135), u"cColorName", u"cColorInfo", u"cColorCylinder",
     Field(u"cYarnFactoryName").Width(120), u"cChengfen", u"cShazhi", Field(u"fWeight").Caption(u"重量"),
     Field(u"dDate").Caption(u"时间").Width(190), Field(u"cType").Width(120), u"cRkPerson", u"cCkFactory",
     Field(u"cMaker").Caption(u"操作人"), Field(u"cMemo").Caption(u"备注"), u"fAmount",
     Field(u"fUnitPrice").Caption(u"纱线单价"), Field(u"cLocation").Width(150), Field(u"cKuanhao").Width(150)},
    kUserDefinedFields01);

// XmlYarnRecipientsOrReturnRdsSearch: 30 columns. The date column comes once,
// as "时间": a second date column ("日期", after the style) would be a second
// record of one field, which the table cannot hold.
constexpr auto kXmlYarnRecipientsOrReturnRdsSearchColumns = TableColumns({.width = 100},
                                                                         {Field(u"ID").Hidden(),
                                                                          Field(u"cWeaveOrder").Width(135),
                                                                          Field(u"cPersonName").Caption(u"员工姓名"),
                                                                          u"cColorName",
                                                                          u"cColorInfo",
                                                                          u"cColorCylinder",
                                                                          u"cYarnFactoryName",
                                                                          u"cShazhi",
                                                                          u"cChengfen",
                                                                          Field(u"fWeight").Caption(u"重量"),
                                                                          Field(u"dDate").Caption(u"时间").Width(190),
                                                                          Field(u"cMaker").Caption(u"操作人"),
                                                                          Field(u"cType").Width(120),
                                                                          Field(u"cMemo").Caption(u"备注"),
                                                                          Field(u"fUnitPrice").Caption(u"纱线单价"),
                                                                          Field(u"fPaperTubeWeight").Width(120),
                                                                          u"nPaperTubeNum",
                                                                          u"fNetWeight",
                                                                          Field(u"cLocation").Width(150),
                                                                          Field(u"cKuanhao").Width(150)},
                                                                         kUserDefinedFields01);

// XmlYarnMgnColorNameSelect: 3 columns
constexpr auto kXmlYarnMgnColorNameSelectColumns =
    TableColumns({.width = 100}, {u"cColorName", u"cColorCylinder", u"cColorInfo"});

// The settings of the multi-order lists: sorting and the sort bar on,
// whole-row selection, columns draggable, editable.
constexpr TableDefaultSettings kMultiOrderListSettings{.isAllowSort = 1,
                                                       .isShowTitleFilter = 0,
                                                       .isMultiRowSelect = 0,
                                                       .IsMultiRowSelectNoLoseFocus = 0,
                                                       .isShowSortBar = 1,
                                                       .isShowSumBar = 0,
                                                       .isWholeRowSelect = 1,
                                                       .isEnableDragCol = 1,
                                                       .isEnableEdit = 1};

// The production reports: sorting and the sort bar on, read-only.
constexpr TableDefaultSettings kReportSettings{.isAllowSort = 1,
                                               .isShowTitleFilter = 0,
                                               .isMultiRowSelect = 0,
                                               .IsMultiRowSelectNoLoseFocus = 0,
                                               .isShowSortBar = 1,
                                               .isShowSumBar = 0,
                                               .isWholeRowSelect = 1,
                                               .isEnableEdit = 0};

// The goods-received searches: every bar on, read-only.
constexpr TableDefaultSettings ReceiptSearchSettings(BYTE multiRowSelect) {
  // Designated initialisers must follow the order in which TableDefaultSettings declares its
  // members, so a new setting has to go in at its declared place or the code does not compile.
  // isEnableDragCol is not named here, which leaves it at the default the struct gives it;
  // kMultiOrderListSettings is the one set in these builders that turns it on by name. The row
  // selection mode is a parameter because it is the single point where the two goods-received
  // searches differ: the left table passes 1, the right one 0.
  return {.isAllowSort = 1,
          .isShowTitleFilter = 1,
          .isMultiRowSelect = multiRowSelect,
          .IsMultiRowSelectNoLoseFocus = 0,
          .isShowSortBar = 1,
          .isShowSumBar = 1,
          .isWholeRowSelect = 1,
          .isEnableEdit = 0};
}

}  // namespace

// The column set is a compile-time constant, so the builder keeps no state and only hands the
// columns and settings to BuildDefaultTable together with the caller's attr. The columns are
// exactly the four of kOrderIssuerFields, so a change to that array changes this table and
// XmlSRStatistics together.
void BuildXmlWeavingMultiInput(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlWeavingMultiInputColumns, kMultiOrderListSettings);
}

// Extends the four shared order columns with one colour column, 4 + 1 = 5. That column carries the
// caption "主色1" here, a caption set for this table alone; other tables use "主色号" or set none for
// the same field. The settings are shared with XmlWeavingMultiInput, so turning off editing or
// dragging in kMultiOrderListSettings affects both lists.
void BuildXmlSRStatistics(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlSRStatisticsColumns, kMultiOrderListSettings);
}

// Unlike most tables here that have an ID column, this one leaves ID visible, next to RowNum. The
// today_ and month_ fields run in the same order, send, recv, output, so a new figure should go
// into both groups to keep them parallel. kTallRowListSettings is also used by the two KuCunSearch
// tables, so a change to it reaches all three.
void BuildXMLEmployeeOutput(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMLEmployeeOutputColumns, kTallRowListSettings);
}

// No settings are passed, so the table gets whatever BuildDefaultTable applies when the argument
// is left out; a change of that default reaches this table and the other builders that call it
// with two arguments. ID and IID are two separate fields: ID is hidden and IID stays visible, so
// one must not be taken for a duplicate of the other and dropped.
void BuildShouhuoInputMgn(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kShouhuoInputMgnColumns); }

// Passing 1 turns multi-row selection on for this list, in contrast to the right-hand one. Both
// tables begin with cShouHuoCode, and both carry cFactoryID, but under different captions: "工厂ID"
// here and "客户编码" on the right. A caption changed in one table therefore does not follow in the
// other.
void BuildShouhuoSearchLeft(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kShouhuoSearchLeftColumns, ReceiptSearchSettings(1));
}

// Passing 0 keeps multi-row selection off while the bars, sorting and read-only state match the
// left table. Of the 17 columns, ID and cMaker are hidden, which leaves 15 visible by default.
// Hidden columns still count as columns of the table, so removing one is not the same as hiding
// it. fPrice is captioned "单价" here, whereas KuCunSearch2 uses the same field as "金额".
void BuildShouhuoSearchRight(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kShouhuoSearchRightColumns, ReceiptSearchSettings(0));
}

// Builds a plain pick list: rows are selected whole, one at a time, and nothing can be sorted or
// edited.
void BuildXmlReceiver(tag_GridCtrl_TableAtrri& attr) {
  // The settings are written out in the call because no other builder here uses this combination.
  // They differ from kReportSettings in two members, isAllowSort and isShowSortBar, which are both
  // 0 here and 1 there. As in the named sets, the members have to stay in their declared order.
  BuildDefaultTable(attr, kXmlReceiverColumns,
                    {.isAllowSort = 0,
                     .isShowTitleFilter = 0,
                     .isMultiRowSelect = 0,
                     .IsMultiRowSelectNoLoseFocus = 0,
                     .isShowSortBar = 0,
                     .isShowSumBar = 0,
                     .isWholeRowSelect = 1,
                     .isEnableEdit = 0});
}

// The 17 columns come from three lists joined in order: 6 descriptive ones, 8 quantities marked
// Sum(1) and 3 name or style fields marked Sum(2), so 6 + 8 + 3 = 17. A new quantity belongs in
// the middle list with the same mark as its neighbours. The Sum marks belong to the columns and
// are separate from isShowSumBar, which kReportSettings sets to 0.
void BuildXMLCONFIG_FZDReport(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMLCONFIG_FZDReportColumns, kReportSettings);
}

// Shares its settings with XMLCONFIG_FZDReport but not its columns, so a field changed in one
// report has to be changed in the other by hand. The size column, for example, is the field Size
// there and cChiMa here. The Sum marks are mixed in with the other columns instead of standing in
// lists of their own: five quantities have Sum(1), cKuanhao and cStyleName have Sum(2), and
// cMainPic between them has none.
void BuildXMLCONFIG_FZDReport2(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXMLCONFIG_FZDReport2Columns, kReportSettings);
}

// The colour fields are captioned in pairs: the Name fields become "主色号" and "配色号", the Info
// fields "主色名" and "配色名". Other tables caption the same Info fields "主色颜色" and "配色颜色", so these
// captions are local to this table. The picture column is set to 100, narrower than the 120 given
// for the table.
void BuildKuCunSearch(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kKuCunSearchColumns, kTallRowListSettings);
}

// Lists 20 columns of its own and adds the ten user fields, 20 + 10 = 30. The user fields come
// from kUserDefinedFieldsTrailingBlank and not from kUserDefinedFields01, so a change made for the
// yarn tables does not reach this one. Single and total values stand side by side: fPriceSingle is
// the "单价" and fPrice the "金额", so the two must not be swapped.
void BuildKuCunSearch2(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kKuCunSearch2Columns, kTallRowListSettings);
}

// This is the one column set here with empty table options, so it names no width for the table and
// leaves that to the default of the options type. cCusCode and ID are hidden but remain in the
// table.
void BuildXmlFaDanFangMgn(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlFaDanFangMgnColumns); }

// 18 columns plus the ten user fields give 28. The list is close to that of XmlYarnMgnRecordCK but
// is written out separately: this one has cRkPerson after cMaker and captions the date "入库时间".
void BuildXmlYarnMgnRecordRK(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlYarnMgnRecordRKColumns); }

// Also 18 + 10 = 28 columns, with cCkFactory before cMaker in place of cRkPerson, the date
// captioned "出库时间", and cKuanhao after the colour name instead of before it. Because the order
// differs, code that addresses columns by position cannot treat the two yarn records alike.
void BuildXmlYarnMgnRecordCK(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlYarnMgnRecordCKColumns); }

// Its column set is the only one here that names a fieldTable, V_WeightReceiveDetail. That name
// travels with the column constant and not with this call, so a copy of the columns for another
// table would carry it along. ID and cProName are hidden, which leaves 12 of the 14 columns
// visible by default.
void BuildXmlSendAndReceiveRecord(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlSendAndReceiveRecordColumns);
}

// The columns are put together from the shared head, one date column captioned "领用时间", the shared
// tail and the user fields. A field that is to appear in issue records alone cannot go into the
// head or the tail, since the return records would get it too.
void BuildXmlYarnRecipientsRecord(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnRecipientsRecordColumns);
}

// Differs from the issue records in one thing, the date caption "退回时间". Fields, order, widths and
// hidden columns are the same, since both come from the same arrays.
void BuildXmlYarnReturnRecord(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlYarnReturnRecordColumns); }

// The yarn table without user fields apart from the small colour pick list. Its weights stand next
// to each other, the stock first and then the five kinds of movement, and the captions of the last
// three columns, each starting with "最近", mark them as details of the latest operation and not of
// a single record.
void BuildXmlYarnStockRecordsSearch(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnStockRecordsSearchColumns);
}

// Covers both kinds of stock record in one table: 17 fields common to the RK and CK tables, plus
// cRkPerson and cCkFactory, give 19, and the ten user fields bring it to 29. The date caption is
// the neutral "时间" because a row may be of either kind, with cType beside it. A field added to one
// of the record tables has to be added here as well if the search is to show it.
void BuildXmlYarnRkOrCkRecordsSearch(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnRkOrCkRecordsSearchColumns);
}

// Has the fields of the issue and return records except cYarnFactory, so 21 - 1 = 20, plus ten
// user fields. It does not use kYarnIssueHead or kYarnIssueTail, because cKuanhao stands last here
// and cMaker and cMemo are visible; changes to those arrays must be carried over by hand.
void BuildXmlYarnRecipientsOrReturnRdsSearch(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnRecipientsOrReturnRdsSearchColumns);
}

// Puts cColorCylinder before cColorInfo, the reverse of the other yarn tables, so columns should
// be found by field name and not by a position taken from one of those. There is no ID column, not
// even a hidden one.
void BuildXmlYarnMgnColorNameSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnColorNameSelectColumns);
}
