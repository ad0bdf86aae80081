// What the home page decides without windows: the six home-page switches
// with their permissions and mask bits, the tiles' cells, and the saved tile
// choices in the per-user INI file.
#pragma once

#include <span>
#include <vector>

#include "BCGPRect.h"
#include "NavigationChartCtrlBasic.h"

struct tagHomeTileSwitch {
  const char16_t* name;  // the global setting
  int nKind;
  int nPermission;
  int nMaskBit;
};

namespace hometiles {

inline constexpr char16_t kConfigSection[] = u"NavigationConfig";
inline constexpr int kMinWidth = 900, kMinHeight = 450, kCellMargin = 10;

// In the order the page applies them.
std::span<const tagHomeTileSwitch> Switches();
// The switch of a tile kind; null for a kind without one.
const tagHomeTileSwitch* SwitchOfKind(int nKind);

// The rectangle of each tile (in position order) in the container: two a row in cells of half
// the container (at least 900 x 450), less 10 on every side; a hidden tile gets the empty
// rectangle. With an expanded tile (its index) only that one, when visible, gets the whole
// rectangle less 10.
std::vector<CBCGPRect> LayoutTiles(const CRect& container, const std::vector<BOOL>& visible, int nExpanded);

// The saved records of the section, "size" of them; empty when none (file: empty for the user INI).
std::vector<tagNavigationChartConfig> ReadConfigs(const CString& file = CString());
// Writes every record and then "size".
void WriteConfigs(const std::vector<tagNavigationChartConfig>& configs, const CString& file = CString());

}  // namespace hometiles
