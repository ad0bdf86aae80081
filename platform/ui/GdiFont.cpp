// Fonts by LOGFONT: Windows face names mapped to installed families, heights
// in pixels as GDI takes them.
#include <glog/logging.h>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <cmath>
#include <map>
#include <mutex>

#include "GdiDCImpl.h"

namespace {

// Turns GDI font descriptions into Qt fonts and back. A face name becomes a family list, with the
// CJK font alone for mapped or empty names and as the fallback for others. The requested height
// becomes a pixel size, for which positive heights need a measured ratio per family. That ratio is
// cached behind a mutex, and each description builds its Qt font once, when FontOf first asks for
// it.
constexpr char kCjkFamily[] = "WenQuanYi Micro Hei";

// Chinese faces and the Windows interface faces; all of them show Chinese
// text, so they map to the installed CJK font.
bool IsMappedFace(const QString& face) {
  static const QStringList faces = {
      QStringLiteral("宋体"),
      QStringLiteral("新宋体"),
      QStringLiteral("SimSun"),
      QStringLiteral("NSimSun"),
      QStringLiteral("微软雅黑"),
      QStringLiteral("Microsoft YaHei"),
      QStringLiteral("Microsoft YaHei UI"),
      QStringLiteral("黑体"),
      QStringLiteral("SimHei"),
      QStringLiteral("楷体"),
      QStringLiteral("楷体_GB2312"),
      QStringLiteral("KaiTi"),
      QStringLiteral("仿宋"),
      QStringLiteral("仿宋_GB2312"),
      QStringLiteral("FangSong"),
      QStringLiteral("幼圆"),
      QStringLiteral("YouYuan"),
      QStringLiteral("隶书"),
      QStringLiteral("LiSu"),
      QStringLiteral("华文细黑"),
      QStringLiteral("STXihei"),
      QStringLiteral("等线"),
      QStringLiteral("DengXian"),
      QStringLiteral("MS Shell Dlg"),
      QStringLiteral("MS Shell Dlg 2"),
      QStringLiteral("MS Sans Serif"),
      QStringLiteral("System"),
      QStringLiteral("Tahoma"),
      QStringLiteral("Segoe UI"),
  };
  // Trimmed and compared without case, so " simsun " counts as SimSun. An empty name is mapped
  // too, which keeps an empty family out of the list.
  return face.trimmed().isEmpty() || faces.contains(face.trimmed(), Qt::CaseInsensitive);
}

// Cell height (ascent + descent) per pixel of character height, per family.
double CellRatio(const QFont& font) {
  static std::mutex mutex;
  static std::map<QString, double> ratios;
  // Bold faces can have other metrics, so they get their own entry.
  const QString key = font.families().join(u',') + (font.bold() ? QStringLiteral("/b") : QString());
  std::lock_guard lock(mutex);
  auto it = ratios.find(key);
  if (it != ratios.end()) return it->second;
  QFont probe(font);
  probe.setPixelSize(100);
  const QFontMetricsF fm(probe);
  // Measured at 100 pixels: a height of 117 gives 1.17. The fallback of 1.0 keeps the later
  // division by this ratio away from zero.
  const double ratio = fm.height() > 0 ? fm.height() / 100.0 : 1.0;
  ratios.emplace(key, ratio);
  return ratio;
}

}  // namespace

QString CjkFontFamily() { return QString::fromLatin1(kCjkFamily); }

QStringList FontFamiliesForFace(const QString& face) {
  if (IsMappedFace(face)) return {CjkFontFamily()};
  return {face.trimmed(), CjkFontFamily()};
}

QFont QFontFromLogFont(const LOGFONT& lf) {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    LOG_FIRST_N(WARNING, 1) << "fonts need the GUI application; text is measured with Qt's defaults";
  }
  // The name may fill the whole array without a terminator, so the scan is bounded by LF_FACESIZE.
  std::size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  const QString face = QString::fromUtf16(lf.lfFaceName, static_cast<qsizetype>(n));
  QFont font;
  font.setFamilies(FontFamiliesForFace(face));
  // Weight 0 means "don't care" and becomes normal; the rest is held to Qt's range, so 1200
  // becomes 1000.
  font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight, 1, 1000)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  font.setKerning(false);
  if (lf.lfQuality == NONANTIALIASED_QUALITY) font.setStyleStrategy(QFont::NoAntialias);
  // The low two bits hold the pitch and the high four the family; either one is enough to ask for
  // a monospaced font.
  if ((lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || (lf.lfPitchAndFamily & 0xF0) == FF_MODERN) {
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
  } else if ((lf.lfPitchAndFamily & 0xF0) == FF_ROMAN) {
    font.setStyleHint(QFont::Serif);
  }
  // A negative height is the character height itself: -12 gives 12 pixels. For a positive one,
  // families and weight must already be set, because CellRatio measures this font: 16 with a ratio
  // of 1.17 gives 14.
  if (lf.lfHeight < 0) {
    font.setPixelSize(std::max(1, static_cast<int>(-lf.lfHeight)));
  } else if (lf.lfHeight > 0) {
    // A cell height: the character height is the part of it that the font's
    // ascent and descent leave.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(lf.lfHeight / CellRatio(font)))));
  } else {
    font.setPixelSize(12);
  }
  return font;
}

// The height comes back negative, as a character height, so QFontFromLogFont restores the same
// pixel size.
LOGFONT LogFontFromQFont(const QFont& font) {
  LOGFONT lf{};
  int pixels = font.pixelSize();
  // A font sized in points reports no pixel size; at 96 dpi, 9 points become 12 pixels.
  if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * 96.0 / 72.0));
  lf.lfHeight = -pixels;
  lf.lfWeight = static_cast<LONG>(font.weight());
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  const QString family = font.families().isEmpty() ? font.family() : font.families().front();
  const std::u16string_view name(reinterpret_cast<const char16_t*>(family.utf16()),
                                 static_cast<std::size_t>(family.size()));
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), lf.lfFaceName);
  return lf;
}

namespace gdi_detail {

namespace {
struct LazyFontData : GdiFontData {
  mutable std::once_flag once;
};
}  // namespace

std::shared_ptr<const GdiFontData> MakeFontData(const LOGFONT& logFont) {
  auto data = std::make_shared<LazyFontData>();
  data->logFont = logFont;
  return data;
}

const QFont& FontOf(const GdiFontData& data) {
  // Every description is made by MakeFontData; the Qt font is filled in once.
  const auto& lazy = static_cast<const LazyFontData&>(data);
  // The cast is allowed because MakeFontData creates the object non-const. Threads arriving
  // together wait until the one font is built.
  std::call_once(lazy.once, [&] { const_cast<LazyFontData&>(lazy).font = QFontFromLogFont(lazy.logFont); });
  return lazy.font;
}

std::shared_ptr<const GdiFontData> DefaultFontData() {
  auto* font = dynamic_cast<CFont*>(StockObject(DEFAULT_GUI_FONT));
  return font->Data();
}

}  // namespace gdi_detail
