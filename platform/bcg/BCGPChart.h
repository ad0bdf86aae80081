// The library's chart, reduced to what the program's charts use: a chart
// object of one category with bar or line series, data points with bounding
// and label rectangles and label texts, primary axes formatting their
// labels, free text objects, a layout, drawing and a data-point hit test; the
// chart control and the visual container that host chart objects.
//
// The layout and drawing are the library's own hooks (series made through
// OnCreateChartSeries, bars placed through SetDataPointBoundingRect, labels
// through GetDataPointLabelRect and GetDataPointLabelText), drawn with the
// drawing layer.
#pragma once

#include <memory>
#include <vector>

#include "BCGPVisualContainer.h"
#include "Gdi.h"
#include "Object.h"
#include "Wnd.h"

// Chart categories (the library's numbers).
enum BCGPChartCategory : int {
  BCGPChartDefault = 0,
  BCGPChartLine = 1,
  BCGPChartNamedPoints = 2,  // points that carry category names (the reconciliation charts)
  BCGPChartBar = 8,
  BCGPChartColumn = 9,  // vertical bars with bounding rectangles
  BCGPChartBarStacked = 21,
  BCGPChartColumnStacked = 22,
  BCGPChartLineStacked = 23,
  BCGPChartBar100 = 28,
  BCGPChartColumn100 = 29,
};
// The category the full SetChartType form draws as a pie.
inline constexpr int BCGPChartPie = 2;
enum BCGPChartType : int { BCGP_CT_DEFAULT = 0, BCGP_CT_SIMPLE = 1, BCGP_CT_STACKED = 2, BCGP_CT_100STACKED = 3 };

// Sent to the container window's notify target after a chart laid out (wParam its id, lParam it).
extern const UINT BCGM_ON_CHART_AFTER_RECALC_LAYOUT;

// Axis ids of the primary axes.
inline constexpr int BCGP_CHART_Y_PRIMARY_AXIS = 0;
inline constexpr int BCGP_CHART_X_PRIMARY_AXIS = 2;

// Hit kinds and the flags of a data-point hit test.
enum BCGPChartHitKind : int { BCGPChartHitNone = 0, BCGPChartHitDataPoint = 4, BCGPChartHitDataLabel = 0x400 };
inline constexpr DWORD BCGPChartHitTestDataPoints = 0x18604;

class CBCGPChartVisualObject;
class CBCGPChartAxis;

// A value of a data point, empty when not given.
class CBCGPChartValue {
 public:
  CBCGPChartValue() = default;
  CBCGPChartValue(double value) : m_dblValue(value), m_bIsEmpty(false) {}
  bool IsEmpty() const { return m_bIsEmpty; }
  double GetValue() const { return m_dblValue; }

 private:
  double m_dblValue = 0;
  bool m_bIsEmpty = true;
};

struct BCGPChartDataLabelOptions {
  BOOL m_bShowDataLabel = FALSE;
  BOOL m_bDrawDataLabelBorder = FALSE;
  BOOL m_bDropLineToMarker = FALSE;
  double m_dblAngle = -1;
  int m_position = 0;       // the library's label position number
  CString m_strDataFormat;  // a printf format of the value ("%.0f%%"); empty: as the Y axis shows it
};
struct BCGPChartMarkerOptions {
  BOOL m_bShowMarker = FALSE;
  int m_nMarkerSize = 6;
};

// A series' look: line width and colour, curve type (0 straight, 2 smooth), fill.
struct BCGPChartFormatSeries {
  double m_dblLineWidth = 2;
  int m_curveType = 0;
  COLORREF m_clrLine = 0xFFFFFFFF;  // none: the series colour
  COLORREF m_clrFill = 0xFFFFFFFF;  // none: the series colour
};
// A legend label's look; a colour of none takes the chart's default.
struct BCGPChartFormatLabel {
  COLORREF m_clrText = 0xFFFFFFFF;
  COLORREF m_clrFill = 0xFFFFFFFF;
};

// Legend positions (the library's numbers).
enum BCGPChartLegendPosition : int {
  BCGPChartLegendNone = 0,
  BCGPChartLegendTop = 1,
  BCGPChartLegendBottom = 2,
  BCGPChartLegendLeft = 3,
  BCGPChartLegendRight = 4,
  BCGPChartLegendTopRight = 5,
};

