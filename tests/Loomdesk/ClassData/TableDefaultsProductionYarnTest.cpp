// The default columns of the production, goods-received, stock, yarn,
// pick-list, money and weave-order entry tables: one sweep over every key from
// a table of what each must give, the edge cases, and the keeper's road of
// each key through its files.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "GridCtrlTableAttributeOp.h"
#include "TableDefaultBuilders.h"
#include "TableTestSupport.h"

namespace {

// One keeper instance serves all tests in the process, so anything it remembered from one test
// would be visible to the next.
CGridCtrlTableAttributeOp& Keeper() { return *CGridCtrlTableAttributeOp::GetInstance(); }

// A failed lookup is reported with its key but does not stop the caller, since a fatal assertion
// cannot be used in a function that returns a value.
tag_GridCtrl_TableAtrri Default(const CString& key) {
  tag_GridCtrl_TableAtrri a;
  EXPECT_TRUE(Keeper().GetDefaultTableAttr(key, &a)) << key;
  return a;
}

// Turns all table settings into one line, so a single string comparison covers them and a failure
// shows both sides in readable form. The cast to int matters because the flags are byte-sized and
// would otherwise be printed as characters. The update time is included, so attributes that differ
// only in it do not compare equal.
std::string Settings(const tag_GridCtrl_TableAtrri& a) {
  std::ostringstream out;
  for (const TableSettingField& f : kTableSettingFields) out << f.name << '=' << int{a.*f.member} << ' ';
  out << "iPageRows=" << a.iPageRows << " iPageRowsIndex=" << a.iPageRowsIndex << " sort=" << a.mainSortField.ToUtf8()
      << '/' << int{a.isMainSortDesc} << ',' << a.secondSortField.ToUtf8() << " time=" << a.UpdateDateTime.ToUtf8();
  return out.str();
}

// The small numbers between two bars are written without separators. With the column defaults used
// in the sweep this group reads 18011001000: font 18, weight 0, filter 1, shown 1, batch edit 0,
// edit 0, power 1, then lock, sum type and search type 0. Keep the order in mind when reading a
// failure.
std::string Describe(const tag_GridCtrl_FieldData& c) {
  std::ostringstream out;
  out << c.strColID.ToUtf8() << '|' << c.strColShowName.ToUtf8() << '|' << c.strColFormat.ToUtf8() << '|' << c.iColWidth
      << '|' << c.iColIndex << '|' << int{c.iColFont} << int{c.IsFontWeight} << int{c.isEnableFilter} << int{c.isShow}
      << int{c.batchEdit} << int{c.isEdit} << int{c.isPower} << int{c.iLock} << int{c.enColSumType}
      << int{c.enSerchType} << '|' << c.strColDestribution.ToUtf8() << '|' << c.strTableID.ToUtf8();
  return out.str();
}

// Every field of the attribute and of its columns, in display order.
std::string Describe(const tag_GridCtrl_TableAtrri& a) {
  std::string s = Settings(a) + "\n";
  for (const auto& [index, id] : a.mapColIndex) {
    auto it = a.mapColumns.find(id);
    // An index whose id has no column is written as missing instead of throwing, so a damaged
    // attribute can still be compared and printed.
    s += std::to_string(index) + ' ' + (it == a.mapColumns.end() ? "missing " + id.ToUtf8() : Describe(it->second)) +
         '\n';
  }
  // The loop sees only columns that have an index. The closing count is what reveals a column
  // present in mapColumns but absent from the display order.
  return s + "columns=" + std::to_string(a.mapColumns.size()) + '\n';
}

// Splits at whitespace of any length, so an empty text gives no words. The empty defaults in
// SweepCase depend on that to mean "none".
std::vector<std::string> Words(const char* text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Ids separated by blanks; "@user" names cUserDefine1 to cUserDefine10,
// "@user0" cUserDefine01 to cUserDefine09 and cUserDefine10.
std::set<std::string> Ids(const char* text) {
  std::set<std::string> ids;
  for (const std::string& w : Words(text)) {
    if (w == "@user" || w == "@user0") {
      // With k = 3, "@user" gives cUserDefine3 and "@user0" gives cUserDefine03. At k = 10 no zero
      // is added, so both spellings end in cUserDefine10. The two forms are needed because the
      // yarn tables and the stock tables number these ids differently.
      for (int k = 1; k <= 10; ++k)
        ids.insert("cUserDefine" + std::string(w == "@user0" && k < 10 ? "0" : "") + std::to_string(k));
    } else {
      ids.insert(w);
    }
  }
  return ids;
}

// "name=value" pairs separated by blanks.
std::map<std::string, int> Pairs(const char* text) {
  std::map<std::string, int> pairs;
  for (const std::string& w : Words(text)) {
    const auto eq = w.find('=');
    // A repeated name keeps its last value. A word without "=" makes eq npos, so both substr calls
    // yield the whole word and stoi throws for a name, which turns a slip in the case tables into
    // a failing test.
    pairs[w.substr(0, eq)] = std::stoi(w.substr(eq + 1));
  }
  return pairs;
}

// What one end of the display order must show. The sweep checks the first and the last column in
// this way, and the total count and the gapless numbering tie the two ends together.
struct End {
  const char16_t* id;
  const char16_t* caption;
  int width;
};

// What the key must give. Every column not named by hidden, editable (or "*"
// for all), noFilter, sums or the table's field table has the column defaults.
struct SweepCase {
  // The cases below use designated initialisers, which must follow the declaration order of these
  // members. New members belong where that order still fits, with a default value if existing
  // cases should not have to name them.
  const char16_t* key;
  const char16_t* twin = nullptr;  // a second key bound to the same builder
  CGridCtrlTableAttributeOp::Builder builder;
  // Doubles as the index at which the last column is expected, because numbering starts at 1
  // without gaps.
  std::size_t columns;
  End first, last;
  // A setting that is not named here must keep the value it had before the build. An empty text
  // therefore states that the builder touches no setting, which is a stronger claim than "defaults
  // apply".
  const char* settings = "";  // exactly the fields the builder stores
  const char* hidden = "";
  const char* editable = "";
  const char* noFilter = "";
  const char* sums = "";
  const char16_t* fieldTable = u"";  // of every column
};

// Texts shared by cases whose builders store the same settings. A name that is left out matters as
// much as one that is present: the sweep then demands that the field is unchanged.
const char* const kSortBarEditable =
    "isAllowSort=1 isShowTitleFilter=0 isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=1 "
    "isShowSumBar=0 isWholeRowSelect=1 isEnableDragCol=1 isEnableEdit=1";
const char* const kTallRows =
    "isAllowSort=1 isShowTitleFilter=0 isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=0 "
    "isShowSumBar=0 isWholeRowSelect=1 DataRowHeight=65 iDataRowFont=18";
// Like kSortBarEditable, but editing is off and isEnableDragCol is not named, so the report
// builders must leave column dragging as they found it.
const char* const kReport =
    "isAllowSort=1 isShowTitleFilter=0 isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=1 "
    "isShowSumBar=0 isWholeRowSelect=1 isEnableEdit=0";
// Differs from kTallRows in one value only: several rows can be selected.
const char* const kStockDocument =
    "isAllowSort=1 isShowTitleFilter=0 isMultiRowSelect=1 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=0 "
    "isShowSumBar=0 isWholeRowSelect=1 DataRowHeight=65 iDataRowFont=18";
const char* const kOneRowPick = "isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isWholeRowSelect=1 isEnableEdit=0";
const char* const kLossRight = "isMultiRowSelect=0 isEnableEdit=0";
// For the 34-column documents. The receipt and issue documents have a 35th column, cYarnChengfen,
// which is hidden too, so their cases spell out a longer list of their own.
const char* const kStockLineHidden = "ID cBarCode cCusCode cMatchClrCylinder cKuanMemo cType cMaker cUserName @user";

// The keys of production reports, goods received, finished-goods stock, order
// issuers and yarn stock, each with a builder of its own.
const SweepCase kProductionCases[] = {
    {.key = u"XmlWeavingMultiInput",
     .builder = &BuildXmlWeavingMultiInput,
     .columns = 4,
     .first = {u"cWeaveOrder", u"加工单号", 100},
     .last = {u"cCusName", u"发单方名称", 100},
     .settings = kSortBarEditable},
    {.key = u"XmlSRStatistics",
     .builder = &BuildXmlSRStatistics,
     .columns = 5,
     .first = {u"cWeaveOrder", u"加工单号", 100},
     .last = {u"cMainClrName", u"主色1", 100},
     .settings = kSortBarEditable},
    {.key = u"XMLEmployeeOutput",
     .builder = &BuildXMLEmployeeOutput,
     .columns = 12,
     .first = {u"ID", u"ID", 100},
     .last = {u"cName", u"工序", 100},
     .settings = kTallRows},
    {.key = u"ShouhuoInputMgn",
     .builder = &BuildShouhuoInputMgn,
     .columns = 14,
     .first = {u"cBarCode", u"条码", 100},
     .last = {u"fShouHuoPrice", u"收货金额", 100},
     .hidden = "IID ID cFactoryID"},
    {.key = u"ShouhuoSearchLeft",
     .builder = &BuildShouhuoSearchLeft,
     .columns = 5,
     .first = {u"cShouHuoCode", u"收货单号", 100},
     .last = {u"ID", u"ID", 100},
     .settings = "isAllowSort=1 isShowTitleFilter=1 isMultiRowSelect=1 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=1 "
                 "isShowSumBar=1 isWholeRowSelect=1 isEnableEdit=0",
     .hidden = "cFactoryID ID"},
    {.key = u"ShouhuoSearchRight",
     .builder = &BuildShouhuoSearchRight,
     .columns = 17,
     .first = {u"cShouHuoCode", u"收货单号", 100},
     .last = {u"cFactoryID", u"客户编码", 100},
     .settings = "isAllowSort=1 isShowTitleFilter=1 isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=1 "
                 "isShowSumBar=1 isWholeRowSelect=1 isEnableEdit=0",
     .hidden = "ID IID cMaker cFactoryID"},
    {.key = u"XmlReceiver",
     .builder = &BuildXmlReceiver,
     .columns = 9,
     .first = {u"XmlReceiverID", u"ID", 100},
     .last = {u"cMatchClrLocation", u"配色库位", 100},
     .settings = "isAllowSort=0 isShowTitleFilter=0 isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=0 "
                 "isShowSumBar=0 isWholeRowSelect=1 isEnableEdit=0",
     .hidden = "XmlReceiverID"},
    {.key = u"XMLCONFIG_FZDReport",
     .builder = &BuildXMLCONFIG_FZDReport,
     .columns = 17,
     .first = {u"cWeaveOrder", u"加工单号", 120},
     .last = {u"cKuanhao", u"款号", 120},
     .settings = kReport,
     .sums = "WeavNum=1 PrevFinish=1 ReciveNum=1 WeavPending=1 UReciveNum=1 nRework=1 nSend=1 nUnSend=1 cName=2 "
             "cCusName=2 cKuanhao=2"},
    {.key = u"XMLCONFIG_FZDReport2",
     .builder = &BuildXMLCONFIG_FZDReport2,
     .columns = 13,
     .first = {u"cMainClrName", u"主色色号", 120},
     .last = {u"nUnFahuoNum", u"未发货", 120},
     .settings = kReport,
     .sums = "cKuanhao=2 cStyleName=2 nQuantity=1 nTaxationFormNums=1 nInventoryNum=1 nFahuoNum=1 nUnFahuoNum=1"},
    {.key = u"KuCunSearch",
     .builder = &BuildKuCunSearch,
     .columns = 14,
     .first = {u"cMainPic", u"主图", 100},
     .last = {u"dDate", u"更新时间", 120},
     .settings = kTallRows},
    {.key = u"KuCunSearch2",
     .builder = &BuildKuCunSearch2,
     .columns = 30,
     .first = {u"ID", u"ID", 120},
     .last = {u"cUserDefine10", u"自定义字段10", 120},
     .settings = kTallRows,
     .hidden = "@user"},
    {.key = u"XmlFaDanFangMgn",
     .builder = &BuildXmlFaDanFangMgn,
     .columns = 13,
     .first = {u"cCusName", u"发单方名称", 100},
     .last = {u"cLoginPassword", u"登入密码", 100},
     .hidden = "cCusCode ID bDeleted"},
    {.key = u"XmlYarnMgnRecordRK",
     .builder = &BuildXmlYarnMgnRecordRK,
     .columns = 28,
     .first = {u"ID", u"ID", 100},
     .last = {u"cUserDefine10", u"自定义10", 100},
     .hidden = "ID @user0"},
    {.key = u"XmlYarnMgnRecordCK",
     .builder = &BuildXmlYarnMgnRecordCK,
     .columns = 28,
     .first = {u"ID", u"ID", 100},
     .last = {u"cUserDefine10", u"自定义10", 100},
     .hidden = "ID @user0"},
    {.key = u"XmlSendAndReceiveRecord",
     .builder = &BuildXmlSendAndReceiveRecord,
     .columns = 14,
     .first = {u"ID", u"ID", 110},
     .last = {u"nRecordType", u"收发状态", 190},
     .hidden = "ID cProName",
     .fieldTable = u"V_WeightReceiveDetail"},
    {.key = u"XmlYarnRecipientsRecord",
     .builder = &BuildXmlYarnRecipientsRecord,
     .columns = 31,
     .first = {u"ID", u"ID", 100},
     .last = {u"cUserDefine10", u"自定义10", 100},
     .hidden = "ID cMaker cMemo @user0"},
    {.key = u"XmlYarnReturnRecord",
     .builder = &BuildXmlYarnReturnRecord,
     .columns = 31,
     .first = {u"ID", u"ID", 100},
     .last = {u"cUserDefine10", u"自定义10", 100},
     .hidden = "ID cMaker cMemo @user0"},
    {.key = u"XmlYarnStockRecordsSearch",
     .builder = &BuildXmlYarnStockRecordsSearch,
     .columns = 16,
     .first = {u"ID", u"ID", 100},
     .last = {u"cType", u"最近操作类型", 120},
     .hidden = "ID"},
    {.key = u"XmlYarnRkOrCkRecordsSearch",
     .builder = &BuildXmlYarnRkOrCkRecordsSearch,
     .columns = 29,
     .first = {u"ID", u"ID", 100},
     .last = {u"cUserDefine10", u"自定义10", 100},
     .hidden = "ID @user0"},
    {.key = u"XmlYarnRecipientsOrReturnRdsSearch",
     .builder = &BuildXmlYarnRecipientsOrReturnRdsSearch,
     .columns = 30,
     .first = {u"ID", u"ID", 100},
     .last = {u"cUserDefine10", u"自定义10", 100},
     .hidden = "ID @user0"},
    {.key = u"XmlYarnMgnColorNameSelect",
     .builder = &BuildXmlYarnMgnColorNameSelect,
     .columns = 3,
     .first = {u"cColorName", u"色号", 100},
     .last = {u"cColorInfo", u"颜色", 100}},
};

// The keys of yarn pick lists and loss rates, stock documents, master-data
// pick lists, money and weave-order entry; some share a builder.
const SweepCase kYarnMoneyCases[] = {
    {.key = u"XmlYarnMgnWeaveOrderSelect",
     .builder = &BuildXmlYarnMgnWeaveOrderSelect,
     .columns = 4,
     .first = {u"cWeaveOrder", u"加工单号", 100},
     .last = {u"cCusName", u"发单方", 100},
     .fieldTable = u"WeavingOrderRd"},
    {.key = u"XmlYarnMgnColorNameWithStockSelect",
     .builder = &BuildXmlYarnMgnColorNameWithStockSelect,
     .columns = 8,
     .first = {u"cColorName", u"色号", 90},
     .last = {u"cLocation", u"库位", 80}},
    {.key = u"XmlYarnMgnColorCylinderWithStockSelect",
     .builder = &BuildXmlYarnMgnColorCylinderWithStockSelect,
     .columns = 5,
     .first = {u"cColorCylinder", u"缸号", 90},
     .last = {u"fStockWeight", u"库存", 80}},
    {.key = u"XmlYarnMgnColorInfoWithStockSelect",
     .builder = &BuildXmlYarnMgnColorInfoWithStockSelect,
     .columns = 5,
     .first = {u"cColorInfo", u"颜色", 90},
     .last = {u"fStockWeight", u"库存", 80}},
    {.key = u"XmlYarnMgnColorCylinderSelect",
     .builder = &BuildXmlYarnMgnColorCylinderSelect,
     .columns = 3,
     .first = {u"cColorCylinder", u"缸号", 100},
     .last = {u"cColorInfo", u"颜色", 100}},
    {.key = u"XmlYarnMgnColorInfoSelect",
     .builder = &BuildXmlYarnMgnColorInfoSelect,
     .columns = 3,
     .first = {u"cColorInfo", u"颜色", 100},
     .last = {u"cColorCylinder", u"缸号", 100}},
    {.key = u"XmlImmediatePersonYarnLossRateLeft",
     .twin = u"XmlPersonYarnLossRateLeft",
     .builder = &BuildXmlImmediatePersonYarnLossRateLeft,
     .columns = 2,
     .first = {u"cPersonName", u"员工姓名", 100},
     .last = {u"LossRate", u"损耗率", 100}},
    {.key = u"XmlWeaveOrderYarnLossRateLeft",
     .builder = &BuildXmlWeaveOrderYarnLossRateLeft,
     .columns = 5,
     .first = {u"cWeaveOrder", u"加工单号", 135},
     .last = {u"dRecordDate", u"下单时间", 120}},
    {.key = u"XmlImmediatePersonYarnLossRateRight",
     .twin = u"XmlPersonYarnLossRateRight",
     .builder = &BuildXmlImmediatePersonYarnLossRateRight,
     .columns = 10,
     .first = {u"cPersonName", u"员工姓名", 100},
     .last = {u"cKuanhao", u"款号", 100},
     .settings = kLossRight,
     .hidden = "cColorName cColorCylinder cMaker cMemo cKuanhao"},
    {.key = u"XmlWeaveOrderYarnLossRateRight",
     .builder = &BuildXmlWeaveOrderYarnLossRateRight,
     .columns = 10,
     .first = {u"cWeaveOrder", u"加工单号", 135},
     .last = {u"cKuanhao", u"款号", 100},
     .settings = kLossRight,
     .hidden = "cColorName cColorCylinder cMaker cMemo cKuanhao"},
    {.key = u"XmlImmediatePersonYarnLossRateRightMergy",
     .twin = u"XmlPersonYarnLossRateRightMergy",
     .builder = &BuildXmlImmediatePersonYarnLossRateRightMergy,
     .columns = 5,
     .first = {u"cWeaveOrder", u"加工单号", 135},
     .last = {u"cKuanhao", u"款号", 100},
     .settings = kLossRight},
    {.key = u"XmlWeaveOrderYarnLossRateRightMergy",
     .builder = &BuildXmlWeaveOrderYarnLossRateRightMergy,
     .columns = 5,
     .first = {u"cWeaveOrder", u"加工单号", 135},
     .last = {u"cKuanhao", u"款号", 100},
     .settings = kLossRight},
    {.key = u"XML_TABLE_RKMGN",
     .twin = u"XML_TABLE_SAVE_RK",
     .builder = &BuildXML_TABLE_RKMGN,
     .columns = 35,
     .first = {u"ID", u"ID", 120},
     .last = {u"cYarnChengfen", u"纱线成分", 120},
     .settings = kStockDocument,
     .hidden = "ID cBarCode cCusCode cMatchClrCylinder cKuanMemo cType cMaker cUserName @user cYarnChengfen"},
    {.key = u"XML_TABLE_CKMGN",
     .twin = u"XML_TABLE_SAVE_CK",
     .builder = &BuildXML_TABLE_CKMGN,
     .columns = 35,
     .first = {u"ID", u"ID", 120},
     .last = {u"cYarnChengfen", u"纱线成分", 120},
     .settings = kStockDocument,
     .hidden = "ID cBarCode cCusCode cMatchClrCylinder cKuanMemo cType cMaker cUserName @user cYarnChengfen"},
    {.key = u"XML_TABLE_FHMGN",
     .twin = u"XML_TABLE_SAVE_FH",
     .builder = &BuildXML_TABLE_FHMGN,
     .columns = 34,
     .first = {u"ID", u"ID", 120},
     .last = {u"cUserDefine10", u"自定义字段10", 120},
     .settings = kStockDocument,
     .hidden = kStockLineHidden},
    {.key = u"XML_TABLE_THMGN",
     .twin = u"XML_TABLE_SAVE_TH",
     .builder = &BuildXML_TABLE_THMGN,
     .columns = 34,
     .first = {u"ID", u"ID", 120},
     .last = {u"cUserDefine10", u"自定义字段10", 120},
     .settings = kStockDocument,
     .hidden = kStockLineHidden},
    {.key = u"XML_TABLE_SHMGN",
     .builder = &BuildXML_TABLE_SHMGN,
     .columns = 30,
     .first = {u"ID", u"ID", 120},
     .last = {u"cUserDefine10", u"自定义字段10", 120},
     .settings = kStockDocument,
     .hidden = "@user"},
    {.key = u"SFMNG_SEARCH_LEFT",
     .builder = &BuildSFMNG_SEARCH_LEFT,
     .columns = 10,
     .first = {u"cCode", u"单号", 120},
     .last = {u"nSumJianshu", u"此单总件数", 120},
     .settings = kStockDocument,
     .hidden = "cCusCode"},
    {.key = u"SFMNG_SEARCH_LEFT_2",
     .builder = &BuildSFMNG_SEARCH_LEFT_2,
     .columns = 9,
     .first = {u"cCode", u"单号", 120},
     .last = {u"nSumJianshu", u"此单总件数", 120},
     .settings = kStockDocument},
    {.key = u"FaDanFangSelect",
     .builder = &BuildFaDanFangSelect,
     .columns = 4,
     .first = {u"cCusName", u"发单方名称", 75},
     .last = {u"cCusMemo", u"说明", 75},
     .settings = "isShowSortBar=1"},
    {.key = u"XmlPersonInfoSelect",
     .builder = &BuildXmlPersonInfoSelect,
     .columns = 3,
     .first = {u"cUserName", u"员工姓名", 100},
     .last = {u"cUserMemo", u"备注", 100},
     .settings = "isAllowSort=1 isShowTitleFilter=0 isMultiRowSelect=0 IsMultiRowSelectNoLoseFocus=0 isShowSortBar=1 "
                 "isShowSumBar=0 isWholeRowSelect=1 isEnableDragCol=0 isEnableEdit=0",
     .fieldTable = u"Userinfo"},
    {.key = u"BarCodeSelect",
     .builder = &BuildBarCodeSelect,
     .columns = 9,
     .first = {u"ID", u"ID", 100},
     .last = {u"nQuantity", u"件数", 100},
     .settings = kOneRowPick,
     .hidden = "ID"},
    {.key = u"FactorySelect",
     .builder = &BuildFactorySelect,
     .columns = 4,
     .first = {u"cName", u"名称", 100},
     .last = {u"cContactPhone", u"联系电话", 100},
     .settings = kOneRowPick},
    {.key = u"XmlDuiZhangMgn",
     .twin = u"添加收入2",
     .builder = &BuildXmlDuiZhangMgn,
     .columns = 4,
     .first = {u"nType", u"付款类型", 90},
     .last = {u"cType", u"类型", 90}},
    {.key = u"XmlInComeMgnSearch",
     .builder = &BuildXmlInComeMgnSearch,
     .columns = 12,
     .first = {u"nType", u"费用归属", 90},
     .last = {u"nCusType", u"收/付款人类型", 150},
     .hidden = "dDate cMaker ID cUserName nCusType"},
    {.key = u"FaDanFangDuiZhang",
     .builder = &BuildFaDanFangDuiZhang,
     .columns = 8,
     .first = {u"发单方编码", u"发单方编码", 120},
     .last = {u"本期余额", u"本期余额", 120},
     .settings = kTallRows},
    {.key = u"XmlWeaveingOrderInput",
     .builder = &BuildXmlWeaveingOrderInput,
     .columns = 8,
     .first = {u"MainColor", u"主色色号", 100},
     .last = {u"Marks", u"备注", 100},
     .settings = "isShowSumBar=1 DataRowHeight=32 iDataRowFont=20 isEnableEdit=1",
     .editable = "*",
     .sums = "gWeight=1"},
    {.key = u"XmlColorScale",
     .builder = &BuildXmlColorScale,
     .columns = 5,
     .first = {u"cSewei", u"色位", 150},
     .last = {u"weight", u"重量", 100},
     .settings = "isAllowSort=0 isShowSumBar=1 DataRowHeight=32 iDataRowFont=20 isEnableDragCol=0",
     .editable = "cPercent",
     .noFilter = "cPercent weight",
     .sums = "cPercent=1 weight=1"},
    {.key = u"XmlMaterialPreparation",
     .builder = &BuildXmlMaterialPreparation,
     .columns = 15,
     .first = {u"CODE", u"单号", 100},
     .last = {u"CLR_LOCATION", u"库位", 100},
     .settings = "isAllowSort=0 DataRowHeight=32 iDataRowFont=20 isEnableDragCol=0",
     .editable = "REAL_CG YarnPrice GH CLR_LOCATION"},
    {.key = u"XmlDefectiveAndRework",
     .builder = &BuildXmlDefectiveAndRework,
     .columns = 36,
     .first = {u"ID", u"ID", 110},
     .last = {u"cUserDefine10", u"自定义字段10", 110},
     .hidden = "ID cUserName cUserID nProcessID cKuanhao cBarCode fUnitPrice fTotalPrice nFinishState cFinishUserID "
               "cFinishRemark cFinishDate cFinishUserName @user"},
};

// GoogleTest finds this overload through the type's namespace and uses it to print the parameter.
// Without it a failure would show the raw bytes of the struct instead of the key.
void PrintTo(const SweepCase& k, std::ostream* out) { *out << CString(k.key).ToUtf8(); }

// One case per key: a twin gets the case of its builder's first key.
std::vector<SweepCase> AllCases() {
  std::vector<SweepCase> all;
  // The two arrays have different lengths and so different types; viewing both as spans lets one
  // loop handle them.
  for (std::span<const SweepCase> group :
       {std::span<const SweepCase>(kProductionCases), std::span<const SweepCase>(kYarnMoneyCases)}) {
    for (const SweepCase& k : group) {
      all.push_back(k);
      if (k.twin) {
        // The twin is a copy of the whole case with only the key replaced, so it must meet the
        // same expectations as the first key. XML_TABLE_RKMGN, for example, is followed by an
        // equal case for XML_TABLE_SAVE_RK. The reference k points into the constant array, not
        // into the growing vector, so push_back cannot invalidate it.
        all.push_back(k);
        all.back().key = k.twin;
      }
    }
  }
  return all;
}

// Makes a valid test name from any key. In the default locale the bytes of a Chinese character are
// not alphanumeric and become underscores: 添加收入2 turns into twelve underscores and a 2. Different
// keys could then look the same, so the index is appended to keep the names apart.
std::string CaseName(const CString& key, std::size_t index) {
  std::string name;
  // The cast is needed because isalnum has undefined behaviour for negative values, which bytes of
  // non-ASCII text are where char is signed.
  for (char c : key.ToUtf8()) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name + "_" + std::to_string(index);
}

void ExpectEnd(const tag_GridCtrl_TableAtrri& a, int index, const End& end) {
  // A missing index leaves only this helper, before at() could throw; the calling test records the
  // failure and carries on.
  ASSERT_TRUE(a.mapColIndex.count(index)) << index;
  const CString& id = a.mapColIndex.at(index);
  EXPECT_EQ(id, end.id);
  const tag_GridCtrl_FieldData& c = a.mapColumns.at(id);
  EXPECT_EQ(c.strColShowName, end.caption) << id;
  EXPECT_EQ(c.iColWidth, end.width) << id;
}

// The fixture has no state of its own: whatever a test changes lives in its local attribute.
class DefaultColumnSweep : public ::testing::TestWithParam<SweepCase> {};

TEST_P(DefaultColumnSweep, GivesThePartsColumnsAndStoresOnlyItsSettings) {
  const SweepCase& k = GetParam();
  EXPECT_EQ(Keeper().FindDefaultBuilder(k.key), k.builder);

  // Built on an attribute whose settings were changed first.
  tag_GridCtrl_TableAtrri a = ChangedTableSettings();
  // The attribute passed in already has kChangedSetting in its settings. Starting from a default
  // attribute would hide whether the builder stored a value or merely left an equal one in place.
  ASSERT_TRUE(Keeper().GetDefaultTableAttr(k.key, &a));
  const std::map<std::string, int> stored = Pairs(k.settings);
  for (const auto& [name, value] : stored) {
    // Guards the case table itself. The next loop looks up only real field names, so a misspelt
    // name in the settings text would never be consulted and its expectation would silently go
    // unchecked.
    bool known = false;
    for (const TableSettingField& f : kTableSettingFields) known |= name == f.name;
    EXPECT_TRUE(known) << "no setting " << name;
  }
  for (const TableSettingField& f : kTableSettingFields) {
    // A named field must hold the listed value and any other the changed one. For FaDanFangSelect,
    // whose text is "isShowSortBar=1", that means one field equals 1 and the rest still equal
    // kChangedSetting.
    auto it = stored.find(f.name);
    EXPECT_EQ(int{a.*f.member}, it == stored.end() ? int{kChangedSetting} : it->second) << f.name;
  }
  // These fields are not among kTableSettingFields, so they are compared one by one with a second,
  // untouched copy. No case can list them: the sweep requires every builder to leave paging,
  // sorting and the update time alone.
  const tag_GridCtrl_TableAtrri changed = ChangedTableSettings();
  EXPECT_EQ(a.iPageRows, changed.iPageRows);
  EXPECT_EQ(a.iPageRowsIndex, changed.iPageRowsIndex);
  EXPECT_EQ(a.mainSortField, changed.mainSortField);
  EXPECT_EQ(a.secondSortField, changed.secondSortField);
  EXPECT_EQ(a.UpdateDateTime, changed.UpdateDateTime);

  // Indexes 1..N without gaps, each naming its own column once.
  ASSERT_EQ(a.mapColumns.size(), k.columns);
  // Together with the check on mapColumns this must pass before the walk below; a fatal stop here
  // avoids a long run of follow-up failures.
  ASSERT_EQ(a.mapColIndex.size(), k.columns);
  std::set<CString> ids;
  int expected = 1;
  for (const auto& [index, id] : a.mapColIndex) {
    EXPECT_EQ(index, expected++);
    // The insertion fails if an earlier index already named this id, which would mean one column
    // shown in two places.
    EXPECT_TRUE(ids.insert(id).second) << id;
    ASSERT_TRUE(a.mapColumns.count(id)) << id;
    // The position is kept twice, as the key of mapColIndex and as iColIndex in the column. Code
    // that moves a column has to update both, and this line fails if a builder sets only one.
    EXPECT_EQ(a.mapColumns.at(id).iColIndex, index) << id;
  }
  ExpectEnd(a, 1, k.first);
  // The loop above has found the indexes to run from 1 to the column count, so the last column
  // sits at that count.
  ExpectEnd(a, static_cast<int>(k.columns), k.last);

  // The lists are expanded once into sets and then consulted for each column, which turns "hidden"
  // and the others into exact statements: a column that is not listed must have the default.
  const std::set<std::string> hidden = Ids(k.hidden), editable = Ids(k.editable), noFilter = Ids(k.noFilter);
  const std::map<std::string, int> sums = Pairs(k.sums);
  for (const std::set<std::string>* named : {&hidden, &editable, &noFilter})
    for (const std::string& id : *named)
      if (id != "*") {
        // As with the settings, an id that no column has would otherwise go unnoticed, because the
        // loop over the columns would never ask for it. The star is skipped since it means all
        // columns and is not an id.
        EXPECT_TRUE(a.mapColumns.count(CString::FromUtf8(id))) << "no column " << id;
      }
  for (const auto& [id, sum] : sums) EXPECT_TRUE(a.mapColumns.count(CString::FromUtf8(id))) << "no column " << id;

  for (const auto& [id, c] : a.mapColumns) {
    const std::string u = id.ToUtf8();
    SCOPED_TRACE(u);
    EXPECT_EQ(c.isShow, hidden.count(u) ? 0 : 1);
    // Either the column is listed or the star makes the whole table editable, as in
    // XmlWeaveingOrderInput. Everywhere else an editable column that is not listed is an error.
    EXPECT_EQ(c.isEdit, editable.count(u) || editable.count("*") ? 1 : 0);
    EXPECT_EQ(c.isEnableFilter, noFilter.count(u) ? 0 : 1);
    // The case gives the number itself and not just a yes, because the tables use both 1 and 2.
    // Columns without an entry must have 0.
    EXPECT_EQ(c.enColSumType, sums.count(u) ? sums.at(u) : 0);
    // One value for the whole table, so a single column with a different field table fails even if
    // the others agree.
    EXPECT_EQ(c.strTableID, k.fieldTable);
    EXPECT_EQ(c.iLock, 0);
    EXPECT_EQ(c.iColFont, 18);
    EXPECT_EQ(c.IsFontWeight, 0);
    EXPECT_EQ(c.enSerchType, 0);
    EXPECT_TRUE(c.strColFormat.IsEmpty());
    EXPECT_FALSE(c.strColShowName.IsEmpty());
    // No table in this sweep has descriptions of its own; each column repeats its caption. A
    // builder that gains a separate description needs this expectation changed.
    EXPECT_EQ(c.strColDestribution, c.strColShowName);
    EXPECT_EQ(c.batchEdit, 0);
    EXPECT_EQ(c.isPower, 1);
  }
}

// AllCases supplies the twins as well, so each of the shared keys is run as a test of its own.
INSTANTIATE_TEST_SUITE_P(Keys, DefaultColumnSweep, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param.key, info.index); });

