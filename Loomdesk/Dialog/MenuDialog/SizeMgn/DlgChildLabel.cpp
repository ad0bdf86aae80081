/*
 * Draws part names as clickable labels that can be selected, added, deleted and scrolled. The map
 * m_labels holds the names and their selection; LayoutLabels turns it into rectangles, and OnPaint
 * keeps those in m_labelRects, which the mouse and timer handlers use for hit tests. A toggle
 * rebuilds m_strSelected and messages the parent. Additions and deletions stay local until
 * SaveLabels sends the whole set.
 */
#include "DlgChildLabel.h"

#include <glog/logging.h>

#include <algorithm>

#include "PageHost.h"
#include "PageTemplate.h"
#include "SmallDialogs.h"

IMPLEMENT_DYNAMIC(CDlgChildLabel, CDialogScrollMid)

namespace {
// Names of up to five characters get this fixed width; longer ones get kCharWidth per character.
constexpr int kShortLabelWidth = 80;
constexpr int kLabelHeight = 26;
constexpr int kAddButtonSize = 26;
constexpr int kCharWidth = 15;

// The template has no controls, because OnPaint draws everything.
void RegisterChildLabelTemplate() { RegisterPageTemplateOnce(IDD_CHILD_LABEL, 319, 185, {}); }
}  // namespace

// Fallback for when the service returns no names; built once on the first call.
const std::vector<CString>& BuiltInPartNames() {
  static const std::vector<CString> names = {
      u"胸围",     u"身长",   u"肩宽",     u"袖长",   u"下摆",       u"中腰",    u"臀围",     u"袖口",
      u"领深",     u"领宽",   u"领高",     u"袖笼",   u"袖宽",       u"胸阔",    u"肩阔",     u"袖阔",
      u"前领深",   u"腰阔",   u"裙长",     u"下摆高", u"袖罗高",     u"袖肥",    u"袖边",     u"脚边",
      u"后身长",   u"衣长",   u"夹阔直度", u"腰围",   u"大腿围",     u"裤长",    u"后立裆长", u"夹阔",
      u"后立裆高", u"围巾长", u"围巾宽",   u"领阔",   u"脚边高",     u"套针阔",  u"脚高",     u"衫脚高",
      u"袖咀高",   u"帽高",   u"帽宽",     u"袖尾",   u"袖边高",     u"领贴高",  u"大腿",     u"立裆",
      u"小腿",     u"立档",   u"底边",     u"底边高", u"小腿围",     u"前身长 ", u"下摆宽",   u"门襟高",
      u"门襟宽",   u"前领宽", u"袖笼长",   u"前身长", u"挂肩收针高", u"挂肩",    u"后领深",   u"中腰宽"};
  return names;
}

// Places labels left to right in map order, then the add button in the next free spot. With
// clientRight 300 the usable edge is 290: short labels start at 10, 95 and 180, and then x is 265,
// where another 80 would pass the edge, so the next row begins.
LabelPlaces LayoutLabels(const std::map<CString, bool>& labels, int clientRight, int scroll) {
  LabelPlaces places;
  const int right = clientRight - 10;
  int x = 10, y = -scroll;
  for (const auto& [name, selected] : labels) {
    const int length = name.GetLength();
    // Six characters take 90 pixels; a long name is cut off at the usable edge.
    const int labelRight = length <= 5 ? x + kShortLabelWidth : std::min(x + kCharWidth * length, right);
    const CRect rect(x, y + 5, labelRight, y + 5 + kLabelHeight);
    places.labels.emplace_back(name, rect);
    x = labelRight + 5;
    if (x + kShortLabelWidth >= right) {
      y = rect.bottom + 5;
      x = 10;
    }
  }
  places.add = CRect(x, y + 5, x + kAddButtonSize, y + 5 + kAddButtonSize);
  // Adding the scroll back makes the height independent of it: a lone add button ends at 31 and
  // gives 36, and with a scroll of 20 it ends at 11 and still gives 36.
  places.contentHeight = places.add.bottom + 5 + scroll;
  return places;
}

// The names come out in map order, not in the order they were clicked; with none selected the text
// is empty.
CString JoinSelectedLabels(const std::map<CString, bool>& labels) {
  CString joined;
  for (const auto& [name, selected] : labels)
    if (selected) joined += name + u",";
  joined.TrimRight(u",");
  return joined;
}

BEGIN_MESSAGE_MAP(CDlgChildLabel, CDialogScrollMid)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_TIMER()
  ON_WM_MOUSEWHEEL()
  ON_MESSAGE(UM_LABEL_DELETE_CLICKED, &CDlgChildLabel::OnDeleteClicked)
  ON_MESSAGE(UM_LABEL_ADD_CLICKED, &CDlgChildLabel::OnAddClicked)
END_MESSAGE_MAP()

