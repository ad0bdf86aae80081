/*
 * Creates chart series that follow the chart's own settings for bar width, label texts and zero
 * labels, and manages three optional text labels on the chart. OnCreateChartSeries copies the
 * settings at the moment a series is made, so they have to be set before that; changing them on
 * the chart later does not reach existing series. ShowUserLabel creates or removes a label and
 * stores its rectangle, while AdjustLayout gives it its real position at each layout.
 */
#include "ChartUserLabel.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_DYNCREATE(CBCGPChartVisualObjectUserLabel, CBCGPChartVisualObject)

BOOL IsHiddenZeroLabel(const CBCGPChartSeries& series, int nIndex, int bShowZeroLabels) {
  if (bShowZeroLabels) return FALSE;
  const CBCGPChartValue v = series.GetDataPointValue(nIndex);
  // The tolerance absorbs rounding errors: 0.000005 counts as zero, 0.00002 does not. A point
  // without a value is not treated as zero.
  return !v.IsEmpty() && v.GetValue() > -0.00001 && v.GetValue() < 0.00001 ? TRUE : FALSE;
}

// ---- series ---------------------------------------------------------------------------------

CBCGPChartBarSeriesEx::~CBCGPChartBarSeriesEx() { m_mapLabelText.clear(); }

void CBCGPChartBarSeriesEx::SetDataPointBoundingRect(int nIndex, const CRect& rect) {
  CRect bar = rect;
  const bool horizontal = GetChart() && GetChart()->m_bHorizontalBars;
  const int extent = horizontal ? bar.Height() : bar.Width();
  // Only a bar with more space than the fixed width is changed. With a width of 20, a bar from 10
  // to 50 has its centre at 30 and becomes 20 to 40. For horizontal bars the same is done from top
  // to bottom.
  if (m_bFixedBarWidth && m_nBarWidth < extent) {
    const int start = horizontal ? bar.top : bar.left;
    const int centre = start + extent / 2;
    if (horizontal) {
      bar.top = centre - m_nBarWidth / 2;
      bar.bottom = centre + m_nBarWidth / 2;
    } else {
      bar.left = centre - m_nBarWidth / 2;
      bar.right = centre + m_nBarWidth / 2;
    }
  }
  CBCGPChartBarSeries::SetDataPointBoundingRect(nIndex, bar);
}

CRect CBCGPChartBarSeriesEx::GetDataPointLabelRect(int nIndex) const {
  // An empty rectangle leaves the label no place, which is how it is hidden.
  if (IsHiddenZeroLabel(*this, nIndex, m_bShowZeroLabels)) return CRect();
  return CBCGPChartBarSeries::GetDataPointLabelRect(nIndex);
}

BOOL CBCGPChartBarSeriesEx::GetDataPointLabelText(int nIndex, CString& strText) {
  if (m_bDefaultLabelText) return CBCGPChartBarSeries::GetDataPointLabelText(nIndex, strText);
  if (!GetChart()) return FALSE;
  const auto it = m_mapLabelText.find(nIndex);
  // A point that was given no text gets an empty label instead of falling back to the base's text.
  strText = it == m_mapLabelText.end() ? CString() : it->second;
  return TRUE;
}

CBCGPChartLineSeriesEx::~CBCGPChartLineSeriesEx() = default;

CRect CBCGPChartLineSeriesEx::GetDataPointLabelRect(int nIndex) const {
  if (IsHiddenZeroLabel(*this, nIndex, m_bShowZeroLabels)) return CRect();
  return CBCGPChartLineSeries::GetDataPointLabelRect(nIndex);
}

// ---- the chart ------------------------------------------------------------------------------

CBCGPChartVisualObjectUserLabel::~CBCGPChartVisualObjectUserLabel() = default;

CBCGPChartSeries* CBCGPChartVisualObjectUserLabel::OnCreateChartSeries(int category, int type) {
  CBCGPChartSeries* series = nullptr;
  switch (category) {
    case 8:
    case 9:
    case 21:
    case 22:
    case 28:
    case 29: {
      auto* bar = new CBCGPChartBarSeriesEx(this, CString(), category, type);
      bar->m_bDefaultLabelText = m_bDefaultLabelText;
      // A negative width, the default, switches the fixed width off whatever the flag says. It
      // would otherwise pass the "narrower than the space" test and collapse or invert the bar.
      bar->m_bFixedBarWidth = m_nBarWidth < 0 ? 0 : m_bFixedBarWidth;
      bar->m_nBarWidth = m_nBarWidth;
      bar->m_bShowZeroLabels = m_bShowZeroLabels;
      series = bar;
      break;
    }
    case 1:
    case 23: {
      auto* line = new CBCGPChartLineSeriesEx(this, CString(), category, type);
      line->m_bShowZeroLabels = m_bShowZeroLabels;
      series = line;
      break;
    }
    default:
      // Other categories return here with the base's series, so none of the settings copied below
      // are applied to them by this method.
      return CBCGPChartVisualObject::OnCreateChartSeries(category, type);
  }
  // The chart's data-label settings, then its marker options.
  BCGPChartDataLabelOptions& labels = series->m_dataLabelOptions;
  labels.m_bShowDataLabel = m_dataLabelOptions.m_bShowDataLabel;
  if (labels.m_bShowDataLabel) {
    labels.m_bDrawDataLabelBorder = m_dataLabelOptions.m_bDrawDataLabelBorder;
    labels.m_bDropLineToMarker = m_dataLabelOptions.m_bDropLineToMarker;
    // An angle of -1 on the chart means not set, and the series then keeps its own.
    if (m_dataLabelOptions.m_dblAngle != -1) labels.m_dblAngle = m_dataLabelOptions.m_dblAngle;
  }
  series->m_markerOptions = m_markerOptions;
  return series;
}

