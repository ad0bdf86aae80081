// Default columns of the yarn pick lists and loss rates, the finished-goods
// stock documents, the master-data pick lists, the money tables and the
// weave-order entry grids. Keys that share a table share its builder (see the
// registry).
#include "TableDefaultBuilders.h"
#include "TableFieldDictionary.h"

namespace {

// XmlYarnMgnWeaveOrderSelect: 4 columns
constexpr auto kXmlYarnMgnWeaveOrderSelectColumns =
    TableColumns({.width = 100, .fieldTable = u"WeavingOrderRd"},
                 {u"cWeaveOrder", u"cPihao", u"cKuanhao", Field(u"cCusName").Caption(u"发单方")});

// The supplier and stock columns of the yarn colour lists with stock.
constexpr TableColumnDef kYarnSupplier[] = {Field(u"cYarnFactory").Caption(u"供应商").Width(100)};
// The 80 beats the 130 of the dictionary and the 90 these lists set table-wide, because a column's
// own settings are applied last. Changing the caption or width here changes the three yarn colour
// lists with stock together.
constexpr TableColumnDef kYarnStock[] = {Field(u"fStockWeight").Caption(u"库存").Width(80)};

// XmlYarnMgnColorNameWithStockSelect: 8 columns
constexpr auto kXmlYarnMgnColorNameWithStockSelectColumns =
    TableColumns({.width = 90}, {u"cColorName", u"cColorCylinder", u"cColorInfo"}, kYarnSupplier,
                 {Field(u"cChengfen").Caption(u"成分").Width(100), Field(u"cShazhi").Width(100)}, kYarnStock,
                 {Field(u"cLocation").Width(80)});

// XmlYarnMgnColorCylinderWithStockSelect: 5 columns
constexpr auto kXmlYarnMgnColorCylinderWithStockSelectColumns =
    TableColumns({.width = 90}, {u"cColorCylinder", u"cColorName", u"cColorInfo"}, kYarnSupplier, kYarnStock);

// XmlYarnMgnColorInfoWithStockSelect: 5 columns
constexpr auto kXmlYarnMgnColorInfoWithStockSelectColumns =
    TableColumns({.width = 90}, {u"cColorInfo", u"cColorName", u"cColorCylinder"}, kYarnSupplier, kYarnStock);

// XmlYarnMgnColorCylinderSelect: 3 columns
constexpr auto kXmlYarnMgnColorCylinderSelectColumns =
    TableColumns({.width = 100}, {u"cColorCylinder", u"cColorName", u"cColorInfo"});

// XmlYarnMgnColorInfoSelect: 3 columns
constexpr auto kXmlYarnMgnColorInfoSelectColumns =
    TableColumns({.width = 100}, {u"cColorInfo", u"cColorName", u"cColorCylinder"});

// XmlImmediatePersonYarnLossRateLeft, XmlPersonYarnLossRateLeft: 2 columns
constexpr auto kPersonYarnLossRateLeftColumns =
    TableColumns({.width = 100}, {Field(u"cPersonName").Caption(u"员工姓名"), u"LossRate"});

// XmlWeaveOrderYarnLossRateLeft: 5 columns
constexpr auto kXmlWeaveOrderYarnLossRateLeftColumns =
    TableColumns({.width = 100}, {Field(u"cWeaveOrder").Width(135), u"LossRate", u"cKuanhao",
                                  Field(u"dFinishedDate").Caption(u"完结时间").Width(120),
                                  Field(u"dRecordDate").Caption(u"下单时间").Width(120)});

// The yarn operations behind a loss rate, after the order and staff columns.
constexpr TableColumnDef kYarnLossOperations[] = {
    Field(u"cColorName").Hidden(),
    Field(u"cColorCylinder").Hidden(),
    Field(u"cType").Width(120),
    Field(u"fWeight").Caption(u"重量"),
    Field(u"dDate").Caption(u"操作时间").Width(190),
    Field(u"cMaker").Caption(u"操作人").Hidden(),
    Field(u"cMemo").Caption(u"备注").Hidden(),
    Field(u"cKuanhao").Hidden(),
};
// The merged operations, after the order and staff columns.
constexpr TableColumnDef kYarnLossMergedOperations[] = {Field(u"cType").Width(120), Field(u"fWeight").Caption(u"重量"),
                                                        u"cKuanhao"};
// Kept as a list of its own so that a table can place it before or after the staff column: the
// staff detail table puts the person first, the other loss-rate tables on the right put the order
// first. The 135 overrides both the dictionary's 110 and the table-wide 100.
constexpr TableColumnDef kLossOrder[] = {Field(u"cWeaveOrder").Width(135)};
// The staff column: keyed by the staff modes as cPersonName, by the weave-order mode as cUserName.
constexpr TableColumnDef kLossPerson[] = {Field(u"cPersonName").Caption(u"员工姓名")};
// The caption is that of kLossPerson, so the user sees the same heading; only the field id
// differs. Swapping the two lists would build without complaint but bind the column to another
// field.
constexpr TableColumnDef kLossUser[] = {Field(u"cUserName").Caption(u"员工姓名")};

// XmlImmediatePersonYarnLossRateRight, XmlPersonYarnLossRateRight: 10 columns
constexpr auto kPersonYarnLossRateRightColumns =
    TableColumns({.width = 100}, kLossPerson, kLossOrder, kYarnLossOperations);

// XmlWeaveOrderYarnLossRateRight: 10 columns
constexpr auto kXmlWeaveOrderYarnLossRateRightColumns =
    TableColumns({.width = 100}, kLossOrder, kLossUser, kYarnLossOperations);

// XmlImmediatePersonYarnLossRateRightMergy, XmlPersonYarnLossRateRightMergy: 5 columns
constexpr auto kPersonYarnLossRateRightMergyColumns =
    TableColumns({.width = 100}, kLossOrder, kLossPerson, kYarnLossMergedOperations);

// XmlWeaveOrderYarnLossRateRightMergy: 5 columns
constexpr auto kXmlWeaveOrderYarnLossRateRightMergyColumns =
    TableColumns({.width = 100}, kLossOrder, kLossUser, kYarnLossMergedOperations);

// The lines of a stock document after the colour columns, up to the user's own fields.
constexpr TableColumnDef kDocumentLineAmounts[] = {
    u"cChiMa",
    Field(u"nJianshu").Caption(u"件数"),
    u"fWeightSingle",
    Field(u"fWeight").Caption(u"重量"),
    u"fPriceSingle",
    Field(u"fPrice").Caption(u"金额"),
    u"cKuanhao",
    Field(u"cKuanMemo").Hidden(),
    Field(u"cType").Hidden(),
    Field(u"cMaker").Caption(u"操作人").Hidden(),
    Field(u"cUserName").Caption(u"操作人名称").Hidden(),
    u"dOprateTime",
};

// The stock-in and stock-out lines (XML_TABLE_RKMGN, XML_TABLE_CKMGN): 35
// columns; the caption of the document number tells them apart.
consteval auto StockInOutLineColumns(const char16_t* documentCaption) {
  // The lists follow one another in column order, 12 + 12 + 10 + 1 = 35. Nineteen of them start
  // hidden: four in the first list, four among the amounts, the ten user fields and cYarnChengfen,
  // the last eleven through their dictionary entries. That leaves 16 columns shown, each 120 wide.
  return TableColumns(
      {.width = 120},
      {Field(u"ID").Hidden(), Field(u"cSFMgnCode").Caption(documentCaption), Field(u"cCode").Caption(u"加工单号"),
       Field(u"cBarCode").Caption(u"牌仔号").Hidden(), Field(u"cCusCode").Hidden(), u"cCusName", u"cMainClrName",
       u"cMainClrCylinder", Field(u"cMainClrInfo").Caption(u"主色颜色"), u"cMatchClrName",
       Field(u"cMatchClrCylinder").Hidden(), Field(u"cMatchClrInfo").Caption(u"配色颜色")},
      kDocumentLineAmounts, kUserDefinedFieldsTrailingBlank, {u"cYarnChengfen"});
}

// The shipping and return lines (XML_TABLE_FHMGN, XML_TABLE_THMGN): 34
// columns; the caption of the document number tells them apart.
consteval auto ShipReturnLineColumns(const char16_t* documentCaption) {
  // 12 + 12 + 10 = 34 columns, 16 of them shown. Unlike the stock-in and stock-out lines, both
  // colour-name columns keep their dictionary captions, cMatchClrInfo stands before cMatchClrName,
  // and there is no cYarnChengfen at the end.
  return TableColumns(
      {.width = 120},
      {Field(u"ID").Hidden(), Field(u"cSFMgnCode").Caption(documentCaption), Field(u"cCode").Caption(u"加工单号"),
       Field(u"cBarCode").Caption(u"牌仔号").Hidden(), Field(u"cCusCode").Hidden(), u"cCusName", u"cMainClrName",
       u"cMainClrCylinder", u"cMainClrInfo", u"cMatchClrInfo", u"cMatchClrName", Field(u"cMatchClrCylinder").Hidden()},
      kDocumentLineAmounts, kUserDefinedFieldsTrailingBlank);
}

// The caption has to be passed because the dictionary's cSFMgnCode is captioned as a shipping
// number, which would otherwise head this column. The call runs at compile time, so the constant
// holds finished specs.
constexpr auto kXML_TABLE_RKMGNColumns = StockInOutLineColumns(u"入库单号");
// Differs from kXML_TABLE_RKMGNColumns in the caption of cSFMgnCode alone; a change to the shared
// function reaches both tables.
constexpr auto kXML_TABLE_CKMGNColumns = StockInOutLineColumns(u"出库主单号");
// The caption passed equals the dictionary's own for cSFMgnCode, but the shared function takes one
// from each caller, so it is given here too.
constexpr auto kXML_TABLE_FHMGNColumns = ShipReturnLineColumns(u"发货单号");
// Same 34 columns as the shipping lines; only the second column, cSFMgnCode, has another heading.
constexpr auto kXML_TABLE_THMGNColumns = ShipReturnLineColumns(u"退货单号");

// XML_TABLE_SHMGN: 30 columns
constexpr auto kXML_TABLE_SHMGNColumns = TableColumns({.width = 120},
                                                      {u"ID",
                                                       Field(u"cSFMgnCode").Caption(u"收货单号"),
                                                       Field(u"cCode").Caption(u"加工单号"),
                                                       Field(u"cBarCode").Caption(u"牌仔号"),
                                                       u"cCusCode",
                                                       u"cMainClrName",
                                                       u"cMainClrCylinder",
                                                       u"cMainClrInfo",
                                                       u"cMatchClrInfo",
                                                       u"cMatchClrName",
                                                       u"cMatchClrCylinder",
                                                       u"cChiMa",
                                                       Field(u"nJianshu").Caption(u"件数"),
                                                       u"fWeightSingle",
                                                       Field(u"fWeight").Caption(u"重量"),
                                                       u"fPriceSingle",
                                                       Field(u"fPrice").Caption(u"金额"),
                                                       u"cKuanhao",
                                                       u"cKuanMemo",
                                                       u"cType"},
                                                      kUserDefinedFieldsTrailingBlank);

// SFMNG_SEARCH_LEFT: 10 columns
constexpr auto kSFMNG_SEARCH_LEFTColumns =
    TableColumns({.width = 120}, {u"cCode", Field(u"dDate").Caption(u"日期"), Field(u"cMaker").Caption(u"操作人"),
                                  Field(u"cUserName").Caption(u"操作人名称"), Field(u"cMemo").Caption(u"备注"),
                                  u"bIsCheck", u"cType", Field(u"cCusCode").Caption(u"客户编码").Hidden(),
                                  Field(u"cCusName").Caption(u"客户名称"), u"nSumJianshu"});

// SFMNG_SEARCH_LEFT_2: 9 columns
constexpr auto kSFMNG_SEARCH_LEFT_2Columns =
    TableColumns({.width = 120}, {u"cCode", Field(u"dDate").Caption(u"日期"), Field(u"cMaker").Caption(u"操作人"),
                                  Field(u"cUserName").Caption(u"操作人名称"), Field(u"cMemo").Caption(u"备注"),
                                  u"cCangKu", u"bIsCheck", u"cType", u"nSumJianshu"});

// FaDanFangSelect: 4 columns
constexpr auto kFaDanFangSelectColumns = TableColumns(
    {.width = 75},
    {u"cCusName", Field(u"cCusCode").Caption(u"发单方编码"), u"cCusPhone", Field(u"cCusMemo").Caption(u"说明")});

// XmlPersonInfoSelect: 3 columns
constexpr auto kXmlPersonInfoSelectColumns = TableColumns(
    {.width = 100, .fieldTable = u"Userinfo"}, {Field(u"cUserName").Caption(u"员工姓名"), u"cUserID", u"cUserMemo"});

// BarCodeSelect: 9 columns
constexpr auto kBarCodeSelectColumns =
    TableColumns({.width = 100}, {Field(u"ID").Hidden(), Field(u"cBarCode").Caption(u"条码"), u"cWeaveOrder",
                                  u"cMainClrName", Field(u"cChiMa").Width(70), u"cMainClrCylinder", u"cMatchClrName",
                                  u"cMatchClrCylinder", Field(u"nQuantity").Caption(u"件数")});

// FactorySelect: 4 columns
constexpr auto kFactorySelectColumns =
    TableColumns({}, {Field(u"cName").Caption(u"名称"), u"cUniqueUCode", u"cContactPerson", u"cContactPhone"});

// XmlDuiZhangMgn, 添加收入2: 4 columns
constexpr auto kXmlDuiZhangMgnColumns =
    TableColumns({.width = 90}, {Field(u"nType").Caption(u"付款类型"), Field(u"dPayDate").Width(120),
                                 Field(u"fMoney").Caption(u"金额"), Field(u"cType").Caption(u"类型")});

// XmlInComeMgnSearch: 12 columns
constexpr auto kXmlInComeMgnSearchColumns =
    TableColumns({.width = 90}, {Field(u"nType").Caption(u"费用归属"), Field(u"cType").Caption(u"类型"),
                                 Field(u"cCusName").Caption(u"收/付款人"), Field(u"dPayDate").Width(120),
                                 Field(u"cPayDetail").Width(120), Field(u"cMemo").Caption(u"备注"),
                                 Field(u"fMoney").Caption(u"金额"), Field(u"dDate").Caption(u"录入时间").Hidden(),
                                 Field(u"cMaker").Caption(u"录入人").Hidden(), Field(u"ID").Hidden(),
                                 Field(u"cUserName").Caption(u"录入人名").Hidden(), Field(u"nCusType").Width(150)});

// FaDanFangDuiZhang: 8 columns, each id its caption
constexpr auto kFaDanFangDuiZhangColumns = TableColumns(
    {}, {u"发单方编码", u"发单方名称", u"联系方式", u"期初余额", u"上期余额", u"收款金额", u"发货金额", u"本期余额"});

// XmlWeaveingOrderInput: 8 columns, all editable
constexpr auto kXmlWeaveingOrderInputColumns =
    TableColumns({.edit = 1}, {u"MainColor", u"MainColorInfo", u"MainColorNo", u"MatchColor", u"MatchColorInfo",
                               u"MatchColorNo", Field(u"gWeight").Sum(1), u"Marks"});

// XmlColorScale: 5 columns
constexpr auto kXmlColorScaleColumns =
    TableColumns({}, {u"cSewei", u"cSehao", u"cSeMing", Field(u"cPercent").Editable().NoFilter().Sum(1),
                      Field(u"weight").NoFilter().Sum(1)});

// XmlMaterialPreparation: 15 columns
constexpr auto kXmlMaterialPreparationColumns = TableColumns(
    {.width = 100}, {u"CODE", u"KUANHAO", Field(u"MainColor").Caption(u"色号"), u"ColorName", u"TotalNum", u"KuCunNum",
                     u"UseNum", u"UsedNum", u"NeedBuyNum", Field(u"REAL_CG").Editable(), Field(u"YarnPrice").Editable(),
                     u"BuyPrice", u"TotalPrice", Field(u"GH").Editable(), Field(u"CLR_LOCATION").Editable()});

// XmlDefectiveAndRework: 36 columns
constexpr auto kXmlDefectiveAndReworkColumns = TableColumns(
    {.width = 110},
    {Field(u"ID").Hidden(), u"cWeaveOrder", u"cProName", Field(u"cUserName").Hidden(), Field(u"cUserID").Hidden(),
     u"nNum", Field(u"dDate").Caption(u"录入日期"), u"cMainClrName", u"cMainClrCylinder", u"cMatchClrName",
     u"cMatchClrCylinder", Field(u"cMainClrInfo").Caption(u"主色颜色"), Field(u"cMatchClrInfo").Caption(u"配色颜色"),
     u"cChiMa", Field(u"nType").Caption(u"录入类型"), u"cReason"},
    {u"nProcessID", Field(u"cKuanhao").Hidden(), Field(u"cBarCode").Caption(u"条码").Hidden(),
     Field(u"fUnitPrice").Caption(u"工价").Hidden(), u"fTotalPrice", u"nFinishState", u"cFinishUserID",
     u"cFinishRemark", u"cFinishDate", u"cFinishUserName"},
    kUserDefinedFields);

// The finished-goods stock documents and their lists: sorting on, several
// rows selectable, no bars, rows 65 high in font 18.
constexpr TableDefaultSettings kStockDocumentSettings = kTallRowListSettings.With({.isMultiRowSelect = 1});

// Loss-rate operations: one row at a time, read-only.
constexpr TableDefaultSettings kLossRateRightSettings{.isMultiRowSelect = 0, .isEnableEdit = 0};

// Pick lists of one row, read-only.
constexpr TableDefaultSettings kSingleRowPickSettings{
    .isMultiRowSelect = 0, .IsMultiRowSelectNoLoseFocus = 0, .isWholeRowSelect = 1, .isEnableEdit = 0};

}  // namespace

