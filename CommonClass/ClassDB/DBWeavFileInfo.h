// Order files: the pictures (kind 56) and documents (kind 55) attached to processing orders,
// kept in object storage with one service row each.
#pragma once

#include "CString.h"
#include "DataListMid.h"
#include "DataMid.h"
#include "RecordFields.h"

inline constexpr int kOrderFileDocument = 55;
inline constexpr int kOrderFilePicture = 56;

#define LOOM_WEAV_FILE_INFO_V_FIELDS(F) \
  F(int, ID, 0)                         \
  F(CString, cRelativePath, u"")        \
  F(CString, cFileMD5, u"")             \
  F(int, nFileSize, 0)                  \
  F(CString, cUploadUserID, u"")        \
  F(CString, cFileName, u"")            \
  F(int, nFileType, 0)                  \
  F(CString, cFileExtension, u"")       \
  F(CString, cRemark, u"")              \
  F(int, nParam_WholeType, 0)           \
  F(CString, cParam_Size, u"")          \
  F(CString, cUploadTime, u"")

class CDBWeav_FileInfo_VData : public CDataMid {
  DECLARE_DYNCREATE(CDBWeav_FileInfo_VData)
 public:
  CDBWeav_FileInfo_VData();
  void Reset() override;
  void RegisterFields() override;

  LOOM_DECLARE_FIELDS(LOOM_WEAV_FILE_INFO_V_FIELDS)
};

class CDBWeav_FileInfo_VList : public CTDataListMid<CDBWeav_FileInfo_VList, CDBWeav_FileInfo_VData> {
 public:
  // The order's files of one kind (55 or 56).
  int RequestOrderFileList(int nOrderId, int nFileType);
  // The main picture of each order of the ids ("1,2"); an empty text sends nothing and gives 0.
  int RequestOrdersMainPic(const CString& ids);
  // Deletes those files of the order; ask the list again to know which remain.
  void RequestDeleteOrderFiles(int nOrderId, const CString& ids);
};