void CBCGPChartVisualObjectUserLabel::ShowUserLabel(CBCGPChartTextObject*& pLabel, int& bShow, CRect& rectStored,
                                                    BOOL bNewShow, const CString& strText, const CRect& rect) {
  if (!bNewShow) {
    bShow = 0;
    if (pLabel) RemoveChartObject(pLabel);
    // The chart owns its objects, so the pointer must not outlast the removal: AdjustLayout uses
    // each label pointer that is not null.
    pLabel = nullptr;
    return;
  }
  bShow = 1;
  // Stored for an existing label as well, so a new size takes effect at the next layout even
  // though the text stays.
  rectStored = rect;
  if (pLabel) return;  // a label shown before keeps its text
  auto object = std::make_unique<CBCGPChartTextObject>(this, strText);
  object->SetCoordinates(0, 0, rect.Width(), rect.Height(), 2);
  // The plain pointer has to be taken before the move, which leaves the unique_ptr empty. The
  // position 0, 0 given above only holds until AdjustLayout runs.
  pLabel = object.get();
  AddChartObject(std::move(object));
}

void CBCGPChartVisualObjectUserLabel::ShowUserLabel1(BOOL bShow, const CString& strText, const CRect& rect) {
  ShowUserLabel(m_pUserLabel1, m_bShowUserLabel1, m_rectUserLabel1, bShow, strText, rect);
}
void CBCGPChartVisualObjectUserLabel::ShowUserLabel2(BOOL bShow, const CString& strText, const CRect& rect) {
  ShowUserLabel(m_pUserLabel2, m_bShowUserLabel2, m_rectUserLabel2, bShow, strText, rect);
}
void CBCGPChartVisualObjectUserLabel::ShowUserLabel3(BOOL bShow, const CString& strText, const CRect& rect) {
  ShowUserLabel(m_pUserLabel3, m_bShowUserLabel3, m_rectUserLabel3, bShow, strText, rect);
}

void CBCGPChartVisualObjectUserLabel::AdjustLayout() {
  // The base must lay out first, because the axis rectangles read below are its result.
  CBCGPChartVisualObject::AdjustLayout();
  const CRect c = GetRect();
  // Label 1 at the end of the X axis, label 2 above the top of the Y axis,
  // label 3 near the top-right corner; offsets from the chart's corner.
  if (m_pUserLabel1) {
    const CBCGPChartAxis* x = GetChartAxis(BCGP_CHART_X_PRIMARY_AXIS);
    const bool show = m_bShowUserLabel1 && x;
    m_pUserLabel1->SetVisible(show);
    if (show) {
      const CRect a = x->GetAxisRect();
      const int w = m_rectUserLabel1.Width(), h = m_rectUserLabel1.Height();
      // The label's right edge ends 2 pixels before the axis end, and its top lies 2 below the
      // axis top. With the chart at x = 100, the axis ending at 500 and a width of 60, x becomes
      // 500 - 100 - 60 - 2 = 338.
      m_pUserLabel1->SetCoordinates(std::max(0, a.right - c.left - w - 2), a.top - c.top + 2, w, h, 2);
    }
  }
  if (m_pUserLabel2) {
    const CBCGPChartAxis* y = GetChartAxis(BCGP_CHART_Y_PRIMARY_AXIS);
    const bool show = m_bShowUserLabel2 && y;
    m_pUserLabel2->SetVisible(show);
    if (show) {
      const CRect a = y->GetAxisRect();
      const int w = m_rectUserLabel2.Width(), h = m_rectUserLabel2.Height();
      // Centred on the right edge of the axis area and ending 2 pixels above it: with the chart's
      // top at 50, the axis top at 90 and a height of 20, y is 18. The limits at 0 keep a large
      // label from starting outside the chart.
      m_pUserLabel2->SetCoordinates(std::max(0, a.right - c.left - w / 2), std::max(0, a.top - c.top - h - 2), w, h, 2);
    }
  }
  if (m_pUserLabel3) {
    m_pUserLabel3->SetVisible(m_bShowUserLabel3);
    // The fields of this rectangle do not hold edges: left is the distance from the chart's right
    // side, right is the y position, top the width and bottom the height. CRect(120, 100, 5, 20)
    // in a chart 600 wide gives a 100 x 20 label at 480, 5.
    const CRect& r = m_rectUserLabel3;
    if (m_bShowUserLabel3)
      m_pUserLabel3->SetCoordinates(std::max(0, c.Width() - r.left), std::max(0, r.right), r.top, r.bottom, 2);
  }
}

void CBCGPChartVisualObjectUserLabel::OnDrawChartTitle(CDC* pDC, const CRect& rectTitle) {
  if (!rectTitle.IsRectEmpty()) CBCGPChartVisualObject::OnDrawChartTitle(pDC, rectTitle);
}
