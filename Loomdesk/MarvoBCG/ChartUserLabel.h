// The program's chart object and series: bar series with a fixed bar width,
// label texts per point and zero labels hidden on request, line series that
// can hide zero labels, and up to three free text labels (axis titles and a
// unit caption) placed after each layout.
#pragma once

#include <map>

#include "BCGPChart.h"

class CBCGPChartBarSeriesEx : public CBCGPChartBarSeries {
 public:
  CBCGPChartBarSeriesEx(CBCGPChartVisualObject* pChart, const CString& strName, int category, int type)
      : CBCGPChartBarSeries(pChart, strName, category, type) {}
  ~CBCGPChartBarSeriesEx() override;

  void SetDataPointLabelText(int nIndex, const CString& strText) { m_mapLabelText[nIndex] = strText; }

  // A fixed width narrows the bar around its centre when it is narrower than the space.
  void SetDataPointBoundingRect(int nIndex, const CRect& rect) override;
  CRect GetDataPointLabelRect(int nIndex) const override;
  BOOL GetDataPointLabelText(int nIndex, CString& strText) override;

  std::map<int, CString> m_mapLabelText;
  int m_bDefaultLabelText = 0;
  int m_bFixedBarWidth = 0;
  int m_nBarWidth = -1;
  int m_bShowZeroLabels = 1;
};

class CBCGPChartLineSeriesEx : public CBCGPChartLineSeries {
 public:
  CBCGPChartLineSeriesEx(CBCGPChartVisualObject* pChart, const CString& strName, int category, int type)
      : CBCGPChartLineSeries(pChart, strName, category, type) {}
  ~CBCGPChartLineSeriesEx() override;
  CRect GetDataPointLabelRect(int nIndex) const override;

  int m_bShowZeroLabels = 1;
};

// Whether a point's label is hidden as a zero value.
BOOL IsHiddenZeroLabel(const CBCGPChartSeries& series, int nIndex, int bShowZeroLabels);

class CBCGPChartVisualObjectUserLabel : public CBCGPChartVisualObject {
  DECLARE_DYNCREATE(CBCGPChartVisualObjectUserLabel)

 public:
  CBCGPChartVisualObjectUserLabel() = default;
  ~CBCGPChartVisualObjectUserLabel() override;

  // Label 1 titles the X axis, label 2 the Y axis, label 3 is a caption
  // near the top-right corner. A label shown again keeps its first text.
  void ShowUserLabel1(BOOL bShow, const CString& strText, const CRect& rect);
  void ShowUserLabel2(BOOL bShow, const CString& strText, const CRect& rect);
  void ShowUserLabel3(BOOL bShow, const CString& strText, const CRect& rect);

  void AdjustLayout() override;
  void OnDrawChartTitle(CDC* pDC, const CRect& rectTitle) override;

  CBCGPChartTextObject* m_pUserLabel2 = nullptr;  // owned by the chart's objects
  CBCGPChartTextObject* m_pUserLabel1 = nullptr;
  CBCGPChartTextObject* m_pUserLabel3 = nullptr;
  int m_bFixedBarWidth = 0;
  int m_bDefaultLabelText = 0;
  int m_nBarWidth = -1;
  int m_bShowZeroLabels = 1;
  int m_bShowUserLabel1 = 0, m_bShowUserLabel2 = 0, m_bShowUserLabel3 = 0;
  CRect m_rectUserLabel1, m_rectUserLabel2, m_rectUserLabel3;

 protected:
  CBCGPChartSeries* OnCreateChartSeries(int category, int type) override;

 private:
  void ShowUserLabel(CBCGPChartTextObject*& pLabel, int& bShow, CRect& rectStored, BOOL bNewShow,
                     const CString& strText, const CRect& rect);
};
