/*
 * Grabs a widget's picture and compares it with a PNG in the test data, or writes that PNG when
 * the environment asks for it. ExpectMatchesPicture checks the request and the fonts, grabs the
 * widget and hands the image to MatchPicture, which does the file work and calls ComparePictures
 * for the pixels. The checks in detail return an optional text, empty for success, so that only
 * ExpectMatchesPicture raises test failures and the others can be tested with mismatches made on
 * purpose.
 */
#include "Picture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Golden.h"
#include "Screenshot.h"

namespace loom::testing {

namespace {

// The families the stored pictures were drawn with: fontconfig's "Sans Serif" (the default of a
// test without the program) and the family the window layer draws Windows' Chinese and
// interface faces in (the program's default).
constexpr char kSansFamily[] = "DejaVu Sans";
constexpr char kCjkFamily[] = "WenQuanYi Micro Hei";

// Each channel is judged on its own and alpha is left out. The limit is included: with a tolerance
// of 48, reds of 200 and 152 are the same, 200 and 151 are not.
bool SameColour(QRgb a, QRgb b, int tolerance) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Whether the pixel of `from` at (x, y) has a pixel of the same colour in `in` within `shift`.
bool HasMatch(const QImage& from, const QImage& in, int x, int y, const PictureTolerance& tolerance) {
  // Scan lines are read as 32-bit QRgb values, so both images must be in such a format;
  // ComparePictures converts them before it calls here.
  const QRgb pixel = reinterpret_cast<const QRgb*>(from.constScanLine(y))[x];
  for (int dy = -tolerance.shift; dy <= tolerance.shift; ++dy) {
    const int row = y + dy;
    // Neighbours outside the image are skipped: with a shift of 1 a corner pixel has 4 candidates
    // where an inner one has 9.
    if (row < 0 || row >= in.height()) continue;
    const auto* line = reinterpret_cast<const QRgb*>(in.constScanLine(row));
    for (int dx = -tolerance.shift; dx <= tolerance.shift; ++dx) {
      const int column = x + dx;
      if (column >= 0 && column < in.width() && SameColour(pixel, line[column], tolerance.colour)) return true;
    }
  }
  return false;
}

// A file name of the relative path: "pictures/login.png" gives "pictures_login".
std::string FlatName(const std::string& relativePath) {
  std::string name = std::filesystem::path(relativePath).replace_extension().generic_string();
  std::replace(name.begin(), name.end(), '/', '_');
  return name;
}

}  // namespace

namespace detail {

bool UpdatePicturesRequested() {
  const char* value = std::getenv("LOOMDESK_UPDATE_PICTURES");
  // Unset, empty and exactly "0" mean no; other values count as a request, "00" and "false" among
  // them.
  return value && *value && std::string(value) != "0";
}

std::optional<std::string> CheckPictureFonts() {
  // QFontInfo names the family the font resolves to on this machine, where QFont would only repeat
  // the one asked for.
  const QString general = QFontInfo(QApplication::font()).family();
  const QString cjk = QFontInfo(QFont(QString::fromLatin1(kCjkFamily))).family();
  const bool known = general == QLatin1String(kSansFamily) || general == QLatin1String(kCjkFamily);
  if (known && cjk == QLatin1String(kCjkFamily)) return std::nullopt;
  return "the stored pictures hold the fonts " + std::string(kSansFamily) + " and " + kCjkFamily +
         " (scripts/install-deps installs them); this machine draws with " + general.toStdString() + " and " +
         cjk.toStdString();
}

std::optional<std::string> ComparePictures(const QImage& stored, const QImage& actual,
                                           const PictureTolerance& tolerance, QImage* marked) {
  // Past this check one pair of coordinates is valid in both images. On this return `marked` stays
  // as it was passed, so MatchPicture finds it null and saves no marked picture.
  if (stored.size() != actual.size()) {
    return "the picture is " + std::to_string(actual.width()) + " x " + std::to_string(actual.height()) +
           ", the stored one " + std::to_string(stored.width()) + " x " + std::to_string(stored.height());
  }
  const QImage a = stored.convertToFormat(QImage::Format_RGB32);
  const QImage b = actual.convertToFormat(QImage::Format_RGB32);
  // QImage shares its data until written, so the first setPixel gives `marked` pixels of its own
  // and `b` stays unmarked for the comparisons still to come.
  if (marked) *marked = b;
  long long differing = 0;
  int left = b.width(), top = b.height(), right = -1, bottom = -1;
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      // Both ways: a pixel drawn that the stored picture lacks, and one that is no longer drawn.
      if (HasMatch(b, a, x, y, tolerance) && HasMatch(a, b, x, y, tolerance)) continue;
      ++differing;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
      if (marked) marked->setPixel(x, y, qRgb(255, 0, 0));
    }
  }
  const long long total = static_cast<long long>(b.width()) * b.height();
  // The product is cut to a whole number: 240 x 120 pixels at 0.002 give 57.6, so 57 differing
  // pixels pass and 58 fail. With a share of 0 a single one fails.
  if (differing <= static_cast<long long>(tolerance.share * static_cast<double>(total))) return std::nullopt;
  return std::to_string(differing) + " of " + std::to_string(total) + " pixels differ (at most " +
         std::to_string(static_cast<long long>(tolerance.share * static_cast<double>(total))) + " may), within (" +
         std::to_string(left) + ", " + std::to_string(top) + ") to (" + std::to_string(right) + ", " +
         std::to_string(bottom) + ")";
}

