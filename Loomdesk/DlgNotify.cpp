/*
 * Shows system notices in two windows and remembers which ones the user has read. CDlgNotifyList
 * requests a page of notices, turns each into a caption row and an item row, and keeps the read
 * state both in the item's bar colour and in its list of ids; every new mark is written to the
 * file. CDlgNotifyTip announces one notice, and a click on it appends that id to the same file
 * before the parent is told. The file is the only state the two windows share, so both reload it
 * before they rely on it.
 */
#include "DlgNotify.h"

#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "Archive.h"
#include "AtomicFile.h"
#include "BCGPToolBarImages.h"
#include "Cursor.h"
#include "DialogTemplate.h"
#include "File.h"
#include "FileHelpers.h"
#include "LoomdeskApp.h"
#include "Path.h"
#include "ShellOpen.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CDlgNotifyList, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgNotifyTip, CDialogExMid)

namespace ui = loom::ui;

namespace {

// Posted to the tip's parent as WM_COMMAND when the tip is clicked.
constexpr UINT kNoticeButtonCommand = 33518;
constexpr COLORREF kOptionHighlight = RGB(220, 220, 220);

// Both dialog constructors call this, so each template is looked up first and registered once. The
// sizes here are dialog units; the OnInitDialog methods lay the controls out again in pixels.
void RegisterTemplates() {
  if (!ui::FindDialogTemplate(IDD_NOTIFY_LIST)) {
    const DWORD button = BS_OWNERDRAW | WS_TABSTOP;
    // The list box must not get LBS_SORT: a notice is a caption row followed by its item row, and
    // sorting would part them. LBS_OWNERDRAWVARIABLE lets a single item grow when its description
    // needs more room.
    ui::RegisterDialogTemplate(
        {IDD_NOTIFY_LIST,
         CString(),
         382,
         384,
         DS_SETFONT | WS_POPUP,
         0,
         CString(u"MS Shell Dlg"),
         9,
         {ui::ListBox(IDC_NOTIFY_LIST, 0, 23, 382, 327,
                      LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | WS_VSCROLL | LBS_NOINTEGRALHEIGHT),
          ui::Control(u"全部标记为已读", IDC_NOTIFY_MARK_ALL, ui::ControlClass::Button, button, 302, 361, 80, 17),
          ui::Control(u"×", IDC_NOTIFY_CLOSE, ui::ControlClass::Button, button, 365, 0, 17, 17),
          ui::Control(u"全部", IDC_NOTIFY_ALL, ui::ControlClass::Button, button, 7, 3, 40, 17),
          ui::Control(u"未读", IDC_NOTIFY_UNREAD, ui::ControlClass::Button, button, 53, 3, 40, 17)}});
  }
  if (!ui::FindDialogTemplate(IDD_NOTIFY_TIP)) {
    ui::RegisterDialogTemplate({IDD_NOTIFY_TIP,
                                CString(u"温馨提示"),
                                200,
                                113,
                                DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                0,
                                CString(u"MS Shell Dlg"),
                                9,
                                {ui::Control(u"您有一条新消息，点击查看", IDC_NOTIFY_TIP_BUTTON,
                                             ui::ControlClass::Button, BS_OWNERDRAW, 0, 0, 200, 113)}});
  }
}

// Only web addresses are opened: a notice's link comes from the service.
bool IsWebAddress(const CString& link) {
  // The scheme is compared without regard to case, and both slashes are required. A bare host name
  // or a file path fails and is not opened.
  return link.Left(7).CompareNoCase(u"http://") == 0 || link.Left(8).CompareNoCase(u"https://") == 0;
}

// Picks white or black text by the perceived brightness of the background. The weights add up to
// 1, so the result stays within 0 to 255: RGB(220, 220, 220) gives 220 and black text, pure blue
// gives about 29 and white text. Exactly 128 counts as dark.
COLORREF TextOn(COLORREF back) {
  const double luma = 0.299 * GetRValue(back) + 0.587 * GetGValue(back) + 0.114 * GetBValue(back);
  return luma <= 128 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

}  // namespace

// ---- read marks -----------------------------------------------------------------------------

CString NoticeReadMarksPath() {
  return theApp().m_strDataRoot + u"\\运行库\\订单模块\\res\\" + theApp().m_currentUser.cUCode + u"\\SaveNotify.dat";
}

// A file that is missing or can't be read gives an empty list, so every notice then counts as
// unread. Duplicate ids are kept; they do no harm because the marks are only searched.
std::vector<int> LoadNoticeReadMarks(const CString& path) {
  std::vector<int> marks;
  CFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) return marks;
  CString text;
  try {
    CArchive ar(&file, CArchive::load);
    ar >> text;
  } catch (...) {
    return marks;
  }
  int start = 0;
  // Each round takes the text between start and the next comma. "12,,7,9" gives 12, skips the
  // empty piece, gives 7, and drops the 9 because no comma follows it.
  for (int comma = text.Find(u',', start); comma >= 0; comma = text.Find(u',', start)) {
    const CString piece = text.Mid(start, comma - start);
    if (!piece.IsEmpty()) marks.push_back(_wtoi(piece));
    start = comma + 1;
  }
  return marks;
}

