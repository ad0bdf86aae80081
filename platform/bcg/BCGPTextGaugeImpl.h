// A text drawn as a visual object of a container: one line in its rectangle with a text format
// (size, weight, alignment) and a text colour, as the library's text gauge.
#pragma once

#include "BCGPChart.h"

class CBCGPTextGaugeImpl : public CBCGPBaseVisualObject {
  DECLARE_DYNAMIC(CBCGPTextGaugeImpl)

 public:
  explicit CBCGPTextGaugeImpl(const CString& strText = CString());
  ~CBCGPTextGaugeImpl() override;

  void SetText(const CString& strText, BOOL bRedraw = FALSE);
  const CString& GetText() const { return m_strText; }
  // The format and colour of a chart title take the style's.
  void SetTextStyle(const BCGPChartTitleStyle& style, BOOL bRedraw = FALSE);
  const BCGPChartTitleStyle& GetTextStyle() const { return m_style; }
  COLORREF GetTextColor() const { return m_style.clrText; }

  void OnDraw(CDC* pDC) override;

 private:
  CString m_strText;
  BCGPChartTitleStyle m_style;
};
