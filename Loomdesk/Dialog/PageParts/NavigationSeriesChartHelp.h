// What the home page's series tiles (order output, worker output, yarn loss) share: their dark
// user-label chart, the curve or column form, content items that show and hide series, the
// menus' items and checks, and the refresh of a tile that asks the service on the user-interface
// thread, run once at a time.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "NavigationChartCtrlBasic.h"

// The pages the tiles' jumps open.
inline constexpr int kOrderSearchFunction = 41, kWorkerOutputFunction = 45, kYarnManagementFunction = 46;

class CBCGPChartVisualObject;
class CBCGPChartVisualObjectUserLabel;

namespace navseries {

inline constexpr int kDarkTheme = 31;
inline constexpr int kLabelPosition = 4;

// One menu item; id 0 is a separator.
struct MenuItem {
  UINT id;
  const char16_t* text;
};
void AppendItems(CMenu& menu, std::initializer_list<MenuItem> items);
// The menu of a tile with a custom time range: 关闭, 刷新, 自定义时间, 曲线图 and 柱状图, the tile's
// own items (a group of their own), 最大化, 详情跳转 and 刷新全部图表.
void BuildRangeTileMenu(CMenu& menu, std::initializer_list<MenuItem> own);

// A time range's menu command and time type.
struct TimeRange {
  UINT command;
  int timeType;
};
// The range of the command among the tile's; null for none.
const TimeRange* FindRange(std::span<const TimeRange> ranges, UINT nCommand);

// The chart's look: colour theme 31 on a dark background, the X axis's name, the chart type
// (with redraw), the title hidden, theme opacity 100, legend on top, data labels with their
// position 4; the chart is redrawn at the end.
void ApplyDarkChartStyle(CBCGPChartVisualObject* pChart, int nCategory, int nChartType, const CString& strAxisName);
// Series i is shown exactly when the command first + i is in the content; the chart is redrawn.
void ApplyContentSeries(CBCGPChartVisualObject* pChart, const std::vector<int>& content, UINT nFirstCommand);
// The command leaves the content when present, else joins it at the end; an empty content
// becomes all of `all` again.
void ToggleContent(std::vector<int>& content, int nCommand, const std::vector<int>& all);

// One category of a filled chart: its name and one value per series.
struct CategoryValues {
  CString strCategory;
  std::vector<double> values;
};
// Empties the chart; for show type 8 (columns) or 1 (curves) one series per name, each point of
// a category in order (the first series carries the category's name); curves get line width 1
// and curve type 2. The data labels take position 4 and the format (empty: as the axis shows).
void FillCategoryChart(CBCGPChartVisualObject* pChart, int nShowType, const std::vector<CString>& names,
                       const std::vector<CategoryValues>& categories, const CString& strLabelFormat = CString());

}  // namespace navseries

class CNavigationSeriesChartHelp : public CNavigationChartCtrlBasic {
 public:
  CNavigationSeriesChartHelp(int nKind, HWND hOwner, int nPosition);
  ~CNavigationSeriesChartHelp() override;

  void OnChangeVisualManager() override;
  CBCGPChartVisualObjectUserLabel* GetChart() const;
  // Whether a refresh on the user-interface thread is waiting for its reply.
  BOOL IsRequesting() const { return m_bRequesting; }
  // The tile's menu over one of its objects.
  BOOL OnContextMenu(ITileMenuHost* pPage, CBCGPBaseVisualObject* pObject, const CPoint& ptScreen) override;
  // The tile's context menu as shown.
  virtual void BuildMenu(CMenu& menu) const = 0;

 protected:
  // The user-label chart with its standard labels and no zero labels, the tile's main object.
  CBCGPChartVisualObjectUserLabel* CreateUserLabelChart(CBCGPVisualContainer* pContainer);
  // 30030 curves and 30031 columns: the show type, the chart type without redraw, the point
  // markers, a redraw and a refresh. FALSE for any other command.
  BOOL ChangeShowType(UINT nID);
  // The chart type of the column form: simple columns unless a tile stacks them by group.
  virtual int ColumnChartType() const;
  // What a tile applies again after the form changed, before the redraw; nothing here.
  virtual void OnShowTypeChanged() {}
  // What every series tile's menu does alike: 30001 refreshes, a time range of the tile's sets
  // its time type and refreshes, and the curve and column forms; FALSE for any other command.
  BOOL OnSeriesCommand(UINT nID, std::span<const navseries::TimeRange> ranges);
  // Checks of 30030 and 30031 and of the content items from the first command on (count of
  // them); FALSE for other ids.
  BOOL UpdateShowAndContent(CCmdUI* pCmdUI, UINT nFirstContent, int nContentItems) const;
  // Runs a refresh that waits for its reply on this thread. A refresh asked while one waits (a
  // timer or another tile's message during the request layer's wait) starts no request of its
  // own: the waiting one runs once more after it returns. Nothing more runs once the tile is
  // gone.
  void RunRefreshOnce(const std::function<void()>& refresh);

 private:
  BOOL m_bRequesting = FALSE;
  BOOL m_bRefreshAsked = FALSE;
  std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