struct BCGPChartHitInfo {
  int m_nSeriesIndex = -1;
  int m_nIndex = -1;  // data point
  int m_hitInfo = BCGPChartHitNone;
};

class CBCGPChartSeries {
 public:
  CBCGPChartSeries(CBCGPChartVisualObject* pChart, const CString& strName, int category, int type);
  virtual ~CBCGPChartSeries();
  CBCGPChartSeries(const CBCGPChartSeries&) = delete;
  CBCGPChartSeries& operator=(const CBCGPChartSeries&) = delete;

  // Appends a data point; the index.
  int AddDataPoint(double dblY, const CString& strCategory = CString());
  int AddDataPoint(const CString& strCategory, double dblY) { return AddDataPoint(dblY, strCategory); }
  int AddDataPointXY(double dblX, double dblY);
  // A point without a value (no bar, no label) that keeps the category's place.
  int AddEmptyDataPoint(const CString& strCategory = CString());
  void RemoveAllDataPoints() { m_points.clear(); }
  int GetDataPointCount() const { return static_cast<int>(m_points.size()); }
  // Component 0 is Y, 1 is X.
  CBCGPChartValue GetDataPointValue(int nIndex, int nComponent = 0) const;
  CString GetDataPointCategoryName(int nIndex) const;

  virtual void SetDataPointBoundingRect(int nIndex, const CRect& rect);
  CRect GetDataPointBoundingRect(int nIndex) const;
  // Where the layout put the point's label (empty: no label).
  virtual CRect GetDataPointLabelRect(int nIndex) const;
  void SetDataPointLabelRect(int nIndex, const CRect& rect);
  // The label's text: the value as the Y axis shows it.
  virtual BOOL GetDataPointLabelText(int nIndex, CString& strText);

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& strName) { m_strName = strName; }
  // A hidden series keeps its points but takes no place, no legend entry and is not drawn.
  void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
  BOOL IsVisible() const { return m_bVisible; }
  BOOL IsLegendEntryVisible() const { return m_bLegendVisible; }
  void SetLegendEntryVisible(BOOL bVisible) { m_bLegendVisible = bVisible; }
  // Series of one group stack on each other.
  void SetGroupID(int nGroupID) { m_nGroupID = nGroupID; }
  int GetGroupID() const { return m_nGroupID; }
  CBCGPChartVisualObject* GetChart() const { return m_pChart; }
  int GetChartCategory() const { return m_nCategory; }
  BOOL IsBar() const;
  CBCGPChartAxis* GetRelatedAxis(int nAxisId) const;
  // Series of the test may lose their axes.
  void SetRelatedAxes(CBCGPChartAxis* pX, CBCGPChartAxis* pY);

  // The category of a chart whose type changed with its series.
  void SetChartCategory(int category) { m_nCategory = category; }
  void SetSeriesFormat(const BCGPChartFormatSeries& format) { m_format = format; }
  const BCGPChartFormatSeries& GetSeriesFormat() const { return m_format; }

  BCGPChartDataLabelOptions m_dataLabelOptions;
  BCGPChartMarkerOptions m_markerOptions;
  COLORREF m_clrFill = RGB(39, 146, 201);
  BCGPChartFormatSeries m_format;

 private:
  struct Point {
    CBCGPChartValue y, x;
    CString category;
    CRect bounding, label;
  };
  const Point* At(int nIndex) const;
  CBCGPChartVisualObject* m_pChart;  // not owned
  CString m_strName;
  int m_nCategory;
  BOOL m_bLegendVisible = TRUE;
  BOOL m_bVisible = TRUE;
  int m_nGroupID = 0;
  std::vector<Point> m_points;
  CBCGPChartAxis* m_pAxisX = nullptr;  // not owned
  CBCGPChartAxis* m_pAxisY = nullptr;
  bool m_bOwnAxes = true;
};

class CBCGPChartBarSeries : public CBCGPChartSeries {
 public:
  using CBCGPChartSeries::CBCGPChartSeries;
};
class CBCGPChartLineSeries : public CBCGPChartSeries {
 public:
  using CBCGPChartSeries::CBCGPChartSeries;
};

