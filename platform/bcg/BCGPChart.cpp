/*
 * Lays out and draws bar, line and pie charts and handles their mouse input, for one chart filling
 * a window or several in a container window. Series keep their values together with the rectangles
 * RecalcLayout works out for them; drawing, hit testing and tooltips read those stored rectangles,
 * so a layout has to run after data, size or zoom change before they are right again. The X axis
 * counts zoom and scroll offset in lines, one line per point, and mouse input moves the offset
 * through ScrollXAxisTo, which lays out and redraws. After AdjustLayout a registered message goes
 * to the window behind the chart's container. A chart owns its series and axes; the series point
 * back to the axes without owning them.
 */
#include "BCGPChart.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

IMPLEMENT_DYNCREATE(CBCGPChartVisualObject, CBCGPBaseVisualObject)
IMPLEMENT_DYNAMIC(CBCGPChartCtrl, CWnd)
IMPLEMENT_DYNAMIC(CBCGPWndHostVisualObject, CObject)
IMPLEMENT_DYNAMIC(CBCGPVisualContainerCtrl, CWnd)

const UINT BCGM_ON_CHART_AFTER_RECALC_LAYOUT = RegisterWindowMessage(u"BCGM_ON_CHART_AFTER_RECALC_LAYOUT");

namespace {
// Pixels kept free around the plot. The title's height is reserved even when no title is shown, so
// turning the title on does not move the plot.
constexpr int kAxisWidth = 40, kAxisHeight = 22, kTitleHeight = 26, kRightMargin = 10;
constexpr int kLabelWidth = 50, kLabelHeight = 16;
// Category names stand under every slot at least this wide; under narrower slots only every
// so many names are drawn, each with room of at least kThinnedCategoryWidth.
constexpr int kMinCategorySlot = 24, kThinnedCategoryWidth = 60;
constexpr int kScrollBarHeight = 5;
constexpr int kWheelDelta = 120;  // one notch

// Unlike PtInRect this counts the right and bottom edges as inside, so a bar of zero height can
// still be hit along its line. The null rectangle, which the layout gives to points without a
// place, is refused first; otherwise it would match the point (0, 0).
bool Contains(const CRect& r, CPoint pt) {
  return !r.IsRectNull() && pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}

constexpr int kLegendRowHeight = 18, kLegendKey = 12, kLegendColumnWidth = 96, kLegendEntryWidth = 90;
// Marks a colour that was not set. RGB leaves the top byte zero, so no real colour can equal it.
constexpr COLORREF kNone = 0xFFFFFFFF;

// The slice colours of the themes, in order.
constexpr COLORREF kThemeColors[] = {RGB(90, 174, 243),  RGB(98, 217, 173), RGB(255, 174, 40),  RGB(241, 109, 53),
                                     RGB(91, 110, 150),  RGB(37, 166, 255), RGB(155, 119, 222), RGB(246, 201, 82),
                                     RGB(105, 196, 104), RGB(232, 94, 137)};

// A slice's share of the turn from the pie's first point (12 o'clock, clockwise).
double AngleOf(const CRect& pie, CPoint pt) {
  // The centre is taken in halves of a pixel, as HitTest and DrawPie do.
  const double dx = pt.x - (pie.left + pie.right) / 2.0, dy = pt.y - (pie.top + pie.bottom) / 2.0;
  // The swapped arguments make the angle start at the top and grow clockwise, with y running down
  // the screen. A point straight to the right has dx 10 and dy 0, which gives a quarter turn; one
  // straight to the left gives minus a quarter and becomes three quarters below.
  double a = std::atan2(dx, -dy);
  if (a < 0) a += 2 * std::numbers::pi;
  return a;
}
}  // namespace

// ---- series ---------------------------------------------------------------------------------

CBCGPChartSeries::CBCGPChartSeries(CBCGPChartVisualObject* pChart, const CString& strName, int category, int)
    : m_pChart(pChart), m_strName(strName), m_nCategory(category) {
  // The axes belong to the chart and are held here as plain pointers, so a series must not use
  // them after its chart is gone.
  if (pChart) {
    m_pAxisX = pChart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS);
    m_pAxisY = pChart->GetChartAxis(BCGP_CHART_Y_PRIMARY_AXIS);
  }
}

CBCGPChartSeries::~CBCGPChartSeries() = default;

// Returns the new point's index. Its rectangles stay null until the next layout, so until then it
// is neither drawn nor hit.
int CBCGPChartSeries::AddDataPoint(double dblY, const CString& strCategory) {
  m_points.push_back({CBCGPChartValue(dblY), CBCGPChartValue(), strCategory, CRect(), CRect()});
  return GetDataPointCount() - 1;
}

// The point takes up an index and a slot like any other, but its value is empty: it gets no label
// text and its tooltip has no value.
int CBCGPChartSeries::AddEmptyDataPoint(const CString& strCategory) {
  m_points.push_back({CBCGPChartValue(), CBCGPChartValue(), strCategory, CRect(), CRect()});
  return GetDataPointCount() - 1;
}

// The x value is stored for GetDataPointValue; the layout places points by their index.
int CBCGPChartSeries::AddDataPointXY(double dblX, double dblY) {
  m_points.push_back({CBCGPChartValue(dblY), CBCGPChartValue(dblX), CString(), CRect(), CRect()});
  return GetDataPointCount() - 1;
}

// The bounds check behind the accessors below: a bad index reads as an empty value, an empty
// string or a null rectangle, and the rectangle setters ignore it.
const CBCGPChartSeries::Point* CBCGPChartSeries::At(int nIndex) const {
  return nIndex >= 0 && nIndex < GetDataPointCount() ? &m_points[static_cast<size_t>(nIndex)] : nullptr;
}

// Component 0 is y and any other number is x.
CBCGPChartValue CBCGPChartSeries::GetDataPointValue(int nIndex, int nComponent) const {
  const Point* p = At(nIndex);
  if (!p) return {};
  return nComponent == 0 ? p->y : p->x;
}

CString CBCGPChartSeries::GetDataPointCategoryName(int nIndex) const {
  const Point* p = At(nIndex);
  return p ? p->category : CString();
}

// A null rectangle means the point has no place now, being out of view or in a hidden series; hit
// testing and the drawn line skip it.
void CBCGPChartSeries::SetDataPointBoundingRect(int nIndex, const CRect& rect) {
  if (At(nIndex)) m_points[static_cast<size_t>(nIndex)].bounding = rect;
}

CRect CBCGPChartSeries::GetDataPointBoundingRect(int nIndex) const {
  const Point* p = At(nIndex);
  return p ? p->bounding : CRect();
}

CRect CBCGPChartSeries::GetDataPointLabelRect(int nIndex) const {
  const Point* p = At(nIndex);
  return p ? p->label : CRect();
}

void CBCGPChartSeries::SetDataPointLabelRect(int nIndex, const CRect& rect) {
  if (At(nIndex)) m_points[static_cast<size_t>(nIndex)].label = rect;
}

// The series' own format comes first, then the Y axis' label rule, then that of a temporary axis
// when the series has none. The format must take one double. For an empty value the result is
// FALSE and strText is left as it was.
BOOL CBCGPChartSeries::GetDataPointLabelText(int nIndex, CString& strText) {
  const CBCGPChartValue v = GetDataPointValue(nIndex);
  if (v.IsEmpty()) return FALSE;
  if (!m_dataLabelOptions.m_strDataFormat.IsEmpty()) {
    strText.Format(m_dataLabelOptions.m_strDataFormat, v.GetValue());
    return TRUE;
  }
  strText = m_pAxisY ? m_pAxisY->GetDisplayedLabel(v.GetValue()) : CBCGPChartAxis(0).GetDisplayedLabel(v.GetValue());
  return TRUE;
}

