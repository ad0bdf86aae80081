// Rich edits: read-only or editable text whose addresses and marked ranges show as links.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <algorithm>
#include <utility>
#include <vector>

#include "Controls.h"
#include "ControlsEx.h"
#include "Controls_p.h"
#include "GdiQt.h"
#include "RichEdit.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace loom::ui {

namespace {

using Range = std::pair<int, int>;

// The line of a character and where a line starts, in the text with "\n" breaks.
int LineOf(const QString& text, int index) {
  index = std::clamp(index, 0, static_cast<int>(text.size()));
  return static_cast<int>(QStringView(text).left(index).count(u'\n'));
}

int LineStart(const QString& text, int line) {
  if (line == 0) return 0;
  int at = 0;
  for (int l = 0; l < line; ++l) {
    at = static_cast<int>(text.indexOf(u'\n', at));
    if (at < 0) return -1;
    ++at;
  }
  return at;
}

// The text lives in plain, and the document is a rendering of it. Show() builds the document from
// plain, marks and links; TypedChange() goes the other way after an edit by the user. Both
// directions rely on a character having the same index in plain and in the document, so a line
// break must be one character in each. Code that changes plain, marks or links has to call Show()
// afterwards.
class RichEditWidget : public QTextBrowser {
 public:
  explicit RichEditWidget(QWidget* parent) : QTextBrowser(parent) {
    // A clicked link must reach LinkReleased through anchorClicked; with this on, the browser
    // would try to load the "link:" address as a new page in place of the text.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkReleased(url); });
    // The signal also fires when Show() fills the document; TypedChange() tells the two cases
    // apart by the showing flag.
    connect(this, &QTextEdit::textChanged, this, [this] { TypedChange(); });
  }

  QString plain;             // the text as set, without link markup
  bool links = false;        // addresses show as links
  std::vector<Range> marks;  // ranges given the link effect
  // Kept here because a new rendering loses the block formats and Show() has to apply it again; 0
  // leaves the line height alone.
  int lineHeightPercent = 0;
  // True while this class itself changes the document, so that the change is not taken for typing.
  bool showing = false;
  QMouseEvent* press = nullptr;  // the left press being handled, for its one pass through the widget
  bool pressDone = false;

  // Renders plain with its links, keeping the selection.
  void Show(int selStart = -1, int selEnd = -1) {
    showing = true;
    // Replacing the content resets the scroll position, so it is put back at the end. The
    // replacement also clears the document's undo history.
    const int vscroll = verticalScrollBar()->value();
    const std::vector<Range> ranges = LinkRanges();
    if (ranges.empty()) {
      setPlainText(plain);
    } else {
      QString html;
      int last = 0;
      for (const Range& r : ranges) {
        html += plain.mid(last, r.first - last).toHtmlEscaped();
        // The range is written into the address, such as "link:4-9", for LinkReleased to read
        // back. The link's text is filled in last, so a "%1" inside it is not mistaken for a
        // placeholder.
        html += QStringLiteral("<a href=\"link:%1-%2\">%3</a>")
                    .arg(r.first)
                    .arg(r.second)
                    .arg(plain.mid(r.first, r.second - r.first).toHtmlEscaped());
        last = r.second;
      }
      html += plain.mid(last).toHtmlEscaped();
      // Comes after the escaping, which would otherwise turn the tags into visible text. A <br> is
      // one character in the document, as "\n" is in plain, so the indexes still agree.
      html.replace(u'\n', QStringLiteral("<br>"));
      // Blanks stay as typed, so the document's characters are the text's.
      setHtml(QStringLiteral("<p style=\"white-space:pre-wrap; margin:0\">") + html + QStringLiteral("</p>"));
    }
    ApplyLineHeight();
    if (selStart >= 0) {
      QTextCursor c = textCursor();
      const int length = static_cast<int>(plain.size());
      // selStart is the anchor and selEnd the moving end, so a selection made backwards stays
      // backwards. Without a selEnd there is just a caret.
      c.setPosition(std::clamp(selStart, 0, length));
      c.setPosition(std::clamp(selEnd < 0 ? selStart : selEnd, 0, length), QTextCursor::KeepAnchor);
      setTextCursor(c);
    }
    // Done after the cursor is set, because setting it can scroll the view to the caret.
    verticalScrollBar()->setValue(vscroll);
    showing = false;
  }

