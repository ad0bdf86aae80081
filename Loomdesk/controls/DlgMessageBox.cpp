/*
 * Builds modal message boxes at run time from the MB_* bits in m_nType. The constructor registers
 * templates without controls, OnInitDialog creates the text and the buttons, and LayOut places
 * them. A clicked button, a close and a test's answer all end in EndWith, which keeps the answer
 * in m_nResult. Creation, command handling and the close answer read the same button table, so
 * they agree on the ids. The list form differs in its caption and in the text it builds from a
 * header and lines.
 */
#include "DlgMessageBox.h"

#include <glog/logging.h>

#include "DialogTemplate.h"
#include "Gdi.h"
#include "ModalHook.h"

IMPLEMENT_DYNAMIC(CDlgMessageBox, CDialogExMid)
IMPLEMENT_DYNAMIC(CDlgMessageList, CDlgMessageBox)

namespace {

constexpr int kTextId = 1001;
constexpr int kMargin = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 28;
constexpr int kButtonGap = 10;

// Registers an id once; later boxes find it and return. The control list stays empty because the
// buttons depend on m_nType, which is not known yet.
void RegisterBoxTemplate(UINT id, int cx, int cy) {
  if (loom::ui::FindDialogTemplate(id)) return;
  loom::ui::RegisterDialogTemplate(
      {id, CString(), cx, cy, loom::ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
}

}  // namespace

std::vector<std::pair<int, CString>> MessageBoxButtons(UINT nType) {
  // The mask drops the icon bits: MB_YESNO | MB_ICONQUESTION is 0x24, and 0x24 & 0x0F leaves 4,
  // MB_YESNO. MB_OK and unlisted types take the default branch, so the result is never empty and
  // callers may use front() and back() unchecked.
  switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{IDOK, u"确定"}, {IDCANCEL, u"取消"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, u"中止"}, {IDRETRY, u"重试"}, {IDIGNORE, u"忽略"}};
    case MB_YESNOCANCEL:
      return {{IDYES, u"是"}, {IDNO, u"否"}, {IDCANCEL, u"取消"}};
    case MB_YESNO:
      return {{IDYES, u"是"}, {IDNO, u"否"}};
    case MB_RETRYCANCEL:
      return {{IDRETRY, u"重试"}, {IDCANCEL, u"取消"}};
    default:
      return {{IDOK, u"确定"}};
  }
}

int MessageBoxCloseAnswer(UINT nType) {
  const auto buttons = MessageBoxButtons(nType);
  for (const auto& [id, text] : buttons) {
    if (id == IDCANCEL) return IDCANCEL;
  }
  // Without a Cancel button the last one answers: MB_YESNO gives IDNO, MB_ABORTRETRYIGNORE gives
  // IDIGNORE.
  return buttons.back().first;
}

BEGIN_MESSAGE_MAP(CDlgMessageBox, CDialogExMid)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CDlgMessageBox::CDlgMessageBox(CWnd* pParent) : CDlgMessageBox(IDD_MESSAGE_BOX, pParent) {}

CDlgMessageBox::CDlgMessageBox(UINT nIDTemplate, CWnd* pParent) : CDialogExMid(nIDTemplate, pParent) {
  RegisterBoxTemplate(IDD_MESSAGE_BOX, 260, 96);
  RegisterBoxTemplate(IDD_MESSAGE_LIST, 280, 170);
  m_bKeepCtrlValues = FALSE;
}

BOOL CDlgMessageBox::OnInitDialog() {
  CDialogExMid::OnInitDialog();
  SetWindowText(m_strCaption);
  // The 10 by 10 rectangle is a placeholder until LayOut runs. BodyText is virtual, so the list
  // form supplies its joined lines here.
  m_text.Create(BodyText(), WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, 10, 10), this, kTextId);
  m_buttons.clear();
  for (const auto& [id, text] : MessageBoxButtons(m_nType)) {
    auto button = std::make_unique<CButton>();
    // m_buttons is still empty for the first button alone, which makes that one the default
    // button.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (m_buttons.empty() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    // The answer id doubles as the control id, so the WM_COMMAND of a click carries the answer
    // itself.
    button->Create(text, style, CRect(0, 0, kButtonWidth, kButtonHeight), this, static_cast<UINT>(id));
    m_buttons.push_back(std::move(button));
  }
  LayOut();
  if (!m_buttons.empty()) m_buttons.front()->SetFocus();

  // A test answers here, as it would answer the platform's message box.
  loom::ui::ModalRequest request;
  request.kind = loom::ui::ModalKind::MessageBox;
  request.className = CString(GetRuntimeClass()->m_lpszClassName);
  request.templateId = m_nIDTemplate;
  request.caption = m_strCaption;
  request.text = BodyText();
  request.style = m_nType;
  request.window = this;
  request.widget = GetWidget();
  loom::ui::ModalAnswer answer;
  if (loom::ui::AskModalResponder(request, answer, MessageBoxButtons(m_nType).front().first)) {
    // A test may work the box itself (press one of its buttons) first.
    const int pressed = answer.act ? answer.act(*this) : 0;
    // If act pressed a button, OnCommand has already ended the box and it must not be ended again.
    // A zero from act means it gave no answer, and answer.result is used.
    if (!m_bEnded) EndWith(pressed ? pressed : answer.result);
  }
  // FALSE tells the dialog manager that the focus was set here; TRUE would let it choose the focus
  // itself.
  return FALSE;
}