// Chooses between the two ways RecalcLayout places points: bars get columns in a slot, and every
// other category gets small squares at the slot's middle, joined by a line in OnDraw.
BOOL CBCGPChartSeries::IsBar() const {
  switch (m_nCategory) {
    case BCGPChartBar:
    case BCGPChartColumn:
    case BCGPChartBarStacked:
    case BCGPChartColumnStacked:
    case BCGPChartBar100:
    case BCGPChartColumn100:
      return TRUE;
    default:
      return FALSE;
  }
}

CBCGPChartAxis* CBCGPChartSeries::GetRelatedAxis(int nAxisId) const {
  if (nAxisId == BCGP_CHART_X_PRIMARY_AXIS) return m_pAxisX;
  if (nAxisId == BCGP_CHART_Y_PRIMARY_AXIS) return m_pAxisY;
  return nullptr;
}

// Neither axis is taken over; the caller keeps both alive for as long as the series may use them.
void CBCGPChartSeries::SetRelatedAxes(CBCGPChartAxis* pX, CBCGPChartAxis* pY) {
  m_pAxisX = pX;
  m_pAxisY = pY;
}

// ---- axes and text objects ----------------------------------------------------------------

void CBCGPChartAxis::Zoom(double dblFactor, const CBCGPPoint& ptCenter) {
  // A factor of 1 or less means no zoom, which also takes the scroll offset back to 0.
  if (dblFactor <= 1) {
    UnZoom();
    return;
  }
  m_dblZoom = dblFactor;
  // The line under the point's x, from the plot as last laid out (the first line before any).
  double line = 0;
  if (m_nLines > 0 && m_rectPlot.Width() > 0)
    line = std::clamp((ptCenter.x - m_rectPlot.left) * m_nLines / m_rectPlot.Width(), 0.0, m_nLines - 1.0);
  SetScrollOffset(std::floor(line - GetVisibleLines() / 2 + 0.5));
}

void CBCGPChartAxis::UnZoom() {
  m_dblZoom = 1;
  m_dblScrollOffset = 0;
}

void CBCGPChartAxis::SetScrollOffset(double dblOffset) {
  const double most = std::max(0.0, std::ceil(m_nLines - GetVisibleLines() - 1e-9));
  m_dblScrollOffset = std::clamp(dblOffset, 0.0, most);
}

// The caller must have set m_rectAxis, because the scroll bar is placed against its bottom edge.
void CBCGPChartAxis::SetLayout(int nLines, const CRect& rectPlot) {
  m_nLines = nLines;
  m_rectPlot = rectPlot;
  // Clamps the old offset again, since the number of points or the size may have shrunk since it
  // was set.
  SetScrollOffset(m_dblScrollOffset);
  m_rectScrollBar = m_rectScrollThumb = CRect();
  // Without zoom, a shown bar or any lines both rectangles stay null, so no bar is drawn and no
  // click can land on it.
  if (!IsZoomed() || !m_bScrollBarShown || nLines <= 0) return;
  m_rectScrollBar = CRect(rectPlot.left, m_rectAxis.bottom - kScrollBarHeight, rectPlot.right, m_rectAxis.bottom);
  const double width = m_rectScrollBar.Width();
  // The thumb covers the same share of the bar as the view does of the lines. On a bar 400 wide
  // with 20 lines, offset 8 starts it 160 pixels in and 5 visible lines make it 100 wide. It is at
  // least 8 pixels wide so that it can be grabbed, and is cut at the bar's right end.
  const int left = m_rectScrollBar.left + static_cast<int>(width * m_dblScrollOffset / nLines);
  const int right = left + std::max(8, static_cast<int>(width * GetVisibleLines() / nLines));
  m_rectScrollThumb = CRect(left, m_rectScrollBar.top, std::min(right, static_cast<int>(m_rectScrollBar.right)),
                            m_rectScrollBar.bottom);
}

// Turns a thumb drag in pixels into lines: 20 lines on a bar of 400 pixels give 0.05 a pixel. With
// no bar the result is 0, so a drag leaves the offset alone.
double CBCGPChartAxis::GetLinesPerScrollPixel() const {
  return m_rectScrollBar.Width() > 0 ? static_cast<double>(m_nLines) / m_rectScrollBar.Width() : 0;
}

CString CBCGPChartAxis::GetDisplayedLabel(double dblValue) const {
  CString text;
  // A format set on the axis wins over both default forms and must take one double.
  if (!m_strFormat.IsEmpty()) {
    text.Format(m_strFormat, dblValue);
  } else if (dblValue == std::floor(dblValue) && std::fabs(dblValue) < 1e15) {
    // Whole numbers are written out in full, 1200000 as such, where %g would give 1.2e+06. Values
    // of 1e15 and above go to %g.
    text.Format(u"%.0f", dblValue);
  } else {
    text.Format(u"%g", dblValue);
  }
  return text;
}

CBCGPChartTextObject::CBCGPChartTextObject(CBCGPChartVisualObject* pChart, const CString& strText)
    : m_strText(strText), m_pChart(pChart) {}

void CBCGPChartTextObject::SetCoordinates(double x1, double y1, double x2, double y2, int nMode) {
  m_x1 = x1;
  m_y1 = y1;
  m_x2 = x2;
  m_y2 = y2;
  m_nCoordinateMode = nMode;
}

// The second pair of coordinates is a width and a height, not a corner: 10, 5, 120, 20 in a chart
// whose corner is (100, 50) gives (110, 55) to (230, 75). Reading the chart's rectangle at each
// call makes the text follow a moved chart.
CRect CBCGPChartTextObject::GetPlacedRect() const {
  const CRect chart = m_pChart ? m_pChart->GetRect() : CRect();
  const int left = chart.left + static_cast<int>(m_x1), top = chart.top + static_cast<int>(m_y1);
  return CRect(left, top, left + static_cast<int>(m_x2), top + static_cast<int>(m_y2));
}

// ---- the chart object ---------------------------------------------------------------------

CBCGPChartVisualObject::CBCGPChartVisualObject()
    : m_axisX(std::make_unique<CBCGPChartAxis>(BCGP_CHART_X_PRIMARY_AXIS)),
      m_axisY(std::make_unique<CBCGPChartAxis>(BCGP_CHART_Y_PRIMARY_AXIS)) {
  m_axisX->m_bDiscrete = TRUE;
}

CBCGPChartVisualObject::~CBCGPChartVisualObject() = default;

// Sets the kind used for series created from now on. The longer overload also switches the pie
// mode and can change the series already there.
void CBCGPChartVisualObject::SetChartType(int category, int type) {
  m_nCategory = category;
  m_nType = type;
}

// The two line categories get a line series, and all others, pie included, a bar series. The
// caller owns the result.
CBCGPChartSeries* CBCGPChartVisualObject::OnCreateChartSeries(int category, int type) {
  const bool line = category == BCGPChartLine || category == BCGPChartLineStacked;
  if (line) return new CBCGPChartLineSeries(this, CString(), category, type);
  return new CBCGPChartBarSeries(this, CString(), category, type);
}

CBCGPChartSeries* CBCGPChartVisualObject::CreateSeries(const CString& strName) {
  std::unique_ptr<CBCGPChartSeries> series(OnCreateChartSeries(m_nCategory, m_nType));
  if (!series) return nullptr;
  series->SetName(strName);
  // Chart-wide options are copied only once someone has set them, so options given to a series
  // while it was being created are not overwritten by plain defaults.
  if (m_bSeriesOptionsSet) {
    series->m_dataLabelOptions = m_dataLabelOptions;
    series->m_markerOptions = m_markerOptions;
  }
  m_series.push_back(std::move(series));
  // The pointer stays good while more series are added, because the list holds owning pointers and
  // not the series themselves. It ends with CleanUpChartData or the chart.
  return m_series.back().get();
}

CBCGPChartSeries* CBCGPChartVisualObject::GetSeries(int nIndex) const {
  return nIndex >= 0 && nIndex < GetSeriesCount() ? m_series[static_cast<size_t>(nIndex)].get() : nullptr;
}

