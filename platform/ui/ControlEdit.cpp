// Edits: single and multi line, password, read-only, number-only, limit, cue banner.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "Controls.h"
#include "Controls_p.h"

// Runs Win32 edit messages on a QLineEdit or, with ES_MULTILINE, on a QPlainTextEdit.
// CreateEditWidget chooses between them once and connects the change signals; CEdit's methods then
// send messages that EditAdapter carries out on whichever widget it finds. Text crosses this
// border with CR LF line ends and is kept with LF inside the multi-line widget. The adapter's own
// state is the text limit; the rest lives in the widget and in the window's style.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace loom::ui {

namespace {

// The edit control keeps line ends as CR LF.
QString ToCrLf(QString text) { return text.replace(u'\n', QStringLiteral("\r\n")); }
QString FromCrLf(QString text) {
  // Pairs go first: if lone CRs were replaced before them, "a\r\nb" would become "a\n\nb", with an
  // empty line in between.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text.replace(u'\r', u'\n');
}

class EditAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* line = qobject_cast<QLineEdit*>(s.widget);
    auto* multi = qobject_cast<QPlainTextEdit*>(s.widget);
    // Past this point exactly one of the two pointers is set, which the branches below rely on
    // when they use multi without a test.
    if (!line && !multi) return false;
    switch (message) {
      case EM_SETSEL: {
        int start = static_cast<int>(static_cast<std::intptr_t>(wParam));
        int end = static_cast<int>(lParam);
        const int length = static_cast<int>(Text(s).size());
        if (start < 0) {  // no selection, caret stays
          if (line) line->deselect();
          if (multi) {
            QTextCursor c = multi->textCursor();
            c.clearSelection();
            multi->setTextCursor(c);
          }
          result = 0;
          return true;
        }
        // An end of -1 means the end of the text: on a single-line "hello", (0, -1) becomes a
        // selection of 5 characters from 0. The end is settled before the start is cut to the
        // length.
        if (end < 0 || end > length) end = length;
        start = std::min(start, length);
        if (line) {
          line->setSelection(start, end - start);
        } else {
          // textCursor() returns a copy, so the change shows only after setTextCursor(). The
          // anchor stays at the start and the caret goes to the end.
          QTextCursor c = multi->textCursor();
          c.setPosition(start);
          c.setPosition(end, QTextCursor::KeepAnchor);
          multi->setTextCursor(c);
        }
        result = 0;
        return true;
      }
      case EM_GETSEL: {
        int start = 0, end = 0;
        if (line) {
          // With nothing selected QLineEdit gives -1 as the selection start, so the caret position
          // serves for both ends.
          start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
          end = line->hasSelectedText() ? line->selectionEnd() : start;
        } else {
          QTextCursor c = multi->textCursor();
          start = c.selectionStart();
          end = c.selectionEnd();
        }
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
        result = MAKELRESULT(start, end);
        return true;
      }
      case EM_REPLACESEL: {
        const QString text = ToQt(reinterpret_cast<LPCTSTR>(lParam));
        if (line) {
          // Replaces the selection and obeys the line edit's own maximum length and validator.
          line->insert(text);
        } else {
          // The limit holds for what is typed or inserted into a multi-line edit too.
          QString insert = FromCrLf(text);
          if (limit > 0) {
            const QTextCursor c = multi->textCursor();
            // The selected characters are about to go, so they do not count. With limit 10, 8
            // characters and 3 of them selected, 5 are kept and 5 new ones fit.
            const int kept = multi->toPlainText().size() - (c.selectionEnd() - c.selectionStart());
            // The text may already be longer than the limit, as SetText does not check it; the
            // room left is then 0, not negative.
            insert.truncate(std::max(0, limit - kept));
          }
          multi->insertPlainText(insert);
        }
        result = 0;
        return true;
      }
      case EM_LIMITTEXT:
        // Kept here because QPlainTextEdit has no maximum length of its own. A line edit gets it
        // directly, and text already longer is cut.
        limit = static_cast<int>(wParam);
        if (line) line->setMaxLength(limit > 0 ? limit : 32767);
        result = 0;
        return true;
      case EM_GETLIMITTEXT:
        result = limit > 0 ? limit : 30000;
        return true;
      case EM_SETREADONLY:
        if (line) line->setReadOnly(wParam != 0);
        if (multi) multi->setReadOnly(wParam != 0);
        // The style must follow the widget, because StyleChanged sets read-only again from this
        // bit.
        s.style = wParam ? (s.style | ES_READONLY) : (s.style & ~ES_READONLY);
        result = TRUE;
        return true;
      case EM_SETCUEBANNER:
        // Qt shows the placeholder as long as the edit is empty, focused or not, so the flag in
        // wParam is not used.
        if (line) line->setPlaceholderText(ToQt(reinterpret_cast<LPCTSTR>(lParam)));
        if (multi) multi->setPlaceholderText(ToQt(reinterpret_cast<LPCTSTR>(lParam)));
        result = TRUE;
        return true;
      case EM_SETPASSWORDCHAR:
        // Only zero or non-zero counts: the mask character is the style's choice, not the one
        // passed. Multi-line edits are left as they are.
        if (line) line->setEchoMode(wParam ? QLineEdit::Password : QLineEdit::Normal);
        result = 0;
        return true;
      case EM_GETLINECOUNT:
        // Counts paragraphs, so a long line wrapped over several rows is one.
        result = line ? 1 : multi->document()->blockCount();
        return true;
      case EM_GETMODIFY:
        result = line ? line->isModified() : multi->document()->isModified();
        return true;
      case EM_SETMODIFY:
        if (line) line->setModified(wParam != 0);
        if (multi) multi->document()->setModified(wParam != 0);
        result = 0;
        return true;
      case EM_LINESCROLL:
        if (multi) {
          // The vertical scroll bar of a QPlainTextEdit moves in lines, so the count is added as
          // it is; setValue() keeps the sum within the bar's range.
          multi->verticalScrollBar()->setValue(multi->verticalScrollBar()->value() + static_cast<int>(lParam));
        }
        result = TRUE;
        return true;
      case EM_SCROLLCARET:
        if (multi) multi->ensureCursorVisible();
        result = TRUE;
        return true;
      case EM_SETMARGINS:
        result = 0;
        return true;
      case EM_UNDO:
      case WM_UNDO:
        if (line) line->undo();
        if (multi) multi->undo();
        result = TRUE;
        return true;
      case WM_CUT:
        if (line) line->cut();
        if (multi) multi->cut();
        result = 0;
        return true;
      case WM_COPY:
        if (line) line->copy();
        if (multi) multi->copy();
        result = 0;
        return true;
      case WM_PASTE:
        if (line) line->paste();
        if (multi) multi->paste();
        result = 0;
        return true;
      case WM_CLEAR:
        if (line) line->del();
        if (multi) multi->textCursor().removeSelectedText();
        result = 0;
        return true;
      default:
        return false;
    }
  }
  QString Text(const WndState& s) const override {
    if (auto* line = qobject_cast<QLineEdit*>(s.widget)) return line->text();
    // Each line break counts as two characters here: "a", a break and "b" are 3 in the widget and
    // 4 for the caller.
    if (auto* multi = qobject_cast<QPlainTextEdit*>(s.widget)) return ToCrLf(multi->toPlainText());
    return s.text;
  }
  void SetText(WndState& s, const QString& text) override {
    if (auto* line = qobject_cast<QLineEdit*>(s.widget)) {
      line->setText(text);
      // setText() leaves the caret at the end; moving it back shows the beginning of a text wider
      // than the edit.
      line->setCursorPosition(0);
    }
    if (auto* multi = qobject_cast<QPlainTextEdit*>(s.widget)) multi->setPlainText(FromCrLf(text));
  }
  // Only read-only and password follow a later style change; alignment, digit filter and wrapping
  // are set at creation.
  void StyleChanged(WndState& s, DWORD) override {
    if (auto* line = qobject_cast<QLineEdit*>(s.widget)) {
      line->setReadOnly(s.style & ES_READONLY);
      line->setEchoMode((s.style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    }
    if (auto* multi = qobject_cast<QPlainTextEdit*>(s.widget)) multi->setReadOnly(s.style & ES_READONLY);
  }
  void FocusChanged(WndState& s, bool in) override { NotifyParent(s, in ? EN_SETFOCUS : EN_KILLFOCUS); }
  bool HasOwnContextMenu() const override { return true; }
  // Needs both styles; without ES_WANTRETURN a multi-line edit does not claim the Return key.
  bool WantsReturn(const WndState& s) const override { return (s.style & ES_MULTILINE) && (s.style & ES_WANTRETURN); }

  // 0 means that no limit is set.
  int limit = 0;
};

}  // namespace

