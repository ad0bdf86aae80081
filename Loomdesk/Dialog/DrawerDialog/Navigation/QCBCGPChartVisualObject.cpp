/*
 * Draws the legend labels of a pie chart in a shortened form, filling the label's background
 * itself and leaving the text to the base class.
 */
#include "QCBCGPChartVisualObject.h"

#include <algorithm>

#include "BCGPToolBarImages.h"

IMPLEMENT_DYNCREATE(QCBCGPChartVisualObject, CBCGPChartVisualObject)

QCBCGPChartVisualObject::~QCBCGPChartVisualObject() = default;

CString QCBCGPChartVisualObject::ShortLabel(const CString& strLabel) {
  return strLabel.GetLength() > 3 ? strLabel.Left(3) + u".." : strLabel;
}

void QCBCGPChartVisualObject::OnDrawChartLegendLabel(CDC* pDC, CString& strLabel, CRect& rectLabel,
                                                     const BCGPChartFormatLabel& format) {
  if (!pDC) return;
  if (format.m_clrFill != CLR_NONE) pDC->FillSolidRect(&rectLabel, format.m_clrFill);
  BCGPChartFormatLabel text = format;
  if (text.m_clrText == CLR_NONE) text.m_clrText = GetDefaultLegendTextColor();
  // The background is already painted above, so the copy handed on carries no fill colour.
  text.m_clrFill = CLR_NONE;
  if (strLabel.GetLength() > 3) {
    strLabel = ShortLabel(strLabel);
    const CSize size = pDC->GetTextExtent(strLabel);
    // Measured after shortening, and it can only narrow the rectangle: left 10, right 60 and a
    // text 30 wide give right 40.
    rectLabel.right = std::min(rectLabel.right, rectLabel.left + size.cx);
  }
  CBCGPChartVisualObject::OnDrawChartLegendLabel(pDC, strLabel, rectLabel, text);
}