// The table-wide width of 100 narrows cWeaveOrder and cKuanhao from the dictionary's 110. The
// columns also share one fieldTable value, set once for the table and not per column.
void BuildXmlYarnMgnWeaveOrderSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnWeaveOrderSelectColumns);
}

// Builds 3 + 1 + 2 + 1 + 1 = 8 columns. The first three take the table-wide 90, supplier,
// composition and yarn count set 100 for themselves, stock and location 80, which makes 730 in
// total.
void BuildXmlYarnMgnColorNameWithStockSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnColorNameWithStockSelectColumns);
}

// Holds the colour fields of the name list with the cylinder moved to the front, then the shared
// supplier and stock columns; composition, yarn count and location are left out. The widths add up
// to 3 x 90 + 100 + 80 = 450.
void BuildXmlYarnMgnColorCylinderWithStockSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnColorCylinderWithStockSelectColumns);
}

// Has the same five fields as the cylinder list, led by cColorInfo. The order in the constant is
// the order of the specs, so moving an id there moves the column.
void BuildXmlYarnMgnColorInfoWithStockSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnColorInfoWithStockSelectColumns);
}

// Without the supplier and stock lists the three colour fields remain, at the table-wide 100 and
// with their dictionary captions.
void BuildXmlYarnMgnColorCylinderSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnColorCylinderSelectColumns);
}