CreatedControl CreateEditWidget(const QString& text, DWORD style, QWidget* parent) {
  CreatedControl c;
  c.adapter = std::make_unique<EditAdapter>();
  if (style & ES_MULTILINE) {
    auto* multi = new QPlainTextEdit(parent);
    // Set before the signal is connected, so the first text sends no EN_CHANGE.
    multi->setPlainText(FromCrLf(text));
    multi->setReadOnly(style & ES_READONLY);
    // Lines wrap at the widget's width unless one of the horizontal scrolling styles is given.
    multi->setLineWrapMode((style & WS_HSCROLL) || (style & ES_AUTOHSCROLL) ? QPlainTextEdit::NoWrap
                                                                            : QPlainTextEdit::WidgetWidth);
    multi->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next control instead of going into the text.
    multi->setTabChangesFocus(true);
    // textChanged also fires when the program changes the text, so an EN_CHANGE handler that sets
    // the text of the same edit is entered again.
    QObject::connect(multi, &QPlainTextEdit::textChanged, multi, [multi] {
      if (WndState* s = StateOfWidget(multi); s && s->wnd) {
        NotifyParent(*s, EN_UPDATE);
        NotifyParent(*s, EN_CHANGE);
      }
    });
    c.widget = multi;
  } else {
    auto* line = new QLineEdit(text, parent);
    line->setReadOnly(style & ES_READONLY);
    if (style & ES_PASSWORD) line->setEchoMode(QLineEdit::Password);
    if (style & ES_NUMBER) {
      // The pattern also accepts no digits at all, so the user can empty the field. The line edit
      // owns the validator.
      line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
    }
    if (style & ES_CENTER) line->setAlignment(Qt::AlignCenter);
    // Tested last, so ES_RIGHT wins if both alignment bits are set.
    if (style & ES_RIGHT) line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->setFrame(true);
    QObject::connect(line, &QLineEdit::textChanged, line, [line] {
      if (WndState* s = StateOfWidget(line); s && s->wnd) {
        NotifyParent(*s, EN_UPDATE);
        NotifyParent(*s, EN_CHANGE);
      }
    });
    c.widget = line;
  }
  return c;
}

}  // namespace loom::ui