CBCGPChartAxis* CBCGPChartVisualObject::GetChartAxis(int nAxisId) const {
  if (nAxisId == BCGP_CHART_X_PRIMARY_AXIS) return m_axisX.get();
  if (nAxisId == BCGP_CHART_Y_PRIMARY_AXIS) return m_axisY.get();
  return nullptr;
}

void CBCGPChartVisualObject::AddChartObject(std::unique_ptr<CBCGPChartTextObject> pObject) {
  if (pObject) m_objects.push_back(std::move(pObject));
}

void CBCGPChartVisualObject::RemoveChartObject(CBCGPChartTextObject* pObject) {
  // Destroys the object, so the caller's pointer is dead afterwards. A pointer not in the list
  // changes nothing.
  std::erase_if(m_objects, [pObject](const auto& o) { return o.get() == pObject; });
}

void CBCGPChartVisualObject::SetRect(const CRect& rect, BOOL bRedraw) { CBCGPBaseVisualObject::SetRect(rect, bRedraw); }

// Existing series keep their class when their category is reset; only the category changes, and
// with it the answer of IsBar.
void CBCGPChartVisualObject::SetChartType(int category, int type, BOOL bRedraw, BOOL bResetSeriesTypes) {
  SetChartType(category, type);
  m_bPie = category == BCGPChartPie;
  if (bResetSeriesTypes)
    for (auto& s : m_series) s->SetChartCategory(category);
  SetDirty();
  if (bRedraw) Redraw();
}

// The colour fills the series' bars or points and its legend key. A pie takes its slice colours
// from the theme instead.
CBCGPChartSeries* CBCGPChartVisualObject::CreateSeries(const CString& strName, COLORREF clrColor) {
  CBCGPChartSeries* series = CreateSeries(strName);
  if (series) series->m_clrFill = clrColor;
  return series;
}

// Destroys all series, so pointers from CreateSeries or GetSeries are dead afterwards. The axes,
// the text objects and the chart-wide options stay for the next data.
void CBCGPChartVisualObject::CleanUpChartData() {
  m_series.clear();
  m_legend.clear();
  SetDirty();
}

void CBCGPChartVisualObject::SetColors(int nTheme, BOOL) { m_nColorTheme = nTheme; }

COLORREF CBCGPChartVisualObject::GetThemeColor(int nIndex) const {
  constexpr int count = static_cast<int>(std::size(kThemeColors));
  // The theme shifts the start in the colour table and the modulo wraps it: with 10 colours, slice
  // 8 in theme 3 takes entry 11 % 10 = 1.
  const COLORREF c = kThemeColors[static_cast<size_t>((std::abs(nIndex) + m_nColorTheme) % count)];
  const double opacity = std::clamp(m_nThemeOpacity, 0, 100) / 100.0;
  // Mixes the colour with white by opacity: a part of 90 at 50 percent gives 255 - 165 * 0.5, cut
  // to 172. At 100 the colour is unchanged and at 0 it is white.
  auto blend = [opacity](int part) { return static_cast<BYTE>(255 - (255 - part) * opacity); };
  return RGB(blend(GetRValue(c)), blend(GetGValue(c)), blend(GetBValue(c)));
}

void CBCGPChartVisualObject::SetLegendPosition(int nPosition, BOOL, BOOL bRedraw) {
  m_nLegendPosition = nPosition;
  SetDirty();
  if (bRedraw) Redraw();
}

void CBCGPChartVisualObject::ShowDataLabels(BOOL bShow, BOOL bDrawBorder, BOOL bDropLineToMarker, double dblAngle) {
  // Starts from the present options so that those without a parameter here, such as the number
  // format, are kept.
  BCGPChartDataLabelOptions options = m_dataLabelOptions;
  options.m_bShowDataLabel = bShow;
  options.m_bDrawDataLabelBorder = bDrawBorder;
  options.m_bDropLineToMarker = bDropLineToMarker;
  options.m_dblAngle = dblAngle;
  SetDataLabelsOptions(options);
}

void CBCGPChartVisualObject::SetDataLabelsOptions(const BCGPChartDataLabelOptions& options) {
  m_dataLabelOptions = options;
  // The flag makes CreateSeries hand these options to later series too; the loop below replaces
  // whatever the present series had set for themselves.
  m_bSeriesOptionsSet = TRUE;
  for (auto& s : m_series) s->m_dataLabelOptions = m_dataLabelOptions;
  SetDirty();
}

BCGPChartTitleStyle CBCGPChartVisualObject::GetTitleStyle(int, BOOL) { return BCGPChartTitleStyle(); }

void CBCGPChartVisualObject::ShowDataMarkers(BOOL bShow, int nSize, int) {
  m_markerOptions.m_bShowMarker = bShow;
  m_bSeriesOptionsSet = TRUE;
  // A size of 0 or less keeps the former size.
  if (nSize > 0) m_markerOptions.m_nMarkerSize = nSize;
  for (auto& s : m_series) s->m_markerOptions = m_markerOptions;
  SetDirty();
}

BOOL CBCGPChartVisualObject::OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) {
  BCGPChartHitInfo hit;
  // A hit fills in a valid series and point index, so the series needs no null check below. A hit
  // on a data label counts as well.
  if (!HitTest(pt, &hit, BCGPChartHitTestDataPoints)) return FALSE;
  const CBCGPChartSeries* series = GetSeries(hit.m_nSeriesIndex);
  const CBCGPChartValue value = series->GetDataPointValue(hit.m_nIndex);
  // A slice is named by its category; other points by the series name, followed by a space and the
  // category if there is one, as in "Sales Jan".
  strToolTip = m_bPie ? series->GetDataPointCategoryName(hit.m_nIndex) : series->GetName();
  if (!m_bPie && !series->GetDataPointCategoryName(hit.m_nIndex).IsEmpty())
    strToolTip += u" " + series->GetDataPointCategoryName(hit.m_nIndex);
  strDescr.Empty();
  if (!value.IsEmpty()) strDescr.Format(u"%.2f", value.GetValue());
  return TRUE;
}