// The 21 keys of the first group have builders of their own; the 38 keys of
// the second group share 30 builders, none of the first group's.
TEST(DefaultColumnSweepKeys, BuildersOfTheirOwnAndShared) {
  // Function pointers go into sets, so a builder listed twice within a group shows up as a failed
  // insertion.
  std::set<CGridCtrlTableAttributeOp::Builder> own, shared;
  for (const SweepCase& k : kProductionCases) {
    EXPECT_TRUE(own.insert(k.builder).second) << CString(k.key);
    EXPECT_EQ(k.twin, nullptr) << CString(k.key);
  }
  // The totals are written out, so adding or removing a case means updating the numbers here. That
  // makes a case dropped by accident visible.
  EXPECT_EQ(own.size(), 21u);
  std::size_t keys = 0;
  for (const SweepCase& k : kYarnMoneyCases) {
    EXPECT_TRUE(shared.insert(k.builder).second) << CString(k.key);
    // Keeps the two groups disjoint: a key of the second group that reused a builder from the
    // first would belong there as a twin.
    EXPECT_EQ(own.count(k.builder), 0u) << CString(k.key);
    // Eight of the 30 cases have a twin, which gives 30 + 8 = 38 keys, and with the 21 of the
    // first group the 59 cases of the last check.
    keys += k.twin ? 2 : 1;
  }
  EXPECT_EQ(shared.size(), 30u);
  EXPECT_EQ(keys, 38u);
  EXPECT_EQ(AllCases().size(), 59u);
}

