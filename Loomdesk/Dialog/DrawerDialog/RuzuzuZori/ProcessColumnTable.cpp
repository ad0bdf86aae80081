/*
 * Turns the list of processes into grid columns, four per process, and appends them to a table's
 * configured columns. The user's saved settings are laid on last, because they are matched against
 * columns that must already exist.
 */
#include "ProcessColumnTable.h"

#include <filesystem>

#include "DBProcess.h"
#include "FileHelpers.h"
#include "GridCtrlTableAttributeOp.h"
#include "TableAttrXml.h"

namespace {

const char16_t* const kProcessSuffixes[] = {u"发出", u"收回", u"未发出", u"未收回"};

}  // namespace

std::vector<CString> ProcessColumnNames(const CString& process) {
  // A process named 缝合 gives 缝合发出, 缝合收回, 缝合未发出 and 缝合未收回, in the order of the suffixes.
  std::vector<CString> names;
  for (const char16_t* suffix : kProcessSuffixes) names.push_back(process + suffix);
  return names;
}

std::vector<CString> RequestProcessColumns() {
  std::vector<CString> columns;
  CDBProcessList processes;
  processes.RequestList(0);
  for (int i = 0; i < processes.GetCount(); ++i)
    if (const auto* process = dynamic_cast<const CDBProcessData*>(processes.GetAtIndex(i)))
      for (const CString& name : ProcessColumnNames(process->cName)) columns.push_back(name);
  return columns;
}

tag_GridCtrl_TableAtrri ProcessColumnTableAttr(CTableKey key, const std::vector<CString>& processColumns,
                                               const tag_GridCtrl_FieldData& like) {
  tag_GridCtrl_TableAtrri user;
  const CString file = GetUserTableConfigDir() + key + u".XML";
  // A file that is missing or cannot be read counts as no user settings, and the table is returned
  // as built.
  const bool hasUser = std::filesystem::exists(DiskPath(file)) && ReadTableAttrXml(file, user);
  tag_GridCtrl_TableAtrri attr;
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(key, attr, TRUE);
  // Numbering goes on after the configured columns: with 12 of them the first process column gets
  // 13.
  int index = static_cast<int>(attr.mapColIndex.size());
  for (const CString& name : processColumns)
    AddTableColumn(&attr, ++index, name, name, CString(), CString(), like.isShow, like.isEdit, like.iColWidth,
                   like.isEnableFilter, like.iLock, like.enColSumType, like.iColFont, like.IsFontWeight,
                   like.enSerchType, like.strColFormat);
  if (!hasUser) return attr;
  for (const auto& [id, saved] : user.mapColumns) {
    // An entry without its own id is looked up by its map key. Saved columns that the table no
    // longer has, such as those of a removed process, are skipped.
    auto column = attr.mapColumns.find(saved.strColID.IsEmpty() ? id : saved.strColID);
    if (column == attr.mapColumns.end()) continue;
    column->second.iColWidth = saved.iColWidth;
    column->second.enColSumType = saved.enColSumType;
    column->second.isShow = saved.isShow;
    column->second.isEdit = saved.isEdit;
    column->second.iLock = saved.iLock;
    column->second.enSerchType = saved.enSerchType;
    column->second.isEnableFilter = saved.isEnableFilter;
  }
  return attr;
}
