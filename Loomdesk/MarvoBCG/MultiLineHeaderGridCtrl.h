// CBCGPMultiLineHeaderGridCtrl: the filterable header grid with a header of
// several lines, in which a header item may span columns and lines (a group
// caption over the captions of its columns). A page defines the lines on the
// grid's columns information:
//
//   CBCGPGridColumnsInfoEx& info = grid.GetColumnsInfoEx();
//   info.DeleteAllColumns(); info.RemoveAllHeaderItems(); info.SetHeaderLineCount(2);
//   ... columns ...; info.AddHeaderItem(&columns, &lines, u"尺码", HDF_CENTER);
#pragma once

#include "BCGPGridColumnsInfoEx.h"
#include "MarvoBCGGridCtrl.h"

class CBCGPMultiLineHeaderGridCtrl : public CMarvoBCGGridCtrl {
  DECLARE_DYNCREATE(CBCGPMultiLineHeaderGridCtrl)

 public:
  CBCGPMultiLineHeaderGridCtrl();
  ~CBCGPMultiLineHeaderGridCtrl() override;

  CBCGPGridColumnsInfo& GetColumnsInfo() override { return m_columnsInfoEx; }
  const CBCGPGridColumnsInfo& GetColumnsInfo() const override { return m_columnsInfoEx; }
  CBCGPGridColumnsInfoEx& GetColumnsInfoEx() { return m_columnsInfoEx; }

  // The header items follow their columns.
  void OnPosSizeChanged() override;
  void OnDrawHeader(CDC* pDC) override;
  // One line as high as the single-line header, times the line count.
  CRect OnGetHeaderRect(CDC* pDC, const CRect& rectDraw) override;

  CBCGPGridColumnsInfoEx m_columnsInfoEx;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
};
