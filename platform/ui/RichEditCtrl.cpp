// Rich edits: read-only or editable text whose addresses may show as links.
#include <QApplication>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QTextCursor>

#include "ControlsEx.h"
#include "Controls_p.h"
#include "GdiQt.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

namespace loom::ui {

namespace {

class RichEditWidget : public QTextBrowser {
 public:
  explicit RichEditWidget(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(true);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { LinkClicked(url); });
  }

  QString plain;  // the text as set, without link markup
  bool links = false;

  void Show() {
    if (!links) {
      setPlainText(plain);
      return;
    }
    // Addresses in the text become links.
    static const QRegularExpression url(QStringLiteral(R"((https?://|www\.|file:)[^\s<>"]+)"));
    QString html;
    qsizetype last = 0;
    auto it = url.globalMatch(plain);
    while (it.hasNext()) {
      const QRegularExpressionMatch m = it.next();
      html += plain.mid(last, m.capturedStart() - last).toHtmlEscaped();
      html += QStringLiteral("<a href=\"link:%1-%2\">%3</a>")
                  .arg(m.capturedStart())
                  .arg(m.capturedEnd())
                  .arg(m.captured().toHtmlEscaped());
      last = m.capturedEnd();
    }
    html += plain.mid(last).toHtmlEscaped();
    html.replace(u'\n', QStringLiteral("<br>"));
    setHtml(html);
  }

 private:
  void LinkClicked(const QUrl& url) {
    const QStringList range = url.path().split(u'-');
    WithState(this, [&](WndState& s) {
      ENLINK link{};
      link.nmhdr.code = EN_LINK;
      link.msg = WM_LBUTTONUP;
      link.chrg.cpMin = range.value(0).toInt();
      link.chrg.cpMax = range.value(1).toInt();
      NotifyParent(s, link.nmhdr);
    });
  }
};

class RichEditAdapter : public ControlAdapter {
 public:
  QString Text(const WndState& s) const override {
    auto* r = dynamic_cast<RichEditWidget*>(s.widget);
    return r ? QString(r->plain).replace(u'\n', QStringLiteral("\r\n")) : s.text;
  }
  void SetText(WndState& s, const QString& text) override {
    if (auto* r = dynamic_cast<RichEditWidget*>(s.widget)) {
      r->plain = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      r->Show();
      NotifyParent(s, EN_CHANGE);
    }
  }
  bool HasOwnContextMenu() const override { return true; }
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

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::RichEdit, nullptr, dwStyle, 0, rect, pParentWnd, nID);
}
DWORD CRichEditCtrl::SetEventMask(DWORD dwEventMask) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  const DWORD old = GetEventMask();
  if (r) {
    r->setProperty("loomEventMask", static_cast<uint>(dwEventMask));
    if (dwEventMask & ENM_LINK) SetAutoURLDetect(TRUE);
  }
  return old;
}
DWORD CRichEditCtrl::GetEventMask() const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  return r ? r->property("loomEventMask").toUInt() : 0;
}
BOOL CRichEditCtrl::SetAutoURLDetect(BOOL bEnable) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return FALSE;
  r->links = bEnable != FALSE;
  r->Show();
  return TRUE;
}
BOOL CRichEditCtrl::SetReadOnly(BOOL bReadOnly) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return FALSE;
  r->setReadOnly(bReadOnly);
  return TRUE;
}
void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return;
  QTextCursor c = r->textCursor();
  const int length = static_cast<int>(r->plain.size());
  c.setPosition(std::clamp(static_cast<int>(nStartChar), 0, length));
  c.setPosition(nEndChar < 0 ? length : std::clamp(static_cast<int>(nEndChar), 0, length), QTextCursor::KeepAnchor);
  r->setTextCursor(c);
}
void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  nStartChar = r ? r->textCursor().selectionStart() : 0;
  nEndChar = r ? r->textCursor().selectionEnd() : 0;
}
void CRichEditCtrl::ReplaceSel(LPCTSTR lpszNewText, BOOL) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return;
  QTextCursor c = r->textCursor();
  const int start = c.selectionStart(), end = c.selectionEnd();
  r->plain.replace(start, end - start, ToQt(lpszNewText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  r->Show();
}
CString CRichEditCtrl::GetSelText() const {
  long s = 0, e = 0;
  GetSel(s, e);
  return GetTextRange(static_cast<int>(s), static_cast<int>(e));
}
CString CRichEditCtrl::GetTextRange(int nFirst, int nLast) const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return CString();
  if (nLast < 0) nLast = static_cast<int>(r->plain.size());
  return FromQt(r->plain.mid(nFirst, std::max(0, nLast - nFirst)));
}
long CRichEditCtrl::GetTextLength() const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  return r ? static_cast<long>(r->plain.size()) : 0;
}
COLORREF CRichEditCtrl::SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
  auto* r = As<loom::ui::RichEditWidget>(this);
  if (!r) return 0;
  QPalette p = r->palette();
  const COLORREF old = ColorRefFromQColor(p.color(QPalette::Base));
  p.setColor(QPalette::Base, bSysColor ? QApplication::palette().color(QPalette::Base) : QColorFromColorRef(cr));
  r->setPalette(p);
  return old;
}
void CRichEditCtrl::LimitText(long nChars) { (void)nChars; }
int CRichEditCtrl::GetLineCount() const {
  auto* r = As<loom::ui::RichEditWidget>(this);
  return r ? static_cast<int>(r->plain.count(u'\n')) + 1 : 0;
}
