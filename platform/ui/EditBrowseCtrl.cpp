/*
 * Adds a browse action to the trailing end of a Qt line edit and routes its trigger to the virtual
 * OnBrowse. The action exists only while the button is enabled, so its pointer doubles as the
 * enabled flag. A picture may be set before or after enabling, because both paths finish in
 * ShowImage, which falls back to a drawn label.
 */
#include "EditBrowseCtrl.h"

#include <algorithm>

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include "GdiQt.h"

IMPLEMENT_DYNAMIC(CMFCEditBrowseCtrl, CEdit)

namespace {
// The button's label drawn as its picture: an edit shows its actions by their icons only.
QIcon LabelIcon(const QString& label, const QWidget& edit) {
  const QFontMetrics metrics(edit.font());
  QPixmap pixmap(std::max(16, metrics.horizontalAdvance(label) + 4), std::max(16, metrics.height()));
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setFont(edit.font());
  painter.setPen(edit.palette().color(QPalette::Text));
  painter.drawText(pixmap.rect(), Qt::AlignCenter, label);
  return QIcon(pixmap);
}
}  // namespace

CMFCEditBrowseCtrl::~CMFCEditBrowseCtrl() {
  if (m_bOwnImage && m_hImage) ::DeleteObject(m_hImage);
}

void CMFCEditBrowseCtrl::EnableBrowseButton(BOOL bEnable, LPCTSTR szLabel) {
  auto* line = qobject_cast<QLineEdit*>(GetWidget());
  if (!line) return;
  if (!bEnable) {
    delete m_pBrowse;
    m_pBrowse = nullptr;
    return;
  }
  if (!m_pBrowse) {
    m_pBrowse = new QAction(line);  // the widget owns it
    line->addAction(m_pBrowse, QLineEdit::TrailingPosition);
    // The line edit is the context object, so the connection ends with the widget.
    QObject::connect(m_pBrowse, &QAction::triggered, line, [this] { OnBrowse(); });
  }
  m_pBrowse->setText(QStringFromText(szLabel ? szLabel : u"..."));
  ShowImage();
}

void CMFCEditBrowseCtrl::SetBrowseButtonImage(HBITMAP hBitmap, BOOL bAutoDestroy) {
  // Setting the same handle again must not delete the bitmap about to be shown.
  if (m_bOwnImage && m_hImage && m_hImage != hBitmap) ::DeleteObject(m_hImage);
  m_hImage = hBitmap;
  m_bOwnImage = bAutoDestroy;
  ShowImage();
}

void CMFCEditBrowseCtrl::ShowImage() {
  if (!m_pBrowse) return;
  CBitmap* bitmap = m_hImage ? CBitmap::FromHandle(m_hImage) : nullptr;
  if (bitmap) {
    m_pBrowse->setIcon(QIcon(QPixmap::fromImage(BitmapImage(*bitmap))));
  } else if (const QWidget* edit = GetWidget()) {
    // The label comes from the action's text, so that has to be set before ShowImage runs.
    m_pBrowse->setIcon(LabelIcon(m_pBrowse->text(), *edit));
  }
}

void CMFCEditBrowseCtrl::ClickBrowseButton() {
  if (m_pBrowse) m_pBrowse->trigger();
}
