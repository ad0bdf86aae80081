// Statics: text, picture, owner-drawn and coloured through WM_CTLCOLORSTATIC.
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "Controls.h"
#include "Controls_p.h"
#include "Gdi.h"
#include "GdiQt.h"

// Shows a static as a QLabel whose drawing and mouse input are turned into parent messages.
// CreateStaticWidget translates the style bits into label settings once and pairs the label with
// an adapter. From then on CStatic's bitmap calls travel as STM_ messages to that adapter, which
// updates the label. Each paint asks the parent anew, either to draw the item or to supply
// colours, and falls back to QLabel's own painting.
IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace loom::ui {

namespace {

// This and SS_LEFTNOWORDWRAP are values of the type field, compared whole after masking with
// SS_TYPEMASK; SS_NOPREFIX is a bit of its own, tested with &.
constexpr DWORD SS_SIMPLE = 0x000B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
constexpr DWORD SS_NOPREFIX = 0x0080;

class StaticLabel : public QLabel {
 public:
  StaticLabel(DWORD style, QWidget* parent) : QLabel(parent), m_style(style) {}

  HBITMAP bitmap = nullptr;  // shown bitmap, not owned

 protected:
  void paintEvent(QPaintEvent* e) override {
    WndState* s = StateOfWidget(this);
    const DWORD type = m_style & SS_TYPEMASK;
    if (s && s->wnd && type == SS_OWNERDRAW) {
      QPainter painter(this);
      DrawThroughParent(*s, painter, ODT_STATIC, 0, ODA_DRAWENTIRE, isEnabled() ? 0u : static_cast<UINT>(ODS_DISABLED),
                        rect(), 0);
      return;
    }
    CWnd* parent = s && s->wnd ? s->wnd->GetParent() : nullptr;
    // Pictures skip the colour query, because the drawing below handles only text.
    if (!parent || type == SS_BITMAP || type == SS_ICON) {
      QLabel::paintEvent(e);
      return;
    }
    // The parent (or the control, by reflection) may give colours.
    QPainter painter(this);
    COLORREF textColour = 0;
    HBRUSH brush = nullptr;
    int bkMode = OPAQUE;
    {
      // The CDC lives only in this block, so the parent's choices are copied out before it ends
      // and the painter is used directly again.
      CDC dc(&painter);
      // Seeds the DC with the palette's colour, so a parent that returns only a brush still gets
      // normal or disabled text.
      dc.SetTextColor(ColorRefFromQColor(
          palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText)));
      brush = reinterpret_cast<HBRUSH>(parent->SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc.GetSafeHdc()),
                                                           reinterpret_cast<LPARAM>(s->hwnd)));
      textColour = dc.GetTextColor();
      bkMode = dc.GetBkMode();
    }
    if (!brush) {
      // QLabel opens its own painter on this widget, and Qt allows one at a time, so this one must
      // end first.
      painter.end();
      QLabel::paintEvent(e);
      return;
    }
    if (CBrush* b = CBrush::FromHandle(brush)) {
      LOGBRUSH lb{};
      b->GetLogBrush(&lb);
      // A BS_NULL brush leaves the background unfilled, yet the text is still drawn in the
      // parent's colour.
      if (lb.lbStyle != BS_NULL) painter.fillRect(rect(), QColorFromColorRef(lb.lbColor));
    }
    (void)bkMode;
    painter.setPen(QColorFromColorRef(textColour));
    painter.setFont(font());
    painter.drawText(contentsRect(), static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0), text());
  }
  // Qt delivers a double click as press, release, double click, release, so the parent gets
  // STN_CLICKED, STN_DBLCLK, STN_CLICKED.
  void mouseReleaseEvent(QMouseEvent* e) override {
    QLabel::mouseReleaseEvent(e);
    if (!(m_style & SS_NOTIFY) || e->button() != Qt::LeftButton) return;
    if (WndState* s = StateOfWidget(this); s && s->wnd) NotifyParent(*s, STN_CLICKED);
    e->accept();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QLabel::mouseDoubleClickEvent(e);
    if (!(m_style & SS_NOTIFY)) return;
    if (WndState* s = StateOfWidget(this); s && s->wnd) NotifyParent(*s, STN_DBLCLK);
    e->accept();
  }
  void mousePressEvent(QMouseEvent* e) override {
    QLabel::mousePressEvent(e);
    // Must follow the base call, which ignores presses on plain text and would let them pass to
    // the parent widget.
    if (m_style & SS_NOTIFY) e->accept();
  }

 private:
  DWORD m_style;
};

