/*
 * Turns mouse input on a grid of record cards into messages to the parent window and draws the
 * parts that cards share. Each handler resolves the point to a card cell through CardAt or
 * HitForClick, then hands SendCard a CardClickInfo held on its own stack. Releases, double clicks
 * and right presses also store the row and column, from which GetClickedRecordIndex works out the
 * record. The drawing helpers are free functions that take the target device context and keep no
 * state between calls.
 */
#include "CardGridBase.h"

#include <QPainter>
#include <QPainterPath>
#include <filesystem>
#include <memory>
#include <system_error>

#include "FileHelpers.h"
#include "GdiQt.h"
#include "ImageGdiplus.h"

IMPLEMENT_DYNCREATE(CMyVirtualBaseItem, CBCGPGridItemMid)
IMPLEMENT_DYNCREATE(CMyVirtualBaseGridCtrl, CBCGPGridCtrlMid)

BEGIN_MESSAGE_MAP(CMyVirtualBaseGridCtrl, CBCGPGridCtrlMid)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

CMyVirtualBaseGridCtrl::~CMyVirtualBaseGridCtrl() = default;

// Adding one less than the divisor makes the integer division round up: 7 records at 3 per row
// give 9 / 3 = 3 rows, while 6 give 8 / 3 = 2.
int CMyVirtualBaseGridCtrl::RowsFor(int nRecords, int nCardsPerRow) {
  if (nRecords <= 0 || nCardsPerRow <= 0) return 0;
  return (nRecords + nCardsPerRow - 1) / nCardsPerRow;
}

void CMyVirtualBaseGridCtrl::SetCardHeight(int nHeight) {
  m_nCardHeight = nHeight;
  // The height must be stored before this call, which reads it. The layout is only redone once a
  // window exists, so the height can be set before the grid is created.
  RecalcRowHeight();
  if (m_hWnd) AdjustLayout();
}

void CMyVirtualBaseGridCtrl::RecalcRowHeight() {
  CBCGPGridCtrlMid::RecalcRowHeight();
  // Comes after the base's calculation so that the card height replaces its result.
  if (m_nCardHeight > 0) ApplyFixedRowHeight(m_nCardHeight);
}

CBCGPGridItem* CMyVirtualBaseGridCtrl::OnCreateVirtualItem(BCGPGRID_DISPINFO* pdi) {
  if (!pdi || pdi->item.dwData == 0) return nullptr;
  CBCGPGridItem* item = CreateItem(pdi->item.nRow, pdi->item.nCol);
  if (!item) return nullptr;
  // Integers, reals, currency, date, text and booleans are copied; anything else leaves the cell empty.
  const int vt = pdi->item.varValue.vt;
  // These are VARIANT type codes: 2 to 8 run from VT_I2 to VT_BSTR, 11 is VT_BOOL, and 17 to 23
  // run from VT_UI1 to VT_UINT. Array and by-reference flags push the code far above 23, so such
  // values are left out.
  const bool simple = (vt >= 2 && vt <= 8) || vt == 11 || (vt >= 17 && vt <= 23);
  item->SetValue(simple ? pdi->item.varValue : _variant_t(), FALSE);
  item->Init();
  item->SetFlags();
  // The hit tests below take a cell with a zero data word for an empty place, so without this the
  // card would not react to clicks.
  item->SetData(pdi->item.dwData);
  return item;
}

CString CMyVirtualBaseGridCtrl::CardPicturePath(LPCTSTR lpszPattern, const CString& strFolder,
                                                const CString& strFile) const {
  // Texts from the service make the path: each must stay one part of it.
  if (!IsSafePathComponent(strFolder) || !IsSafePathComponent(strFile)) return CString();
  // The arguments are fixed as data root, folder, file, so the pattern has to take its strings in
  // that order.
  CString path;
  path.Format(lpszPattern, m_strDataRoot, strFolder, strFile);
  return path;
}

