#include "BCGPChart.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNCREATE(CBCGPChartVisualObject, CObject)
IMPLEMENT_DYNAMIC(CBCGPChartCtrl, CWnd)
IMPLEMENT_DYNAMIC(CBCGPWndHostVisualObject, CObject)
IMPLEMENT_DYNAMIC(CBCGPVisualContainerCtrl, CWnd)

namespace {
constexpr int kAxisWidth = 40, kAxisHeight = 22, kTitleHeight = 26, kRightMargin = 10;
constexpr int kLabelWidth = 50, kLabelHeight = 16;

bool Contains(const CRect& r, CPoint pt) {
  return !r.IsRectNull() && pt.x >= r.left && pt.x <= r.right && pt.y >= r.top && pt.y <= r.bottom;
}
}  // namespace

// ---- series ---------------------------------------------------------------------------------

CBCGPChartSeries::CBCGPChartSeries(CBCGPChartVisualObject* pChart, const CString& strName, int category, int)
    : m_pChart(pChart), m_strName(strName), m_nCategory(category) {
  if (pChart) {
    m_pAxisX = pChart->GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS);
    m_pAxisY = pChart->GetChartAxis(BCGP_CHART_Y_PRIMARY_AXIS);
  }
}

CBCGPChartSeries::~CBCGPChartSeries() = default;

int CBCGPChartSeries::AddDataPoint(double dblY, const CString& strCategory) {
  m_points.push_back({CBCGPChartValue(dblY), CBCGPChartValue(), strCategory, CRect(), CRect()});
  return GetDataPointCount() - 1;
}

int CBCGPChartSeries::AddEmptyDataPoint(const CString& strCategory) {
  m_points.push_back({CBCGPChartValue(), CBCGPChartValue(), strCategory, CRect(), CRect()});
  return GetDataPointCount() - 1;
}

int CBCGPChartSeries::AddDataPointXY(double dblX, double dblY) {
  m_points.push_back({CBCGPChartValue(dblY), CBCGPChartValue(dblX), CString(), CRect(), CRect()});
  return GetDataPointCount() - 1;
}

const CBCGPChartSeries::Point* CBCGPChartSeries::At(int nIndex) const {
  return nIndex >= 0 && nIndex < GetDataPointCount() ? &m_points[static_cast<size_t>(nIndex)] : nullptr;
}

CBCGPChartValue CBCGPChartSeries::GetDataPointValue(int nIndex, int nComponent) const {
  const Point* p = At(nIndex);
  if (!p) return {};
  return nComponent == 0 ? p->y : p->x;
}

CString CBCGPChartSeries::GetDataPointCategoryName(int nIndex) const {
  const Point* p = At(nIndex);
  return p ? p->category : CString();
}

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

BOOL CBCGPChartSeries::GetDataPointLabelText(int nIndex, CString& strText) {
  const CBCGPChartValue v = GetDataPointValue(nIndex);
  if (v.IsEmpty()) return FALSE;
  strText = m_pAxisY ? m_pAxisY->GetDisplayedLabel(v.GetValue()) : CBCGPChartAxis(0).GetDisplayedLabel(v.GetValue());
  return TRUE;
}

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

void CBCGPChartSeries::SetRelatedAxes(CBCGPChartAxis* pX, CBCGPChartAxis* pY) {
  m_pAxisX = pX;
  m_pAxisY = pY;
}

// ---- axes and text objects ----------------------------------------------------------------