// Same three fields as the cylinder pick list; only their order differs, cColorInfo coming first.
void BuildXmlYarnMgnColorInfoSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlYarnMgnColorInfoSelectColumns);
}

// Serves both staff keys. cPersonName takes a fuller caption than the dictionary's, while LossRate
// is listed by its bare id and so keeps its dictionary caption.
void BuildXmlImmediatePersonYarnLossRateLeft(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kPersonYarnLossRateLeftColumns);
}

// The two dates are captioned anew and widened to 120, and the order number to 135; LossRate and
// cKuanhao stay at the table-wide 100, so the five columns take 575.
void BuildXmlWeaveOrderYarnLossRateLeft(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlWeaveOrderYarnLossRateLeftColumns);
}

// Ten columns, of which five are hidden: colour name, cylinder, operator, memo and style number.
// The zeros in kLossRateRightSettings are really stored, since ApplyTo asks whether the optional
// holds a value and not whether that value is nonzero.
void BuildXmlImmediatePersonYarnLossRateRight(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kPersonYarnLossRateRightColumns, kLossRateRightSettings);
}

// Uses the same eight operation columns as the staff table, but starts with the order and keys the
// staff column as cUserName. The data for this grid therefore has to be matched to cUserName, not
// cPersonName.
void BuildXmlWeaveOrderYarnLossRateRight(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlWeaveOrderYarnLossRateRightColumns, kLossRateRightSettings);
}

