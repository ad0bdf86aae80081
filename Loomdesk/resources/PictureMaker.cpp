// Draws the program's own pictures at build time: the login window's rolling
// pictures (yarn, knitting, the office) and the application icon.
// Usage: loom_picture_maker <output folder>
#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The drawing functions below use fixed coordinates laid out for this size, so a change here means
// moving the shapes and captions too.
constexpr int kRollWidth = 414;
constexpr int kRollHeight = 571;
const QColor kInk(0x2F, 0x3E, 0x55);
const QColor kPaper(0xF6, 0xF8, 0xFB);

// A ball of yarn: a shaded disc wound with arcs, and a loose end.
void DrawYarnBall(QPainter& p, QPointF centre, double radius, QColor colour) {
  // The light centre lies up and to the left of the middle, which makes the disc look like a ball
  // lit from there.
  QRadialGradient shade(centre - QPointF(radius * 0.35, radius * 0.35), radius * 1.3);
  shade.setColorAt(0, colour.lighter(135));
  shade.setColorAt(1, colour.darker(125));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(centre, radius, radius);
  p.setBrush(Qt::NoBrush);
  // The thread grows with the ball but stays at least 1 wide: radius 72 gives 4, and the lower
  // limit applies below radius 18.
  QPen thread(colour.darker(150), std::max(1.0, radius / 18));
  p.setPen(thread);
  p.save();
  // The windings reach well past the ball: the outermost ellipse ends at 4 / 4.5 + 0.55, about
  // 1.44 radii from the middle. The clip cuts them off at the disc.
  p.setClipRegion(
      QRegion(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius).toRect(), QRegion::Ellipse));
  for (int i = -4; i <= 4; ++i) {
    const double offset = i * radius / 4.5;
    p.drawEllipse(QPointF(centre.x() + offset, centre.y()), radius * 0.55, radius * 1.2);
  }
  p.rotate(0);
  for (int i = -3; i <= 3; ++i) {
    const double offset = i * radius / 3.5;
    // Qt counts arc angles in sixteenths of a degree: from 20 degrees over a span of 140, the
    // upper part of each ellipse.
    p.drawArc(QRectF(centre.x() - radius * 1.4, centre.y() + offset - radius, radius * 2.8, radius * 2.0), 20 * 16,
              140 * 16);
  }
  // Lifts the clip before the loose end is drawn, which would otherwise vanish outside the disc.
  p.restore();
  // Starts about 0.99 radii from the middle, just inside the rim, so no gap shows. The brush was
  // cleared before save(), so the open curve is not filled.
  QPainterPath end(centre + QPointF(radius * 0.7, radius * 0.7));
  end.cubicTo(centre + QPointF(radius * 1.4, radius * 1.1), centre + QPointF(radius * 1.2, radius * 1.9),
              centre + QPointF(radius * 2.2, radius * 1.8));
  p.setPen(QPen(colour.darker(120), std::max(1.5, radius / 12), Qt::SolidLine, Qt::RoundCap));
  p.drawPath(end);
}

// Rows of knitted stitches (the V of stockinette) filling a rectangle.
void DrawStitches(QPainter& p, const QRectF& area, QColor colour, double stitch) {
  p.save();
  // The loops run past the right and bottom edges to leave no bare strip; the clip trims the
  // surplus.
  p.setClipRect(area);
  p.fillRect(area, colour.darker(110));
  const double half = stitch / 2;
  // Rows advance by three quarters of a stitch, so each row covers the feet of the one above it.
  // With stitch 20 they lie 15 apart.
  for (double y = area.top(); y < area.bottom() + stitch; y += stitch * 0.75) {
    for (double x = area.left(); x < area.right() + stitch; x += stitch) {
      // Both legs of the V start at the same foot and are mirrored by side. The right one is
      // lighter, which gives the knit some relief.
      for (int side : {-1, 1}) {
        QPainterPath leg;
        leg.moveTo(x, y + stitch);
        leg.quadTo(x + side * half * 1.1, y + half * 0.4, x + side * half * 0.8, y);
        leg.quadTo(x + side * half * 0.2, y + half, x, y + stitch);
        p.setPen(QPen(colour.darker(140), 1));
        p.setBrush(side < 0 ? colour : colour.lighter(115));
        p.drawPath(leg);
      }
    }
  }
  p.restore();
}

