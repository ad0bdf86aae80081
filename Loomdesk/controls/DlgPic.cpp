/*
 * Shows a picture panel, with a preview above one strip of thumbnails per group, and a static
 * control that plays GIFs or shows a still picture. The panel keeps only file paths for its
 * thumbnails, plus one decoded picture for the preview. Strips follow the order of the group
 * numbers in m_groups, and painting and hit testing share PreviewRect and ThumbRect so that a
 * click lands on what is drawn. Adding, selecting, removing and clearing pictures change the
 * preview through ShowPreview. The static control needs Load and then Draw, after which its timer
 * moves the frames on.
 */
#include "DlgPic.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <glog/logging.h>

#include "DialogTemplate.h"
#include "FileHelpers.h"
#include "Folders.h"
#include "Gdi.h"

IMPLEMENT_DYNAMIC(CDlgPic, CDialogExMid)
IMPLEMENT_DYNAMIC(CPictureEx, CStatic)

namespace {

constexpr int kGap = 4;
constexpr UINT_PTR kGifTimer = 1;

void RegisterPanelTemplate() {
  if (loom::ui::FindDialogTemplate(IDD_PIC_PANEL)) return;
  loom::ui::RegisterDialogTemplate(
      {IDD_PIC_PANEL, CString(), 240, 200, loom::ui::kChildDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
}

// Returns FALSE only when the file cannot be opened. An empty file succeeds with no bytes, so the
// caller checks for that itself.
bool ReadBytes(const CString& path, std::vector<std::uint8_t>& out) {
  std::ifstream in(DiskPath(path), std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

}  // namespace

// ---- CDlgPic ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgPic, CDialogExMid)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDlgPic::CDlgPic(CWnd* pParent) : CDialogExMid(IDD_PIC_PANEL, pParent) {
  RegisterPanelTemplate();
  m_bKeepCtrlValues = FALSE;
}

CDlgPic::~CDlgPic() = default;

BOOL CDlgPic::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // the panel lays itself out in any size: it never scrolls
  return TRUE;
}

BOOL CDlgPic::AddGroup(int nGroup, const CString& strTitle) {
  // An existing group keeps its title and its pictures.
  if (m_groups.count(nGroup)) return FALSE;
  m_groups[nGroup].title = strTitle;
  return TRUE;
}

void CDlgPic::SetAllGroupsOption(int nOption) {
  for (auto& [id, g] : m_groups) g.option = nOption;
}

void CDlgPic::SetThumbOption(int nValue, BOOL bApply) {
  m_nThumbOption = nValue;
  // The value is stored in either case; a repaint makes sense only once the window exists.
  if (bApply && m_hWnd) Invalidate();
}

void CDlgPic::SetThumbSize(int cx, int cy) {
  // The floor of 8 keeps the thumbnail rectangles from being empty or inverted for zero or
  // negative sizes.
  m_thumb = CSize(std::max(8, cx), std::max(8, cy));
  if (m_hWnd) Invalidate();
}

void CDlgPic::SetMode(int nValue, int nMode) {
  m_nValue = nValue;
  m_nMode = nMode;
  // Modes 0 and 2 give flag 0, modes 1 and 3 give flag 1, and other modes pass nValue through:
  // SetMode(5, 3) sets 1, SetMode(5, 4) sets 5. Only groups that exist now are changed; one added
  // later starts with flag 0.
  const int flag = (nMode == 0 || nMode == 2) ? 0 : (nMode == 1 || nMode == 3) ? 1 : nValue;
  for (auto& [id, g] : m_groups) g.flag = flag;
}

int CDlgPic::SetDefaultPicture(const CString& strPath, BOOL bApply) {
  m_strDefault = strPath;
  // The placeholder appears at once only if all groups are empty; otherwise the current preview
  // stays.
  if (bApply) UpdatePreviewState();
  return 1;
}

int CDlgPic::AddPicture(int nGroup, const CString& strPath) {
  auto it = m_groups.find(nGroup);
  if (it == m_groups.end() || strPath.IsEmpty()) return 0;
  Group& g = it->second;
  // With a limit of 20, the twenty-first picture is refused.
  if (static_cast<int>(g.files.size()) >= kThumbGroupLimit) return 0;
  if (std::find(g.files.begin(), g.files.end(), strPath) != g.files.end()) return 0;
  // The probe is decoded only to prove that the file is a picture and is then dropped; the group
  // stores the path alone.
  CDib probe;
  if (!probe.LoadImageFile(strPath)) {
    LOG(WARNING) << "picture not added (missing or not a picture): " << CStringA(strPath).GetString();
    return 0;
  }
  g.files.push_back(strPath);
  // The first picture replaces an empty preview or the placeholder. A real picture already on show
  // is left alone.
  if (m_strPreview.IsEmpty() || m_strPreview == m_strDefault) ShowPreview(strPath);
  if (m_hWnd) Invalidate();
  return 1;
}

void CDlgPic::ClearAll() {
  for (auto& [id, g] : m_groups) {
    g.files.clear();
    g.selected = -1;
  }
  // The groups themselves stay, with their titles. The old picture is dropped first, then
  // UpdatePreviewState finds no files and loads the placeholder.
  ShowPreview(CString());
  UpdatePreviewState();
}

void CDlgPic::RemovePicture(int nGroup, int nIndex) {
  auto it = m_groups.find(nGroup);
  if (it == m_groups.end() || nIndex < 0 || nIndex >= static_cast<int>(it->second.files.size())) return;
  Group& g = it->second;
  // A copy is needed because erase destroys the string, and the preview path is compared with it
  // afterwards.
  const CString removed = g.files[static_cast<size_t>(nIndex)];
  g.files.erase(g.files.begin() + nIndex);
  // Keeps the selection inside the shortened list. With three files and the last selected,
  // removing it moves the selection from 2 to 1; removing a sole selected file gives -1, no
  // selection.
  if (g.selected >= static_cast<int>(g.files.size())) g.selected = static_cast<int>(g.files.size()) - 1;
  // A removed preview gives way to the selected file, or to the first one when nothing is
  // selected. If the group is now empty the preview is emptied, and the next call brings the
  // placeholder if no other group has files.
  if (m_strPreview == removed) ShowPreview(g.files.empty() ? CString() : g.files[std::max(0, g.selected)]);
  UpdatePreviewState();
}

int CDlgPic::GetPictureCount(const int& nGroup) const {
  auto it = m_groups.find(nGroup);
  return it == m_groups.end() ? 0 : static_cast<int>(it->second.files.size());
}

void CDlgPic::GetPictureFiles(int nGroup, CStringList& files) const {
  // The list is emptied first, so an unknown group yields an empty list and not the caller's old
  // entries.
  files.RemoveAll();
  auto it = m_groups.find(nGroup);
  if (it == m_groups.end()) return;
  for (const CString& f : it->second.files) files.AddTail(f);
}

int CDlgPic::GetSelectedIndex(int nGroup) const {
  auto it = m_groups.find(nGroup);
  // -1 stands both for an unknown group and for a group with nothing selected.
  return it == m_groups.end() ? -1 : it->second.selected;
}

void CDlgPic::SelectPicture(int nGroup, int nIndex) {
  auto it = m_groups.find(nGroup);
  if (it == m_groups.end() || nIndex < 0 || nIndex >= static_cast<int>(it->second.files.size())) return;
  // Each group has its own selection, so choosing here leaves the other groups' marks in place.
  it->second.selected = nIndex;
  ShowPreview(it->second.files[static_cast<size_t>(nIndex)]);
}

int CDlgPic::UpdatePreviewState() {
  const bool any = std::any_of(m_groups.begin(), m_groups.end(), [](const auto& g) { return !g.second.files.empty(); });
  // With a picture in some group the preview is not touched; only the return value reports it.
  if (!any) ShowPreview(m_strDefault);
  return any ? 1 : 0;
}

BOOL CDlgPic::SaveEditedPicture(int nIndex) {
  if (!m_preview || m_strPreview.IsEmpty() || nIndex < 0) return FALSE;
  for (auto& [number, g] : m_groups) {
    // The caller passes no group, so the owner is the first group, in number order, whose file at
    // nIndex is the previewed path.
    if (nIndex >= static_cast<int>(g.files.size()) || g.files[static_cast<size_t>(nIndex)] != m_strPreview) continue;
    const CString folder = GetUserOrderFolder() + u"temp\\图片文件\\";
    if (!CreateDirectoryTree(folder)) return FALSE;
    // A new name each time: the old file may still be shown or uploaded.
    const std::filesystem::path old = DiskPath(m_strPreview);
    const auto stamp =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    // "photo.png" saved at millisecond 1700000000000 becomes "photo_1700000000000.jpg". Saving
    // that one again appends a second stamp, since the stem keeps the first.
    const CString path =
        folder + CString(old.stem().u8string().c_str()) + u"_" + CString(std::to_string(stamp).c_str()) + u".jpg";
    // On failure the group and the preview still name the old file.
    if (!m_preview->SaveToFile(path, TRUE)) {
      LOG(WARNING) << "edited picture not written: " << path.ToUtf8();
      return FALSE;
    }
    g.files[static_cast<size_t>(nIndex)] = path;
    // Both paths must change together, because later saves and removals match the preview to its
    // thumbnail by path. No reload is needed: m_preview already holds the edited pixels.
    m_strPreview = path;
    if (m_hWnd) Invalidate();
    return TRUE;
  }
  return FALSE;
}

void CDlgPic::ShowPreview(const CString& path) {
  m_strPreview = path;
  // Destroys the old picture, so a pointer obtained from GetPreviewDib is invalid after this call.
  // If loading fails, m_strPreview still holds the path while m_preview stays null.
  m_preview.reset();
  if (!path.IsEmpty()) {
    auto dib = std::make_unique<CDib>();
    if (dib->LoadImageFile(path)) m_preview = std::move(dib);
  }
  if (m_hWnd) Invalidate();
}

CRect CDlgPic::PreviewRect() const {
  CRect client;
  GetClientRect(&client);
  const int strips = static_cast<int>(m_groups.size());
  // Each strip takes a thumbnail height plus a gap. With a height of 300, three groups and
  // 64-pixel thumbnails the preview ends at 300 - 3 * 68 = 96. In a small window it keeps at least
  // one thumbnail height, and the strips run past the bottom edge.
  client.bottom = std::max<int>(client.top + m_thumb.cy, client.bottom - strips * (m_thumb.cy + kGap));
  return client;
}

CRect CDlgPic::ThumbRect(int row, int index) const {
  const CRect preview = PreviewRect();
  const int x = kGap + index * (m_thumb.cx + kGap);
  // Continuing that example, row 2 starts at 96 + 4 + 2 * 68 = 236 and ends at 300, the client's
  // bottom.
  const int y = preview.bottom + kGap + row * (m_thumb.cy + kGap);
  return CRect(x, y, x + m_thumb.cx, y + m_thumb.cy);
}

BOOL CDlgPic::IsPointInPreview(const POINT& point) const {
  if (!m_hWnd) return FALSE;
  CPoint p(point);
  ScreenToClient(&p);
  return PreviewRect().PtInRect(p);
}

BOOL CDlgPic::GroupFromPoint(const POINT& point, int* pGroup, int* pIndex) const {
  if (!m_hWnd) return FALSE;
  CPoint p(point);
  ScreenToClient(&p);
  int row = 0;
  for (const auto& [id, g] : m_groups) {
    for (int i = 0; i < static_cast<int>(g.files.size()); ++i) {
      if (ThumbRect(row, i).PtInRect(p)) {
        if (pGroup) *pGroup = id;
        if (pIndex) *pIndex = i;
        return TRUE;
      }
    }
    // Empty groups count as rows too. OnPaint counts the same way, and both loops must change
    // together.
    ++row;
  }
  return FALSE;
}

void CDlgPic::OnLButtonDown(UINT nFlags, CPoint point) {
  CPoint screen(point);
  // GroupFromPoint expects screen coordinates, while PreviewRect and the base handler take the
  // client point.
  ClientToScreen(&screen);
  if (PreviewRect().PtInRect(point)) {
    // Posted, not sent, so the parent reacts after this handler has returned.
    if (CWnd* parent = GetParent()) parent->PostMessage(UM_PICTURE_PANEL_CLICK, 0, 0);
  } else {
    int group = 0, index = -1;
    if (GroupFromPoint(screen, &group, &index)) SelectPicture(group, index);
  }
  CDialogExMid::OnLButtonDown(nFlags, point);
}

void CDlgPic::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(240, 240, 240));
  const CRect preview = PreviewRect();
  dc.FillSolidRect(&preview, RGB(255, 255, 255));
  // A zero width or height would divide by zero below.
  if (m_preview && m_preview->GetWidth() && m_preview->GetHeight()) {
    // Fitted into the preview, keeping its aspect.
    const double sx = static_cast<double>(preview.Width()) / m_preview->GetWidth();
    const double sy = static_cast<double>(preview.Height()) / m_preview->GetHeight();
    // The smaller scale makes both sides fit. An 800 by 400 picture in a 400 by 100 preview has
    // scales 0.5 and 0.25, so it is drawn 200 by 100 with 100 pixels free on each side.
    const double s = std::min(sx, sy);
    const int w = static_cast<int>(m_preview->GetWidth() * s), h = static_cast<int>(m_preview->GetHeight() * s);
    const CRect dest(preview.left + (preview.Width() - w) / 2, preview.top + (preview.Height() - h) / 2, 0, 0);
    m_preview->Draw(&dc, CRect(dest.left, dest.top, dest.left + w, dest.top + h));
  }
  int row = 0;
  CBrush frame(RGB(120, 120, 120)), selected(RGB(0, 120, 215));
  for (const auto& [id, g] : m_groups) {
    for (int i = 0; i < static_cast<int>(g.files.size()); ++i) {
      const CRect rc = ThumbRect(row, i);
      CDib thumb;
      // Thumbnails are loaded from their files at each paint; one that no longer loads shows just
      // its frame.
      if (thumb.LoadImageFile(g.files[static_cast<size_t>(i)])) thumb.Draw(&dc, rc);
      dc.FrameRect(&rc, i == g.selected ? &selected : &frame);
    }
    ++row;
  }
}