class CBCGPChartAxis {
 public:
  explicit CBCGPChartAxis(int nAxisId) : m_nAxisID(nAxisId) {}
  virtual ~CBCGPChartAxis() = default;
  // The label the axis shows for a value ("%g"; whole numbers without decimals).
  virtual CString GetDisplayedLabel(double dblValue) const;
  // Whether the series are placed at category positions (an X axis of bars).
  BOOL IsDiscrete() const { return m_bDiscrete; }
  const CRect& GetAxisRect() const { return m_rectAxis; }

  int m_nAxisID;
  BOOL m_bDiscrete = FALSE;
  CString m_strAxisName;  // the axis's title (the stand-in does not draw it)
  CRect m_rectAxis;
  CString m_strFormat;      // a printf format of the labels; empty: "%g"
  int m_axisLabelType = 0;  // where the labels stand: 0 next to the axis, 3 low

  // Scrolling: a zoomed axis shows part of its lines, moved along by its scroll bar.
  void EnableScroll(BOOL bEnable = TRUE) { m_bScrollEnabled = bEnable; }
  BOOL IsScrollEnabled() const { return m_bScrollEnabled; }
  void ShowScrollBar(BOOL bShow = TRUE) { m_bScrollBarShown = bShow; }
  BOOL IsScrollBarShown() const { return m_bScrollBarShown; }
  // Zooms in by the factor (above 1) about a point of the chart: the line under the point's x
  // stays in view, as near the middle as the ends allow. A factor of 1 or less shows all lines.
  void Zoom(double dblFactor, const CBCGPPoint& ptCenter);
  void UnZoom();
  BOOL IsZoomed() const { return m_dblZoom > 1; }
  double GetZoomFactor() const { return m_dblZoom; }
  // The first line in view (0 unzoomed); kept within the lines the last layout placed.
  double GetScrollOffset() const { return m_dblScrollOffset; }
  void SetScrollOffset(double dblOffset);
  // How many lines (categories or points) the last layout placed, and how many are in view.
  int GetLinesCount() const { return m_nLines; }
  double GetVisibleLines() const { return m_nLines / m_dblZoom; }
  // Where the layout put the scroll bar and its thumb (empty when none is shown).
  const CRect& GetScrollBarRect() const { return m_rectScrollBar; }
  const CRect& GetScrollThumbRect() const { return m_rectScrollThumb; }
  // The layout's part: the lines it placed and where the bar goes.
  void SetLayout(int nLines, const CRect& rectPlot);
  // The lines one pixel of the scroll bar stands for (0 without a bar).
  double GetLinesPerScrollPixel() const;

 private:
  BOOL m_bScrollEnabled = FALSE;
  BOOL m_bScrollBarShown = FALSE;
  double m_dblZoom = 1;
  double m_dblScrollOffset = 0;
  int m_nLines = 0;
  CRect m_rectPlot;
  CRect m_rectScrollBar, m_rectScrollThumb;
};

// How a chart title is drawn (a caption styled as one uses the same).
struct BCGPChartTitleStyle {
  int nFontSize = 0;  // points; 0 the default
  BOOL bBold = FALSE;
  UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  COLORREF clrText = RGB(0, 0, 0);
};

// Free text drawn over the chart; coordinate mode 2 places it by pixel offsets
// from the chart's top-left corner (first point) with a size (second point).
class CBCGPChartTextObject {
 public:
  CBCGPChartTextObject(CBCGPChartVisualObject* pChart, const CString& strText);
  void SetCoordinates(double x1, double y1, double x2, double y2, int nMode);
  CRect GetPlacedRect() const;
  void SetVisible(BOOL bVisible) { m_bVisible = bVisible; }
  BOOL IsVisible() const { return m_bVisible; }

  CString m_strText;
  int m_nCoordinateMode = 0;
  double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;

 private:
  CBCGPChartVisualObject* m_pChart;  // not owned
  BOOL m_bVisible = TRUE;
};

class CBCGPChartVisualObject : public CBCGPBaseVisualObject {
  DECLARE_DYNCREATE(CBCGPChartVisualObject)

 public:
  CBCGPChartVisualObject();
  ~CBCGPChartVisualObject() override;