// Here the order comes before the person, the reverse of the unmerged staff table. Of the
// operations only type, weight and style number remain, and cKuanhao is shown although the detail
// table hides it.
void BuildXmlImmediatePersonYarnLossRateRightMergy(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kPersonYarnLossRateRightMergyColumns, kLossRateRightSettings);
}

// Differs from the merged staff table only in the id of its second column, cUserName in place of
// cPersonName.
void BuildXmlWeaveOrderYarnLossRateRightMergy(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlWeaveOrderYarnLossRateRightMergyColumns, kLossRateRightSettings);
}

// The columns are added first and the settings stored after them, as BuildDefaultTable does for
// each table passed to it. The settings constant is shared by all five document tables and the two
// search lists, so a change to it shows in seven grids.
void BuildXML_TABLE_RKMGN(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_RKMGNColumns, kStockDocumentSettings);
}

// Shares both its column function and its settings with the stock-in table, so the two grids
// differ in one heading only.
void BuildXML_TABLE_CKMGN(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_CKMGNColumns, kStockDocumentSettings);
}

// Does not use kDocumentLineAmounts: its own 20 columns are all shown, including ID, cBarCode,
// cKuanMemo and cType, which the other document tables hide. With the ten hidden user fields that
// makes 30. An edit to the shared amounts list does not reach this table.
void BuildXML_TABLE_SHMGN(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_SHMGNColumns, kStockDocumentSettings);
}