CDlgChildLabel::CDlgChildLabel(CWnd* pParent) : CDialogScrollMid(IDD_CHILD_LABEL, pParent) {
  RegisterChildLabelTemplate();
  // The pen, brushes and font live as long as the panel, so painting does not create them again.
  m_penLabel.CreatePen(PS_SOLID, 1, RGB(241, 241, 241));
  m_brushLabel.CreateSolidBrush(RGB(254, 247, 228));
  m_brushSelected.CreateSolidBrush(RGB(188, 242, 151));
  m_fontLabel.CreateFont(15, 0, 0, 0, 400, FALSE, FALSE, 0, 0, 0, 0, 0, 32, u"宋体");
}

CDlgChildLabel::~CDlgChildLabel() = default;

BOOL CDlgChildLabel::OnInitDialog() {
  CDialogScrollMid::OnInitDialog();
  // Loading is not a change: even the built-in names are not sent until a label is added or
  // deleted.
  m_bLabelsChanged = FALSE;
  m_labels.clear();
  CSizePartNameMap names;
  CDBSizePartList::RequestPartNames(names);
  // The service's flag is not used; each label starts unselected.
  for (const auto& [name, flag] : names) m_labels.emplace(name, false);
  if (m_labels.empty())
    for (const CString& name : BuiltInPartNames()) m_labels.emplace(name, false);
  return TRUE;
}

BOOL CDlgChildLabel::ToggleLabel(const CString& name) {
  auto it = m_labels.find(name);
  if (it == m_labels.end()) return FALSE;
  it->second = !it->second;
  // Must be set before the message: SendMessage returns only after the parent's handler, which
  // reads this text, has run.
  m_strSelected = JoinSelectedLabels(m_labels);
  if (CWnd* parent = GetParent()) parent->SendMessage(UM_PARTS_TEXT_CHANGED, 0, 0);
  if (GetSafeHwnd() != nullptr) Invalidate();
  return TRUE;
}

void CDlgChildLabel::AddLabel(const CString& name) {
  m_bLabelsChanged = TRUE;
  // A name already present is not doubled, but it becomes unselected.
  m_labels[name] = false;
  if (GetSafeHwnd() != nullptr) Invalidate();
}

BOOL CDlgChildLabel::DeleteLabel(const CString& name) {
  if (m_labels.erase(name) == 0) return FALSE;
  m_bLabelsChanged = TRUE;
  if (GetSafeHwnd() != nullptr) Invalidate();
  return TRUE;
}

void CDlgChildLabel::SaveLabels() {
  if (!m_bLabelsChanged) return;
  CSizePartNameMap names;
  // The selection is not part of what is saved; the names go out with FALSE flags.
  for (const auto& [name, selected] : m_labels) names.emplace(name, FALSE);
  CDBSizePartList::RequestReset(PageHost().g_factoryCode, names);
  m_bLabelsChanged = FALSE;
}

// A new height can shorten the scroll range, so the position is checked again at once.
void CDlgChildLabel::SetViewHeight(int height) {
  m_nViewHeight = height;
  ClampScroll();
}

void CDlgChildLabel::ClampScroll() {
  CRect client;
  GetClientRect(&client);
  // Measured unscrolled; the result is the same for any position.
  const int content = LayoutLabels(m_labels, client.right, 0).contentHeight;
  const int view = m_nViewHeight > 0 ? m_nViewHeight : client.Height();
  // Content of 500 in a view of 300 allows 0 to 200. The inner max keeps the upper bound from
  // falling below 0, which std::clamp requires, so short content stays at the top.
  m_nScrollPos = std::clamp(m_nScrollPos, 0, std::max(0, content - view));
}