void CDlgMessageBox::LayOut() {
  CRect client;
  GetClientRect(&client);
  const int buttonsTop = client.bottom - kMargin - kButtonHeight;
  // The extra 40 pixels leave room for the 30-pixel icon that OnPaint draws at the margin.
  m_text.MoveWindow(kMargin + 40, kMargin, client.Width() - 2 * kMargin - 40, buttonsTop - 2 * kMargin);
  // Right-aligns the row; the last gap is added back because no button follows it. With a width of
  // 300 and two buttons, x is 300 - 16 - 188 + 10 = 106, so the second button ends at 284, one
  // margin from the edge.
  int x = client.right - kMargin - static_cast<int>(m_buttons.size()) * (kButtonWidth + kButtonGap) + kButtonGap;
  for (auto& button : m_buttons) {
    button->MoveWindow(x, buttonsTop, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kButtonGap;
  }
}

void CDlgMessageBox::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, RGB(255, 255, 255));
  // The icon: a round mark in the colour of the MB_ICON* kind.
  COLORREF colour = 0;
  CString mark;
  switch (m_nType & MB_ICONMASK) {
    case MB_ICONHAND:
      colour = RGB(214, 48, 49);
      mark = u"×";
      break;
    case MB_ICONQUESTION:
      colour = RGB(41, 128, 185);
      mark = u"?";
      break;
    case MB_ICONWARNING:
      colour = RGB(230, 150, 20);
      mark = u"!";
      break;
    case MB_ICONINFORMATION:
      colour = RGB(41, 128, 185);
      mark = u"i";
      break;
    default:
      // No icon bits: the white background is all that is painted.
      return;
  }
  CBrush brush(colour);
  CBrush* old = dc.SelectObject(&brush);
  dc.Ellipse(kMargin, kMargin, kMargin + 30, kMargin + 30);
  // The brush must leave the DC before it is destroyed at the end of this method.
  dc.SelectObject(old);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect markRect(kMargin, kMargin, kMargin + 30, kMargin + 30);
  dc.DrawText(mark, &markRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Takes clicks only for ids this box shows. Other commands go to the base, such as the IDCANCEL
// that Escape sends to a Yes/No box, which reaches OnCancel.
BOOL CDlgMessageBox::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  for (const auto& [answer, text] : MessageBoxButtons(m_nType)) {
    if (answer == id && HIWORD(wParam) == BN_CLICKED) {
      EndWith(id);
      return TRUE;
    }
  }
  return CDialogExMid::OnCommand(wParam, lParam);
}

void CDlgMessageBox::OnCancel() { EndWith(MessageBoxCloseAnswer(m_nType)); }

void CDlgMessageBox::EndWith(int nResult) {
  m_bEnded = true;
  m_nResult = nResult;
  EndDialog(nResult);
}

CDlgMessageList::CDlgMessageList(CWnd* pParent) : CDlgMessageBox(IDD_MESSAGE_LIST, pParent) {}

CString CDlgMessageList::CaptionOfType(int nMsgType) {
  switch (nMsgType) {
    case 1:
      return u"警告";
    case 2:
      return u"错误";
    default:
      return u"提示";
  }
}

BOOL CDlgMessageList::OnInitDialog() {
  // The caption must be set before the base call, which copies it to the window title.
  m_strCaption = CaptionOfType(m_nMsgType);
  // A list that asks (Yes and No, OK and Cancel) is a question, not an error.
  const UINT buttons = m_nType & MB_TYPEMASK;
  // Type 2 with MB_YESNO is captioned 警告, while type 2 with MB_OK keeps 错误.
  if (buttons != MB_OK && m_strCaption == CString(u"错误")) m_strCaption = u"警告";
  return CDlgMessageBox::OnInitDialog();
}

CString CDlgMessageList::BodyText() const {
  CString text = m_strHeader;
  for (const CString& line : m_lines) {
    // The break goes in only between texts, so an empty header leaves no blank first line. Header
    // "A" with lines "b" and "c" gives "A\nb\nc".
    if (!text.IsEmpty()) text += u"\n";
    text += line;
  }
  return text;
}