  void SetChartType(int category, int type = BCGP_CT_SIMPLE);
  // The library's full form: category 2 makes a pie; with reset the series take the category.
  void SetChartType(int category, int type, BOOL bRedraw, BOOL bResetSeriesTypes);
  BOOL IsPie() const { return m_bPie; }
  // A new series of the chart's category in the colour.
  CBCGPChartSeries* CreateSeries(const CString& strName, COLORREF clrColor);
  // Removes every series.
  void CleanUpChartData();

  // The colour theme (the library's number; it picks the slice colours).
  void SetColors(int nTheme, BOOL bDarkBackground = FALSE);
  int GetColorTheme() const { return m_nColorTheme; }
  // The opacity of the theme's colours, 0 to 100.
  void SetThemeOpacity(int nOpacity) { m_nThemeOpacity = nOpacity; }
  int GetThemeOpacity() const { return m_nThemeOpacity; }
  // The colour of a pie slice or a series without a colour of its own.
  COLORREF GetThemeColor(int nIndex) const;
  void EnableAntialiasing(BOOL bEnable = TRUE) { m_bAntialiasing = bEnable; }
  BOOL IsAntialiasingEnabled() const { return m_bAntialiasing; }
  void EnableImageCache(BOOL bEnable = TRUE) { m_bImageCache = bEnable; }
  BOOL IsImageCacheEnabled() const { return m_bImageCache; }
  void SetLegendPosition(int nPosition, BOOL bOverlapsChart = FALSE, BOOL bRedraw = FALSE);
  int GetLegendPosition() const { return m_nLegendPosition; }
  void SetChartTitle(const CString& strTitle) { m_strChartTitle = strTitle; }
  void ShowChartTitle(BOOL bShow) { m_bTitleVisible = bShow; }
  // Margins of the plot area inside the chart (left, top, right, bottom).
  void SetPlotAreaPadding(const CRect& padding) { m_rectPlotPadding = padding; }
  const CRect& GetPlotAreaPadding() const { return m_rectPlotPadding; }
  // Data labels (and markers) of every series, present and made later.
  void ShowDataLabels(BOOL bShow, BOOL bDrawBorder = TRUE, BOOL bDropLineToMarker = FALSE, double dblAngle = -1);
  void ShowDataMarkers(BOOL bShow, int nSize = -1, int nShape = -1);
  // The data-label options of every series, present and made later (ShowDataLabels keeps their
  // position and format).
  void SetDataLabelsOptions(const BCGPChartDataLabelOptions& options);
  const BCGPChartDataLabelOptions& GetDataLabelOptions() const { return m_dataLabelOptions; }
  // Zooming and scrolling by the axes (their Zoom); off by default.
  void EnableZoom(BOOL bEnable = TRUE) { m_bZoomEnabled = bEnable; }
  BOOL IsZoomEnabled() const { return m_bZoomEnabled; }
  // The title's look in a colour theme (the stand-in draws every theme on white).
  static BCGPChartTitleStyle GetTitleStyle(int nTheme, BOOL bDarkBackground);
  // The tip over a data point: the series (a slice: its category) and the value.
  BOOL OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) override;
  // Draws one legend label in its rectangle; the default draws the text in the format's colour.
  virtual void OnDrawChartLegendLabel(CDC* pDC, CString& strLabel, CRect& rectLabel,
                                      const BCGPChartFormatLabel& format);
  COLORREF GetDefaultLegendTextColor() const { return RGB(60, 60, 60); }
  // The legend's entries as last laid out: their labels and rectangles.
  struct LegendEntry {
    CString strLabel;
    COLORREF clrKey = 0;
    CRect rectLabel;
  };
  const std::vector<LegendEntry>& GetLegendEntries() const { return m_legend; }
  int GetChartCategory() const { return m_nCategory; }
  int GetChartType() const { return m_nType; }
  // A new series of the chart's category, made by OnCreateChartSeries; owned by the chart.
  CBCGPChartSeries* CreateSeries(const CString& strName);
  int GetSeriesCount() const { return static_cast<int>(m_series.size()); }
  CBCGPChartSeries* GetSeries(int nIndex) const;
  CBCGPChartAxis* GetChartAxis(int nAxisId) const;
  // Text objects are owned by the chart once added.
  void AddChartObject(std::unique_ptr<CBCGPChartTextObject> pObject);
  // Removes and deletes it.
  void RemoveChartObject(CBCGPChartTextObject* pObject);
  int GetChartObjectCount() const { return static_cast<int>(m_objects.size()); }

  void SetRect(const CRect& rect, BOOL bRedraw = FALSE) override;
  // Axes, bars, points and labels placed in the rectangle; then the window of the container
  // hears BCGM_ON_CHART_AFTER_RECALC_LAYOUT (wParam the chart's id, lParam the chart).
  void AdjustLayout() override;
  void OnDraw(CDC* pDC) override;
  virtual void OnDrawChartTitle(CDC* pDC, const CRect& rectTitle);
  // The data point (bar or label) at the point; FALSE when none.
  BOOL HitTest(CPoint pt, BCGPChartHitInfo* pHitInfo, DWORD dwHitInfoFlags) const;
  // The X axis's scroll bar: dragging its thumb moves the lines in view with it, a press beside
  // the thumb moves a page that way, a wheel turn over the chart a line a notch (up: back).
  BOOL OnMouseDown(int nButton, const CBCGPPoint& pt) override;
  void OnMouseMove(const CBCGPPoint& pt) override;
  void OnMouseUp(int nButton, const CBCGPPoint& pt) override;
  BOOL OnMouseWheel(const CBCGPPoint& pt, short zDelta) override;
  BOOL IsScrollThumbDragged() const { return m_bThumbDrag; }
  // How many categories of the X axis one drawn name stands for, as last laid out: 1 when every
  // slot is wide enough for its name, else only every so many names are drawn (the points all stay).
  int GetCategoryLabelStep() const;

  CString m_strChartTitle;
  CRect m_rectTitle;
  BCGPChartDataLabelOptions m_dataLabelOptions;
  BCGPChartMarkerOptions m_markerOptions;
  BOOL m_bHorizontalBars = FALSE;
  int m_nTitleFontSize = 0;   // points; 0 the default
  int m_nTitleAlignment = 0;  // 0 centred, 1 left

 protected:
  // The series of a category: the library's bar or line series.
  virtual CBCGPChartSeries* OnCreateChartSeries(int category, int type);

 private:
  void RecalcLayout();
  void NotifyLayoutDone();
  void LayoutPie(const CRect& plot);
  void LayoutLegend(CRect& plot);
  void DrawPie(CDC* pDC);
  void DrawLegend(CDC* pDC);
  // The X axis scrolled to the offset, laid out and redrawn when it moved; FALSE when it cannot scroll.
  BOOL ScrollXAxisTo(double dblOffset);
  BOOL CanScrollXAxis() const;

  int m_nCategory = BCGPChartColumn;
  int m_nType = BCGP_CT_SIMPLE;
  BOOL m_bPie = FALSE;
  BOOL m_bSeriesOptionsSet = FALSE;  // ShowDataLabels or ShowDataMarkers: new series take the options
  int m_nColorTheme = 0;
  int m_nThemeOpacity = 100;
  BOOL m_bAntialiasing = FALSE;
  BOOL m_bImageCache = FALSE;
  BOOL m_bZoomEnabled = FALSE;
  int m_nLegendPosition = BCGPChartLegendNone;
  BOOL m_bTitleVisible = TRUE;
  CRect m_rectPlotPadding;
  CRect m_rectPie;
  int m_nZeroLineY = 0;  // the plot's row of the value 0: its bottom unless values go below zero
  std::vector<LegendEntry> m_legend;
  std::vector<std::unique_ptr<CBCGPChartSeries>> m_series;
  std::unique_ptr<CBCGPChartAxis> m_axisX, m_axisY;
  std::vector<std::unique_ptr<CBCGPChartTextObject>> m_objects;
  BOOL m_bThumbDrag = FALSE;
  double m_dblDragStartX = 0, m_dblDragStartOffset = 0;
};

