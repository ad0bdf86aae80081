/*
 * Decodes pictures and writes them as JPEG through GDI+ classes, reporting failure by return
 * value. The file conversion draws the source into a new bitmap of the final size and saves that,
 * going through a temporary copy when it would overwrite its own source.
 */
#include "ImageHelpers.h"

#include <glog/logging.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "FileHelpers.h"
#include "ImageGdiplus.h"
#include "Path.h"

namespace {
bool SameFile(const CString& a, const CString& b) {
  std::error_code error;
  const std::filesystem::path pa = DiskPath(a), pb = DiskPath(b);
  // Recognises one file under two spellings or links, but fails when a file is missing, as a new
  // target is; then the normalised paths decide.
  if (std::filesystem::equivalent(pa, pb, error)) return true;
  return pa.lexically_normal() == pb.lexically_normal();
}
}  // namespace

BOOL SaveImageAsJpeg(const Gdiplus::Image* image, const CString& path) {
  if (!image) return FALSE;
  CString trimmed = path;
  trimmed.Trim();
  return image->Save(trimmed.GetString(), u"image/jpeg") == Gdiplus::Ok ? TRUE : FALSE;
}

BOOL SaveBitmapAsJpegFile(const CString& source, const CString& target, int maxSide, BOOL fitInside) {
  const CString folder = PathFolder(target);
  if (!folder.IsEmpty()) CreateDirectoryTree(folder);

  // Reading from a copy lets the target replace the source.
  CString readFrom = source;
  CString copy;
  std::error_code error;
  if (SameFile(source, target)) {
    copy = MakeTempFileName(source, CString(u".jpg"));
    if (!std::filesystem::copy_file(DiskPath(source), DiskPath(copy), std::filesystem::copy_options::overwrite_existing,
                                    error)) {
      LOG(WARNING) << "SaveBitmapAsJpegFile: cannot copy " << source.ToUtf8() << ": " << error.message();
      return FALSE;
    }
    readFrom = copy;
  }

  BOOL written = FALSE;
  {
    std::unique_ptr<Gdiplus::Image> picture(Gdiplus::Image::FromFile(readFrom.GetString()));
    int width = static_cast<int>(picture->GetWidth());
    int height = static_cast<int>(picture->GetHeight());
    if (picture->GetLastStatus() == Gdiplus::Ok && width > 0 && height > 0) {
      const double side = fitInside ? std::max(width, height) : std::min(width, height);
      // For 4000x3000 and maxSide 1000 the ratio is 4 with fitInside, giving 1000x750, and 3
      // without it, giving 1333x1000. A maxSide of 0 or less keeps the size.
      const double ratio = maxSide > 0 ? side / maxSide : 1.0;
      if (ratio > 1.0) {
        // A very narrow picture could round down to 0: 5000x2 at ratio 5 becomes 1000x1.
        width = std::max(1, static_cast<int>(width / ratio));
        height = std::max(1, static_cast<int>(height / ratio));
      }
      Gdiplus::Bitmap bitmap(width, height);
      Gdiplus::Graphics graphics(&bitmap);
      graphics.SetInterpolationMode(Gdiplus::InterpolationModeHighQualityBicubic);
      if (graphics.DrawImage(picture.get(), 0, 0, width, height) == Gdiplus::Ok)
        written = bitmap.Save(target.GetString(), u"image/jpeg") == Gdiplus::Ok ? TRUE : FALSE;
    }
  }
  // The block above has ended, so the picture no longer holds the copy open when it is removed.
  if (!copy.IsEmpty()) std::filesystem::remove(DiskPath(copy), error);
  return written;
}

std::unique_ptr<Gdiplus::Image> CreateImageFromBuffer(const std::vector<BYTE>& bytes) {
  if (bytes.empty()) return nullptr;
  std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromBytes(bytes.data(), bytes.size()));
  // Undecodable bytes can still yield an image object; its status tells.
  if (!image || image->GetLastStatus() != Gdiplus::Ok) return nullptr;
  return image;
}