// The attribute of the shared document key b equals that of a but for the
// caption (and so the description) of cSFMgnCode.
void ExpectDifferOnlyInDocumentCaption(const CString& a, const CString& b, const CString& captionA,
                                       const CString& captionB) {
  // This copy is not const because its caption is overwritten below before the two attributes are
  // compared.
  tag_GridCtrl_TableAtrri x = Default(a);
  const tag_GridCtrl_TableAtrri y = Default(b);
  EXPECT_EQ(x.mapColumns.at(u"cSFMgnCode").strColShowName, captionA);
  EXPECT_EQ(y.mapColumns.at(u"cSFMgnCode").strColShowName, captionB);
  // Both fields have to be replaced, as the description repeats the caption. After that the full
  // text comparison proves that no other setting, width, flag or position differs.
  x.mapColumns.at(u"cSFMgnCode").strColShowName = captionB;
  x.mapColumns.at(u"cSFMgnCode").strColDestribution = captionB;
  EXPECT_EQ(Describe(x), Describe(y));
}

// A named check without parameters. The name becomes the test name, so it may contain only
// letters, digits and underscores and must not occur twice. The lambdas return nothing, which is
// what allows fatal assertions inside them.
struct EdgeCase {
  const char* name;
  std::function<void()> check;
};

const EdgeCase kEdgeCases[] = {
    {"IssuerStatementNumbersAfterColumnsAlreadyThere",
     [] {
       const tag_GridCtrl_TableAtrri fresh = Default(u"FaDanFangDuiZhang");
       EXPECT_EQ(fresh.mapColIndex.begin()->first, 1);
       EXPECT_EQ(fresh.mapColIndex.rbegin()->first, 8);
       tag_GridCtrl_TableAtrri a;
       // The three columns get different widths and some different flags, so that any change the
       // builder made to them would show in the comparison with the copy taken before the call.
       AddPlainColumn(a, 1, u"x", u"甲", 61);
       AddPlainColumn(a, 2, u"y", u"乙", 62, 0);
       AddPlainColumn(a, 3, u"z", u"丙", 63, 1, 1, 1, 2);
       const tag_GridCtrl_TableAtrri before(a);
       ASSERT_TRUE(Keeper().GetDefaultTableAttr(u"FaDanFangDuiZhang", &a));
       EXPECT_TRUE(IsTableColumnOrderSound(a));
       ASSERT_EQ(a.mapColumns.size(), 11u);
       // Building must only add: the columns that were already there have to come out with every
       // field unchanged, index included.
       for (const auto& [id, column] : before.mapColumns) EXPECT_EQ(Describe(a.mapColumns.at(id)), Describe(column));
       for (const auto& [index, id] : fresh.mapColIndex) {
         // Each new column moves by the three existing ones, so 1 becomes 4 and 8 becomes 11. The
         // index is then set back on a copy, because it is the only field allowed to differ from
         // the fresh build.
         EXPECT_EQ(a.mapColIndex.at(index + 3), id);
         tag_GridCtrl_FieldData moved = a.mapColumns.at(id);
         moved.iColIndex = static_cast<SHORT>(index);
         EXPECT_EQ(Describe(moved), Describe(fresh.mapColumns.at(id)));
       }
     }},
    {"KeysSharingABuilderAreIdentical",
     [] {
       for (const SweepCase& k : kYarnMoneyCases) {
         if (!k.twin) continue;
         SCOPED_TRACE(CString(k.twin).ToUtf8());
         // Equal builders alone would not show what the keeper hands out, so the finished
         // attributes are compared as well.
         EXPECT_EQ(Keeper().FindDefaultBuilder(k.key), Keeper().FindDefaultBuilder(k.twin));
         EXPECT_EQ(Describe(Default(k.key)), Describe(Default(k.twin)));
       }
     }},
    {"StockDocumentsDifferOnlyInTheDocumentNumberCaption",
     [] {
       // Each pair consists of two separate builders with almost the same columns. A change to one
       // that should also apply to the other makes this comparison fail.
       ExpectDifferOnlyInDocumentCaption(u"XML_TABLE_RKMGN", u"XML_TABLE_CKMGN", u"入库单号", u"出库主单号");
       ExpectDifferOnlyInDocumentCaption(u"XML_TABLE_FHMGN", u"XML_TABLE_THMGN", u"发货单号", u"退货单号");
     }},
    {"OnlyTheColourScaleFiltersOffAndThreeColumnsSum",
     [] {
       std::set<std::string> noFilter, summed, notEditable;
       // The scan covers the second group only. The report tables XMLCONFIG_FZDReport and
       // XMLCONFIG_FZDReport2 of the first group have summed columns too and are covered by their
       // own cases.
       for (const SweepCase& k : kYarnMoneyCases) {
         for (const auto& [id, c] : Default(k.key).mapColumns) {
           const std::string name = CString(k.key).ToUtf8() + "." + id.ToUtf8();
           if (!c.isEnableFilter) noFilter.insert(name);
           if (c.enColSumType) summed.insert(name + "=" + std::to_string(c.enColSumType));
         }
       }
       // Comparing whole sets works in both directions: an extra column fails as well as a missing
       // one, and the table name in front of the id tells which table it came from.
       EXPECT_EQ(noFilter, (std::set<std::string>{"XmlColorScale.cPercent", "XmlColorScale.weight"}));
       EXPECT_EQ(summed, (std::set<std::string>{"XmlColorScale.cPercent=1", "XmlColorScale.weight=1",
                                                "XmlWeaveingOrderInput.gWeight=1"}));
       for (const auto& [id, c] : Default(u"XmlWeaveingOrderInput").mapColumns) EXPECT_EQ(c.isEdit, 1) << id;
     }},
    {"BuilderWithoutSettingsOnAFreshAttributeGivesTheTableDefaults",
     [] {
       const tag_GridCtrl_TableAtrri a = Default(u"ShouhuoInputMgn");
       // With no settings stored by the builder, the result must match an attribute that was only
       // constructed. This is also where a change to the constructor's defaults would reach these
       // tables.
       EXPECT_EQ(Settings(a), Settings(tag_GridCtrl_TableAtrri{}));
       EXPECT_EQ(a.mapColumns.size(), 14u);
       // The opposite start for three keys whose cases name no settings: the changed values must
       // survive, so the defaults seen above come from the attribute and not from the builder.
       for (const char16_t* key : {u"ShouhuoInputMgn", u"XmlDefectiveAndRework", u"XmlDuiZhangMgn"}) {
         tag_GridCtrl_TableAtrri changed = ChangedTableSettings();
         ASSERT_TRUE(Keeper().GetDefaultTableAttr(key, &changed));
         EXPECT_EQ(Settings(changed), Settings(ChangedTableSettings())) << CString(key);
       }
     }},
    {"UserFieldCaptionsKeepTheirBlankInTheStockTables",
     [] {
       for (const char16_t* key : {u"KuCunSearch2", u"XML_TABLE_RKMGN", u"XML_TABLE_CKMGN", u"XML_TABLE_SHMGN",
                                   u"XML_TABLE_FHMGN", u"XML_TABLE_THMGN", u"XmlDefectiveAndRework"}) {
         const tag_GridCtrl_TableAtrri a = Default(key);
         // In six of the tables the captions for 1 to 9 end in a blank and the one for 10 does
         // not, so "自定义字段3 " stands beside "自定义字段10". XmlDefectiveAndRework has the same captions
         // without the blank. They are compared exactly, so unifying them would fail here.
         const bool blank = CString(key) != u"XmlDefectiveAndRework";
         for (int k = 1; k <= 10; ++k) {
           const CString id = CString(u"cUserDefine") + CString(std::to_string(k));
           const std::string caption = "自定义字段" + std::to_string(k) + (blank && k < 10 ? " " : "");
           EXPECT_EQ(a.mapColumns.at(id).strColShowName, CString::FromUtf8(caption)) << CString(key) << " " << id;
         }
       }
     }},
    {"RepeatedDateColumnIsHeldOnceInItsFirstPlace",
     [] {
       tag_GridCtrl_TableAtrri built;
       BuildXmlYarnRecipientsOrReturnRdsSearch(built);  // as the builder leaves it, before any repair
       EXPECT_TRUE(IsTableColumnOrderSound(built));
       const tag_GridCtrl_TableAtrri a = Default(u"XmlYarnRecipientsOrReturnRdsSearch");
       // The keeper's result equals the raw builder output, so the builder itself must hold the
       // date once and may not count on a later step to drop a repeat.
       EXPECT_EQ(Describe(a), Describe(built));
       ASSERT_EQ(a.mapColumns.size(), 30u);
       const tag_GridCtrl_FieldData& date = a.mapColumns.at(u"dDate");
       EXPECT_EQ(date.iColIndex, 11);
       EXPECT_EQ(date.strColShowName, u"时间");
       EXPECT_EQ(date.iColWidth, 190);
       EXPECT_EQ(a.mapColIndex.at(20), u"cKuanhao");
       // Ten user fields close a table of 30 columns, so they start at 21. A second place for the
       // date would push them one further and leave cUserDefine10 at 31.
       EXPECT_EQ(a.mapColIndex.at(21), u"cUserDefine01");
       EXPECT_EQ(a.mapColIndex.at(30), u"cUserDefine10");
     }},
    {"TablesThatLookAlikeStaySeparate",
     [] {
       const tag_GridCtrl_TableAtrri four = Default(u"XmlWeavingMultiInput"), five = Default(u"XmlSRStatistics");
       // The four columns of the first table must equal columns 1 to 4 of the second, position
       // included, as the description text contains the index.
       for (const auto& [index, id] : four.mapColIndex)
         EXPECT_EQ(Describe(five.mapColumns.at(five.mapColIndex.at(index))), Describe(four.mapColumns.at(id)));
       tag_GridCtrl_TableAtrri issue = Default(u"XmlYarnRecipientsRecord");
       const tag_GridCtrl_TableAtrri back = Default(u"XmlYarnReturnRecord");
       EXPECT_EQ(issue.mapColumns.at(u"dDate").strColShowName, u"领用时间");
       EXPECT_EQ(back.mapColumns.at(u"dDate").strColShowName, u"退回时间");
       // One assignment sets caption and description together. If the rest of the two tables is
       // the same, this makes their texts equal.
       issue.mapColumns.at(u"dDate").strColShowName = issue.mapColumns.at(u"dDate").strColDestribution = u"退回时间";
       EXPECT_EQ(Describe(issue), Describe(back));
       // Equal content apart from one caption does not make them one table: each key keeps its own
       // builder, so each can change without the other.
       EXPECT_NE(Keeper().FindDefaultBuilder(u"XmlYarnRecipientsRecord"),
                 Keeper().FindDefaultBuilder(u"XmlYarnReturnRecord"));
     }},
    {"StaffColumnIsKeyedByMode",
     [] {
       // The tables by person start with cPersonName, while those by weave order put the order
       // first and the staff name second under the id cUserName. Code that reads this column has
       // to use the id of the table it works on.
       EXPECT_EQ(Default(u"XmlPersonYarnLossRateRight").mapColIndex.at(1), u"cPersonName");
       EXPECT_EQ(Default(u"XmlWeaveOrderYarnLossRateRight").mapColIndex.at(2), u"cUserName");
       EXPECT_EQ(Default(u"XmlWeaveOrderYarnLossRateRightMergy").mapColumns.at(u"cUserName").strColShowName,
                 u"员工姓名");
       // The merged table by person must not have the column at all, as opposed to having it
       // hidden.
       EXPECT_EQ(Default(u"XmlPersonYarnLossRateRightMergy").mapColumns.count(u"cUserName"), 0u);
     }},
    {"PasswordColumnCarriesNoMaskOfItsOwn",
     [] {
       // The cell masks the value; caption and format are stored in the settings file as they are.
       const tag_GridCtrl_FieldData& password = Default(u"XmlFaDanFangMgn").mapColumns.at(u"cLoginPassword");
       EXPECT_EQ(password.strColShowName, u"登入密码");
       EXPECT_TRUE(password.strColFormat.IsEmpty());
       EXPECT_EQ(password.isShow, 1);
     }},
};