// A window showing one chart object.
class CBCGPChartCtrl : public CWnd {
  DECLARE_DYNAMIC(CBCGPChartCtrl)

 public:
  CBCGPChartCtrl();
  ~CBCGPChartCtrl() override;
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
  CBCGPChartVisualObject* GetChart() const { return m_pChart.get(); }
  // Replaces the chart object (of a class of the program).
  void SetChart(std::unique_ptr<CBCGPChartVisualObject> pChart);

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnSize(UINT nType, int cx, int cy);

 private:
  std::unique_ptr<CBCGPChartVisualObject> m_pChart;
};

class CBCGPVisualContainerCtrl;

// An object of a visual container that hosts a window (made when the container makes its windows).
class CBCGPWndHostVisualObject : public CObject {
  DECLARE_DYNAMIC(CBCGPWndHostVisualObject)

 public:
  CBCGPWndHostVisualObject(CBCGPVisualContainerCtrl* pContainer = nullptr, UINT nID = 0);
  ~CBCGPWndHostVisualObject() override;
  // The window's class (null: the object's own choice) and text.
  void SetWndClass(CRuntimeClass* pClass) { m_pWndClass = pClass; }
  CRuntimeClass* GetWndClass() const { return m_pWndClass; }
  void SetText(const CString& strText) { m_strText = strText; }
  const CString& GetText() const { return m_strText; }
  CWnd* GetHostedWnd() const { return m_pWnd.get(); }
  void SetRect(const CRect& rect) { m_rect = rect; }
  const CRect& GetRect() const { return m_rect; }
  UINT GetID() const { return m_nID; }
  // Makes the window in the container; FALSE when none was made.
  BOOL CreateHostedWnd(CWnd* pParent);

