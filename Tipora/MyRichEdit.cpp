/*
 * Adds an editing menu and clickable links to a rich edit. MarkLinks gives the word inside a tag
 * the link effect; a left press on a link then reaches OnLink, which selects the link's text and
 * either opens it as a web address or lets OpenTagLink find the file named on that line. The
 * selection carries the position from OnLink to OpenTagLink. Text offsets are counted with "\r"
 * removed, so that they agree with the control's own character positions.
 */
#include "MyRichEdit.h"

#include <algorithm>
#include <array>

#include "Clipboard.h"
#include "Controls.h"
#include "Cursor.h"
#include "Menu.h"
#include "MessageBox.h"
#include "ShellOpen.h"

IMPLEMENT_DYNAMIC(CMyRichEdit, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CMyRichEdit, CRichEditCtrl)
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDOWN()
  ON_NOTIFY_REFLECT(EN_LINK, &CMyRichEdit::OnLink)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kOpenTag[] = u"[打开]";
constexpr char16_t kOpenWord[] = u"打开";
// Searched in this order, so when a line holds two of these tags the one earlier in the array
// wins, not the one further left. Latin letters are upper case because OpenTagLink searches an
// upper-cased copy of the line.
constexpr std::array<const char16_t*, 9> kTypeTags = {u"[视频]", u"[文件]", u"[文档]", u"[图片]", u"[图像]",
                                                      u"[PPS]",  u"[PPT]",  u"[PDF]",  u"[AVI]"};

}  // namespace

// Only the very first character is tested for a leading separator, so callers trim the name first.
// Whole components are compared: "a\..\b" is refused, while "a..b.pdf" is accepted.
bool IsSafeLinkFileName(const CString& name) {
  if (name.IsEmpty()) return false;
  if (name[0] == u'\\' || name[0] == u'/') return false;
  if (name.Find(u':') >= 0) return false;  // a drive or a scheme
  // No component may be "..".
  CString rest = name;
  rest.Replace(u"/", u"\\");
  int start = 0;
  for (;;) {
    const int at = rest.Find(u'\\', start);
    CString part = rest.Mid(start, at < 0 ? rest.GetLength() - start : at - start);
    part.Trim();
    if (part == u"..") return false;
    if (at < 0) return true;
    start = at + 1;
  }
}

bool IsWebAddress(const CString& text) {
  CString lower = text;
  lower.MakeLower();
  return lower.Find(u"http://") == 0 || lower.Find(u"https://") == 0;
}

void CMyRichEdit::MarkLinks(const CString& tag) {
  CString text;
  GetWindowText(text);
  // Leaves one character for each line break, as the control counts them; otherwise each earlier
  // line would push the selection off by one.
  text.Remove(u'\r');
  const CString word = tag.Mid(1, tag.GetLength() - 2);
  for (int at = text.Find(tag); at >= 0; at = text.Find(tag, at + tag.GetLength())) {
    SetSel(at + 1, at + 1 + word.GetLength());
    // The word replaces itself at equal length, so offsets found in the text copy stay right. It
    // is then selected again, because replacing leaves the caret behind the new text. A tag found
    // at 5 gets its link on 6 to 8.
    ReplaceSel(word);
    SetSel(at + 1, at + 1 + word.GetLength());
    SetLinkEffect(true);
  }
  SetSel(0, 0);
}

void CMyRichEdit::SetLinkEffect(bool link) {
  CHARFORMAT2 format;
  // The mask limits the change to the link effect; font, size and colour of the selection stay as
  // they are.
  format.dwMask = CFM_LINK;
  format.dwEffects = link ? CFE_LINK : 0;
  SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
}

void CMyRichEdit::SetLineSpacing(int twentieths) {
  PARAFORMAT2 format;
  format.dwMask = PFM_LINESPACING;
  // Rule 5 counts the spacing in twentieths of a line, so 20 is single spacing.
  format.bLineSpacingRule = 5;
  format.dyLineSpacing = twentieths;
  SendMessage(EM_SETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&format));
}

CString CMyRichEdit::LineText(int lineStart, int limit) const {
  CString all;
  GetWindowText(all);
  all.Remove(u'\r');
  return all.Mid(lineStart, std::min(LineLengthOf(lineStart), limit));
}