  void ApplyLineHeight() {
    if (lineHeightPercent <= 0) return;
    // Show() calls this with the flag already set, EM_SETPARAFORMAT without it. Restoring the
    // former value instead of false keeps Show()'s guard up until it has finished.
    const bool was = showing;
    showing = true;
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setLineHeight(lineHeightPercent, QTextBlockFormat::ProportionalHeight);
    all.mergeBlockFormat(f);
    showing = was;
  }

  // The link that holds a point of the widget, as a character range.
  bool LinkAt(QPoint widgetPoint, Range& range) const {
    // Callers give points relative to the widget, while anchorAt and cursorForPosition expect them
    // relative to the viewport inside its frame.
    const QPoint p = viewport()->mapFrom(this, widgetPoint);
    const QString href = anchorAt(p);
    if (href.isEmpty()) return false;
    const int at = cursorForPosition(p).position();
    // Runs of fragments of that link in the line; the run the point is in, or ends at.
    std::vector<Range> runs;
    bool lastLink = false;
    const QTextBlock block = document()->findBlock(at);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const bool link = f.charFormat().isAnchor() && f.charFormat().anchorHref() == href;
      // Differences in format can split one link into several fragments. Pieces that touch and
      // share the address are joined: 4-6 and 6-9 become 4-9.
      if (link && lastLink && runs.back().second == f.position()) {
        runs.back().second = f.position() + f.length();
      } else if (link) {
        runs.emplace_back(f.position(), f.position() + f.length());
      }
      lastLink = link;
    }
    for (const Range& r : runs) {
      if (r.first <= at && at < r.second) {
        range = r;
        return true;
      }
    }
    // cursorForPosition picks the nearest gap between characters. On the right half of the last
    // letter of link 4-9 that is 9, which lies outside the half-open range tested above, so the
    // end is accepted here.
    for (const Range& r : runs) {
      if (at == r.second) {
        range = r;
        return true;
      }
    }
    return false;
  }

  // Tells the parent which mouse message hit which characters; cpMax is the index just behind the
  // link's last character.
  void NotifyLink(UINT mouseMessage, Range range) {
    WithState(this, [&](WndState& s) {
      ENLINK link{};
      link.nmhdr.code = EN_LINK;
      link.msg = mouseMessage;
      link.chrg.cpMin = range.first;
      link.chrg.cpMax = range.second;
      NotifyParent(s, link.nmhdr);
    });
  }

  // The selection gets (or loses) the link effect.
  BOOL SetSelectionLink(bool link) {
    const QTextCursor c = textCursor();
    const int start = c.selectionStart(), end = c.selectionEnd();
    // Without a selection there is nothing to mark, which counts as success.
    if (start == end) return TRUE;
    std::vector<Range> kept;
    for (const Range& m : marks) {
      // A mark that overlaps the selection is dropped whole. With a mark at 0-5 and the selection
      // 3-8, linking leaves 3-8 as the mark and 0-3 becomes ordinary text. Marks that merely touch
      // the selection stay.
      if (m.second <= start || m.first >= end) kept.push_back(m);
    }
    if (link) kept.emplace_back(start, end);
    marks = std::move(kept);
    Show(c.anchor(), c.position());
    return TRUE;
  }

