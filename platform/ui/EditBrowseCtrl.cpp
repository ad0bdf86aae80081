#include "EditBrowseCtrl.h"

#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

#include "GdiQt.h"

IMPLEMENT_DYNAMIC(CMFCEditBrowseCtrl, CEdit)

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
    QObject::connect(m_pBrowse, &QAction::triggered, line, [this] { OnBrowse(); });
  }
  m_pBrowse->setText(QStringFromText(szLabel ? szLabel : u"..."));
  ShowImage();
}

void CMFCEditBrowseCtrl::SetBrowseButtonImage(HBITMAP hBitmap, BOOL bAutoDestroy) {
  if (m_bOwnImage && m_hImage && m_hImage != hBitmap) ::DeleteObject(m_hImage);
  m_hImage = hBitmap;
  m_bOwnImage = bAutoDestroy;
  ShowImage();
}

void CMFCEditBrowseCtrl::ShowImage() {
  if (!m_pBrowse) return;
  CBitmap* bitmap = m_hImage ? CBitmap::FromHandle(m_hImage) : nullptr;
  m_pBrowse->setIcon(bitmap ? QIcon(QPixmap::fromImage(BitmapImage(*bitmap))) : QIcon());
}

void CMFCEditBrowseCtrl::ClickBrowseButton() {
  if (m_pBrowse) m_pBrowse->trigger();
}
