// The accessory pop-up's pictures: the panel and its menu, adding, pasting and deleting, the stored
// pictures fetched on opening and the uploads after a save.
#include <glog/logging.h>

#include "AppHelpers.h"
#include "DlgFuliaoMgnChild.h"
#include "FileHelpers.h"
#include "Menu.h"
#include "PageHost.h"

namespace {

void RegisterFuliaoPictureMenu() {
  using loom::ui::MenuCommand;
  using loom::ui::MenuPopup;
  loom::ui::RegisterMenuTemplate(
      IDR_FULIAOCHILD_PICTURE_MENU,
      {MenuPopup(u"图片", {MenuCommand(u"添加", ID_FULIAOCHILD_PIC_ADD), MenuCommand(u"粘贴", ID_FULIAOCHILD_PIC_PASTE),
                           MenuCommand(u"删除", ID_FULIAOCHILD_PIC_DELETE)})});
}

CString KeyLastPart(const CString& key) {
  CString name = key;
  name.Replace(u"\\", u"/");
  const int slash = name.ReverseFind(u'/');
  return slash >= 0 ? name.Mid(slash + 1) : name;
}

}  // namespace

void AccessoryPictureOrigins::AddNew(int count) {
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
  if (folder.IsEmpty() || !IsSafePathComponent(name)) return CString();
  return folder + name;
}

CString CDlgFuliaoMgnChild::ConvertedPictureFolder() {
  return GetModuleFolderPath(u"用户文件\\订单\\辅料库\\tmp\\图片文件\\");
}

CString CDlgFuliaoMgnChild::PastedPictureFolder() { return GetModuleFolderPath(u"用户文件\\订单\\temp\\Paste\\"); }

std::vector<CString> CDlgFuliaoMgnChild::PanelPictures() const {
  CStringList files;
  m_picturePanel.GetPictureFiles(0, files);
  std::vector<CString> paths;
  for (POSITION pos = files.GetHeadPosition(); pos;) paths.push_back(files.GetNext(pos));
  return paths;
}

void CDlgFuliaoMgnChild::SetupPicturePanel() {
  CRect place;
  if (CWnd* holder = GetDlgItem(static_cast<int>(IDC_FULIAOCHILD_PICTURE_PLACE))) {
    holder->GetWindowRect(&place);
    ScreenToClient(&place);
    holder->ShowWindow(SW_HIDE);
  }
  if (!m_picturePanel.Create(IDD_PIC_PANEL, this)) return;
  m_picturePanel.AddGroup(0, CString());
  m_picturePanel.SetAllGroupsOption(0);
  m_picturePanel.SetThumbOption(0, TRUE);
  m_picturePanel.SetThumbSize(5, 5);
  m_picturePanel.SetMode(1, 2);
  m_picturePanel.ShowWindow(SW_SHOW);
  m_picturePanel.MoveWindow(place);
  m_picturePanel.SetDefaultPicture(GetModuleFolderPath(u"运行库\\订单模块\\res\\addPic.png"), TRUE);
}

void CDlgFuliaoMgnChild::LoadPictures() {
  m_origins.Clear();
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
    if (m_picturePanel.AddPicture(0, local)) m_origins.AddStored(file->ID);
  }
}

BOOL CDlgFuliaoMgnChild::PreparePictureMenu(CMenu& menu, CPoint point) {
  if (!m_picturePanel.GetSafeHwnd()) return FALSE;
  CRect panel;
  m_picturePanel.GetWindowRect(&panel);
  if (!panel.PtInRect(point)) return FALSE;
  int group = -1;
  int index = -1;
  const BOOL overThumbs = m_picturePanel.GroupFromPoint(point, &group, &index);
  if (!overThumbs && !m_picturePanel.IsPointInPreview(point)) return FALSE;
  if (overThumbs)
    m_nSelectedPicture = index > m_picturePanel.GetPictureCount(0) - 1 ? -1 : index;
  else
    m_nSelectedPicture = m_picturePanel.GetSelectedIndex(0);
  ReadPictureClipboard(m_clipboard);
  RegisterFuliaoPictureMenu();
  if (!menu.LoadMenu(IDR_FULIAOCHILD_PICTURE_MENU)) return FALSE;
  CMenu* popup = menu.GetSubMenu(0);
  if (m_nSelectedPicture == -1) popup->EnableMenuItem(ID_FULIAOCHILD_PIC_DELETE, MF_GRAYED);
  if (m_clipboard.kind == 2) popup->EnableMenuItem(ID_FULIAOCHILD_PIC_PASTE, MF_GRAYED);
  return TRUE;
}

void CDlgFuliaoMgnChild::OnContextMenu(CWnd* pWnd, CPoint point) {
  CMenu bar;
  if (PreparePictureMenu(bar, point)) {
    CMenu popup;
    popup.Attach(bar.GetSubMenu(0)->GetSafeHmenu());
    bar.RemoveMenu(0, MF_BYPOSITION);
    TrackBcgPopupMenu(this, &popup, point.x, point.y);
    return;
  }
  CTabDialog::OnContextMenu(pWnd, point);
}

LRESULT CDlgFuliaoMgnChild::OnPreviewClicked(WPARAM, LPARAM) {
  if (m_picturePanel.GetPictureCount(0) == 0) OnAddPicture();
  return 0;
}

void CDlgFuliaoMgnChild::TakeIntoPanel(const std::function<void()>& intake) {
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
  m_origins.Remove(m_nSelectedPicture);
  m_picturePanel.RemovePicture(0, m_nSelectedPicture);
  m_nSelectedPicture = -1;
  if (m_picturePanel.GetPictureCount(0) > 0) m_picturePanel.SelectPicture(0, 0);
}

int CDlgFuliaoMgnChild::UploadPictures() {
  const std::vector<CString> paths = PanelPictures();
  if (paths.empty()) return 1;
  m_storedFiles.RequestFuliaoFiles(m_accessory.ID, kPictureKind);
  for (const CString& path : paths) {
    const CString md5 = MainPictureFileDigest(path);
    if (!FileExists(path) || m_accessory.ID == 0) continue;
    bool stored = false;
    for (int i = 0; i < m_storedFiles.GetCount() && !stored; ++i)
      if (const CDBFileInfoData* file = m_storedFiles.At(i)) stored = SameMainPictureDigest(file->cFileMD5, md5);
    if (stored) continue;
    const int result = m_upload(m_accessory.cFuliaoNo, path);
    if (result <= 0) {
      LOG(WARNING) << "accessory picture not uploaded (" << result << "): " << path.ToUtf8();
      return result;
    }
  }
  return 1;
}