BOOL SaveNoticeReadMarks(const CString& path, const std::vector<int>& marks) {
  CString text;
  // The comma after the last id is needed, since the loader ignores a piece without one: the ids
  // 12 and 7 become "12,7,".
  for (int id : marks) text.AppendFormat(u"%d,", id);
  CreateDirectoryTree(PathFolder(path));
  CMemFile memory;
  try {
    CArchive ar(&memory, CArchive::store);
    ar << text;
    // Closing flushes the archive's buffer into the memory file, which must happen before its
    // bytes are taken below. Inside the try, a failing flush also ends in FALSE.
    ar.Close();
  } catch (...) {
    return FALSE;
  }
  // Through a temporary file that replaces the old one only when it was written whole.
  const std::vector<BYTE>& bytes = memory.GetData();
  return WriteFileAtomically(ToNativePath(path.str()),
                             std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))
             ? TRUE
             : FALSE;
}

// ---- painting -------------------------------------------------------------------------------

void QCBCGPListBox::OnDrawItemContent(CDC* pDC, CRect rect, int nIndex) {
  const CString description = HasItemDescriptions() ? GetItemDescription(nIndex) : CString();
  if (IsCaptionItem(nIndex) || description.IsEmpty()) {
    CBCGPListBox::OnDrawItemContent(pDC, rect, nIndex);
    return;
  }
  const COLORREF bar = GetItemColorBar(nIndex);
  if (bar != CLR_NONE) {
    pDC->FillSolidRect(rect.left, rect.top, kColorBarWidth, rect.Height(), bar);
    // The bar's width is taken off before anything is measured, so the description is measured at
    // the same width at which it is drawn.
    rect.left += kColorBarWidth;
  }
  rect.DeflateRect(4, 0);
  LOGFONT base{};
  if (CFont* font = GetFont()) font->GetLogFont(&base);
  LOGFONT boldFace = base;
  boldFace.lfWeight = FW_BOLD;
  CFont bold, normal;
  bold.CreateFontIndirect(&boldFace);
  normal.CreateFontIndirect(&base);
  CFont* old = pDC->SelectObject(&bold);
  CRect band = rect;
  // The title band is measured while the bold font is selected, and it is cut off at the item's
  // bottom edge.
  band.bottom = std::min(rect.bottom, rect.top + TextBandHeight(pDC));
  CString text;
  GetText(nIndex, text);
  pDC->DrawText(text, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  pDC->SelectObject(&normal);
  // A description that needs more room than the item has makes the item taller.
  CRect measured(rect.left, 0, rect.right, 0);
  pDC->DrawText(description, &measured, DT_LEFT | DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
  // With an item 60 high, a band of 18 and a description of 72, 30 are missing and the item grows
  // by 30. Once the item is repainted at its new height nothing is missing, so the Invalidate
  // below does not repeat without end.
  const int missing = band.Height() + measured.Height() - rect.Height();
  if (missing > 0) {
    SetItemHeight(nIndex, static_cast<UINT>(GetItemHeight(nIndex) + missing));
    rect.bottom += missing;
    Invalidate();
  }
  CRect below(rect.left, band.bottom, rect.right, rect.bottom);
  pDC->SetTextColor(bar == kNoticeReadBar ? kNoticeReadBar : RGB(0, 0, 0));
  pDC->DrawText(description, &below, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The caller's font goes back before the two local fonts are destroyed; a font still selected
  // into a device context must not be deleted.
  pDC->SelectObject(old);
}

// Fills the button with the dialog colour, adds the rounded highlight if set, then draws the
// caption in the format of m_nTextFormat. The caption is read from the window text, so changing
// that text and invalidating is enough to update the button.
void CNoticeButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
  CRect rect(lpDrawItemStruct->rcItem);
  const COLORREF back = ui::GetThemeColour(ui::ThemeColour::DialogBack);
  dc->FillSolidRect(&rect, back);
  if (m_bHighlight) {
    CBrush brush(kOptionHighlight);
    CPen pen(PS_SOLID, 1, kOptionHighlight);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    dc->RoundRect(&rect, CPoint(10, 10));
    // The old brush and pen are restored here because the local ones are destroyed at the end of
    // this block.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
  }
  CString caption;
  GetWindowText(caption);
  CFont* old = m_pFont ? dc->SelectObject(m_pFont) : nullptr;
  dc->SetBkMode(TRANSPARENT);
  // The highlight is always light grey, so its text is black whatever the theme; otherwise the
  // text follows the dialog colour.
  dc->SetTextColor(m_bHighlight ? RGB(0, 0, 0) : TextOn(back));
  if (m_nTextFormat & DT_WORDBREAK) {
    // Centred vertically: the wrapped text's height first.
    CRect measured = rect;
    dc->DrawText(caption, &measured, m_nTextFormat | DT_CALCRECT);
    CRect centred = rect;
    // DT_VCENTER works only with DT_SINGLELINE, so wrapped text is moved down by hand: a text 40
    // high in a button 170 high starts 65 below the top. Text taller than the button starts at the
    // top edge.
    centred.top += std::max(0, (rect.Height() - measured.Height()) / 2);
    dc->DrawText(caption, &centred, m_nTextFormat);
  } else {
    dc->DrawText(caption, &rect, m_nTextFormat);
  }
  if (old) dc->SelectObject(old);
}

LRESULT CNoticeButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETCURSOR) {
    ::SetCursor(::LoadCursor(nullptr, IDC_HAND));
    // TRUE ends the cursor handling; otherwise the default processing could replace the hand with
    // the class cursor.
    return TRUE;
  }
  return CBCGPButton::WindowProc(message, wParam, lParam);
}

