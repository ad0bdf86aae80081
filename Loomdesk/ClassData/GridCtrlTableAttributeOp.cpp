#include "GridCtrlTableAttributeOp.h"

#include <glog/logging.h>

#include <algorithm>

#include "FileHelpers.h"
#include "TableDefaultBuilders.h"

CGridCtrlTableAttributeOp* CGridCtrlTableAttributeOp::GetInstance() {
  static CGridCtrlTableAttributeOp keeper;
  return &keeper;
}

CGridCtrlTableAttributeOp::CGridCtrlTableAttributeOp() {
  for (const TableDefaultEntry& entry : TableDefaultRegistry()) {
    if (!m_registry.emplace(entry.key, entry.builder).second)
      LOG(WARNING) << "table style " << CString(entry.key) << " is registered twice";
  }
  for (const char16_t* key : PageBuiltTableKeys()) m_pageBuilt.emplace(key);
}

CGridCtrlTableAttributeOp::Builder CGridCtrlTableAttributeOp::FindDefaultBuilder(const CString& key) const {
  auto it = m_registry.find(key);
  return it == m_registry.end() ? nullptr : it->second;
}

bool CGridCtrlTableAttributeOp::CheckKnownKey(const CString& key, const char* operation) const {
  if (IsKnownKey(key)) return true;
  LOG(WARNING) << "table style \"" << key << "\" is not a known table-style key; " << operation << " refused";
  return false;
}

BOOL CGridCtrlTableAttributeOp::GetTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr, BOOL defaultOnly) {
  if (!attr || !CheckKnownKey(key, "reading its table settings")) return FALSE;
  return defaultOnly ? GetDefaultTableAttr(key, attr) : LoadTableAttr(key, attr);
}

BOOL CGridCtrlTableAttributeOp::GetDefaultTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr) {
  if (!attr || !CheckKnownKey(key, "building its default columns")) return FALSE;
  if (Builder build = FindDefaultBuilder(key)) {
    build(*attr);
    // A builder that names a column twice would leave the two maps out of step.
    RepairTableColumnOrder(*attr);
  }
  return TRUE;
}

bool CGridCtrlTableAttributeOp::ReadCachedTableAttr(const CString& path, tag_GridCtrl_TableAtrri* attr,
                                                    bool& repaired) {
  std::string bytes;
  if (!ReadTableAttrFileBytes(path, bytes)) return ::ReadTableAttrXml(path, *attr, &repaired);
  auto it = std::find_if(m_parsed.begin(), m_parsed.end(), [&](const ParsedFile& f) { return f.path == path; });
  if (it != m_parsed.end() && it->bytes == bytes) {
    *attr = it->attr;
    repaired = it->repaired;
    std::rotate(m_parsed.begin(), it, it + 1);
    return true;
  }
  if (it != m_parsed.end()) m_parsed.erase(it);
  if (!ReadTableAttrXmlBytes(bytes, *attr, &repaired, path)) return false;
  if (m_parsed.size() >= kParsedFilesKept) m_parsed.pop_back();
  m_parsed.insert(m_parsed.begin(), ParsedFile{path, std::move(bytes), *attr, repaired});
  return true;
}

bool CGridCtrlTableAttributeOp::ReadOrSetAside(const CString& path, tag_GridCtrl_TableAtrri* attr,
                                               const tag_GridCtrl_TableAtrri& start, bool& repaired) {
  // What a file gives depends on the attribute it is read into; only reads into
  // a fresh one are kept.
  const bool fresh = start == tag_GridCtrl_TableAtrri{};
  if (fresh ? ReadCachedTableAttr(path, attr, repaired) : ::ReadTableAttrXml(path, *attr, &repaired)) return true;
  const CString aside = SetTableAttrFileAside(path);
  LOG(WARNING) << "the table settings file " << path << " cannot be read"
               << (aside.IsEmpty() ? CString(u"") : CString(u"; kept as ") + aside);
  *attr = start;
  return false;
}

BOOL CGridCtrlTableAttributeOp::LoadTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr) {
  if (!attr || !CheckKnownKey(key, "loading its table settings")) return FALSE;
  const tag_GridCtrl_TableAtrri start(*attr);
  const CString fileName = TableAttrFileName(key);
  const CString userPath = GetUserTableConfigDir() + fileName;
  const CString programPath = GetProgramTableConfigDir() + fileName;
  bool repaired = false;
  if (IsPageBuiltKey(key)) {
    // Only the page knows the columns: a saved layout is given as it is.
    if (!(TableAttrFileExists(userPath) && ReadOrSetAside(userPath, attr, start, repaired)) &&
        TableAttrFileExists(programPath))
      ReadOrSetAside(programPath, attr, start, repaired);
    return TRUE;
  }
  // The user's own layout is waited for on the disk; a copy of the shipped or default settings
  // can be made again, so a page's first opening does not wait for its writes.
  bool usersOwn = false;
  if (TableAttrFileExists(userPath) && ReadOrSetAside(userPath, attr, start, repaired)) {
    const tag_GridCtrl_TableAtrri read(*attr);
    MergeWithDefault(key, attr);
    // An unchanged user file in sound order is left as it is.
    if (!repaired && WritesSameTableAttrFile(read, *attr)) return TRUE;
    usersOwn = true;
  } else if (TableAttrFileExists(programPath) && ReadOrSetAside(programPath, attr, start, repaired)) {
    // The shipped settings become the user's as they are; the next load merges them.
  } else {
    GetDefaultTableAttr(key, attr);
    if (!::SaveProgramTableAttr(key, *attr, false))
      LOG(WARNING) << "the default table settings of " << key << " cannot be written to " << programPath;
  }
  if (!::SaveUserTableAttr(key, *attr, usersOwn))
    LOG(ERROR) << "the table settings of " << key << " are in use but cannot be saved to " << userPath;
  return TRUE;
}

