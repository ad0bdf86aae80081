/*
 * Loads a picture file, flattens it onto the mask colour and adds it to an image list. A list
 * without an image size, an empty path or an unreadable picture gives -1.
 */
#include "ImageListFile.h"

#include <QImage>
#include <QPainter>
#include <QString>

#include "GdiQt.h"
#include "Path.h"

int AddImageListFile(CImageList& list, const CString& path, COLORREF crMask) {
  const CSize size = list.GetImageSize();
  if (path.IsEmpty() || size.cx <= 0 || size.cy <= 0) return -1;
  QImage picture(QString::fromStdString(ToNativePath(std::u16string_view(path.GetString(), path.GetLength()))));
  if (picture.isNull()) return -1;
  // The width scales along: 64 by 32 for a list of 16 by 16 images becomes 32 by 16, a strip of
  // two.
  if (picture.height() != size.cy) picture = picture.scaledToHeight(size.cy, Qt::SmoothTransformation);
  QImage strip(picture.size(), QImage::Format_RGB32);
  strip.fill(crMask == CLR_NONE ? QColor(Qt::black) : QColorFromColorRef(crMask));
  QPainter(&strip).drawImage(0, 0, picture);
  CBitmap bitmap;
  if (!SetBitmapImage(bitmap, strip)) return -1;
  return list.Add(&bitmap, crMask);
}