// ---- CDlgNotifyList -------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgNotifyList, CDialogExMid)
  ON_LBN_SELCHANGE(IDC_NOTIFY_LIST, &CDlgNotifyList::OnSelChange)
  ON_BN_CLICKED(IDC_NOTIFY_MARK_ALL, &CDlgNotifyList::OnMarkAllRead)
  ON_BN_CLICKED(IDC_NOTIFY_CLOSE, &CDlgNotifyList::OnClose2)
  ON_BN_CLICKED(IDC_NOTIFY_ALL, &CDlgNotifyList::OnShowAll)
  ON_BN_CLICKED(IDC_NOTIFY_UNREAD, &CDlgNotifyList::OnShowUnread)
  ON_WM_ACTIVATE()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDlgNotifyList::CDlgNotifyList(CWnd* pParent) : CDialogExMid(IDD_NOTIFY_LIST, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
  m_bDragByClient = FALSE;
  // The controls only borrow these fonts, so they are members and live as long as the dialog.
  m_listFont.CreateFont(18, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
  m_optionFont.CreateFont(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"宋体");
}

CDlgNotifyList::~CDlgNotifyList() = default;

// Built at the first call and kept until the process ends. Its marks and notices are separate from
// those of a list on screen, which is why CountUnread loads both afresh.
CDlgNotifyList& CDlgNotifyList::GetShared() {
  static CDlgNotifyList shared;
  return shared;
}

void CDlgNotifyList::LoadReadMarks() { m_readMarks = LoadNoticeReadMarks(NoticeReadMarksPath()); }

void CDlgNotifyList::SaveReadMarks() {
  // A failed write is only logged. The marks in memory still hold until the next LoadReadMarks
  // replaces them with the file's.
  if (!SaveNoticeReadMarks(NoticeReadMarksPath(), m_readMarks)) LOG(WARNING) << "SaveNotify.dat not written";
}

bool CDlgNotifyList::IsRead(int id) const {
  return std::find(m_readMarks.begin(), m_readMarks.end(), id) != m_readMarks.end();
}

// The marks are read again first, because the tip or another list object may have written the file
// since. The loaded notices stay in m_notices for GetFirstUnread.
int CDlgNotifyList::CountUnread() {
  LoadReadMarks();
  m_notices.RequestPage();
  m_nUnread = 0;
  for (POSITION pos = m_notices.GetHeadPosition(); pos != nullptr;) {
    const auto* notice = dynamic_cast<const CDBSysNotices*>(m_notices.GetNext(pos));
    if (notice && !IsRead(notice->ID)) ++m_nUnread;
  }
  return m_nUnread;
}

// Searches the notices already loaded and requests none, so CountUnread or LoadAndFill has to run
// first. When nothing is unread the caller's record is left untouched.
void CDlgNotifyList::GetFirstUnread(CDBSysNotices& notice) const {
  for (POSITION pos = m_notices.GetHeadPosition(); pos != nullptr;) {
    const auto* candidate = dynamic_cast<const CDBSysNotices*>(m_notices.GetNext(pos));
    if (candidate && !IsRead(candidate->ID)) {
      notice.Copy(*candidate);
      return;
    }
  }
}

BOOL CDlgNotifyList::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // laid out in pixels: it never scrolls
  // Under the notice button, kept inside the work area: the button may sit at the screen's edge.
  RECT work{0, 0, 1920, 1080};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // With a work area 1920 wide, a wanted left of 1800 becomes 1347, so the 573 pixels fit. The
  // outer max wins when the work area is narrower than the window, keeping its left edge visible.
  // m_nLeft and m_nTop must be set before the window is created.
  const int left = std::max<int>(work.left, std::min<int>(m_nLeft, work.right - 573));
  const int top = std::max<int>(work.top, std::min<int>(m_nTop, work.bottom - 576));
  SetWindowPos(nullptr, left, top, 573, 576, SWP_NOZORDER | SWP_SHOWWINDOW);
  m_list.SubclassDlgItem(IDC_NOTIFY_LIST, this);
  m_list.SetWindowPos(nullptr, 0, 35, 573, 490, SWP_NOZORDER);
  m_list.SetFont(&m_listFont);
  m_markAll.SubclassDlgItem(IDC_NOTIFY_MARK_ALL, this);
  m_markAll.SetWindowPos(nullptr, 453, 541, 120, 25, SWP_NOZORDER);
  m_close.SubclassDlgItem(IDC_NOTIFY_CLOSE, this);
  m_close.SetWindowPos(nullptr, 548, 0, 25, 25, SWP_NOZORDER);
  // The marks have to be loaded before the list is filled, since AddNotice picks each item's bar
  // colour from them.
  LoadReadMarks();
  LoadAndFill();
  m_all.SubclassDlgItem(IDC_NOTIFY_ALL, this);
  m_unread.SubclassDlgItem(IDC_NOTIFY_UNREAD, this);
  m_all.SetWindowPos(nullptr, 10, 5, 60, 25, SWP_NOZORDER);
  m_unread.SetWindowPos(nullptr, 80, 5, 60, 25, SWP_NOZORDER);
  m_all.m_pFont = m_unread.m_pFont = &m_optionFont;
  m_all.m_bHighlight = m_nFilter == 1;
  m_unread.m_bHighlight = m_nFilter == 0;
  return TRUE;
}

