/*
 * Keeps the panel sizes of the order page and works out where its three splitters lie. The left
 * width, right width and top height are loaded from and saved to the ini settings, and a drag
 * changes one of them. Panel widths and splitter rectangles are derived from these numbers for a
 * given client area. CalcSplitters must have run before SplitterAt and ApplyDrag, which use its
 * rectangles.
 */
#include "WeaveOrderNewLayout.h"

#include <algorithm>

#include "AppHelpers.h"

namespace {

constexpr char16_t kSection[] = u"DlgWeaveOrderNew";
constexpr int kGaps = 15;  // three splitters

int ReadSize(const char16_t* key) {
  CString value;
  ReadIniString(kSection, key, value);
  return _wtoi(value);
}

void WriteSize(const char16_t* key, int value) {
  CString text;
  text.Format(u"%d", value);
  WriteIniString(kSection, key, text);
}

}  // namespace

void CWeaveOrderNewLayout::LoadWindowRect() {
  // A value out of range is not cut to the nearest limit: 1200 gives kMinColumn, not 1000.
  const auto column = [](int value) { return value < kMinColumn || value > 1000 ? kMinColumn : value; };
  m_nLeftWidth = column(ReadSize(u"SizeX"));
  m_nTopHeight = column(ReadSize(u"SizeY"));
  const int right = ReadSize(u"SizeW");
  // 0 stands for no usable width; CalcPanelWidths then gives the right panel kMinColumn.
  m_nRightWidth = right < 1 || right > 2000 ? 0 : right;
}

void CWeaveOrderNewLayout::SaveWindowRect() const {
  WriteSize(u"SizeX", m_nLeftWidth);
  WriteSize(u"SizeY", m_nTopHeight);
  WriteSize(u"SizeW", m_nRightWidth);
}

WeaveOrderPanelWidths CWeaveOrderNewLayout::CalcPanelWidths(const CRect& client) const {
  const int width = client.Width();
  WeaveOrderPanelWidths w;
  // With a client 1000 wide, 300 left and 200 right, the middle gets 485.
  w.middle = std::max(0, width - m_nLeftWidth - m_nRightWidth - kGaps);
  w.right = std::max(kMinColumn, width - m_nLeftWidth - w.middle - kGaps);
  w.left = std::max(kMinColumn, width - w.right - w.middle - kGaps);
  // The right panel may have grown to its least width: the middle gives way.
  w.middle = std::max(0, width - w.left - w.right - kGaps);
  w.height = m_nTopHeight;
  return w;
}

void CWeaveOrderNewLayout::CalcSplitters(const CRect& client, BOOL bTopZone) {
  const WeaveOrderPanelWidths w = CalcPanelWidths(client);
  const int ax = client.left + w.left;
  m_rcSplitter[0] = CRect(ax, client.top, ax + kSplitterSize, client.bottom);
  // Without the top zone the second rectangle is empty, so SplitterAt cannot hit it, and the third
  // starts at the client's top.
  if (bTopZone)
    m_rcSplitter[1] =
        CRect(ax + kSplitterSize, client.top + w.height, client.right, client.top + w.height + kSplitterSize);
  else
    m_rcSplitter[1].SetRectEmpty();
  const int cx = ax + kSplitterSize + w.right;
  m_rcSplitter[2] =
      CRect(cx, client.top + (bTopZone ? w.height + kSplitterSize : 0), cx + kSplitterSize, client.bottom);
}

int CWeaveOrderNewLayout::SplitterAt(const CPoint& point) const {
  for (int i = 0; i < 3; ++i)
    if (m_rcSplitter[i].PtInRect(point)) return i;
  return -1;
}

void CWeaveOrderNewLayout::ApplyDrag(int nIndex, const CPoint& point) {
  switch (nIndex) {
    case 0:
      m_nLeftWidth = point.x < kMinColumn + 1 ? kMinColumn : point.x;
      break;
    case 1:
      m_nTopHeight = point.y < kMinColumn + 1 ? kMinColumn : point.y;
      break;
    case 2:
      // The width counts from the first splitter's right edge, not from the client's left.
      m_nRightWidth = std::max(kMinRight, point.x - m_rcSplitter[0].right);
      break;
    default:
      break;
  }
}

CSize CWeaveOrderNewLayout::FullSize() const {
  constexpr int kMatrixRoom = 220;  // the row buttons and some rows of the matrix panels
  const int width = m_nLeftWidth + kSplitterSize + 2 * m_nTopHeight + 15 + kProcessListWidth + kSplitterSize;
  return CSize(width, m_nTopHeight + kSplitterSize + kMatrixRoom);
}
