// The colour-number editor's pictures: the panel and its menu, adding, pasting and deleting, the
// stored pictures fetched when editing and the uploads after a save.
#include <glog/logging.h>

#include <algorithm>
#include <fstream>

#include "AppHelpers.h"
#include "ColorInfoPictureTransfer.h"
#include "DlgColorInfo.h"
#include "FileHelpers.h"
#include "MD5.h"
#include "Menu.h"

namespace {

// 32 lower-case hex digits; empty when the file cannot be read.
CString ColorInfoFileMd5(const CString& path) {
  // Binary mode keeps the bytes as they lie on disk; text mode on Windows would translate line
  // ends and give a different digest.
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return CString();
  return CMD5(in).ToString();
}

}  // namespace

CString CDlgColorInfo::ConvertedPictureFolder() { return GetModuleFolderPath(u"用户文件\\订单\\temp\\图片文件\\"); }

CString CDlgColorInfo::PastedPictureFolder() { return GetModuleFolderPath(u"用户文件\\订单\\temp\\Paste\\"); }

CString CDlgColorInfo::StoredPictureFolder(const CString& colorName) {
  // The number becomes one level of the path, so a refused number yields "" and callers test for
  // empty before appending a file name.
  if (!IsSafePathComponent(colorName)) return CString();
  return GetModuleFolderPath(u"用户文件\\订单\\纱线库\\" + colorName + u"\\图片文件\\");
}

CString CDlgColorInfo::StoredPicturePath(const CString& colorName, const CString& fileName) {
  const CString folder = StoredPictureFolder(colorName);
  if (folder.IsEmpty() || !IsSafePathComponent(fileName)) return CString();
  return folder + fileName;
}

// With replaceHash, "a/b#1.png" becomes "a\b#1.png", is cut after the last backslash to "b#1.png"
// and ends as "b-1.png". A name without any separator is kept whole.
CString CDlgColorInfo::MainPictureName(const CString& path, BOOL replaceHash) {
  CString name = path;
  name.Replace(u"/", u"\\");
  const int slash = name.ReverseFind(u'\\');
  if (slash >= 0) name = name.Mid(slash + 1);
  if (replaceHash) name.Replace(u"#", u"-");
  return name;
}

std::vector<CString> CDlgColorInfo::PanelPictures() const { return PanelPictureFiles(m_picturePanel); }

void CDlgColorInfo::OnAddPicture() { ChoosePictureFiles(this, m_picturePanel, ConvertedPictureFolder()); }

void CDlgColorInfo::OnPastePicture() {
  PastePictures(this, m_picturePanel, m_clipboard, PastedPictureFolder(), ConvertedPictureFolder());
}

void CDlgColorInfo::OnDeletePicture() {
  if (m_nSelectedPicture < 0) return;
  const std::vector<CString> paths = PanelPictures();
  // The index is checked against the current panel list too, so a selection past its end removes
  // nothing.
  if (m_nSelectedPicture >= static_cast<int>(paths.size())) return;
  // A stored picture is found by its local file, not by its place: places move as pictures go.
  const CString& path = paths[static_cast<size_t>(m_nSelectedPicture)];
  const auto stored = std::find_if(m_downloaded.begin(), m_downloaded.end(),
                                   [&path](const auto& entry) { return entry.first == path; });
  // A picture added in this session has no entry in m_downloaded and just leaves the panel. For a
  // stored one the delete request goes out here, without waiting for a save.
  if (stored != m_downloaded.end() && record) {
    CString id;
    id.Format(u"%lld", stored->second);
    m_storedFiles.RequestDeleteYarnFiles(record->ID, id);
    m_downloaded.erase(stored);
  }
  m_picturePanel.RemovePicture(0, m_nSelectedPicture);
  // Reset before the first remaining picture is selected, so an emptied panel leaves no index
  // pointing at the removed picture.
  m_nSelectedPicture = -1;
  if (m_picturePanel.GetPictureCount(0) > 0) m_picturePanel.SelectPicture(0, 0);
}

// Fills m_downloaded without touching the panel; ShowDownloadedPictures puts the entries there
// afterwards and so has to run second.
void CDlgColorInfo::DownloadPictures() {
  m_downloaded.clear();
  if (!record) return;
  m_storedFiles.RequestColorFiles(record->ID, kPictureKind);
  for (int i = 0; i < m_storedFiles.GetCount(); ++i) {
    const CDBFileInfoData* file = m_storedFiles.At(i);
    if (!file) continue;
    const CString local = StoredPicturePath(record->cColorName, file->cFileName);
    if (local.IsEmpty()) {
      LOG(WARNING) << "colour picture refused, its number or name cannot name a file: " << file->cFileName.ToUtf8();
      continue;
    }
    // A local copy with the stored MD5 is reused. A missing file hashes to "", which differs from
    // a real MD5, so it is fetched.
    if (ColorInfoFileMd5(local).CompareNoCase(file->cFileMD5) != 0) {
      CString folder = StoredPictureFolder(record->cColorName);
      folder.TrimRight(u'\\');
      if (!DownloadColorInfoPicture(folder, file->cRelativePath, file->cFileMD5)) {
        LOG(WARNING) << "色号(纱线)图片下载失败 " << file->cRelativePath.ToUtf8();
        // One failed download ends the loop: entries made so far stay, while this picture and
        // those after it are not listed.
        break;
      }
    }
    m_downloaded.emplace_back(local, file->ID);
  }
}

void CDlgColorInfo::ShowDownloadedPictures() {
  for (const auto& [path, id] : m_downloaded) m_picturePanel.AddPicture(0, path);
}

// Compares with m_storedFiles as last requested, so the caller refreshes that list first.
BOOL CDlgColorInfo::IsNewPicture(const CString& md5) const {
  for (int i = 0; i < m_storedFiles.GetCount(); ++i)
    if (const CDBFileInfoData* file = m_storedFiles.At(i); file && file->cFileMD5.CompareNoCase(md5) == 0) return FALSE;
  return TRUE;
}

// Having nothing to upload counts as success. The first failed upload stops the rest and returns
// FALSE, though pictures sent before it are already uploaded.
BOOL CDlgColorInfo::UploadChangedPictures() {
  const std::vector<CString> paths = PanelPictures();
  if (paths.empty() || !record) return TRUE;
  if (!IsSafePathComponent(record->cColorName)) return FALSE;
  // Fetched again so that the MD5 check runs against what the service holds now, not what it held
  // when the dialog opened.
  m_storedFiles.RequestColorFiles(record->ID, kPictureKind);
  for (const CString& path : paths) {
    if (!IsNewPicture(ColorInfoFileMd5(path))) continue;
    if (!UploadColorInfoPicture(record->cColorName, kPictureKind, path)) return FALSE;
  }
  return TRUE;
}

void CDlgColorInfo::UploadNewColorPictures(const CString& colorName) {
  if (!IsSafePathComponent(colorName)) {
    LOG(WARNING) << "colour pictures not filed, the number cannot name a folder: " << colorName.ToUtf8();
    ShowColoredTip(u"文件上传失败！", RGB(0, 0, 255), 2);
    return;
  }
  // No MD5 comparison here, unlike UploadChangedPictures. A failed picture shows a tip and the
  // loop goes on with the next one.
  for (const CString& path : PanelPictures())
    if (!UploadColorInfoPicture(colorName, kPictureKind, path)) ShowColoredTip(u"文件上传失败！", RGB(0, 0, 255), 2);
}
