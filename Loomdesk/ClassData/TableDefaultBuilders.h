// The default-column builders of the registered table-style keys, and the
// registry that binds every key to its builder.
#pragma once

#include <optional>
#include <span>
#include <utility>

#include "GridCtrlTableAttri.h"
#include "GridCtrlTableAttributeOp.h"
#include "TableColumnDefs.h"

// One row of the registry. A table-style key also names the settings file, through
// TableAttrFileName, so changing a key's text makes existing files under the old name go unread.
struct TableDefaultEntry {
  // A bare pointer that owns nothing: the text has to live as long as the registry, as a string
  // literal does.
  const char16_t* key;
  // Several keys may carry the same builder, as the notes beside some declarations below show, so
  // a builder does not identify its key.
  CGridCtrlTableAttributeOp::Builder builder;
};

// Every registered key, in registration order.
std::span<const TableDefaultEntry> TableDefaultRegistry();
// The keys whose columns their pages build: known, without default columns.
std::span<const char16_t* const> PageBuiltTableKeys();

// Orders, bundle tickets, piece-work send and receive, staff pay, customers.
void BuildXmlConfigWeavingOrderSearch(tag_GridCtrl_TableAtrri& attr);
// Like its neighbours, it fills the attribute passed in and returns nothing, so a builder has no
// result by which to report a failure to its caller.
void BuildXmlConfigWeavingOrderSearch_ForBF(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAdvancedWeavingOrder(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeavingRd2(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeavingRd_ProductS(tag_GridCtrl_TableAtrri& attr);
void BuildXmlBarCodeMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAdvancedBarCode(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAdvancedWeavingXsm(tag_GridCtrl_TableAtrri& attr);
void BuildXmlTableWeightReceiver(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeightReceiverSearch(tag_GridCtrl_TableAtrri& attr);
// The first of five names ending in _Merage; the others carry the numbers 2 to 5, and there is no
// number 1.
void BuildXmlConfigWeightReceiverSearch_Merage(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeightReceiverSearch_Merage2(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeightReceiverSearch_Merage3(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeightReceiverSearch_Merage4(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeightReceiverSearch_Merage5(tag_GridCtrl_TableAtrri& attr);
void BuildStaffCurWork(tag_GridCtrl_TableAtrri& attr);
void BuildSalaryReportSum(tag_GridCtrl_TableAtrri& attr);
void BuildGonghaoAndName(tag_GridCtrl_TableAtrri& attr);
void BuildXmlCustomMgn(tag_GridCtrl_TableAtrri& attr);
void BuildCustomerNewSelect(tag_GridCtrl_TableAtrri& attr);
void BuildKeHuDuiZhang(tag_GridCtrl_TableAtrri& attr);
void BuildXmlKHDZ_FahuoDetail(tag_GridCtrl_TableAtrri& attr);
void BuildFahuoRecords(tag_GridCtrl_TableAtrri& attr);

// Production reports, goods received, finished-goods stock, order issuers, yarn stock.
void BuildXmlWeavingMultiInput(tag_GridCtrl_TableAtrri& attr);
void BuildXmlSRStatistics(tag_GridCtrl_TableAtrri& attr);
void BuildXMLEmployeeOutput(tag_GridCtrl_TableAtrri& attr);
void BuildShouhuoInputMgn(tag_GridCtrl_TableAtrri& attr);
void BuildShouhuoSearchLeft(tag_GridCtrl_TableAtrri& attr);
void BuildShouhuoSearchRight(tag_GridCtrl_TableAtrri& attr);
void BuildXmlReceiver(tag_GridCtrl_TableAtrri& attr);
void BuildXMLCONFIG_FZDReport(tag_GridCtrl_TableAtrri& attr);
void BuildXMLCONFIG_FZDReport2(tag_GridCtrl_TableAtrri& attr);
void BuildKuCunSearch(tag_GridCtrl_TableAtrri& attr);
void BuildKuCunSearch2(tag_GridCtrl_TableAtrri& attr);
void BuildXmlFaDanFangMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnRecordRK(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnRecordCK(tag_GridCtrl_TableAtrri& attr);
void BuildXmlSendAndReceiveRecord(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnRecipientsRecord(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnReturnRecord(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnStockRecordsSearch(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnRkOrCkRecordsSearch(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnRecipientsOrReturnRdsSearch(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnColorNameSelect(tag_GridCtrl_TableAtrri& attr);

// Yarn pick lists and loss rates, stock documents, master-data pick lists, money, weave-order entry.
void BuildXmlYarnMgnWeaveOrderSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnColorNameWithStockSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnColorCylinderWithStockSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnColorInfoWithStockSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnColorCylinderSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnColorInfoSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlImmediatePersonYarnLossRateLeft(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeaveOrderYarnLossRateLeft(tag_GridCtrl_TableAtrri& attr);
void BuildXmlImmediatePersonYarnLossRateRight(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeaveOrderYarnLossRateRight(tag_GridCtrl_TableAtrri& attr);
void BuildXmlImmediatePersonYarnLossRateRightMergy(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeaveOrderYarnLossRateRightMergy(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_RKMGN(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_CKMGN(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_SHMGN(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_FHMGN(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_THMGN(tag_GridCtrl_TableAtrri& attr);
void BuildSFMNG_SEARCH_LEFT(tag_GridCtrl_TableAtrri& attr);
void BuildSFMNG_SEARCH_LEFT_2(tag_GridCtrl_TableAtrri& attr);
void BuildFaDanFangSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlPersonInfoSelect(tag_GridCtrl_TableAtrri& attr);
void BuildBarCodeSelect(tag_GridCtrl_TableAtrri& attr);
void BuildFactorySelect(tag_GridCtrl_TableAtrri& attr);
void BuildXmlDuiZhangMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXmlInComeMgnSearch(tag_GridCtrl_TableAtrri& attr);
void BuildFaDanFangDuiZhang(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeaveingOrderInput(tag_GridCtrl_TableAtrri& attr);
void BuildXmlColorScale(tag_GridCtrl_TableAtrri& attr);
void BuildXmlMaterialPreparation(tag_GridCtrl_TableAtrri& attr);
void BuildXmlDefectiveAndRework(tag_GridCtrl_TableAtrri& attr);

// Materials, colours, stock taking, batch barcodes, settlements, machines.
void BuildXmlColorMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnStockWarn(tag_GridCtrl_TableAtrri& attr);
// One builder for two keys, so a column changed here changes the default of both grids.
void BuildYarnBatchInput(tag_GridCtrl_TableAtrri& attr);  // 纱线批量入库, 纱线批量出库
void BuildSeHaoSelect(tag_GridCtrl_TableAtrri& attr);
void BuildSeHaoMultiSelect(tag_GridCtrl_TableAtrri& attr);
// Also shared by two keys: a column meant for only one of them needs a builder of its own.
void BuildXML_TABLE_FuliaoRK(tag_GridCtrl_TableAtrri& attr);  // XML_TABLE_FuliaoRK, XML_TABLE_FuliaoCK
void BuildXML_TABLE_FuliaoMgn(tag_GridCtrl_TableAtrri& attr);
void BuildKCPD_LEFT(tag_GridCtrl_TableAtrri& attr);
void BuildKCPD_RIGHT(tag_GridCtrl_TableAtrri& attr);
void BuildKCPD_INPUT(tag_GridCtrl_TableAtrri& attr);
// The barcode grid of batch stock moves, with the caption of its column UnReceipt.
void BuildStockBarCodeGrid(tag_GridCtrl_TableAtrri& attr, const CString& unReceiptCaption);
void BuildReportGx(tag_GridCtrl_TableAtrri& attr);
void BuildxmlWeaveOrderCheck(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MultiBarCode_Weav(tag_GridCtrl_TableAtrri& attr);
void BuildXML_STYLE_DETAIL_FILE(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_BF_STYLE(tag_GridCtrl_TableAtrri& attr);
// The keys of this builder and the next two differ only in how many 1s end them (报表1, 报表11,
// 报表111), so check the whole text when binding one.
void BuildPieceRateStatementByOrder(tag_GridCtrl_TableAtrri& attr);       // 工价结算单报表1
void BuildPieceRateStatementByColourSize(tag_GridCtrl_TableAtrri& attr);  // 工价结算单报表11
void BuildPieceRateStatementByTransfer(tag_GridCtrl_TableAtrri& attr);    // 工价结算单报表111
// Shared across two kinds of statement, the piece-rate one and the shipping one. Their first
// reports do not share: each has its own builder, so only the second reports change together.
void BuildStatementItems(tag_GridCtrl_TableAtrri& attr);           // 工价结算单报表2, 发货结算单报表2
void BuildShipStatementDetails(tag_GridCtrl_TableAtrri& attr);     // 发货结算单报表1
// Serves two keys of different pages, so a column changed for the saved statements also appears in
// the default of 添加收入1.
void BuildSavedStatements(tag_GridCtrl_TableAtrri& attr);          // 结算单记录1, 添加收入1
// The 结算单记录 keys are not declared in number order: 1 belongs to BuildSavedStatements above, 3 and
// 5 stand here, and 2 follows at BuildSettleRecordTickets.
void BuildSettleRecordShipDetails(tag_GridCtrl_TableAtrri& attr);  // 结算单记录3
void BuildSettleRecordItems(tag_GridCtrl_TableAtrri& attr);        // 结算单记录5
void BuildXMLCusReconciliation(tag_GridCtrl_TableAtrri& attr);
void BuildSettleRecordTickets(tag_GridCtrl_TableAtrri& attr);  // 结算单记录2
void BuildxmlTableWorkLog(tag_GridCtrl_TableAtrri& attr);
void BuildXml_Table_DeviceMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAddCM(tag_GridCtrl_TableAtrri& attr);
void BuildXml_Table_Aps_DeviceMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXMl_Aps_Not_Machine(tag_GridCtrl_TableAtrri& attr);
void BuildXMl_Aps_Machine(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_XGORDER_GRID(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TASK_GRID(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_FILE_GIRD(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_BF_UCODE(tag_GridCtrl_TableAtrri& attr);
void BuildxmlProductionScheduleMain(tag_GridCtrl_TableAtrri& attr);

// Accessory and yarn stock, transfers, production, partners, staff, system.
void BuildXML_TABLE_FuliaoStock(tag_GridCtrl_TableAtrri& attr);
void BuildXML_TABLE_FULIAO_STOCK_RECORDS(tag_GridCtrl_TableAtrri& attr);
void BuildXML_YARNKUCUN_DETAIL(tag_GridCtrl_TableAtrri& attr);
void BuildXML_YARN_RECIPIENTS_INFO(tag_GridCtrl_TableAtrri& attr);
void BuildXmlYarnMgnRecordSale(tag_GridCtrl_TableAtrri& attr);
// Has a builder of its own, while the two other batch keys, 纱线批量入库 and 纱线批量出库, share
// BuildYarnBatchInput; a change there does not come here by itself.
void BuildYarnBatchSale(tag_GridCtrl_TableAtrri& attr);  // 纱线批量销售
void BuildXML_SUPPLIER_POP(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MATERIALCUS_POP(tag_GridCtrl_TableAtrri& attr);
void BuildKCPROINVTRANS(tag_GridCtrl_TableAtrri& attr);
// Numbers 1 and 2 of this name, the first without a digit, are declared with the finished-goods
// stock builders further up.
void BuildKuCunSearch3(tag_GridCtrl_TableAtrri& attr);
void BuildKCPROINVTRANS_RECORD(tag_GridCtrl_TableAtrri& attr);
// Differs from the declaration before it by the final S alone. Both have the same signature, so
// the compiler accepts one in place of the other.
void BuildKCPROINVTRANS_RECORDS(tag_GridCtrl_TableAtrri& attr);
void BuildXML_KCKUANHAO_SEL(tag_GridCtrl_TableAtrri& attr);
// The first of five declarations that differ in their suffix; BuildXML_MultiBarCode_Weav, with the
// same stem, stands in the group above.
void BuildXML_MultiBarCode_RK(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MultiBarCode_CK(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MultiBarCode_SH(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MultiBarCode_FH(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MultiBarCode_TH(tag_GridCtrl_TableAtrri& attr);
void BuildXML_PRODUCT_DETAIL(tag_GridCtrl_TableAtrri& attr);
// Continues BuildXMLCONFIG_FZDReport and BuildXMLCONFIG_FZDReport2, which are declared with the
// production reports.
void BuildXMLCONFIG_FZDReport3(tag_GridCtrl_TableAtrri& attr);
void BuildReplayPaizai(tag_GridCtrl_TableAtrri& attr);
void BuildXML_REPLAY_XMS_ATTRI(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAddJianshuRecords(tag_GridCtrl_TableAtrri& attr);
void BuildXML_WEIGHTRECEIVESF_SUM(tag_GridCtrl_TableAtrri& attr);
void BuildXML_STYLEMGN_DETAIL(tag_GridCtrl_TableAtrri& attr);
void BuildXMLCONFIG_FZDShowDetail(tag_GridCtrl_TableAtrri& attr);
void BuildXML_KUANHAO_SEL(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MULTI_KUANHAO(tag_GridCtrl_TableAtrri& attr);
void BuildXmlPDPrint(tag_GridCtrl_TableAtrri& attr);
void BuildXML_KANBANGDETAIL_RECORDGRID(tag_GridCtrl_TableAtrri& attr);
void BuildSalaryMergyReport(tag_GridCtrl_TableAtrri& attr);
void BuildXML_SUPPLIER_MGN(tag_GridCtrl_TableAtrri& attr);
void BuildXML_SUPPLIER_RECONCILIATION(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MATERIALCUS_MGN(tag_GridCtrl_TableAtrri& attr);
void BuildXML_MATERIALCUS_RECONCILIATION(tag_GridCtrl_TableAtrri& attr);
// A separate builder from BuildXMLCusReconciliation, which is declared in the group above.
void BuildXMLCusReconciliation_Detail(tag_GridCtrl_TableAtrri& attr);
void BuildTABLE_PAYINPUT_SEL(tag_GridCtrl_TableAtrri& attr);
void BuildFukuanRenSelect(tag_GridCtrl_TableAtrri& attr);
void BuildXML_PAYROLLREPORTVIEW_MERAGESTYLE(tag_GridCtrl_TableAtrri& attr);
void BuildStaffMgnReminder(tag_GridCtrl_TableAtrri& attr);
void BuildTableStyle(tag_GridCtrl_TableAtrri& attr);
void BuildTableOperateLog(tag_GridCtrl_TableAtrri& attr);
void BuildXMLCodeRule(tag_GridCtrl_TableAtrri& attr);

// Tables without columns.
void BuildNoColumns(tag_GridCtrl_TableAtrri& attr);

// Table settings that a builder stores after its columns, each it sets stored
// even where it equals the attribute's default; the ones it leaves unset stay
// as the attribute holds them.
struct TableDefaultSettings {
  // Unset and 0 are different here: 0 is stored as a value, unset leaves the attribute's field
  // alone. Lists such as kTallRowListSettings name the members in designated initializers, which
  // C++ accepts only in declaration order, so moving a member breaks them. The flags should be 0
  // or 1, because ParseFlag reads any other nonzero number back as 1.
  std::optional<BYTE> isAllowSort = std::nullopt;
  std::optional<BYTE> isShowTitleFilter = std::nullopt;
  std::optional<BYTE> isMultiRowSelect = std::nullopt;
  std::optional<BYTE> IsMultiRowSelectNoLoseFocus = std::nullopt;
  std::optional<BYTE> isShowSortBar = std::nullopt;
  std::optional<BYTE> isShowSumBar = std::nullopt;
  std::optional<BYTE> isWholeRowSelect = std::nullopt;
  // A byte, like the attribute's field, so 255 is the largest height. The settings file gives it
  // back as a number and not as a flag: 65 is written and read as 65.
  std::optional<BYTE> DataRowHeight = std::nullopt;
  // Also a number and not a flag; ReadTableSetting takes it through ParseByte, so the font value
  // survives a write and a read.
  std::optional<BYTE> iDataRowFont = std::nullopt;
  std::optional<BYTE> isEnableDragCol = std::nullopt;
  std::optional<BYTE> isEnableEdit = std::nullopt;
  // The settings file has no element for this one, so a value set here reaches only the attribute
  // in memory. A member added to this struct also needs a row in kTableDefaultSettingFields, since
  // With copies nothing over that the table does not list.
  std::optional<BYTE> isEnableHideCol = std::nullopt;

  // These settings with the ones more sets in their place.
  constexpr TableDefaultSettings With(const TableDefaultSettings& more) const;
  // Changes only the attribute; these settings stay as they are, so one constant can serve many
  // tables.
  void ApplyTo(tag_GridCtrl_TableAtrri& attr) const;
};

// Each setting with the attribute field it is stored in.
inline constexpr std::pair<std::optional<BYTE> TableDefaultSettings::*, BYTE tag_GridCtrl_TableAtrri::*>
    kTableDefaultSettingFields[] = {
        {&TableDefaultSettings::isAllowSort, &tag_GridCtrl_TableAtrri::isAllowSort},
        {&TableDefaultSettings::isShowTitleFilter, &tag_GridCtrl_TableAtrri::isShowTitleFilter},
        {&TableDefaultSettings::isMultiRowSelect, &tag_GridCtrl_TableAtrri::isMultiRowSelect},
        {&TableDefaultSettings::IsMultiRowSelectNoLoseFocus, &tag_GridCtrl_TableAtrri::IsMultiRowSelectNoLoseFocus},
        {&TableDefaultSettings::isShowSortBar, &tag_GridCtrl_TableAtrri::isShowSortBar},
        {&TableDefaultSettings::isShowSumBar, &tag_GridCtrl_TableAtrri::isShowSumBar},
        {&TableDefaultSettings::isWholeRowSelect, &tag_GridCtrl_TableAtrri::isWholeRowSelect},
        {&TableDefaultSettings::DataRowHeight, &tag_GridCtrl_TableAtrri::DataRowHeight},
        {&TableDefaultSettings::iDataRowFont, &tag_GridCtrl_TableAtrri::iDataRowFont},
        {&TableDefaultSettings::isEnableDragCol, &tag_GridCtrl_TableAtrri::isEnableDragCol},
        {&TableDefaultSettings::isEnableEdit, &tag_GridCtrl_TableAtrri::isEnableEdit},
        {&TableDefaultSettings::isEnableHideCol, &tag_GridCtrl_TableAtrri::isEnableHideCol},
};

// Defined after the field table because its loop runs over it. Being constexpr, it lets a table
// derive its settings from a shared constant at compile time:
// kTallRowListSettings.With({.DataRowHeight = 40}) has rows of 40 and still has sorting on and
// font 18.
constexpr TableDefaultSettings TableDefaultSettings::With(const TableDefaultSettings& more) const {
  // Starts from a copy, so neither operand changes and what `more` leaves unset keeps this
  // object's value.
  TableDefaultSettings all = *this;
  // The test asks whether a setting is set, not whether it is nonzero: an isAllowSort of 0 in
  // `more` replaces a 1. There is no way to turn a set value back into an unset one through With.
  for (const auto& [setting, field] : kTableDefaultSettingFields)
    if (more.*setting) all.*setting = more.*setting;
  return all;
}

// Adds the columns numbered from 1 in their order, then stores the settings.
void BuildDefaultTable(tag_GridCtrl_TableAtrri& attr, std::span<const TableColumnSpec> columns,
                       const TableDefaultSettings& settings = {});

// Lists of tall rows (accessories and their stock, finished-goods stock, staff
// output): sorting on, no filters or bars, single whole-row selection, rows of
// 65 with font 18.
inline constexpr TableDefaultSettings kTallRowListSettings{
    .isAllowSort = 1,
    .isShowTitleFilter = 0,
    .isMultiRowSelect = 0,
    .IsMultiRowSelectNoLoseFocus = 0,
    .isShowSortBar = 0,
    .isShowSumBar = 0,
    .isWholeRowSelect = 1,
    .DataRowHeight = 65,
    .iDataRowFont = 18,
};
