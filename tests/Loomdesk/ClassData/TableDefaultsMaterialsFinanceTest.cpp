// The built-in columns of the material, stock-taking, settlement, machine,
// finance and staff tables, key by key, and the cases where keys share
// builders or columns.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"
#include "TableTestSupport.h"

namespace {

CGridCtrlTableAttributeOp& Keeper() { return *CGridCtrlTableAttributeOp::GetInstance(); }

tag_GridCtrl_TableAtrri Default(const CString& key) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetDefaultTableAttr(key, &a)) << key;
  return a;
}

// A column that differs from the column defaults (shown, not editable, no sum,
// the caption as description, no field table).
struct Diff {
  const char16_t* id;
  int show = 1;
  int edit = 0;
  int sum = 0;
  const char16_t* description = nullptr;  // null: the caption
  const char16_t* fieldTable = u"";

  explicit Diff(const char16_t* columnID) : id(columnID) {}
  Diff Hidden() const { return With(&Diff::show, 0); }
  Diff Editable() const { return With(&Diff::edit, 1); }
  Diff Sum(int n) const { return With(&Diff::sum, n); }
  Diff Description(const char16_t* d) const { return With(&Diff::description, d); }
  Diff FieldTable(const char16_t* t) const { return With(&Diff::fieldTable, t); }

 private:
  template <class T>
  Diff With(T Diff::*member, T value) const {
    Diff d = *this;
    d.*member = value;
    return d;
  }
};

struct ColumnEnd {
  const char16_t* id;
  const char16_t* caption;
  int width;
};

struct SweepCase {
  const char16_t* key;
  std::size_t columns;
  ColumnEnd first;
  ColumnEnd last;
  std::vector<std::pair<std::string, int>> settings;  // what the builder stores
  std::vector<Diff> diffs;
};