void CDlgChildLabel::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CMemDC memory(paint, client);
  CDC& dc = memory.GetDC();
  CBrush background;
  background.CreateSolidBrush(RGB(255, 255, 255));
  dc.FillRect(&client, &background);
  // Rebuilt with each paint, so clicks are tested against what is on screen and deleted labels
  // drop out.
  m_labelRects.clear();
  const LabelPlaces places = LayoutLabels(m_labels, client.right, m_nScrollPos);
  CPen* oldPen = dc.SelectObject(&m_penLabel);
  CFont* oldFont = dc.SelectObject(&m_fontLabel);
  dc.SetBkMode(TRANSPARENT);
  for (const auto& [name, rect] : places.labels) {
    CRgn region;
    region.CreateRoundRectRgn(rect.left, rect.top, rect.right, rect.bottom, 20, 20);
    dc.RoundRect(rect.left, rect.top, rect.right, rect.bottom, 20, 20);
    // The names come from m_labels itself, so this lookup never inserts an entry.
    dc.FillRgn(&region, m_labels[name] ? &m_brushSelected : &m_brushLabel);
    CRect text = rect;
    dc.DrawText(name, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    m_labelRects[name] = rect;
  }
  // The "+" button: a blue disc with a white plus.
  CBrush blue;
  blue.CreateSolidBrush(RGB(64, 128, 230));
  CRgn disc;
  disc.CreateRoundRectRgn(places.add.left, places.add.top, places.add.right, places.add.bottom, kAddButtonSize,
                          kAddButtonSize);
  dc.FillRgn(&disc, &blue);
  dc.SetTextColor(RGB(255, 255, 255));
  CRect plus = places.add;
  dc.DrawText(CString(u"+"), &plus, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  // The button shares the map with the labels under the key "+", so the handlers test for that
  // name before treating a hit as a label.
  m_labelRects[u"+"] = places.add;
  // Drawn last so that it lies over its label; the white text colour set for the plus also serves
  // the cross.
  if (m_bDeleteMarkShown) {
    CBrush grey;
    grey.CreateSolidBrush(RGB(160, 160, 160));
    CRgn mark;
    mark.CreateRoundRectRgn(m_rectDeleteMark.left, m_rectDeleteMark.top, m_rectDeleteMark.right,
                            m_rectDeleteMark.bottom, 20, 20);
    dc.FillRgn(&mark, &grey);
    CRect cross = m_rectDeleteMark;
    dc.DrawText(CString(u"×"), &cross, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  // The device context gets its own font and pen back before it is released.
  dc.SelectObject(oldFont);
  dc.SelectObject(oldPen);
}

void CDlgChildLabel::OnMouseMove(UINT nFlags, CPoint point) {
  // Restarting the timer on every move means it fires only once the mouse has rested for 250 ms.
  KillTimer(kHoverTimerId);
  SetTimer(kHoverTimerId, 250, nullptr);
  CDialogScrollMid::OnMouseMove(nFlags, point);
}

void CDlgChildLabel::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kHoverTimerId) return CDialogScrollMid::OnTimer(nIDEvent);
  // Makes the timer one-shot; the next mouse move starts it again.
  KillTimer(kHoverTimerId);
  CPoint point;
  GetCursorPos(&point);
  ScreenToClient(&point);
  // A rest while the mark is shown hides it, and it takes another move and rest to show one.
  if (m_bDeleteMarkShown) {
    m_bDeleteMarkShown = FALSE;
    Invalidate();
    return;
  }
  for (const auto& [name, rect] : m_labelRects) {
    if (name == CString(u"+") || !rect.PtInRect(point)) continue;
    // The mark sits on the label's top right corner: a label from (10, 5) to (90, 31) gets it from
    // (70, 0) to (90, 20).
    m_rectDeleteMark = CRect(rect.right - 20, rect.top - 5, rect.right, rect.top + 15);
    m_bDeleteMarkShown = TRUE;
    Invalidate();
    break;
  }
}

BOOL CDlgChildLabel::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One notch of 120 moves 36 pixels, the height of one label row with its gaps; turning the wheel
  // forward scrolls towards the top.
  m_nScrollPos -= zDelta / 120 * 36;
  ClampScroll();
  Invalidate();
  return TRUE;
}

void CDlgChildLabel::OnLButtonUp(UINT nFlags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return CDialogScrollMid::OnLButtonUp(nFlags, point);
  const CRect hit(m_rectDeleteMark.right - 20, m_rectDeleteMark.top - 5, m_rectDeleteMark.right,
                  m_rectDeleteMark.top + 15);
  // Tested before the labels, because the mark overlaps its label and the click would otherwise
  // toggle it.
  if (!m_rectDeleteMark.IsRectEmpty() && hit.PtInRect(point)) {
    // The posted message carries no position, so the point is kept here for OnDeleteClicked.
    m_ptDeleteClick = point;
    PostMessage(UM_LABEL_DELETE_CLICKED, 0, 0);
    return CDialogScrollMid::OnLButtonUp(nFlags, point);
  }
  for (const auto& [name, rect] : m_labelRects) {
    if (!rect.PtInRect(point)) continue;
    if (name == CString(u"+")) {
      // Posted, so the modal dialog opens after this mouse message has been handled.
      PostMessage(UM_LABEL_ADD_CLICKED, 0, 0);
      break;
    }
    ToggleLabel(name);
    break;
  }
  CDialogScrollMid::OnLButtonUp(nFlags, point);
}

LRESULT CDlgChildLabel::OnDeleteClicked(WPARAM, LPARAM) {
  // The stored point is taken and reset, then matched to the label under it.
  const CPoint point = m_ptDeleteClick;
  m_ptDeleteClick = CPoint(0, 0);
  for (const auto& [name, rect] : m_labelRects) {
    if (name == CString(u"+") || !rect.PtInRect(point)) continue;
    m_bDeleteMarkShown = FALSE;
    m_rectDeleteMark.SetRectEmpty();
    // The name refers to a key of m_labelRects, which DeleteLabel does not touch, so it stays
    // valid during the call.
    DeleteLabel(name);
    break;
  }
  return 0;
}

LRESULT CDlgChildLabel::OnAddClicked(WPARAM, LPARAM) {
  CDlgPopValue pop;
  pop.SetTexts(u"添加部位", CString(), u"输入部位名称", 0, 0);
  if (pop.DoModal() != IDOK) return 0;
  CString name = pop.GetValue();
  name.Trim();
  // A cancel, or a name of blanks alone, leaves the labels and the change flag as they were.
  if (!name.IsEmpty()) AddLabel(name);
  return 0;
}