void CBCGPChartVisualObject::OnDrawChartLegendLabel(CDC* pDC, CString& strLabel, CRect& rectLabel,
                                                    const BCGPChartFormatLabel& format) {
  if (!pDC) return;
  // With no fill colour given, what is already drawn behind the text stays visible.
  if (format.m_clrFill != kNone) pDC->FillSolidRect(&rectLabel, format.m_clrFill);
  pDC->SetTextColor(format.m_clrText != kNone ? format.m_clrText : GetDefaultLegendTextColor());
  CRect r = rectLabel;
  pDC->DrawText(strLabel, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Places the entries and takes their room out of the plot, which is why RecalcLayout calls it
// before it sets the axes. With no legend or no entries the plot stays whole.
void CBCGPChartVisualObject::LayoutLegend(CRect& plot) {
  m_legend.clear();
  if (m_nLegendPosition == BCGPChartLegendNone) return;
  if (m_bPie) {
    // A pie lists the slices of its first series and takes their colours by the same index as
    // DrawPie, so keys and slices match.
    if (const CBCGPChartSeries* s = GetSeries(0))
      for (int i = 0; i < s->GetDataPointCount(); ++i)
        m_legend.push_back({s->GetDataPointCategoryName(i), GetThemeColor(i), CRect()});
  } else {
    for (const auto& s : m_series)
      if (s->IsVisible() && s->IsLegendEntryVisible()) m_legend.push_back({s->GetName(), s->m_clrFill, CRect()});
  }
  if (m_legend.empty()) return;
  const bool row = m_nLegendPosition == BCGPChartLegendTop || m_nLegendPosition == BCGPChartLegendBottom;
  if (row) {
    // The row is centred on the plot: three entries take 270 pixels, so in a plot from 40 to 390
    // the first starts at 80. The stored rectangle covers the text alone; DrawLegend draws the key
    // in the 16 pixels to its left.
    const int width = static_cast<int>(m_legend.size()) * kLegendEntryWidth;
    int left = (plot.left + plot.right - width) / 2;
    // A bottom row stands at the chart's edge, below the axis, and the plot gives up the same 20
    // pixels further up. In a chart 300 high without padding the row starts at 280, the plot ends
    // at 258 instead of 278, and the axis fills 258 to 280 between them.
    const int top = m_nLegendPosition == BCGPChartLegendBottom ? m_rect.bottom - kLegendRowHeight - 2 : plot.top;
    for (auto& e : m_legend) {
      e.rectLabel = CRect(left + kLegendKey + 4, top, left + kLegendEntryWidth, top + kLegendRowHeight);
      left += kLegendEntryWidth;
    }
    if (m_nLegendPosition == BCGPChartLegendBottom)
      plot.bottom -= kLegendRowHeight + 2;
    else
      plot.top += kLegendRowHeight + 2;
  } else {
    const int left = m_nLegendPosition == BCGPChartLegendLeft ? m_rect.left + 4 : m_rect.right - kLegendColumnWidth;
    // A right-hand column is centred on the plot's height: three rows in a plot from 26 to 278
    // start at 152 - 27 = 125. Other columns start at the plot's top.
    int top = m_nLegendPosition == BCGPChartLegendRight
                  ? (plot.top + plot.bottom) / 2 - static_cast<int>(m_legend.size()) * kLegendRowHeight / 2
                  : plot.top;
    for (auto& e : m_legend) {
      e.rectLabel = CRect(left + kLegendKey + 4, top, left + kLegendColumnWidth - 4, top + kLegendRowHeight);
      top += kLegendRowHeight;
    }
    if (m_nLegendPosition == BCGPChartLegendLeft)
      plot.left += kLegendColumnWidth;
    else
      plot.right -= kLegendColumnWidth;
  }
}

// The largest circle that fits, less 10 pixels, in the middle of the plot. Negative values count
// as zero here, in DrawPie and in HitTest; the three must agree, or clicks would land on the wrong
// slice.
void CBCGPChartVisualObject::LayoutPie(const CRect& plot) {
  const int size = std::max(0, std::min(plot.Width(), plot.Height()) - 10);
  const CPoint centre = plot.CenterPoint();
  m_rectPie = CRect(centre.x - size / 2, centre.y - size / 2, centre.x + size / 2, centre.y + size / 2);
  for (auto& s : m_series) {
    double total = 0;
    for (int i = 0; i < s->GetDataPointCount(); ++i) total += std::max(0.0, s->GetDataPointValue(i).GetValue());
    double from = 0;
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      // Every slice gets the rectangle of the whole circle, so it cannot tell slices apart;
      // HitTest goes by angle for a pie.
      s->SetDataPointBoundingRect(i, m_rectPie);
      const double value = std::max(0.0, s->GetDataPointValue(i).GetValue());
      const double turn = total > 0 ? value / total * 2 * std::numbers::pi : 0;
      // A slice's label at two thirds of the radius on the middle of its arc; none for an empty slice.
      CRect label;
      if (s->m_dataLabelOptions.m_bShowDataLabel && value > 0 && size > 0) {
        const double a = from + turn / 2, r = size / 3.0;
        // Angle 0 is straight up, so sine gives the way right and cosine the way up. In a circle
        // of 90, a slice over the first quarter has its label 30 from the centre at an eighth of a
        // turn, 21 right and 21 up.
        const int x = static_cast<int>(std::lround(centre.x + r * std::sin(a)));
        const int y = static_cast<int>(std::lround(centre.y - r * std::cos(a)));
        label = CRect(x - kLabelWidth / 2, y - kLabelHeight / 2, x + kLabelWidth / 2, y + kLabelHeight / 2);
      }
      s->SetDataPointLabelRect(i, label);
      from += turn;
    }
  }
}

void CBCGPChartVisualObject::DrawPie(CDC* pDC) {
  CBCGPChartSeries* s = GetSeries(0);
  if (!s || m_rectPie.IsRectEmpty()) return;
  double total = 0;
  for (int i = 0; i < s->GetDataPointCount(); ++i) total += std::max(0.0, s->GetDataPointValue(i).GetValue());
  // With nothing above zero there are no slices, and the division by the total below would fail.
  if (total <= 0) return;
  const double cx = (m_rectPie.left + m_rectPie.right) / 2.0, cy = (m_rectPie.top + m_rectPie.bottom) / 2.0;
  const double radius = m_rectPie.Width() / 2.0;
  double from = 0;
  for (int i = 0; i < s->GetDataPointCount(); ++i) {
    const double turn = std::max(0.0, s->GetDataPointValue(i).GetValue()) / total * 2 * std::numbers::pi;
    std::vector<POINT> points{{static_cast<LONG>(cx), static_cast<LONG>(cy)}};
    // The arc is drawn as short straight edges of about 0.03 radians: a quarter turn takes 52.
    // Very thin slices still get two.
    const int steps = std::max(2, static_cast<int>(turn / 0.03));
    for (int k = 0; k <= steps; ++k) {
      const double a = from + turn * k / steps;
      points.push_back({static_cast<LONG>(std::lround(cx + radius * std::sin(a))),
                        static_cast<LONG>(std::lround(cy - radius * std::cos(a)))});
    }
    CBrush brush(GetThemeColor(i));
    CPen pen(PS_SOLID, 1, RGB(255, 255, 255));
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CPen* oldPen = pDC->SelectObject(&pen);
    pDC->Polygon(points.data(), static_cast<int>(points.size()));
    // The old pen and brush must be back in the device context before the new ones are destroyed
    // at the end of this pass, as GDI does not delete an object still selected.
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
    from += turn;
  }
  // A second pass, so that a later slice cannot paint over the label of an earlier one.
  for (int i = 0; i < s->GetDataPointCount(); ++i) {
    CRect label = s->GetDataPointLabelRect(i);
    CString text;
    if (label.IsRectEmpty() || !s->GetDataPointLabelText(i, text)) continue;
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->DrawText(text, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
}

void CBCGPChartVisualObject::DrawLegend(CDC* pDC) {
  for (auto& e : m_legend) {
    // Centres the 12-pixel key in the 18-pixel row, 3 pixels down.
    const int keyTop = e.rectLabel.top + (kLegendRowHeight - kLegendKey) / 2;
    pDC->FillSolidRect(e.rectLabel.left - kLegendKey - 4, keyTop, kLegendKey, kLegendKey, e.clrKey);
    // The label call takes text and rectangle by reference and may change them; copies keep the
    // stored legend as it was laid out.
    CString label = e.strLabel;
    CRect rect = e.rectLabel;
    OnDrawChartLegendLabel(pDC, label, rect, BCGPChartFormatLabel{});
  }
}

// The message goes out once all rectangles are final, and the receiver handles it before this
// returns. A handler that calls AdjustLayout again without a condition would recurse without end.
void CBCGPChartVisualObject::AdjustLayout() {
  RecalcLayout();
  NotifyLayoutDone();
}

// Goes from the chart to its container, the container's control and that control's notify window.
// If one is absent, or the last has no window handle, nothing is sent.
void CBCGPChartVisualObject::NotifyLayoutDone() {
  CBCGPVisualContainer* container = GetParentContainer();
  CBCGPVisualContainerCtrl* ctrl = container ? container->GetOwnerCtrl() : nullptr;
  CWnd* target = ctrl ? ctrl->GetNotifyWnd() : nullptr;
  if (target && target->GetSafeHwnd())
    target->SendMessage(BCGM_ON_CHART_AFTER_RECALC_LAYOUT, static_cast<WPARAM>(GetID()),
                        reinterpret_cast<LPARAM>(this));
}

// The order matters: the legend shrinks the plot, the axes follow the plot, and the X axis must
// know its lines before its offset and visible count are read. Then one pass over the series finds
// the value range and a second places the points.
void CBCGPChartVisualObject::RecalcLayout() {
  const bool titled = m_bTitleVisible && !m_strChartTitle.IsEmpty();
  m_rectTitle = titled ? CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + kTitleHeight) : CRect();
  // In a chart 400 by 300 at the origin without padding or legend, the plot runs from (40, 26) to
  // (390, 278).
  CRect plot(m_rect.left + kAxisWidth + m_rectPlotPadding.left, m_rect.top + kTitleHeight + m_rectPlotPadding.top,
             m_rect.right - kRightMargin - m_rectPlotPadding.right,
             m_rect.bottom - kAxisHeight - m_rectPlotPadding.bottom);
  if (m_bPie) plot = CRect(m_rect.left + 4, m_rect.top + kTitleHeight, m_rect.right - 4, m_rect.bottom - 4);
  LayoutLegend(plot);
  // In a very small chart the margins can pass each other; an empty plot then keeps slot width and
  // scale from turning negative.
  if (plot.right < plot.left) plot.right = plot.left;
  if (plot.bottom < plot.top) plot.bottom = plot.top;
  if (m_bPie) {
    m_axisX->m_rectAxis = m_axisY->m_rectAxis = CRect();
    LayoutPie(plot);
    return;
  }
  m_axisX->m_rectAxis = CRect(plot.left, plot.bottom, plot.right, plot.bottom + kAxisHeight);
  m_axisY->m_rectAxis = CRect(plot.left - kAxisWidth, plot.top, plot.left, plot.bottom);

  // Stacked charts put the bar series of one group on each other; the groups stand side by side.
  const bool stacked =
      m_nType == BCGP_CT_STACKED || m_nCategory == BCGPChartBarStacked || m_nCategory == BCGPChartColumnStacked;
  std::vector<int> groups;  // the bar columns of a slot: one per group when stacked, else one per bar series
  int points = 0, bars = 0;
  for (const auto& s : m_series) {
    // Hidden series count towards the number of slots, so hiding one does not shift the others
    // sideways. They take no bar column, so the remaining bars grow wider.
    points = std::max(points, s->GetDataPointCount());
    if (!s->IsBar() || !s->IsVisible()) continue;
    ++bars;
    if (stacked && std::find(groups.begin(), groups.end(), s->GetGroupID()) == groups.end())
      groups.push_back(s->GetGroupID());
  }
  m_axisX->SetLayout(points, plot);
  // Without points there are no slots to divide the plot into.
  if (points == 0) return;
  // A zoomed X axis shows its lines from the scroll offset on; the others get no place.
  const double first = m_axisX->GetScrollOffset(), visible = m_axisX->GetVisibleLines();
  // At offset 8 with 5 visible lines, points 8 to 12 are in view. The tolerance keeps rounding
  // errors from dropping the first or letting in a thirteenth.
  auto inView = [&](int i) { return i >= first - 1e-9 && i < first + visible - 1e-9; };
  const int columns = stacked ? static_cast<int>(groups.size()) : bars;
  // Without stacking each visible bar series has its own column; with it, series of one group
  // share the column of their group, in order of first appearance.
  auto column = [&](const CBCGPChartSeries& s, int barIndex) {
    if (!stacked) return barIndex;
    return static_cast<int>(std::find(groups.begin(), groups.end(), s.GetGroupID()) - groups.begin());
  };
  // The highest point (a line's value, a stack's sum) and the lowest: values below zero of
  // unstacked bars and lines go below the zero line; stacks count their positive parts only.
  std::vector<double> heights(static_cast<size_t>(points) * std::max(columns, 1), 0.0);
  // Starting both at 0 keeps the zero line inside the plot: values from 5 to 8 are drawn on a
  // range of 0 to 8.
  double top = 0, low = 0;
  int barIndex = 0;
  for (const auto& s : m_series) {
    if (!s->IsVisible()) continue;
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      // Points out of view count too, so the scale stays the same while the user scrolls.
      const double v = s->GetDataPointValue(i).GetValue();
      if (stacked && s->IsBar()) {
        // One running sum per point and column: with 3 columns, point 2 in column 1 is entry 7.
        // Series of 3 and 4 in one group bring it to 7, and the top follows the sum.
        double& h = heights[static_cast<size_t>(i) * columns + column(*s, barIndex)];
        h += std::max(0.0, v);
        top = std::max(top, h);
      } else {
        top = std::max(top, v);
        low = std::min(low, v);
      }
    }
    // Counts visible bar series alone. The placing pass must count in the same way, or bars would
    // change columns between the passes.
    if (s->IsBar()) ++barIndex;
  }
  // When all values are zero a range of 1 avoids dividing by zero below.
  if (top - low <= 0) top = 1;
  const double slot = static_cast<double>(plot.Width()) / visible;
  const double scale = plot.Height() / (top - low);
  m_nZeroLineY = plot.bottom - static_cast<int>(-low * scale);
  // The sums are used again from zero, now as the level on which the next bar of a stack stands.
  std::fill(heights.begin(), heights.end(), 0.0);
  barIndex = 0;
  for (const auto& s : m_series) {
    if (!s->IsVisible()) {
      for (int i = 0; i < s->GetDataPointCount(); ++i) {
        // Clears what an earlier layout may have left, so a hidden series is neither drawn nor hit
        // at its old place.
        s->SetDataPointBoundingRect(i, CRect());
        s->SetDataPointLabelRect(i, CRect());
      }
      continue;
    }
    // A bar at least a pixel wide, however many share the plot.
    const double extent = columns ? std::max(1.0, slot * 0.7 / columns) : 0;
    const int at = s->IsBar() ? column(*s, barIndex) : 0;
    const bool stacks = stacked && s->IsBar();
    // A label is kept only when it clears the series' last kept one: no labels drawn over each other.
    int keptLabelRight = INT_MIN;
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      const double v = stacks ? std::max(0.0, s->GetDataPointValue(i).GetValue()) : s->GetDataPointValue(i).GetValue();
      const double at0 = i - first;  // the point's slot in view
      if (!inView(i)) {
        if (stacks) heights[static_cast<size_t>(i) * std::max(columns, 1) + at] += v;
        s->SetDataPointBoundingRect(i, CRect());
        s->SetDataPointLabelRect(i, CRect());
        continue;
      }
      if (s->IsBar()) {
        double& base = heights[static_cast<size_t>(i) * std::max(columns, 1) + at];
        // Both ends come from the same sums, cut to pixels in the same way, so stacked bars meet
        // without gap or overlap. At scale 10, bars of 3 and then 4 run from 0 to 30 and from 30
        // to 70 pixels above the zero line.
        const int from = m_nZeroLineY - static_cast<int>(stacks ? base * scale : 0);
        const int to = m_nZeroLineY - static_cast<int>((stacks ? base + v : v) * scale);
        if (stacks) base += v;
        // The bars take the middle 70 percent of the slot. A slot of 60 with 3 columns leaves 9
        // pixels at each side and gives bars of 14, so column 1 starts at 9 + 14 = 23.
        const int left = plot.left + static_cast<int>(at0 * slot + slot * 0.15 + at * extent);
        // A value below zero runs downwards, so the ends are sorted to keep the rectangle's top
        // above its bottom.
        s->SetDataPointBoundingRect(
            i, CRect(left, std::min(from, to), left + static_cast<int>(extent), std::max(from, to)));
      } else {
        const int y = m_nZeroLineY - static_cast<int>(v * scale);
        const int x = plot.left + static_cast<int>((at0 + 0.5) * slot);
        // A square of 6 pixels around the value, in the middle of the slot; OnDraw runs the line
        // through its centre.
        s->SetDataPointBoundingRect(i, CRect(x - 3, y - 3, x + 3, y + 3));
      }
      const CRect bound = s->GetDataPointBoundingRect(i);
      const int centre = bound.CenterPoint().x;
      // Above a bar or point, below a bar that goes down.
      const bool below = s->IsBar() && v < 0;
      // The label is centred on the bar or point with a gap of 2 pixels: above a bar whose top is
      // at 100 it fills 82 to 98.
      s->SetDataPointLabelRect(i, !s->m_dataLabelOptions.m_bShowDataLabel ? CRect()
                                  : below ? CRect(centre - kLabelWidth / 2, bound.bottom + 2, centre + kLabelWidth / 2,
                                                  bound.bottom + kLabelHeight + 2)
                                          : CRect(centre - kLabelWidth / 2, bound.top - kLabelHeight - 2,
                                                  centre + kLabelWidth / 2, bound.top - 2));
      const CRect label = s->GetDataPointLabelRect(i);  // the series' own rule may hide it (a zero)
      if (label.IsRectEmpty()) continue;
      // Works because points are placed from left to right. With slots of 20 pixels and labels of
      // 50, the labels of points 0, 3, 6 and so on are kept. A dropped label does not move the
      // limit.
      if (label.left < keptLabelRight)
        s->SetDataPointLabelRect(i, CRect());
      else
        keptLabelRight = label.right;
    }
    if (s->IsBar()) ++barIndex;
  }
}

