/*
 * Draws orders as cards in a grid and turns clicks on a card's status icons into menu commands for
 * the parent window. The grid holds the card settings and the loaded status pictures, and a cell
 * reads both from its owner grid while it draws. In one pass the cell turns its record into texts,
 * splits the chosen ones into columns, paints everything and notes the rectangles of its hotspots.
 * The click handler later searches those rectangles, so it works from the cell's last drawing.
 */
#include "WeaveOrderSearchCard.h"

#include <algorithm>

#include "BCGPTooltipManager.h"
#include "CardStatusPictures.h"
#include "DBGlobalSet.h"
#include "DBViewWeavingOrder.h"
#include "FileHelpers.h"
#include "ImageGdiplus.h"

IMPLEMENT_DYNCREATE(CMyVirutalWeaveOrderSearchItem, CMyVirtualBaseItem)
IMPLEMENT_DYNCREATE(CMyVirtualWeaveOrderSearchGridCtrl, CMyVirtualBaseGridCtrl)

namespace {

constexpr int kMaxColumnLines = 7;
constexpr int kIconTop = 30;  // above the card's bottom
constexpr int kIconLefts[] = {10, 38, 66, 94};

// Pairs an icon's hotspot text with the command it posts. The text is the only link: OnDrawValue
// stores it as the hotspot's key, so a text changed here must change there too, or the click finds
// no command.
struct StatusCommand {
  const char16_t* text;
  UINT command;
};
constexpr StatusCommand kStatusCommands[] = {
    {u"作废", ID_ORDERCARD_INVALID}, {u"取消作废", ID_ORDERCARD_CANCEL_INVALID},
    {u"锁定", ID_ORDERCARD_LOCK},    {u"取消锁定", ID_ORDERCARD_UNLOCK},
    {u"加急", ID_ORDERCARD_URGENT},  {u"取消加急", ID_ORDERCARD_CANCEL_URGENT},
};

CString FormatInt(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}
CString FormatReal(double value) {
  CString text;
  text.Format(u"%.2f", value);
  return text;
}

// One status icon: its picture and, with it, its hotspot text (none for the plain due state).
struct StatusIcon {
  UINT picture;
  const char16_t* hotspot;
};

// The three texts returned here have no row in kStatusCommands, so this icon names a state but a
// click on it posts nothing.
StatusIcon DueIcon(OrderDueState state) {
  switch (state) {
    case OrderDueState::Finished:
      return {IDB_CARD_FINISHED, u"已完结"};
    case OrderDueState::Overdue:
      return {IDB_CARD_OVERDUE, u"已超期"};
    case OrderDueState::DueSoon:
      return {IDB_CARD_DUE_SOON, u"近交期"};
    case OrderDueState::Otherwise:
      break;
  }
  return {IDB_CARD_DUE_NORMAL, nullptr};
}

// The card's lines of one column in the area, rows + 2 lines high.
void DrawColumn(CDC* pDC, const CRect& area, const std::vector<CString>& texts, int nRows,
                const std::vector<COLORREF>& dots, CardHotspotMap& hotspots) {
  // Two rows more than the lines: line j starts at row j + 1, which leaves row 0 for the title and
  // the last row for the progress bar. An area 270 high with 7 rows gives h = 30 and lines from 30
  // to 240. The extra 2 also keeps the divisor above zero when no field is shown.
  const int h = area.Height() / (nRows + 2);
  const int count = std::min(static_cast<int>(texts.size()), kMaxColumnLines);
  for (int j = 0; j < count; ++j) {
    const CRect line(area.left, area.top + (j + 1) * h, area.right, area.top + (j + 2) * h);
    // A colour list shorter than the column falls back to CardLineColour for the remaining lines.
    // j restarts in each column, so lines side by side get the same dot.
    const COLORREF dot = static_cast<size_t>(j) < dots.size() ? dots[static_cast<size_t>(j)] : CardLineColour(j);
    const int textLeft = DrawCardBullet(pDC, line, dot, h / 5);
    DrawCardLineText(pDC, texts[static_cast<size_t>(j)], CRect(textLeft, line.top, line.right, line.bottom),
                     DT_END_ELLIPSIS, &hotspots);
  }
}

void DrawProgress(CDC* pDC, const CRect& b, double fProcess) {
  const int top = b.bottom - 17, bottom = b.bottom - 1;
  if (fProcess < 100) {
    CRgn bar;
    CBrush grey(RGB(241, 239, 235));
    if (bar.CreateRoundRectRgn(b.left, top, b.right + 1, bottom, 5, 5)) pDC->FillRgn(&bar, &grey);
  }
  // With b from 100 to 300, a progress of 45 fills 90 pixels and the bar ends at 190. A progress
  // of 120 ends at 300, yet the text on it still says 120.00%. Zero or less draws no blue at all.
  if (fProcess > 0) {
    // More than done is drawn as done: the bar stays inside the card.
    const int right = b.left + static_cast<int>((b.right - b.left) * std::min(fProcess, 100.0) / 100);
    CRgn done;
    CBrush blue(RGB(74, 179, 255));
    if (done.CreateRoundRectRgn(b.left, top, right, bottom, 5, 5)) pDC->FillRgn(&done, &blue);
  }
  CFont font;
  font.CreatePointFont(80, u"宋体");
  CFont* old = pDC->SelectObject(&font);
  pDC->SetTextColor(RGB(0, 0, 0));
  const CString text = FormatOrderProgress(fProcess);
  CRect r(b.left, b.bottom - 18, b.right, b.bottom - 1);
  pDC->DrawText(text, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  pDC->SelectObject(old);
}

// The order's picture, or "无图片" over the background when the file is missing.
void DrawOrderPictureFile(CDC* pDC, const CRect& box, const CString& file, BOOL bLight) {
  DrawCardPicture(pDC, box.TopLeft(), box.Width(), box.Height(), file, bLight, SquareFit::AsLandscape);
  if (FileExists(file)) return;
  CFont font;
  font.CreatePointFont(200, u"宋体");
  CFont* old = pDC->SelectObject(&font);
  pDC->SetTextColor(bLight ? RGB(127, 127, 127) : RGB(198, 198, 198));
  const int mode = pDC->SetBkMode(TRANSPARENT);
  CRect r(box.left, box.top + box.Height() / 3, box.right, box.bottom);
  pDC->DrawText(CString(u"无图片"), &r, DT_CENTER);
  pDC->SetBkMode(mode);
  pDC->SelectObject(old);
}

}  // namespace

CString FormatOrderProgress(double fProcess) {
  CString text;
  text.Format(u"%.2f%%", fProcess);
  return text;
}

// The whole text must match, so 锁定 and 取消锁定 stay apart although one contains the other. On 0 the
// click handler goes on to the next hotspot.
UINT OrderCardCommandOf(const CString& strHotspot) {
  for (const StatusCommand& c : kStatusCommands)
    if (strHotspot == c.text) return c.command;
  return 0;
}

// The truncation matters at the limits. A due time 12 hours past gives 0 days, not -1, so it is
// not Overdue yet, and with a reminder of 3 it is DueSoon. 80 hours ahead gives 3 days, which is
// no longer below 3 and so is Otherwise.
OrderDueState GetOrderDueState(const CDBViewWeavingOrderData& order, int nReminderDays, const COleDateTime& now) {
  if (order.isFinished == 1) return OrderDueState::Finished;
  COleDateTime due;
  if (order.dJiaohuoDate.IsEmpty() || !due.ParseDateTime(order.dJiaohuoDate) || due.GetStatus() != COleDateTime::valid)
    return OrderDueState::Otherwise;
  const LONG days = (due - now).GetDays();
  if (days < 0) return OrderDueState::Overdue;
  if (days < nReminderDays) return OrderDueState::DueSoon;
  return OrderDueState::Otherwise;
}

int GetDueReminderDays() {
  const CDBGlobalSetList* settings = CDBGlobalSetList::GetShared();
  // _wtoi gives 0 for text that does not start with a number, so such a setting acts like a
  // missing one: with 0 days GetOrderDueState never answers DueSoon.
  return settings ? _wtoi(settings->GetValue(kDueReminderSetting, CString())) : 0;
}

// The keys are the names the card settings list, so a new field needs an entry here before a card
// can show it; LayOutOrderCardLines silently drops a name it does not find. All texts are built at
// each drawing, shown or not.
std::map<CString, CString> BuildOrderFieldTexts(const CDBViewWeavingOrderData& o) {
  std::map<CString, CString> t;
  for (const auto& [name, value] : {std::pair<const char16_t*, int>{u"nJiaJi", o.nJiaJi},
                                    {u"nLock", o.nLock},
                                    {u"nQuantityFahuo", o.nQuantityFahuo},
                                    {u"bInvalid", o.bInvalid},
                                    {u"ID", o.ID},
                                    {u"nTotalQuantity", o.nTotalQuantity},
                                    {u"isChecked", o.isChecked},
                                    {u"nQuantityPerPack", o.nQuantityPerPack},
                                    {u"isFinished", o.isFinished}})
    t[name] = FormatInt(value);
  for (const auto& [name, value] : {std::pair<const char16_t*, double>{u"fYarnRemainingWeight", o.fYarnRemainingWeight},
                                    {u"fPerWeight", o.fPerWeight},
                                    {u"fUsedYarnWeight", o.fUsedYarnWeight},
                                    {u"fProcess", o.fProcess},
                                    {u"fUnitPrice", o.fUnitPrice}})
    t[name] = FormatReal(value);
  for (const auto& [name, value] : {std::pair<const char16_t*, const CString*>{u"cSalesCode", &o.cSalesCode},
                                    {u"cMaker", &o.cMaker},
                                    {u"cWeaveOrder", &o.cWeaveOrder},
                                    {u"cPihao", &o.cPihao},
                                    {u"cKuanhao", &o.cKuanhao},
                                    {u"cCusKuanhao", &o.cCusKuanhao},
                                    {u"cCusCode", &o.cCusCode},
                                    {u"cCusName", &o.cCusName},
                                    {u"cNeedleType", &o.cNeedleType},
                                    {u"cPriceUnit", &o.cPriceUnit},
                                    {u"cKuanMemo", &o.cKuanMemo},
                                    {u"dOrderDate", &o.dOrderDate},
                                    {u"dRecordDate", &o.dRecordDate},
                                    {u"dJiaohuoDate", &o.dJiaohuoDate},
                                    {u"cMemo", &o.cMemo},
                                    {u"cMerchandiser", &o.cMerchandiser},
                                    {u"cContractor", &o.cContractor},
                                    {u"dFinishedDate", &o.dFinishedDate},
                                    {u"cUCode", &o.cUCode},
                                    {u"cMainPic", &o.cMainPic},
                                    {u"cExpectedDate", &o.cExpectedDate},
                                    {u"cOAUCode", &o.cOAUCode},
                                    {u"cUserDefine1", &o.cUserDefine1},
                                    {u"cUserDefine2", &o.cUserDefine2},
                                    {u"cUserDefine3", &o.cUserDefine3},
                                    {u"cUserDefine4", &o.cUserDefine4},
                                    {u"cUserDefine5", &o.cUserDefine5},
                                    {u"cUserDefine6", &o.cUserDefine6},
                                    {u"cUserDefine7", &o.cUserDefine7},
                                    {u"cUserDefine8", &o.cUserDefine8},
                                    {u"cUserDefine9", &o.cUserDefine9},
                                    {u"cUserDefine10", &o.cUserDefine10},
                                    {u"cJiaJiMemo", &o.cJiaJiMemo},
                                    {u"cLockMemo", &o.cLockMemo},
                                    {u"cMainClrName", &o.cMainClrName},
                                    {u"cMainClrInfo", &o.cMainClrInfo},
                                    {u"cMainClrCylinder", &o.cMainClrCylinder},
                                    {u"cMatchClrName", &o.cMatchClrName},
                                    {u"cMatchClrInfo", &o.cMatchClrInfo},
                                    {u"cMatchClrCylinder", &o.cMatchClrCylinder}})
    t[name] = *value;
  return t;
}

// Without a picture the first half goes left and the rest right: 9 texts give 4 and 5, while 20
// are cut to 14 and give 7 and 7. With a picture only the right column is filled, so 9 texts show
// 7 and lose the last 2. nRows counts all texts up to 7, not the longer column, so the 4 and 5
// lines are still spaced for 7 rows.
OrderCardLines LayOutOrderCardLines(const std::vector<CString>& shownFields, const std::map<CString, CString>& texts,
                                    BOOL bShowPicture) {
  std::vector<CString> shown;
  for (const CString& name : shownFields) {
    // An empty text still takes a line; only a name without an entry in the map is skipped.
    if (const auto found = texts.find(name); found != texts.end()) shown.push_back(found->second);
  }
  const int n = static_cast<int>(shown.size());
  OrderCardLines lines;
  lines.nRows = std::min(n, kMaxColumnLines);
  const int limit = std::min(n, bShowPicture ? kMaxColumnLines : 2 * kMaxColumnLines);
  const int leftCount = bShowPicture ? 0 : limit / 2;
  auto take = [&](std::vector<CString>& column, int from) {
    for (int i = from; i < n && static_cast<int>(column.size()) < kMaxColumnLines; ++i)
      column.push_back(shown[static_cast<size_t>(i)]);
  };
  for (int i = 0; i < leftCount; ++i) lines.left.push_back(shown[static_cast<size_t>(i)]);
  take(lines.right, leftCount);
  return lines;
}

// ---- the cell ------------------------------------------------------------------------------

CMyVirutalWeaveOrderSearchItem::~CMyVirutalWeaveOrderSearchItem() = default;

void CMyVirutalWeaveOrderSearchItem::OnDrawValue(CDC* pDC, CRect rect) {
  auto* grid = dynamic_cast<CMyVirtualWeaveOrderSearchGridCtrl*>(GetOwnerList());
  // Emptied before the early return, so a cell that cannot draw a record keeps no old rectangles
  // for the click handler to hit.
  m_mapHotspots.clear();
  const auto* order = GetRecord<CDBViewWeavingOrderData>();
  if (!grid || !order || !pDC) return;
  const BOOL light = grid->IsLightCard();
  const WeaveOrderCardSettings& settings = grid->GetCardSettings();
  FillCardBackground(pDC, rect, grid->GetBkColor());
  const OrderCardLines lines =
      LayOutOrderCardLines(settings.vecShowFields, BuildOrderFieldTexts(*order), settings.bShowPicture);

  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const int m = l + (r - l) / 2;
  const CRect areaA(l + 10, t + 10, m - 5, b - 35);
  const CRect areaB(m, t + 5, r - 5, b - 5);
  if (settings.bShowPicture)
    DrawOrderPictureFile(
        pDC, areaA,
        grid->CardPicturePath(CMyVirtualWeaveOrderSearchGridCtrl::kPicturePattern, order->cWeaveOrder, order->cMainPic),
        light);
  // Set after the picture, because the text for a missing picture leaves its own grey in the DC.
  pDC->SetTextColor(light ? RGB(0, 0, 0) : RGB(255, 255, 255));
  const int mode = pDC->SetBkMode(TRANSPARENT);
  if (!settings.bShowPicture) DrawColumn(pDC, areaA, lines.left, lines.nRows, settings.vecDotColours, m_mapHotspots);

  {
    CFont title;
    title.CreatePointFont(120, u"黑体");
    CFont* old = pDC->SelectObject(&title);
    // The title goes into the row DrawColumn leaves free at the top: in the left area normally, in
    // the right one when the picture takes the left.
    CRect at = settings.bShowPicture ? areaB : areaA;
    pDC->DrawText(order->cWeaveOrder, &at, 0);
    pDC->SelectObject(old);
  }
  DrawColumn(pDC, areaB, lines.right, lines.nRows, settings.vecDotColours, m_mapHotspots);

  // The picture shows the present state, while the text names the action of a click, which undoes
  // that state: a locked order shows the locked picture with 取消锁定, and that text leads to
  // ID_ORDERCARD_UNLOCK. The fourth icon has no action.
  const StatusIcon icons[] = {
      order->bInvalid != 0 ? StatusIcon{IDB_CARD_INVALID, u"取消作废"} : StatusIcon{IDB_CARD_VALID, u"作废"},
      order->nLock != 0 ? StatusIcon{IDB_CARD_LOCKED, u"取消锁定"} : StatusIcon{IDB_CARD_UNLOCKED, u"锁定"},
      order->nJiaJi >= 1 ? StatusIcon{IDB_CARD_URGENT_ON, u"取消加急"} : StatusIcon{IDB_CARD_URGENT_OFF, u"加急"},
      DueIcon(GetOrderDueState(*order, GetDueReminderDays(), COleDateTime::GetCurrentTime())),
  };
  Gdiplus::Graphics graphics(pDC->GetSafeHdc());
  for (size_t i = 0; i < std::size(icons); ++i) {
    Gdiplus::Image* picture = grid->GetStatusPicture(icons[i].picture);
    // A picture that is not loaded takes its hotspot with it, so no invisible spot can be clicked.
    if (!picture) continue;
    const CRect square(l + kIconLefts[i], b - kIconTop, l + kIconLefts[i] + kCardStatusPictureSize,
                       b - kIconTop + kCardStatusPictureSize);
    graphics.DrawImage(picture, square.left, square.top, square.Width(), square.Height());
    if (icons[i].hotspot) m_mapHotspots[icons[i].hotspot] = square;
  }

  // Must come before the background mode is restored: in an opaque mode the percentage would stand
  // in a filled box on the bar.
  DrawProgress(pDC, areaB, order->fProcess);
  pDC->SetBkMode(mode);
}

void CMyVirutalWeaveOrderSearchItem::OnDrawButton(CDC* pDC, CRect rectButton) {
  if (GetData() != 0) CMyVirtualBaseItem::OnDrawButton(pDC, rectButton);
}

void CMyVirutalWeaveOrderSearchItem::OnDrawBorders(CDC* pDC, CRect rect) {
  if (GetData() == 0 || !pDC) return;
  // The hollow brush leaves only the outline; a filled brush would paint the card's inside as
  // well.
  CGdiObject* old = pDC->SelectStockObject(HOLLOW_BRUSH);
  pDC->RoundRect(rect.left, rect.top - 2, rect.right, rect.bottom - 2, 20, 20);
  if (old) pDC->SelectObject(old);
}

// ---- the grid ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyVirtualWeaveOrderSearchGridCtrl, CMyVirtualBaseGridCtrl)
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CMyVirtualWeaveOrderSearchGridCtrl::CMyVirtualWeaveOrderSearchGridCtrl() {
  EnableToolTips(TRUE);
  m_settings.vecDotColours = {RGB(229, 56, 37),  RGB(39, 146, 201),  RGB(101, 130, 161), RGB(229, 56, 37),
                              RGB(39, 146, 201), RGB(101, 130, 161), RGB(229, 56, 37)};
  for (UINT id : kCardStatusPictureIds) {
    // An image that fails to load gets no entry, so GetStatusPicture returns null and the card
    // leaves that icon out. The map owns the images; cells only borrow the pointers.
    if (auto picture = LoadCardStatusImage(id)) m_statusPictures.emplace(id, std::move(picture));
  }
}

CMyVirtualWeaveOrderSearchGridCtrl::~CMyVirtualWeaveOrderSearchGridCtrl() {
  CBCGPTooltipManager::DeleteToolTip(m_pToolTip);
}

// Can be called before the window exists: the values are stored either way, and only the repaint
// needs a handle.
void CMyVirtualWeaveOrderSearchGridCtrl::SetCardFields(const std::vector<CString>& vecFields, BOOL bShowPicture) {
  m_settings.vecShowFields = vecFields;
  m_settings.bShowPicture = bShowPicture;
  if (m_hWnd) Invalidate();
}

Gdiplus::Image* CMyVirtualWeaveOrderSearchGridCtrl::GetStatusPicture(UINT nResourceId) const {
  const auto found = m_statusPictures.find(nResourceId);
  return found == m_statusPictures.end() ? nullptr : found->second.get();
}

BOOL CMyVirtualWeaveOrderSearchGridCtrl::PreTranslateMessage(MSG* pMsg) {
  CMyVirtualBaseGridCtrl::PreTranslateMessage(pMsg);
  return PreTranslateCardToolTip(*this, m_pToolTip.get(), pMsg);
}

void CMyVirtualWeaveOrderSearchGridCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  // Hovering does not pass through the pre-translation here: relay it on the way.
  MSG msg = CardMouseMoveMessage(*this, nFlags, point);
  RelayCardToolTip(*this, m_pToolTip.get(), &msg);
  CMyVirtualBaseGridCtrl::OnMouseMove(nFlags, point);
}