  // The widget's own processing of the left press, once per press.
  void BasePress() {
    // The adapter calls this for WM_LBUTTONDOWN. When the message did not come from a mouse press
    // in this widget, press is null and there is no Qt event to process; pressDone stops a second
    // pass if a handler lets the default processing run twice.
    if (press && !pressDone) {
      pressDone = true;
      QTextBrowser::mousePressEvent(press);
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const WndState* s = StateOfWidget(this);
    // Without a window behind the widget there is no one to send the message to, and the other
    // buttons have no message here, so Qt handles these presses directly.
    if (!s || !s->wnd || (e->button() != Qt::LeftButton && e->button() != Qt::RightButton)) {
      QTextBrowser::mousePressEvent(e);
      return;
    }
    // The press goes through the window's handlers; its default processing runs the widget's.
    const QPoint p = viewport()->mapToParent(e->position().toPoint());
    const HWND hwnd = s->hwnd;
    const bool left = e->button() == Qt::LeftButton;
    // A handler can run its own event loop, for a menu or a dialog, and another press can arrive
    // before this one returns. The outer press is therefore saved and put back afterwards.
    QMouseEvent* outer = press;
    const bool outerDone = pressDone;
    // A right press leaves this null, so BasePress() cannot replay an earlier left press during
    // it.
    press = left ? e : nullptr;
    pressDone = false;
    const WPARAM keys =
        (e->buttons() & Qt::LeftButton ? MK_LBUTTON : 0) | (e->buttons() & Qt::RightButton ? MK_RBUTTON : 0);
    ::SendMessage(hwnd, left ? WM_LBUTTONDOWN : WM_RBUTTONDOWN, keys,
                  MAKELPARAM(static_cast<short>(p.x()), static_cast<short>(p.y())));
    press = outer;
    pressDone = outerDone;
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    // Accepted so that Qt does not offer the event to the parent widget as well; the window
    // message, with its point in screen coordinates, takes its place.
    e->accept();
    WithState(this, [&](WndState& s) {
      ::SendMessage(s.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(s.hwnd),
                    MAKELPARAM(static_cast<short>(e->globalPos().x()), static_cast<short>(e->globalPos().y())));
    });
  }
  void insertFromMimeData(const QMimeData* source) override {
    // Pasted and dropped content both pass through here. Formatted content would bring in foreign
    // styles, and its anchors would become marks in TypedChange().
    if (source && source->hasText()) insertPlainText(source->text());
  }

 private:
  // Collects what Show() turns into links, sorted and free of overlaps. Show() copies the text
  // between the ranges in one pass from left to right, so an overlap would write characters twice.
  std::vector<Range> LinkRanges() const {
    std::vector<Range> ranges = marks;
    if (links) {
      // An address runs up to the next blank, angle bracket or double quote, so punctuation right
      // behind it is part of the link.
      static const QRegularExpression url(QStringLiteral(R"((https?://|www\.|file:)[^\s<>"]+)"));
      auto it = url.globalMatch(plain);
      while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        ranges.emplace_back(static_cast<int>(m.capturedStart()), static_cast<int>(m.capturedEnd()));
      }
    }
    std::sort(ranges.begin(), ranges.end());
    std::vector<Range> merged;
    const int length = static_cast<int>(plain.size());
    for (Range r : ranges) {
      // Cuts ranges to the present text; one that ends up empty is left out.
      r.first = std::clamp(r.first, 0, length);
      r.second = std::clamp(r.second, 0, length);
      if (r.first >= r.second) continue;
      // Overlapping ranges become one: 2-8 and 5-12 give 2-12. Ranges that just touch, such as 2-5
      // and 5-9, stay two links.
      if (!merged.empty() && r.first < merged.back().second) {
        merged.back().second = std::max(merged.back().second, r.second);
      } else {
        merged.push_back(r);
      }
    }
    return merged;
  }

  // What the user typed, pasted or undid: the document is the text now, its links the marks.
  void TypedChange() {
    if (showing) return;
    plain = toPlainText();
    // The marks are read back from the document's anchors, whose positions Qt has already moved
    // along with the edit. Addresses that were shown as links become marks this way too. Nothing
    // is rendered here, so an address just typed turns into a link at the next Show() with links
    // on.
    marks.clear();
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (f.charFormat().isAnchor()) marks.emplace_back(f.position(), f.position() + f.length());
      }
    }
    WithState(this, [](WndState& s) { NotifyParent(s, EN_CHANGE); });
  }

  // anchorClicked comes when the button is released, so this reports the second half of a click;
  // the adapter reports the press. For "link:4-9" the path is "4-9", which gives 4 and 9.
  void LinkReleased(const QUrl& url) {
    const QStringList range = url.path().split(u'-');
    NotifyLink(WM_LBUTTONUP, {range.value(0).toInt(), range.value(1).toInt()});
  }
};

