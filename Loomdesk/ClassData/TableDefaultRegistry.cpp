// The registry of table-style keys: every key with its default-column builder,
// in registration order. A key that shares another key's builder names that
// builder.
#include "TableDefaultBuilders.h"

void BuildNoColumns(tag_GridCtrl_TableAtrri&) {}

namespace {

constexpr TableDefaultEntry kRegistry[] = {
    {u"TableStyle", &BuildTableStyle},                                    // 1
    {u"TableOperateLog", &BuildTableOperateLog},                          // 2
    {u"SalaryReport", &BuildXmlConfigWeightReceiverSearch},               // 3, builder of XmlConfigWeightReceiverSearch
    {u"SalaryReportSum", &BuildSalaryReportSum},                          // 4
    {u"StaffMgnReminder", &BuildStaffMgnReminder},                        // 5
    {u"TABLE_PAYINPUT_SEL", &BuildTABLE_PAYINPUT_SEL},                    // 6
    {u"StaffCurWork", &BuildStaffCurWork},                                // 7
    {u"XMLCodeRule", &BuildXMLCodeRule},                                  // 8
    {u"XmlCustomMgn", &BuildXmlCustomMgn},                                // 9
    {u"KeHuDuiZhang", &BuildKeHuDuiZhang},                                // 10
    {u"XmlConfigWeavingOrderSearch", &BuildXmlConfigWeavingOrderSearch},  // 11
    {u"XmlConfigWeavingOrderSearch_ForBF", &BuildXmlConfigWeavingOrderSearch_ForBF},            // 12
    {u"XmlWeavingRd2", &BuildXmlWeavingRd2},                                                    // 13
    {u"XmlWeavingRd_ProductS", &BuildXmlWeavingRd_ProductS},                                    // 14
    {u"XmlWeavingMultiInput", &BuildXmlWeavingMultiInput},                                      // 15
    {u"XmlSRStatistics", &BuildXmlSRStatistics},                                                // 16
    {u"XmlBarCodeMgn", &BuildXmlBarCodeMgn},                                                    // 17
    {u"XmlAdvancedWeavingOrder", &BuildXmlAdvancedWeavingOrder},                                // 18
    {u"XmlAdvancedBarCode", &BuildXmlAdvancedBarCode},                                          // 19
    {u"XmlAdvancedWeavingXsm", &BuildXmlAdvancedWeavingXsm},                                    // 20
    {u"XmlConfigWeightReceiverSearch", &BuildXmlConfigWeightReceiverSearch},                    // 21
    {u"XmlConfigWeightReceiverSearch_Merage", &BuildXmlConfigWeightReceiverSearch_Merage},      // 22
    {u"XmlConfigWeightReceiverSearch_Merage2", &BuildXmlConfigWeightReceiverSearch_Merage2},    // 23
    {u"XmlConfigWeightReceiverSearch_Merage3", &BuildXmlConfigWeightReceiverSearch_Merage3},    // 24
    {u"XmlConfigWeightReceiverSearch_Merage4", &BuildXmlConfigWeightReceiverSearch_Merage4},    // 25
    {u"XmlConfigWeightReceiverSearch_Merage5", &BuildXmlConfigWeightReceiverSearch_Merage5},    // 26
    {u"GonghaoAndName", &BuildGonghaoAndName},                                                  // 27
    {u"XmlKHDZ_FahuoDetail", &BuildXmlKHDZ_FahuoDetail},                                        // 28
    {u"XmlTableWeightReceiver", &BuildXmlTableWeightReceiver},                                  // 29
    {u"CustomerNewSelect", &BuildCustomerNewSelect},                                            // 30
    {u"FahuoRecords", &BuildFahuoRecords},                                                      // 31
    {u"XMLEmployeeOutput", &BuildXMLEmployeeOutput},                                            // 32
    {u"ShouhuoInputMgn", &BuildShouhuoInputMgn},                                                // 33
    {u"ShouhuoSearchLeft", &BuildShouhuoSearchLeft},                                            // 34
    {u"ShouhuoSearchRight", &BuildShouhuoSearchRight},                                          // 35
    {u"XmlReceiver", &BuildXmlReceiver},                                                        // 36
    {u"XMLCONFIG_FZDReport", &BuildXMLCONFIG_FZDReport},                                        // 37
    {u"XMLCONFIG_FZDReport2", &BuildXMLCONFIG_FZDReport2},                                      // 38
    {u"KuCunSearch", &BuildKuCunSearch},                                                        // 39
    {u"KuCunSearch2", &BuildKuCunSearch2},                                                      // 40
    {u"XmlFaDanFangMgn", &BuildXmlFaDanFangMgn},                                                // 41
    {u"XmlYarnMgnRecordRK", &BuildXmlYarnMgnRecordRK},                                          // 42
    {u"XmlYarnMgnRecordCK", &BuildXmlYarnMgnRecordCK},                                          // 43
    {u"XmlSendAndReceiveRecord", &BuildXmlSendAndReceiveRecord},                                // 44
    {u"XmlYarnRecipientsRecord", &BuildXmlYarnRecipientsRecord},                                // 45
    {u"XmlYarnReturnRecord", &BuildXmlYarnReturnRecord},                                        // 46
    {u"XmlYarnStockRecordsSearch", &BuildXmlYarnStockRecordsSearch},                            // 47
    {u"XmlYarnRkOrCkRecordsSearch", &BuildXmlYarnRkOrCkRecordsSearch},                          // 48
    {u"XmlYarnRecipientsOrReturnRdsSearch", &BuildXmlYarnRecipientsOrReturnRdsSearch},          // 49
    {u"XmlYarnMgnColorNameSelect", &BuildXmlYarnMgnColorNameSelect},                            // 50
    {u"XmlYarnMgnColorCylinderSelect", &BuildXmlYarnMgnColorCylinderSelect},                    // 51
    {u"XmlYarnMgnColorInfoSelect", &BuildXmlYarnMgnColorInfoSelect},                            // 52
    {u"XmlYarnMgnColorNameWithStockSelect", &BuildXmlYarnMgnColorNameWithStockSelect},          // 53
    {u"XmlYarnMgnColorCylinderWithStockSelect", &BuildXmlYarnMgnColorCylinderWithStockSelect},  // 54
    {u"XmlYarnMgnColorInfoWithStockSelect", &BuildXmlYarnMgnColorInfoWithStockSelect},          // 55
    {u"XmlYarnMgnWeaveOrderSelect", &BuildXmlYarnMgnWeaveOrderSelect},                          // 56
    {u"FaDanFangSelect", &BuildFaDanFangSelect},                                                // 57
    {u"FaDanFangDuiZhang", &BuildFaDanFangDuiZhang},                                            // 58
    {u"XML_TABLE_RKMGN", &BuildXML_TABLE_RKMGN},                                                // 59
    {u"XML_TABLE_CKMGN", &BuildXML_TABLE_CKMGN},                                                // 60
    {u"XML_TABLE_SHMGN", &BuildXML_TABLE_SHMGN},                                                // 61
    {u"XML_TABLE_FHMGN", &BuildXML_TABLE_FHMGN},                                                // 62
    {u"XML_TABLE_THMGN", &BuildXML_TABLE_THMGN},                                                // 63
    {u"SFMNG_SEARCH_LEFT", &BuildSFMNG_SEARCH_LEFT},                                            // 64
    {u"SFMNG_SEARCH_LEFT_2", &BuildSFMNG_SEARCH_LEFT_2},                                        // 65
    {u"XmlImmediatePersonYarnLossRateRight", &BuildXmlImmediatePersonYarnLossRateRight},        // 66
    {u"XmlImmediatePersonYarnLossRateLeft", &BuildXmlImmediatePersonYarnLossRateLeft},          // 67
    {u"XmlPersonYarnLossRateLeft",
     &BuildXmlImmediatePersonYarnLossRateLeft},  // 68, builder of XmlImmediatePersonYarnLossRateLeft
    {u"XmlPersonYarnLossRateRight",
     &BuildXmlImmediatePersonYarnLossRateRight},  // 69, builder of XmlImmediatePersonYarnLossRateRight
    {u"XmlWeaveOrderYarnLossRateLeft", &BuildXmlWeaveOrderYarnLossRateLeft},                        // 70
    {u"XmlWeaveOrderYarnLossRateRight", &BuildXmlWeaveOrderYarnLossRateRight},                      // 71
    {u"XmlImmediatePersonYarnLossRateRightMergy", &BuildXmlImmediatePersonYarnLossRateRightMergy},  // 72
    {u"XmlPersonYarnLossRateRightMergy",
     &BuildXmlImmediatePersonYarnLossRateRightMergy},  // 73, builder of XmlImmediatePersonYarnLossRateRightMergy
    {u"XmlWeaveOrderYarnLossRateRightMergy", &BuildXmlWeaveOrderYarnLossRateRightMergy},  // 74
    {u"BarCodeSelect", &BuildBarCodeSelect},                                              // 75
    {u"XmlStaffWorkInfo", &BuildXmlBarCodeMgn},                       // 76, builder of XmlBarCodeMgn
    {u"FactorySelect", &BuildFactorySelect},                          // 77
    {u"XmlPersonInfoSelect", &BuildXmlPersonInfoSelect},              // 78
    {u"XmlDuiZhangMgn", &BuildXmlDuiZhangMgn},                        // 79
    {u"XmlInComeMgnSearch", &BuildXmlInComeMgnSearch},                // 80
    {u"XmlWeaveingOrderInput", &BuildXmlWeaveingOrderInput},          // 81
    {u"XmlDefectiveAndRework", &BuildXmlDefectiveAndRework},          // 82
    {u"XmlColorScale", &BuildXmlColorScale},                          // 83
    {u"XmlMaterialPreparation", &BuildXmlMaterialPreparation},        // 84
    {u"XmlColorMgn", &BuildXmlColorMgn},                              // 85
    {u"XmlYarnStockWarn", &BuildXmlYarnStockWarn},                    // 86
    {u"ReportGx", &BuildReportGx},                                    // 87
    {u"Xml_Table_DeviceMgn", &BuildXml_Table_DeviceMgn},              // 88
    {u"XmlAddCM", &BuildXmlAddCM},                                    // 89
    {u"Xml_Table_Aps_DeviceMgn", &BuildXml_Table_Aps_DeviceMgn},      // 90
    {u"XMl_Aps_Not_Machine", &BuildXMl_Aps_Not_Machine},              // 91
    {u"XMl_Aps_Machine", &BuildXMl_Aps_Machine},                      // 92
    {u"纱线批量入库", &BuildYarnBatchInput},                          // 93
    {u"纱线批量出库", &BuildYarnBatchInput},                          // 94, builder of 纱线批量入库
    {u"工价结算单报表1", &BuildPieceRateStatementByOrder},            // 95
    {u"工价结算单报表11", &BuildPieceRateStatementByColourSize},      // 96
    {u"工价结算单报表111", &BuildPieceRateStatementByTransfer},       // 97
    {u"工价结算单报表2", &BuildStatementItems},                       // 98
    {u"发货结算单报表1", &BuildShipStatementDetails},                 // 99
    {u"发货结算单报表2", &BuildStatementItems},                       // 100, builder of 工价结算单报表2
    {u"结算单记录1", &BuildSavedStatements},                          // 101
    {u"结算单记录2", &BuildSettleRecordTickets},                      // 102
    {u"结算单记录3", &BuildSettleRecordShipDetails},                  // 103
    {u"结算单记录4", &BuildNoColumns},                                // 104, no columns
    {u"结算单记录5", &BuildSettleRecordItems},                        // 105
    {u"SeHaoSelect", &BuildSeHaoSelect},                              // 106
    {u"SeHaoMultiSelect", &BuildSeHaoMultiSelect},                    // 107
    {u"XML_TABLE_XGORDER_GRID", &BuildXML_TABLE_XGORDER_GRID},        // 108
    {u"XML_TABLE_WFXL_GRID", &BuildNoColumns},                        // 109, no columns
    {u"XML_TASK_GRID", &BuildXML_TASK_GRID},                          // 110
    {u"XML_TABLE_FILE_GIRD", &BuildXML_TABLE_FILE_GIRD},              // 111
    {u"添加收入1", &BuildSavedStatements},                            // 112, builder of 结算单记录1
    {u"添加收入2", &BuildXmlDuiZhangMgn},                             // 113, builder of XmlDuiZhangMgn
    {u"XML_TABLE_BF_UCODE", &BuildXML_TABLE_BF_UCODE},                // 114
    {u"XML_TABLE_BF_STYLE", &BuildXML_TABLE_BF_STYLE},                // 115
    {u"xmlProductionScheduleMain", &BuildxmlProductionScheduleMain},  // 116
    {u"XML_STYLE_DETAIL_FILE", &BuildXML_STYLE_DETAIL_FILE},          // 117
    {u"xmlWeaveOrderCheck", &BuildxmlWeaveOrderCheck},                // 118
    {u"XML_MultiBarCode_Weav", &BuildXML_MultiBarCode_Weav},          // 119
    {u"XMLCusReconciliation", &BuildXMLCusReconciliation},            // 120
    {u"xmlTableWorkLog", &BuildxmlTableWorkLog},                      // 121
    {u"KCPD_LEFT", &BuildKCPD_LEFT},                                  // 122
    {u"KCPD_RIGHT", &BuildKCPD_RIGHT},                                // 123
    {u"KCPD_INPUT", &BuildKCPD_INPUT},                                // 124
    {u"XML_MultiBarCode_RK", &BuildXML_MultiBarCode_RK},      // 125, the shared ticket builder with "未入库数量"
    {u"XML_MultiBarCode_CK", &BuildXML_MultiBarCode_CK},      // 126, the shared ticket builder with "未出库数量"
    {u"XML_MultiBarCode_SH", &BuildXML_MultiBarCode_SH},      // 127, the shared ticket builder with "未收货数量"
    {u"XML_MultiBarCode_FH", &BuildXML_MultiBarCode_FH},      // 128, the shared ticket builder with "未发货数量"
    {u"XML_MultiBarCode_TH", &BuildXML_MultiBarCode_TH},      // 129, the shared ticket builder with "未退货数量"
    {u"XML_TABLE_FuliaoRK", &BuildXML_TABLE_FuliaoRK},        // 130
    {u"XML_TABLE_FuliaoCK", &BuildXML_TABLE_FuliaoRK},        // 131, builder of XML_TABLE_FuliaoRK
    {u"XML_TABLE_FuliaoMgn", &BuildXML_TABLE_FuliaoMgn},      // 132
    {u"XML_TABLE_FuliaoStock", &BuildXML_TABLE_FuliaoStock},  // 133
    {u"XML_TABLE_FULIAO_STOCK_RECORDS", &BuildXML_TABLE_FULIAO_STOCK_RECORDS},        // 134
    {u"XML_PAYROLLREPORTVIEW_MERAGESTYLE", &BuildXML_PAYROLLREPORTVIEW_MERAGESTYLE},  // 135
    {u"XmlPDPrint", &BuildXmlPDPrint},                                                // 136
    {u"XML_KUANHAO_SEL", &BuildXML_KUANHAO_SEL},                                      // 137
    {u"ReplayPaizai", &BuildReplayPaizai},                                            // 138
    {u"XML_KANBANGDETAIL_RECORDGRID", &BuildXML_KANBANGDETAIL_RECORDGRID},            // 139
    {u"XML_SUPPLIER_MGN", &BuildXML_SUPPLIER_MGN},                                    // 140
    {u"XML_SUPPLIER_RECONCILIATION", &BuildXML_SUPPLIER_RECONCILIATION},              // 141
    {u"XML_YARNKUCUN_DETAIL", &BuildXML_YARNKUCUN_DETAIL},                            // 142
    {u"XML_REPLAY_XMS_ATTRI", &BuildXML_REPLAY_XMS_ATTRI},                            // 143
    {u"XmlAddJianshuRecords", &BuildXmlAddJianshuRecords},                            // 144
    {u"XML_WEIGHTRECEIVESF_SUM", &BuildXML_WEIGHTRECEIVESF_SUM},                      // 145
    {u"XML_PRODUCT_DETAIL", &BuildXML_PRODUCT_DETAIL},                                // 146
    {u"XMLCONFIG_FZDShowDetail", &BuildXMLCONFIG_FZDShowDetail},                      // 147
    {u"XML_TABLE_SAVE_RK", &BuildXML_TABLE_RKMGN},                                    // 148, builder of XML_TABLE_RKMGN
    {u"XML_TABLE_SAVE_CK", &BuildXML_TABLE_CKMGN},                                    // 149, builder of XML_TABLE_CKMGN
    {u"XML_TABLE_SAVE_FH", &BuildXML_TABLE_FHMGN},                                    // 150, builder of XML_TABLE_FHMGN
    {u"XML_TABLE_SAVE_TH", &BuildXML_TABLE_THMGN},                                    // 151, builder of XML_TABLE_THMGN
    {u"XML_MULTI_KUANHAO", &BuildXML_MULTI_KUANHAO},                                  // 152
    {u"SalaryMergyReport", &BuildSalaryMergyReport},                                  // 153
    {u"XML_MATERIALCUS_MGN", &BuildXML_MATERIALCUS_MGN},                              // 154
    {u"XML_SUPPLIER_POP", &BuildXML_SUPPLIER_POP},                                    // 155
    {u"XML_MATERIALCUS_POP", &BuildXML_MATERIALCUS_POP},                              // 156
    {u"FukuanRenSelect", &BuildFukuanRenSelect},                                      // 157
    {u"XmlYarnMgnRecordSale", &BuildXmlYarnMgnRecordSale},                            // 158
    {u"纱线批量销售", &BuildYarnBatchSale},                                           // 159
    {u"XML_MATERIALCUS_RECONCILIATION", &BuildXML_MATERIALCUS_RECONCILIATION},        // 160
    {u"XMLCusReconciliation_Detail", &BuildXMLCusReconciliation_Detail},              // 161
    {u"XML_STYLEMGN_DETAIL", &BuildXML_STYLEMGN_DETAIL},                              // 162
    {u"XML_YARN_RECIPIENTS_INFO", &BuildXML_YARN_RECIPIENTS_INFO},                    // 163
    {u"KCPROINVTRANS", &BuildKCPROINVTRANS},                                          // 164
    {u"KuCunSearch3", &BuildKuCunSearch3},                                            // 165
    {u"KCPROINVTRANS_RECORD", &BuildKCPROINVTRANS_RECORD},                            // 166
    {u"KCPROINVTRANS_RECORDS", &BuildKCPROINVTRANS_RECORDS},                          // 167
    {u"XML_KCKUANHAO_SEL", &BuildXML_KCKUANHAO_SEL},                                  // 168
    {u"XMLCONFIG_FZDReport3", &BuildXMLCONFIG_FZDReport3},                            // 169
};

}  // namespace

std::span<const TableDefaultEntry> TableDefaultRegistry() { return kRegistry; }