// The base call comes first because the cells refill their hotspots while they draw, and the
// tooltip update should find the new ones.
void CMyVirtualWeaveOrderSearchGridCtrl::OnDraw(CDC* pDC) {
  CMyVirtualBaseGridCtrl::OnDraw(pDC);
  UpdateCardToolTip(*this, m_pToolTip);
}

void CMyVirtualWeaveOrderSearchGridCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CMyVirtualBaseGridCtrl::OnLButtonUp(nFlags, point);
  CBCGPGridItemID id;
  CBCGPGridItem* cell = nullptr;
  HitTest(point, id, cell);
  // The cast gives null both when HitTest found no cell and when the cell has no hotspots, so one
  // test covers both.
  const auto* card = dynamic_cast<const CCardHotspotCell*>(cell);
  if (!card) return;
  for (const auto& [text, rect] : card->GetHotspots()) {
    if (!rect.PtInRect(point)) continue;
    if (const UINT command = OrderCardCommandOf(text)) {
      // Posted rather than sent, so the parent handles the command after this handler has finished
      // with the card's hotspot map. The grid itself changes nothing in the order.
      if (CWnd* parent = GetParent()) parent->PostMessage(WM_COMMAND, command, 0);
      return;
    }
  }
}

void CMyVirtualWeaveOrderSearchGridCtrl::OnDrawSelectionBorder(CDC* pDC) {
  CBCGPGridItem* item = GetCurSelItem();
  const CRect list = GetListRect();
  if (!pDC || !item || IsInPlaceEditing() || list.IsRectEmpty()) return;
  CRect frame = item->GetRect();
  if (frame.IsRectEmpty()) return;
  if (frame.top < 0) frame.top = 0;
  pDC->SaveDC();
  pDC->IntersectClipRect(&list);
  for (int i = 0; i < 2; ++i) {
    pDC->Draw3dRect(&frame, RGB(255, 0, 0), RGB(255, 0, 0));
    frame.DeflateRect(1, 1);
  }
  pDC->RestoreDC(-1);
}
