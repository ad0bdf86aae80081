// The headless rules of 员工管理: the list's rows (the password masked, managers bound to every
// process), the print data set against its golden file, and the deletions refused before the
// service is asked.
#include <gtest/gtest.h>

#include <memory>

#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "Golden.h"
#include "StaffMgnRules.h"

namespace {

// Hands hand-written staff records to the three rule functions and compares what they return, with
// no page and no service involved. MakeStaff turns Member rows into records numbered from 1, so a
// row's place in the braces is the key the assertions look up. Processes supplies the three names
// a manager is bound to. The rows from BuildStaffRows go straight into BuildStaffPrintData, so the
// print test depends on both.
struct Member {
  const char16_t* id;
  const char16_t* name;
  const char16_t* duty;
  int manager;
  int canLogin;
  const char16_t* bound;
  const char16_t* memo;
};

// Ids restart at 1 on each call, so filling one list twice would give two records the same key.
void MakeStaff(CDBPersonInfo_VList& list, std::initializer_list<Member> members) {
  int id = 1;
  for (const Member& m : members) {
    auto record = std::make_unique<CDBPersonInfo_VData>();
    record->ID = id++;
    record->cUserID = m.id;
    record->cUserName = m.name;
    record->cUserDuty = m.duty;
    record->isManager = m.manager;
    record->iCanLogin = m.canLogin;
    record->cbindPro = m.bound;
    record->cUserMemo = m.memo;
    // The print test searches for the beginning of this text. Change it here alone and that search
    // can no longer find a leak.
    record->cPassword = u"U2VjcmV0LTE=";  // what a stored password would look like on the wire
    list.AddTail(record.release());       // the list owns its records
  }
}

const CDBProcessList& Processes() {
  static CDBProcessList list;
  // The list is static and filled on the first call; without this return each later call would
  // append the three names again.
  if (list.GetCount() > 0) return list;
  for (const char16_t* name : {u"横机", u"套口", u"整烫"}) {
    auto process = std::make_unique<CDBProcessData>();
    process->cName = name;
    list.AddTail(process.release());  // the list owns its records
  }
  return list;
}

// A missing row or field comes back as a marker text, so a failed comparison shows which of the
// two was absent.
CString Cell(const GridTableMap& rows, std::int64_t key, const char16_t* field) {
  const auto row = rows.find(key);
  if (row == rows.end()) return u"<no row>";
  const auto cell = row->second.find(GridFieldId(field));
  return cell == row->second.end() ? CString(u"<no cell>") : cell->second.m_strText;
}

TEST(StaffMgnRules, RowsMaskThePasswordAndBindManagersToEveryProcess) {
  CDBPersonInfo_VList staff;
  // Row 3 has isManager 0 and is bound to 套口 alone, yet all three processes are expected: the duty
  // 超级管理员 is enough. Row 2 gets them through isManager 1 with an empty binding.
  MakeStaff(staff, {{u"zhangsan", u"张三", u"挡车工", 0, 1, u"横机,套口", u""},
                    {u"zhaoliu", u"赵六", u"车间主任", 1, 0, u"", u""},
                    {u"boss", u"老板", u"超级管理员", 0, 1, u"套口", u""}});
  const GridTableMap rows = BuildStaffRows(staff, Processes());
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    std::int64_t key;
    const char16_t* field;
    const char16_t* text;
  } cells[] = {
      {1, u"ID", u"1"},
      {1, u"cPassword", u"******"},
      {1, u"iCanLogin", u"是"},
      {1, u"isManager", u"否"},
      {1, u"cbindPro", u"横机,套口"},
      {2, u"isManager", u"是"},
      {2, u"iCanLogin", u"否"},
      {2, u"cbindPro", u"横机,套口,整烫"},
      {3, u"cbindPro", u"横机,套口,整烫"},
      {3, u"cPassword", u"******"},
  };
  for (const auto& c : cells) {
    SCOPED_TRACE(CString(c.field).ToUtf8() + " of row " + std::to_string(c.key));
    EXPECT_EQ(Cell(rows, c.key, c.field), CString(c.text));
  }
  // The id is an integer cell; every other cell is plain.
  EXPECT_EQ(rows.at(1).at(GridFieldId(u"ID")).m_byValueType, 1);
  EXPECT_EQ(rows.at(1).at(GridFieldId(u"cUserID")).m_byValueType, 0);
  EXPECT_TRUE(BuildStaffRows(CDBPersonInfo_VList(), Processes()).empty());
}

TEST(StaffMgnRules, ThePrintDataSetHoldsOneMasterRowPerMember) {
  CDBPersonInfo_VList staff;
  MakeStaff(staff, {{u"zhangsan", u"张三", u"挡车工", 0, 1, u"横机,套口", u"早班"},
                    {u"zhaoliu", u"赵六", u"车间主任", 1, 0, u"", u""}});
  const CString data = BuildStaffPrintData(BuildStaffRows(staff, Processes()), u"DEMO01");
  loom::testing::ExpectMatchesGolden("print/staff-list.golden.xml", data.ToUtf8());
  EXPECT_EQ(data.Find(u"U2VjcmV0"), -1) << "no password in any form";
  // No rows give an empty string, not a data set without rows.
  EXPECT_TRUE(BuildStaffPrintData(GridTableMap(), u"DEMO01").IsEmpty());
}

// An empty refusal means the deletion may go ahead. The duty must match as a whole, and ids
// compare without regard to case: ZhuGuan is the caller zhuguan, ADMIN is admin. One forbidden id
// refuses the whole selection, even behind a valid one.
TEST(StaffMgnRules, DeletionsRefusedBeforeTheServiceIsAsked) {
  const struct {
    const char* name;
    const char16_t* duty;
    std::vector<CString> ids;
    const char16_t* refusal;
  } cases[] = {
      {"another duty", u"车间主任", {u"lisi"}, u"职务为【超级管理员】或【管理员】或【部门主管】才可以操作"},
      {"a duty that only contains 管理员",
       u"系统管理员",
       {u"lisi"},
       u"职务为【超级管理员】或【管理员】或【部门主管】才可以操作"},
      {"nothing chosen", u"管理员", {}, u"请选择需要删除的账户！"},
      {"admin among valid ids", u"超级管理员", {u"lisi", u"ADMIN"}, u"不允许删除超级管理员admin！"},
      {"oneself among valid ids", u"部门主管", {u"lisi", u"ZhuGuan"}, u"不允许删除自己！"},
      {"several valid ids", u"部门主管", {u"lisi", u"wangwu"}, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StaffDeletionRefusal(c.duty, u"zhuguan", c.ids), CString(c.refusal));
  }
}

}  // namespace