using loom::ui::ControlClass;

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::Edit, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  (void)bNoScroll;
  // Widened with its sign, so that a start of -1 still reads as negative in EM_SETSEL and removes
  // the selection.
  SendMessage(EM_SETSEL, static_cast<WPARAM>(static_cast<std::intptr_t>(nStartChar)), nEndChar);
}
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The low word is the start, the high word the end, both signed: 0xFFFF0000 becomes (0, -1).
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
// Goes through pointers and so gets full values; the packed overload below has only 16 bits for
// each end.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD start = 0, end = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  nStartChar = static_cast<int>(start);
  nEndChar = static_cast<int>(end);
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  // A null pointer is replaced before sending, so the handler gets a real string.
  SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText ? lpszNewText : u""));
}
// 0 takes the limit away.
void CEdit::SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::SetReadOnly(BOOL bReadOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, bReadOnly)); }
BOOL CEdit::SetCueBanner(LPCTSTR lpszText, BOOL fDrawIfFocused) {
  return static_cast<BOOL>(SendMessage(EM_SETCUEBANNER, fDrawIfFocused, reinterpret_cast<LPARAM>(lpszText)));
}
// Reads the widget directly instead of sending a message; without a widget both casts fail and the
// result is empty.
CString CEdit::GetCueBanner() const {
  if (auto* line = qobject_cast<QLineEdit*>(GetWidget())) return loom::ui::FromQt(line->placeholderText());
  if (auto* multi = qobject_cast<QPlainTextEdit*>(GetWidget())) return loom::ui::FromQt(multi->placeholderText());
  return CString();
}
// 0 shows the text in clear again.
void CEdit::SetPasswordChar(TCHAR ch) { SendMessage(EM_SETPASSWORDCHAR, ch); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
// Only nLines has an effect; positive values scroll down, and the handler does not read nChars.
void CEdit::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, static_cast<WPARAM>(nChars), nLines); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, bModified); }
void CEdit::SetMargins(UINT nLeft, UINT nRight) { SendMessage(EM_SETMARGINS, 3, MAKELPARAM(nLeft, nRight)); }
// TRUE means the message was handled, not that there was something to undo.
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
