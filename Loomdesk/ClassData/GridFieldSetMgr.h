// The grid field manager: carries the factory's field settings of a service
// table into the table attributes of the local grids that show that table
// (captions, visibility, levels), compares a grid's captions with the
// service's and pairs user-defined fields of two tables by caption. Every
// operation fetches what it needs; nothing is kept between calls.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "CString.h"
#include "DBGridFieldSet.h"
#include "GridCtrlTableAttri.h"

// Field names whose captions a merge keeps (exact texts).
using GridKeepCaptionSet = std::set<CString>;

class CGridFieldSetMgr {
 public:
  // The process's manager, created on first use. UI thread only.
  static CGridFieldSetMgr* GetGridFieldSetCache();

  // The signed-in user's level (0 to 2): settings of a higher level hide their columns.
  void SetUserLevel(int level) { m_userLevel = level; }
  int GetUserLevel() const { return m_userLevel; }

  // Merges the settings into the attribute; TRUE when it changed it.
  BOOL ApplyFieldSets(const CDBGridFieldSetList* list, tag_GridCtrl_TableAtrri* attr,
                      const GridKeepCaptionSet* keep) const;
  // Fetches the server table's settings, merges them into the caller's
  // attribute and writes it as the user's file of the key when it changed.
  BOOL ApplyToTableAttri(int index, const CString& key, tag_GridCtrl_TableAtrri* attr,
                         const GridKeepCaptionSet* keep) const;
  // As ApplyToTableAttri on the attribute loaded for the key.
  BOOL ApplyToTable(int index, const CString& key, const GridKeepCaptionSet* keep) const;
  // Merges a list already fetched into the key's attribute, written back when changed.
  BOOL ApplyToTable2(const CDBGridFieldSetList* list, const CString& key, const GridKeepCaptionSet* keep) const;
  // Applies one server table's settings (fetched when list is null) to every
  // local table it serves; TRUE when any of them changed.
  BOOL ApplyToTableByKey(int index, const CDBGridFieldSetList* list, GridKeepCaptionSet* keep) const;
  // TRUE when the service has a shown caption that differs from the map's
  // (field name to caption) for a table key it knows; the map is not changed.
  BOOL ApplyToColumnMap(const CString& key, const std::map<CString, CString>& captions) const;

  // The local table keys that a server table index serves, in merge order.
  static std::vector<CString> LocalTableKeys(int index);

  CGridFieldSetMgr(const CGridFieldSetMgr&) = delete;
  CGridFieldSetMgr& operator=(const CGridFieldSetMgr&) = delete;

 private:
  CGridFieldSetMgr() = default;
  int m_userLevel = 0;
};

// Pairs each shown user-defined field of the second list with the first field
// of the first list that has the same caption; the lists keep their records.
void MatchUserDefinedFields(const CDBGridFieldSetList& first, const CDBGridFieldSetList& second,
                            std::map<const CDBGridFieldSet*, const CDBGridFieldSet*>& matches);