// ---- CPictureEx ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CPictureEx, CStatic)
  ON_WM_PAINT()
  ON_WM_TIMER()
END_MESSAGE_MAP()

CPictureEx::CPictureEx() = default;

CPictureEx::~CPictureEx() { UnLoad(); }

void CPictureEx::UnLoad() {
  if (m_hWnd) KillTimer(kGifTimer);
  m_gif = GifImage{};
  m_canvas.reset();
  m_still.reset();
  m_nCurrent = -1;
}

BOOL CPictureEx::Load(LPCTSTR path) {
  // The old picture goes first, so a failed load leaves the control empty.
  UnLoad();
  std::vector<std::uint8_t> bytes;
  if (!path || !ReadBytes(path, bytes) || bytes.empty()) return FALSE;
  GifImage gif;
  // A GIF with a single frame is not animated and falls through to the still picture below.
  if (DecodeGif(bytes, gif) && gif.frames.size() > 1) {
    m_gif = std::move(gif);
    // Turns a COLORREF (0x00BBGGRR) into opaque 0xAARRGGBB by swapping red and blue: RGB(255, 128,
    // 0) is 0x000080FF and becomes 0xFFFF8000. The colour is read here, so m_clrBackground must be
    // set before Load to reach the canvas.
    m_canvas = std::make_unique<GifCanvas>(m_gif, 0xFF000000u | (m_clrBackground & 0xFF) << 16 |
                                                      (m_clrBackground & 0xFF00) | (m_clrBackground >> 16 & 0xFF));
    return TRUE;
  }
  auto still = std::make_unique<CDib>();
  if (!still->LoadImageFile(path)) return FALSE;
  m_still = std::move(still);
  return TRUE;
}

