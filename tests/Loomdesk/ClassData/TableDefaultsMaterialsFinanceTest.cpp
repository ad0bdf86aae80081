// The built-in columns of the material, stock-taking, settlement, machine,
// finance and staff tables, key by key, and the cases where keys share
// builders or columns.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"
#include "TableTestSupport.h"

namespace {

// Checks the built-in table behind each listed key in two passes. The data-driven pass flattens
// kSweep into one parameter per key, lets the keeper fill an attribute whose settings were changed
// beforehand, and compares column count, both end columns, settings and per-column flags with the
// expected row. The second pass runs the named lambdas of kEdgeCases, which compare whole dumps or
// single fields of several keys at once and mostly start from a fresh attribute. The keeper is one
// shared instance, and each check fills an attribute of its own, so the tests need no particular
// order.
CGridCtrlTableAttributeOp& Keeper() { return *CGridCtrlTableAttributeOp::GetInstance(); }

// Builds on a fresh attribute, so a setting the builder does not store keeps the value the
// attribute type starts with, unlike in the sweep, which starts from changed settings. A failed
// build is recorded but does not stop the caller, which then works on whatever the attribute
// holds.
tag_GridCtrl_TableAtrri Default(const CString& key) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetDefaultTableAttr(key, &a)) << key;
  return a;
}

// Columns that differ in the same way from the column defaults (shown, not
// editable, no sum, the caption as description, no field table).
struct Cols {
  // The pointers are not owned. They point at string literals, which outlive every Cols and every
  // copy of one.
  std::vector<const char16_t*> ids;
  int show = 1;
  int edit = 0;
  int sum = 0;
  // The table the column is said to come from, compared with the strTableID of the column. Empty
  // means that none is stored.
  const char16_t* fieldTable = u"";

  // Not explicit, unlike the two constructors below, which cover a single id and the shared arrays
  // of ten user-defined ids.
  Cols(std::initializer_list<const char16_t*> columnIDs) : ids(columnIDs) {}
  explicit Cols(const char16_t* columnID) : ids{columnID} {}
  template <std::size_t N>
  explicit Cols(const std::array<const char16_t*, N>& columnIDs) : ids(columnIDs.begin(), columnIDs.end()) {}

  // Each of these four returns a changed copy, so they chain in any order.
  // Cols(kUserDefined01).Hidden().Editable() ends with show 0 and edit 1 for all ten ids, while
  // sum stays 0 and the field table stays empty.
  Cols Hidden() const { return With(&Cols::show, 0); }
  Cols Editable() const { return With(&Cols::edit, 1); }
  Cols Sum(int n) const { return With(&Cols::sum, n); }
  Cols FieldTable(const char16_t* t) const { return With(&Cols::fieldTable, t); }

 private:
  // T is deduced from the member pointer and from the value, and both must give the same type: int
  // for show, edit and sum, const char16_t* for fieldTable.
  template <class T>
  Cols With(T Cols::*member, T value) const {
    // The copy keeps what earlier calls in the chain have set. Writing to the object itself is
    // ruled out by const, which also lets temporaries and constants serve as the starting point.
    Cols c = *this;
    c.*member = value;
    return c;
  }
};

// Two spellings of the user-defined ids are in use, and they are not interchangeable: this one has
// cUserDefine1, the next one cUserDefine01. Only cUserDefine10 is the same in both, so a last
// column of that name does not tell which array a table needs.
const std::array<const char16_t*, 10> kUserDefined = {
    u"cUserDefine1", u"cUserDefine2", u"cUserDefine3", u"cUserDefine4", u"cUserDefine5",
    u"cUserDefine6", u"cUserDefine7", u"cUserDefine8", u"cUserDefine9", u"cUserDefine10",
};
// Zero-padded ids, used by the yarn batch tables and the yarn sale record. Taking the other array
// for them would fail in the sweep, which requires each listed id to exist among the built
// columns.
const std::array<const char16_t*, 10> kUserDefined01 = {
    u"cUserDefine01", u"cUserDefine02", u"cUserDefine03", u"cUserDefine04", u"cUserDefine05",
    u"cUserDefine06", u"cUserDefine07", u"cUserDefine08", u"cUserDefine09", u"cUserDefine10",
};

// What is expected of the column at one end of the table: its id, its caption and its width.
struct ColumnEnd {
  const char16_t* id;
  const char16_t* caption;
  int width;
};

// Table settings by name, with their values.
using Settings = std::vector<std::pair<std::string, int>>;

// Takes the first list by value, so the shared constant passed in stays as it is. The additions go
// to the end, and the sweep lets the last entry of a name win, so an addition would also override
// an earlier value. Plus(kLabelList, {{"isMultiRowSelect", 1}}) gives the four label settings and
// a fifth.
Settings Plus(Settings settings, const Settings& more) {
  settings.insert(settings.end(), more.begin(), more.end());
  return settings;
}