BOOL CGridCtrlTableAttributeOp::MergeWithDefault(const CString& key, tag_GridCtrl_TableAtrri* attr) {
  if (!attr || !CheckKnownKey(key, "merging with its default columns")) return FALSE;
  // A key whose page builds its columns: the saved layout keeps its columns.
  if (IsPageBuiltKey(key)) return TRUE;
  tag_GridCtrl_TableAtrri def;
  // Without its default a key's columns would all be dropped.
  if (!GetDefaultTableAttr(key, &def)) return FALSE;
  MergeTableAttr(attr, &def);
  return TRUE;
}

BOOL CGridCtrlTableAttributeOp::SaveDefaultTableAttr(const CString& key) {
  if (!CheckKnownKey(key, "writing its default columns")) return FALSE;
  if (IsPageBuiltKey(key)) return FALSE;  // its page builds its columns
  tag_GridCtrl_TableAtrri def;
  if (!GetDefaultTableAttr(key, &def)) return FALSE;
  return SaveProgramTableAttr(key, def);
}

BOOL CGridCtrlTableAttributeOp::ResetTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr) {
  if (key.IsEmpty() || !attr || !CheckKnownKey(key, "resetting its table settings")) return FALSE;
  CreateDirectoryTree(GetUserTableConfigDir());
  const CString programPath = GetProgramTableConfigDir() + TableAttrFileName(key);
  if (!TableAttrFileExists(programPath)) {
    // A key whose page builds its columns has no default to write there.
    if (!IsPageBuiltKey(key)) SaveDefaultTableAttr(key);
    return FALSE;
  }
  // A failed read leaves what it could read; the merge completes the columns.
  if (!ReadTableAttrXml(programPath, *attr))
    LOG(WARNING) << "the table settings file " << programPath << " cannot be read; the default columns serve";
  MergeWithDefault(key, attr);
  return WriteTableAttrXml(GetUserTableConfigDir() + TableAttrFileName(key), *attr);
}

void CGridCtrlTableAttributeOp::LoadTableAttrWithDefaults(tag_GridCtrl_TableAtrri* attr, const CString& key,
                                                          BOOL renumber) {
  if (!attr || !CheckKnownKey(key, "reading its saved layout")) return;
  const CString path = GetUserTableConfigDir() + TableAttrFileName(key);
  if (!TableAttrFileExists(path)) {
    LOG(INFO) << path << "不存在";
    return;
  }
  tag_GridCtrl_TableAtrri saved;
  ReadTableAttrXml(path, saved);  // a failed read leaves fewer columns to match

  for (auto& [id, column] : attr->mapColumns) {
    for (const auto& [savedID, savedColumn] : saved.mapColumns) {
      if (savedColumn.strColShowName == column.strColShowName) {
        column.iColWidth = savedColumn.iColWidth;
        column.iColIndex = savedColumn.iColIndex;
        break;
      }
    }
  }
  if (!renumber) return;

  for (auto& [id, column] : attr->mapColumns) column.iColIndex = -1;
  int counter = 1;
  auto place = [&](tag_GridCtrl_FieldData& column) {
    column.iColIndex = static_cast<SHORT>(counter);
    LOG(INFO) << column.strColID << ":" << counter;
    ++counter;
  };
  for (const auto& [index, id] : saved.mapColIndex) {
    auto it = attr->mapColumns.find(id);
    if (it != attr->mapColumns.end() && it->second.iColIndex == -1) place(it->second);
  }
  LOG(INFO) << "-----------------------";
  for (const auto& [index, id] : attr->mapColIndex) {
    auto it = attr->mapColumns.find(id);
    if (it != attr->mapColumns.end() && it->second.iColIndex == -1) place(it->second);
  }
  // Columns that had no place in the order either follow last.
  for (auto& [id, column] : attr->mapColumns) {
    if (column.iColIndex == -1) place(column);
  }
  attr->mapColIndex.clear();
  for (const auto& [id, column] : attr->mapColumns) attr->mapColIndex.emplace(column.iColIndex, id);
}