BOOL CMyVirtualBaseGridCtrl::IsLightCard() const {
  const COLORREF c = GetBkColor();
  // The weights follow the eye's sensitivity, green counting most: RGB(200, 100, 50) gives 59.8 +
  // 58.7 + 5.7 = 124.2 and so counts as dark.
  return 0.299 * GetRValue(c) + 0.587 * GetGValue(c) + 0.114 * GetBValue(c) >= 128 ? TRUE : FALSE;
}

bool CMyVirtualBaseGridCtrl::CardAt(CPoint point, CardClickInfo& info) const {
  CBCGPGridItemID id;
  CBCGPGridItem* cell = nullptr;
  CBCGPGridRow* row = HitTest(point, id, cell);
  // A place without a record is no card (the grid may keep a blank cell there).
  if (!row || !cell || !cell->IsKindOf(RUNTIME_CLASS(CMyVirtualBaseItem)) || cell->GetData() == 0) return false;
  info = {cell, row->GetRowId(), id.m_nColumn, 0};
  return true;
}

CardClickInfo CMyVirtualBaseGridCtrl::HitForClick(CPoint point) {
  CBCGPGridItemID id;
  CBCGPGridItem* cell = nullptr;
  HitTest(point, id, cell);
  // A miss returns before the clicked row and column are touched, so GetClickedRecordIndex goes on
  // naming the card clicked last.
  if (!cell || !cell->IsKindOf(RUNTIME_CLASS(CMyVirtualBaseItem)) || cell->GetData() == 0 || id.m_nRow < 0 ||
      id.m_nColumn < 0)
    return {};
  m_nClickedRow = id.m_nRow;
  m_nClickedColumn = id.m_nColumn;
  return {cell, id.m_nRow, id.m_nColumn, 0};
}

LRESULT CMyVirtualBaseGridCtrl::SendCard(UINT message, WPARAM wParam, CardClickInfo& info) {
  CWnd* parent = GetParent();
  // SendMessage returns only after the parent has handled the message, which is why a pointer to
  // the caller's local info is enough.
  return parent ? parent->SendMessage(message, wParam, reinterpret_cast<LPARAM>(&info)) : 0;
}

void CMyVirtualBaseGridCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CardClickInfo info;
  // A press off the cards ends here, without capture, message or the base's handling.
  if (!CardAt(point, info)) return;
  // With the capture held, the release reaches OnLButtonUp even when the pointer has left the
  // grid.
  SetCapture();
  SendCard(UM_CARD_LBUTTONDOWN, reinterpret_cast<WPARAM>(this), info);
  CBCGPGridCtrlMid::OnLButtonDown(nFlags, point);
}

void CMyVirtualBaseGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CardClickInfo info;
  if (!CardAt(point, info)) {
    // A release off the cards still ends the press's capture.
    if (GetCapture() == this) ReleaseCapture();
    return;
  }
  // Stored before the message goes out, so the parent can already call GetClickedRecordIndex while
  // handling it.
  m_nClickedRow = info.nRow;
  m_nClickedColumn = info.nColumn;
  SendCard(UM_CARD_LBUTTONUP, reinterpret_cast<WPARAM>(this), info);
  CBCGPGridCtrlMid::OnLButtonUp(nFlags, point);
  // Checked again because the parent or the base may have given up the capture meanwhile, and
  // ReleaseCapture would then take it from another window.
  if (GetCapture() == this) ReleaseCapture();
}

void CMyVirtualBaseGridCtrl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CBCGPGridCtrlMid::OnLButtonDblClk(nFlags, point);
  CardClickInfo info = HitForClick(point);
  // Sent off the cards too, with a null pCell, so the receiver has to test the cell first.
  SendCard(UM_CARD_DBLCLK, reinterpret_cast<WPARAM>(this), info);
}

void CMyVirtualBaseGridCtrl::OnRButtonDown(UINT nFlags, CPoint point) {
  CardClickInfo info = HitForClick(point);
  // Here wParam is 0 instead of the grid pointer, and as with the double click pCell may be null.
  SendCard(UM_CARD_RBUTTONDOWN, 0, info);
  CBCGPGridCtrlMid::OnRButtonDown(nFlags, point);
}

// ---- drawing -------------------------------------------------------------------------------

