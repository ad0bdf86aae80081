// Menu items of the user's computer (the recently chosen ones are kept in
// "UserSelectRecent.dat"): only the id and the name are saved, in the tagged
// record format.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"

inline constexpr int kMenusInfoDataType = 29;

class CDBMenusInfo : public CDataMid {
  DECLARE_SERIAL(CDBMenusInfo)

 public:
  CDBMenusInfo();
  // The integers to -1 (the eighth to 0), the texts empty, the data type 29.
  void Reset() override;
  // The base part, then every member.
  void Copy(const CDBMenusInfo& other);
  // The base part, then "ITEMIDEN" (the id), "ITEMNAME" (the name) and the end tag.
  void Serialize(CArchive& ar) override;

  int m_nParentID;
  int m_nItemID;
  int m_nItemType;
  int m_nOrder;
  CString m_strItemName;
  int m_nImage;
  int m_nCommandID;
  int m_nLevel;
  CString m_strIcon;
  int m_nState;
  CString m_strRemark;
};

class CDBMenusInfoList : public CDataListMid {
  DECLARE_SERIAL(CDBMenusInfoList)

 public:
  CDBMenusInfoList() = default;
  // Appends a new record copied from the given one.
  void AddCopy(const CDBMenusInfo& item);
  // "MENULIST" (the count and every record in list order), then the end tag.
  // Loading replaces the list's records with those read.
  void Serialize(CArchive& ar) override;
  // The first item with that name, or null.
  CDBMenusInfo* FindByName(const CString& strName) const;
  // As a list of recently chosen items: the item of `menus` named so (dots
  // removed from the name) moves to the end, copied; the oldest goes when
  // more than kMaxRecent remain. Nothing when `menus` has no such item.
  void RememberRecent(const CDBMenusInfoList& menus, CString strName);
  static constexpr int kMaxRecent = 8;

  int m_nSelected = 0;
  void* m_pOwner = nullptr;  // not owned; free for the list's user
};