// Two knitting needles crossing.
void DrawNeedles(QPainter& p, QPointF at, double length) {
  p.save();
  // Moves the origin to the crossing point, so both needles turn about their own middle.
  p.translate(at);
  for (double angle : {-28.0, 28.0}) {
    // Each needle needs its own save and restore: the rotations add up, and 28 on top of -28 would
    // leave the second needle upright.
    p.save();
    p.rotate(angle);
    p.setPen(QPen(QColor(0x8D, 0x6E, 0x63), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, -length / 2), QPointF(0, length / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5D, 0x40, 0x37));
    p.drawEllipse(QPointF(0, -length / 2), 7, 7);
    p.restore();
  }
  p.restore();
}

// The two lines take the band from y 400 to 482, so the pictures keep their shapes above it. Sizes
// are set in pixels, which keeps the text independent of the screen resolution; if the font is not
// installed, Qt picks another.
void DrawCaption(QPainter& p, const QString& title, const QString& line) {
  QFont big(QStringLiteral("WenQuanYi Micro Hei"));
  big.setPixelSize(30);
  big.setBold(true);
  p.setFont(big);
  p.setPen(kInk);
  p.drawText(QRectF(0, 400, kRollWidth, 48), Qt::AlignCenter, title);
  QFont small(QStringLiteral("WenQuanYi Micro Hei"));
  small.setPixelSize(16);
  p.setFont(small);
  p.setPen(kInk.lighter(160));
  p.drawText(QRectF(0, 452, kRollWidth, 30), Qt::AlignCenter, line);
}

// Paints over the whole picture, so it has to be the first call of a drawing.
void Background(QPainter& p, QColor top, QColor bottom) {
  QLinearGradient sky(0, 0, 0, kRollHeight);
  sky.setColorAt(0, top);
  sky.setColorAt(1, bottom);
  p.fillRect(QRect(0, 0, kRollWidth, kRollHeight), sky);
}

// Picture 1: three balls of yarn on a knitted band.
void DrawYarnPicture(QPainter& p) {
  Background(p, QColor(0xE8, 0xF1, 0xFA), kPaper);
  // Drawn before the balls because their loose ends hang into the band: the first ball's reaches y
  // 230 + 1.8 * 62, about 342.
  DrawStitches(p, QRectF(0, 300, kRollWidth, 70), QColor(0x90, 0xCA, 0xF9), 22);
  DrawYarnBall(p, QPointF(120, 230), 62, QColor(0xE5, 0x73, 0x73));
  DrawYarnBall(p, QPointF(285, 215), 72, QColor(0x4D, 0xB6, 0xAC));
  DrawYarnBall(p, QPointF(205, 150), 48, QColor(0xFF, 0xB7, 0x4D));
  DrawCaption(p, QStringLiteral("纱线 · 工序 · 成衣"), QStringLiteral("从一根纱到一件衣，每一步都有数"));
}

// Picture 2: a knitted swatch on its needles.
void DrawKnittingPicture(QPainter& p) {
  Background(p, QColor(0xF3, 0xEE, 0xF8), kPaper);
  const QRectF swatch(82, 110, 250, 230);
  DrawStitches(p, swatch, QColor(0xBA, 0x68, 0xC8), 26);
  p.setPen(QPen(QColor(0x8D, 0x6E, 0x63), 6, Qt::SolidLine, Qt::RoundCap));
  // The needle lies on the swatch's upper edge and sticks out 30 on either side of it, from x 52
  // to 362 against 82 to 332.
  p.drawLine(QPointF(52, 112), QPointF(362, 112));
  p.setBrush(QColor(0x5D, 0x40, 0x37));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(362, 112), 8, 8);
  DrawYarnBall(p, QPointF(320, 330), 40, QColor(0xBA, 0x68, 0xC8));
  DrawCaption(p, QStringLiteral("横机 · 套口 · 整烫"), QStringLiteral("加工单、牌仔与收发，一目了然"));
}

