/*
 * Paints and measures list rows through a Qt delegate that calls back into the list box. Attach
 * installs the delegate once there is a QListWidget; Qt then asks sizeHint, which leads to
 * GetItemHeight, and paint, which leads to OnDrawItem and on to the virtual OnDrawItemContent.
 * Marks, bars, descriptions, pins and own heights are stored in the QListWidgetItem under custom
 * roles, so no table by index has to be kept in step when rows move.
 */
#include "BCGPListBox.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

#include "BCGPToolBarImages.h"
#include "GdiQt.h"
#include "VisualTheme.h"

IMPLEMENT_DYNAMIC(CBCGPListBox, CListBox)

namespace {

constexpr int kCaptionRole = Qt::UserRole + 20;
constexpr int kBarRole = Qt::UserRole + 21;
constexpr int kDescriptionRole = Qt::UserRole + 22;
constexpr int kPinnedRole = Qt::UserRole + 23;
// An item without this role reads as 0, which GetItemHeight takes as "use the default".
constexpr int kHeightRole = Qt::UserRole + 24;
constexpr COLORREF kPinColour = RGB(96, 96, 96);

// Paints and measures through the list box, which owns it through Qt.
class ListBoxDelegate : public QStyledItemDelegate {
 public:
  ListBoxDelegate(CBCGPListBox* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    painter->save();
    {
      // The inner block ends the CDC's life before the painter it wraps is restored.
      CDC dc(painter);
      const QRect& r = option.rect;
      // QRect's right() and bottom() are the last pixels inside, while CRect's right and bottom
      // lie one past them. A row at 0 that is 100 wide has right() 99 and becomes a CRect ending
      // at 100.
      m_owner->OnDrawItem(&dc, CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), index.row(),
                          (option.state & QStyle::State_Selected) ? TRUE : FALSE);
    }
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {option.rect.width(), m_owner->GetItemHeight(index.row())};
  }

  // Toggles a pin when the left button is released over the right end of a row that is no caption.
  // In a row from 0 that is 100 wide, right() is 99, so x from 83 on counts. The event still goes
  // to the base class afterwards, so the toggle does not swallow the click.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (m_owner->HasPins() && event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && mouse->position().x() >= option.rect.right() - CBCGPListBox::kPinWidth &&
          !m_owner->IsCaptionItem(index.row())) {
        m_owner->SetItemPinned(index.row(), !m_owner->IsItemPinned(index.row()));
      }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }

 private:
  CBCGPListBox* m_owner;  // not owned
};

QListWidget* ListOf(const CWnd* wnd) { return qobject_cast<QListWidget*>(wnd->GetWidget()); }

// Null when the window has no QListWidget or the index is out of range. The item accessors below
// lean on this one check instead of testing the index themselves.
QListWidgetItem* ItemOf(const CWnd* wnd, int index) {
  QListWidget* list = ListOf(wnd);
  return list != nullptr && index >= 0 && index < list->count() ? list->item(index) : nullptr;
}

// The list's font with another weight.
void MakeFont(const CWnd& wnd, LONG weight, CFont& font) {
  LOGFONT lf{};
  // Copies the window's own font when it has one; otherwise builds a description from the widget's
  // Qt font.
  if (CFont* own = wnd.GetFont(); own != nullptr && own->GetLogFont(&lf) != 0) {
    lf.lfWeight = weight;
  } else {
    const QFont qt = wnd.GetWidget() != nullptr ? wnd.GetWidget()->font() : QFont();
    // A negative height asks for a character height rather than a cell height. pixelSize() is -1
    // for a font set in points, and 12 is used then.
    lf.lfHeight = -(qt.pixelSize() > 0 ? qt.pixelSize() : 12);
    lf.lfWeight = weight;
    // One place fewer than the array holds: lf starts zeroed, so the last element stays as the
    // terminator.
    const QString family = qt.family().left(LF_FACESIZE - 1);
    std::copy(family.utf16(), family.utf16() + family.size(), lf.lfFaceName);
  }
  font.CreateFontIndirect(&lf);
}

