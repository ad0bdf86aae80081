// The style library and its detail dialog as data: the card pages, the colour groups by size, the
// checks of chosen machine files and pictures, the same-name question, the pasted picture's name
// and the local folders of a style.
#pragma once

#include <cstdint>
#include <vector>

#include "CString.h"
#include "DBStyleMgn.h"
#include "GridRowCell.h"

// How long the library's tips stay, in seconds.
inline constexpr int kStyleTipSeconds = 2;

// ---- the card pages ----
inline constexpr int kStyleCardWidth = 260;
inline constexpr int kStyleCardHeight = 160;
// Cards in a row of the grid: at least one, also when the grid is narrower than a card.
int StyleCardsPerRow(int gridWidth);
// Cards on a page: the visible rows plus one, times the cards in a row.
int StylePageSize(int clientHeight, int rowHeight, int cardsPerRow);
// Pages of `total` styles, at least 1.
int StylePageCount(int total, int pageSize);
// The page to load: page 1 when the asked one starts past the last style.
int StylePageToLoad(int page, int pageSize, int total);

// ---- the colour groups ----
struct StyleColourGroups {
  GridTableMap rows;                 // keyed 0, 1, 2 ... in the order the groups first appear
  std::vector<CString> sizeColumns;  // the dictionary's sizes met in the details, in its order
};
// One row per colour group (the four colour texts compared exactly): "CLRGROUP" 色组n, the four
// colours, one cell per size met, "Sum" of every quantity of the group (sizes outside the
// dictionary included).
StyleColourGroups BuildStyleColourGroups(const CDBStyleMgnDeatilList& details, const std::vector<CString>& sizeNames);

// ---- files chosen for a style ----
inline constexpr int kStyleFileNameChars = 100;
inline constexpr int kStyleFolderNameBytes = 200;
inline constexpr long long kStylePictureBytes = 30LL * 1048576;
// Whether a file name (after the last separator) has more than 100 characters.
bool StyleFileNameTooLong(const CString& path);
// Whether a folder file's name takes more than 200 bytes in the OEM code page.
bool StyleFolderFileNameTooLong(const CString& path);
// The question before files of a folder replace listed files of their names; empty without matches.
CString StyleSameNameQuestion(const std::vector<CString>& matchedNames);
// Whether the file's extension (letter case ignored) is one of the picture extensions.
bool IsStylePictureFile(const CString& path);

// Why a choice of pictures is refused as a whole: a name over 100 characters, or a file that
// cannot be read or holds 30 MiB or more. Empty when every file passes.
CString StylePictureChoiceProblem(const std::vector<CString>& paths);

// The pasted bitmap's file name, every part of the time zero-padded.
CString StylePastedPictureName(int year, int month, int day, int hour, int minute, int second, int millisecond);
// The main picture's name of a picture path: its file name with every "#" made "-".
CString StyleMainPictureName(const CString& path);
// A number field as the detail's grid shows it ("%.2lf").
CString StyleNumberText(double value);
// A number field from what was typed: a text that is no number gives 0.
double StyleNumberFromText(const CString& text);

// The picture cache of a style under the data root; empty for a style number that cannot name
// one folder.
CString StylePictureCacheFolder(const CString& root, const CString& styleNo);
// The part of an object key between "款式库/" and "/图片文件" (the style number), empty when a
// marker is missing.
CString StyleNoOfPictureKey(const CString& key);
