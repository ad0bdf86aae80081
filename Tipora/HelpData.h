// The tree of one tips file: pages (CHelpParentData) of items (CHelpSubData),
// each item with its companion texts and its tip texts. Every object writes
// itself in the tagged field format: per field an int32 8, the tag, then its
// value; each object ends with the int32 8 and "DENDDEND".
#pragma once

#include "Collections.h"
#include "Object.h"

class CArchive;

// One item: its id, its companion texts and its tip texts (only the first of
// each list is used).
class CHelpSubData : public CObject {
  DECLARE_SERIAL(CHelpSubData)

 public:
  CHelpSubData() = default;
  void Serialize(CArchive& ar) override;
  // The first string of a list, or empty.
  CString FirstCompanion() const;
  CString FirstTip() const;

  CString m_strSubId;            // "STRSUBID"
  CStringList m_listExplain{1};  // "LISTEXPA"; lists of one text, nodes made one at a time
  CStringList m_listStep{1};     // "LISTSTEP"
};

// A list that owns its items. Standing alone it writes them under "TSUBLIST".
class CHelpSubDataList : public CObList {
  DECLARE_SERIAL(CHelpSubDataList)

 public:
  CHelpSubDataList() = default;
  ~CHelpSubDataList() override;
  void Serialize(CArchive& ar) override;
  CHelpSubData* Item(POSITION pos) const { return static_cast<CHelpSubData*>(GetAt(pos)); }
  // The first item of that id (exact), or null.
  CHelpSubData* FindItem(const CString& subId) const;
};

// One page: its id and its items.
class CHelpParentData : public CObject {
  DECLARE_SERIAL(CHelpParentData)

 public:
  CHelpParentData() = default;
  void Serialize(CArchive& ar) override;

  CString m_strParentId;        // "STRPNTID"
  CHelpSubDataList m_listSubs;  // "SSUBLIST"
};

// The ids of one lookup: a page id and an item id, compared exactly.
struct HelpTipIds {
  CString parentId;
  CString subId;
};

// The root of a tips file: a list that owns its pages ("TPNTLIST").
class CHelpParentDataList : public CObList {
  DECLARE_SERIAL(CHelpParentDataList)

 public:
  CHelpParentDataList() = default;
  ~CHelpParentDataList() override;
  void Serialize(CArchive& ar) override;
  // Loads only the pages of the page id, each with only its items of the item id: the first
  // page and item are those FindPage and FindItem give after a whole load.
  void LoadFor(CArchive& ar, const HelpTipIds& ids);
  CHelpParentData* Page(POSITION pos) const { return static_cast<CHelpParentData*>(GetAt(pos)); }
  // The first page of that id (exact), or null.
  CHelpParentData* FindPage(const CString& parentId) const;
};

// Deep copies. The list copies empty the target first and keep the order.
void CopyHelpSubData(const CHelpSubData& from, CHelpSubData& to);
void CopyHelpSubDataList(const CHelpSubDataList& from, CHelpSubDataList& to);
void CopyHelpParentData(const CHelpParentData& from, CHelpParentData& to);
void CopyHelpParentDataList(const CHelpParentDataList& from, CHelpParentDataList& to);
void AddHelpParentCopyAtHead(CHelpParentDataList& list, const CHelpParentData& page);
void AddHelpSubCopyAtHead(CHelpSubDataList& list, const CHelpSubData& item);
// Deletes every element, last first, and empties the list.
void DeleteAllHelpItems(CObList& list);