constexpr UINT kWrapped = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

// DT_CALCRECT draws nothing; it extends the rectangle's bottom to hold the wrapped text. The
// result depends on the font selected in the DC.
int WrappedHeight(CDC* pDC, const CString& text, int width) {
  CRect r(0, 0, width, 0);
  pDC->DrawText(text, &r, kWrapped | DT_CALCRECT);
  return r.Height();
}

}  // namespace

// Works out how many whole lines fit, then searches for the longest beginning that stays within
// them. With 16 pixel lines, 2 rows allowed and a rectangle 50 high, rows is min(2, 3) = 2 and
// room is 32. The caller must have selected the font it will draw with, since the measurements
// come from the DC.
CString CBCGPListBox::FitDescription(CDC* pDC, const CString& description, const CRect& rect) const {
  // At least 1, so the division below cannot be by zero.
  const int line = std::max(1, static_cast<int>(pDC->GetTextExtent(CString(u"国")).cy));
  const int rows = std::min(m_nDescriptionRows, rect.Height() / line);
  if (rows <= 0) return CString();
  const int room = rows * line;
  if (WrappedHeight(pDC, description, rect.Width()) <= room) return description;
  // The longest beginning that fits with the ellipsis after it.
  int fits = 0, over = description.GetLength();
  // Halves the gap between a length taken to fit and one known to be too long. If 6 of 10
  // characters fit, mid runs 5, 7, 6 and the loop ends with fits 6 and over 7. This relies on
  // longer text not being lower. If not even one character fits, fits stays 0 and the ellipsis
  // alone is returned.
  while (over - fits > 1) {
    const int mid = (fits + over) / 2;
    (WrappedHeight(pDC, description.Left(mid) + u"…", rect.Width()) <= room ? fits : over) = mid;
  }
  return description.Left(fits) + u"…";
}

CBCGPListBox::CBCGPListBox() = default;
CBCGPListBox::~CBCGPListBox() = default;

BOOL CBCGPListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!CListBox::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  Attach();
  return TRUE;
}

// A control that is subclassed does not pass through Create, so the delegate is attached here as
// well.
void CBCGPListBox::PreSubclassWindow() {
  CListBox::PreSubclassWindow();
  Attach();
}

// Needs the widget to exist already; with no QListWidget behind the window it leaves things
// unchanged.
void CBCGPListBox::Attach() {
  QListWidget* list = ListOf(this);
  if (list == nullptr) return;
  list->setItemDelegate(new ListBoxDelegate(this, list));  // owned by the list widget
  // Rows differ in height, so Qt must ask sizeHint for each row rather than reuse one answer.
  list->setUniformItemSizes(false);
  list->setMouseTracking(true);  // tooltips follow the pointer
}

// Makes the view lay its rows out again, which picks up changed results of GetItemHeight; a
// repaint alone would keep the old row positions.
void CBCGPListBox::UpdateLayout() {
  if (QListWidget* list = ListOf(this)) list->doItemsLayout();
}

void CBCGPListBox::EnablePins(BOOL bEnable) {
  m_bPins = bEnable;
  // Pins take width from the content but do not alter row heights, so a repaint is enough.
  if (QListWidget* list = ListOf(this)) list->viewport()->update();
}

void CBCGPListBox::SetItemPinned(int nIndex, BOOL bPinned) {
  if (QListWidgetItem* item = ItemOf(this, nIndex)) item->setData(kPinnedRole, bPinned != FALSE);
}

BOOL CBCGPListBox::IsItemPinned(int nIndex) const {
  const QListWidgetItem* item = ItemOf(this, nIndex);
  return item != nullptr && item->data(kPinnedRole).toBool() ? TRUE : FALSE;
}

