// The records and loomserve's families agree: every record class that a family
// serves registers the family's fields with the family's types, except the
// differences listed here, each with its reason. A field added on one side
// only, or a type changed, fails until the other side or this table follows.
#include "ServiceRouteFiles.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "DBAddJianshuRecords.h"
#include "DBBarCodeRd.h"
#include "DBColorInfo.h"
#include "DBDataDic.h"
#include "DBDefectiveAndRework.h"
#include "DBFaDanFang.h"
#include "DBFileInfo.h"
#include "DBFuliaoMgn.h"
#include "DBFuliaoRkOrCk.h"
#include "DBGlobalSet.h"
#include "DBGridFieldSet.h"
#include "DBInComeMgn.h"
#include "DBInventoryRecord.h"
#include "DBMaterialCusMgn.h"
#include "DBNavigationInfo.h"
#include "DBNotice.h"
#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "DBProductInfo.h"
#include "DBProinvtrans.h"
#include "DBProsetWeav.h"
#include "DBQuerySettle.h"
#include "DBRoleScheme.h"
#include "DBSFMgnInventory.h"
#include "DBSFMgnRecord.h"
#include "DBSalary.h"
#include "DBScenes.h"
#include "DBShouhuoRecord.h"
#include "DBSizePart.h"
#include "DBStyleMgn.h"
#include "DBSupplierMgn.h"
#include "DBTransceiveRecords.h"
#include "DBTreeClassSet.h"
#include "DBUserBindProcess.h"
#include "DBWeavFileInfo.h"
#include "DBWeavSize.h"
#include "DBWeavingOrderColorScale.h"
#include "DBWeavingOrderDetail.h"
#include "DBWeavingOrderRd.h"
#include "DBYarnLossRate.h"
#include "DBYarnMgnRecord.h"
#include "DBYarnRecipientsRecord.h"
#include "DBYarnStockRecord.h"
#include "HttpsTestItem.h"

namespace httpstest {
// The macro defines members of CTestItem under its unqualified name, so it has to stand in the
// namespace that declares the class. Moved into the anonymous namespace below, the definitions
// would no longer belong to httpstest::CTestItem.
IMPLEMENT_DYNCREATE(CTestItem, CDataMid)
}

