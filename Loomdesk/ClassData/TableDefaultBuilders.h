// The default-column builders of the registered table-style keys, and the
// registry that binds every key to its builder.
#pragma once

#include <span>

#include "GridCtrlTableAttri.h"
#include "GridCtrlTableAttributeOp.h"

struct TableDefaultEntry {
  const char16_t* key;
  CGridCtrlTableAttributeOp::Builder builder;  // null until the key's builder is written
};

// Every registered key, in registration order.
std::span<const TableDefaultEntry> TableDefaultRegistry();

// Orders, bundle tickets, piece-work send and receive, staff pay, customers.
void BuildXmlConfigWeavingOrderSearch(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeavingOrderSearch_ForBF(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAdvancedWeavingOrder(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeavingRd2(tag_GridCtrl_TableAtrri& attr);
void BuildXmlWeavingRd_ProductS(tag_GridCtrl_TableAtrri& attr);
void BuildXmlBarCodeMgn(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAdvancedBarCode(tag_GridCtrl_TableAtrri& attr);
void BuildXmlAdvancedWeavingXsm(tag_GridCtrl_TableAtrri& attr);
void BuildXmlTableWeightReceiver(tag_GridCtrl_TableAtrri& attr);
void BuildXmlConfigWeightReceiverSearch(tag_GridCtrl_TableAtrri& attr);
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

// Tables without columns.
void BuildNoColumns(tag_GridCtrl_TableAtrri& attr);
