// Structures and constants of drawing: fonts, pens, brushes, text formats,
// raster operations, device-independent bitmaps. Qt-free.
#pragma once

#include "Types.h"
#include "WinTypes.h"

// ---- fonts ----------------------------------------------------------------------
constexpr int LF_FACESIZE = 32;

// lfHeight > 0: the cell height in pixels; < 0: the character height; 0: the default.
struct LOGFONTW {
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  // On the FW_ scale, where 400 is normal and 700 is bold.
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  // One pitch value combined with one FF_ family, which starts at the fifth bit: VARIABLE_PITCH |
  // FF_SWISS is 0x22.
  BYTE lfPitchAndFamily;
  // The terminating zero takes one place, so a face name has at most 31 UTF-16 units.
  WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW LOGFONT;
typedef LOGFONT* LPLOGFONT;

struct TEXTMETRICW {
  // The height is ascent plus descent; internal leading lies inside it, external leading is extra
  // space between lines.
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  WCHAR tmFirstChar;
  WCHAR tmLastChar;
  WCHAR tmDefaultChar;
  WCHAR tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  // The lowest bit has the opposite sense to FIXED_PITCH in a LOGFONT: here, set means variable
  // pitch.
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICW TEXTMETRIC;
typedef TEXTMETRIC* LPTEXTMETRIC;

enum : int {
  FW_DONTCARE = 0,
  FW_THIN = 100,
  FW_EXTRALIGHT = 200,
  FW_LIGHT = 300,
  FW_NORMAL = 400,
  FW_REGULAR = 400,
  FW_MEDIUM = 500,
  FW_SEMIBOLD = 600,
  FW_BOLD = 700,
  FW_EXTRABOLD = 800,
  FW_HEAVY = 900,
};
enum : BYTE {
  ANSI_CHARSET = 0,
  DEFAULT_CHARSET = 1,
  SYMBOL_CHARSET = 2,
  GB2312_CHARSET = 134,
  CHINESEBIG5_CHARSET = 136,
  OEM_CHARSET = 255,
};
enum : BYTE {
  OUT_DEFAULT_PRECIS = 0,
  OUT_STRING_PRECIS = 1,
  OUT_CHARACTER_PRECIS = 2,
  OUT_STROKE_PRECIS = 3,
  OUT_TT_PRECIS = 4,
  OUT_DEVICE_PRECIS = 5,
  OUT_RASTER_PRECIS = 6,
  OUT_TT_ONLY_PRECIS = 7,
  OUT_OUTLINE_PRECIS = 8,
};
enum : BYTE {
  CLIP_DEFAULT_PRECIS = 0,
  CLIP_CHARACTER_PRECIS = 1,
  CLIP_STROKE_PRECIS = 2,
};
enum : BYTE {
  DEFAULT_QUALITY = 0,
  DRAFT_QUALITY = 1,
  PROOF_QUALITY = 2,
  NONANTIALIASED_QUALITY = 3,
  ANTIALIASED_QUALITY = 4,
  CLEARTYPE_QUALITY = 5,
};
enum : BYTE {
  DEFAULT_PITCH = 0,
  FIXED_PITCH = 1,
  VARIABLE_PITCH = 2,
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50,
};

// ---- pens and brushes ------------------------------------------------------------
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6,
  // Takes the line style out of a pen style that carries other flags in its higher bits.
  PS_STYLE_MASK = 0x0000000F,
};
enum : UINT {
  BS_SOLID = 0,
  BS_NULL = 1,
  BS_HOLLOW = 1,
  BS_HATCHED = 2,
};
enum : int {
  HS_HORIZONTAL = 0,
  HS_VERTICAL = 1,
  HS_FDIAGONAL = 2,
  HS_BDIAGONAL = 3,
  HS_CROSS = 4,
  HS_DIAGCROSS = 5,
};
struct LOGPEN {
  UINT lopnStyle;
  // A POINT although a pen has one width; y is not used.
  POINT lopnWidth;  // x is the width
  COLORREF lopnColor;
};
struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  // An HS_ value when lbStyle is BS_HATCHED; a solid brush has no use for it.
  ULONG_PTR lbHatch;
};

// Stock objects.
enum : int {
  // These numbers are the indexes callers pass to ask for a stock object, so the gaps at 9 and 15
  // must stay.
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  OEM_FIXED_FONT = 10,
  ANSI_FIXED_FONT = 11,
  ANSI_VAR_FONT = 12,
  SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14,
  SYSTEM_FIXED_FONT = 16,
  DEFAULT_GUI_FONT = 17,
};

