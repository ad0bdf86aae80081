// The income tile's pie chart: its legend labels are shortened to three
// characters and "..".
#pragma once

#include "BCGPChart.h"

class QCBCGPChartVisualObject : public CBCGPChartVisualObject {
  DECLARE_DYNCREATE(QCBCGPChartVisualObject)

 public:
  QCBCGPChartVisualObject() = default;
  ~QCBCGPChartVisualObject() override;

  void OnDrawChartLegendLabel(CDC* pDC, CString& strLabel, CRect& rectLabel,
                              const BCGPChartFormatLabel& format) override;

  // The text a legend label shows: more than 3 characters keep the first 3 and "..".
  static CString ShortLabel(const CString& strLabel);
};