const SweepCase kSweep[] = {
    {u"XmlColorMgn",
     22,
     {u"ID", u"ID", 110},
     {u"cUserDefine10", u"自定义字段10", 110},
     {},
     {Diff(u"ID").Hidden(), Diff(u"cUserDefine1").Hidden(), Diff(u"cUserDefine2").Hidden(),
      Diff(u"cUserDefine3").Hidden(), Diff(u"cUserDefine4").Hidden(), Diff(u"cUserDefine5").Hidden(),
      Diff(u"cUserDefine6").Hidden(), Diff(u"cUserDefine7").Hidden(), Diff(u"cUserDefine8").Hidden(),
      Diff(u"cUserDefine9").Hidden(), Diff(u"cUserDefine10").Hidden()}},
    {u"XmlYarnStockWarn", 5, {u"cColorName", u"色号", 110}, {u"fExpectYarnStock", u"库存预计不足量", 110}, {}, {}},
    {u"纱线批量入库",
     25,
     {u"YarnColorGroup", u"色组", 300},
     {u"cUserDefine10", u"自定义10", 100},
     {},
     {Diff(u"cColorName").Editable(),
      Diff(u"cColorInfo").Editable(),
      Diff(u"cColorCylinder").Editable(),
      Diff(u"fWeight").Editable(),
      Diff(u"cYarnFactory").Editable(),
      Diff(u"cChengfen").Editable(),
      Diff(u"cShazhi").Editable(),
      Diff(u"cMemo").Editable(),
      Diff(u"fUnitPrice").Editable(),
      Diff(u"nPaperTubeNum").Editable(),
      Diff(u"fPaperTubeWeight").Editable(),
      Diff(u"fNetWeight").Editable(),
      Diff(u"cLocation").Editable(),
      Diff(u"cUserDefine01").Hidden().Editable(),
      Diff(u"cUserDefine02").Hidden().Editable(),
      Diff(u"cUserDefine03").Hidden().Editable(),
      Diff(u"cUserDefine04").Hidden().Editable(),
      Diff(u"cUserDefine05").Hidden().Editable(),
      Diff(u"cUserDefine06").Hidden().Editable(),
      Diff(u"cUserDefine07").Hidden().Editable(),
      Diff(u"cUserDefine08").Hidden().Editable(),
      Diff(u"cUserDefine09").Hidden().Editable(),
      Diff(u"cUserDefine10").Hidden().Editable()}},
    {u"纱线批量出库",
     25,
     {u"YarnColorGroup", u"色组", 300},
     {u"cUserDefine10", u"自定义10", 100},
     {},
     {Diff(u"cColorName").Editable(),
      Diff(u"cColorInfo").Editable(),
      Diff(u"cColorCylinder").Editable(),
      Diff(u"fWeight").Editable(),
      Diff(u"cYarnFactory").Editable(),
      Diff(u"cChengfen").Editable(),
      Diff(u"cShazhi").Editable(),
      Diff(u"cMemo").Editable(),
      Diff(u"fUnitPrice").Editable(),
      Diff(u"nPaperTubeNum").Editable(),
      Diff(u"fPaperTubeWeight").Editable(),
      Diff(u"fNetWeight").Editable(),
      Diff(u"cLocation").Editable(),
      Diff(u"cUserDefine01").Hidden().Editable(),
      Diff(u"cUserDefine02").Hidden().Editable(),
      Diff(u"cUserDefine03").Hidden().Editable(),
      Diff(u"cUserDefine04").Hidden().Editable(),
      Diff(u"cUserDefine05").Hidden().Editable(),
      Diff(u"cUserDefine06").Hidden().Editable(),
      Diff(u"cUserDefine07").Hidden().Editable(),
      Diff(u"cUserDefine08").Hidden().Editable(),
      Diff(u"cUserDefine09").Hidden().Editable(),
      Diff(u"cUserDefine10").Hidden().Editable()}},
    {u"SeHaoSelect", 7, {u"cColorName", u"色号", 110}, {u"cColorCylinder", u"缸号", 110}, {}, {}},
    {u"SeHaoMultiSelect",
     7,
     {u"cColorName", u"色号", 110},
     {u"cColorCylinder", u"缸号", 110},
     {{"isMultiRowSelect", 1}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}},
     {}},
    {u"XML_TABLE_FuliaoRK",
     19,
     {u"ID", u"ID", 120},
     {u"cLocation", u"库位", 120},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 0},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"DataRowHeight", 65},
      {"iDataRowFont", 18}},
     {}},
    {u"XML_TABLE_FuliaoCK",
     19,
     {u"ID", u"ID", 120},
     {u"cLocation", u"库位", 120},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 0},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"DataRowHeight", 65},
      {"iDataRowFont", 18}},
     {}},
    {u"XML_TABLE_FuliaoMgn",
     14,
     {u"ID", u"ID", 120},
     {u"cLocation", u"库位", 120},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 0},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"DataRowHeight", 65},
      {"iDataRowFont", 18}},
     {}},
    {u"KCPD_LEFT", 1, {u"dDateStart", u"盘点记录", 200}, {u"dDateStart", u"盘点记录", 200}, {}, {}},
    {u"KCPD_RIGHT", 10, {u"cKuanhao", u"款号", 120}, {u"cReason", u"原因", 120}, {}, {Diff(u"cReason").Editable()}},
    {u"KCPD_INPUT", 4, {u"cMainClrName", u"主色号", 120}, {u"cMatchClrInfo", u"配色颜色", 120}, {}, {}},
    {u"XML_MultiBarCode_RK",
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_MultiBarCode_CK",
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_MultiBarCode_SH",
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_MultiBarCode_FH",
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_MultiBarCode_TH",
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"ReportGx", 8, {u"cWeaveOrder", u"加工单号", 110}, {u"cCusName", u"客户", 150}, {}, {}},
    {u"xmlWeaveOrderCheck",
     2,
     {u"查询条件", u"查询条件", 340},
     {u"加工单数量", u"加工单数量", 280},
     {{"isMultiRowSelect", 1}, {"IsMultiRowSelectNoLoseFocus", 1}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_MultiBarCode_Weav",
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_STYLE_DETAIL_FILE",
     3,
     {u"fileName", u"文件名", 80},
     {u"FILEUploadName", u"上传人", 80},
     {{"isEnableEdit", 0}},
     {Diff(u"fileName").Editable(), Diff(u"fileDate").Editable(), Diff(u"FILEUploadName").Editable()}},
    {u"XML_TABLE_BF_STYLE",
     3,
     {u"StyleNo", u"编号", 120},
     {u"VersionNo", u"版本号", 120},
     {{"isMultiRowSelect", 0}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {u"工价结算单报表1", 6, {u"cWeaveOrder", u"加工单号", 110}, {u"nReceiptNum", u"收发件数", 160}, {}, {}},
    {u"工价结算单报表11", 10, {u"cWeaveOrder", u"加工单号", 110}, {u"cMatchClrInfo", u"配色颜色", 160}, {}, {}},
    {u"工价结算单报表111", 10, {u"cWeaveOrder", u"加工单号", 110}, {u"cMatchClrInfo", u"配色颜色", 160}, {}, {}},
    {u"工价结算单报表2", 4, {u"ITEMNAME", u"款项名称", 110}, {u"REMARK", u"备注", 110}, {}, {}},
    {u"发货结算单报表2", 4, {u"ITEMNAME", u"款项名称", 110}, {u"REMARK", u"备注", 110}, {}, {}},
    {u"发货结算单报表1", 12, {u"cSFMgnCode", u"发货单号", 110}, {u"cMatchClrInfo", u"配色颜色", 110}, {}, {}},
    {u"结算单记录1", 16, {u"ID", u"结算单号", 110}, {u"cGxName", u"工序", 110}, {}, {}},
    {u"添加收入1", 16, {u"ID", u"结算单号", 110}, {u"cGxName", u"工序", 110}, {}, {}},
    {u"结算单记录3", 12, {u"cSFMgnCode", u"发货单号", 110}, {u"cMatchClrInfo", u"配色颜色", 110}, {}, {}},
    {u"结算单记录5", 4, {u"itemName", u"款项名称", 110}, {u"remark", u"备注", 110}, {}, {}},
    {u"XMLCusReconciliation",
     15,
     {u"cCusCode", u"客户编码", 100},
     {u"ysje", u"实际应收金额", 100},
     {{"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"结算单记录2", 9, {u"cWeaveOrder", u"加工单号", 110}, {u"dDate", u"收回时间", 110}, {}, {}},
    {u"xmlTableWorkLog", 7, {u"ID", u"ID", 100}, {u"cType", u"操作", 100}, {{"isEnableEdit", 0}}, {}},
    {u"Xml_Table_DeviceMgn",
     25,
     {u"ID", u"ID", 50},
     {u"cUserDefine5", u"自定义字段5", 110},
     {},
     {Diff(u"cUserDefine1").Hidden(), Diff(u"cUserDefine2").Hidden(), Diff(u"cUserDefine3").Hidden(),
      Diff(u"cUserDefine4").Hidden(), Diff(u"cUserDefine5").Hidden()}},
    {u"XmlAddCM", 5, {u"ID", u"ID", 110}, {u"bSearch", u"包含搜索", 110}, {}, {Diff(u"ID").Hidden()}},
    {u"Xml_Table_Aps_DeviceMgn", 17, {u"ID", u"ID", 50}, {u"Xml_APS_LEFT_PERCENTAGE", u"完成百分比", 110}, {}, {}},
    {u"XMl_Aps_Not_Machine",
     15,
     {u"dayProduct", u"日产能", 110},
     {u"cNeedleType", u"针型", 110},
     {{"IsMultiRowSelectNoLoseFocus", 1}, {"isWholeRowSelect", 1}, {"isEnableEdit", 0}},
     {Diff(u"dayProduct").Sum(1)}},
    {u"XMl_Aps_Machine",
     14,
     {u"dayProduct", u"日产能", 110},
     {u"cTask1Time", u"任务1开始时间", 110},
     {{"isShowSumBar", 1}},
     {Diff(u"dayProduct").Sum(1), Diff(u"cTask1").Editable(), Diff(u"cTask2").Editable()}},
    {u"XML_TABLE_XGORDER_GRID",
     6,
     {u"cWeaveOrder", u"加工单号", 110},
     {u"cMainPic", u"主图", 110},
     {{"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {u"XML_TASK_GRID",
     11,
     {u"ID", u"ID", 120},
     {u"cMainPic", u"主图", 110},
     {{"isMultiRowSelect", 1}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {u"XML_TABLE_FILE_GIRD",
     1,
     {u"cFileName", u"文件名", 400},
     {u"cFileName", u"文件名", 400},
     {{"isWholeRowSelect", 1}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {u"XML_TABLE_BF_UCODE",
     3,
     {u"cUCode", u"服务账户", 120},
     {u"cName", u"姓名", 120},
     {{"isMultiRowSelect", 0}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {u"xmlProductionScheduleMain",
     13,
     {u"XML_PRODUCTIONSCHEDULE_DSC", u"待生产", 120},
     {u"XML_PRODUCTIONSCHEDULE_COL_YFH", u"已发货", 120},
     {{"isEnableEdit", 0}},
     {Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU1").Hidden(), Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU2").Hidden(),
      Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU3").Hidden(), Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU4").Hidden(),
      Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU5").Hidden(), Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU6").Hidden(),
      Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU7").Hidden(), Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU8").Hidden(),
      Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU9").Hidden(), Diff(u"XML_PRODUCTIONSCHEDULE_COL_GONXU10").Hidden()}},
    {u"XML_TABLE_FuliaoStock",
     17,
     {u"ID", u"ID", 120},
     {u"cLocation", u"库位", 120},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 0},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"DataRowHeight", 65},
      {"iDataRowFont", 18}},
     {}},
    {u"XML_TABLE_FULIAO_STOCK_RECORDS",
     18,
     {u"ID", u"ID", 120},
     {u"cMainPic", u"主图", 120},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 0},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"DataRowHeight", 65},
      {"iDataRowFont", 18}},
     {}},
    {u"XML_YARNKUCUN_DETAIL", 7, {u"cMaker", u"操作人", 150}, {u"cLocation", u"库位", 150}, {{"isEnableEdit", 0}}, {}},
    {u"XML_YARN_RECIPIENTS_INFO",
     9,
     {u"cWeaveOrder", u"加工单号", 80},
     {u"fUnWeightAll", u"未领用量", 120},
     {},
     {Diff(u"cWeaveOrder").Editable(), Diff(u"cBarcode").Editable(), Diff(u"cColorName").Editable(),
      Diff(u"cColorInfo").Editable(), Diff(u"fWeightBarcode").Editable(), Diff(u"fWeightRecipients").Editable(),
      Diff(u"fStockWeight").Editable(), Diff(u"fWeightAll").Editable(), Diff(u"fUnWeightAll").Editable()}},
    {u"XmlYarnMgnRecordSale",
     28,
     {u"cColorName", u"色号", 100},
     {u"cUserDefine10", u"自定义10", 100},
     {{"isMultiRowSelect", 1}, {"isShowSortBar", 1}, {"isShowSumBar", 1}},
     {Diff(u"ID").Hidden(), Diff(u"cUserDefine01").Hidden(), Diff(u"cUserDefine02").Hidden(),
      Diff(u"cUserDefine03").Hidden(), Diff(u"cUserDefine04").Hidden(), Diff(u"cUserDefine05").Hidden(),
      Diff(u"cUserDefine06").Hidden(), Diff(u"cUserDefine07").Hidden(), Diff(u"cUserDefine08").Hidden(),
      Diff(u"cUserDefine09").Hidden(), Diff(u"cUserDefine10").Hidden()}},
    {u"纱线批量销售",
     28,
     {u"YarnColorGroup", u"色组", 300},
     {u"cUserDefine10", u"自定义10", 100},
     {},
     {Diff(u"cColorName").Editable(),
      Diff(u"cColorInfo").Editable(),
      Diff(u"cColorCylinder").Editable(),
      Diff(u"fWeight").Editable(),
      Diff(u"cYarnFactory").Editable(),
      Diff(u"cChengfen").Editable(),
      Diff(u"cShazhi").Editable(),
      Diff(u"cMemo").Editable(),
      Diff(u"fUnitPrice").Editable(),
      Diff(u"cCkFactory").Editable(),
      Diff(u"nPaperTubeNum").Editable(),
      Diff(u"fPaperTubeWeight").Editable(),
      Diff(u"fNetWeight").Editable(),
      Diff(u"cLocation").Editable(),
      Diff(u"fPaidMoney").Editable(),
      Diff(u"fAmount").Editable(),
      Diff(u"cUserDefine01").Hidden().Editable(),
      Diff(u"cUserDefine02").Hidden().Editable(),
      Diff(u"cUserDefine03").Hidden().Editable(),
      Diff(u"cUserDefine04").Hidden().Editable(),
      Diff(u"cUserDefine05").Hidden().Editable(),
      Diff(u"cUserDefine06").Hidden().Editable(),
      Diff(u"cUserDefine07").Hidden().Editable(),
      Diff(u"cUserDefine08").Hidden().Editable(),
      Diff(u"cUserDefine09").Hidden().Editable(),
      Diff(u"cUserDefine10").Hidden().Editable()}},
    {u"XML_SUPPLIER_POP",
     2,
     {u"cSupplierName", u"供应商名称", 100},
     {u"cType", u"类型", 100},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 1},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"isEnableDragCol", 0},
      {"isEnableEdit", 1}},
     {}},
    {u"XML_MATERIALCUS_POP",
     2,
     {u"cMaterialCusName", u"客户名称", 100},
     {u"cType", u"类型", 100},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 1},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"isEnableDragCol", 0},
      {"isEnableEdit", 1}},
     {}},
    {u"KCPROINVTRANS",
     14,
     {u"cKuanhao", u"款号", 120},
     {u"nStockNum", u"库存", 120},
     {},
     {Diff(u"cKuanhao").Editable(), Diff(u"cMainClrName").Editable(), Diff(u"cMainClrInfo").Editable(),
      Diff(u"cMainClrCylinder").Editable(), Diff(u"cMatchClrName").Editable(), Diff(u"cMatchClrInfo").Editable(),
      Diff(u"cMatchClrCylinder").Editable(), Diff(u"cChima").Editable(), Diff(u"nJianshu").Editable(),
      Diff(u"cCangKu").Editable(), Diff(u"cCangKuNew").Editable(), Diff(u"cMainPic").Editable(),
      Diff(u"cMemo2").Editable(), Diff(u"nStockNum").Hidden()}},
    {u"KuCunSearch3", 14, {u"cMainPic", u"主图", 100}, {u"dDate", u"更新时间", 120}, {}, {}},
    {u"KCPROINVTRANS_RECORD",
     8,
     {u"ID", u"ID", 80},
     {u"cHandlePerson", u"经手人", 120},
     {},
     {Diff(u"ID").Editable(), Diff(u"cTransferCode").Editable(), Diff(u"dDate").Editable(), Diff(u"cMaker").Editable(),
      Diff(u"isCheck").Editable(), Diff(u"cChecker").Editable(), Diff(u"cMemo").Editable(),
      Diff(u"cHandlePerson").Editable()}},
    {u"KCPROINVTRANS_RECORDS",
     14,
     {u"cTransferCode", u"主单号", 120},
     {u"cMaker", u"操作人", 120},
     {},
     {Diff(u"cTransferCode").Editable(), Diff(u"cKuanhao").Editable(), Diff(u"cMainClrName").Editable(),
      Diff(u"cMainClrInfo").Editable(), Diff(u"cMainClrCylinder").Editable(), Diff(u"cMatchClrName").Editable(),
      Diff(u"cMatchClrInfo").Editable(), Diff(u"cMatchClrCylinder").Editable(), Diff(u"cChima").Editable(),
      Diff(u"nJianshu").Editable(), Diff(u"cCangKu").Editable(), Diff(u"cCangKuNew").Editable(),
      Diff(u"cMemo2").Editable(), Diff(u"cMaker").Editable()}},
    {u"XML_KCKUANHAO_SEL", 2, {u"cKuanhao", u"款号", 110}, {u"nJianshu", u"库存", 110}, {}, {}},
    {u"XML_PRODUCT_DETAIL",
     14,
     {u"ID", u"ID", 180},
     {u"cRemark", u"备注", 180},
     {{"DataRowHeight", 32}, {"iDataRowFont", 20}, {"isEnableEdit", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XMLCONFIG_FZDReport3",
     24,
     {u"cMainPic", u"主图", 120},
     {u"cUserDefine10", u"自定义字段10", 120},
     {{"isAllowSort", 1},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 1},
      {"isShowSumBar", 0},
      {"isWholeRowSelect", 1},
      {"isEnableEdit", 0}},
     {Diff(u"cNeedleType").Sum(1), Diff(u"nDeliveryNum").Sum(1), Diff(u"nUnFahuoNum").Sum(1),
      Diff(u"nTaxationFormNums").Sum(1), Diff(u"nInventoryNum").Sum(1), Diff(u"nTotalQuantity").Sum(1),
      Diff(u"cUserDefine1").Hidden(), Diff(u"cUserDefine2").Hidden(), Diff(u"cUserDefine3").Hidden(),
      Diff(u"cUserDefine4").Hidden(), Diff(u"cUserDefine5").Hidden(), Diff(u"cUserDefine6").Hidden(),
      Diff(u"cUserDefine7").Hidden(), Diff(u"cUserDefine8").Hidden(), Diff(u"cUserDefine9").Hidden(),
      Diff(u"cUserDefine10").Hidden()}},
    {u"ReplayPaizai", 10, {u"cBarCode", u"牌仔", 180}, {u"dDate", u"生成日期", 150}, {}, {}},
    {u"XML_REPLAY_XMS_ATTRI",
     9,
     {u"cProductCode", u"烟治编号", 180},
     {u"dDate", u"生成日期", 150},
     {{"isMultiRowSelect", 1},
      {"DataRowHeight", 32},
      {"iDataRowFont", 20},
      {"isEnableEdit", 1},
      {"isEnableHideCol", 0}},
     {}},
    {u"XmlAddJianshuRecords",
     12,
     {u"cReason", u"原因", 120},
     {u"cChiMa", u"尺码", 280},
     {{"isMultiRowSelect", 1},
      {"DataRowHeight", 32},
      {"iDataRowFont", 20},
      {"isEnableEdit", 1},
      {"isEnableHideCol", 0}},
     {}},
    {u"XML_WEIGHTRECEIVESF_SUM",
     13,
     {u"cProName", u"工序", 180},
     {u"cChiMa", u"尺码", 180},
     {{"DataRowHeight", 32}, {"iDataRowFont", 20}, {"isEnableEdit", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_STYLEMGN_DETAIL",
     5,
     {u"CLRGROUP", u"色组", 80},
     {u"cMatchClrInfo", u"配色颜色", 120},
     {{"isShowSumBar", 1}, {"isEnableEdit", 0}},
     {Diff(u"CLRGROUP").Editable(), Diff(u"cMainClrName").Editable(), Diff(u"cMainClrInfo").Editable(),
      Diff(u"cMatchClrName").Editable(), Diff(u"cMatchClrInfo").Editable()}},
    {u"XMLCONFIG_FZDShowDetail",
     11,
     {u"cUserName", u"员工", 120},
     {u"nUnSend", u"未收回", 120},
     {{"DataRowHeight", 32}, {"iDataRowFont", 20}, {"isEnableEdit", 1}, {"isEnableHideCol", 0}},
     {}},
    {u"XML_KUANHAO_SEL",
     2,
     {u"cStyleNo", u"款号", 110},
     {u"cStyleMemo", u"款式说明", 110},
     {},
     {Diff(u"cStyleMemo").Hidden()}},
    {u"XML_MULTI_KUANHAO",
     5,
     {u"cKuanhao", u"款号", 120},
     {u"cMatchClrName", u"配色号", 120},
     {},
     {Diff(u"cKuanhao").Editable(), Diff(u"cMainClrInfo").Editable(), Diff(u"cMainClrName").Editable(),
      Diff(u"cMatchClrInfo").Editable(), Diff(u"cMatchClrName").Editable()}},
    {u"XmlPDPrint",
     11,
     {u"cMainClrName", u"主色色号", 140},
     {u"nPDNums_cur", u"本次排单数量", 150},
     {},
     {Diff(u"nPDNums_cur").Editable()}},
    {u"XML_KANBANGDETAIL_RECORDGRID",
     6,
     {u"cSFMgnCode", u"单号", 110},
     {u"cMaker", u"操作人", 110},
     {{"isEnableEdit", 0}},
     {}},
    {u"SalaryReport",
     45,
     {u"ID", u"ID", 110},
     {u"cDeliveryDate", u"交期", 110},
     {{"isMultiRowSelect", 1}},
     {Diff(u"ID").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cWeaveOrder").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cProName").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserID").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserName").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"nReceiptNum").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fReceiptWeight").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fUintWeight").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fUnitWeightReal").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fWasteYarnWeight").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cMainClrName").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cMainClrInfo").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cMainClrCylinder").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cMatchClrName").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cMatchClrInfo").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cMatchClrCylinder").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cChiMa").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cBarCode").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cPihao").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cCusCode").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cKuanhao").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cKuanMemo").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cCusName").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cJihao").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"dRecordTime").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"nRecordType").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fUnitGongJia").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fZongGongJia").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cOperatype").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cDeviceType").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserDefine1").Hidden(),
      Diff(u"cUserDefine2").Hidden(),
      Diff(u"cUserDefine3").Hidden(),
      Diff(u"cUserDefine4").Hidden(),
      Diff(u"cUserDefine5").Hidden(),
      Diff(u"cUserDefine6").Hidden(),
      Diff(u"cUserDefine7").Hidden(),
      Diff(u"cUserDefine8").Hidden(),
      Diff(u"cUserDefine9").Hidden(),
      Diff(u"cUserDefine10").Hidden()}},
    {u"SalaryMergyReport",
     8,
     {u"cWeaveOrder", u"加工单号", 110},
     {u"fZongGongJia", u"总工价", 110},
     {},
     {Diff(u"cWeaveOrder").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cProName").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserID").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserName").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"nReceiptNum").FieldTable(u"V_WeightReceiveDetail"), Diff(u"cPihao").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cKuanhao").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fZongGongJia").FieldTable(u"V_WeightReceiveDetail")}},
    {u"XML_SUPPLIER_MGN",
     9,
     {u"cSupplierName", u"供应商名称", 100},
     {u"cType", u"类型", 100},
     {},
     {Diff(u"cSupplierCode").Hidden(), Diff(u"ID").Hidden(), Diff(u"bInvalid").Hidden()}},
    {u"XML_SUPPLIER_RECONCILIATION",
     12,
     {u"cType", u"供应商类型", 140},
     {u"fRealPayDiff", u"账户实际应付款", 150},
     {},
     {}},
    {u"XML_MATERIALCUS_MGN",
     9,
     {u"cMaterialCusName", u"客户名称", 100},
     {u"cType", u"类型", 100},
     {},
     {Diff(u"cMaterialCusCode").Hidden(), Diff(u"ID").Hidden(), Diff(u"bInvalid").Hidden()}},
    {u"XML_MATERIALCUS_RECONCILIATION",
     7,
     {u"cMaterialCusCode", u"客户编码", 150},
     {u"fPayable", u"应付款", 150},
     {},
     {}},
    {u"XMLCusReconciliation_Detail",
     8,
     {u"cKuanhao", u"款号", 120},
     {u"cCusName", u"客户名称", 120},
     {{"isShowSortBar", 1},
      {"isShowSumBar", 1},
      {"DataRowHeight", 32},
      {"iDataRowFont", 20},
      {"isEnableEdit", 1},
      {"isEnableHideCol", 0}},
     {}},
    {u"TABLE_PAYINPUT_SEL",
     14,
     {u"cType", u"类型", 75},
     {u"cUserDefine10", u"自定义字段10", 75},
     {{"isAllowSort", 0},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 1},
      {"isWholeRowSelect", 1},
      {"isEnableDragCol", 1},
      {"isEnableEdit", 1}},
     {Diff(u"cUserDefine1").Hidden(), Diff(u"cUserDefine2").Hidden(), Diff(u"cUserDefine3").Hidden(),
      Diff(u"cUserDefine4").Hidden(), Diff(u"cUserDefine5").Hidden(), Diff(u"cUserDefine6").Hidden(),
      Diff(u"cUserDefine7").Hidden(), Diff(u"cUserDefine8").Hidden(), Diff(u"cUserDefine9").Hidden(),
      Diff(u"cUserDefine10").Hidden()}},
    {u"FukuanRenSelect", 5, {u"cType", u"客户类型", 75}, {u"cRemark", u"说明", 75}, {{"isShowSortBar", 1}}, {}},
    {u"XML_PAYROLLREPORTVIEW_MERAGESTYLE",
     8,
     {u"cWeaveOrder", u"加工单号", 110},
     {u"fZongGongJia", u"总工价", 110},
     {},
     {Diff(u"cWeaveOrder").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cProName").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserID").Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cUserName").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"nReceiptNum").FieldTable(u"V_WeightReceiveDetail"), Diff(u"cKuanhao").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"cPihao").FieldTable(u"V_WeightReceiveDetail"),
      Diff(u"fZongGongJia").FieldTable(u"V_WeightReceiveDetail")}},
    {u"StaffMgnReminder",
     22,
     {u"ID", u"ID", 75},
     {u"cUserDefine10", u"自定义字段10", 100},
     {{"isAllowSort", 0},
      {"isShowTitleFilter", 0},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 1},
      {"isWholeRowSelect", 1},
      {"isEnableDragCol", 1},
      {"isEnableEdit", 1}},
     {Diff(u"ID").FieldTable(u"Userinfo"),
      Diff(u"cUserID").FieldTable(u"Userinfo"),
      Diff(u"cPassword").FieldTable(u"Userinfo"),
      Diff(u"cUserName").FieldTable(u"Userinfo"),
      Diff(u"cUserPower").FieldTable(u"Userinfo"),
      Diff(u"cUserMemo").FieldTable(u"Userinfo"),
      Diff(u"cUserDuty").FieldTable(u"Userinfo"),
      Diff(u"iCanLogin").FieldTable(u"Userinfo"),
      Diff(u"isManager").FieldTable(u"Userinfo"),
      Diff(u"cPermissionScheme").FieldTable(u"Userinfo"),
      Diff(u"cUserDefine1").Hidden(),
      Diff(u"cUserDefine2").Hidden(),
      Diff(u"cUserDefine3").Hidden(),
      Diff(u"cUserDefine4").Hidden(),
      Diff(u"cUserDefine5").Hidden(),
      Diff(u"cUserDefine6").Hidden(),
      Diff(u"cUserDefine7").Hidden(),
      Diff(u"cUserDefine8").Hidden(),
      Diff(u"cUserDefine9").Hidden(),
      Diff(u"cUserDefine10").Hidden()}},
    {u"TableStyle",
     14,
     {u"strColID", u"列名称", 200},
     {u"batchEdit", u"批量编辑", 80},
     {{"isShowSortBar", 1}, {"isEnableDragCol", 0}},
     {Diff(u"strColShowName").Editable(), Diff(u"iColWidth").Editable(), Diff(u"isShow").Editable(),
      Diff(u"isEdit").Editable(), Diff(u"iLock").Editable(), Diff(u"iColFont").Hidden().Editable(),
      Diff(u"IsFontWeight").Hidden().Editable(), Diff(u"isEnableFilter").Editable(),
      Diff(u"strColDestribution").Editable(), Diff(u"strTableID").Hidden()}},
    {u"TableOperateLog",
     8,
     {u"cMaker", u"用户", 150},
     {u"cMacAddr", u"Mac地址", 170},
     {{"isAllowSort", 1},
      {"isMultiRowSelect", 0},
      {"IsMultiRowSelectNoLoseFocus", 0},
      {"isShowSortBar", 1},
      {"isShowSumBar", 1},
      {"isWholeRowSelect", 1},
      {"DataRowHeight", 65},
      {"iDataRowFont", 18}},
     {Diff(u"cMaker").FieldTable(u"WorkLog"), Diff(u"cCate").FieldTable(u"WorkLog"),
      Diff(u"cInterfaceName").FieldTable(u"WorkLog"), Diff(u"cCode").FieldTable(u"WorkLog"),
      Diff(u"cType").FieldTable(u"WorkLog"), Diff(u"cMemo").FieldTable(u"WorkLog"),
      Diff(u"dDate").FieldTable(u"WorkLog"), Diff(u"cMacAddr").FieldTable(u"WorkLog")}},
    {u"XMLCodeRule",
     7,
     {u"Grid_Index", u"序号", 66},
     {u"ID", u"ID", 120},
     {},
     {Diff(u"cKey").FieldTable(u"CodeRule"), Diff(u"cPrefix").FieldTable(u"CodeRule"),
      Diff(u"cYearType").FieldTable(u"CodeRule"), Diff(u"iSerialCount").FieldTable(u"CodeRule"),
      Diff(u"cSuffix").FieldTable(u"CodeRule"), Diff(u"ID").Hidden().FieldTable(u"CodeRule")}},
};

