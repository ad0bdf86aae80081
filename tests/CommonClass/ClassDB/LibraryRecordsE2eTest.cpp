// Roles, scenes, styles, file records, income and payees against loomserve, with names that
// need escaping ("&", quotes, blanks and a character outside GBK), and what each request sends.
#include <glog/logging.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Base64.h"
#include "DBFileInfo.h"
#include "DBInComeMgn.h"
#include "DBListHelpers.h"
#include "DBNavigationInfo.h"
#include "DBPayoutUser.h"
#include "DBPersonInfo.h"
#include "DBRoleScheme.h"
#include "DBScenes.h"
#include "DBStyleMgn.h"
#include "HttpHelpers.h"
#include "HttpsE2eSupport.h"
#include "StandardResult.h"

namespace {

// A name with "&", a quote, blanks and a character outside GBK (U+1F9F6).
constexpr char16_t kTricky[] = u"毛衫 & \"针织\" 🧶";

// The requests the request layer logs while it lives ("HTTP <method> <url> body: <body>").
class RequestCapture : public google::LogSink {
 public:
  // The old level is saved before it is lowered to 0 (INFO), because glog drops messages below
  // FLAGS_minloglevel before any sink sees them. The sink is added last, when the object is ready
  // to receive lines.
  RequestCapture() : minLevel_(FLAGS_minloglevel) {
    FLAGS_minloglevel = 0;
    google::AddLogSink(this);
  }
  // The sink must be taken out before the object dies, as glog keeps just a plain pointer to it.
  // The log level then returns to what it was before this capture.
  ~RequestCapture() override {
    google::RemoveLogSink(this);
    FLAGS_minloglevel = minLevel_;
  }
  using google::LogSink::send;
  void send(google::LogSeverity, const char*, const char*, int, const google::LogMessageTime&, const char* message,
            size_t length) override {
    // The string is built from pointer and length, since send is given both. Lines that do not
    // begin with "HTTP " are other log output and are dropped.
    std::string line(message, length);
    if (line.rfind("HTTP ", 0) != 0) return;
    // A line without " status: " is kept whole, because find then gives npos and substr takes
    // everything.
    line = line.substr(0, line.find(" status: "));  // the request, not its reply
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // The lines whose URL holds the path.
  std::vector<std::string> To(const std::string& path) {
    // The lock is held for the whole search, and the matches are returned as copies, so the caller
    // can read them while further lines arrive.
    std::lock_guard lock(mutex_);
    std::vector<std::string> found;
    for (const auto& line : lines_)
      if (line.find(path + "?") != std::string::npos || line.find(path + " ") != std::string::npos)
        found.push_back(line);
    return found;
  }
  // The body of the only request to the path ("<none>" when there was none, or several).
  std::string BodyTo(const std::string& path) {
    // Any number of requests but one gives a text such as "<0 requests>" or "<2 requests>". No
    // JSON body equals that, so a comparison fails and its message shows the count.
    const auto lines = To(path);
    if (lines.size() != 1) return "<" + std::to_string(lines.size()) + " requests>";
    const std::string& line = lines.front();
    // The 7 is the length of " body: ", so the result starts at the first character of the body.
    return line.substr(line.find(" body: ") + 7);
  }
  // Lines pile up over the whole test, so a test clears them just before the step whose requests
  // it wants to look at. BodyTo depends on this, as it needs exactly one match.
  void Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  int minLevel_;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// One matching line is enough, and an empty list gives false.
bool Holds(const std::vector<std::string>& lines, const std::string& text) {
  for (const auto& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

using LibraryE2e = httpstest::HttpsE2eTest;

// ---- roles ----------------------------------------------------------------------------------

CDBRoleSchemeData* FindRole(CDBRoleSchemeList& roles, const CString& name) {
  // The result points to a record of the given list, or is null when no role has that name. Do not
  // keep it across another RequestList on the same list.
  return DBFindByText<CDBRoleSchemeData>(roles, &CDBRoleSchemeData::roleName, name);
}

TEST_F(LibraryE2e, RolesAreAddedRenamedGivenMenusAndDeleted) {
  RequestCapture sent;
  CDBRoleSchemeData role;
  role.roleName = kTricky;
  role.roleSort = 9;
  ASSERT_TRUE(role.RequestAdd());
  EXPECT_FALSE(role.RequestAdd()) << "role names are unique";
  CDBRoleSchemeList roles;
  ASSERT_TRUE(roles.RequestList());
  const CDBRoleSchemeData* added = FindRole(roles, kTricky);
  ASSERT_NE(added, nullptr);
  // The id is copied out because roles is requested again below, while the id is needed until the
  // end of the test.
  const long long id = added->roleId;
  EXPECT_EQ(added->roleSort, 9);

  // The rename sends the id as a number and the name as UTF-8.
  const CString renamed = CString(kTricky) + u" 改";
  CString text;
  sent.Clear();
  ASSERT_TRUE(CDBRoleSchemeData::RequestUpdate(id, renamed, &text));
  EXPECT_NE(text.Find(renamed), -1) << text.ToUtf8();
  // The id must follow the colon without quotes, and the comma after it makes sure the whole
  // number was compared. The menu request further down sends its role id as a string instead.
  EXPECT_NE(sent.BodyTo("/basic/basic/role/update").find("{\"roleId\":" + std::to_string(id) + ","), std::string::npos);
  ASSERT_TRUE(roles.RequestList());
  ASSERT_NE(roles.FindByRoleId(id), nullptr);
  EXPECT_EQ(roles.FindByRoleId(id)->roleName, renamed);
  EXPECT_FALSE(CDBRoleSchemeData::RequestUpdate(999999, u"无此角色", nullptr));

  // Role 7: add roles until one has that id.
  for (int i = 0; i < 10 && roles.FindByRoleId(7) == nullptr; ++i) {
    // Each filler gets its own number in its name, since a repeated name would be refused. The
    // list is requested again after each add because the loop condition looks for id 7 in it; ten
    // tries are the limit.
    CDBRoleSchemeData filler;
    filler.roleName.Format(u"填充角色%d", i);
    ASSERT_TRUE(filler.RequestAdd());
    ASSERT_TRUE(roles.RequestList());
  }
  ASSERT_NE(roles.FindByRoleId(7), nullptr);
  sent.Clear();
  ASSERT_TRUE(CDBRoleSchemeData::RequestSaveRoleMenus(7, u"3,5"));
  EXPECT_EQ(sent.BodyTo("/basic/basic/menu/save/role/menu"), "{\"roleId\": \"7\",\"menuIds\":[3,5]}");
  // The 99 is there to be replaced: if reading the menus appended to the vector, the result would
  // be 99, 3, 5.
  std::vector<int> menus{99};
  CDBRoleSchemeData::RequestRoleMenus(7, menus);
  EXPECT_EQ(menus, (std::vector<int>{3, 5}));
  sent.Clear();
  ASSERT_TRUE(CDBRoleSchemeData::RequestSaveRoleMenus(7, u""));
  EXPECT_EQ(sent.BodyTo("/basic/basic/menu/save/role/menu"), "{\"roleId\": \"7\",\"menuIds\":[]}");
  CDBRoleSchemeData::RequestRoleMenus(7, menus);
  EXPECT_TRUE(menus.empty());
  // The text would fit between the brackets of menuIds, close the array early and add a member "x"
  // to the body, so it has to be refused rather than sent on.
  EXPECT_FALSE(CDBRoleSchemeData::RequestSaveRoleMenus(7, u"3],\"x\":[5")) << "not a list of numbers";

  sent.Clear();
  // The 4 marks the vector as untouched. Role -1 must neither clear it nor ask the service, unlike
  // role 7 above, whose empty menu list emptied the vector.
  menus = {4};
  CDBRoleSchemeData::RequestRoleMenus(-1, menus);
  EXPECT_EQ(menus, (std::vector<int>{4})) << "role -1 leaves the ids alone";
  EXPECT_TRUE(sent.To("/basic/basic/menu/get/role/menu").empty()) << "role -1 sends nothing";

  // Deleting takes the role's menus along.
  ASSERT_TRUE(CDBRoleSchemeData::RequestSaveRoleMenus(id, u"1,2"));
  CString ids;
  ids.Format(u"%lld", id);
  ASSERT_TRUE(CDBRoleSchemeList::RequestDelete(ids));
  EXPECT_FALSE(CDBRoleSchemeList::RequestDelete(ids)) << "already gone";
  EXPECT_FALSE(CDBRoleSchemeList::RequestDelete(u"")) << "nothing to delete";
  ASSERT_TRUE(roles.RequestList());
  EXPECT_EQ(roles.FindByRoleId(id), nullptr);
  // The vector still holds the 4 from the check with role -1, so finding it empty shows that the
  // reply for the deleted role cleared it.
  CDBRoleSchemeData::RequestRoleMenus(id, menus);
  EXPECT_TRUE(menus.empty());
}

// The session changes twice: the administrator adds the staff member, the staff member tries the
// role calls, and the administrator logs in again to see what was stored.
TEST_F(LibraryE2e, AStaffMemberMayReadRolesButNotChangeThem) {
  CDBPersonInfoData staff;
  staff.cUserID = u"rolestaff";
  staff.cUserName = u"普通工";
  staff.cUCode = u"DEMO01";
  staff.cPermissionScheme = u"普通员工";
  staff.iCanLogin = 1;
  // The record carries the password as Base64 text, while the login below is given the plain one.
  staff.cPassword = CBase64::EncodeText(u"Staff-Pass1");
  ASSERT_TRUE(staff.RequestAdd());
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("rolestaff", "Staff-Pass1"));
  CDBRoleSchemeList roles;
  EXPECT_TRUE(roles.RequestList());
  EXPECT_GE(roles.GetCount(), 2);
  CDBRoleSchemeData role;
  role.roleName = u"越权角色";
  EXPECT_FALSE(role.RequestAdd());
  // This speaks of the latest reply, so it has to follow the refused add before any other request
  // is made.
  EXPECT_TRUE(HttpLastReplyRefused());
  EXPECT_FALSE(CDBRoleSchemeData::RequestSaveRoleMenus(1, u"1,2,3"));
  EXPECT_FALSE(CDBRoleSchemeList::RequestDelete(u"1"));
  // The administrator's list gives the final proof: the refused add must not have left the role
  // behind.
  ASSERT_TRUE(Login(Server().AdminPassword()));
  ASSERT_TRUE(roles.RequestList());
  EXPECT_EQ(FindRole(roles, u"越权角色"), nullptr);
}

// ---- scenes ---------------------------------------------------------------------------------

TEST_F(LibraryE2e, AScenesUploadFailureRemovesItThenItIsStoredWithItsLists) {
  RequestCapture sent;
  const CString name = CString(kTricky) + u" 场景";
  // Starting at -1 makes the 0 below meaningful, as it can then only come from the call.
  int count = -1;
  ASSERT_TRUE(CDBScenesData::RequestCountByName(name, count));
  EXPECT_EQ(count, 0);
  // The name holds "&", quotes and blanks, so the URL is searched for its escaped form. The
  // factory code must not be among the parameters.
  EXPECT_TRUE(Holds(sent.To("/basic/basic/navigation/count/scene"), "cName=" + UrlEscape(name).ToUtf8()));
  EXPECT_FALSE(Holds(sent.To("/basic/basic/navigation/count/scene"), "cUCode="));

  CDBScenesData scene;
  scene.cName = name;
  scene.cOssPath = u"FACTORY/ZUD_IVARIVO_ZEDO/DEMO01/scene/a.zip";
  scene.bUseSimple = 1;
  ASSERT_TRUE(scene.RequestAdd());
  // The add writes the new ID into the record itself; the later steps rely on that and do not look
  // the scene up again.
  EXPECT_GT(scene.ID, 0);
  EXPECT_EQ(scene.cName, name);
  EXPECT_EQ(scene.bUseSimple, 1);
  ASSERT_TRUE(CDBScenesData::RequestCountByName(name, count));
  EXPECT_EQ(count, 1);
  CDBScenesData twice;
  twice.cName = name;
  EXPECT_FALSE(twice.RequestAdd());
  EXPECT_EQ(twice.ID, 0) << "a failed add leaves the record without an id";

  // The package upload fails (played here): the scene goes again, by name.
  ASSERT_TRUE(CDBScenesData::RequestDeleteByName(name));
  ASSERT_TRUE(CDBScenesData::RequestCountByName(name, count));
  EXPECT_EQ(count, 0);
  // With the scene gone there is nothing left to delete, and that counts as a failure.
  EXPECT_FALSE(CDBScenesData::RequestDeleteByName(name));

  // Stored again, then its navigation and grid settings under its new id.
  CDBScenesData stored;
  stored.cName = name;
  ASSERT_TRUE(stored.RequestAdd());
  // The scene stored again gets a new ID, so lists meant for it must use stored.ID and not the ID
  // of the deleted scene.
  EXPECT_NE(stored.ID, scene.ID);
  CDBNavigationInfoList navigation;
  ASSERT_TRUE(navigation.RequestList());
  CDBSceneNavigationList sceneNavigation;
  // Just the entries for menus 4 and 64 are copied into the scene. The count of two below also
  // shows that each of them occurs once in the navigation.
  for (int i = 0; i < navigation.GetCount(); ++i) {
    const CDBNavigationInfoData* entry = navigation.At(i);
    if (entry->menuId != 4 && entry->menuId != 64) continue;
    auto* copy = new CDBSceneNavigationData;  // owned by the list
    copy->CopyFrom(entry);
    sceneNavigation.AddTail(copy);
  }
  ASSERT_EQ(sceneNavigation.GetCount(), 2);
  CDBSceneGridFieldList grid;
  auto* field = new CDBSceneGridFieldData;  // owned by the list
  field->TableName = u"款式管理";
  field->FieldName = u"cStyleNo";
  field->ShowName = kTricky;
  grid.AddTail(field);
  // No scene ID has been set yet, so the service refuses the entries. SetSceneId has to run on
  // both lists before they are added.
  EXPECT_FALSE(sceneNavigation.RequestAdd()) << "entries must name an existing scene";
  sceneNavigation.SetSceneId(stored.ID);
  grid.SetSceneId(stored.ID);
  ASSERT_TRUE(sceneNavigation.RequestAdd());
  ASSERT_TRUE(grid.RequestAdd());

  ASSERT_TRUE(navigation.RequestSceneNavigation(static_cast<int>(stored.ID)));
  for (int i = 0; i < navigation.GetCount(); ++i) {
    // The comparison is grouped as (4 or 64) ? 1 : 0, since || binds tighter than the conditional
    // operator. The scene's navigation also lists menus outside the scene, with bShow 0.
    const CDBNavigationInfoData* entry = navigation.At(i);
    EXPECT_EQ(entry->bShow, entry->menuId == 4 || entry->menuId == 64 ? 1 : 0) << entry->menuId;
  }
  CDBScenesList scenes;
  ASSERT_TRUE(scenes.RequestList());
  ASSERT_NE(scenes.RecordListFindById64(stored.ID), nullptr);
  EXPECT_EQ(scenes.RecordListFindById64(stored.ID)->cName, name);

  // Deleting the scene takes its lists along.
  ASSERT_TRUE(CDBScenesData::RequestDeleteByName(name));
  // Asking for a deleted scene's navigation still succeeds; what shows that its entries are gone
  // is bShow being 0 throughout.
  ASSERT_TRUE(navigation.RequestSceneNavigation(static_cast<int>(stored.ID)));
  for (int i = 0; i < navigation.GetCount(); ++i) EXPECT_EQ(navigation.At(i)->bShow, 0);
}

// ---- styles ---------------------------------------------------------------------------------

TEST_F(LibraryE2e, StylesAreAddedUpdatedPagedSortedAndDeleted) {
  // The newest of the seeded styles, which the one added here comes after.
  CDBStyleMgnRdList seeded;
  ASSERT_TRUE(seeded.RequestPage(CString(), kStyleSortByCreation, 1, 1));
  ASSERT_EQ(seeded.GetCount(), 1);
  const CString newestSeeded = seeded.GetAtIndex(0)->cStyleNo;
  RequestCapture sent;
  const CString number = CString(u"KS&") + kTricky;
  CDBStyleMgnRdData style;
  style.cStyleNo = number;
  style.cStyleName = kTricky;
  style.nTotalNum = 5000;
  // The order count starts at 1 and is raised to 9 by the update below. The sort by orders then
  // puts this style before the seeded one with 5, which it could not do if the update had been
  // lost.
  style.nOrderNum = 1;
  style.fWeight = 0.5;
  // The array counts from 0, so index 19 is the twentieth user-defined field.
  style.cUserDefine[19] = u"第二十";
  ASSERT_TRUE(style.RequestAdd());
  EXPECT_FALSE(style.RequestAdd()) << "style numbers are unique";

  CDBStyleMgnRdData info;
  // The style is read back into a second record, which gives it the ID the update and the deletion
  // below work with.
  ASSERT_TRUE(info.RequestInfo(number));
  EXPECT_EQ(info.cStyleName, CString(kTricky));
  EXPECT_EQ(info.cUserDefine[19], CString(u"第二十"));
  EXPECT_GT(info.ID, 0);
  info.cStyleMemo = u"改&备注";
  info.nOrderNum = 9;
  // This form returns the ID of the updated style, while RequestUpdate below reports the same
  // operation as true or false.
  EXPECT_EQ(info.RequestUpdateResult(), info.ID);
  ASSERT_TRUE(info.RequestUpdate());
  CDBStyleMgnRdData unknown;
  // The fields are filled beforehand to show that a failed look-up empties the record instead of
  // leaving old values in it.
  unknown.cStyleNo = u"旧";
  unknown.nTotalNum = 3;
  EXPECT_FALSE(unknown.RequestInfo(u"无此款号"));
  EXPECT_TRUE(unknown.cStyleNo.IsEmpty());
  EXPECT_EQ(unknown.nTotalNum, 0);

  // Three sorts: the seeded styles and this one, largest or newest first.
  CDBStyleMgnRdList styles;
  sent.Clear();
  ASSERT_TRUE(styles.RequestPage(CString(), kStyleSortByPieces, 1, 20));
  // For a page, an empty filter is left out of the request altogether. The count below differs: it
  // sends cStyleNo with nothing after it.
  EXPECT_FALSE(Holds(sent.To("/basic/basic/style/get/listPage"), "cStyleNo"));
  ASSERT_GE(styles.GetCount(), 3);
  EXPECT_EQ(styles.GetAtIndex(0)->cStyleNo, number);                   // 5000 pieces
  EXPECT_EQ(styles.GetAtIndex(1)->cStyleNo, CString(u"KS-2024-001"));  // 1200
  ASSERT_TRUE(styles.RequestPage(CString(), kStyleSortByOrders, 1, 20));
  EXPECT_EQ(styles.GetAtIndex(0)->cStyleNo, number);                   // 9 orders
  EXPECT_EQ(styles.GetAtIndex(1)->cStyleNo, CString(u"KS-2024-002"));  // 5
  ASSERT_TRUE(styles.RequestPage(CString(), kStyleSortByCreation, 1, 20));
  EXPECT_EQ(styles.GetAtIndex(0)->cStyleNo, number);  // the newest
  // Page 2 with one row per page is the second newest style. The style added here takes page 1, so
  // this must be the one noted before the add.
  ASSERT_TRUE(styles.RequestPage(CString(), kStyleSortByCreation, 2, 1));
  ASSERT_EQ(styles.GetCount(), 1);
  EXPECT_EQ(styles.GetAtIndex(0)->cStyleNo, newestSeeded);
  // "2024-00" is found inside KS-2024-001 and KS-2024-002 but not in the number added here.
  ASSERT_TRUE(styles.RequestPage(u"2024-00", kStyleSortByPieces, 1, 20));
  EXPECT_EQ(styles.GetCount(), 2) << "the filter is a part of the number";

  sent.Clear();
  const int all = CDBStyleMgnRdList::RequestCount(CString(), 0);
  EXPECT_GE(all, 3);
  // The empty value is followed either by "&" and another parameter or by the blank that ends the
  // URL, depending on where the parameter stands.
  EXPECT_TRUE(Holds(sent.To("/basic/basic/style/get/count"), "cStyleNo=&") ||
              Holds(sent.To("/basic/basic/style/get/count"), "cStyleNo= "));
  // If "&" were not escaped, the query would split there and the filter would be "KS", which the
  // seeded KS-2024 styles match too. A count of 1 shows that the whole text arrived.
  EXPECT_EQ(CDBStyleMgnRdList::RequestCount(u"KS&", 0), 1);

  GridTableMap rows;
  // At this point styles holds just the two filtered records, yet the rows must number all styles,
  // so RequestTableRows does not merely convert the list's contents.
  styles.RequestTableRows(rows);
  ASSERT_EQ(rows.size(), static_cast<size_t>(all));
  ASSERT_TRUE(styles.RequestAll());
  EXPECT_EQ(styles.GetCount(), all);

  // Details of a seeded style.
  CDBStyleMgnDeatilList details;
  ASSERT_TRUE(details.RequestList(u"KS-2024-001"));
  ASSERT_EQ(details.GetCount(), 3);
  EXPECT_EQ(details.GetAtIndex(1)->nums, 300);
  ASSERT_TRUE(details.RequestList2(u"KS-2024-002"));
  EXPECT_EQ(details.GetCount(), 2);
  // An empty style number succeeds and clears the two details left from the call before.
  ASSERT_TRUE(details.RequestList(CString()));
  EXPECT_EQ(details.GetCount(), 0);

  // Delete by ID alone; a number that is not the style's is refused.
  CDBStyleMgnRdData doomed;
  // The ID belongs to the added style and the number to a seeded one. The service must refuse the
  // mismatch; with the number emptied, the request leaves it out and the ID decides alone.
  doomed.ID = info.ID;
  doomed.cStyleNo = u"KS-2024-001";
  EXPECT_FALSE(doomed.RequestDelete());
  doomed.cStyleNo.Empty();
  sent.Clear();
  ASSERT_TRUE(doomed.RequestDelete());
  EXPECT_FALSE(Holds(sent.To("/basic/basic/style/delete"), "cStyleNo"));
  EXPECT_TRUE(Holds(sent.To("/basic/basic/style/delete"), "ID=" + std::to_string(info.ID)));
  EXPECT_FALSE(info.RequestInfo(number));
}

// ---- files ----------------------------------------------------------------------------------

TEST_F(LibraryE2e, FileRecordsOfEveryOwnerAreListedAndDeleted) {
  RequestCapture sent;
  CDBFileInfoList files;
  // Each row pairs a request with the one seeded file it should find. All rows fill the same list,
  // so the count of 1 also shows that each fetch replaces the records of the previous one.
  struct Kind {
    const char* name;
    std::function<BOOL(CDBFileInfoList&)> fetch;
    const char* fileName;
  } kinds[] = {
      {"colour", [](CDBFileInfoList& l) { return l.RequestColorFiles(1, kFileColorPicture); }, "c01.png"},
      {"accessory", [](CDBFileInfoList& l) { return l.RequestFuliaoFiles(1, kFileFuliaoPicture); }, "button.png"},
      {"style picture", [](CDBFileInfoList& l) { return l.RequestStyleFiles(1, kFileStylePicture); }, "style-001.jpg"},
      {"style machine file", [](CDBFileInfoList& l) { return l.RequestStyleFiles(1, kFileStyleMachine); }, "ks001.cnc"},
      {"own template", [](CDBFileInfoList& l) { return l.RequestRepxFiles(0, kFileTemplate); }, "牌仔.repx"},
      {"public template", [](CDBFileInfoList& l) { return l.RequestRepxFiles(1, kFileTemplate); }, "吊牌.repx"},
      {"public preview", [](CDBFileInfoList& l) { return l.RequestRepxFiles(1, kFileTemplatePreview); }, "吊牌.png"},
      {"colour main picture", [](CDBFileInfoList& l) { return l.RequestColorsMainPic(u"1"); }, "c01.png"},
      {"accessory main picture", [](CDBFileInfoList& l) { return l.RequestFuliaosMainPic(u"1"); }, "button.png"},
      {"style main picture", [](CDBFileInfoList& l) { return l.RequestStylesMainPic(u"1"); }, "style-001.jpg"},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ASSERT_TRUE(kind.fetch(files));
    ASSERT_EQ(files.GetCount(), 1);
    EXPECT_EQ(files.At(0)->cFileName.ToUtf8(), kind.fileName);
    // An MD5 digest of 16 bytes written in hexadecimal has 32 characters.
    EXPECT_EQ(files.At(0)->cFileMD5.GetLength(), 32);
    EXPECT_GT(files.At(0)->nFileSize, 0);
  }
  // The list still holds the result of the last row, the style's main picture.
  EXPECT_EQ(files.At(0)->GetDataType(), 14);

  // Empty ids send nothing and keep the list.
  ASSERT_TRUE(files.RequestStyleFiles(1, kFileStylePicture));
  sent.Clear();
  // The list was filled just before, so its count of 1 afterwards shows that a call with empty ids
  // returns false without touching it.
  EXPECT_FALSE(files.RequestColorsMainPic(CString()));
  EXPECT_FALSE(files.RequestDeleteStyleFiles(1, CString()));
  EXPECT_EQ(files.GetCount(), 1);
  EXPECT_TRUE(sent.To("/order/order/file/get/colors/main/pic").empty());
  EXPECT_TRUE(sent.To("/order/order/file/del/file/style").empty());
  // A style's thousands of stock rows name its id once each: the pictures are asked with each id once.
  CString repeated(u"1");
  // This builds 3001 ids in 6001 characters, all of them "1". After the repeats are removed, the
  // request must carry the single id.
  for (int i = 0; i < 3000; ++i) repeated += u",1";
  sent.Clear();
  ASSERT_TRUE(files.RequestStylesMainPic(repeated)) << "a URL the service refuses as too long";
  EXPECT_EQ(files.GetCount(), 1);
  const auto asked = sent.To("/order/order/file/get/styles/main/pic");
  // Exactly one request is expected, so the long text may not be split into several. The checks
  // after it look for a comma behind the first id, plain or escaped in either letter case.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Holds(asked, "Ids=1"));
  EXPECT_FALSE(Holds(asked, "Ids=1%2c") || Holds(asked, "Ids=1%2C") || Holds(asked, "Ids=1,"))
      << asked[0].substr(0, 300);
  // A refused request empties the list, whereas empty ids, which send nothing, leave it as it was.
  files.RequestStylesMainPic(u"1;DROP");
  EXPECT_TRUE(HttpLastReplyRefused()) << "ids are digits and commas";
  EXPECT_EQ(files.GetCount(), 0);

  // An owner's deletion says whether the service took it.
  ASSERT_TRUE(files.RequestStyleFiles(1, kFileStyleMachine));
  CString id;
  id.Format(u"%lld", files.At(0)->ID);
  // The id is that of a style's machine file, so deleting it as an accessory's file must fail even
  // though the file exists.
  EXPECT_FALSE(files.RequestDeleteFuliaoFiles(1, id)) << "not that accessory's file";
  EXPECT_EQ(files.GetCount(), 1) << "a refused deletion keeps the list";
  EXPECT_TRUE(files.RequestDeleteStyleFiles(1, id));
  EXPECT_EQ(files.GetCount(), 0);
  ASSERT_TRUE(files.RequestStyleFiles(1, kFileStyleMachine));
  EXPECT_EQ(files.GetCount(), 0);

  // Template remark and deletion; the public library is read-only once the seed's mark of the
  // demo factory is cleared.
  const std::unique_ptr<CStandardResult> unmarked(
      HttpGetResult(u"/basic/test/factory/public/templates",
                    HttpQueryParam(u"code", u"DEMO01") + HttpQueryParam(u"allowed", u"0"), FALSE, u""));
  ASSERT_TRUE(unmarked && unmarked->IsSuccess());
  // Tips from the steps above are dropped, so the checks at the end of the test cover the template
  // steps alone.
  tips_.Clear();
  ASSERT_TRUE(files.RequestRepxFiles(0, kFileTemplate));
  // The id is kept because files is filled with the public templates below, and the own template
  // is deleted after that.
  const long long own = files.At(0)->ID;
  // The remark holds "&", "=" and a blank, which would break up a query or form value if sent
  // unescaped.
  ASSERT_TRUE(CDBFileInfoData::RequestSetRepxRemark(own, u"a&b=c 说明"));
  ASSERT_TRUE(files.RequestRepxFiles(0, kFileTemplate));
  EXPECT_EQ(files.At(0)->cRemark, CString(u"a&b=c 说明"));
  ASSERT_TRUE(files.RequestRepxFiles(1, kFileTemplate));
  const long long shared = files.At(0)->ID;
  CString sharedId;
  sharedId.Format(u"%lld", shared);
  // The first argument tells the libraries apart as in RequestRepxFiles: 1 is the public one,
  // where deletion and remark are both refused, and 0 is the factory's own.
  EXPECT_FALSE(CDBFileInfoList::RequestDeleteRepx(1, 0, sharedId));
  EXPECT_FALSE(CDBFileInfoData::RequestSetRepxRemark(shared, u"改公共"));
  sent.Clear();
  // Empty ids are handled differently here than in RequestDeleteStyleFiles: the request is sent
  // with an empty array and counts as a success.
  EXPECT_TRUE(CDBFileInfoList::RequestDeleteRepx(0, 0, CString()));
  EXPECT_EQ(sent.BodyTo("/order/order/file/del/file/repx"), "[]");
  CString ownId;
  ownId.Format(u"%lld", own);
  EXPECT_TRUE(CDBFileInfoList::RequestDeleteRepx(0, 0, ownId));
  ASSERT_TRUE(files.RequestRepxFiles(0, kFileTemplate));
  EXPECT_EQ(files.GetCount(), 0);
  const auto tips = tips_.Tips();
  ASSERT_GE(tips.size(), 5u);
  for (const auto& tip : tips) EXPECT_EQ(tip.level, 2) << tip.text;
}

// ---- income, expenses and payees ------------------------------------------------------------

TEST_F(LibraryE2e, IncomeIsAddedDetailedSummedAndDeletedAsTheSessionsUser) {
  RequestCapture sent;
  CDBInComeMgnData entry;
  entry.nType = 0;
  entry.cType = u"货款";
  entry.dPayDate = u"2026-11-25";
  entry.fMoney = 1234.5;
  // The maker and the entry date are sent with values the service has to override, and the checks
  // on the stored record look for exactly that.
  entry.cMaker = u"王\"五";
  entry.cMemo = kTricky;
  entry.cCusCode = u"KH&9";
  entry.cCusName = kTricky;
  entry.nCusType = 0;
  entry.dDate = u"1999-01-01";
  ASSERT_TRUE(entry.RequestAdd());

  CDBInComeMgnList list;
  ASSERT_TRUE(list.RequestDetail(0, u"KH&9", 0));
  ASSERT_EQ(list.GetCount(), 1);
  const CDBInComeMgnData* stored = list.At(0);
  EXPECT_EQ(stored->cMemo, CString(kTricky));
  EXPECT_EQ(stored->cMaker, CString(u"管理员")) << "the session's user, not the one sent";
  EXPECT_NE(stored->dDate, CString(u"1999-01-01")) << "the service sets the entry time";
  // The ID is copied because stored points into list, which is filled again by the next request.
  const int id = stored->ID;
  ASSERT_TRUE(list.RequestDetail(0, u"KH001", 0));
  EXPECT_EQ(list.GetCount(), 2) << "the seeded income from that issuer";

  // Statistics over November by type, income: the seed's 9000 and this 1234.5 as 货款, 1500 as
  // 纱线销售, the largest first.
  ASSERT_TRUE(list.RequestStatisticsChart(u"2026-11-01", u"2026-11-30", 0, 0));
  // The two types are sums over their entries: 9000 and 1234.5 make 10234.5, and 1500 stands
  // alone. The third argument chooses the grouping, 0 for the type and 2 for the month.
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.At(0)->cType, CString(u"货款"));
  EXPECT_DOUBLE_EQ(list.At(0)->fMoney, 10234.5);
  EXPECT_EQ(list.At(1)->cType, CString(u"纱线销售"));
  EXPECT_DOUBLE_EQ(list.At(1)->fMoney, 1500);
  // By month, income.
  ASSERT_TRUE(list.RequestStatisticsChart(u"2026-10-01", u"2026-11-30", 2, 0));
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.At(0)->cType, CString(u"2026-10"));
  EXPECT_DOUBLE_EQ(list.At(0)->fMoney, 12000);
  EXPECT_EQ(list.At(1)->cType, CString(u"2026-11"));
  // November is the sum of both types from the chart above: 10234.5 plus 1500.
  EXPECT_DOUBLE_EQ(list.At(1)->fMoney, 11734.5);
  // The grid of October by payer or payee: income first, then the expense groups with their days.
  ASSERT_TRUE(list.RequestStatisticsGrid(u"2026-10-01", u"2026-10-31", 1));
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.At(0)->cType, CString(u"杭州丝路服饰"));
  EXPECT_EQ(list.At(0)->nType, 0);
  EXPECT_EQ(list.At(1)->cType, CString(u"张三"));
  EXPECT_EQ(list.At(1)->dPayDate, CString(u"2026-10-31"));
  EXPECT_EQ(list.At(1)->nType, 1);
  EXPECT_DOUBLE_EQ(list.At(1)->fMoney, 4560.5);