// ---- device context settings ---------------------------------------------------------
enum : int {
  TRANSPARENT = 1,
  OPAQUE = 2,
};
enum : int {
  BLACKONWHITE = 1,
  WHITEONBLACK = 2,
  COLORONCOLOR = 3,
  HALFTONE = 4,
};
enum : int {
  ALTERNATE = 1,
  WINDING = 2,
};
// A COLORREF made by RGB has a zero top byte, so this value can't be mistaken for a colour.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// GetDeviceCaps indexes.
enum : int {
  HORZRES = 8,
  VERTRES = 10,
  BITSPIXEL = 12,
  PLANES = 14,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
};

// ---- text formats of DrawText --------------------------------------------------------
enum : UINT {
  // DT_TOP and DT_LEFT are zero and can't be tested with &; they hold when no other alignment bit
  // is set.
  DT_TOP = 0x00000000,
  DT_LEFT = 0x00000000,
  DT_CENTER = 0x00000001,
  DT_RIGHT = 0x00000002,
  // DrawTextImpl heeds DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, and DT_VCENTER
  // wins when both are set.
  DT_VCENTER = 0x00000004,
  DT_BOTTOM = 0x00000008,
  DT_WORDBREAK = 0x00000010,
  DT_SINGLELINE = 0x00000020,
  DT_EXPANDTABS = 0x00000040,
  DT_TABSTOP = 0x00000080,
  DT_NOCLIP = 0x00000100,
  DT_EXTERNALLEADING = 0x00000200,
  // Turns DrawText into a measuring call that changes the caller's rectangle.
  DT_CALCRECT = 0x00000400,
  DT_NOPREFIX = 0x00000800,
  DT_INTERNAL = 0x00001000,
  DT_EDITCONTROL = 0x00002000,
  DT_PATH_ELLIPSIS = 0x00004000,
  DT_END_ELLIPSIS = 0x00008000,
  DT_MODIFYSTRING = 0x00010000,
  DT_RTLREADING = 0x00020000,
  DT_WORD_ELLIPSIS = 0x00040000,
  DT_NOFULLWIDTHCHARBREAK = 0x00080000,
  DT_HIDEPREFIX = 0x00100000,
  DT_PREFIXONLY = 0x00200000,
};

// ---- raster operations ------------------------------------------------------------------
enum : DWORD {
  // The codes are passed as the rop of the blit calls. PATCOPY, DSTINVERT, BLACKNESS and WHITENESS
  // do not depend on source pixels.
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  NOTSRCCOPY = 0x00330008,
  PATCOPY = 0x00F00021,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062,
};

// ---- regions ------------------------------------------------------------------------------
enum : int {
  RGN_AND = 1,
  RGN_OR = 2,
  RGN_XOR = 3,
  RGN_DIFF = 4,
  RGN_COPY = 5,
};
// Region results (also of the clip functions).
enum : int {
  // Only zero is a failure; NULLREGION is a valid result that covers no pixels.
  RGN_ERROR = 0,
  NULLREGION = 1,
  SIMPLEREGION = 2,
  COMPLEXREGION = 3,
};

// ---- bitmaps -------------------------------------------------------------------------------
struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // The step in bytes from one row to the next, padding included, so it can exceed the width times
  // the pixel size.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;
};

enum : DWORD {
  // CDib takes and makes BI_RGB blocks only.
  BI_RGB = 0,
  BI_RLE8 = 1,
  BI_RLE4 = 2,
  BI_BITFIELDS = 3,
};
enum : UINT {
  // StretchDIBits returns 0 for a usage other than DIB_RGB_COLORS.
  DIB_RGB_COLORS = 0,
  DIB_PAL_COLORS = 1,
};

// The layouts below are the bytes of bitmap files and clipboard data; the
// static checks keep them exact.
struct BITMAPINFOHEADER {
  // Gives the header's own size, which tells header kinds apart; CDib accepts exactly 40.
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0: rows bottom-up
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // Zero means the full palette for the bit count, such as 256 entries at 8 bits.
  DWORD biClrUsed;
  DWORD biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct RGBQUAD {
  // Blue comes first in memory, the reverse of a COLORREF, whose lowest byte is red.
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
};
static_assert(sizeof(RGBQUAD) == 4);

struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  // The one declared entry makes sizeof(BITMAPINFO) 44, so offsets to the palette and rows must
  // start from the 40-byte header instead.
  RGBQUAD bmiColors[1];  // the palette goes on past the end
};

#pragma pack(push, 2)
// With default alignment two bytes of padding would follow bfType and the size would be 16, which
// no longer matches the file.
struct BITMAPFILEHEADER {
  WORD bfType;  // "BM"
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  // Counted from the start of the file: 14 + 40 + 1024 = 1078 for a full 8-bit palette.
  DWORD bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

// ---- painting -------------------------------------------------------------------------------
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
};