// Turns window messages into calls on the RichEditWidget. Line and index queries count in plain,
// where a break is one character, while Text() hands out breaks as two, so offsets into that text
// are larger after the first line.
class RichEditAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* r = dynamic_cast<RichEditWidget*>(s.widget);
    if (!r) return false;
    // A -1 arrives as a huge unsigned number; narrowing it to int makes it negative again, which
    // the line messages test for.
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
      case WM_LBUTTONDOWN: {
        // The widget goes first, so the caret and selection are already where the click puts them
        // when the parent hears about the link.
        r->BasePress();
        Range range;
        if (r->LinkAt(QPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))), range))
          r->NotifyLink(WM_LBUTTONDOWN, range);
        result = 0;
        return true;
      }
      case EM_LINEFROMCHAR:
        result = LineOf(r->plain, index < 0 ? r->textCursor().selectionStart() : index);
        return true;
      case EM_LINEINDEX:
        result = LineStart(r->plain, index < 0 ? LineOf(r->plain, r->textCursor().selectionStart()) : index);
        return true;
      case EM_LINELENGTH: {
        const int start = LineStart(r->plain, LineOf(r->plain, index < 0 ? r->textCursor().selectionStart() : index));
        const qsizetype end = start < 0 ? start : r->plain.indexOf(u'\n', start);
        // The break is not counted. In "ab\ncde", index 0 gives 2 - 0 = 2; index 4 is on the last
        // line, which starts at 3 and has no break, so the text's size ends it: 6 - 3 = 3.
        result = start < 0 ? 0 : (end < 0 ? r->plain.size() : end) - start;
        return true;
      }
      case EM_SETCHARFORMAT: {
        const auto* cf = reinterpret_cast<const CHARFORMAT2*>(lParam);
        // Without CFM_LINK in the mask nothing changes and the result is 0.
        result = cf && (cf->dwMask & CFM_LINK) ? r->SetSelectionLink((cf->dwEffects & CFE_LINK) != 0) : 0;
        return true;
      }
      case EM_SETPARAFORMAT: {
        const auto* pf = reinterpret_cast<const PARAFORMAT2*>(lParam);
        if (!pf || !(pf->dwMask & PFM_LINESPACING)) {
          result = 0;
          return true;
        }
        // Twentieths of a line times 5 are percent: 26 becomes 130. Other rules, and a spacing of
        // zero or less, give 100.
        r->lineHeightPercent =
            pf->bLineSpacingRule == 5 && pf->dyLineSpacing > 0 ? static_cast<int>(pf->dyLineSpacing * 5) : 100;
        r->ApplyLineHeight();
        result = 1;
        return true;
      }
      case EM_CANUNDO:
        result = !r->isReadOnly() && r->document()->isUndoAvailable();
        return true;
      case EM_CANPASTE:
        result = !r->isReadOnly() && r->canPaste();
        return true;
      case WM_UNDO:
      case EM_UNDO:
        if (!r->isReadOnly()) r->undo();
        result = 1;
        return true;
      case WM_CUT:
        if (!r->isReadOnly()) r->cut();
        return true;
      case WM_COPY:
        r->copy();
        return true;
      case WM_PASTE:
        if (!r->isReadOnly()) r->paste();
        return true;
      case WM_CLEAR:
        if (!r->isReadOnly()) r->textCursor().removeSelectedText();
        return true;
      default:
        return false;
    }
  }
  QString Text(const WndState& s) const override {
    auto* r = dynamic_cast<RichEditWidget*>(s.widget);
    // The replacement works on a copy; plain itself must keep its single "\n" breaks.
    return r ? QString(r->plain).replace(u'\n', QStringLiteral("\r\n")) : s.text;
  }
  void SetText(WndState& s, const QString& text) override {
    if (auto* r = dynamic_cast<RichEditWidget*>(s.widget)) {
      // A "\r" left in here would make plain longer than the document and shift the links behind
      // it.
      r->plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      r->marks.clear();
      r->Show();
      // Show() suppresses TypedChange(), so the parent has to be told of the new text here.
      NotifyParent(s, EN_CHANGE);
    }
  }
  bool HasOwnContextMenu() const override { return false; }
  bool WantsReturn(const WndState& s) const override { return (s.style & ES_MULTILINE) != 0; }
};

}  // namespace

CreatedControl CreateRichEditWidget(const QString& text, DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* r = new RichEditWidget(parent);
  r->setReadOnly(style & ES_READONLY);
  r->plain = text;
  r->Show();
  c.widget = r;
  c.adapter = std::make_unique<RichEditAdapter>();
  return c;
}

}  // namespace loom::ui