void CBCGPListBox::EnableItemDescription(BOOL bEnable, int nRows) {
  m_bDescriptions = bEnable;
  // Zero or negative counts become 1, so DefaultItemHeight reserves at least one line.
  m_nDescriptionRows = std::max(1, nRows);
  UpdateLayout();
}

void CBCGPListBox::SetItemDescription(int nIndex, const CString& description) {
  if (QListWidgetItem* item = ItemOf(this, nIndex)) item->setData(kDescriptionRole, QStringFromCString(description));
}

CString CBCGPListBox::GetItemDescription(int nIndex) const {
  const QListWidgetItem* item = ItemOf(this, nIndex);
  return item != nullptr ? CStringFromQString(item->data(kDescriptionRole).toString()) : CString();
}

// Appends the row, then marks it; the index returned is the count before the insertion. Clearing
// ItemIsSelectable is what keeps Qt from selecting it, while kCaptionRole drives the painting, the
// height and the refusal of pins.
int CBCGPListBox::AddCaption(LPCTSTR lpszCaption) {
  QListWidget* list = ListOf(this);
  if (list == nullptr) return LB_ERR;
  const int index = list->count();
  if (InsertString(index, lpszCaption) < 0) return LB_ERR;
  QListWidgetItem* item = list->item(index);
  item->setData(kCaptionRole, true);
  item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
  return index;
}

BOOL CBCGPListBox::IsCaptionItem(int nIndex) const {
  const QListWidgetItem* item = ItemOf(this, nIndex);
  return item != nullptr && item->data(kCaptionRole).toBool() ? TRUE : FALSE;
}

void CBCGPListBox::SetItemColorBar(int nIndex, COLORREF color) {
  QListWidgetItem* item = ItemOf(this, nIndex);
  if (item == nullptr) return;
  item->setData(kBarRole, QVariant::fromValue<quint32>(color));
  if (QListWidget* list = ListOf(this)) list->viewport()->update(list->visualItemRect(item));
}

COLORREF CBCGPListBox::GetItemColorBar(int nIndex) const {
  const QListWidgetItem* item = ItemOf(this, nIndex);
  // An unset role is an invalid variant, which keeps "no bar" apart from black, whose value is 0.
  if (item == nullptr || !item->data(kBarRole).isValid()) return CLR_NONE;
  return item->data(kBarRole).value<quint32>();
}

void CBCGPListBox::SetItemToolTip(int nIndex, const CString& tip) {
  if (QListWidgetItem* item = ItemOf(this, nIndex)) item->setToolTip(QStringFromCString(tip));
}

CString CBCGPListBox::GetItemToolTip(int nIndex) const {
  const QListWidgetItem* item = ItemOf(this, nIndex);
  return item != nullptr ? CStringFromQString(item->toolTip()) : CString();
}

// A height of 0 returns the item to its default, because GetItemHeight honours stored values above
// 0. The result is 0 on success and LB_ERR for a bad index.
int CBCGPListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
  QListWidgetItem* item = ItemOf(this, nIndex);
  if (item == nullptr) return LB_ERR;
  item->setData(kHeightRole, static_cast<int>(cyItemHeight));
  UpdateLayout();
  return 0;
}

int CBCGPListBox::GetItemHeight(int nIndex) const {
  const QListWidgetItem* item = ItemOf(this, nIndex);
  if (item == nullptr) return LB_ERR;
  const int own = item->data(kHeightRole).toInt();
  return own > 0 ? own : DefaultItemHeight(nIndex);
}

// With a font 16 high and 2 description rows, an ordinary item gets 16 + 10 + 2 * 16 + 4 = 62 and
// a caption 26. The description rows are reserved even for an item whose description is empty.
int CBCGPListBox::DefaultItemHeight(int nIndex) const {
  const QWidget* widget = GetWidget();
  const int text = widget != nullptr ? QFontMetrics(widget->font()).height() : 16;
  const bool description = m_bDescriptions && !IsCaptionItem(nIndex);
  return text + 10 + (description ? m_nDescriptionRows * text + 4 : 0);
}