void CBCGPChartVisualObject::OnDrawChartTitle(CDC* pDC, const CRect& rectTitle) {
  pDC->SetTextColor(GetTitleStyle(m_nColorTheme, FALSE).clrText);
  CRect r = rectTitle;
  if (m_nTitleAlignment == 1) r.left += 8;
  CFont font;
  CFont* old = nullptr;
  // CreatePointFont counts in tenths of a point, hence the factor of 10. The old font is put back
  // below only if the new one was made and selected.
  if (m_nTitleFontSize > 0 && font.CreatePointFont(m_nTitleFontSize * 10, nullptr, pDC)) old = pDC->SelectObject(&font);
  pDC->DrawText(m_strChartTitle, &r, (m_nTitleAlignment == 1 ? DT_LEFT : DT_CENTER) | DT_VCENTER | DT_SINGLELINE);
  if (old) pDC->SelectObject(old);
}

// Paints from the rectangles of the last layout and works out no places for points itself. Later
// parts cover earlier ones: title and legend, axis and names, series, scroll bar, then the text
// objects.
void CBCGPChartVisualObject::OnDraw(CDC* pDC) {
  if (!pDC) return;
  pDC->FillSolidRect(&m_rect, RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  if (!m_rectTitle.IsRectEmpty()) OnDrawChartTitle(pDC, m_rectTitle);
  DrawLegend(pDC);
  if (m_bPie) {
    DrawPie(pDC);
    return;
  }
  const CRect& x = m_axisX->m_rectAxis;
  pDC->FillSolidRect(x.left, x.top, x.Width(), 1, RGB(160, 160, 160));
  // The axis rectangle starts at the plot's bottom, so a separate zero line is needed only when
  // values below zero have lifted it from there.
  if (m_nZeroLineY < x.top) pDC->FillSolidRect(x.left, m_nZeroLineY, x.Width(), 1, RGB(160, 160, 160));
  // The categories under their slots, named by the longest series.
  const CBCGPChartSeries* named = nullptr;
  // Of series with equal counts the first one names the slots; a hidden series can name them too.
  for (const auto& s : m_series)
    if (!named || s->GetDataPointCount() > named->GetDataPointCount()) named = s.get();
  if (named && named->GetDataPointCount() > 0) {
    const int points = named->GetDataPointCount();
    const double first = m_axisX->GetScrollOffset(), visible = m_axisX->GetVisibleLines();
    // The axis rectangle has the plot's left edge and width, so this slot equals the one in
    // RecalcLayout and the names stand under their points.
    const double slot = static_cast<double>(x.Width()) / visible;
    pDC->SetTextColor(RGB(60, 60, 60));
    // Every name under its slot, or every step-th one centred under its slot in the room of step slots.
    const int step = GetCategoryLabelStep();
    // Starts at the first whole line in view, so with thinned names the ones shown depend on the
    // scroll offset: step 3 at offset 8 names 8, 11, 14.
    for (int i = std::max(0, static_cast<int>(std::ceil(first - 1e-9))); i < points; i += step) {
      if (i >= first + visible - 1e-9) break;
      const CString name = named->GetDataPointCategoryName(i);
      if (name.IsEmpty()) continue;
      const double at = i - first;
      CRect r(x.left + static_cast<int>(at * slot), x.top + 2, x.left + static_cast<int>((at + 1) * slot), x.bottom);
      // A thinned name may spread over its neighbours' slots. With slots of 20 and step 3, the
      // fourth slot in view has its centre at 70 and the name room from 40 to 100. Room beyond the
      // axis is cut off.
      if (step > 1) {
        const double centre = (at + 0.5) * slot;
        r.left = std::max(x.left, x.left + static_cast<int>(centre - step * slot / 2));
        r.right = std::min(x.right, x.left + static_cast<int>(centre + step * slot / 2));
      }
      pDC->DrawText(name, &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
  }
  // Hidden series need no test here: their rectangles are null, so neither line, square nor label
  // comes out.
  for (const auto& s : m_series) {
    const BCGPChartFormatSeries& format = s->GetSeriesFormat();
    const COLORREF fill = s->IsBar() && format.m_clrFill != kNone ? format.m_clrFill : s->m_clrFill;
    if (!s->IsBar() && s->GetDataPointCount() > 1) {
      CPen pen(PS_SOLID, std::max(1, static_cast<int>(format.m_dblLineWidth)),
               format.m_clrLine != kNone ? format.m_clrLine : s->m_clrFill);
      CPen* old = pDC->SelectObject(&pen);
      bool started = false;
      for (int i = 0; i < s->GetDataPointCount(); ++i) {
        const CRect bound = s->GetDataPointBoundingRect(i);
        if (bound.IsRectNull()) continue;  // out of view
        if (!started)
          pDC->MoveTo(bound.CenterPoint());
        else
          pDC->LineTo(bound.CenterPoint());
        started = true;
      }
      // The pen is destroyed at the end of this block and must not be selected any more by then.
      pDC->SelectObject(old);
    }
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      const CRect bound = s->GetDataPointBoundingRect(i);
      // Drawn after the line, so the squares of a line series lie on top of it.
      pDC->FillSolidRect(&bound, fill);
      // The thin connecting line is drawn only from a label above its point; a label below a
      // negative bar gets none.
      if (s->m_dataLabelOptions.m_bDropLineToMarker && !s->GetDataPointLabelRect(i).IsRectEmpty() &&
          s->GetDataPointLabelRect(i).bottom <= bound.top) {
        const CRect label = s->GetDataPointLabelRect(i);
        pDC->FillSolidRect(label.CenterPoint().x, label.bottom, 1,
                           std::max(0, static_cast<int>(bound.top - label.bottom)), RGB(180, 180, 180));
      }
      const CRect label = s->GetDataPointLabelRect(i);
      CString text;
      if (label.IsRectEmpty() || !s->GetDataPointLabelText(i, text)) continue;
      CRect r = label;
      pDC->SetTextColor(RGB(60, 60, 60));
      pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  if (!m_axisX->GetScrollBarRect().IsRectEmpty()) {
    const CRect bar = m_axisX->GetScrollBarRect(), thumb = m_axisX->GetScrollThumbRect();
    pDC->FillSolidRect(&bar, RGB(225, 225, 225));
    pDC->FillSolidRect(&thumb, RGB(150, 150, 150));
  }
  for (const auto& o : m_objects) {
    if (!o->IsVisible()) continue;
    CRect r = o->GetPlacedRect();
    pDC->SetTextColor(RGB(60, 60, 60));
    pDC->DrawText(o->m_strText, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

int CBCGPChartVisualObject::GetCategoryLabelStep() const {
  const double visible = m_axisX->GetVisibleLines();
  // The checks keep the division below from a zero divisor; with nothing to thin, every name may
  // be drawn.
  if (m_bPie || m_axisX->GetLinesCount() <= 0 || visible <= 0) return 1;
  const double slot = m_axisX->GetAxisRect().Width() / visible;
  // A slot of 20 pixels gives ceil(60 / 20), every third name; from 24 pixels on all are drawn.
  // The tiny minimum covers an axis without width.
  return slot >= kMinCategorySlot ? 1 : static_cast<int>(std::ceil(kThinnedCategoryWidth / std::max(slot, 1e-6)));
}

BOOL CBCGPChartVisualObject::CanScrollXAxis() const {
  return m_axisX->IsScrollEnabled() && m_axisX->IsZoomed() && m_axisX->GetLinesCount() > 0;
}

// Offsets are rounded to whole lines, 7.6 to 8, so that the view starts at a slot's edge. The
// layout and its message happen only when the clamped offset really changed. TRUE means the axis
// can scroll, even if it already stands at its end.
BOOL CBCGPChartVisualObject::ScrollXAxisTo(double dblOffset) {
  if (!CanScrollXAxis()) return FALSE;
  const double before = m_axisX->GetScrollOffset();
  m_axisX->SetScrollOffset(std::floor(dblOffset + 0.5));
  if (m_axisX->GetScrollOffset() != before) {
    AdjustLayout();
    Redraw();
  }
  return TRUE;
}

// TRUE is returned only when the thumb was grabbed, and makes the container send the following
// moves and the release here. A click beside the thumb is finished at once and returns FALSE.
BOOL CBCGPChartVisualObject::OnMouseDown(int nButton, const CBCGPPoint& pt) {
  const CRect bar = m_axisX->GetScrollBarRect(), thumb = m_axisX->GetScrollThumbRect();
  const CPoint point = pt;
  if (nButton != 0 || !CanScrollXAxis() || !bar.PtInRect(point)) return FALSE;
  if (thumb.PtInRect(point)) {
    m_bThumbDrag = TRUE;
    m_dblDragStartX = pt.x;
    m_dblDragStartOffset = m_axisX->GetScrollOffset();
    return TRUE;
  }
  // A page is the number of whole lines in view, at least one: 5.5 visible lines scroll by 5.
  const double page = std::max(1.0, std::floor(m_axisX->GetVisibleLines()));
  ScrollXAxisTo(m_axisX->GetScrollOffset() + (pt.x < thumb.left ? -page : page));
  return FALSE;
}

void CBCGPChartVisualObject::OnMouseMove(const CBCGPPoint& pt) {
  if (!m_bThumbDrag) return;
  // Counts from where the drag began, not from the last move, so rounding to whole lines does not
  // add up. With 20 lines on a bar of 400 pixels, 60 pixels to the right scroll 3 lines.
  ScrollXAxisTo(m_dblDragStartOffset + (pt.x - m_dblDragStartX) * m_axisX->GetLinesPerScrollPixel());
}

void CBCGPChartVisualObject::OnMouseUp(int nButton, const CBCGPPoint& pt) {
  if (nButton != 0 || !m_bThumbDrag) return;
  // Applies the release position before the drag ends, as OnMouseMove does nothing once the flag
  // is cleared.
  OnMouseMove(pt);
  m_bThumbDrag = FALSE;
}

BOOL CBCGPChartVisualObject::OnMouseWheel(const CBCGPPoint&, short zDelta) {
  if (zDelta == 0 || !CanScrollXAxis()) return FALSE;
  // A delta below one notch still scrolls by one line; 240 scrolls by two. Turning the wheel
  // forward, a positive delta, goes towards the first point.
  const int notches = std::max(1, std::abs(zDelta) / kWheelDelta);
  return ScrollXAxisTo(m_axisX->GetScrollOffset() + (zDelta > 0 ? -notches : notches));
}

// Fills pHitInfo on a miss as well, with an index below zero, so callers can tell either by the
// result or by the index.
BOOL CBCGPChartVisualObject::HitTest(CPoint pt, BCGPChartHitInfo* pHitInfo, DWORD) const {
  BCGPChartHitInfo info;
  if (m_bPie) {
    const CBCGPChartSeries* s = GetSeries(0);
    const double r = m_rectPie.Width() / 2.0;
    const double dx = pt.x - (m_rectPie.left + m_rectPie.right) / 2.0,
                 dy = pt.y - (m_rectPie.top + m_rectPie.bottom) / 2.0;
    // Tests the circle itself, so the corners of its rectangle are no hit.
    if (s && r > 0 && dx * dx + dy * dy <= r * r) {
      double total = 0;
      for (int i = 0; i < s->GetDataPointCount(); ++i) total += std::max(0.0, s->GetDataPointValue(i).GetValue());
      const double at = AngleOf(m_rectPie, pt);
      double from = 0;
      for (int i = 0; total > 0 && i < s->GetDataPointCount(); ++i) {
        // Adds up the slices' end angles and takes the first that reaches the mouse. Values 1 and
        // 3 end at a quarter and at a full turn, so a point at 6 o'clock belongs to the second.
        from += std::max(0.0, s->GetDataPointValue(i).GetValue()) / total * 2 * std::numbers::pi;
        if (at <= from) {
          info = {0, i, BCGPChartHitDataPoint};
          break;
        }
      }
    }
    if (pHitInfo) *pHitInfo = info;
    return info.m_nIndex >= 0;
  }
  for (int s = 0; s < GetSeriesCount() && info.m_nIndex < 0; ++s) {
    const CBCGPChartSeries* series = m_series[static_cast<size_t>(s)].get();
    for (int i = 0; i < series->GetDataPointCount(); ++i) {
      // A point is tested before its own label, and the search stops at the first match, so where
      // rectangles overlap the earlier series and point win.
      if (Contains(series->GetDataPointBoundingRect(i), pt)) {
        info = {s, i, BCGPChartHitDataPoint};
        break;
      }
      if (Contains(series->GetDataPointLabelRect(i), pt)) {
        info = {s, i, BCGPChartHitDataLabel};
        break;
      }
    }
  }
  if (pHitInfo) *pHitInfo = info;
  return info.m_nIndex >= 0;
}

// ---- the chart control ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPChartCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_SIZE()
END_MESSAGE_MAP()

CBCGPChartCtrl::CBCGPChartCtrl() : m_pChart(std::make_unique<CBCGPChartVisualObject>()) {}
CBCGPChartCtrl::~CBCGPChartCtrl() = default;

BOOL CBCGPChartCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  return CreateEx(0, nullptr, u"", dwStyle, rect, pParentWnd, nID);
}

// Takes over the new chart and destroys the old one, so pointers to that one or its series are
// dead. Null is refused because sizing and painting use the chart without a check.
void CBCGPChartCtrl::SetChart(std::unique_ptr<CBCGPChartVisualObject> pChart) {
  if (!pChart) return;
  m_pChart = std::move(pChart);
  if (m_hWnd) {
    CRect client;
    GetClientRect(&client);
    m_pChart->SetRect(client);
    m_pChart->AdjustLayout();
    Invalidate();
  }
}

// A size of 0 by 0 needs no special case, since RecalcLayout turns a reversed plot into an empty
// one.
void CBCGPChartCtrl::OnSize(UINT, int cx, int cy) {
  m_pChart->SetRect(CRect(0, 0, cx, cy));
  m_pChart->AdjustLayout();
}

void CBCGPChartCtrl::OnPaint() {
  CPaintDC dc(this);
  m_pChart->OnDraw(&dc);
}

// ---- the visual container ---------------------------------------------------------------

CBCGPWndHostVisualObject::CBCGPWndHostVisualObject(CBCGPVisualContainerCtrl*, UINT nID) : m_nID(nID) {}
CBCGPWndHostVisualObject::~CBCGPWndHostVisualObject() = default;

// Can be called again: once the window exists it just returns TRUE.
BOOL CBCGPWndHostVisualObject::CreateHostedWnd(CWnd* pParent) {
  if (m_pWnd) return TRUE;
  CWnd* made = OnCreateWnd(m_rect, m_nID, pParent);
  // Takes ownership of the window returned, unless OnCreateWnd already stored one in m_pWnd;
  // adopting it twice would delete it twice.
  if (made && !m_pWnd) m_pWnd.reset(made);
  return m_pWnd != nullptr;
}

// Makes no window by default, and CreateHostedWnd then returns FALSE.
CWnd* CBCGPWndHostVisualObject::OnCreateWnd(const CRect&, UINT, CWnd*) { return nullptr; }

BEGIN_MESSAGE_MAP(CBCGPVisualContainerCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CBCGPVisualContainerCtrl::CBCGPVisualContainerCtrl() = default;
CBCGPVisualContainerCtrl::~CBCGPVisualContainerCtrl() = default;

BOOL CBCGPVisualContainerCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (!CreateEx(0, nullptr, u"", dwStyle, rect, pParentWnd, nID)) return FALSE;
  // Hosts added before the control had a window get theirs now, as they need this one for a
  // parent; AddHost serves those added later.
  for (auto& h : m_hosts) h->CreateHostedWnd(this);
  return TRUE;
}

// The control owns the chart from here on, and the returned pointer lasts as long as the control
// keeps it.
CBCGPChartVisualObject* CBCGPVisualContainerCtrl::AddChart(std::unique_ptr<CBCGPChartVisualObject> pChart,
                                                           const CRect& rect) {
  if (!pChart) return nullptr;
  pChart->SetRect(rect);
  pChart->AdjustLayout();
  m_charts.push_back(std::move(pChart));
  if (m_hWnd) Invalidate();
  return m_charts.back().get();
}

CBCGPWndHostVisualObject* CBCGPVisualContainerCtrl::AddHost(std::unique_ptr<CBCGPWndHostVisualObject> pHost,
                                                            const CRect& rect) {
  if (!pHost) return nullptr;
  // The rectangle must be set before the window is made, because CreateHostedWnd hands it to
  // OnCreateWnd.
  pHost->SetRect(rect);
  m_hosts.push_back(std::move(pHost));
  if (m_hWnd) m_hosts.back()->CreateHostedWnd(this);
  return m_hosts.back().get();
}

CBCGPChartVisualObject* CBCGPVisualContainerCtrl::GetChart(int nIndex) const {
  return nIndex >= 0 && nIndex < GetChartCount() ? m_charts[static_cast<size_t>(nIndex)].get() : nullptr;
}

// The container is made at the first call; until then m_pContainer is null, so the other methods
// test it before use.
CBCGPVisualContainer* CBCGPVisualContainerCtrl::GetVisualContainer() {
  if (!m_pContainer) {
    CObject* made = m_pContainerClass ? m_pContainerClass->CreateObject() : nullptr;
    // If the class set makes something that is no container, that object is deleted and a standard
    // container takes its place. Setting the owner below is what lets NotifyLayoutDone find its
    // way from a chart to a window.
    if (auto* container = dynamic_cast<CBCGPVisualContainer*>(made)) {
      m_pContainer.reset(container);
    } else {
      delete made;
      m_pContainer = std::make_unique<CBCGPVisualContainer>();
    }
    m_pContainer->SetOwnerCtrl(this);
  }
  return m_pContainer.get();
}

CWnd* CBCGPVisualContainerCtrl::GetNotifyWnd() const {
  if (CWnd* owner = GetOwner()) return owner;
  return GetParent();
}

// Joins title and description with an empty line between them. On FALSE strTip is left as it was,
// which is why OnMouseMove empties it.
BOOL CBCGPVisualContainerCtrl::GetInfoTip(const CPoint& pt, CString& strTip) {
  CString tip, descr;
  if (!OnGetToolTip(pt, tip, descr)) return FALSE;
  strTip = descr.IsEmpty() ? tip : tip + u"\n\n" + descr;
  return TRUE;
}

CBCGPBaseVisualObject* CBCGPVisualContainerCtrl::GetObjectAt(const CPoint& pt) {
  if (m_pContainer)
    if (CBCGPBaseVisualObject* object = m_pContainer->GetFromPoint(pt)) return object;
  // Goes from the last chart to the first, because later charts are drawn over earlier ones and
  // the topmost should get the mouse.
  for (auto it = m_charts.rbegin(); it != m_charts.rend(); ++it)
    if ((*it)->IsVisible() && (*it)->GetRect().PtInRect(pt)) return it->get();
  return nullptr;
}

// The object is remembered only for the left button and only if it accepted the press. The pointer
// does not own it and is dropped on release.
void CBCGPVisualContainerCtrl::OnMouseDown(int nButton, const CBCGPPoint& pt) {
  CBCGPBaseVisualObject* object = GetObjectAt(pt);
  // The window keeps the mouse while a button is held, so the object hears the release too.
  if (object && object->OnMouseDown(nButton, pt) && nButton == 0) m_pPressed = object;
}

void CBCGPVisualContainerCtrl::OnMouseDblClick(int nButton, const CBCGPPoint& pt) {
  if (m_pContainer) m_pContainer->OnMouseDblClick(nButton, pt);
}

void CBCGPVisualContainerCtrl::OnLButtonDown(UINT, CPoint point) { OnMouseDown(0, CBCGPPoint(point)); }
void CBCGPVisualContainerCtrl::OnRButtonDown(UINT, CPoint point) { OnMouseDown(1, CBCGPPoint(point)); }
void CBCGPVisualContainerCtrl::OnLButtonDblClk(UINT, CPoint point) { OnMouseDblClick(0, CBCGPPoint(point)); }

void CBCGPVisualContainerCtrl::OnLButtonUp(UINT, CPoint point) {
  // The pointer is cleared before the call, so mouse messages handled while OnMouseUp runs no
  // longer reach the object as pressed.
  if (CBCGPBaseVisualObject* pressed = std::exchange(m_pPressed, nullptr)) pressed->OnMouseUp(0, CBCGPPoint(point));
}

BOOL CBCGPVisualContainerCtrl::OnMouseWheel(UINT, short zDelta, CPoint pt) {
  // Wheel messages carry screen coordinates, unlike the other mouse messages here, so the point is
  // converted before the lookup.
  ScreenToClient(&pt);
  CBCGPBaseVisualObject* object = GetObjectAt(pt);
  return object && object->OnMouseWheel(CBCGPPoint(pt), zDelta);
}

void CBCGPVisualContainerCtrl::OnMouseMove(UINT, CPoint point) {
  // The pressed object gets moves even when the mouse has left its area, so a thumb drag goes on
  // beside the bar.
  if (m_pPressed) m_pPressed->OnMouseMove(CBCGPPoint(point));
  CString tip;
  if (!GetInfoTip(point, tip)) tip.Empty();
  m_strShownTip = tip;
}

// An object of the container under the mouse answers alone, even with no tip to give. Otherwise
// the first chart with a hit does, with the value written by the series' Y axis rule; without an
// axis or a value the description is empty.
BOOL CBCGPVisualContainerCtrl::OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) {
  if (m_pContainer)
    if (CBCGPBaseVisualObject* object = m_pContainer->GetFromPoint(pt))
      return object->OnGetToolTip(pt, strToolTip, strDescr);
  for (const auto& chart : m_charts) {
    BCGPChartHitInfo hit;
    if (!chart->HitTest(pt, &hit, BCGPChartHitTestDataPoints)) continue;
    CBCGPChartSeries* series = chart->GetSeries(hit.m_nSeriesIndex);
    const CBCGPChartAxis* y = series->GetRelatedAxis(BCGP_CHART_Y_PRIMARY_AXIS);
    const CBCGPChartValue value = series->GetDataPointValue(hit.m_nIndex);
    strToolTip = series->GetName();
    strDescr = y && !value.IsEmpty() ? y->GetDisplayedLabel(value.GetValue()) : CString();
    return TRUE;
  }
  return FALSE;
}

void CBCGPVisualContainerCtrl::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  OnDraw(&dc, client);
}

void CBCGPVisualContainerCtrl::OnDraw(CDC* pDC, const CRect& rectClip) {
  // The container's objects come first, so the charts added directly are painted over them.
  if (m_pContainer) m_pContainer->OnDraw(pDC, rectClip);
  for (const auto& chart : m_charts) chart->OnDraw(pDC);
}