// Adds the caption row and the item row of one notice. Only the item row carries the id, the bar
// and the description. The tooltip set for a link is also the sign by which OnItemSelected knows
// that the notice has one.
void CDlgNotifyList::AddNotice(const CDBSysNotices& notice) {
  m_list.AddCaption(notice.title);
  const int item = m_list.AddString(notice.update_time);
  CString description = notice.message;
  if (!notice.hyperlink.IsEmpty()) {
    description += u"\n" + notice.hyperlink;
    m_list.SetItemToolTip(item, u"点击跳转网页");
  }
  m_list.SetItemDescription(item, description);
  // Going through unsigned keeps a negative id from being sign-extended to 64 bits; the cast back
  // to int restores it.
  m_list.SetItemData(item, static_cast<DWORD_PTR>(static_cast<unsigned>(notice.ID)));
  m_list.SetItemColorBar(item, IsRead(notice.ID) ? kNoticeReadBar : kNoticeUnreadBar);
}

void CDlgNotifyList::LoadAndFill() {
  m_list.ResetContent();
  m_notices.RequestPage();
  // Descriptions are switched on before the first item is added, and FillList relies on this
  // having been done.
  m_list.EnableItemDescription(TRUE, 4);
  m_list.ModifyStyle(WS_TABSTOP, 0);
  for (POSITION pos = m_notices.GetHeadPosition(); pos != nullptr;) {
    if (const auto* notice = dynamic_cast<const CDBSysNotices*>(m_notices.GetNext(pos))) AddNotice(*notice);
  }
}