class StaticAdapter : public ControlAdapter {
 public:
  bool Handle(WndState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
    auto* label = dynamic_cast<StaticLabel*>(s.widget);
    if (!label) return false;
    if (message == STM_SETIMAGE && wParam == IMAGE_BITMAP) {
      // The old handle is the answer, so it is read before being replaced; neither bitmap is
      // deleted here.
      result = reinterpret_cast<LRESULT>(label->bitmap);
      label->bitmap = reinterpret_cast<HBITMAP>(lParam);
      CBitmap* bitmap = CBitmap::FromHandle(label->bitmap);
      const QImage image = bitmap ? BitmapImage(*bitmap) : QImage();
      // A null handle ends as an empty pixmap, which clears the picture. QLabel holds either text
      // or a pixmap, so this also drops the label's text, though s.text stays.
      label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
      return true;
    }
    if (message == STM_GETIMAGE) {
      result = reinterpret_cast<LRESULT>(label->bitmap);
      return true;
    }
    return false;
  }
  // Answers from the stored text because the label's copy may have lost its prefixes: "&Name" is
  // shown as "Name" but reads back whole.
  QString Text(const WndState& s) const override { return s.text; }
  void SetText(WndState& s, const QString& text) override {
    s.text = text;
    if (auto* label = qobject_cast<QLabel*>(s.widget)) {
      label->setText((s.style & SS_NOPREFIX) ? text : StripMnemonic(text));
    }
  }
};

}  // namespace

CreatedControl CreateStaticWidget(const QString& text, DWORD style, QWidget* parent) {
  CreatedControl c;
  auto* label = new StaticLabel(style, parent);
  const DWORD type = style & SS_TYPEMASK;
  Qt::Alignment align = (style & SS_CENTERIMAGE) ? Qt::AlignVCenter : Qt::AlignTop;
  if (type == SS_CENTER) {
    align |= Qt::AlignHCenter;
  } else if (type == SS_RIGHT) {
    align |= Qt::AlignRight;
  } else if (type == SS_BITMAP || type == SS_ICON) {
    // Replaces the vertical choice made above, since AlignCenter covers both directions.
    align = (style & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop);
  } else {
    align |= Qt::AlignLeft;
  }
  label->setAlignment(align);
  // SS_CENTERIMAGE also turns wrapping off, so SS_CENTER with it gives one line centred both ways.
  label->setWordWrap(type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP && !(style & SS_CENTERIMAGE));
  // Without this QLabel would guess the format and could render text such as "<b>" as markup.
  label->setTextFormat(Qt::PlainText);
  if (style & SS_SUNKEN) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  if (type == SS_BLACKRECT || type == SS_WHITERECT) label->setFrameStyle(QFrame::Box | QFrame::Plain);
  if (type == SS_ETCHEDHORZ) label->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  label->setText((style & SS_NOPREFIX) ? text : StripMnemonic(text));
  c.widget = label;
  auto adapter = std::make_unique<StaticAdapter>();
  c.adapter = std::move(adapter);
  return c;
}

}  // namespace loom::ui

using loom::ui::ControlClass;

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(ControlClass::Static, lpszText, dwStyle, 0, rect, pParentWnd, nID);
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }

// Empty default; a derived class overrides it to draw an SS_OWNERDRAW static.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CStatic::OnReflectDrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  DrawItem(lpDrawItemStruct);
  // TRUE is returned whatever DrawItem did, even for the empty default.
  return TRUE;
}
