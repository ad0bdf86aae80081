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

// Tables without columns.
void BuildNoColumns(tag_GridCtrl_TableAtrri& attr);