// Picture 3: the office desk: a screen with a chart, a ledger and yarn.
void DrawOfficePicture(QPainter& p) {
  Background(p, QColor(0xEC, 0xF4, 0xEF), kPaper);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xCF, 0xD8, 0xDC));
  p.drawRect(QRectF(30, 320, kRollWidth - 60, 14));
  p.setBrush(kInk);
  p.drawRoundedRect(QRectF(95, 120, 224, 150), 10, 10);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(107, 132, 200, 124));
  const double bars[] = {40, 70, 55, 95, 80};
  const QColor colours[] = {QColor(0x64, 0xB5, 0xF6), QColor(0x81, 0xC7, 0x84), QColor(0xFF, 0xB7, 0x4D),
                            QColor(0x4D, 0xB6, 0xAC), QColor(0xE5, 0x73, 0x73)};
  for (int i = 0; i < 5; ++i) {
    p.setBrush(colours[i]);
    // The bars stand on a common base line at y 246, so the top is 246 less the height: the fourth
    // runs from 151 to 246. The screen begins at y 132, which leaves room for heights up to 114.
    p.drawRect(QRectF(122 + i * 36, 246 - bars[i], 24, bars[i]));
  }
  p.setBrush(kInk.lighter(140));
  p.drawRect(QRectF(195, 270, 24, 36));
  p.drawRoundedRect(QRectF(160, 304, 94, 12), 4, 4);
  p.setBrush(QColor(0xFF, 0xF3, 0xE0));
  p.drawRoundedRect(QRectF(40, 270, 80, 50), 4, 4);
  p.setPen(QPen(QColor(0xBC, 0xAA, 0xA4), 2));
  for (int i = 0; i < 4; ++i) p.drawLine(QPointF(50, 282 + i * 10), QPointF(110, 282 + i * 10));
  // Centre 290 plus radius 30 puts the ball on the desk top at y 320, where the ledger ends too.
  DrawYarnBall(p, QPointF(335, 290), 30, QColor(0x4D, 0xB6, 0xAC));
  DrawCaption(p, QStringLiteral("订单 · 库存 · 结算"), QStringLiteral("整个工厂的账，清清楚楚"));
}

// Picture 4: needles over a striped knit and a yarn ball.
void DrawNeedlesPicture(QPainter& p) {
  Background(p, QColor(0xFF, 0xF4, 0xE5), kPaper);
  DrawStitches(p, QRectF(0, 250, kRollWidth, 50), QColor(0xFF, 0xB7, 0x4D), 20);
  // Begins where the first band ends, so the two colours meet without a gap.
  DrawStitches(p, QRectF(0, 300, kRollWidth, 50), QColor(0xE5, 0x73, 0x73), 20);
  DrawYarnBall(p, QPointF(150, 175), 70, QColor(0x64, 0xB5, 0xF6));
  DrawNeedles(p, QPointF(285, 160), 230);
  DrawCaption(p, QStringLiteral("用心织好每一件"), QStringLiteral("针织厂的生产管理"));
}

// The application icon: a ball of yarn on a rounded tile.
void DrawAppIcon(QPainter& p, int side) {
  p.setPen(Qt::NoPen);
  QLinearGradient tile(0, 0, 0, side);
  tile.setColorAt(0, QColor(0x3F, 0x7F, 0xBF));
  tile.setColorAt(1, QColor(0x2F, 0x5F, 0x9F));
  p.setBrush(tile);
  p.drawRoundedRect(QRectF(side * 0.04, side * 0.04, side * 0.92, side * 0.92), side * 0.2, side * 0.2);
  DrawYarnBall(p, QPointF(side * 0.45, side * 0.45), side * 0.3, QColor(0xFF, 0xB7, 0x4D));
  p.setPen(QPen(Qt::white, side / 28.0, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(side * 0.62, side * 0.86), QPointF(side * 0.88, side * 0.38));
}

bool Save(const QString& folder, const QString& name, int width, int height, const std::function<void(QPainter&)>& draw,
          QImage::Format format) {
  QImage image(width, height, format);
  // A new QImage holds undefined pixels. The icon does not paint its corners, and this fill is
  // what leaves them transparent.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is saved, so all drawing is finished by
    // then.
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    draw(painter);
  }
  const QString path = QDir(folder).filePath(name);
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "loom_picture_maker: cannot write %s\n", qPrintable(path));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: loom_picture_maker <output folder>\n");
    return 2;
  }
  // Must be set before the application object is created, as Qt chooses its platform there. With
  // "offscreen" the program runs on a build machine without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Needed although no window opens: drawing text with QPainter relies on the fonts this object
  // sets up.
  QGuiApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  // The result is not tested here; if the folder cannot be made, Save fails and reports the path.
  QDir().mkpath(folder);
  const std::function<void(QPainter&)> rolls[] = {DrawYarnPicture, DrawKnittingPicture, DrawOfficePicture,
                                                  DrawNeedlesPicture};
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    // Save stands to the left of &&, so each picture is still written after an earlier one failed,
    // and ok stays false once it is false. The background covers these pictures completely, so
    // they need no alpha channel.
    ok = Save(folder, QStringLiteral("PICROLL_%1.png").arg(i + 1), kRollWidth, kRollHeight, rolls[i],
              QImage::Format_RGB32) &&
         ok;
  }
  // Uses a format with alpha, because the area around the rounded tile has to stay transparent.
  ok = Save(
           folder, QStringLiteral("app-icon.png"), 256, 256, [](QPainter& p) { DrawAppIcon(p, 256); },
           QImage::Format_ARGB32_Premultiplied) &&
       ok;
  return ok ? 0 : 1;
}