using loom::ui::As;
using loom::ui::ControlClass;
using loom::ui::FromQt;
using loom::ui::ToQt;
using RichEditWidget = loom::ui::RichEditWidget;

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::RichEdit, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
  auto* r = As<RichEditWidget>(this);
  const DWORD old = GetEventMask();
  if (r) {
    // The mask is kept as a property of the widget; GetEventMask() reads 0 until one has been set.
    r->setProperty("loomEventMask", static_cast<uint>(dwEventMask));
    // Asking for link notifications also turns on the detection of addresses. Clearing the flag
    // later does not turn it off again.
    if (dwEventMask & ENM_LINK) SetAutoURLDetect(TRUE);
  }
  return old;
}
DWORD CRichEditCtrl::GetEventMask() const {
  auto* r = As<RichEditWidget>(this);
  return r ? r->property("loomEventMask").toUInt() : 0;
}
BOOL CRichEditCtrl::SetAutoURLDetect(BOOL bEnable) {
  auto* r = As<RichEditWidget>(this);
  if (!r) return FALSE;
  r->links = bEnable != FALSE;
  const QTextCursor c = r->textCursor();
  // Renders again so that addresses gain or lose their links at once, with the selection kept.
  r->Show(c.anchor(), c.position());
  return TRUE;
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
  auto* r = As<RichEditWidget>(this);
  if (!r) return FALSE;
  r->setReadOnly(bReadOnly);
  return TRUE;
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  auto* r = As<RichEditWidget>(this);
  if (!r) return;
  QTextCursor c = r->textCursor();
  const int length = static_cast<int>(r->plain.size());
  c.setPosition(std::clamp(static_cast<int>(nStartChar), 0, length));
  // A negative end means the end of the text, so 0 and -1 select everything.
  c.setPosition(nEndChar < 0 ? length : std::clamp(static_cast<int>(nEndChar), 0, length), QTextCursor::KeepAnchor);
  r->setTextCursor(c);
}
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  auto* r = As<RichEditWidget>(this);
  nStartChar = r ? r->textCursor().selectionStart() : 0;
  nEndChar = r ? r->textCursor().selectionEnd() : 0;
}
// Changes plain and renders it again instead of inserting at the cursor, so that the marks can be
// moved along with the text. The second argument is not used.
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  auto* r = As<RichEditWidget>(this);
  if (!r) return;
  QTextCursor c = r->textCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  const QString text = ToQt(lpszNewText).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // How far the text behind the selection moves: replacing 4-7 with two characters gives -1, and a
  // mark at 10-15 becomes 9-14.
  const int delta = static_cast<int>(text.size()) - (end - start);
  r->plain.replace(start, end - start, text);
  // Links after the change move with it; a link the change cuts into is gone.
  std::vector<std::pair<int, int>> kept;
  for (auto m : r->marks) {
    if (m.second <= start) {
      kept.push_back(m);
    } else if (m.first >= end) {
      kept.emplace_back(m.first + delta, m.second + delta);
    }
  }
  r->marks = std::move(kept);
  const int caret = start + static_cast<int>(text.size());
  r->Show(caret, caret);
  loom::ui::WithState(r, [](loom::ui::WndState& s) { loom::ui::NotifyParent(s, EN_CHANGE); });
}
CString CRichEditCtrl::GetSelText() const {
  long s = 0, e = 0;
  GetSel(s, e);
  return GetTextRange(static_cast<int>(s), static_cast<int>(e));
}
CString CRichEditCtrl::GetTextRange(int nFirst, int nLast) const {
  auto* r = As<RichEditWidget>(this);
  if (!r) return CString();
  if (nLast < 0) nLast = static_cast<int>(r->plain.size());
  // The count is held at 0 or more because mid() takes a negative one as "up to the end"; a range
  // that ends before it starts gives an empty text.
  return FromQt(r->plain.mid(nFirst, std::max(0, nLast - nFirst)));
}
long CRichEditCtrl::GetTextLength() const {
  auto* r = As<RichEditWidget>(this);
  // Counts a break as one character, so this is shorter than the text with "\r\n" breaks that the
  // adapter's Text() returns.
  return r ? static_cast<long>(r->plain.size()) : 0;
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
  auto* r = As<RichEditWidget>(this);
  if (!r) return 0;
  QPalette p = r->palette();
  const COLORREF old = ColorRefFromQColor(p.color(QPalette::Base));
  p.setColor(QPalette::Base, bSysColor ? QApplication::palette().color(QPalette::Base) : QColorFromColorRef(cr));
  r->setPalette(p);
  return old;
}
void CRichEditCtrl::LimitText(long nChars) { (void)nChars; }
int CRichEditCtrl::GetLineCount() const {
  auto* r = As<RichEditWidget>(this);
  // An empty text still has one line.
  return r ? static_cast<int>(r->plain.count(u'\n')) + 1 : 0;
}