namespace {

// How a field differs between a record and its family.
enum class Gap { OnlyService, OnlyRecord, OtherType };

// One accepted difference, matched by exact field name and by kind. The reason takes no part in
// the comparison: it is printed when the entry no longer describes a real difference, so that the
// reader can judge whether to drop it.
struct IntendedGap {
  const char* field;
  Gap gap;
  const char* why;
};

// One record class held against one family. The pairing is many to many: CDBNavigationInfoData has
// a row for navigation and another for scene_navigation, while the user and barcode families each
// have rows for two classes. The differences belong to the pair, so a second row of the same class
// needs its own list.
struct Contract {
  const char* record;
  // A maker instead of a finished record: the table holds no live records, and the comparison gets
  // a freshly constructed one whose registered fields come straight from its default constructor.
  std::function<std::unique_ptr<CDataMid>()> make;
  const char* family;
  // An empty list demands full agreement: the same field names in the same letter case, and the
  // same type text for each.
  std::vector<IntendedGap> gaps;
};

// Gives every record class the same signature, so that its address fits Contract::make. The new
// record is handed on as a CDataMid and later deleted through that base, which requires a virtual
// destructor there. Nothing calls RegisterFields afterwards, so a class used here must register
// its fields while it is constructed.
template <class Record>
std::unique_ptr<CDataMid> Make() {
  return std::make_unique<Record>();
}

// Shared by the six measurement fields of CDBSizeSchemeInfoData. IntendedGap keeps the bare
// pointer, so a reason must be text that lives as long as the table, as a string literal does.
constexpr const char* kJoined = "a measurement's field: the scheme list joins each scheme with its measurements";

// The table drives all three tests: the first compares the fields of each row, the other two take
// the row's class or family name as proof that it is covered. Class names are compared as plain
// text with the names found in the headers, and that search yields names without a namespace, so a
// qualified name such as httpstest::CTestItem cannot match one of them.
const std::vector<Contract>& Contracts() {
  // Built on the first call and kept until the program ends, so callers may hold references into
  // it. A new row needs the class's header included above, because Make has to construct the
  // record.
  static const std::vector<Contract> contracts = {
      {"CDBPersonInfoData",
       Make<CDBPersonInfoData>,
       "user",
       {{"cbindPro", Gap::OnlyService,
         "the staff view's bound processes: the user lists share the family, only CDBPersonInfo_VData reads them"}}},
      {"CDBPersonInfo_VData", Make<CDBPersonInfo_VData>, "user", {}},
      {"CDBNavigationInfoData", Make<CDBNavigationInfoData>, "navigation", {}},
      {"CDBNavigationInfoData",
       Make<CDBNavigationInfoData>,
       "scene_navigation",
       {{"nSceneID", Gap::OnlyService,
         "the scene a stored entry belongs to; the client names the scene in the path and reads back menu ids"}}},
      {"CDBDataDicData", Make<CDBDataDicData>, "dic_entry", {}},
      {"CDBTreeClassSet", Make<CDBTreeClassSet>, "dic_category", {}},
      {"CDBGlobalSetData", Make<CDBGlobalSetData>, "global_setting", {}},
      {"CDBGridFieldSet", Make<CDBGridFieldSet>, "grid_field", {}},
      {"CDBFaDanFangData", Make<CDBFaDanFangData>, "issuer", {}},
      {"CDBFactoryListData", Make<CDBFactoryListData>, "factory", {}},
      {"CDBSizePartData", Make<CDBSizePartData>, "size_part", {}},
      {"CDBSizeSchemeDatas", Make<CDBSizeSchemeDatas>, "size_scheme_data", {}},
      {"CDBSizeSchemeInfoData",
       Make<CDBSizeSchemeInfoData>,
       "size_scheme",
       {{"cSchemeName", Gap::OnlyRecord, kJoined},
        {"cPosition", Gap::OnlyRecord, kJoined},
        {"cSize", Gap::OnlyRecord, kJoined},
        {"fData", Gap::OnlyRecord, kJoined},
        {"cRemark", Gap::OnlyRecord, kJoined},
        {"iSort", Gap::OnlyRecord, kJoined}}},
      {"CDBProcessData", Make<CDBProcessData>, "process", {}},
      {"CDBSupplierMgnData", Make<CDBSupplierMgnData>, "supplier", {}},
      {"httpstest::CTestItem", Make<httpstest::CTestItem>, "test_item", {}},
      {"CDBRoleSchemeData", Make<CDBRoleSchemeData>, "role", {}},
      {"CDBScenesData", Make<CDBScenesData>, "scene", {}},
      {"CDBSceneNavigationData", Make<CDBSceneNavigationData>, "scene_navigation", {}},
      {"CDBSceneGridFieldData", Make<CDBSceneGridFieldData>, "scene_grid", {}},
      {"CDBStyleMgnRdData", Make<CDBStyleMgnRdData>, "style", {}},
      {"CDBStyleMgnDetailData", Make<CDBStyleMgnDetailData>, "style_detail", {}},
      {"CDBFileInfoData",
       Make<CDBFileInfoData>,
       "file_record",
       {{"nOwnerID", Gap::OnlyService, "the owner a record belongs to: the client names it in the query"},
        {"cOwnerKind", Gap::OnlyService, "the kind of owner: the client's path names it"},
        {"nBp", Gap::OnlyService, "the upload's public-template flag, as the callback reported it"},
        {"cCode", Gap::OnlyService, "the business object as the upload named it"},
        {"cMimeType", Gap::OnlyService, "the content type the storage received"},
        {"nTemplateId", Gap::OnlyService, "a preview picture's template, from the upload's code"}}},
      {"CDBInComeMgnData",
       Make<CDBInComeMgnData>,
       "income",
       {{"bDeleted", Gap::OnlyService, "a deleted entry is kept on the service and left out of every list"}}},
      {"CDBWeavingOrderRd",
       Make<CDBWeavingOrderRd>,
       "order",
       {{"nPrintCount", Gap::OnlyService,
         "the order sheet's print count: counted by its own route, read in view rows"}}},
      {"CDBWeavingOrderDetailData", Make<CDBWeavingOrderDetailData>, "order_cell", {}},
      {"CDBWeavingOrderBase", Make<CDBWeavingOrderBase>, "order_base", {}},
      {"CDBWeavingOrderColorScale", Make<CDBWeavingOrderColorScale>, "order_scale", {}},
      {"CDBWeavingOrderColorScaleWeight", Make<CDBWeavingOrderColorScaleWeight>, "order_weight", {}},
      {"CDBAddJianshuRecords", Make<CDBAddJianshuRecords>, "order_added", {}},
      {"CDBWeavSizeDatas", Make<CDBWeavSizeDatas>, "order_size", {}},
      {"CDBProset_WeavData", Make<CDBProset_WeavData>, "order_proset", {}},
      {"CDBBarCodeRdMgn_VData",
       Make<CDBBarCodeRdMgn_VData>,
       "barcode",
       {{"bSent", Gap::OnlyService, "whether a ticket was sent out: the service refuses to regenerate or merge it"},
        {"bDelivered", Gap::OnlyService, "whether a ticket's pieces were delivered: read by the busy checks"},
        {"nVersion", Gap::OnlyService,
         "the ticket's version, counted on by each remark save: a remark save that sends older versions is "
         "refused, one that sends none is not asked (the ticket page sends none yet)"}}},
      {"CDBBarCodeRdData",
       Make<CDBBarCodeRdData>,
       "barcode",
       {{"bSent", Gap::OnlyService, "whether a ticket was sent out: the service refuses to regenerate or merge it"},
        {"bDelivered", Gap::OnlyService, "whether a ticket's pieces were delivered: read by the busy checks"},
        {"nVersion", Gap::OnlyService,
         "the ticket's version, counted on by each remark save: a remark save that sends older versions is "
         "refused, one that sends none is not asked (the ticket page sends none yet)"},
        {"xmlFinished", Gap::OnlyService, "the ticket list's finished flag: only CDBBarCodeRdMgn_VData reads it"}}},
      {"CDBWeav_FileInfo_VData",
       Make<CDBWeav_FileInfo_VData>,
       "file_record",
       {{"nFileType", Gap::OnlyRecord,
         "the order file's kind, which the order-file rows carry besides nParam_FileType"},
        {"nParam_FileType", Gap::OnlyService, "the stored kind: the order pages read it as nFileType"},
        {"bPublic", Gap::OnlyService, "a library template's public flag: no order file is public"},
        {"nPictureID", Gap::OnlyService, "a template's preview picture: order files have none"},
        {"nOwnerID", Gap::OnlyService, "the owner a record belongs to: the client names it in the query"},
        {"cOwnerKind", Gap::OnlyService, "the kind of owner: the client's path names it"},
        {"nBp", Gap::OnlyService, "the upload's public-template flag, as the callback reported it"},
        {"cCode", Gap::OnlyService, "the business object as the upload named it"},
        {"cMimeType", Gap::OnlyService, "the content type the storage received"},
        {"nTemplateId", Gap::OnlyService, "a preview picture's template, from the upload's code"}}},
      {"CDBSysNotices", Make<CDBSysNotices>, "sys_notice", {}},
      {"CDBNoticeConfigData",
       Make<CDBNoticeConfigData>,
       "notice_setting",
       {{"ID", Gap::OnlyService, "a setting is sent without its id: the service keeps one per type and user"}}},
      {"CDBNoticeConfig_VData",
       Make<CDBNoticeConfig_VData>,
       "notice_setting",
       {{"cUserName", Gap::OnlyRecord, "the listing adds the name of the setting's user"}}},
      {"CDBTransceiveRecordsData",
       Make<CDBTransceiveRecordsData>,
       "trans_record",
       {{"cTransMemo", Gap::OnlyService, "the remark: set by its own change route, read in the detail rows"},
        {"cMaker", Gap::OnlyService, "the operator: the service takes the session's login, the detail rows read it"},
        {"nOrderId", Gap::OnlyService, "the order the service found by number, for the joined search rows"}}},
      {"CDBProductInfo", Make<CDBProductInfo>, "label", {}},
      {"CDBSFMgnRecordData",
       Make<CDBSFMgnRecordData>,
       "sf_document",
       {{"cDelOperator", Gap::OnlyService, "who deleted the document: kept by /order/cy/del/main, never listed"},
        {"dDelTime", Gap::OnlyService, "when the document was deleted: kept by /order/cy/del/main, never listed"}}},
      {"CDBSFMgnRecordsData", Make<CDBSFMgnRecordsData>, "sf_line", {}},
      {"CDBColorInfoData", Make<CDBColorInfoData>, "color", {}},
      {"CDBUserBindProcessData", Make<CDBUserBindProcessData>, "user_bind", {}},
      {"CDBDefectiveAndReworkRdData", Make<CDBDefectiveAndReworkRdData>, "rework", {}},
      {"CDBYarnRecipientsRecordData",
       Make<CDBYarnRecipientsRecordData>,
       "yarn_move",
       {{"cUserID", Gap::OnlyService, "the worker's staff number as the loss-rate reports filter and group by it"},
        {"cUserName", Gap::OnlyService, "the worker's name as the loss-rate reports show it"}}},
      {"CDBYarnMgnRecordData", Make<CDBYarnMgnRecordData>, "yarn_inout", {}},
      {"CDBQuerySettleFHData",
       Make<CDBQuerySettleFHData>,
       "shipped_row",
       {{"cCusCode", Gap::OnlyService, "the issuer a line is shipped to: the service picks an issuer's lines by it"}}},
      {"CDBYarnStockRecordData", Make<CDBYarnStockRecordData>, "yarn_stock", {}},
      {"CDBMaterialCusMgnData", Make<CDBMaterialCusMgnData>, "material_cus", {}},
      {"CDBSFMgnInventory",
       Make<CDBSFMgnInventory>,
       "fg_stock",
       {{"bAuto", Gap::OnlyService, "the automatic stock-in's own row, kept apart from the documents' rows"}}},
      {"CDBFuliaoMgnData", Make<CDBFuliaoMgnData>, "accessory", {}},
      {"CDBFuliaoRkOrCkData", Make<CDBFuliaoRkOrCkData>, "accessory_movement", {}},
      {"CDBInventoryRecordData", Make<CDBInventoryRecordData>, "fg_stocktaking", {}},
      {"CDBInventoryRecordsData",
       Make<CDBInventoryRecordsData>,
       "fg_stocktaking_line",
       {{"cUCode", Gap::OnlyService, "the factory of a stock-taking line, which the client never names"}}},
      {"CDBProinvtransRecord",
       Make<CDBProinvtransRecord>,
       "fg_transfer",
       {{"bCancel", Gap::OnlyService, "a cancelled transfer, which the lists leave out and the client never reads"}}},
      {"CDBProinvtransRecords",
       Make<CDBProinvtransRecords>,
       "fg_transfer_line",
       {{"cUCode", Gap::OnlyService, "the factory of a transfer line, which the client never names"}}},
      {"CDBSalarySettle", Make<CDBSalarySettle>, "salary_settle", {}},
      {"CDBSalaryItem",
       Make<CDBSalaryItem>,
       "salary_item",
       {{"ID", Gap::OnlyService, "the item's own id, which the save body never sends"},
        {"SalarySettleId", Gap::OnlyService, "the statement of the item, which the service gives it"},
        {"cCode", Gap::OnlyService, "the statement's number, which the service gives it"},
        {"cUCode", Gap::OnlyService, "the factory of an item, which the client never names"},
        {"cOperator", Gap::OnlyService, "the session's user, which the service gives it"}}},
  };
  return contracts;
}

// Families that no client record reads or writes yet, with the code that uses them.
const std::map<std::string, std::string>& FamiliesWithoutRecord() {
  // A family belongs either here or in a row of Contracts(), not in both: the family test adds up
  // the two lookups and wants exactly one hit. When a client record starts to use one of these
  // families, its entry has to go as the row is added.
  static const std::map<std::string, std::string> families = {
      {"role_menu", "the service's menu tree reads the roles' menus"},
      {"grid_field_user", "a user's own field captions and visibility, laid over the factory's field list"},
      {"repx_folder", "the template library's module folders: read as id and name into the library's map"},
      {"order_colour", "the order save's colorMap, with each colour's unit price for the material cost"},
      {"settle_statement", "stored statements: the last statement's end date of a type and partner"},
      {"bf_account", "pattern-room accounts: the style import sends the account in its body only"},
      {"bf_style", "pattern-room styles: the import reads the reply into its own working data"},
      {"accessory_stock", "the accessory ledger's stock rows; the client reads them joined with the accessory"},
      {"salary_settle_record", "the copies of the records a statement settled, which the statement save makes"},
      {"salary_settle_fh_line", "the copies of the lines a shipping statement settled, which its save makes"},
      {"sf_line_deleted", "the service's log of deleted stock document lines, with memo, operator and time"},
      {"taxation_form", "declared counts: the schedule rows carry them, the change sends the row's members"},
      {"meslog", "the operation log: the service appends entries, the log page reads them into its grid"},
  };
  return families;
}

// Record classes without a row above, each with why no family holds it.
const std::map<std::string, std::string>& RecordsWithoutContract() {
  // The keys are bare class names as the header search reports them. An entry excludes a row in
  // Contracts() for the same class, and it also fails once the class has gone from the headers, so
  // renaming or deleting a record class means changing this table too.
  static const std::map<std::string, std::string> records = {
      {"CStandardResult", "the reply envelope of every route, not a record of a family"},
      {"CConfigInfo", "a saved login account, kept in the local ConfigSvr.dat only"},
      {"CUserCtrlDefValue", "a control's per-user default value, kept in a local file only"},
      {"CWeavSearchPageInfo", "the order search's paging and filters, kept in the user's settings only"},
      {"CDBMenusInfo", "a recently chosen menu, kept in UserSelectRecent.dat only"},
      {"CUserLocalText", "an entry of the user's history, kept in UserHistory.dat only"},
      {"CDBLogInfoData", "a local operation log entry in the tagged record format; it never travels as JSON"},
      {"CDBCodeRuleData", "a code-numbering rule in the tagged record format; it never travels as JSON"},
      {"CDBNoticeBasic", "the base of the two notice-setting records, whose rows hold it against notice_setting"},
      {"CDBWeavingOrderRdForMulti",
       "the batch page's CDBWeavingOrderRd (its row holds it against order) with the current process's delivery "
       "date, which is never sent"},
      {"CDBDicTreeItem", "a dictionary category with copies of its entries, grouped by the client from dic_entry rows"},
      {"CDBSizeScheme", "a size scheme's header with its requests; CDBSizeSchemeInfoData holds the fields"},
      {"CSizeMgnData", "a size scheme with its rows as the size dialogs hold it, joined from size_scheme rows"},
      {"CDBWeavingOrderAllDataInfo",
       "one order with all its parts, each part a record with its own row (order, order_cell, order_scale, ...)"},
      {"CDBViewWeavingOrderData",
       "an order view row that orderViewList and orderGet assemble from the order and its counts, not stored"},
      {"CDBViewWeightReceiveDetailData",
       "a send/receive detail row that the search handlers join from trans_record and the order, not stored"},
      {"CDBFileAccessInfo", "the upload policy the uploadPolicy handler signs, not stored"},
      {"CDBPayoutUserInfo", "a payee that payeeList assembles from staff, suppliers and issuers, not stored"},
      {"CDBQuerySettleData1", "a piece-rate statement row that settleStatement builds from trans_record"},
      {"CDBQuerySettleData2", "a grouped piece-rate statement row that settleStatement builds from trans_record"},
      {"CShowSizeNumData", "a pieces-per-size row that orderSizeColorNums counts from the order's records"},
      {"CDBMaterialPreparationData", "a material need that materialPreparation computes from orders and yarn stock"},
      {"CDBKanBanKCData", "a stock board row that styleStockDetail sums from fg_stock"},
      {"CDBFinishReworkUserData",
       "the worker who finished a rework: the finish-rework dialog that sends it is not built, nor its family"},
      {"CDBYarnLossRateInfo", "a loss-rate report row that the reports build from yarn_move movements"},
      {"CDBWIPRecordsData", "a work-in-progress record: no request of the client reads or writes it yet"},
      {"CDBPermissionSchemeData", "a permission scheme: no request of the client reads or writes it yet"},
      {"CDBFuliaoKucunData", "a stock row that accessoryStockRecords joins from accessory and accessory_stock"},
      {"CDBFuliao_FileInfoData", "declared for dynamic creation only, without fields; no request uses it"},
      {"CDBMaterialCusStatements", "a statement line that customerStatements reckons from sales and income"},
      {"CDBSupplierStatements", "a statement line that supplierStatements reckons from colours, stock-ins and pay"},
      {"CDBShouhuoRecordData", "a goods-receipt header: declared only, no field travels"},
      {"CDBShouhuoRecords", "a goods-receipt line: declared only, no field travels"},
      {"CDBKuCunData", "a stock record: declared only, no field travels"},
      {"CDBCangkuJianshu", "a warehouse's pieces that the document page fills from a request of its own"},
      {"CStyleRecordHolder", "the style library's card: a style record (held as CDBStyleMgnRdData) with its details"},
      {"CDBMultiInputColorSizeData",
       "a style's colour row that fgMultiColorSizes sums from fg_stock; read from the reply"},
      {"CDBMutltiInputTextData",
       "booked and stock figures the batch stock lookups count from sf_line; read from the reply"},
  };
  return records;
}

// Reads and merges the route files once per run, on the first call; later calls return the same
// document. The values that callers take from it are references into this document and stay valid
// until the program ends.
const rapidjson::Value& Families() {
  // The families of every route file in one object.
  static const rapidjson::Document families = [] {
    // The merged object owns its contents: each name and value is copied with this document's
    // allocator, so that it does not depend on the documents of the single files, which need not
    // outlive the loop.
    rapidjson::Document all(rapidjson::kObjectType);
    for (const auto& file : loomtest::ReadServiceRouteFiles()) {
      // A route file without a "families" object is passed over without a failure. If that leaves
      // nothing at all, the tests notice it by their check of MemberCount(). AddMember does not
      // look for an equal name, so a family given in two files is added twice and a lookup by name
      // finds the first.
      if (!file.json.IsObject() || !file.json.HasMember("families") || !file.json["families"].IsObject()) continue;
      for (const auto& family : file.json["families"].GetObject())
        all.AddMember(rapidjson::Value(family.name, all.GetAllocator()),
                      rapidjson::Value(family.value, all.GetAllocator()), all.GetAllocator());
    }
    // A rapidjson Document cannot be copied. Returning the local by name moves it, or builds it in
    // place, together with the allocator that owns its values.
    return all;
  }();
  return families;
}

// Lists what the record registered as field name to type name. The type is turned into text
// because a family states its types as text in JSON, which makes the two maps directly comparable.
std::map<std::string, std::string> RegisteredFields(const CDataMid& record) {
  std::map<std::string, std::string> fields;
  CString name;
  ObjectReflect::FieldType type{};
  // The loop needs no field count: it asks for index 0, 1, 2 and so on until GetFieldAt returns
  // false. Name and type are output arguments that each call fills anew.
  for (int i = 0; record.GetFieldAt(i, name, type); ++i)
    fields.emplace(name.ToUtf8(), CString(ObjectReflect::FieldTypeName(type)).ToUtf8());
  return fields;
}

// The counterpart of RegisteredFields for the JSON side, with the same shape of map.
std::map<std::string, std::string> FamilyFields(const rapidjson::Value& family) {
  std::map<std::string, std::string> fields;
  // A family without a "fields" object gives an empty map instead of an error here. The comparison
  // then reports every field of its record as registered by the record only, apart from those
  // listed as such.
  if (!family.HasMember("fields") || !family["fields"].IsObject()) return fields;
  // GetString must not be called on a value that is not a string. The "?" keeps such a field in
  // the comparison and shows up in the failure message in place of a type.
  for (const auto& member : family["fields"].GetObject())
    fields.emplace(member.name.GetString(), member.value.IsString() ? member.value.GetString() : "?");
  return fields;
}

// The wording has to fit two messages: after a field name and a colon for a new difference, and in
// quotes for a listed one that is out of date.
const char* GapText(Gap gap) {
  // No default label, so that a compiler can warn when Gap gains a value that has no text.
  // OtherType leaves the switch for the last return, which also gives every path a result.
  switch (gap) {
    case Gap::OnlyService:
      return "only the family has it";
    case Gap::OnlyRecord:
      return "only the record registers it";
    case Gap::OtherType:
      break;
  }
  return "the types differ";
}

// Works in two steps for each row: it first collects the real differences in "found", then
// compares them with the listed ones in both directions. A difference that is not listed fails,
// and so does a listed one that has disappeared, so the table cannot keep outdated exceptions.
TEST(RecordContract, RecordsRegisterTheirFamilysFieldsAndTypes) {
  const rapidjson::Value& families = Families();
  // Fails once with the place that was searched; going on without families would only stop at the
  // first row with a less helpful message.
  ASSERT_TRUE(families.MemberCount() > 0) << "no families read from $LOOMDESK_SOURCE_DIR/service/routes/";
  for (const Contract& contract : Contracts()) {
    // Names the pair in each failure of this round of the loop, since the messages below mention
    // just the field.
    SCOPED_TRACE(std::string(contract.record) + " <-> " + contract.family);
    // Indexing a rapidjson object with a missing name is an error, so the name is checked first.
    // The ASSERT leaves the whole test, which means that the rows after an unknown family are not
    // compared in that run.
    ASSERT_TRUE(families.HasMember(contract.family)) << "service/routes/ has no family " << contract.family;
    // The temporary record lives until the end of this statement. That is enough, because the
    // returned map holds its own strings.
    const auto record = RegisteredFields(*contract.make());
    const auto family = FamilyFields(families[contract.family]);

    // Each differing field with how it differs and a note for the message.
    std::map<std::string, std::pair<Gap, std::string>> found;
    // Takes the differences seen from the record: names the family lacks and names whose type
    // texts are unequal. Fields that agree leave no trace in "found".
    for (const auto& [name, type] : record) {
      // The lookup respects letter case. A family that spelled cUserID as cuserid would give two
      // differences, cUserID for the record only and cuserid for the family only.
      const auto served = family.find(name);
      if (served == family.end())
        found[name] = {Gap::OnlyRecord, "registered as " + type};
      else if (served->second != type)
        found[name] = {Gap::OtherType, "the record has " + type + ", the family " + served->second};
    }
    // The pass above cannot see names that only the family has, so they are added here. Since just
    // names absent from the record are taken, no earlier entry is overwritten and each field has
    // one kind of difference.
    for (const auto& [name, type] : family) {
      if (record.count(name) == 0) found[name] = {Gap::OnlyService, "served as " + type};
    }

    // Reduces the row's list to what the comparison needs, field and kind. If a field were listed
    // twice, emplace would keep the first kind.
    std::map<std::string, Gap> intended;
    for (const IntendedGap& gap : contract.gaps) intended.emplace(gap.field, gap.gap);
    // A listed field excuses only its own kind of difference. Take bDeleted of CDBInComeMgnData,
    // listed as OnlyService: if the record began to register it with another type, the kind would
    // become OtherType and fail here. ADD_FAILURE does not end the test, so one run shows all the
    // differing fields.
    for (const auto& [name, gap] : found) {
      const auto listed = intended.find(name);
      if (listed == intended.end() || listed->second != gap.first)
        ADD_FAILURE() << name << ": " << GapText(gap.first) << " (" << gap.second
                      << "); make the record's field list and its family in service/routes/ agree";
    }
    // The opposite direction: each listed difference must still exist in the same way. If the
    // record registered bDeleted with the family's type, "found" would have no entry for it and
    // this loop would ask for the line to be dropped. A changed kind is reported by both loops,
    // once as new and once as outdated.
    for (const IntendedGap& gap : contract.gaps) {
      const auto now = found.find(gap.field);
      if (now == found.end() || now->second.first != gap.gap)
        ADD_FAILURE() << gap.field << " is listed as \"" << GapText(gap.gap) << "\" (" << gap.why
                      << ") but no longer is: drop it from the table";
    }
  }
}

// Every class of the program's sources that derives from CDataMid or from one of its record classes.
std::set<std::string> RecordClassesOfTheSources() {
  namespace fs = std::filesystem;
  // Without the variable the search starts in the current directory, which works when the tests
  // run from the top of the source tree.
  const char* dir = std::getenv("LOOMDESK_SOURCE_DIR");
  const fs::path root(dir != nullptr ? dir : ".");
  std::map<std::string, std::string> baseOf;
  // Matches a class or struct at the very start of a line with "public" and a base after the
  // colon, and captures both names. Indented declarations, a base without "public" and a macro
  // between "class" and the name do not match. Just the first base is captured, and of a template
  // or qualified base only the leading word, so a record class must name its record base first and
  // unqualified to be found.
  const std::regex declaration(R"(\n(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
  // The iterator throws if one of these folders does not exist below the root, so a wrong
  // directory ends the test with an error and not with an empty result.
  for (const char* folder : {"CommonClass", "Loomdesk", "common"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      // Classes declared in .cpp files are left out, so a record made up for a test or local to
      // one source file needs no entry in the tables.
      if (!entry.is_regular_file() || entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      // The pattern begins with a newline, so one is put in front to let a declaration on the
      // first line of a file match as well. The text is a named variable because the regex
      // iterator keeps positions inside it while the loop runs.
      const std::string source = "\n" + text.str();
      for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration); it != std::sregex_iterator();
           ++it)
        baseOf[(*it)[1].str()] = (*it)[2].str();
    }
  }
  std::set<std::string> records;
  // Follows the bases of each class upwards until CDataMid or an unknown name. With A derived from
  // B and B from CDataMid, A starts at B, moves to CDataMid in the second round and is inserted.
  // CDataMid itself is not tested against its own name, as the climb begins at the base.
  for (const auto& [name, base] : baseOf) {
    std::string at = base;
    // The limit of eight names ends the climb even if the map contains a circle, which can arise
    // because classes of the same name in different headers share one entry. A chain with more
    // than seven classes between a record and CDataMid would not be recognised.
    for (int depth = 0; depth < 8 && !at.empty(); ++depth) {
      if (at == "CDataMid") {
        records.insert(name);
        break;
      }
      const auto up = baseOf.find(at);
      // A base that no searched header declares turns into an empty name, which ends the loop
      // without inserting the class.
      at = up == baseOf.end() ? std::string() : up->second;
    }
  }
  return records;
}

// Holds the two class tables against the headers, so that a new record class cannot be added
// without deciding which family it belongs to or why it has none.
TEST(RecordContract, EveryRecordClassHasARowOrSaysWhyNone) {
  // A set, so that a class with several rows, such as CDBNavigationInfoData, still counts as one
  // in the sum below.
  std::set<std::string> contracted;
  for (const Contract& contract : Contracts()) contracted.insert(contract.record);
  const std::set<std::string> records = RecordClassesOfTheSources();
  // A lower bound that catches a search which went wrong. With few or no classes found, the first
  // loop would have almost nothing to check and could pass without meaning anything.
  ASSERT_GT(records.size(), 60u);
  for (const std::string& record : records) {
    // Each lookup gives 0 or 1. A sum of 0 means that the class is in neither table, 2 that it is
    // in both and the tables contradict each other; both cases fail.
    if (contracted.count(record) + RecordsWithoutContract().count(record) != 1)
      ADD_FAILURE() << "record class " << record << ": give it a row of Contracts() with the family that serves it, "
                    << "or an entry of RecordsWithoutContract() saying why none does";
  }
  // Entries for classes that no longer exist are found here. Rows of Contracts() need no such
  // loop, since a class that is gone would stop Make from compiling.
  for (const auto& [record, why] : RecordsWithoutContract())
    EXPECT_TRUE(records.count(record)) << record << " is no record class of the sources: drop it (" << why << ")";
}

// The same demand from the side of the service: each family in the route files is either compared
// with a record or explained.
TEST(RecordContract, EveryFamilyHasItsRecordsOrSaysWhyNone) {
  std::set<std::string> contracted;
  for (const Contract& contract : Contracts()) contracted.insert(contract.family);
  const rapidjson::Value& families = Families();
  // With no families the first loop would pass without checking anything.
  ASSERT_TRUE(families.MemberCount() > 0);
  for (const auto& family : families.GetObject()) {
    const std::string name = family.name.GetString();
    // As with the classes, 0 means that the family was forgotten and 2 that it stands in both
    // tables.
    if (contracted.count(name) + FamiliesWithoutRecord().count(name) != 1)
      ADD_FAILURE() << "family " << name << ": give it a row of Contracts() naming the record classes it serves, "
                    << "or, with no client record yet, an entry of FamiliesWithoutRecord()";
  }
  // Finds explained families that the route files no longer have. The families named in
  // Contracts() are looked up by the field comparison test instead.
  for (const auto& [name, why] : FamiliesWithoutRecord())
    EXPECT_TRUE(families.HasMember(name.c_str())) << "service/routes/ has no family " << name;
}

}  // namespace