// Prints the name alone; the stored function has no readable form.
void PrintTo(const EdgeCase& e, std::ostream* out) { *out << e.name; }

class DefaultColumnEdgeCases : public ::testing::TestWithParam<EdgeCase> {};

// A fatal assertion inside a check ends that lambda, and nothing follows it here, so the test ends
// as well.
TEST_P(DefaultColumnEdgeCases, Hold) { GetParam().check(); }

INSTANTIATE_TEST_SUITE_P(Cases, DefaultColumnEdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Through the keeper on a clean folder.
class DefaultColumnFiles : public TableFolderTest, public ::testing::WithParamInterface<SweepCase> {};

// Items written under ItemCount, and the count the file states.
std::pair<int, int> ItemCountAndItems(const std::string& text) {
  // Reads the text directly and not through the XML reader, so a count that disagrees with the
  // items cannot be smoothed over before the test sees it.
  std::smatch m;
  // Stays at -1 when the file states no count, which can never equal a number of items.
  int count = -1;
  if (std::regex_search(text, m, std::regex("<ItemCount>\\s*(\\d+)"))) count = std::stoi(m[1]);
  // The pattern requires digits and then the closing bracket, so it counts opening tags such as
  // <Item12> but neither </Item12> nor <ItemCount>. The expression has a name because the
  // iterators refer to it while they run.
  const std::regex item("<Item\\d+>");
  const int items =
      static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), item), std::sregex_iterator()));
  return {count, items};
}