CString CBCGPChartAxis::GetDisplayedLabel(double dblValue) const {
  CString text;
  if (!m_strFormat.IsEmpty()) {
    text.Format(m_strFormat, dblValue);
  } else if (dblValue == std::floor(dblValue) && std::fabs(dblValue) < 1e15) {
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

void CBCGPChartVisualObject::SetChartType(int category, int type) {
  m_nCategory = category;
  m_nType = type;
}

CBCGPChartSeries* CBCGPChartVisualObject::OnCreateChartSeries(int category, int type) {
  const bool line = category == BCGPChartLine || category == BCGPChartLineStacked;
  if (line) return new CBCGPChartLineSeries(this, CString(), category, type);
  return new CBCGPChartBarSeries(this, CString(), category, type);
}

CBCGPChartSeries* CBCGPChartVisualObject::CreateSeries(const CString& strName) {
  std::unique_ptr<CBCGPChartSeries> series(OnCreateChartSeries(m_nCategory, m_nType));
  if (!series) return nullptr;
  series->SetName(strName);
  m_series.push_back(std::move(series));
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
  std::erase_if(m_objects, [pObject](const auto& o) { return o.get() == pObject; });
}

void CBCGPChartVisualObject::SetRect(const CRect& rect) { m_rect = rect; }

void CBCGPChartVisualObject::AdjustLayout() {
  const bool titled = !m_strChartTitle.IsEmpty();
  m_rectTitle = titled ? CRect(m_rect.left, m_rect.top, m_rect.right, m_rect.top + kTitleHeight) : CRect();
  CRect plot(m_rect.left + kAxisWidth, m_rect.top + kTitleHeight, m_rect.right - kRightMargin,
             m_rect.bottom - kAxisHeight);
  if (plot.right < plot.left) plot.right = plot.left;
  if (plot.bottom < plot.top) plot.bottom = plot.top;
  m_axisX->m_rectAxis = CRect(plot.left, plot.bottom, plot.right, plot.bottom + kAxisHeight);
  m_axisY->m_rectAxis = CRect(plot.left - kAxisWidth, plot.top, plot.left, plot.bottom);

  // Stacked charts put the bar series of one group on each other; the groups stand side by side.
  const bool stacked =
      m_nType == BCGP_CT_STACKED || m_nCategory == BCGPChartBarStacked || m_nCategory == BCGPChartColumnStacked;
  std::vector<int> groups;  // the bar columns of a slot: one per group when stacked, else one per bar series
  int points = 0, bars = 0;
  for (const auto& s : m_series) {
    points = std::max(points, s->GetDataPointCount());
    if (!s->IsBar()) continue;
    ++bars;
    if (stacked && std::find(groups.begin(), groups.end(), s->GetGroupID()) == groups.end())
      groups.push_back(s->GetGroupID());
  }
  if (points == 0) return;
  const int columns = stacked ? static_cast<int>(groups.size()) : bars;
  auto column = [&](const CBCGPChartSeries& s, int barIndex) {
    if (!stacked) return barIndex;
    return static_cast<int>(std::find(groups.begin(), groups.end(), s.GetGroupID()) - groups.begin());
  };
  // The highest point: a line's value, a stack's sum.
  std::vector<double> heights(static_cast<size_t>(points) * std::max(columns, 1), 0.0);
  double top = 0;
  int barIndex = 0;
  for (const auto& s : m_series) {
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      const double v = s->GetDataPointValue(i).GetValue();
      if (stacked && s->IsBar()) {
        double& h = heights[static_cast<size_t>(i) * columns + column(*s, barIndex)];
        h += std::max(0.0, v);
        top = std::max(top, h);
      } else {
        top = std::max(top, v);
      }
    }
    if (s->IsBar()) ++barIndex;
  }
  if (top <= 0) top = 1;
  const double slot = static_cast<double>(plot.Width()) / points;
  const double scale = plot.Height() / top;
  std::fill(heights.begin(), heights.end(), 0.0);
  barIndex = 0;
  for (const auto& s : m_series) {
    const double extent = columns ? slot * 0.7 / columns : 0;
    const int at = s->IsBar() ? column(*s, barIndex) : 0;
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      const double v = std::max(0.0, s->GetDataPointValue(i).GetValue());
      if (s->IsBar()) {
        double& base = heights[static_cast<size_t>(i) * std::max(columns, 1) + at];
        const int bottom = plot.bottom - static_cast<int>(stacked ? base * scale : 0);
        const int y = plot.bottom - static_cast<int>((stacked ? base + v : v) * scale);
        if (stacked) base += v;
        const int left = plot.left + static_cast<int>(i * slot + slot * 0.15 + at * extent);
        s->SetDataPointBoundingRect(i, CRect(left, y, left + static_cast<int>(extent), bottom));
      } else {
        const int y = plot.bottom - static_cast<int>(v * scale);
        const int x = plot.left + static_cast<int>((i + 0.5) * slot);
        s->SetDataPointBoundingRect(i, CRect(x - 3, y - 3, x + 3, y + 3));
      }
      const CRect bound = s->GetDataPointBoundingRect(i);
      const int centre = bound.CenterPoint().x;
      s->SetDataPointLabelRect(i, s->m_dataLabelOptions.m_bShowDataLabel
                                      ? CRect(centre - kLabelWidth / 2, bound.top - kLabelHeight - 2,
                                              centre + kLabelWidth / 2, bound.top - 2)
                                      : CRect());
    }
    if (s->IsBar()) ++barIndex;
  }
}