// Filters the notices already in memory, so changing between all and unread sends no new request.
void CDlgNotifyList::FillList() {
  m_list.ResetContent();
  for (POSITION pos = m_notices.GetHeadPosition(); pos != nullptr;) {
    const auto* notice = dynamic_cast<const CDBSysNotices*>(m_notices.GetNext(pos));
    if (!notice || (m_nFilter == 0 && IsRead(notice->ID))) continue;
    AddNotice(*notice);
  }
}

void CDlgNotifyList::OnSelChange() { OnItemSelected(); }

// Marks the chosen notice as read and opens its link, if it has one. No selection and caption rows
// are ignored.
void CDlgNotifyList::OnItemSelected() {
  const int item = m_list.GetCurSel();
  if (item < 0 || m_list.IsCaptionItem(item)) return;
  const int id = static_cast<int>(m_list.GetItemData(item));
  // The bar colour is the item's read state: only a red item adds a mark, so choosing it again
  // adds no duplicate. The item stays in an unread-only list until the next fill.
  if (m_list.GetItemColorBar(item) == kNoticeUnreadBar) {
    m_list.SetItemColorBar(item, kNoticeReadBar);
    m_readMarks.push_back(id);
    SaveReadMarks();
    m_list.Invalidate();
  }
  if (m_list.GetItemToolTip(item).IsEmpty()) return;
  // The item's description mixes message and link, so the link itself is looked up in the loaded
  // notices by id.
  for (POSITION pos = m_notices.GetHeadPosition(); pos != nullptr;) {
    const auto* notice = dynamic_cast<const CDBSysNotices*>(m_notices.GetNext(pos));
    if (!notice || notice->ID != id || notice->hyperlink.IsEmpty()) continue;
    if (IsWebAddress(notice->hyperlink))
      ui::ShellOpen(notice->hyperlink);
    else
      LOG(WARNING) << "notice " << id << ": its link is no web address and is not opened";
    return;
  }
}

// Works on the rows now in the list, not on m_notices, and writes the file once after the loop
// instead of once per item.
void CDlgNotifyList::OnMarkAllRead() {
  for (int item = 0; item < m_list.GetCount(); ++item) {
    if (m_list.IsCaptionItem(item) || m_list.GetItemColorBar(item) != kNoticeUnreadBar) continue;
    m_list.SetItemColorBar(item, kNoticeReadBar);
    m_readMarks.push_back(static_cast<int>(m_list.GetItemData(item)));
  }
  SaveReadMarks();
  m_list.Invalidate();
  m_list.SetFocus();
}

// The filter is set before FillList, which reads it. The two highlights are switched together so
// that just one option looks chosen.
void CDlgNotifyList::OnShowAll() {
  m_nFilter = 1;
  m_all.m_bHighlight = TRUE;
  m_unread.m_bHighlight = FALSE;
  m_all.Invalidate();
  m_unread.Invalidate();
  FillList();
}

void CDlgNotifyList::OnShowUnread() {
  m_nFilter = 0;
  m_all.m_bHighlight = FALSE;
  m_unread.m_bHighlight = TRUE;
  m_all.Invalidate();
  m_unread.Invalidate();
  FillList();
}