TEST_P(DefaultColumnFiles, FirstLoadWritesBothFilesThenLoadsMergeTheSame) {
  // Three loads in a row on an initially empty folder: the first creates the files, the second
  // merges what was written, and the third shows that the result has settled.
  const CString key = GetParam().key;
  const tag_GridCtrl_TableAtrri def = Default(key);

  tag_GridCtrl_TableAtrri first;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &first));
  // With nothing saved yet, the caller must get exactly the built default, descriptions and field
  // tables included.
  EXPECT_EQ(Describe(first), Describe(def));
  ASSERT_TRUE(std::filesystem::exists(ProgramFile(key)));
  ASSERT_TRUE(std::filesystem::exists(UserFile(key)));
  const std::string text = ReadAll(UserFile(key));
  // Both files are written from the same attribute on the first load, so their bytes must match.
  // After that, one comparison of the content covers both.
  EXPECT_EQ(text, ReadAll(ProgramFile(key)));
  const auto [count, items] = ItemCountAndItems(text);
  EXPECT_EQ(count, static_cast<int>(def.mapColumns.size()));
  // The stated count and the real number of items must agree, since a reader that trusted too
  // small a count would lose the last columns.
  EXPECT_EQ(items, count);

  // The file keeps captions as they are, blanks included, and every setting;
  // descriptions and field tables stay with the built default.
  tag_GridCtrl_TableAtrri read;
  // Reads the user file without the keeper, so no merge can fill in or correct anything before the
  // comparison.
  ASSERT_TRUE(ReadTableAttrXml(CString(UserFile(key)), read));
  EXPECT_EQ(Settings(read), Settings(def));
  EXPECT_EQ(OrderOf(read), OrderOf(def));
  for (const auto& [id, column] : read.mapColumns) {
    const tag_GridCtrl_FieldData& built = def.mapColumns.at(id);
    EXPECT_EQ(column.strColShowName, built.strColShowName) << id;
    EXPECT_EQ(column.iColWidth, built.iColWidth) << id;
    EXPECT_EQ(column.isShow, built.isShow) << id;
    EXPECT_EQ(column.isEdit, built.isEdit) << id;
    EXPECT_EQ(column.enColSumType, built.enColSumType) << id;
    // Holds even for tables whose built default names a field table, such as
    // XmlSendAndReceiveRecord. A value read from the file alone is therefore incomplete until it
    // has been merged with the default.
    EXPECT_TRUE(column.strTableID.IsEmpty()) << id;
  }

  // The second load merges the user file with the default; the third gives the same.
  tag_GridCtrl_TableAtrri merged(def);
  // The user file was just written from the default, so merging a copy of the default with the
  // default gives the result expected from the second load.
  CGridCtrlTableAttributeOp::MergeTableAttr(&merged, &def);
  tag_GridCtrl_TableAtrri second, third;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &second));
  EXPECT_EQ(Describe(second), Describe(merged));
  ASSERT_TRUE(Keeper().GetTableAttr(key, &third));
  // Loading must be repeatable: if the merge changed something on each pass, a user's table would
  // drift a little every time it was opened.
  EXPECT_EQ(Describe(third), Describe(second));
}

