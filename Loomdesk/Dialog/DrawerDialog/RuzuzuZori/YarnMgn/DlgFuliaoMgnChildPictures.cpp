// The accessory pop-up's pictures: the panel and its menu, adding, pasting and deleting, the stored
// pictures fetched on opening and the uploads after a save.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "DlgFuliaoMgnChild.h"
#include "FileHelpers.h"
#include "Menu.h"
#include "PageHost.h"

namespace {

// Keeps the pop-up's picture panel in step with the files stored on the service. Opening fills the
// panel from local copies, downloading those that are absent or differ by digest, and each
// picture's stored ID goes into m_origins at the same position. Added and pasted pictures get 0
// there, and deleting uses the entry to decide whether a stored file must go too. After a save,
// the pictures whose digest the service does not yet list are uploaded.
CString KeyLastPart(const CString& key) {
  CString name = key;
  name.Replace(u"\\", u"/");
  const int slash = name.ReverseFind(u'/');
  return slash >= 0 ? name.Mid(slash + 1) : name;
}

}  // namespace

void AccessoryPictureOrigins::AddNew(int count) {
  // A count of 0, as after a cancelled choice, adds nothing.
  for (int i = 0; i < count; ++i) m_ids.push_back(0);
}

long long AccessoryPictureOrigins::StoredAt(int index) const {
  return index >= 0 && index < static_cast<int>(m_ids.size()) ? m_ids[static_cast<size_t>(index)] : 0;
}

void AccessoryPictureOrigins::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(m_ids.size())) m_ids.erase(m_ids.begin() + index);
}

CString AccessoryPictureFolder(const CString& number) {
  if (!IsSafePathComponent(number)) return CString();
  return GetModuleFolderPath(u"用户文件\\订单\\辅料库\\" + number + u"\\图片文件\\");
}

CString AccessoryPicturePath(const CString& number, const CString& key) {
  const CString folder = AccessoryPictureFolder(number);
  const CString name = KeyLastPart(key);
  // With number "F01" and key "x/F01/图片文件/a.jpg" the result ends in "F01\图片文件\a.jpg": only the
  // key's last part is used, and the folder comes from the number.
  if (folder.IsEmpty() || !IsSafePathComponent(name)) return CString();
  return folder + name;
}

CString CDlgFuliaoMgnChild::ConvertedPictureFolder() {
  return GetModuleFolderPath(u"用户文件\\订单\\辅料库\\tmp\\图片文件\\");
}

CString CDlgFuliaoMgnChild::PastedPictureFolder() { return GetModuleFolderPath(u"用户文件\\订单\\temp\\Paste\\"); }

void CDlgFuliaoMgnChild::LoadPictures() {
  m_origins.Clear();
  // An accessory not yet saved has no ID and so no stored files to ask for.
  if (m_accessory.ID <= 0 || !m_storedFiles.RequestFuliaoFiles(m_accessory.ID, kPictureKind)) return;
  for (int i = 0; i < m_storedFiles.GetCount(); ++i) {
    const CDBFileInfoData* file = m_storedFiles.At(i);
    if (!file) continue;
    const CString local = AccessoryPicturePath(m_accessory.cFuliaoNo, file->cRelativePath);
    if (local.IsEmpty()) {
      LOG(WARNING) << "accessory picture refused, its number or key cannot name a file: "
                   << file->cRelativePath.ToUtf8();
      continue;
    }
    // A local copy with the stored digest is used as it is; a missing or different one is fetched
    // again.
    if (!SameMainPictureDigest(MainPictureFileDigest(local), file->cFileMD5)) {
      CString folder = AccessoryPictureFolder(m_accessory.cFuliaoNo);
      folder.TrimRight(u'\\');
      CreateDirectoryTree(folder);
      // One failed file does not hold back the others.
      if (m_download(folder, file->cRelativePath, file->cFileMD5, file->ID, GetSafeHwnd()) <= 0 || !FileExists(local)) {
        LOG(INFO) << "辅料图片下载失败 " << file->cRelativePath.ToUtf8();
        continue;
      }
    }
    // The ID is noted only when the panel took the picture. If the second of three files fails,
    // both lists hold the first and the third, still position for position.
    if (m_picturePanel.AddPicture(0, local)) m_origins.AddStored(file->ID);
  }
}

void CDlgFuliaoMgnChild::TakeIntoPanel(const std::function<void()>& intake) {
  // The intake does not report how many pictures it added, so the count is compared: 2 before and
  // 4 after give two new origins. This relies on new pictures standing at the end of the panel.
  const int before = m_picturePanel.GetPictureCount(0);
  intake();
  m_origins.AddNew(m_picturePanel.GetPictureCount(0) - before);
}

void CDlgFuliaoMgnChild::OnAddPicture() {
  TakeIntoPanel([this] { ChoosePictureFiles(this, m_picturePanel, ConvertedPictureFolder()); });
}

void CDlgFuliaoMgnChild::OnPastePicture() {
  TakeIntoPanel(
      [this] { PastePictures(this, m_picturePanel, m_clipboard, PastedPictureFolder(), ConvertedPictureFolder()); });
}

void CDlgFuliaoMgnChild::OnDeletePicture() {
  if (m_nSelectedPicture < 0 || m_nSelectedPicture >= m_picturePanel.GetPictureCount(0)) return;
  // The picture's own origin names the stored file: positions move as pictures go.
  if (const long long stored = m_origins.StoredAt(m_nSelectedPicture); stored > 0) {
    CString id;
    id.Format(u"%lld", stored);
    CDBFileInfoList files;
    files.RequestDeleteFuliaoFiles(m_accessory.ID, id);
  }
  // Origin and picture are removed at the same index, before the selection is reset, or later
  // positions would name the wrong files.
  m_origins.Remove(m_nSelectedPicture);
  m_picturePanel.RemovePicture(0, m_nSelectedPicture);
  m_nSelectedPicture = -1;
  if (m_picturePanel.GetPictureCount(0) > 0) m_picturePanel.SelectPicture(0, 0);
}

int CDlgFuliaoMgnChild::UploadPictures() {
  const std::vector<CString> paths = PanelPictureFiles(m_picturePanel);
  if (paths.empty()) return 1;
  // The list is asked for again so that the comparison below uses what the service holds now, not
  // what it held on opening.
  m_storedFiles.RequestFuliaoFiles(m_accessory.ID, kPictureKind);
  for (const CString& path : paths) {
    const CString md5 = MainPictureFileDigest(path);
    if (!FileExists(path) || m_accessory.ID == 0) continue;
    bool stored = false;
    // Pictures are compared by content, so one already stored under another name is not sent
    // twice.
    for (int i = 0; i < m_storedFiles.GetCount() && !stored; ++i)
      if (const CDBFileInfoData* file = m_storedFiles.At(i)) stored = SameMainPictureDigest(file->cFileMD5, md5);
    if (stored) continue;
    const int result = m_upload(m_accessory.cFuliaoNo, path);
    // The first failed transfer ends the run and its result goes to the caller. Pictures sent
    // before it are not taken back.
    if (result <= 0) {
      LOG(WARNING) << "accessory picture not uploaded (" << result << "): " << path.ToUtf8();
      return result;
    }
  }
  return 1;
}
