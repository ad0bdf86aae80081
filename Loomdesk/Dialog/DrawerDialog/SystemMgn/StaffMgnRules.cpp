/*
 * Turns staff records into grid rows, grid rows into an XML text for printing, and a deletion
 * request into a refusal text or nothing. BuildStaffPrintData reads cells by the field names
 * BuildStaffRows writes, so a renamed field must change in both. Printing such rows therefore
 * carries the masked password and the expanded process list, not the members' own data.
 */
#include "StaffMgnRules.h"

#include <tinyxml.h>

#include "DBPersonInfo.h"
#include "DBProcess.h"
#include "StaffTexts.h"
#include "XmlHelpers.h"

namespace {

constexpr char16_t kMaskedPassword[] = u"******";

// A field the row lacks gives an empty text, so the print data still has its element.
CString TextOf(const GridRowMap& row, const char16_t* field) {
  const auto found = row.find(GridFieldId(field));
  return found == row.end() ? CString() : found->second.m_strText;
}

}  // namespace

GridTableMap BuildStaffRows(const CDBPersonInfo_VList& staff, const CDBProcessList& processes) {
  CString allProcesses;
  for (int i = 0; i < processes.GetCount(); ++i) {
    // The separator goes before each name but the first, giving "A,B,C" with no comma at the end.
    if (i > 0) allProcesses += u",";
    allProcesses += static_cast<const CDBProcessData*>(processes.GetAtIndex(i))->cName;
  }
  static const GridFieldId kId(u"ID");
  static const GridFieldId kDefines[10] = {u"cUserDefine1", u"cUserDefine2", u"cUserDefine3", u"cUserDefine4",
                                           u"cUserDefine5", u"cUserDefine6", u"cUserDefine7", u"cUserDefine8",
                                           u"cUserDefine9", u"cUserDefine10"};
  GridTableMap rows;
  std::int64_t key = 1;
  for (POSITION pos = staff.GetHeadPosition(); pos != nullptr;) {
    const auto* member = static_cast<const CDBPersonInfo_VData*>(staff.GetNext(pos));
    // A null member is skipped before a key is used, so the keys run on without gaps.
    if (!member) continue;
    GridRowMap& row = rows[key++];
    GridRowSetCellFormat2(kId, row, 1, 0, u"%d", member->ID);
    GridRowSetCell(row, u"cUserID", member->cUserID);
    GridRowSetCell(row, u"cUserName", member->cUserName);
    GridRowSetCell(row, u"cUserPower", member->cUserPower);
    GridRowSetCell(row, u"cUserMemo", member->cUserMemo);
    GridRowSetCell(row, u"cUserDuty", member->cUserDuty);
    GridRowSetCell(row, u"cGroup", member->cGroup);
    GridRowSetCell(row, u"cPermissionScheme", member->cPermissionScheme);
    for (int i = 0; i < 10; ++i) GridRowSetCell(row, kDefines[i], member->cUserDefine[i]);
    GridRowSetCell(row, u"cPassword", kMaskedPassword);
    GridRowSetCell(row, u"iCanLogin", member->iCanLogin == 1 ? u"是" : u"否");
    GridRowSetCell(row, u"isManager", member->isManager == 1 ? u"是" : u"否");
    // The full process list replaces the text of this row only; the member's own cbindPro is not
    // altered.
    const bool everyProcess = member->isManager != 0 || member->cUserDuty.CompareNoCase(kSuperManagerDuty) == 0;
    GridRowSetCell(row, u"cbindPro", everyProcess ? allProcesses : member->cbindPro);
  }
  return rows;
}

CString BuildStaffPrintData(const GridTableMap& rows, const CString& factoryCode) {
  if (rows.empty()) return CString();
  TiXmlDocument document;
  document.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));  // the document owns its nodes
  auto* root = new TiXmlElement("NewDataSet");
  document.LinkEndChild(root);
  for (const auto& [key, row] : rows) {
    // This narrow name has to be UTF-8 in the build, because the printed document is read back as
    // UTF-8 at the end.
    auto* master = new TiXmlElement("主单");
    root->LinkEndChild(master);
    CString processes = TextOf(row, u"cbindPro");
    // Works on a copy of the cell text: "A,B" in the grid prints as "A;B".
    processes.Replace(u",", u";");
    XmlAddTextElement(master, u"员工编码", TextOf(row, u"cUserID"));
    XmlAddTextElement(master, u"员工姓名", TextOf(row, u"cUserName"));
    XmlAddTextElement(master, u"密码", TextOf(row, u"cPassword"));
    XmlAddTextElement(master, u"备注", TextOf(row, u"cUserMemo"));
    XmlAddTextElement(master, u"绑定的工序", processes);
    XmlAddTextElement(master, u"二维码", TextOf(row, u"cUserName"));
    XmlAddTextElement(master, u"服务账户", factoryCode);
  }
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  printer.SetLineBreak("\n");
  document.Accept(&printer);
  return CString::FromUtf8(printer.CStr());
}

// The first rule that applies gives the text: duty, then an empty selection, then the ids in list
// order. One forbidden id refuses the whole list. Ids are compared without regard to case, so
// "ADMIN" is refused too, while the duty must match exactly.
CString StaffDeletionRefusal(const CString& userDuty, const CString& ownUserId, const std::vector<CString>& userIds) {
  if (userDuty != kSuperManagerDuty && userDuty != u"管理员" && userDuty != u"部门主管")
    return u"职务为【超级管理员】或【管理员】或【部门主管】才可以操作";
  if (userIds.empty()) return u"请选择需要删除的账户！";
  for (const CString& id : userIds) {
    if (id.CompareNoCase(u"admin") == 0) return u"不允许删除超级管理员admin！";
    if (id.CompareNoCase(ownUserId) == 0) return u"不允许删除自己！";
  }
  return CString();
}
