// The upload policy that the service signs for one storage folder: the form
// fields that prove it, the key prefix and the storage host to post to.
#pragma once

#include "CString.h"
#include "DataMid.h"
#include "RecordFields.h"

#define LOOM_FILEACCESSINFO_FIELDS(F) \
  F(CString, accessKeyId, u"")        \
  F(CString, policy, u"")             \
  F(CString, signature, u"")          \
  F(CString, dir, u"")                \
  F(CString, host, u"")               \
  F(CString, expire, u"")

class CDBFileAccessInfo : public CDataMid {
  DECLARE_DYNCREATE(CDBFileAccessInfo)
 public:
  CDBFileAccessInfo();
  void Reset() override;
  void RegisterFields() override;

  // A new policy for the folder path after the environment folder (the
  // service answers without envelope), owned by the caller; null when the
  // request failed (the request layer has shown its message).
  static CDBFileAccessInfo* Request(const CString& envFolder, const CString& folderPath);

  LOOM_DECLARE_FIELDS(LOOM_FILEACCESSINFO_FIELDS)
};