std::optional<std::string> MatchPicture(const std::filesystem::path& root, const std::string& relativePath,
                                        const QImage& actual, bool update, const PictureTolerance& tolerance,
                                        const std::filesystem::path& failureDir) {
  const std::filesystem::path path = root / relativePath;
  const QString file = QString::fromStdString(path.string());
  // Tested before the update branch, so that an empty grab never replaces a stored picture.
  if (actual.isNull()) return "nothing to compare with " + path.string() + ": the widget drew no picture";
  if (update) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!actual.save(file, "PNG")) return "cannot write picture " + path.string();
    return std::nullopt;
  }
  QImage stored;
  if (!stored.load(file, "PNG")) return "no picture " + path.string() + " (LOOMDESK_UPDATE_PICTURES=1 writes it)";
  QImage marked;
  std::optional<std::string> difference = ComparePictures(stored, actual, tolerance, &marked);
  if (!difference) return std::nullopt;
  std::string failure = "the layout differs from picture " + path.string() + ": " + *difference;
  std::error_code error;
  std::filesystem::create_directories(failureDir, error);
  const std::filesystem::path taken = failureDir / (FlatName(relativePath) + ".actual.png");
  const std::filesystem::path differences = failureDir / (FlatName(relativePath) + ".diff.png");
  if (actual.save(QString::fromStdString(taken.string()), "PNG")) failure += "\n  taken: " + taken.string();
  if (!marked.isNull() && marked.save(QString::fromStdString(differences.string()), "PNG"))
    failure += "\n  marked: " + differences.string();
  // The fonts are mentioned only once the pictures differ; a match within the tolerance passes
  // whatever they are.
  if (std::optional<std::string> fonts = CheckPictureFonts()) failure += "\n  " + *fonts;
  return failure + "\n(if the change is meant, LOOMDESK_UPDATE_PICTURES=1 rewrites the picture)";
}

}  // namespace detail

void ExpectMatchesPicture(QWidget* widget, const std::string& relativePath, const PictureTolerance& tolerance) {
  const bool update = detail::UpdatePicturesRequested();
  // Other fonts stop an update, as they would end up in the stored picture. A comparison goes on,
  // and MatchPicture adds the font text if it fails.
  if (std::optional<std::string> fonts = detail::CheckPictureFonts(); fonts && update) {
    ADD_FAILURE() << "not writing " << relativePath << ": " << *fonts;
    return;
  }
  const QImage actual = loom::ui::testing::GrabImage(widget);
  const std::filesystem::path failureDir = std::filesystem::path(loom::ui::testing::ScreenshotDir()) / "pictures";
  if (std::optional<std::string> failure =
          detail::MatchPicture(TestDataDir(), relativePath, actual, update, tolerance, failureDir)) {
    ADD_FAILURE() << *failure;
  }
}

}  // namespace loom::testing