  // Deleting: nothing for empty ids; the body stays JSON with a quoted maker; the service keeps
  // the session's user as the one who deleted.
  sent.Clear();
  // With empty ids the call returns false before anything is sent, as the empty capture on the
  // next line confirms.
  EXPECT_FALSE(CDBInComeMgnList::RequestDelete(CString(), u"memo", u"x", u"DEMO01"));
  EXPECT_TRUE(sent.To("/order/order/financial/income/del").empty());
  CString ids;
  ids.Format(u"%d", id);
  ASSERT_TRUE(CDBInComeMgnList::RequestDelete(ids, u"录错\\了", u"冒\"名", u"DEMO01"));
  // The memo holds a backslash and the maker a quote, so the body parses only if both were
  // escaped. The checks then compare the decoded values, and the ids must arrive as numbers in an
  // array.
  rapidjson::Document body;
  body.Parse(sent.BodyTo("/order/order/financial/income/del").c_str());
  ASSERT_TRUE(body.IsObject());
  EXPECT_STREQ(body["cmaker"].GetString(), "冒\"名");
  EXPECT_STREQ(body["cmemo"].GetString(), "录错\\了");
  EXPECT_EQ(body["ids"][0].GetInt(), id);
  // The same ids a second time fail, so a repeated deletion is not reported as a success.
  EXPECT_FALSE(CDBInComeMgnList::RequestDelete(ids, u"", u"", u"DEMO01")) << "already deleted";
  ASSERT_TRUE(list.RequestDetail(0, u"KH&9", 0));
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(LibraryE2e, PayeesComeFromStaffSuppliersAndIssuers) {
  CDBPayoutUserInfoList payees;
  ASSERT_TRUE(payees.RequestList());
  // The look-up goes by user ID over staff, suppliers and issuers alike, as all of them share this
  // one list. It gives null for an ID that is missing.
  auto find = [&](const char16_t* id) {
    return DBFindByText<CDBPayoutUserInfo>(payees, &CDBPayoutUserInfo::cUserID, id);
  };
  ASSERT_NE(find(u"zhangsan"), nullptr);
  EXPECT_EQ(find(u"zhangsan")->cType, CString(u"员工"));
  ASSERT_NE(find(u"GY001"), nullptr);
  EXPECT_EQ(find(u"GY001")->cType, CString(u"供应商"));
  EXPECT_EQ(find(u"GY003"), nullptr) << "an invalidated supplier";
  ASSERT_NE(find(u"KH001"), nullptr);
  EXPECT_EQ(find(u"KH001")->cType, CString(u"发单方"));
  EXPECT_EQ(find(u"BC001"), nullptr) << "the own factory pays no one";
  GridTableMap rows;
  payees.ToTableRows(rows);
  // Each payee must give its own row; if two shared a key in the map, there would be fewer rows
  // than payees.
  EXPECT_EQ(rows.size(), static_cast<size_t>(payees.GetCount()));
}

}  // namespace