// The ten user fields are present from the start but hidden by their dictionary entries; the list
// used here changes their captions, not their visibility.
void BuildXML_TABLE_FHMGN(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_FHMGNColumns, kStockDocumentSettings);
}

// Built from the same function as the shipping lines, so a column added there appears in both
// grids.
void BuildXML_TABLE_THMGN(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXML_TABLE_THMGNColumns, kStockDocumentSettings);
}

// Nine of the ten columns are shown, cCusCode being hidden. cMemo, dDate and cMaker are captioned
// here because their dictionary captions are worded for other tables.
void BuildSFMNG_SEARCH_LEFT(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kSFMNG_SEARCH_LEFTColumns, kStockDocumentSettings);
}

// Drops the two customer columns and puts cCangKu before bIsCheck, which turns ten columns into
// nine.
void BuildSFMNG_SEARCH_LEFT_2(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kSFMNG_SEARCH_LEFT_2Columns, kStockDocumentSettings);
}

// Stores a single setting; the others stay empty optionals, so the attribute keeps whatever it
// held for them. The table-wide 75 also narrows cCusMemo, which the dictionary has at 120.
void BuildFaDanFangSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kFaDanFangSelectColumns, {.isShowSortBar = 1});
}

// Nine settings are stored, five of them as explicit zeros that overwrite what the attribute held.
// Row height and font are not named and stay untouched. Designated initializers must follow the
// order of the struct's members, so a new one has to go in its proper place or the build fails.
void BuildXmlPersonInfoSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlPersonInfoSelectColumns,
                    {.isAllowSort = 1,
                     .isShowTitleFilter = 0,
                     .isMultiRowSelect = 0,
                     .IsMultiRowSelectNoLoseFocus = 0,
                     .isShowSortBar = 1,
                     .isShowSumBar = 0,
                     .isWholeRowSelect = 1,
                     .isEnableDragCol = 0,
                     .isEnableEdit = 0});
}

