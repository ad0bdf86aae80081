// File records: what the service keeps of a file in object storage (path,
// name, size, digest, kind, uploader, time, remark) for the colour numbers,
// the accessories, the styles and the print-template library.
#pragma once

#include <map>
#include <vector>

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

// Kinds of file (nParam_FileType, the query key nFileType).
enum FileKind {
  kFileOrderOther = 55,
  kFileOrderPicture = 56,
  kFileStylePicture = 59,
  kFileStyleMachine = 60,
  kFileFuliaoPicture = 61,
  kFileColorPicture = 62,
  kFileTemplate = 98,
  kFileTemplatePreview = 99,
};

#define LOOM_FILE_INFO_FIELDS(F)  \
  F(long long, ID, 0)             \
  F(CString, cRelativePath, u"")  \
  F(CString, cFileMD5, u"")       \
  F(long long, nFileSize, 0)      \
  F(CString, cUploadUserID, u"")  \
  F(CString, cFileName, u"")      \
  F(int, nParam_FileType, -1)     \
  F(CString, cFileExtension, u"") \
  F(CString, cRemark, u"")        \
  F(int, nParam_WholeType, 0)     \
  F(CString, cParam_Size, u"")    \
  F(CString, cUploadTime, u"")    \
  F(int, bPublic, 0)              \
  F(int, nPictureID, 0)

class CDBFileInfoData : public CDataMid {
  DECLARE_DYNCREATE(CDBFileInfoData)
 public:
  static constexpr int kDataType = 14;

  CDBFileInfoData();
  void Reset() override;
  void RegisterFields() override;
  void Copy(const CDBFileInfoData& other);

  // Sets a template's remark; the outcome is shown as a tip. TRUE on success.
  static BOOL RequestSetRepxRemark(long long nRepxId, const CString& cRemark);

  LOOM_DECLARE_FIELDS(LOOM_FILE_INFO_FIELDS)
  CString cUploaderAccount;  // not registered: filled by the template library
};

class CDBFileInfoList : public CDataListMid {
  DECLARE_DYNCREATE(CDBFileInfoList)
 public:
  // One owner's files of one kind; the list is emptied first.
  BOOL RequestColorFiles(long long nColorId, int nFileType);
  BOOL RequestFuliaoFiles(long long nFuliaoId, int nFileType);
  BOOL RequestStyleFiles(long long nStyleId, int nFileType);
  // The templates (98) or previews (99) of the public library (1) or of the
  // factory's own folder (0). FALSE on a refusal.
  BOOL RequestRepxFiles(int bPublic, int nFileType);
  // The main picture of each owner in `ids` (digits and commas). An empty
  // `ids` sends nothing, keeps the list and gives FALSE.
  BOOL RequestColorsMainPic(const CString& ids);
  BOOL RequestFuliaosMainPic(const CString& ids);
  BOOL RequestStylesMainPic(const CString& ids);
  // Deletes the listed files of one owner. An empty `ids` sends nothing and
  // gives FALSE. TRUE when the service accepted; the list is then emptied (the
  // page fetches what is left). A refusal shows the service's message.
  BOOL RequestDeleteYarnFiles(long long nYarnId, const CString& ids);
  BOOL RequestDeleteFuliaoFiles(long long nFuliaoId, const CString& ids);
  BOOL RequestDeleteStyleFiles(long long nStyleId, const CString& ids);
  // Deletes templates (bIsPic 0) or their previews (1) of the comma-separated
  // ids; the outcome is shown as a tip. TRUE on success.
  static BOOL RequestDeleteRepx(int bPublic, int bIsPic, const CString& ids);
  // The factory codes the service lets keep the public library; FALSE when no reply came.
  static BOOL RequestInnerAccounts(std::vector<CString>& codes);
  // The template library's module folders, id -> name; emptied first, a repeated id dropped.
  // FALSE when no reply came (the request layer has shown why).
  static BOOL RequestRepxFolders(std::map<int, CString>& folders);

  CDBFileInfoData* At(int index) const { return dynamic_cast<CDBFileInfoData*>(GetAtIndex(index)); }

 private:
  BOOL RequestOwnerFiles(const char16_t* path, const char16_t* ownerKey, long long ownerId, int nFileType);
  BOOL RequestMainPictures(const char16_t* path, const CString& ids);
  BOOL RequestOwnerDelete(const char16_t* path, const char16_t* ownerKey, long long ownerId, const CString& ids);
};