void CBCGPChartVisualObject::OnDrawChartTitle(CDC* pDC, const CRect& rectTitle) {
  CRect r = rectTitle;
  pDC->DrawText(m_strChartTitle, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CBCGPChartVisualObject::OnDraw(CDC* pDC) {
  if (!pDC) return;
  pDC->FillSolidRect(&m_rect, RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  OnDrawChartTitle(pDC, m_rectTitle);
  const CRect& x = m_axisX->m_rectAxis;
  pDC->FillSolidRect(x.left, x.top, x.Width(), 1, RGB(160, 160, 160));
  // The categories under their slots, named by the longest series.
  const CBCGPChartSeries* named = nullptr;
  for (const auto& s : m_series)
    if (!named || s->GetDataPointCount() > named->GetDataPointCount()) named = s.get();
  if (named && named->GetDataPointCount() > 0) {
    const int points = named->GetDataPointCount();
    const double slot = static_cast<double>(x.Width()) / points;
    pDC->SetTextColor(RGB(60, 60, 60));
    for (int i = 0; i < points; ++i) {
      const CString name = named->GetDataPointCategoryName(i);
      if (name.IsEmpty()) continue;
      CRect r(x.left + static_cast<int>(i * slot), x.top + 2, x.left + static_cast<int>((i + 1) * slot), x.bottom);
      pDC->DrawText(name, &r, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    }
  }
  for (const auto& s : m_series) {
    const COLORREF fill = s->m_clrFill;
    for (int i = 0; i < s->GetDataPointCount(); ++i) {
      const CRect bound = s->GetDataPointBoundingRect(i);
      pDC->FillSolidRect(&bound, fill);
      const CRect label = s->GetDataPointLabelRect(i);
      CString text;
      if (label.IsRectEmpty() || !s->GetDataPointLabelText(i, text)) continue;
      CRect r = label;
      pDC->SetTextColor(RGB(60, 60, 60));
      pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  }
  for (const auto& o : m_objects) {
    if (!o->IsVisible()) continue;
    CRect r = o->GetPlacedRect();
    pDC->SetTextColor(RGB(60, 60, 60));
    pDC->DrawText(o->m_strText, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
}

BOOL CBCGPChartVisualObject::HitTest(CPoint pt, BCGPChartHitInfo* pHitInfo, DWORD) const {
  BCGPChartHitInfo info;
  for (int s = 0; s < GetSeriesCount() && info.m_nIndex < 0; ++s) {
    const CBCGPChartSeries* series = m_series[static_cast<size_t>(s)].get();
    for (int i = 0; i < series->GetDataPointCount(); ++i) {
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

BOOL CBCGPWndHostVisualObject::CreateHostedWnd(CWnd* pParent) {
  if (m_pWnd) return TRUE;
  CWnd* made = OnCreateWnd(m_rect, m_nID, pParent);
  if (made && !m_pWnd) m_pWnd.reset(made);
  return m_pWnd != nullptr;
}

CWnd* CBCGPWndHostVisualObject::OnCreateWnd(const CRect&, UINT, CWnd*) { return nullptr; }

BEGIN_MESSAGE_MAP(CBCGPVisualContainerCtrl, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CBCGPVisualContainerCtrl::CBCGPVisualContainerCtrl() = default;
CBCGPVisualContainerCtrl::~CBCGPVisualContainerCtrl() = default;

BOOL CBCGPVisualContainerCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID, DWORD dwStyle) {
  if (!CreateEx(0, nullptr, u"", dwStyle, rect, pParentWnd, nID)) return FALSE;
  for (auto& h : m_hosts) h->CreateHostedWnd(this);
  return TRUE;
}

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
  pHost->SetRect(rect);
  m_hosts.push_back(std::move(pHost));
  if (m_hWnd) m_hosts.back()->CreateHostedWnd(this);
  return m_hosts.back().get();
}

CBCGPChartVisualObject* CBCGPVisualContainerCtrl::GetChart(int nIndex) const {
  return nIndex >= 0 && nIndex < GetChartCount() ? m_charts[static_cast<size_t>(nIndex)].get() : nullptr;
}

BOOL CBCGPVisualContainerCtrl::OnGetToolTip(const CPoint& pt, CString& strToolTip, CString& strDescr) {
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
  for (const auto& chart : m_charts) chart->OnDraw(&dc);
}
