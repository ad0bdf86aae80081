// The order entry page's files at opening: the order's pictures fetched into the order library
// and shown in the picture panel, and a copied order's other files fetched into the page's own
// folder, listed, and uploaded with the new order at its save.
#include <glog/logging.h>

#include <vector>

#include "AppHelpers.h"
#include "DlgWeaveOrderNew.h"
#include "FileHelpers.h"
#include "FileTransForHttp.h"
#include "OrderLibrary.h"
#include "WeaveOrderTempFolder.h"

namespace {

CString PictureLibraryFolder(const CString& order) { return OrderLibraryFolder(order, kOrderPicturesPart) + u"\\"; }

// Fetches the file into the folder unless the copy there has the file's digest.
void FetchInto(CFileTransForHttp& transfer, const CString& folder, const CDBWeav_FileInfo_VData& file, HWND window,
               int orderId) {
  CString digest = file.cFileMD5;
  digest.MakeLower();
  CString target = folder;
  target.TrimRight(u"\\");
  CreateDirectoryTree(folder);
  if (!transfer.DownloadFile(target, {{file.cRelativePath, digest}}, window, {{file.cRelativePath, orderId}}))
    LOG(WARNING) << "order file not fetched: " << file.cRelativePath.ToUtf8();
}

}  // namespace

OrderFileEntry CDlgWeaveOrderNew::FileEntryOf(const CDBWeav_FileInfo_VData& file) {
  OrderFileEntry e;
  e.cName = file.cFileName;
  e.nSize = file.nFileSize;
  e.cUploadTime = file.cUploadTime;
  e.nFileType = file.nFileType;
  e.nLibType = file.nParam_WholeType;
  e.nDocType = file.nFileType;
  e.cUploaderId = file.cUploadUserID;
  e.cSizeTag = file.cParam_Size;
  e.nID = file.ID;
  return e;
}

void CDlgWeaveOrderNew::ShowOrderPictures(int nOrderId, const CString& order) {
  if (m_listServerFiles.RequestOrderFileList(nOrderId, kOrderPictures) < 0) return;
  if (!IsSafePathComponent(order)) {
    LOG(WARNING) << "order pictures: the order number cannot name a folder: " << order.ToUtf8();
    return;
  }
  const CString folder = PictureLibraryFolder(order);
  CFileTransForHttp transfer;
  for (int i = 0; i < m_listServerFiles.GetCount(); ++i) {
    const CDBWeav_FileInfo_VData* file = m_listServerFiles.GetAtIndex(i);
    if (!file) continue;
    if (!IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << "order picture left out, its name cannot name a file: " << file->cFileName.ToUtf8();
      continue;
    }
    FetchInto(transfer, folder, *file, GetSafeHwnd(), nOrderId);
    // A picture that did not come is still listed by its path: the panel shows what it can read.
    if (m_dlgPic.GetSafeHwnd()) m_dlgPic.AddPicture(0, folder + file->cFileName);
  }
}

void CDlgWeaveOrderNew::CopySourceOrderFiles(int nOrderId) {
  if (nOrderId <= 0 || m_listServerFiles.RequestOrderFileList(nOrderId, kOrderOtherFiles) < 0) return;
  CFileTransForHttp transfer;
  for (int i = 0; i < m_listServerFiles.GetCount(); ++i) {
    const CDBWeav_FileInfo_VData* file = m_listServerFiles.GetAtIndex(i);
    if (!file || file->nFileType != kOrderOtherFiles) continue;
    if (!IsSafePathComponent(file->cFileName)) {
      LOG(WARNING) << "copied order file left out, its name cannot name a file: " << file->cFileName.ToUtf8();
      continue;
    }
    LocalOrderFile entry;
    static_cast<OrderFileEntry&>(entry) = FileEntryOf(*file);
    // The save uploads a pending file from its sub-folder of the page's folder.
    if (!IsSafeSubFolder(entry.cSizeTag)) entry.cSizeTag.Empty();
    const CString folder = m_tempFolder.FileFolder(entry.cSizeTag);
    if (folder.IsEmpty()) {
      LOG(WARNING) << "copied order files: the page's folder cannot be made";
      return;
    }
    FetchInto(transfer, folder, *file, GetSafeHwnd(), nOrderId);
    entry.cLocalPath = folder + file->cFileName;
    m_vecLocalFiles.push_back(entry);
  }
  ShowFileEntries(m_vecLocalFiles);
}