 protected:
  virtual CWnd* OnCreateWnd(const CRect& rect, UINT nID, CWnd* pParent);
  // What OnCreateWnd makes is owned by the object.
  std::unique_ptr<CWnd> m_pWnd;

 private:
  CRuntimeClass* m_pWndClass = nullptr;
  CString m_strText;
  CRect m_rect;
  UINT m_nID;
};

// A window holding chart objects and hosted windows, drawn in the order added.
class CBCGPVisualContainerCtrl : public CWnd {
  DECLARE_DYNAMIC(CBCGPVisualContainerCtrl)

 public:
  CBCGPVisualContainerCtrl();
  ~CBCGPVisualContainerCtrl() override;
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle = WS_CHILD | WS_VISIBLE);
  // Adds a chart at the rectangle (client coordinates); owned by the container.
  CBCGPChartVisualObject* AddChart(std::unique_ptr<CBCGPChartVisualObject> pChart, const CRect& rect);
  // Adds a host object; its window is made at once when the container exists.
  CBCGPWndHostVisualObject* AddHost(std::unique_ptr<CBCGPWndHostVisualObject> pHost, const CRect& rect);
  int GetChartCount() const { return static_cast<int>(m_charts.size()); }
  CBCGPChartVisualObject* GetChart(int nIndex) const;
  // The tooltip of a point: the data point's series and value. FALSE when none.
  virtual BOOL OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr);

  // The visual container, made on first need from the class given (the library's by default).
  void SetVisualContainerClass(CRuntimeClass* pClass) { m_pContainerClass = pClass; }
  CBCGPVisualContainer* GetVisualContainer();
  // The info tip of a point: the tooltip and, when there is one, two line breaks and the
  // description; FALSE when the point has no tip.
  virtual BOOL GetInfoTip(const CPoint& pt, CString& strTip);
  // The last info tip shown by a mouse move (empty when none).
  const CString& GetShownInfoTip() const { return m_strShownTip; }
  // Mouse presses and double clicks (button 0 left, 1 right) in client coordinates.
  // The press goes to the object under it; one that takes it gets the moves and the release.
  virtual void OnMouseDown(int nButton, const CBCGPPoint& pt);
  virtual void OnMouseDblClick(int nButton, const CBCGPPoint& pt);
  // The visible object at the point: the visual container's, else a chart of the window's own.
  CBCGPBaseVisualObject* GetObjectAt(const CPoint& pt);
  // Where the window's messages go: the owner, else the parent.
  CWnd* GetNotifyWnd() const;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  virtual void OnDraw(CDC* pDC, const CRect& rectClip);

 private:
  std::vector<std::unique_ptr<CBCGPChartVisualObject>> m_charts;
  CRuntimeClass* m_pContainerClass = nullptr;  // not owned
  std::unique_ptr<CBCGPVisualContainer> m_pContainer;
  CString m_strShownTip;
  std::vector<std::unique_ptr<CBCGPWndHostVisualObject>> m_hosts;
  CBCGPBaseVisualObject* m_pPressed = nullptr;  // took the left press; not owned
};