COLORREF CardLineColour(int nLine) {
  static constexpr COLORREF kColours[] = {RGB(229, 56, 37), RGB(39, 146, 201), RGB(101, 130, 161)};
  // Adding 3 brings negative indexes into range: -1 % 3 is -1, which becomes 2, the last colour.
  return kColours[static_cast<size_t>(((nLine % 3) + 3) % 3)];
}

void FillCardBackground(CDC* pDC, CRect cell, COLORREF clrBackground) {
  QPainter* painter = pDC ? pDC->GetPainter() : nullptr;
  if (!painter) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, true);
  QPainterPath path;
  // A cell from 100 to 180 gets a background from 98 to 176, which leaves a gap between cards
  // stacked in neighbouring rows.
  path.addRoundedRect(QRectF(cell.left, cell.top - 2, cell.Width(), cell.Height() - 2), 10, 10);
  painter->fillPath(path, QColorFromColorRef(clrBackground));
  painter->restore();
}

int DrawCardBullet(CDC* pDC, const CRect& line, COLORREF colour, int nDiameter) {
  if (QPainter* painter = pDC ? pDC->GetPainter() : nullptr) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColorFromColorRef(colour));
    painter->drawEllipse(QRectF(line.left, line.top + 3, nDiameter, nDiameter));
    painter->restore();
  }
  // Computed even without a painter, so the text position does not depend on whether the dot was
  // drawn.
  return line.left + nDiameter + 10;
}

CSize FitPicture(int w, int h, int W, int H, SquareFit square) {
  if (W <= 0 || H <= 0) return CSize(0, 0);
  const double aspect = static_cast<double>(W) / H;
  // The longer side of the picture fills its side of the box and the other follows from the
  // aspect, capped at the box. In a 100 x 80 box, 400 x 200 becomes 100 x 50 and 200 x 400 becomes
  // 40 x 80.
  const bool landscape = W > H || (W == H && square == SquareFit::AsLandscape);
  if (landscape) return CSize(w, std::min(h, static_cast<int>(w / aspect)));
  return CSize(std::min(w, static_cast<int>(h * aspect)), h);
}

BOOL DrawCardPicture(CDC* pDC, CPoint topLeft, int w, int h, const CString& strFile, BOOL bLight, SquareFit square) {
  if (!pDC || w <= 0 || h <= 0) return FALSE;
  CDC mem;
  CBitmap bitmap;
  // Background and picture are put together in this off-screen bitmap and copied in one step, so
  // the half-drawn state never reaches the target.
  if (!mem.CreateCompatibleDC(pDC) || !bitmap.CreateCompatibleBitmap(pDC, w, h)) return FALSE;
  CBitmap* old = mem.SelectObject(&bitmap);
  const CRect box(0, 0, w, h);
  mem.FillSolidRect(&box, bLight ? RGB(248, 248, 248) : RGB(55, 55, 55));
  BOOL drawn = FALSE;
  if (FileExists(strFile)) {
    std::unique_ptr<Gdiplus::Image> image(Gdiplus::Image::FromFile(strFile));
    if (image && image->GetLastStatus() == Gdiplus::Ok) {
      const CSize drawnSize =
          FitPicture(w, h, static_cast<int>(image->GetWidth()), static_cast<int>(image->GetHeight()), square);
      Gdiplus::Graphics graphics(mem.GetSafeHdc());
      graphics.DrawImage(image.get(), w / 2 - drawnSize.cx / 2, h / 2 - drawnSize.cy / 2, drawnSize.cx, drawnSize.cy);
      drawn = TRUE;
    }
  }
  pDC->BitBlt(topLeft.x, topLeft.y, w, h, &mem, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory context, and GDI does not delete a bitmap that is
  // still selected.
  mem.SelectObject(old);
  return drawn;
}

int GetTempFolderPath(CString& strPath) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) {
    strPath.Empty();
    return ec.value() ? ec.value() : -1;
  }
  // Appending an empty component is what adds the trailing separator.
  strPath = CString::FromUtf8((folder / "").string());
  return 0;
}