// ID is a real column of the grid, only hidden, so it can be addressed by its id although the user
// does not see it. cChiMa at 70 is the one column that departs from the table-wide 100.
void BuildBarCodeSelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kBarCodeSelectColumns, kSingleRowPickSettings);
}

// With empty table-wide settings each column keeps its dictionary width, here 4 x 100 = 400. cName
// needs a caption of its own, since the dictionary's names a work process.
void BuildFactorySelect(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kFactorySelectColumns, kSingleRowPickSettings);
}

// dPayDate repeats the dictionary's 120 on purpose of effect: the table-wide 90 is applied after
// the dictionary, so without the repeat the column would be 90 wide.
void BuildXmlDuiZhangMgn(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlDuiZhangMgnColumns); }

// Seven of the twelve columns are shown. Four are hidden here and nCusType by its dictionary
// entry; its width of 150 is repeated because the table-wide 90 would replace it.
void BuildXmlInComeMgnSearch(tag_GridCtrl_TableAtrri& attr) { BuildDefaultTable(attr, kXmlInComeMgnSearchColumns); }

// Calls the two steps itself instead of BuildDefaultTable, because it has to hand AddTableColumns
// a start number. For an attribute with no columns that is 0 + 1 = 1; with three already there it
// is 4. The size is read before the call adds anything.
void BuildFaDanFangDuiZhang(tag_GridCtrl_TableAtrri& attr) {
  // Numbered after the columns the attribute already holds.
  AddTableColumns(attr, kFaDanFangDuiZhangColumns, static_cast<int>(attr.mapColumns.size()) + 1);
  // The tall-row settings are applied as they stand, without the isMultiRowSelect = 1 that the
  // stock documents add to them.
  kTallRowListSettings.ApplyTo(attr);
}