int CBCGPListBox::TextBandHeight(CDC* pDC) const { return pDC->GetTextExtent(CString(u"国")).cy + 10; }

// Fills the row and sets the text colour and transparent background mode before calling
// OnDrawItemContent, so an override can draw text without setting them. A caption keeps its own
// colours even when bSelected is set.
void CBCGPListBox::OnDrawItem(CDC* pDC, CRect rect, int nIndex, BOOL bSelected) {
  using loom::ui::ThemeColour;
  const BOOL caption = IsCaptionItem(nIndex);
  const COLORREF back = caption     ? GetThemeColour(ThemeColour::DialogBack)
                        : bSelected ? GetThemeColour(ThemeColour::Accent)
                                    : GetThemeColour(ThemeColour::ControlBack);
  pDC->FillSolidRect(&rect, back);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(bSelected && !caption ? GetThemeColour(ThemeColour::AccentText)
                                          : GetThemeColour(ThemeColour::ControlText));
  CRect content = rect;
  // Narrows the content so that text ends before the pin's strip.
  if (m_bPins && !caption) content.right -= kPinWidth;
  OnDrawItemContent(pDC, content, nIndex);
  if (m_bPins && !caption) {
    // The pin: a head and a needle, filled when pinned.
    const int cx = rect.right - kPinWidth / 2, cy = rect.CenterPoint().y;
    // For a row with right 200, top 0 and bottom 26, cx is 192 and cy is 13: the head covers x 188
    // to 196 and y 7 to 14, and the needle runs down from 14 to 20.
    const CRect head(cx - 4, cy - 6, cx + 4, cy + 1);
    if (IsItemPinned(nIndex)) {
      pDC->FillSolidRect(&head, kPinColour);
    } else {
      pDC->FillSolidRect(head.left, head.top, head.Width(), 1, kPinColour);
      pDC->FillSolidRect(head.left, head.bottom - 1, head.Width(), 1, kPinColour);
      pDC->FillSolidRect(head.left, head.top, 1, head.Height(), kPinColour);
      pDC->FillSolidRect(head.right - 1, head.top, 1, head.Height(), kPinColour);
    }
    pDC->FillSolidRect(cx, head.bottom, 1, 6, kPinColour);
  }
}

void CBCGPListBox::OnDrawItemContent(CDC* pDC, CRect rect, int nIndex) {
  CString text;
  GetText(nIndex, text);
  const COLORREF bar = GetItemColorBar(nIndex);
  if (bar != CLR_NONE) {
    pDC->FillSolidRect(rect.left, rect.top, kColorBarWidth, rect.Height(), bar);
    // Moves the text past the bar, so items with a bar start 5 pixels further right.
    rect.left += kColorBarWidth;
  }
  rect.DeflateRect(4, 0);
  const CString description = m_bDescriptions ? GetItemDescription(nIndex) : CString();
  // A description makes the item's own text bold, to set it off from the lines below.
  const BOOL bold = IsCaptionItem(nIndex) || !description.IsEmpty();
  CFont font;
  MakeFont(*this, bold ? FW_BOLD : FW_NORMAL, font);
  CFont* old = pDC->SelectObject(&font);
  if (description.IsEmpty()) {
    pDC->DrawText(text, &rect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
  } else {
    CRect band = rect;
    // Limited to the item's bottom, so a low item leaves an empty rectangle below and
    // FitDescription then returns nothing to draw.
    band.bottom = std::min(rect.bottom, rect.top + TextBandHeight(pDC));
    pDC->DrawText(text, &band, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    CFont normal;
    MakeFont(*this, FW_NORMAL, normal);
    pDC->SelectObject(&normal);
    CRect below(rect.left, band.bottom, rect.right, rect.bottom);
    // The normal font is already selected here, so the description is measured in the weight it is
    // drawn in.
    pDC->DrawText(FitDescription(pDC, description, below), &below, DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
  }
  pDC->SelectObject(old);
}