void CPictureEx::PrepareClientRect() {
  if (m_hWnd) GetClientRect(&m_rcPaint);
}

BOOL CPictureEx::Draw() {
  // Needs both a window and a successful Load. Calling it again restarts an animation at frame 0.
  if (!m_hWnd || (!m_canvas && !m_still)) return FALSE;
  PrepareClientRect();
  if (m_canvas) {
    m_nCurrent = 0;
    m_canvas->Clear();
    m_canvas->DrawFrame(0);
    SetTimer(kGifTimer, static_cast<UINT>(FrameDelayMs(m_gif.frames[0].delay)));
  }
  Invalidate();
  return TRUE;
}

void CPictureEx::OnTimer(UINT_PTR nIDEvent) {
  // KillTimer does not remove a WM_TIMER already queued, so a tick can still arrive after UnLoad
  // has dropped the canvas.
  if (nIDEvent != kGifTimer || !m_canvas) return;
  // The shown frame must be disposed of before the index moves on, because the next frame is drawn
  // over what it leaves.
  m_canvas->DisposeFrame(static_cast<size_t>(m_nCurrent));
  if (++m_nCurrent >= static_cast<int>(m_gif.frames.size())) {
    m_nCurrent = 0;
    m_canvas->Clear();  // after the last frame the area starts clean
  }
  m_canvas->DrawFrame(static_cast<size_t>(m_nCurrent));
  // The timer is set anew for each frame because delays differ: a stored 4 waits 100 ms, a stored
  // 5 waits 50 ms.
  KillTimer(kGifTimer);
  SetTimer(kGifTimer, static_cast<UINT>(FrameDelayMs(m_gif.frames[static_cast<size_t>(m_nCurrent)].delay)));
  // No erase is needed, as OnPaint fills the whole client area itself.
  Invalidate(FALSE);
}

void CPictureEx::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(&rc, m_clrBackground);
  if (m_still) {
    m_still->Draw(&dc, rc);
  } else if (m_canvas) {
    const auto& px = m_canvas->Pixels();
    for (int y = 0; y < m_canvas->Height(); ++y)
      for (int x = 0; x < m_canvas->Width(); ++x) {
        // The canvas is one array, row after row, with red in bits 16 to 23. It is copied pixel
        // for pixel from the top left corner, without scaling.
        const std::uint32_t p = px[static_cast<size_t>(y * m_canvas->Width() + x)];
        dc.SetPixel(x, y, RGB(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF));
      }
  }
}