INSTANTIATE_TEST_SUITE_P(Keys, DefaultColumnFiles, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param.key, info.index); });

// A user file of the yarn issue and return search written while the table held
// its date column twice: ItemCount 30 with 31 items, the 21st repeating dDate.
TEST_F(TableFolderTest, OldUserFileWithTheDateTwiceKeepsEverySavedLayout) {
  const CString key = u"XmlYarnRecipientsOrReturnRdsSearch";
  const tag_GridCtrl_TableAtrri def = Default(key);
  std::string items;
  std::map<CString, int> savedWidth;
  // Appends one item to the text. The number in the tag and the column index are separate
  // arguments, because the repeated date needs tag 21 with index 11. The caption is taken from the
  // default, so the id must exist there.
  auto item = [&](int n, int colIndex, const CString& id, int width, int show) {
    items += "<Item" + std::to_string(n) + "><iColIndex>" + std::to_string(colIndex) + "</iColIndex><iColWidth>" +
             std::to_string(width) + "</iColWidth><isShow>" + std::to_string(show) + "</isShow><strColID>" +
             id.ToUtf8() + "</strColID><strColShowName>" + def.mapColumns.at(id).strColShowName.ToUtf8() +
             "</strColShowName></Item" + std::to_string(n) + ">";
  };
  int n = 1;
  for (const auto& [index, id] : def.mapColIndex) {
    // n counts items, not columns. The first 20 columns get items 1 to 20, the repeated date
    // becomes item 21, and from there each column is one item behind: cUserDefine01 is item 22 and
    // cUserDefine10 item 31.
    if (n == 21) item(n++, 11, u"dDate", 190, 1);
    // A different width for each column makes a mix-up visible. The date is saved as 211 at its
    // first place, while its repeat has 190, so the test can tell which of the two was used.
    savedWidth[id] = 200 + n;
    item(n, n, id, savedWidth[id], 1);  // every column shown, the user's fields too
    ++n;
  }
  // 30 columns and one repeat make 31 items, and n stands one past the last. A change in the
  // number of columns would stop the test here, before it wrote a file that no longer fits the
  // scenario.
  ASSERT_EQ(n, 32);
  WriteAll(UserFile(key), "<TableAtrri><iPageRows>100</iPageRows><ItemCount>30" + items + "</ItemCount></TableAtrri>");

  tag_GridCtrl_TableAtrri a;
  ASSERT_TRUE(Keeper().GetTableAttr(key, &a));
  // The wrong count and the repeated id must not lead to the file being set aside as damaged,
  // because the user's layout would go with it.
  EXPECT_EQ(CountFiles(Disk(GetUserTableConfigDir()), "XmlYarnRecipientsOrReturnRdsSearch.XML.bad-"), 0);
  EXPECT_TRUE(IsTableColumnOrderSound(a));
  ASSERT_EQ(a.mapColumns.size(), 30u);
  EXPECT_EQ(a.iPageRows, 100);
  for (const auto& [id, column] : a.mapColumns) {
    // For the date this expects 211, so the first of its two items decides and the repeat's 190 is
    // dropped.
    EXPECT_EQ(column.iColWidth, savedWidth.at(id)) << id;
    // The default hides the ten user fields and the file shows them, so a 1 here proves that the
    // saved value prevails over the default.
    EXPECT_EQ(column.isShow, 1) << id;
  }
  EXPECT_EQ(a.mapColIndex.at(30), u"cUserDefine10");  // the 31st item, which an old reader lost
  EXPECT_EQ(a.mapColumns.at(u"dDate").strColShowName, u"时间");

  // Written back in the sound form.
  const auto [count, written] = ItemCountAndItems(ReadAll(UserFile(key)));
  // Loading has rewritten the file, and the stated count now equals the number of items, with the
  // repeated date gone. The next load starts from a regular file.
  EXPECT_EQ(count, 30);
  EXPECT_EQ(written, 30);
}

// The staff pick lists of the ticket, rework and defect pages ask for the
// built default only: a saved layout of the table does not reach them.
TEST_F(TableFolderTest, StaffPickListDefaultIgnoresASavedLayout) {
  // The saved layout is made to differ from the default in two ways: cUserID is shown by default,
  // and cUserName has a width of 100. Without a difference the final comparison could not tell
  // which source was used.
  tag_GridCtrl_TableAtrri saved = Default(u"XmlPersonInfoSelect");
  saved.mapColumns.at(u"cUserID").isShow = 0;
  saved.mapColumns.at(u"cUserName").iColWidth = 250;
  // Fatal, because without a saved file the rest would pass for the wrong reason.
  ASSERT_TRUE(SaveUserTableAttr(u"XmlPersonInfoSelect", saved));
  tag_GridCtrl_TableAtrri a;
  // The third argument asks for the built default. Left out, as in the tests above, the call takes
  // the user file into account.
  ASSERT_TRUE(Keeper().GetTableAttr(u"XmlPersonInfoSelect", &a, TRUE));
  EXPECT_EQ(Describe(a), Describe(Default(u"XmlPersonInfoSelect")));
}

}  // namespace
