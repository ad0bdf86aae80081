/*
 * Paints the status icons with Qt, encodes them as PNG and registers them under their resource
 * ids, from where they are loaded again as images. Draw prepares the canvas and hands its painter
 * to one of the shape functions, which differ in symbol and take the colour as a parameter.
 * LoadCardStatusImage triggers the registration itself, so its callers need no set-up call.
 */
#include "CardStatusPictures.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <mutex>
#include <vector>

#include "BCGPPngImage.h"
#include "ImageGdiplus.h"

namespace {
constexpr int kSize = kCardStatusPictureSize;
const QColor kGrey(150, 150, 150), kRed(229, 56, 37), kOrange(240, 150, 20), kGreen(40, 170, 80), kBlue(39, 146, 201);

QImage Draw(const std::function<void(QPainter&)>& paint) {
  QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined pixels, so it must be cleared before the shape is painted.
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  paint(p);
  return image;
}

void Disc(QPainter& p, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  // The one-pixel inset leaves room for the smoothed edge. The disc is 21 wide with its centre at
  // 11.5, the point the symbols are laid out around.
  p.drawEllipse(QRectF(1, 1, kSize - 2, kSize - 2));
}

QPen WhitePen(double width) { return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void Cross(QPainter& p, const QColor& colour) {
  Disc(p, colour);
  p.setPen(WhitePen(2.5));
  p.drawLine(QPointF(7.5, 7.5), QPointF(15.5, 15.5));
  p.drawLine(QPointF(15.5, 7.5), QPointF(7.5, 15.5));
}

void Lock(QPainter& p, const QColor& colour, bool closed) {
  p.setPen(QPen(colour, 2.2));
  p.setBrush(Qt::NoBrush);
  QPainterPath shackle;
  shackle.moveTo(7, 11);
  shackle.lineTo(7, 7.5);
  // Starting at 180 degrees and sweeping -180 runs clockwise over the top, from the left leg at x
  // = 7 to the right one at x = 16.
  shackle.arcTo(QRectF(7, 3, 9, 9), 180, -180);
  shackle.lineTo(16, closed ? 11 : 8);
  // The shift puts the right leg at x = 19, ending at y = 7, clear of the body whose top is at
  // 10.5, while the left leg still reaches down to it.
  if (!closed) shackle.translate(3, -1);
  p.drawPath(shackle);
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawRoundedRect(QRectF(4.5, 10.5, 14, 10), 2, 2);
}

void Exclamation(QPainter& p, const QColor& colour) {
  Disc(p, colour);
  p.setPen(WhitePen(2.8));
  p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 12.5));
  // The round cap of the pen turns this single point into a dot 2.8 wide.
  p.drawPoint(QPointF(11.5, 17));
}

void Clock(QPainter& p, const QColor& colour) {
  Disc(p, colour);
  p.setPen(WhitePen(2.2));
  p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 5.5));
  p.drawLine(QPointF(11.5, 11.5), QPointF(16, 13.5));
}

void Check(QPainter& p, const QColor& colour) {
  Disc(p, colour);
  p.setPen(WhitePen(2.6));
  p.drawPolyline(QPolygonF({QPointF(6.5, 12), QPointF(10, 15.5), QPointF(16.5, 7.5)}));
}

std::vector<BYTE> Png(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return {bytes.begin(), bytes.end()};
}
}  // namespace

void RegisterCardStatusPictures() {
  static std::once_flag once;
  // Threads arriving during the first call wait for it to finish, so nobody looks up a picture
  // that is not registered yet.
  std::call_once(once, [] {
    // An id without an entry here is not registered by this function. Opposite states share a
    // shape and differ in colour or, for the lock, also in the shackle.
    const std::vector<std::pair<UINT, std::function<void(QPainter&)>>> pictures = {
        {IDB_CARD_FINISHED, [](QPainter& p) { Check(p, kGreen); }},
        {IDB_CARD_INVALID, [](QPainter& p) { Cross(p, kRed); }},
        {IDB_CARD_VALID, [](QPainter& p) { Cross(p, kGrey); }},
        {IDB_CARD_LOCKED, [](QPainter& p) { Lock(p, kOrange, true); }},
        {IDB_CARD_UNLOCKED, [](QPainter& p) { Lock(p, kGrey, false); }},
        {IDB_CARD_URGENT_ON, [](QPainter& p) { Exclamation(p, kRed); }},
        {IDB_CARD_URGENT_OFF, [](QPainter& p) { Exclamation(p, kGrey); }},
        {IDB_CARD_OVERDUE, [](QPainter& p) { Clock(p, kRed); }},
        {IDB_CARD_DUE_SOON, [](QPainter& p) { Clock(p, kOrange); }},
        {IDB_CARD_DUE_NORMAL, [](QPainter& p) { Clock(p, kBlue); }},
    };
    for (const auto& [id, paint] : pictures)
      loom::bcg::RegisterImageResource(id, loom::bcg::ImageResourceType::Png, Png(Draw(paint)));
  });
}

std::unique_ptr<Gdiplus::Image> LoadCardStatusImage(UINT nResourceId) {
  RegisterCardStatusPictures();
  const std::vector<BYTE> bytes = loom::bcg::FindImageResource(nResourceId, loom::bcg::ImageResourceType::Png);
  if (bytes.empty()) return nullptr;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromBytes(bytes.data(), bytes.size()));
  // An image object can exist although decoding failed, so the status is checked and callers only
  // have to test for null.
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return image;
}
