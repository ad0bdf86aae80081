// The look: theme colours on dialogs, the theme-change notice, statics
// coloured through WM_CTLCOLORSTATIC, owner-drawn combo items; on pixels.
#include <QComboBox>
#include <QImage>
#include <QWidget>

#include "Controls.h"
#include "Dialog.h"
#include "Gdi.h"
#include "GdiQt.h"
#include "UiTest.h"
#include "VisualTheme.h"

using loom::ui::testing::GrabImage;
using loom::ui::testing::SaveScreenshot;
namespace ui = loom::ui;

namespace {

// Checks on rendered pixels that a dialog takes its background from the visual theme, that a
// static is coloured by its own reflected handler, and that combo items are drawn by the parent
// dialog. The fixture registers template 9900 before a test, so Create(9900) can find it, and puts
// the default theme back afterwards. CThemedDlg is built on that template; it counts theme notices
// and fills the combo item. Both tests create and show the dialog first, then grab its image and
// compare single pixels.
constexpr int IDC_COLOURED = 7001;
constexpr int IDC_OWNER_COMBO = 7002;

// A point of the dialog's background, clear of its controls.
QColor BackgroundOf(CWnd& dlg) {
  // The controls of template 9900 end at x 90 of 160, so a point 4 pixels in from the bottom right
  // corner shows plain dialog background. The image is grabbed afresh on each call and so reflects
  // the colours of that moment.
  const QImage image = GrabImage(dlg.GetWidget());
  return image.pixelColor(image.width() - 4, image.height() - 4);
}

// A static that picks its own colours, as colour statics do.
class CRedOnYellowStatic : public CStatic {
 public:
  CRedOnYellowStatic() { m_brush.CreateSolidBrush(RGB(255, 255, 0)); }

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
    // The handler works in two halves: the DC gets the text colour, and the returned brush fills
    // behind the text. Transparent mode keeps the DC's own background colour from being painted
    // around the characters.
    pDC->SetTextColor(RGB(255, 0, 0));
    pDC->SetBkMode(TRANSPARENT);
    return m_brush;
  }
  // Kept as a member because CtlColor hands out its handle, which must stay valid after the
  // handler returns.
  CBrush m_brush;
};
BEGIN_MESSAGE_MAP(CRedOnYellowStatic, CStatic)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CThemedDlg : public CDialogEx {
 public:
  CThemedDlg() : CDialogEx(9900) {}
  CRedOnYellowStatic m_static;
  int m_themeNotices = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_COLOURED, m_static); }
  BOOL OnInitDialog() override {
    CDialogEx::OnInitDialog();
    auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_OWNER_COMBO));
    combo->AddString(u"蓝");
    // The item data carries the colour itself, so OnDrawItem needs no lookup: it casts itemData
    // back to a COLORREF.
    combo->SetItemData(0, RGB(0, 0, 255));
    combo->SetCurSel(0);
    return TRUE;
  }
  afx_msg LRESULT OnThemeChanged(WPARAM, LPARAM) {
    ++m_themeNotices;
    return 0;
  }
  afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis) {
    // An itemID of -1 means there is no item to draw, as in an empty combo, and itemData would
    // then be no colour.
    if (nIDCtl != IDC_OWNER_COMBO || dis->itemID == static_cast<UINT>(-1)) return;
    CBrush brush;
    brush.CreateSolidBrush(static_cast<COLORREF>(dis->itemData));
    CDC::FromHandle(dis->hDC)->FillRect(&dis->rcItem, &brush);
  }
};
BEGIN_MESSAGE_MAP(CThemedDlg, CDialogEx)
  ON_REGISTERED_MESSAGE(BCGM_CHANGEVISUALMANAGER, &CThemedDlg::OnThemeChanged)
  ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class ThemeAndColoursTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterDialogTemplate({9900,
                                CString(u"主题"),
                                160,
                                80,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                8,
                                {ui::LText(u"彩色文字", IDC_COLOURED, 10, 10, 80, 20),
                                 ui::ComboBox(IDC_OWNER_COMBO, 10, 40, 80, 60).Style(CBS_OWNERDRAWFIXED)}});
  }
  void TearDown() override {
    // The theme is set without naming a window, so a changed one would carry over into the next
    // test if it were not reset here.
    ui::SetVisualTheme(ui::DefaultVisualTheme());
    UiTest::TearDown();
  }
};

TEST_F(ThemeAndColoursTest, ThemeColoursTheDialogAndEveryWindowHearsOfTheChange) {
  CThemedDlg dlg;
  ASSERT_TRUE(dlg.Create(9900));
  dlg.ShowWindow(SW_SHOW);
  const QColor back = QColorFromColorRef(ui::GetThemeColour(ui::ThemeColour::DialogBack));
  EXPECT_EQ(back, BackgroundOf(dlg));
  // A copy of the default with one colour replaced, so a changed background can come from
  // DialogBack alone.
  ui::VisualTheme dark = ui::DefaultVisualTheme();
  dark.name = CString(u"Dark");
  dark[ui::ThemeColour::DialogBack] = RGB(40, 40, 48);
  ui::SetVisualTheme(dark);
  // No messages are pumped in between, so the notice has to arrive within SetVisualTheme, and just
  // once.
  EXPECT_EQ(1, dlg.m_themeNotices);

  EXPECT_EQ(QColor(40, 40, 48), BackgroundOf(dlg));
  SaveScreenshot(dlg, "theme_dark_dialog");
  // A dialog's own background colour wins over the theme.
  dlg.SetBackgroundColor(RGB(0, 128, 0));
  EXPECT_EQ(QColor(0, 128, 0), BackgroundOf(dlg));
  dlg.DestroyWindow();
}

TEST_F(ThemeAndColoursTest, StaticTakesItsColoursFromCtlColorAndComboItemsDrawThemselves) {
  CThemedDlg dlg;
  ASSERT_TRUE(dlg.Create(9900));
  dlg.ShowWindow(SW_SHOW);
  const QImage image = GrabImage(dlg.GetWidget());
  SaveScreenshot(dlg, "theme_coloured_static");
  const QRect label = dlg.m_static.GetWidget()->geometry();
  // Two pixels in from the bottom right corner lies beyond the text, so the colour there is that
  // of the brush.
  EXPECT_EQ(QColor(255, 255, 0), image.pixelColor(label.right() - 2, label.bottom() - 2));
  bool red = false;
  for (int x = label.left(); x < label.right() && !red; ++x) {
    for (int y = label.top(); y < label.bottom() && !red; ++y) {
      const QColor c = image.pixelColor(x, y);
      // Glyph edges blend with the yellow behind them, so near-red is accepted. Yellow itself has
      // green at 255 and cannot pass.
      red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
    }
  }
  EXPECT_TRUE(red) << "the text is drawn in the colour CtlColor chose";
  const QRect combo = dlg.GetDlgItem(IDC_OWNER_COMBO)->GetWidget()->geometry();
  // Eight pixels in from the left is past the combo's frame and well away from the drop-down
  // button at the right.
  EXPECT_EQ(QColor(0, 0, 255), image.pixelColor(combo.left() + 8, combo.center().y()));
  dlg.DestroyWindow();
}

}  // namespace