// Editing is set on two levels: .edit = 1 table-wide for the eight columns, and isEnableEdit for
// the table. In the same way gWeight carries Sum(1) while isShowSumBar turns on the bar.
void BuildXmlWeaveingOrderInput(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlWeaveingOrderInputColumns,
                    {.isShowSumBar = 1, .DataRowHeight = 32, .iDataRowFont = 20, .isEnableEdit = 1});
}

// Widths come from the dictionary, 150 + 250 + 3 x 100 = 700. Only cPercent is marked editable,
// and isEnableEdit is not named, so the attribute's own value stays. Both columns with Sum(1) are
// also marked NoFilter.
void BuildXmlColorScale(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(
      attr, kXmlColorScaleColumns,
      {.isAllowSort = 0, .isShowSumBar = 1, .DataRowHeight = 32, .iDataRowFont = 20, .isEnableDragCol = 0});
}

// Four of the fifteen columns are marked editable: REAL_CG, YarnPrice, GH and CLR_LOCATION. Row
// height and font match the colour scale and order entry grids; the sum bar is left as the
// attribute has it.
void BuildXmlMaterialPreparation(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlMaterialPreparationColumns,
                    {.isAllowSort = 0, .DataRowHeight = 32, .iDataRowFont = 20, .isEnableDragCol = 0});
}

// 16 + 10 + 10 = 36 columns, of which 13 are shown: three of the first list are hidden, and all of
// the second list and the user fields, some here and some by the dictionary. The user fields come
// from kUserDefinedFields, whose captions have no trailing blank.
void BuildXmlDefectiveAndRework(tag_GridCtrl_TableAtrri& attr) {
  BuildDefaultTable(attr, kXmlDefectiveAndReworkColumns);
}
