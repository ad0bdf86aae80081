// The user's history of local texts: one record per (key, text), kept in
// "UserHistory.dat" in the tagged record format.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_USER_LOCAL_TEXT_FIELDS(F) \
  F(CString, cKey, u"")                \
  F(CString, cText, u"")

class CUserLocalText : public CDataMid {
  DECLARE_SERIAL(CUserLocalText)

 public:
  CUserLocalText();
  void Reset() override;
  void RegisterFields() override;
  void Serialize(CArchive& ar) override;

  LOOM_DECLARE_FIELDS(LOOM_USER_LOCAL_TEXT_FIELDS)
};

class CUserLocalTextList : public CTDataListMid<CUserLocalTextList, CUserLocalText> {
  DECLARE_SERIAL(CUserLocalTextList)

 public:
  // Reads the file; a missing file leaves the list empty. A damaged one is set
  // aside as "<name>.damaged" (an older one replaced) and the list starts empty;
  // nothing is shown. 1 when the file was read.
  int LoadFrom(const CString& path);
  // Replaces the file whole (the old one stays when the write fails); 1 on success.
  int SaveTo(const CString& path);
};
