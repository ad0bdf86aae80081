// The table attribute keeper: the registry of table-style keys with their
// default-column builders, and the one place where a grid gets its table
// attribute (user's file, else program's file, else the built default, merged
// with the default and written back as the user's file when that changes it).
// Keys are those of the key list (TableKeys.h); a key the list lacks is
// refused by every operation below with one log line, and nothing is written.
// A key whose page builds its columns has no default: its file holds only the
// user's layout, read as it is.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CString.h"
#include "GridCtrlTableAttri.h"
#include "TableAttrXml.h"
#include "TableKeys.h"
#include "Types.h"

class CGridCtrlTableAttributeOp {
 public:
  // Fills a table attribute with a key's default columns and settings.
  using Builder = void (*)(tag_GridCtrl_TableAtrri&);

  // The keeper of the process, created on first use. Used from the UI thread.
  static CGridCtrlTableAttributeOp* GetInstance();

  // The attribute of a key: only the built default when defaultOnly is
  // non-zero, else loaded from the files (LoadTableAttr). The caller passes a
  // freshly constructed attribute.
  BOOL GetTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr, BOOL defaultOnly = FALSE);
  BOOL GetTableAttr(const CString& key, tag_GridCtrl_TableAtrri& attr, BOOL defaultOnly = FALSE) {
    return GetTableAttr(key, &attr, defaultOnly);
  }

  // Runs the key's builder on the attribute (not emptied first); a key whose
  // page builds its columns leaves it unchanged.
  BOOL GetDefaultTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr);

  // The user's file merged with the default, else the program's file, else the
  // default; the result is written as the user's file unless the user's file
  // already holds it (a file read before and unchanged on disk is not parsed
  // again). An unreadable file is set aside and the next source is taken; a
  // failed write is logged and the attribute still returned. A key whose page
  // builds its columns gets the user's file, else the program's, as it is, and
  // nothing is written.
  BOOL LoadTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr);

  // Merges the attribute with the key's freshly built default.
  BOOL MergeWithDefault(const CString& key, tag_GridCtrl_TableAtrri* attr);

  // Writes the key's built default as its file in the program folder (not for
  // a key whose page builds its columns).
  BOOL SaveDefaultTableAttr(const CString& key);

  // Gives the user the program's settings of the key again (merged with the
  // default) and writes them as the user's file. Without a program file it
  // writes the default there and fails, leaving attribute and user file alone.
  // A key whose page builds its columns has no default: without a program file
  // it fails and writes nothing.
  BOOL ResetTableAttr(const CString& key, tag_GridCtrl_TableAtrri* attr);
  BOOL ResetTableAttr(const CString& key, tag_GridCtrl_TableAtrri& attr) { return ResetTableAttr(key, &attr); }

  // For columns a page built itself: takes widths and indexes from the user's
  // file by caption; with renumber, the file's columns come first in its order
  // and the others follow in their built order.
  void LoadTableAttrWithDefaults(tag_GridCtrl_TableAtrri* attr, const CString& key, BOOL renumber);

  // Rebuilds the loaded attribute's columns from the default's: the user's
  // settings and order stay (left-locked, unlocked, right-locked, hidden),
  // columns the default lacks go, and new default columns join with the
  // default's settings after the user's columns of their group.
  static void MergeTableAttr(tag_GridCtrl_TableAtrri* loaded, const tag_GridCtrl_TableAtrri* def);

  // The file operations, also reachable through the keeper.
  static BOOL ReadTableAttrXml(const CString& path, tag_GridCtrl_TableAtrri& attr) {
    return ::ReadTableAttrXml(path, attr);
  }
  static BOOL WriteTableAttrXml(const CString& path, const tag_GridCtrl_TableAtrri& attr) {
    return ::WriteTableAttrXml(path, attr);
  }
  static BOOL SaveUserTableAttr(const CString& key, const tag_GridCtrl_TableAtrri& attr) {
    return ::SaveUserTableAttr(key, attr);
  }
  static BOOL SaveProgramTableAttr(const CString& key, const tag_GridCtrl_TableAtrri& attr) {
    return ::SaveProgramTableAttr(key, attr);
  }

  // The registry: whether a key has default columns, whether its page builds
  // them, whether it is known at all, and its builder (null unless registered).
  bool IsRegisteredKey(const CString& key) const { return m_registry.count(key) != 0; }
  bool IsPageBuiltKey(const CString& key) const { return m_pageBuilt.count(key) != 0; }
  bool IsKnownKey(const CString& key) const { return IsRegisteredKey(key) || IsPageBuiltKey(key); }
  // A table of the tests' own, known from then on as a key whose page builds
  // its columns (a key with default columns stays as it is). Never called by
  // the program.
  void AddTestKey(const CString& key) {
    if (!IsRegisteredKey(key)) m_pageBuilt.insert(key);
  }
  Builder FindDefaultBuilder(const CString& key) const;
  std::size_t GetRegisteredKeyCount() const { return m_registry.size(); }

  CGridCtrlTableAttributeOp(const CGridCtrlTableAttributeOp&) = delete;
  CGridCtrlTableAttributeOp& operator=(const CGridCtrlTableAttributeOp&) = delete;

 private:
  CGridCtrlTableAttributeOp();

  // False, with one log line naming the operation, for a key the list lacks.
  bool CheckKnownKey(const CString& key, const char* operation) const;
  // Reads a file for LoadTableAttr; an unreadable one is set aside. `repaired`
  // tells whether the file's columns had to be put in order.
  bool ReadOrSetAside(const CString& path, tag_GridCtrl_TableAtrri* attr, const tag_GridCtrl_TableAtrri& start,
                      bool& repaired);
  // Reads a file into a fresh attribute, parsing it only when its bytes differ
  // from those last parsed at that path.
  bool ReadCachedTableAttr(const CString& path, tag_GridCtrl_TableAtrri* attr, bool& repaired);

  // A file as last parsed: its bytes and what they gave.
  struct ParsedFile {
    CString path;
    std::string bytes;
    tag_GridCtrl_TableAtrri attr;
    bool repaired = false;
  };
  // The most recently parsed files, the latest first.
  static constexpr std::size_t kParsedFilesKept = 32;

  std::map<CString, Builder> m_registry;
  std::set<CString> m_pageBuilt;
  std::vector<ParsedFile> m_parsed;
};