// The settings a builder may store, by name.
const std::pair<const char*, BYTE tag_GridCtrl_TableAtrri::*> kSettingFields[] = {
    {"DataRowHeight", &tag_GridCtrl_TableAtrri::DataRowHeight},
    {"iDataRowFont", &tag_GridCtrl_TableAtrri::iDataRowFont},
    {"TitleHeight", &tag_GridCtrl_TableAtrri::TitleHeight},
    {"TitleFont", &tag_GridCtrl_TableAtrri::TitleFont},
    {"FilterHeight", &tag_GridCtrl_TableAtrri::FilterHeight},
    {"FooterHeight", &tag_GridCtrl_TableAtrri::FooterHeight},
    {"FooterFont", &tag_GridCtrl_TableAtrri::FooterFont},
    {"isShowTitleFilter", &tag_GridCtrl_TableAtrri::isShowTitleFilter},
    {"isShowSortBar", &tag_GridCtrl_TableAtrri::isShowSortBar},
    {"isAllowSort", &tag_GridCtrl_TableAtrri::isAllowSort},
    {"isWholeRowSelect", &tag_GridCtrl_TableAtrri::isWholeRowSelect},
    {"isShowSumBar", &tag_GridCtrl_TableAtrri::isShowSumBar},
    {"isMultiRowSelect", &tag_GridCtrl_TableAtrri::isMultiRowSelect},
    {"isEnableHideCol", &tag_GridCtrl_TableAtrri::isEnableHideCol},
    {"IsMultiRowSelectNoLoseFocus", &tag_GridCtrl_TableAtrri::IsMultiRowSelectNoLoseFocus},
    {"isEnableDragCol", &tag_GridCtrl_TableAtrri::isEnableDragCol},
    {"isEnableEdit", &tag_GridCtrl_TableAtrri::isEnableEdit},
    {"isPrintLandscape", &tag_GridCtrl_TableAtrri::isPrintLandscape},
    {"isNoUpdateServerStyle", &tag_GridCtrl_TableAtrri::isNoUpdateServerStyle},
    {"isMainSortDesc", &tag_GridCtrl_TableAtrri::isMainSortDesc},
    {"isSecondSortDesc", &tag_GridCtrl_TableAtrri::isSecondSortDesc},
};

