// Owner drawing: buttons draw themselves by reflection, list items through
// the parent's WM_DRAWITEM, windows through OnPaint; checked on pixels.
#include <QImage>
#include <QWidget>

#include "Controls.h"
#include "Dialog.h"
#include "Gdi.h"
#include "UiTest.h"

using loom::ui::testing::GrabImage;
using loom::ui::testing::SaveScreenshot;
namespace ui = loom::ui;

namespace {

constexpr int IDC_OWNER_BUTTON = 3001;
constexpr int IDC_OWNER_LIST = 3002;

class CRedButton : public CButton {
 public:
  int m_draws = 0;
  // Reached through the dialog: WM_DRAWITEM goes to the parent, whose base handler reflects it
  // back here. Blue means pressed; the test expects the idle red.
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++m_draws;
    // The CDC only wraps the handle lent for this call and must not be kept afterwards.
    CDC* dc = CDC::FromHandle(dis->hDC);
    CBrush red;
    red.CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
    dc->FillRect(&dis->rcItem, &red);
  }
};

class COwnerDlg : public CDialog {
 public:
  COwnerDlg() : CDialog(9400) {}
  CRedButton m_button;
  std::vector<UINT> m_drawnItems;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_OWNER_BUTTON, m_button); }
  BOOL OnInitDialog() override {
    // The base call comes first because it runs DoDataExchange, which attaches m_button to its
    // control.
    CDialog::OnInitDialog();
    auto* list = static_cast<CListBox*>(GetDlgItem(IDC_OWNER_LIST));
    list->AddString(u"红");
    list->AddString(u"绿");
    // The item data is the row's colour itself; OnDrawItem fills with it and needs no table.
    list->SetItemData(0, RGB(255, 0, 0));
    list->SetItemData(1, RGB(0, 160, 0));
    return TRUE;
  }
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    if (nIDCtl != IDC_OWNER_LIST) {
      // Without this call the reflection would not happen and CRedButton::DrawItem would not run.
      CDialog::OnDrawItem(nIDCtl, dis);  // the button draws itself
      return;
    }
    m_drawnItems.push_back(dis->itemID);
    CDC* dc = CDC::FromHandle(dis->hDC);
    CBrush brush;
    brush.CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
    dc->FillRect(&dis->rcItem, &brush);
  }
  // Gives 20 to any control that asks. With LBS_OWNERDRAWFIXED the one height serves all rows.
  afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) { mis->itemHeight = 20; }
};
BEGIN_MESSAGE_MAP(COwnerDlg, CDialog)
  ON_WM_DRAWITEM()
  ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

// A window that paints in OnPaint.
class CPaintedWnd : public CWnd {
 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg void OnPaint() {
    // CPaintDC also marks the window as painted when it is destroyed; with another kind of DC the
    // paint request would stay pending.
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    dc.FillRect(&r, &yellow);
  }
};
BEGIN_MESSAGE_MAP(CPaintedWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

class OwnerDrawTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The two owner-draw styles are what make the controls send WM_DRAWITEM; without them they
    // would paint their normal look.
    ui::RegisterDialogTemplate({9400,
                                CString(u"自绘"),
                                160,
                                100,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                8,
                                {ui::PushButton(u"", IDC_OWNER_BUTTON, 10, 10, 60, 20).Style(BS_OWNERDRAW),
                                 ui::ListBox(IDC_OWNER_LIST, 80, 10, 70, 60).Style(LBS_OWNERDRAWFIXED)}});
  }
};

QColor CentreOf(const QImage& image, const QRect& r) { return image.pixelColor(r.center()); }

TEST_F(OwnerDrawTest, OwnerDrawnButtonAndListItemsPaintThePixels) {
  COwnerDlg dlg;
  ASSERT_TRUE(dlg.Create(9400));
  dlg.ShowWindow(SW_SHOW);
  QWidget* w = dlg.GetWidget();
  const QImage image = GrabImage(w);
  SaveScreenshot(w, "owner_draw_dialog");
  // At least one, not exactly one: showing, grabbing and the screenshot may each cause a paint.
  EXPECT_GE(dlg.m_button.m_draws, 1);
  // A child's geometry is relative to its parent, here the grabbed dialog, so it can index the
  // image directly.
  const QRect button = dlg.m_button.GetWidget()->geometry();
  EXPECT_EQ(QColor(255, 0, 0), CentreOf(image, button));

  CListBox* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_OWNER_LIST));
  EXPECT_EQ(20, list->GetItemHeight(0));
  CRect first, second;
  ASSERT_NE(LB_ERR, list->GetItemRect(0, &first));
  ASSERT_NE(LB_ERR, list->GetItemRect(1, &second));
  // Item rectangles are relative to the list, so its position in the dialog is added. With rows of
  // 20, the second spans 20 to 40 and is sampled 30 below the list's top.
  const QPoint origin = list->GetWidget()->geometry().topLeft();
  EXPECT_EQ(QColor(255, 0, 0), image.pixelColor(origin + QPoint(first.CenterPoint().x, first.CenterPoint().y)));
  EXPECT_EQ(QColor(0, 160, 0), image.pixelColor(origin + QPoint(second.CenterPoint().x, second.CenterPoint().y)));
  // Shows that the second row came through the dialog's own handler.
  EXPECT_NE(std::find(dlg.m_drawnItems.begin(), dlg.m_drawnItems.end(), 1u), dlg.m_drawnItems.end());
  dlg.DestroyWindow();
}

TEST_F(OwnerDrawTest, OnPaintDrawsTheClientArea) {
  CPaintedWnd wnd;
  ASSERT_TRUE(wnd.CreateEx(0, nullptr, u"绘制", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 50), nullptr, 0));
  const QImage image = GrabImage(wnd.GetWidget());
  EXPECT_EQ(QColor(255, 255, 0), image.pixelColor(40, 25));
  // A popup without border or caption is all client area, so a point next to the corner must be
  // yellow too.
  EXPECT_EQ(QColor(255, 255, 0), image.pixelColor(1, 1));
  wnd.DestroyWindow();
}

}  // namespace
