/*
 * Creates a 宋体 font from the given measures and hands it to the caller, who owns it.
 */
#include "SongFont.h"

#include <algorithm>
#include <string>

std::unique_ptr<CFont> MakeSongFont(int height, int weight, BYTE pitchAndFamily, BYTE charSet) {
  // Zeroed first, so the copied face name ends in a null.
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfPitchAndFamily = pitchAndFamily;
  lf.lfCharSet = charSet;
  const std::u16string face = u"宋体";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  auto font = std::make_unique<CFont>();
  font->CreateFontIndirect(&lf);
  return font;
}