// An attribute whose every setting differs from what any builder stores.
tag_GridCtrl_TableAtrri ChangedAttribute() {
  tag_GridCtrl_TableAtrri a;
  for (const auto& [name, field] : kSettingFields) a.*field = 201;
  a.iPageRows = 777;
  a.iPageRowsIndex = 7;
  a.UpdateDateTime = a.mainSortField = a.secondSortField = u"x";
  return a;
}

std::string TestName(const CString& key) {
  std::string name;
  for (char c : key.ToUtf8()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

class MaterialFinanceDefaults : public ::testing::TestWithParam<SweepCase> {};

TEST_P(MaterialFinanceDefaults, ColumnsAndSettingsAsListed) {
  const SweepCase& c = GetParam();
  // The builder runs on an attribute whose settings were changed before.
  tag_GridCtrl_TableAtrri a = ChangedAttribute();
  ASSERT_TRUE(Keeper().GetDefaultTableAttr(c.key, &a));

  ASSERT_EQ(a.mapColumns.size(), c.columns);
  ASSERT_TRUE(IsTableColumnOrderSound(a));  // indexes 1..N without gaps, ids unique
  std::set<CString> captions;
  for (const auto& [id, column] : a.mapColumns) EXPECT_TRUE(captions.insert(column.strColShowName).second) << id;
  for (const auto& [end, index] : {std::pair{c.first, 1}, std::pair{c.last, static_cast<int>(c.columns)}}) {
    const tag_GridCtrl_FieldData& column = a.mapColumns.at(a.mapColIndex.at(index));
    EXPECT_EQ(column.strColID, end.id) << index;
    EXPECT_EQ(column.strColShowName, end.caption) << index;
    EXPECT_EQ(column.iColWidth, end.width) << index;
  }

  for (const auto& [name, field] : kSettingFields) {
    int expected = 201;  // left as it was
    for (const auto& [setName, value] : c.settings)
      if (setName == name) expected = value;
    EXPECT_EQ(a.*field, expected) << name;
  }
  for (const auto& [setName, value] : c.settings) {
    bool known = false;
    for (const auto& [name, field] : kSettingFields) known = known || setName == name;
    EXPECT_TRUE(known) << setName;
  }
  EXPECT_EQ(a.iPageRows, 777);
  EXPECT_EQ(a.iPageRowsIndex, 7);
  EXPECT_EQ(a.mainSortField, u"x");

  for (const Diff& d : c.diffs) EXPECT_TRUE(a.mapColumns.count(d.id)) << CString(d.id);
  for (const auto& [id, column] : a.mapColumns) {
    Diff expected(id);
    for (const Diff& d : c.diffs)
      if (id == d.id) expected = d;
    EXPECT_EQ(column.isShow, expected.show) << id;
    EXPECT_EQ(column.isEdit, expected.edit) << id;
    EXPECT_EQ(column.enColSumType, expected.sum) << id;
    EXPECT_EQ(column.strColDestribution,
              expected.description ? expected.description : column.strColShowName.GetString())
        << id;
    EXPECT_EQ(column.strTableID, expected.fieldTable) << id;
    EXPECT_EQ(column.isEnableFilter, 1) << id;
    EXPECT_EQ(column.iLock, 0) << id;
    EXPECT_EQ(column.iColFont, 18) << id;
    EXPECT_EQ(column.IsFontWeight, 0) << id;
    EXPECT_EQ(column.enSerchType, 0) << id;
    EXPECT_TRUE(column.strColFormat.IsEmpty()) << id;
    EXPECT_EQ(column.batchEdit, 0) << id;
    EXPECT_EQ(column.isPower, 1) << id;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, MaterialFinanceDefaults, ::testing::ValuesIn(kSweep),
                         [](const auto& info) { return TestName(info.param.key) + "_" + std::to_string(info.index); });

// The default with the caption (and so the description) of one column replaced.
std::string WithCaption(tag_GridCtrl_TableAtrri a, const CString& id, const CString& caption) {
  tag_GridCtrl_FieldData& column = a.mapColumns.at(id);
  column.strColShowName = column.strColDestribution = caption;
  return DumpTableAttr(a);
}

struct EdgeCase {
  const char* name;
  std::function<void()> check;
};

const EdgeCase kEdgeCases[] = {
    {"KeysOnOneBuilderAreEqual",
     [] {
       for (auto [a, b] :
            {std::pair{u"纱线批量入库", u"纱线批量出库"}, std::pair{u"工价结算单报表2", u"发货结算单报表2"},
             std::pair{u"结算单记录1", u"添加收入1"}, std::pair{u"XML_TABLE_FuliaoRK", u"XML_TABLE_FuliaoCK"},
             std::pair{u"SalaryReport", u"XmlConfigWeightReceiverSearch"}})
         EXPECT_EQ(DumpTableAttr(Default(a)), DumpTableAttr(Default(b))) << CString(a) << " / " << CString(b);
     }},
    {"BarcodeGridsDifferOnlyInTheCaptionOfUnReceipt",
     [] {
       const std::string weave = DumpTableAttr(Default(u"XML_MultiBarCode_Weav"));
       EXPECT_EQ(Default(u"XML_MultiBarCode_Weav").mapColumns.at(u"UnReceipt").strColShowName, u"未收回总数");
       for (auto [key, caption] :
            {std::pair{u"XML_MultiBarCode_RK", u"未入库数量"}, std::pair{u"XML_MultiBarCode_CK", u"未出库数量"},
             std::pair{u"XML_MultiBarCode_SH", u"未收货数量"}, std::pair{u"XML_MultiBarCode_FH", u"未发货数量"},
             std::pair{u"XML_MultiBarCode_TH", u"未退货数量"}}) {
         const tag_GridCtrl_TableAtrri a = Default(key);
         EXPECT_EQ(a.mapColumns.at(u"UnReceipt").strColShowName, caption) << CString(key);
         EXPECT_EQ(a.mapColIndex.at(5), u"UnReceipt");
         EXPECT_EQ(WithCaption(a, u"UnReceipt", u"未收回总数"), weave) << CString(key);
       }
       // The shared builder takes any caption.
       tag_GridCtrl_TableAtrri own;
       BuildStockBarCodeGrid(own, u"未处理");
       EXPECT_EQ(WithCaption(own, u"UnReceipt", u"未收回总数"), weave);
     }},
    {"PayrollMergeTablesSwapStyleAndBatch",
     [] {
       const tag_GridCtrl_TableAtrri view = Default(u"XML_PAYROLLREPORTVIEW_MERAGESTYLE");
       const tag_GridCtrl_TableAtrri merged = Default(u"SalaryMergyReport");
       ASSERT_EQ(view.mapColumns.size(), 8u);
       EXPECT_EQ(view.mapColIndex.at(6), u"cKuanhao");
       EXPECT_EQ(view.mapColIndex.at(7), u"cPihao");
       EXPECT_EQ(merged.mapColIndex.at(6), u"cPihao");
       EXPECT_EQ(merged.mapColIndex.at(7), u"cKuanhao");
       tag_GridCtrl_TableAtrri swapped(merged);
       std::swap(swapped.mapColIndex.at(6), swapped.mapColIndex.at(7));
       std::swap(swapped.mapColumns.at(u"cKuanhao").iColIndex, swapped.mapColumns.at(u"cPihao").iColIndex);
       EXPECT_EQ(DumpTableAttr(swapped), DumpTableAttr(view));
     }},
    {"StyleFilesAreEditableColumnsOfAReadOnlyGrid",
     [] {
       const tag_GridCtrl_TableAtrri a = Default(u"XML_STYLE_DETAIL_FILE");
       ASSERT_EQ(a.mapColumns.size(), 3u);
       for (const auto& [id, column] : a.mapColumns) EXPECT_EQ(column.isEdit, 1) << id;
       EXPECT_EQ(a.isEnableEdit, 0);
     }},
    {"OnlyDayProductIsSummedAndOnlyTheMachineListShowsTheSum",
     [] {
       for (const SweepCase& c : kSweep) {
         const CString key(c.key);
         if (key == u"XMLCONFIG_FZDReport3") continue;  // the production schedule sums its counts
         for (const auto& [id, column] : Default(key).mapColumns)
           EXPECT_EQ(column.enColSumType, id == u"dayProduct" ? 1 : 0) << key << " " << id;
       }
       EXPECT_EQ(Default(u"XMl_Aps_Not_Machine").mapColumns.at(u"dayProduct").enColSumType, 1);
       EXPECT_EQ(Default(u"XMl_Aps_Machine").isShowSumBar, 1);
       EXPECT_EQ(Default(u"XMl_Aps_Not_Machine").isShowSumBar, 0);
     }},
    {"ColumnHidingIsOffOnlyWhereListed",
     [] {
       const std::set<CString> off = {
           u"xmlWeaveOrderCheck",      u"XML_MultiBarCode_Weav",      u"XMLCusReconciliation",
           u"XML_MultiBarCode_RK",     u"XML_MultiBarCode_CK",        u"XML_MultiBarCode_SH",
           u"XML_MultiBarCode_FH",     u"XML_MultiBarCode_TH",        u"XML_REPLAY_XMS_ATTRI",
           u"XmlAddJianshuRecords",    u"XML_WEIGHTRECEIVESF_SUM",    u"XML_PRODUCT_DETAIL",
           u"XMLCONFIG_FZDShowDetail", u"XMLCusReconciliation_Detail"};
       for (const SweepCase& c : kSweep)
         EXPECT_EQ(Default(c.key).isEnableHideCol, off.count(c.key) ? 0 : 1) << CString(c.key);
     }},
    {"TwoTablesOfOneColumn",
     [] {
       for (auto [key, id, width] :
            {std::tuple{u"XML_TABLE_FILE_GIRD", u"cFileName", 400}, std::tuple{u"KCPD_LEFT", u"dDateStart", 200}}) {
         const tag_GridCtrl_TableAtrri a = Default(key);
         ASSERT_EQ(a.mapColumns.size(), 1u) << CString(key);
         EXPECT_EQ(a.mapColIndex.at(1), id);
         EXPECT_EQ(a.mapColumns.at(id).iColWidth, width);
       }
     }},
    {"TableStyleEditorColumns",
     [] {
       const tag_GridCtrl_TableAtrri a = Default(u"TableStyle");
       ASSERT_EQ(a.mapColumns.size(), 14u);
       const std::set<CString> hidden = {u"iColFont", u"IsFontWeight", u"strTableID"};
       const std::set<CString> fixed = {u"strColID", u"enColSumType", u"enSerchType", u"strTableID", u"batchEdit"};
       for (const auto& [id, column] : a.mapColumns) {
         EXPECT_EQ(column.isShow, hidden.count(id) ? 0 : 1) << id;
         EXPECT_EQ(column.isEdit, fixed.count(id) ? 0 : 1) << id;
       }
       EXPECT_EQ(a.isShowSortBar, 1);
       EXPECT_EQ(a.isEnableDragCol, 0);
     }},
    {"KeysAndColumnIdsInChinese",
     [] {
       for (const char16_t* key : {u"纱线批量入库", u"工价结算单报表111", u"结算单记录5", u"纱线批量销售"}) {
         EXPECT_TRUE(Keeper().IsRegisteredKey(key)) << CString(key);
         EXPECT_FALSE(Default(key).mapColumns.empty()) << CString(key);
       }
       const tag_GridCtrl_TableAtrri check = Default(u"xmlWeaveOrderCheck");
       EXPECT_EQ(check.mapColumns.at(u"查询条件").strColShowName, u"查询条件");
       EXPECT_EQ(check.mapColumns.at(u"加工单数量").iColWidth, 280);
       EXPECT_EQ(Default(u"添加收入1").mapColumns.at(u"欠款").strColShowName, u"本单欠款");
       EXPECT_EQ(Default(u"结算单记录1").mapColIndex.at(13), u"欠款");
     }},
    {"DetailGridsWithoutColumnsStayEmpty",
     [] {
       for (const char16_t* key : {u"结算单记录4", u"XML_TABLE_WFXL_GRID"}) {
         tag_GridCtrl_TableAtrri a = ChangedAttribute();
         ASSERT_TRUE(Keeper().GetDefaultTableAttr(key, &a)) << CString(key);
         EXPECT_EQ(DumpTableAttr(a), DumpTableAttr(ChangedAttribute())) << CString(key);
       }
     }},
};

class MaterialFinanceEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MaterialFinanceEdgeCases, Hold) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Cases, MaterialFinanceEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