void CDlgNotifyList::OnClose2() { OnCancel(); }

void CDlgNotifyList::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CDialogExMid::OnActivate(nState, pWndOther, bMinimized);
  // A click elsewhere closes the list.
  if (nState == WA_INACTIVE && m_hWnd && IsWindowVisible()) PostMessage(WM_COMMAND, IDCANCEL);
}

BOOL CDlgNotifyList::OnEraseBkgnd(CDC* pDC) {
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, ui::GetThemeColour(ui::ThemeColour::DialogBack));
  // TRUE tells Windows that the background is done, so it is not erased again with the class
  // brush.
  return TRUE;
}

// ---- CDlgNotifyTip --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgNotifyTip, CDialogExMid)
  ON_BN_CLICKED(IDC_NOTIFY_TIP_BUTTON, &CDlgNotifyTip::OnClicked)
  ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {
constexpr UINT_PTR kAutoHideTimer = 1;
}  // namespace

CDlgNotifyTip::CDlgNotifyTip(CWnd* pParent) : CDialogExMid(IDD_NOTIFY_TIP, pParent) {
  RegisterTemplates();
  m_bKeepCtrlValues = FALSE;
  // The caption is underlined to look like a link.
  m_font.CreateFont(16, 0, 0, 0, FW_NORMAL, FALSE, TRUE, 0, DEFAULT_CHARSET, 0, 0, 0, FF_SWISS, u"黑体");
}

CDlgNotifyTip::~CDlgNotifyTip() = default;

BOOL CDlgNotifyTip::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetDisplaySize(1, 1);  // laid out in pixels: it never scrolls
  RECT work{0, 0, 1920, 1080};
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  SetWindowPos(nullptr, work.right - 300, work.bottom - 170, 300, 170, SWP_NOZORDER);
  m_button.SubclassDlgItem(IDC_NOTIFY_TIP_BUTTON, this);
  m_button.m_pFont = &m_font;
  // The caption has a line break and may wrap, so DT_SINGLELINE is left out and DrawItem centres
  // it by measuring.
  m_button.m_nTextFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  CRect client;
  GetClientRect(&client);
  m_button.SetWindowPos(nullptr, 0, 0, client.Width(), client.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
  return TRUE;
}

// Needs the created window, because the title and the button text are set on live handles. The id
// stored here is the one a later click marks as read.
void CDlgNotifyTip::SetNotice(const CDBSysNotices& notice) {
  SetWindowText(notice.nType == 1 ? u"团队消息" : notice.nType == 2 ? u"项目消息" : u"系统消息");
  CString text;
  text.Format(u"[%s]\n点击查看", notice.title);
  m_button.SetWindowText(text);
  m_button.Invalidate();
  m_nNoticeId = notice.ID;
}

CString CDlgNotifyTip::ButtonText() const {
  CString text;
  if (m_button.m_hWnd) m_button.GetWindowText(text);
  return text;
}

void CDlgNotifyTip::MarkRead() {
  const CString path = NoticeReadMarksPath();
  // Loaded afresh from the file, so that marks saved by the list in the meantime are not
  // overwritten.
  std::vector<int> marks = LoadNoticeReadMarks(path);
  marks.push_back(m_nNoticeId);
  SaveNoticeReadMarks(path, marks);
}

// Calling it again while the timer runs restarts the full 8 seconds, because the timer id is the
// same.
void CDlgNotifyTip::StartAutoHide() {
  if (m_hWnd) SetTimer(kAutoHideTimer, kAutoHideMs, nullptr);
}

void CDlgNotifyTip::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kAutoHideTimer) return CDialogExMid::OnTimer(nIDEvent);
  // Windows timers repeat, so it is stopped at the first tick. The tip is only hidden, and its
  // notice stays unread.
  KillTimer(kAutoHideTimer);
  ShowWindow(SW_HIDE);
}

void CDlgNotifyTip::OnClicked() {
  KillTimer(kAutoHideTimer);
  ShowWindow(SW_HIDE);
  // The mark is in the file before the parent gets the command, so a list opened in response
  // already shows the notice as read.
  MarkRead();
  if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, kNoticeButtonCommand, 0);
}
