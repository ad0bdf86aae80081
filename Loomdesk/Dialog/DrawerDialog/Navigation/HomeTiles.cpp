/*
 * Computes the cells of the home page's tiles and keeps the saved tile choices in one INI section.
 * The layout is plain arithmetic on the container and the visibility flags. Reading and writing
 * share small key and value helpers and must agree on the key names, because record i is spread
 * over keys that carry its index. The switch table is constant, so spans and pointers into it stay
 * valid while the program runs.
 */
#include "HomeTiles.h"
#include "GlobalSettingKeys.h"

#include <array>

#include "AppHelpers.h"

namespace hometiles {
namespace {

// The mask bits are distinct powers of two, so several switches fit in one integer: income and
// order analysis together give 1 | 4 = 5. A new row needs an unused bit and a larger array size.
constexpr std::array<tagHomeTileSwitch, 6> kSwitches = {{
    {globalkey::HomeIncomeChart, kTileIncome, 157, 1},
    {globalkey::HomeOrderOutput, kTileOrderOutput, 158, 2},
    {globalkey::HomeOrderAnalysis, kTileOrderAnalysis, 159, 4},
    {globalkey::HomeOrderList, kTileOrderList, 160, 8},
    {globalkey::HomeWorkerOutput, kTileWorkerOutput, 161, 16},
    {globalkey::HomeYarnLoss, kTileYarnLoss, 162, 32},
}};

CString Key(const char16_t* format, int i) {
  CString key;
  key.Format(format, i);
  return key;
}

// A missing key and an empty value both give the default, but text that is not a number gives 0
// from _wtoi.
int ReadInt(const CString& key, int defaultValue, const CString& file) {
  CString text;
  ReadIniString(kConfigSection, key, text, file);
  if (text.IsEmpty()) return defaultValue;
  return _wtoi(text);
}

CString ReadText(const CString& key, const CString& file) {
  CString text;
  ReadIniString(kConfigSection, key, text, file);
  return text;
}

void WriteInt(const CString& key, int value, const CString& file) {
  CString text;
  text.Format(u"%d", value);
  WriteIniString(kConfigSection, key, text, file);
}

}  // namespace

std::span<const tagHomeTileSwitch> Switches() { return kSwitches; }

const tagHomeTileSwitch* SwitchOfKind(int nKind) {
  for (const auto& s : kSwitches)
    if (s.nKind == nKind) return &s;
  return nullptr;
}

std::vector<CBCGPRect> LayoutTiles(const CRect& container, const std::vector<BOOL>& visible, int nExpanded) {
  CBCGPRect rect(container);
  // A container below the minimum grows to the right and down, so the tiles may reach past its
  // edge instead of shrinking further.
  if (rect.Width() < kMinWidth) rect.right = rect.left + kMinWidth;
  if (rect.Height() < kMinHeight) rect.bottom = rect.top + kMinHeight;
  std::vector<CBCGPRect> rects(visible.size());
  // Any negative index means that no tile is expanded. An index past the end, or one of a hidden
  // tile, leaves every rectangle empty.
  if (nExpanded >= 0) {
    if (nExpanded < static_cast<int>(visible.size()) && visible[static_cast<size_t>(nExpanded)])
      rects[static_cast<size_t>(nExpanded)] = CBCGPRect(rect.left + kCellMargin, rect.top + kCellMargin,
                                                        rect.right - kCellMargin, rect.bottom - kCellMargin);
    return rects;
  }
  // Cells are cut to whole units: a width of 1001 gives two cells of 500 and leaves one unit free
  // at the right.
  const double cellWidth = static_cast<int>(rect.Width() / 2), cellHeight = static_cast<int>(rect.Height() / 2);
  int shown = 0;
  for (size_t i = 0; i < visible.size(); ++i) {
    if (!visible[i]) continue;
    // The cell follows the count of tiles shown so far, not the tile's index, so hidden tiles
    // leave no gap. With tile 1 of three hidden in a 1000 x 600 container at 0,0, tile 2 takes
    // column 1, row 0 and gets 510,10 to 990,290.
    const int column = shown % 2, row = shown / 2;
    const double left = rect.left + column * cellWidth, top = rect.top + row * cellHeight;
    rects[i] = CBCGPRect(left + kCellMargin, top + kCellMargin, left + cellWidth - kCellMargin,
                         top + cellHeight - kCellMargin);
    ++shown;
  }
  return rects;
}

std::vector<tagNavigationChartConfig> ReadConfigs(const CString& file) {
  std::vector<tagNavigationChartConfig> configs;
  // A missing, zero or negative size gives an empty list; within a record, -1 stands for a number
  // that was not saved.
  const int size = ReadInt(u"size", 0, file);
  for (int i = 0; i < size; ++i) {
    tagNavigationChartConfig config;
    config.nShowType = ReadInt(Key(u"category_%d", i), -1, file);
    config.nTimeType = ReadInt(Key(u"filterby_%d", i), -1, file);
    config.nCtrlID = ReadInt(Key(u"ctrlid_%d", i), -1, file);
    config.strUDFShow = ReadText(Key(u"UDFShow_%d", i), file);
    config.strUDFTimeStart = ReadText(Key(u"UDFTimeStart_%d", i), file);
    config.strUDFTimeEnd = ReadText(Key(u"UDFTimeEnd_%d", i), file);
    const int items = ReadInt(Key(u"content_size%d", i), 0, file);
    for (int j = 0; j < items; ++j) {
      CString key;
      key.Format(u"content_%d_%d", i, j);
      config.vecContent.push_back(ReadInt(key, -1, file));
    }
    configs.push_back(std::move(config));
  }
  return configs;
}

void WriteConfigs(const std::vector<tagNavigationChartConfig>& configs, const CString& file) {
  for (size_t n = 0; n < configs.size(); ++n) {
    const int i = static_cast<int>(n);
    const tagNavigationChartConfig& c = configs[n];
    WriteInt(Key(u"category_%d", i), c.nShowType, file);
    WriteInt(Key(u"filterby_%d", i), c.nTimeType, file);
    WriteInt(Key(u"ctrlid_%d", i), c.nCtrlID, file);
    WriteIniString(kConfigSection, Key(u"UDFShow_%d", i), c.strUDFShow, file);
    WriteIniString(kConfigSection, Key(u"UDFTimeStart_%d", i), c.strUDFTimeStart, file);
    WriteIniString(kConfigSection, Key(u"UDFTimeEnd_%d", i), c.strUDFTimeEnd, file);
    WriteInt(Key(u"content_size%d", i), static_cast<int>(c.vecContent.size()), file);
    for (size_t j = 0; j < c.vecContent.size(); ++j) {
      CString key;
      key.Format(u"content_%d_%d", i, static_cast<int>(j));
      WriteInt(key, c.vecContent[j], file);
    }
  }
  // Keys of earlier, higher records are not removed; this count keeps ReadConfigs from reading
  // them after the list got shorter.
  WriteInt(u"size", static_cast<int>(configs.size()), file);
}

}  // namespace hometiles