void CMyRichEdit::OnRButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  CMenu menu;
  menu.CreatePopupMenu();
  long start = 0, end = 0;
  GetSel(start, end);
  const bool selected = start != end;
  const auto flags = [](bool enabled) { return MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED); };
  menu.AppendMenu(flags(Ask(EM_CANUNDO) != 0), ID_MENU_UNDO, u"撤销(&U)");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(flags(selected), ID_MENU_CUT, u"剪切(&T)");
  menu.AppendMenu(flags(selected), ID_MENU_COPY, u"复制(&C)");
  menu.AppendMenu(flags(Ask(EM_CANPASTE) != 0), ID_MENU_PASTE, u"粘贴(&P)");
  menu.AppendMenu(flags(selected), ID_MENU_DELETE, u"删除(&D)");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(flags(true), ID_MENU_SELECT_ALL, u"全选(&A)");
  CPoint screen = point;
  ClientToScreen(&screen);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a command; 0 means the
  // menu was dismissed.
  const UINT chosen =
      static_cast<UINT>(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x, screen.y, this));
  if (chosen) RunMenuCommand(chosen);
  CRichEditCtrl::OnRButtonDown(nFlags, point);
}

void CMyRichEdit::RunMenuCommand(UINT command) {
  switch (command) {
    case ID_MENU_UNDO:
      SendMessage(WM_UNDO);
      break;
    case ID_MENU_CUT:
      SendMessage(WM_CUT);
      break;
    case ID_MENU_COPY:
      SendMessage(WM_COPY);
      break;
    case ID_MENU_PASTE: {
      // The clipboard's Unicode text, without its formatting.
      CString text;
      // Tested before the clipboard is opened, so leaving here has nothing to close.
      if (GetStyle() & ES_READONLY) break;
      if (!::OpenClipboard(m_hWnd)) break;
      const BOOL read = ClipboardReadUnicodeText(text);
      ::CloseClipboard();
      if (read) ReplaceSel(text, TRUE);
      break;
    }
    case ID_MENU_DELETE:
      SendMessage(WM_CLEAR);
      break;
    case ID_MENU_SELECT_ALL:
      SetSel(0, -1);
      break;
    default:
      break;
  }
}

// OnLink runs inside the base class calls, so the flag is set only around the second one and
// cleared again afterwards.
void CMyRichEdit::OnLButtonDown(UINT nFlags, CPoint point) {
  // The control reports a link under the press on each pass; only the second one acts.
  m_bLinksActive = 0;
  CRichEditCtrl::OnLButtonDown(nFlags, point);
  m_bLinksActive = 1;
  CRichEditCtrl::OnLButtonDown(nFlags, point);
  m_bLinksActive = 0;
}

void CMyRichEdit::OnLink(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 1;
  const auto* link = reinterpret_cast<const ENLINK*>(pNMHDR);
  if (link->msg != WM_LBUTTONDOWN || !m_bLinksActive) return;
  SetSel(link->chrg.cpMin, link->chrg.cpMax);
  const CString text = GetSelText();
  CWaitCursor wait;
  if (text != kOpenWord) {
    CString address = text;
    address.Trim();
    if (CString start = address.Left(4); start.CompareNoCase(u"www.") == 0) address = u"http://" + address;
    if (IsWebAddress(address)) loom::ui::ShellOpen(address);
    return;
  }
  OpenTagLink();
}

// For the line "[视频] a.avi [打开]", m is 0 and o is 11. A press on the link selects from 12, so k is
// 12 and lies between 11 and 17. The text from 0 to 11, cut after its "]" and trimmed, is "a.avi".
// The name comes from the line itself, not the upper-cased copy, and so keeps its case.
void CMyRichEdit::OpenTagLink() {
  long selStart = 0, selEnd = 0;
  GetSel(selStart, selEnd);
  const int lineNumber = LineFromCharOf(static_cast<int>(selStart));
  if (lineNumber < 0 || lineNumber >= GetLineCount()) return;
  const int lineStart = LineIndexOf(lineNumber);
  const int lineLength = LineLengthOf(lineStart);
  CString all;
  GetWindowText(all);
  all.Remove(u'\r');
  const CString line = all.Mid(lineStart, lineLength + 1);
  CString upper = line;
  upper.MakeUpper();
  int m = -1;
  for (const char16_t* tag : kTypeTags) {
    m = upper.Find(tag);
    if (m >= 0) break;
  }
  const int o = line.Find(kOpenTag);
  const int k = std::min(static_cast<int>(selStart) - lineStart, lineLength);
  if (m < 0 || o < m || !(o < k && k < o + 6)) return;
  CString name = line.Mid(m, o - m);
  name = name.Mid(name.Find(u']') + 1);
  name.Trim();
  if (name.IsEmpty()) return;
  const CString failure = CString(u"请联系开发商，将文件名：") + name + u" 复制到下面目录中：\n" + m_strLinkFolder;
  if (!IsSafeLinkFileName(name) || !loom::ui::ShellOpen(m_strLinkFolder + u"\\" + name)) AfxMessageBox(failure);
}
