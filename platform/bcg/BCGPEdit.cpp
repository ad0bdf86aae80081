/*
 * Decides when an edit shows its prompt or error message, and gives password edits a reveal
 * button. The preview has no member of its own: it is a named action, child of the QLineEdit, and
 * the methods look it up by that name each time. The widget thus holds the state, and the preview
 * goes with it.
 */
#include "BCGPEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QIcon>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

IMPLEMENT_DYNAMIC(CBCGPEdit, CEdit)

BOOL CBCGPEdit::IsDrawPrompt() {
  // An error message wins over the prompt and over typed text, and needs no window.
  if (!m_strErrorMessage.IsEmpty()) return TRUE;
  if (m_strPrompt.IsEmpty() || !GetSafeHwnd()) return FALSE;
  CString text;
  GetWindowText(text);
  return text.IsEmpty() ? TRUE : FALSE;
}

namespace {

// An eye: an outline and a pupil, drawn once.
QIcon RevealIcon() {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 90, 90), 1.5));
  painter.drawEllipse(QRectF(1.5, 4.5, 13, 7));
  painter.setBrush(QColor(90, 90, 90));
  painter.drawEllipse(QRectF(5.5, 5.5, 5, 5));
  return QIcon(pixmap);
}

constexpr char kPreviewName[] = "passwordPreview";

QAction* PreviewActionOf(QWidget* widget) {
  // qobject_cast passes null through, so a missing widget simply counts as having no preview.
  auto* line = qobject_cast<QLineEdit*>(widget);
  return line ? line->findChild<QAction*>(QLatin1String(kPreviewName), Qt::FindDirectChildrenOnly) : nullptr;
}

QAbstractButton* ButtonOf(QAction* action) {
  if (!action) return nullptr;
  // QLineEdit shows an added action through a button of its own, which can be reached only as one
  // of the action's associated objects.
  for (QObject* object : action->associatedObjects())
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return button;
  return nullptr;
}

}  // namespace

void CBCGPEdit::EnablePasswordPreview(BOOL bEnable) {
  auto* line = qobject_cast<QLineEdit*>(GetWidget());
  if (!line) return;
  QAction* action = PreviewActionOf(line);
  if (!bEnable) {
    if (action) {
      line->removeAction(action);
      delete action;
    }
    // The preview may be turned off while the button is held down, when no release would follow to
    // mask the text again.
    if (GetStyle() & ES_PASSWORD) line->setEchoMode(QLineEdit::Password);
    return;
  }
  // A second call must not add a second button, and an edit without ES_PASSWORD has nothing to
  // reveal.
  if (action || !(GetStyle() & ES_PASSWORD)) return;
  action = line->addAction(RevealIcon(), QLineEdit::TrailingPosition);
  action->setObjectName(QLatin1String(kPreviewName));
  action->setToolTip(QStringLiteral("显示密码"));
  if (QAbstractButton* button = ButtonOf(action)) {
    // Passing line as the context ends the connection when it is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(button, &QAbstractButton::pressed, line, [line] { line->setEchoMode(QLineEdit::Normal); });
    QObject::connect(button, &QAbstractButton::released, line, [line] { line->setEchoMode(QLineEdit::Password); });
  }
}

BOOL CBCGPEdit::IsPasswordPreviewEnabled() const { return PreviewActionOf(GetWidget()) != nullptr ? TRUE : FALSE; }

QWidget* CBCGPEdit::GetPasswordPreviewButton() const { return ButtonOf(PreviewActionOf(GetWidget())); }