// Settings that several tables store.
const Settings kAccessoryList = {
    {"isAllowSort", 1},   {"isShowTitleFilter", 0}, {"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0},
    {"isShowSortBar", 0}, {"isShowSumBar", 0},      {"isWholeRowSelect", 1}, {"DataRowHeight", 65},
    {"iDataRowFont", 18}};
// Every entry states that the builder writes this value, zeros included. The sweep starts from
// changed settings, so a builder that merely left a setting alone would not arrive at the listed
// value.
const Settings kSingleRowNoHiding = {
    {"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}};
// Names three settings only. The others must come out of the builder untouched, so adding a line
// here claims a store that both pick lists then have to make.
const Settings kReadOnlyPickList = {{"isMultiRowSelect", 0}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}};
// Shared by six tables, two of which add multi-row selection and one of which adds the sort and
// sum bars. Its isEnableHideCol of 0 is why all six also stand in the list of the column hiding
// case below.
const Settings kLabelList = {{"DataRowHeight", 32}, {"iDataRowFont", 20}, {"isEnableEdit", 1}, {"isEnableHideCol", 0}};
const Settings kPartnerPickList = {
    {"isAllowSort", 1},   {"isShowTitleFilter", 0}, {"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 0},
    {"isShowSortBar", 1}, {"isShowSumBar", 0},      {"isWholeRowSelect", 1}, {"isEnableDragCol", 0},
    {"isEnableEdit", 1}};
// Leaves out isShowSortBar and isShowSumBar, so the sweep expects both to keep the changed value
// for the two tables that use this list.
const Settings kStaffList = {
    {"isAllowSort", 0},      {"isShowTitleFilter", 0}, {"isMultiRowSelect", 0}, {"IsMultiRowSelectNoLoseFocus", 1},
    {"isWholeRowSelect", 1}, {"isEnableDragCol", 1},   {"isEnableEdit", 1}};

// Keys with the same table. The barcode grids differ in the caption of
// UnReceipt (an edge case below), which is neither first nor last.
struct SweepCase {
  // All keys of a row are checked against the same expectations, each as a test of its own.
  std::vector<const char16_t*> keys;
  // Must be at least 1, because the sweep looks up the columns at index 1 and at this index.
  // Tables without columns are therefore checked among the edge cases instead.
  std::size_t columns;
  ColumnEnd first;
  ColumnEnd last;
  Settings settings;  // what the builder stores
  // Columns that are not named here must have the plain defaults of Cols. An id may stand in one
  // entry only, so a column that differs in two ways needs one entry with chained calls, such as
  // Hidden().FieldTable(...).
  std::vector<Cols> diffs;
};

// To change a builder, change its row here too: the count, the end columns if they move, the
// stored settings and the differing columns. SalaryReport shows how a row adds up: 5 hidden
// columns with a field table, 25 shown ones with a field table and 10 hidden user-defined ones
// make 40 of its 45 columns, so the remaining 5 must be plain. A wrong count stops the test before
// the flags are compared.
const SweepCase kSweep[] = {
    {{u"XmlColorMgn"},
     22,
     {u"ID", u"ID", 110},
     {u"cUserDefine10", u"自定义字段10", 110},
     {},
     {Cols(u"ID").Hidden(), Cols(kUserDefined).Hidden()}},
    {{u"XmlYarnStockWarn"}, 5, {u"cColorName", u"色号", 110}, {u"fExpectYarnStock", u"库存预计不足量", 110}, {}, {}},
    {{u"纱线批量入库", u"纱线批量出库"},
     25,
     {u"YarnColorGroup", u"色组", 300},
     {u"cUserDefine10", u"自定义10", 100},
     {},
     {Cols({u"cColorName", u"cColorInfo", u"cColorCylinder", u"fWeight", u"cYarnFactory", u"cChengfen", u"cShazhi",
            u"cMemo", u"fUnitPrice", u"nPaperTubeNum", u"fPaperTubeWeight", u"fNetWeight", u"cLocation"})
          .Editable(),
      Cols(kUserDefined01).Hidden().Editable()}},
    {{u"SeHaoSelect"}, 7, {u"cColorName", u"色号", 110}, {u"cColorCylinder", u"缸号", 110}, {}, {}},
    {{u"SeHaoMultiSelect"},
     7,
     {u"cColorName", u"色号", 110},
     {u"cColorCylinder", u"缸号", 110},
     {{"isMultiRowSelect", 1}, {"IsMultiRowSelectNoLoseFocus", 0}, {"isWholeRowSelect", 1}},
     {}},
    {{u"XML_TABLE_FuliaoRK", u"XML_TABLE_FuliaoCK"},
     19,
     {u"ID", u"ID", 120},
     {u"cLocation", u"库位", 120},
     kAccessoryList,
     {}},
    {{u"XML_TABLE_FuliaoMgn"}, 14, {u"ID", u"ID", 120}, {u"cLocation", u"库位", 120}, kAccessoryList, {}},
    {{u"KCPD_LEFT"}, 1, {u"dDateStart", u"盘点记录", 200}, {u"dDateStart", u"盘点记录", 200}, {}, {}},
    {{u"KCPD_RIGHT"}, 10, {u"cKuanhao", u"款号", 120}, {u"cReason", u"原因", 120}, {}, {Cols(u"cReason").Editable()}},
    {{u"KCPD_INPUT"}, 4, {u"cMainClrName", u"主色号", 120}, {u"cMatchClrInfo", u"配色颜色", 120}, {}, {}},
    {{u"XML_MultiBarCode_Weav", u"XML_MultiBarCode_RK", u"XML_MultiBarCode_CK", u"XML_MultiBarCode_SH",
      u"XML_MultiBarCode_FH", u"XML_MultiBarCode_TH"},
     7,
     {u"cWeaveOrder", u"加工单号", 100},
     {u"cCusName", u"发单方", 100},
     kSingleRowNoHiding,
     {}},
    {{u"ReportGx"}, 8, {u"cWeaveOrder", u"加工单号", 110}, {u"cCusName", u"客户", 150}, {}, {}},
    {{u"xmlWeaveOrderCheck"},
     2,
     {u"查询条件", u"查询条件", 340},
     {u"加工单数量", u"加工单数量", 280},
     {{"isMultiRowSelect", 1}, {"IsMultiRowSelectNoLoseFocus", 1}, {"isWholeRowSelect", 1}, {"isEnableHideCol", 0}},
     {}},
    {{u"XML_STYLE_DETAIL_FILE"},
     3,
     {u"fileName", u"文件名", 80},
     {u"FILEUploadName", u"上传人", 80},
     {{"isEnableEdit", 0}},
     {Cols({u"fileName", u"fileDate", u"FILEUploadName"}).Editable()}},
    {{u"XML_TABLE_BF_STYLE"}, 3, {u"StyleNo", u"编号", 120}, {u"VersionNo", u"版本号", 120}, kReadOnlyPickList, {}},
    {{u"工价结算单报表1"}, 6, {u"cWeaveOrder", u"加工单号", 110}, {u"nReceiptNum", u"收发件数", 160}, {}, {}},
    {{u"工价结算单报表11"}, 10, {u"cWeaveOrder", u"加工单号", 110}, {u"cMatchClrInfo", u"配色颜色", 160}, {}, {}},
    {{u"工价结算单报表111"}, 10, {u"cWeaveOrder", u"加工单号", 110}, {u"cMatchClrInfo", u"配色颜色", 160}, {}, {}},
    {{u"工价结算单报表2", u"发货结算单报表2"}, 4, {u"ITEMNAME", u"款项名称", 110}, {u"REMARK", u"备注", 110}, {}, {}},
    {{u"发货结算单报表1"}, 12, {u"cSFMgnCode", u"发货单号", 110}, {u"cMatchClrInfo", u"配色颜色", 110}, {}, {}},
    {{u"结算单记录1", u"添加收入1"}, 16, {u"ID", u"结算单号", 110}, {u"cGxName", u"工序", 110}, {}, {}},
    {{u"结算单记录3"}, 12, {u"cSFMgnCode", u"发货单号", 110}, {u"cMatchClrInfo", u"配色颜色", 110}, {}, {}},
    {{u"结算单记录5"}, 4, {u"itemName", u"款项名称", 110}, {u"remark", u"备注", 110}, {}, {}},
    {{u"XMLCusReconciliation"},
     15,
     {u"cCusCode", u"客户编码", 100},
     {u"ysje", u"实际应收金额", 100},
     kSingleRowNoHiding,
     {}},
    {{u"结算单记录2"}, 9, {u"cWeaveOrder", u"加工单号", 110}, {u"dDate", u"收回时间", 110}, {}, {}},
    {{u"xmlTableWorkLog"}, 7, {u"ID", u"ID", 100}, {u"cType", u"操作", 100}, {{"isEnableEdit", 0}}, {}},
    {{u"Xml_Table_DeviceMgn"},
     25,
     {u"ID", u"ID", 50},
     {u"cUserDefine5", u"自定义字段5", 110},
     {},
     {Cols({u"cUserDefine1", u"cUserDefine2", u"cUserDefine3", u"cUserDefine4", u"cUserDefine5"}).Hidden()}},
    {{u"XmlAddCM"}, 5, {u"ID", u"ID", 110}, {u"bSearch", u"包含搜索", 110}, {}, {Cols(u"ID").Hidden()}},
    {{u"Xml_Table_Aps_DeviceMgn"}, 17, {u"ID", u"ID", 50}, {u"Xml_APS_LEFT_PERCENTAGE", u"完成百分比", 110}, {}, {}},
    {{u"XMl_Aps_Not_Machine"},
     15,
     {u"dayProduct", u"日产能", 110},
     {u"cNeedleType", u"针型", 110},
     {{"IsMultiRowSelectNoLoseFocus", 1}, {"isWholeRowSelect", 1}, {"isEnableEdit", 0}},
     {Cols(u"dayProduct").Sum(1)}},
    {{u"XMl_Aps_Machine"},
     14,
     {u"dayProduct", u"日产能", 110},
     {u"cTask1Time", u"任务1开始时间", 110},
     {{"isShowSumBar", 1}},
     {Cols(u"dayProduct").Sum(1), Cols({u"cTask1", u"cTask2"}).Editable()}},
    {{u"XML_TABLE_XGORDER_GRID"},
     6,
     {u"cWeaveOrder", u"加工单号", 110},
     {u"cMainPic", u"主图", 110},
     {{"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {{u"XML_TASK_GRID"},
     11,
     {u"ID", u"ID", 120},
     {u"cMainPic", u"主图", 110},
     {{"isMultiRowSelect", 1}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {{u"XML_TABLE_FILE_GIRD"},
     1,
     {u"cFileName", u"文件名", 400},
     {u"cFileName", u"文件名", 400},
     {{"isWholeRowSelect", 1}, {"isEnableDragCol", 0}, {"isEnableEdit", 0}},
     {}},
    {{u"XML_TABLE_BF_UCODE"}, 3, {u"cUCode", u"服务账户", 120}, {u"cName", u"姓名", 120}, kReadOnlyPickList, {}},
    {{u"xmlProductionScheduleMain"},
     13,
     {u"XML_PRODUCTIONSCHEDULE_DSC", u"待生产", 120},
     {u"XML_PRODUCTIONSCHEDULE_COL_YFH", u"已发货", 120},
     {{"isEnableEdit", 0}},
     {Cols({u"XML_PRODUCTIONSCHEDULE_COL_GONXU1", u"XML_PRODUCTIONSCHEDULE_COL_GONXU2",
            u"XML_PRODUCTIONSCHEDULE_COL_GONXU3", u"XML_PRODUCTIONSCHEDULE_COL_GONXU4",
            u"XML_PRODUCTIONSCHEDULE_COL_GONXU5", u"XML_PRODUCTIONSCHEDULE_COL_GONXU6",
            u"XML_PRODUCTIONSCHEDULE_COL_GONXU7", u"XML_PRODUCTIONSCHEDULE_COL_GONXU8",
            u"XML_PRODUCTIONSCHEDULE_COL_GONXU9", u"XML_PRODUCTIONSCHEDULE_COL_GONXU10"})
          .Hidden()}},
    {{u"XML_TABLE_FuliaoStock"}, 17, {u"ID", u"ID", 120}, {u"cLocation", u"库位", 120}, kAccessoryList, {}},
    {{u"XML_TABLE_FULIAO_STOCK_RECORDS"}, 18, {u"ID", u"ID", 120}, {u"cMainPic", u"主图", 120}, kAccessoryList, {}},
    {{u"XML_YARNKUCUN_DETAIL"},
     7,
     {u"cMaker", u"操作人", 150},
     {u"cLocation", u"库位", 150},
     {{"isEnableEdit", 0}},
     {}},
    {{u"XML_YARN_RECIPIENTS_INFO"},
     9,
     {u"cWeaveOrder", u"加工单号", 80},
     {u"fUnWeightAll", u"未领用量", 120},
     {},
     {Cols({u"cWeaveOrder", u"cBarcode", u"cColorName", u"cColorInfo", u"fWeightBarcode", u"fWeightRecipients",
            u"fStockWeight", u"fWeightAll", u"fUnWeightAll"})
          .Editable()}},
    {{u"XmlYarnMgnRecordSale"},
     28,
     {u"cColorName", u"色号", 100},
     {u"cUserDefine10", u"自定义10", 100},
     {{"isMultiRowSelect", 1}, {"isShowSortBar", 1}, {"isShowSumBar", 1}},
     {Cols(u"ID").Hidden(), Cols(kUserDefined01).Hidden()}},
    {{u"纱线批量销售"},
     28,
     {u"YarnColorGroup", u"色组", 300},
     {u"cUserDefine10", u"自定义10", 100},
     {},
     {Cols({u"cColorName", u"cColorInfo", u"cColorCylinder", u"fWeight", u"cYarnFactory", u"cChengfen", u"cShazhi",
            u"cMemo", u"fUnitPrice", u"cCkFactory", u"nPaperTubeNum", u"fPaperTubeWeight", u"fNetWeight", u"cLocation",
            u"fPaidMoney", u"fAmount"})
          .Editable(),
      Cols(kUserDefined01).Hidden().Editable()}},
    {{u"XML_SUPPLIER_POP"}, 2, {u"cSupplierName", u"供应商名称", 100}, {u"cType", u"类型", 100}, kPartnerPickList, {}},
    {{u"XML_MATERIALCUS_POP"},
     2,
     {u"cMaterialCusName", u"客户名称", 100},
     {u"cType", u"类型", 100},
     kPartnerPickList,
     {}},
    {{u"KCPROINVTRANS"},
     14,
     {u"cKuanhao", u"款号", 120},
     {u"nStockNum", u"库存", 120},
     {},
     {Cols({u"cKuanhao", u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo",
            u"cMatchClrCylinder", u"cChima", u"nJianshu", u"cCangKu", u"cCangKuNew", u"cMainPic", u"cMemo2"})
          .Editable(),
      Cols(u"nStockNum").Hidden()}},
    {{u"KuCunSearch3"}, 14, {u"cMainPic", u"主图", 100}, {u"dDate", u"更新时间", 120}, {}, {}},
    {{u"KCPROINVTRANS_RECORD"},
     8,
     {u"ID", u"ID", 80},
     {u"cHandlePerson", u"经手人", 120},
     {},
     {Cols({u"ID", u"cTransferCode", u"dDate", u"cMaker", u"isCheck", u"cChecker", u"cMemo", u"cHandlePerson"})
          .Editable()}},
    {{u"KCPROINVTRANS_RECORDS"},
     14,
     {u"cTransferCode", u"主单号", 120},
     {u"cMaker", u"操作人", 120},
     {},
     {Cols({u"cTransferCode", u"cKuanhao", u"cMainClrName", u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName",
            u"cMatchClrInfo", u"cMatchClrCylinder", u"cChima", u"nJianshu", u"cCangKu", u"cCangKuNew", u"cMemo2",
            u"cMaker"})
          .Editable()}},
    {{u"XML_KCKUANHAO_SEL"}, 2, {u"cKuanhao", u"款号", 110}, {u"nJianshu", u"库存", 110}, {}, {}},
    {{u"XML_PRODUCT_DETAIL"}, 14, {u"ID", u"ID", 180}, {u"cRemark", u"备注", 180}, kLabelList, {}},
    {{u"XMLCONFIG_FZDReport3"},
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
     {Cols({u"cNeedleType", u"nDeliveryNum", u"nUnFahuoNum", u"nTaxationFormNums", u"nInventoryNum", u"nTotalQuantity"})
          .Sum(1),
      Cols(kUserDefined).Hidden()}},
    {{u"ReplayPaizai"}, 10, {u"cBarCode", u"牌仔", 180}, {u"dDate", u"生成日期", 150}, {}, {}},
    {{u"XML_REPLAY_XMS_ATTRI"},
     9,
     {u"cProductCode", u"烟治编号", 180},
     {u"dDate", u"生成日期", 150},
     Plus(kLabelList, {{"isMultiRowSelect", 1}}),
     {}},
    {{u"XmlAddJianshuRecords"},
     12,
     {u"cReason", u"原因", 120},
     {u"cChiMa", u"尺码", 280},
     Plus(kLabelList, {{"isMultiRowSelect", 1}}),
     {}},
    {{u"XML_WEIGHTRECEIVESF_SUM"}, 13, {u"cProName", u"工序", 180}, {u"cChiMa", u"尺码", 180}, kLabelList, {}},
    {{u"XML_STYLEMGN_DETAIL"},
     5,
     {u"CLRGROUP", u"色组", 80},
     {u"cMatchClrInfo", u"配色颜色", 120},
     {{"isShowSumBar", 1}, {"isEnableEdit", 0}},
     {Cols({u"CLRGROUP", u"cMainClrName", u"cMainClrInfo", u"cMatchClrName", u"cMatchClrInfo"}).Editable()}},
    {{u"XMLCONFIG_FZDShowDetail"}, 11, {u"cUserName", u"员工", 120}, {u"nUnSend", u"未收回", 120}, kLabelList, {}},
    {{u"XML_KUANHAO_SEL"},
     2,
     {u"cStyleNo", u"款号", 110},
     {u"cStyleMemo", u"款式说明", 110},
     {},
     {Cols(u"cStyleMemo").Hidden()}},
    {{u"XML_MULTI_KUANHAO"},
     5,
     {u"cKuanhao", u"款号", 120},
     {u"cMatchClrName", u"配色号", 120},
     {},
     {Cols({u"cKuanhao", u"cMainClrInfo", u"cMainClrName", u"cMatchClrInfo", u"cMatchClrName"}).Editable()}},
    {{u"XmlPDPrint"},
     11,
     {u"cMainClrName", u"主色色号", 140},
     {u"nPDNums_cur", u"本次排单数量", 150},
     {},
     {Cols(u"nPDNums_cur").Editable()}},
    {{u"XML_KANBANGDETAIL_RECORDGRID"},
     6,
     {u"cSFMgnCode", u"单号", 110},
     {u"cMaker", u"操作人", 110},
     {{"isEnableEdit", 0}},
     {}},
    {{u"SalaryReport"},
     45,
     {u"ID", u"ID", 110},
     {u"cDeliveryDate", u"交期", 110},
     {{"isMultiRowSelect", 1}},
     {Cols({u"ID", u"cProName", u"cUserID", u"cCusCode", u"cJihao"}).Hidden().FieldTable(u"V_WeightReceiveDetail"),
      Cols({u"cWeaveOrder",     u"cUserName",        u"nReceiptNum",       u"fReceiptWeight", u"fUintWeight",
            u"fUnitWeightReal", u"fWasteYarnWeight", u"cMainClrName",      u"cMainClrInfo",   u"cMainClrCylinder",
            u"cMatchClrName",   u"cMatchClrInfo",    u"cMatchClrCylinder", u"cChiMa",         u"cBarCode",
            u"cPihao",          u"cKuanhao",         u"cKuanMemo",         u"cCusName",       u"dRecordTime",
            u"nRecordType",     u"fUnitGongJia",     u"fZongGongJia",      u"cOperatype",     u"cDeviceType"})
          .FieldTable(u"V_WeightReceiveDetail"),
      Cols(kUserDefined).Hidden()}},
    {{u"SalaryMergyReport"},
     8,
     {u"cWeaveOrder", u"加工单号", 110},
     {u"fZongGongJia", u"总工价", 110},
     {},
     {Cols({u"cWeaveOrder", u"cUserName", u"nReceiptNum", u"cPihao", u"cKuanhao", u"fZongGongJia"})
          .FieldTable(u"V_WeightReceiveDetail"),
      Cols({u"cProName", u"cUserID"}).Hidden().FieldTable(u"V_WeightReceiveDetail")}},
    {{u"XML_SUPPLIER_MGN"},
     9,
     {u"cSupplierName", u"供应商名称", 100},
     {u"cType", u"类型", 100},
     {},
     {Cols({u"cSupplierCode", u"ID", u"bInvalid"}).Hidden()}},
    {{u"XML_SUPPLIER_RECONCILIATION"},
     12,
     {u"cType", u"供应商类型", 140},
     {u"fRealPayDiff", u"账户实际应付款", 150},
     {},
     {}},
    {{u"XML_MATERIALCUS_MGN"},
     9,
     {u"cMaterialCusName", u"客户名称", 100},
     {u"cType", u"类型", 100},
     {},
     {Cols({u"cMaterialCusCode", u"ID", u"bInvalid"}).Hidden()}},
    {{u"XML_MATERIALCUS_RECONCILIATION"},
     7,
     {u"cMaterialCusCode", u"客户编码", 150},
     {u"fPayable", u"应付款", 150},
     {},
     {}},
    {{u"XMLCusReconciliation_Detail"},
     8,
     {u"cKuanhao", u"款号", 120},
     {u"cCusName", u"客户名称", 120},
     Plus(kLabelList, {{"isShowSortBar", 1}, {"isShowSumBar", 1}}),
     {}},
    {{u"TABLE_PAYINPUT_SEL"},
     14,
     {u"cType", u"类型", 75},
     {u"cUserDefine10", u"自定义字段10", 75},
     kStaffList,
     {Cols(kUserDefined).Hidden()}},
    {{u"FukuanRenSelect"}, 5, {u"cType", u"客户类型", 75}, {u"cRemark", u"说明", 75}, {{"isShowSortBar", 1}}, {}},
    {{u"XML_PAYROLLREPORTVIEW_MERAGESTYLE"},
     8,
     {u"cWeaveOrder", u"加工单号", 110},
     {u"fZongGongJia", u"总工价", 110},
     {},
     {Cols({u"cWeaveOrder", u"cUserName", u"nReceiptNum", u"cKuanhao", u"cPihao", u"fZongGongJia"})
          .FieldTable(u"V_WeightReceiveDetail"),
      Cols({u"cProName", u"cUserID"}).Hidden().FieldTable(u"V_WeightReceiveDetail")}},
    {{u"StaffMgnReminder"},
     22,
     {u"ID", u"ID", 75},
     {u"cUserDefine10", u"自定义字段10", 100},
     kStaffList,
     {Cols({u"ID", u"cUserID", u"cPassword", u"cUserName", u"cUserPower", u"cUserMemo", u"cUserDuty", u"iCanLogin",
            u"isManager", u"cPermissionScheme"})
          .FieldTable(u"Userinfo"),
      Cols(kUserDefined).Hidden()}},
    {{u"TableStyle"},
     14,
     {u"strColID", u"列名称", 200},
     {u"batchEdit", u"批量编辑", 80},
     {{"isShowSortBar", 1}, {"isEnableDragCol", 0}},
     {Cols({u"strColShowName", u"iColWidth", u"isShow", u"isEdit", u"iLock", u"isEnableFilter", u"strColDestribution"})
          .Editable(),
      Cols({u"iColFont", u"IsFontWeight"}).Hidden().Editable(), Cols(u"strTableID").Hidden()}},
    {{u"TableOperateLog"},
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
     {Cols({u"cMaker", u"cCate", u"cInterfaceName", u"cCode", u"cType", u"cMemo", u"dDate", u"cMacAddr"})
          .FieldTable(u"WorkLog")}},
    {{u"XMLCodeRule"},
     7,
     {u"Grid_Index", u"序号", 66},
     {u"ID", u"ID", 120},
     {},
     {Cols({u"cKey", u"cPrefix", u"cYearType", u"iSerialCount", u"cSuffix"}).FieldTable(u"CodeRule"),
      Cols(u"ID").Hidden().FieldTable(u"CodeRule")}},
};

// Test names may hold only letters, digits and underscores, so each other byte of the UTF-8 text
// becomes an underscore. A Chinese character takes three bytes there: 工价结算单报表1 turns into 21
// underscores and a 1, and so does 发货结算单报表1. The result is thus not unique by itself.
std::string TestName(const CString& key) {
  std::string name;
  // The cast is needed because bytes of Chinese text can be negative as char, and isalnum is
  // undefined for negative values other than EOF.
  for (char c : key.ToUtf8()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// One test parameter: a key and the row it belongs to. The row is pointed at rather than copied,
// which holds because kSweep is a constant that lives until the program ends.
struct SweepKey {
  const char16_t* key;
  const SweepCase* table;
};

// GoogleTest finds this overload through the namespace of SweepKey and prints the readable key in
// failure messages instead of the raw bytes of two pointers.
void PrintTo(const SweepKey& k, std::ostream* out) { *out << CString(k.key).ToUtf8(); }

// Turns rows with several keys into one entry per key, in the order of kSweep. The six barcode
// keys of one row become six entries with the same table pointer. Two of the edge cases walk the
// same list, so a key added to kSweep is covered there as well.
std::vector<SweepKey> SweepKeys() {
  std::vector<SweepKey> keys;
  // The reference matters: the address of a loop copy would dangle as soon as the loop moves on.
  for (const SweepCase& c : kSweep)
    for (const char16_t* key : c.keys) keys.push_back({key, &c});
  return keys;
}

class MaterialFinanceDefaults : public ::testing::TestWithParam<SweepKey> {};

// The order of the checks counts. The fatal ones on build, column count and column order come
// first, because the lookups by index after them rely on columns 1 to N being there. All later
// checks are non-fatal, so one run reports every deviation of a key.
TEST_P(MaterialFinanceDefaults, ColumnsAndSettingsAsListed) {
  const SweepCase& c = *GetParam().table;
  // The builder runs on an attribute whose settings were changed before.
  tag_GridCtrl_TableAtrri a = ChangedTableSettings();
  // The changed settings given in are what tells a value the builder stores from one it leaves
  // alone. On a fresh attribute, a stored value equal to the initial one could not be noticed.
  ASSERT_TRUE(Keeper().GetDefaultTableAttr(GetParam().key, &a));

  ASSERT_EQ(a.mapColumns.size(), c.columns);
  ASSERT_TRUE(IsTableColumnOrderSound(a));  // indexes 1..N without gaps, ids unique
  std::set<CString> captions;
  // insert reports false for a caption that is already in the set, so two columns of one table
  // with the same heading fail here, with the id of the second one.
  for (const auto& [id, column] : a.mapColumns) EXPECT_TRUE(captions.insert(column.strColShowName).second) << id;
  // The cast to int gives both pairs the same type, without which the braced list would not
  // compile. For a table of one column, such as KCPD_LEFT, both passes look at index 1, which is
  // why its row names the same column twice.
  for (const auto& [end, index] : {std::pair{c.first, 1}, std::pair{c.last, static_cast<int>(c.columns)}}) {
    // Two steps lead to a column: mapColIndex gives the id at a position, and mapColumns gives the
    // column of that id.
    const tag_GridCtrl_FieldData& column = a.mapColumns.at(a.mapColIndex.at(index));
    EXPECT_EQ(column.strColID, end.id) << index;
    EXPECT_EQ(column.strColShowName, end.caption) << index;
    EXPECT_EQ(column.iColWidth, end.width) << index;
  }

  // Walks all known settings, not just the listed ones, so a store that the row does not mention
  // fails too. With an empty list, as for KCPD_LEFT, every setting must still have the changed
  // value.
  for (const auto& [name, field] : kTableSettingFields) {
    int expected = kChangedSetting;  // left as it was
    for (const auto& [setName, value] : c.settings)
      if (setName == name) expected = value;
    // The field is a pointer to a member, so one loop reads each setting by its name without a
    // line per setting.
    EXPECT_EQ(a.*field, expected) << name;
  }
  // Catches a misspelled name in kSweep. The loop above would find no setting for it and never
  // compare its value, so the wrong entry would go unnoticed.
  for (const auto& [setName, value] : c.settings) {
    bool known = false;
    for (const auto& [name, field] : kTableSettingFields) known = known || setName == name;
    EXPECT_TRUE(known) << setName;
  }
  // A second changed attribute supplies the expected values of paging and main sort field. No row
  // can list these, as the builders in the sweep have to leave them alone.
  const tag_GridCtrl_TableAtrri changed = ChangedTableSettings();
  EXPECT_EQ(a.iPageRows, changed.iPageRows);
  EXPECT_EQ(a.iPageRowsIndex, changed.iPageRowsIndex);
  EXPECT_EQ(a.mainSortField, changed.mainSortField);

  // Looks up the expected differences by column id. The pointers lead into the diffs of the row,
  // which outlive the test.
  std::map<CString, const Cols*> differing;
  for (const Cols& d : c.diffs)
    for (const char16_t* id : d.ids) {
      // The comparison below walks the built columns, so an id that the table lacks would
      // otherwise be skipped without a word.
      EXPECT_TRUE(a.mapColumns.count(id)) << CString(id);
      // emplace keeps the first entry of an id and reports false for a second one, whose flags
      // would be lost. The failure points at the row that names the column twice.
      EXPECT_TRUE(differing.emplace(id, &d).second) << CString(id);
    }
  // Only the default flags of this object are read. The empty id is there because the constructor
  // asks for one.
  const Cols plain(u"");
  for (const auto& [id, column] : a.mapColumns) {
    // Both branches are const Cols objects, so the reference binds directly to one of them and
    // nothing is copied.
    const Cols& expected = differing.count(id) ? *differing.at(id) : plain;
    EXPECT_EQ(column.isShow, expected.show) << id;
    EXPECT_EQ(column.isEdit, expected.edit) << id;
    EXPECT_EQ(column.enColSumType, expected.sum) << id;
    // From here on only the field table varies by row. The other values are the same for every
    // column of the sweep, so a builder that needs, say, a locked column calls for a new member in
    // Cols first.
    EXPECT_EQ(column.strColDestribution, column.strColShowName) << id;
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

// The index at the end keeps the names apart where TestName gives the same text for two keys, as
// it does for 纱线批量入库 and 纱线批量出库, which both become 18 underscores.
INSTANTIATE_TEST_SUITE_P(Keys, MaterialFinanceDefaults, ::testing::ValuesIn(SweepKeys()),
                         [](const auto& info) { return TestName(info.param.key) + "_" + std::to_string(info.index); });

// The default with the caption (and so the description) of one column replaced.
std::string WithCaption(tag_GridCtrl_TableAtrri a, const CString& id, const CString& caption) {
  // The attribute was passed by value, so the replacement stays in this copy and the caller can go
  // on using its own.
  tag_GridCtrl_FieldData& column = a.mapColumns.at(id);
  // Caption and description are replaced together because the builders give both the same text.
  // With only one replaced, the other would still show up as a difference in the dump.
  column.strColShowName = column.strColDestribution = caption;
  return DumpTableAttr(a);
}

// A named check that takes no parameters. The name becomes part of the test name without an index,
// so it has to be unique and made of letters, digits and underscores.
struct EdgeCase {
  const char* name;
  std::function<void()> check;
};

// The lambdas capture nothing and build what they need themselves, so each can run alone. They
// return nothing, which the fatal ASSERT macros require, and such a macro leaves only the lambda.
const EdgeCase kEdgeCases[] = {
    {"KeysOnOneBuilderAreEqual",
     [] {
       // XmlConfigWeightReceiverSearch has no row in the sweep. Being equal to SalaryReport here
       // is what ties it to the expectations of that row.
       for (auto [a, b] :
            {std::pair{u"纱线批量入库", u"纱线批量出库"}, std::pair{u"工价结算单报表2", u"发货结算单报表2"},
             std::pair{u"结算单记录1", u"添加收入1"}, std::pair{u"XML_TABLE_FuliaoRK", u"XML_TABLE_FuliaoCK"},
             std::pair{u"SalaryReport", u"XmlConfigWeightReceiverSearch"}})
         EXPECT_EQ(DumpTableAttr(Default(a)), DumpTableAttr(Default(b))) << CString(a) << " / " << CString(b);
     }},
    {"BarcodeGridsDifferOnlyInTheCaptionOfUnReceipt",
     [] {
       // The weaving grid is the reference: the other grids are brought to its caption and then
       // have to give the same dump.
       const std::string weave = DumpTableAttr(Default(u"XML_MultiBarCode_Weav"));
       EXPECT_EQ(Default(u"XML_MultiBarCode_Weav").mapColumns.at(u"UnReceipt").strColShowName, u"未收回总数");
       for (auto [key, caption] :
            {std::pair{u"XML_MultiBarCode_RK", u"未入库数量"}, std::pair{u"XML_MultiBarCode_CK", u"未出库数量"},
             std::pair{u"XML_MultiBarCode_SH", u"未收货数量"}, std::pair{u"XML_MultiBarCode_FH", u"未发货数量"},
             std::pair{u"XML_MultiBarCode_TH", u"未退货数量"}}) {
         const tag_GridCtrl_TableAtrri a = Default(key);
         EXPECT_EQ(a.mapColumns.at(u"UnReceipt").strColShowName, caption) << CString(key);
         // Position 5 of 7 lies between the two end columns, so the sweep does not see this
         // caption.
         EXPECT_EQ(a.mapColIndex.at(5), u"UnReceipt");
         // With 未入库数量 put back to 未收回总数, the stock-in grid must equal the weaving grid in full.
         // Any other difference in a column or a setting would remain in the dump and fail.
         EXPECT_EQ(WithCaption(a, u"UnReceipt", u"未收回总数"), weave) << CString(key);
       }
       // The shared builder takes any caption.
       tag_GridCtrl_TableAtrri own;
       // Calls the builder directly, without a key, on a fresh attribute like the one Default
       // uses, so the two dumps can be compared.
       BuildStockBarCodeGrid(own, u"未处理");
       EXPECT_EQ(WithCaption(own, u"UnReceipt", u"未收回总数"), weave);
     }},
    {"PayrollMergeTablesSwapStyleAndBatch",
     [] {
       // Both tables hold the same eight columns and differ in the order of two. The sweep cannot
       // tell, since it checks positions 1 and 8 only.
       const tag_GridCtrl_TableAtrri view = Default(u"XML_PAYROLLREPORTVIEW_MERAGESTYLE");
       const tag_GridCtrl_TableAtrri merged = Default(u"SalaryMergyReport");
       ASSERT_EQ(view.mapColumns.size(), 8u);
       EXPECT_EQ(view.mapColIndex.at(6), u"cKuanhao");
       EXPECT_EQ(view.mapColIndex.at(7), u"cPihao");
       EXPECT_EQ(merged.mapColIndex.at(6), u"cPihao");
       EXPECT_EQ(merged.mapColIndex.at(7), u"cKuanhao");
       // A copy, because merged is constant and the swap has to change it.
       tag_GridCtrl_TableAtrri swapped(merged);
       // A position is kept twice, in mapColIndex and in the iColIndex of the column, so both are
       // swapped. Afterwards cKuanhao is at 6 and cPihao at 7 in both places. With only one
       // swapped, the two records would contradict each other and the dumps would differ.
       std::swap(swapped.mapColIndex.at(6), swapped.mapColIndex.at(7));
       std::swap(swapped.mapColumns.at(u"cKuanhao").iColIndex, swapped.mapColumns.at(u"cPihao").iColIndex);
       EXPECT_EQ(DumpTableAttr(swapped), DumpTableAttr(view));
     }},
    {"StyleFilesAreEditableColumnsOfAReadOnlyGrid",
     [] {
       const tag_GridCtrl_TableAtrri a = Default(u"XML_STYLE_DETAIL_FILE");
       ASSERT_EQ(a.mapColumns.size(), 3u);
       // The edit flag of a column and that of the table are stored separately. This builder sets
       // the first to 1 for all three columns and the second to 0, and neither may be adjusted to
       // match the other.
       for (const auto& [id, column] : a.mapColumns) EXPECT_EQ(column.isEdit, 1) << id;
       EXPECT_EQ(a.isEnableEdit, 0);
     }},
    {"OnlyDayProductIsSummedAndOnlyTheMachineListShowsTheSum",
     [] {
       for (const SweepKey& k : SweepKeys()) {
         const CString key(k.key);
         // Six columns of this table have a sum, as its row in the sweep lists.
         if (key == u"XMLCONFIG_FZDReport3") continue;  // the production schedule sums its counts
         // The temporary attribute lives until the loop ends, because the range is bound directly
         // to one of its members. Reaching the columns through a function that returns a reference
         // would not extend its life in the same way.
         for (const auto& [id, column] : Default(key).mapColumns)
           EXPECT_EQ(column.enColSumType, id == u"dayProduct" ? 1 : 0) << key << " " << id;
       }
       // The loop accepts a table that has no dayProduct at all, whereas at insists that the
       // column exists.
       EXPECT_EQ(Default(u"XMl_Aps_Not_Machine").mapColumns.at(u"dayProduct").enColSumType, 1);
       EXPECT_EQ(Default(u"XMl_Aps_Machine").isShowSumBar, 1);
       // The builder of this table does not store the sum bar, so the 0 comes from the fresh
       // attribute.
       EXPECT_EQ(Default(u"XMl_Aps_Not_Machine").isShowSumBar, 0);
     }},
    {"ColumnHidingIsOffOnlyWhereListed",
     [] {
       // Fourteen keys: the seven with kSingleRowNoHiding, the six based on kLabelList and
       // xmlWeaveOrderCheck, which lists the setting itself. A new table that uses one of those
       // lists has to be added here as well.
       const std::set<CString> off = {
           u"xmlWeaveOrderCheck",      u"XML_MultiBarCode_Weav",      u"XMLCusReconciliation",
           u"XML_MultiBarCode_RK",     u"XML_MultiBarCode_CK",        u"XML_MultiBarCode_SH",
           u"XML_MultiBarCode_FH",     u"XML_MultiBarCode_TH",        u"XML_REPLAY_XMS_ATTRI",
           u"XmlAddJianshuRecords",    u"XML_WEIGHTRECEIVESF_SUM",    u"XML_PRODUCT_DETAIL",
           u"XMLCONFIG_FZDShowDetail", u"XMLCusReconciliation_Detail"};
       // For keys outside the set, the 1 is the initial value of the attribute, as no row of the
       // sweep stores a 1 for this setting.
       for (const SweepKey& k : SweepKeys())
         EXPECT_EQ(Default(k.key).isEnableHideCol, off.count(k.key) ? 0 : 1) << CString(k.key);
     }},
    {"TwoTablesOfOneColumn",
     [] {
       for (auto [key, id, width] :
            {std::tuple{u"XML_TABLE_FILE_GIRD", u"cFileName", 400}, std::tuple{u"KCPD_LEFT", u"dDateStart", 200}}) {
         const tag_GridCtrl_TableAtrri a = Default(key);
         // Fatal, so that the lookups of the one column are not made on an empty table.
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
       // Five of the 14 columns are not editable, which leaves 9: the seven shown and two hidden
       // ones that the sweep lists as editable. strTableID is in both sets, being hidden and
       // fixed, while iColFont and IsFontWeight are hidden yet editable.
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
         // Being registered and having columns are checked apart, so a failure shows whether the
         // key was not found or its table came out empty.
         EXPECT_TRUE(Keeper().IsRegisteredKey(key)) << CString(key);
         EXPECT_FALSE(Default(key).mapColumns.empty()) << CString(key);
       }
       const tag_GridCtrl_TableAtrri check = Default(u"xmlWeaveOrderCheck");
       // Here the column ids themselves are Chinese, not just the captions, and id and caption are
       // the same text.
       EXPECT_EQ(check.mapColumns.at(u"查询条件").strColShowName, u"查询条件");
       EXPECT_EQ(check.mapColumns.at(u"加工单数量").iColWidth, 280);
       // In this table they differ: the id is 欠款, the caption 本单欠款. Code that looks the column up
       // needs the id.
       EXPECT_EQ(Default(u"添加收入1").mapColumns.at(u"欠款").strColShowName, u"本单欠款");
       // 添加收入1 and 结算单记录1 have the same table, so the column read by caption through one key is
       // read by position, 13 of 16, through the other.
       EXPECT_EQ(Default(u"结算单记录1").mapColIndex.at(13), u"欠款");
     }},
    {"DetailGridsWithoutColumnsStayEmpty",
     [] {
       // These keys are registered, so the build reports success, but their table has no columns
       // to add.
       for (const char16_t* key : {u"结算单记录4", u"XML_TABLE_WFXL_GRID"}) {
         tag_GridCtrl_TableAtrri a = ChangedTableSettings();
         ASSERT_TRUE(Keeper().GetDefaultTableAttr(key, &a)) << CString(key);
         // Starting from changed settings shows that the build touches nothing: the dump has to
         // equal that of a second attribute changed in the same way.
         EXPECT_EQ(DumpTableAttr(a), DumpTableAttr(ChangedTableSettings())) << CString(key);
       }
     }},
};

// Prints the name in place of the bytes of the struct, which would say nothing about a
// std::function.
void PrintTo(const EdgeCase& c, std::ostream* out) { *out << c.name; }

class MaterialFinanceEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

// Failures inside the lambda count for the test that is running, so each case passes or fails
// under its own name.
TEST_P(MaterialFinanceEdgeCases, Hold) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Cases, MaterialFinanceEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
