// Layouts compared with a stored picture (a PNG under tests/data/), within a tolerance wide enough
// for font hinting and narrow enough to catch a widget that moved:
//
//   loom::testing::ExpectMatchesPicture(dialog.GetWidget(), "pictures/login-window.png");
//
// On a difference the test fails, and the picture taken and one with the differing pixels marked
// are written under $LOOMDESK_SCREENSHOT_DIR/pictures/. LOOMDESK_UPDATE_PICTURES=1 (any value but
// 0) writes the picture taken in place of the stored one instead of comparing. The pictures hold
// the fonts scripts/install-deps installs; on a machine whose fonts resolve otherwise the
// comparison fails and says so.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class QImage;
class QWidget;

namespace loom::testing {

struct PictureTolerance {
  // The largest difference of a colour channel (0-255) between pixels taken as the same.
  int colour = 48;
  // How far (in pixels) a pixel may lie from its match: hinting moves a glyph's edges by one.
  int shift = 1;
  // The share of the pixels that may differ beyond that.
  double share = 0.002;
};

// Compares what the widget shows now with tests/data/<relativePath> (see above).
void ExpectMatchesPicture(QWidget* widget, const std::string& relativePath, const PictureTolerance& tolerance = {});

namespace detail {
// The failure text when the pictures differ beyond the tolerance; `marked` (when given) gets the
// actual picture with the differing pixels in red.
std::optional<std::string> ComparePictures(const QImage& stored, const QImage& actual,
                                           const PictureTolerance& tolerance, QImage* marked = nullptr);
// What ExpectMatchesPicture does with the picture taken, under any root: the failure text,
// nothing on a match or an update. A difference writes the pictures into `failureDir`.
std::optional<std::string> MatchPicture(const std::filesystem::path& root, const std::string& relativePath,
                                        const QImage& actual, bool update, const PictureTolerance& tolerance,
                                        const std::filesystem::path& failureDir);
// The failure text when the fonts the widgets draw with are not those the pictures hold.
std::optional<std::string> CheckPictureFonts();
bool UpdatePicturesRequested();
}  // namespace detail

}  // namespace loom::testing
