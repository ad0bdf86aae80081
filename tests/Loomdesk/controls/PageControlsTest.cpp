// The small controls of the pages: coloured statics and lists, the check
// list that toggles on a click on the text, the owner-drawn tabs, links in
// both click modes, the search box and folder creation.
#include <QImage>
#include <QWindow>
#include <filesystem>

#include "ColorControls.h"
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "Folders.h"
#include "Hyperlink.h"
#include "SearchEdits.h"
#include "ShellOpen.h"
#include "TempFolder.h"
#include "TipRecorder.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_PAGEHOST = 9761;
constexpr int IDC_LINK = 3919;
constexpr int IDC_SEARCH = 3678;
constexpr int IDC_LIST = 4510;

// One record for both kinds of message, so a test can check which way a control reported as well
// as its id and code.
struct Notice {
  UINT message;
  UINT id;
  UINT code;
};

// Records commands and notifications and marks them handled without calling the base class, so no
// command from a control can close the dialog during a test.
class CNoticeHost : public CDialogEx {
 public:
  CNoticeHost() : CDialogEx(IDD_PAGEHOST) {}
  std::vector<Notice> m_notices;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    // The low word of wParam is the control id and the high word the notification code.
    m_notices.push_back({WM_COMMAND, LOWORD(wParam), HIWORD(wParam)});
    return TRUE;
  }
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
    const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
    // The values are copied out, since the header belongs to the sender.
    m_notices.push_back({WM_NOTIFY, static_cast<UINT>(nm->idFrom), nm->code});
    return TRUE;
  }
};

// How many pixels of the image area are close to the colour.
int PixelsNear(const QImage& image, const QRect& area, QRgb colour) {
  // The loops stop at the right and bottom edges of the image, but the area must not start at a
  // negative position.
  int n = 0;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Each channel may be off by up to 59, so softened glyph edges still count: for pure red,
      // (200, 50, 50) is near and (190, 0, 0) is not.
      if (std::abs(qRed(p) - qRed(colour)) < 60 && std::abs(qGreen(p) - qGreen(colour)) < 60 &&
          std::abs(qBlue(p) - qBlue(colour)) < 60)
        ++n;
    }
  return n;
}

class PageControlsTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ui::RegisterDialogTemplate(
        {IDD_PAGEHOST, CString(u"控件"), 320, 200, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
    ASSERT_TRUE(host.Create(IDD_PAGEHOST));
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The handler set by RecordShell captures this fixture, so it is removed before the fixture
    // goes away.
    ui::SetShellOpenHandler({});
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
  // Records what the shell was asked to open.
  void RecordShell() {
    ui::SetShellOpenHandler([this](const CString& target) {
      m_opened.push_back(target);
      return TRUE;
    });
  }
  CNoticeHost host;
  std::vector<CString> m_opened;
};

TEST_F(PageControlsTest, ColorStaticKeepsItsOwnColourAndFont) {
  CColorStatic label;
  ASSERT_TRUE(label.Create(u"工厂简介", WS_CHILD | WS_VISIBLE, CRect(10, 10, 200, 40), &host, 4600));
  // A COLORREF keeps blue in its high byte, so 0xFF0000 is the same colour as qRgb(0, 0, 255),
  // which is searched for below.
  label.SetTextColour(0xFF0000, TRUE);  // blue as the profile passes it
  EXPECT_EQ(static_cast<COLORREF>(0xFF0000), label.GetTextColour());
  {
    CFont font;
    // The size is in tenths of a point: 160 is 16 points, about 21 pixels at 96 dpi. LOGFONT gives
    // character height as a negative number, hence the check for less than -15.
    font.CreatePointFont(160, u"Noto Sans CJK SC");
    label.SetFont(&font, TRUE);
  }  // the caller's font is gone: the label made its own
  LOGFONT lf{};
  label.GetLogFont(lf);
  EXPECT_LT(lf.lfHeight, -15);  // 16 points at 96 dpi
  lf.lfWeight = FW_BOLD;
  label.SetLogFont(lf, TRUE);
  LOGFONT back{};
  label.GetLogFont(back);
  EXPECT_EQ(FW_BOLD, back.lfWeight);
  const QImage image = ui::testing::GrabImage(host.GetWidget());
  CRect rc;
  label.GetWindowRect(&rc);
  // The image shows the whole host, so the label's screen rectangle is converted to the host's
  // coordinates first.
  host.ScreenToClient(&rc);
  EXPECT_GT(PixelsNear(image, QRect(rc.left, rc.top, rc.Width(), rc.Height()), qRgb(0, 0, 255)), 10);
  ui::testing::SaveScreenshot(host, "controls_CColorStatic");
  label.DestroyWindow();
}

TEST_F(PageControlsTest, ColorListBoxDrawsEachLineInItsColour) {
  CColorListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 300, 200), &host, IDC_LIST));
  EXPECT_EQ(0, list.AddColoredString(u"■■■■ 红色警告 ■■■■", RGB(255, 0, 0)));
  // Colour 0 asks for the default text colour.
  EXPECT_EQ(1, list.AddColoredString(u"■■■■ 默认颜色 ■■■■", 0));
  EXPECT_EQ(2, list.AddColoredString(u"■■■■ 绿色提示 ■■■■", RGB(0, 160, 0)));
  // The colour is kept as the item data of the line, so that value is not free for other use.
  EXPECT_EQ(static_cast<DWORD_PTR>(RGB(255, 0, 0)), list.GetItemData(0));
  EXPECT_EQ(3, list.GetCount());
  PumpEvents();
  // The list itself is grabbed here, so its item rectangles fit the image without conversion.
  const QImage image = ui::testing::GrabImage(list.GetWidget());
  CRect line;
  list.GetItemRect(0, &line);
  const QRect first(line.left, line.top, line.Width(), line.Height());
  list.GetItemRect(2, &line);
  const QRect third(line.left, line.top, line.Width(), line.Height());
  EXPECT_GT(PixelsNear(image, first, qRgb(255, 0, 0)), 10);
  // No green in the first line shows that each colour stays within its own line.
  EXPECT_EQ(0, PixelsNear(image, first, qRgb(0, 160, 0)));
  EXPECT_GT(PixelsNear(image, third, qRgb(0, 160, 0)), 10);
  ui::testing::SaveScreenshot(host, "controls_CColorListBox");
  list.DestroyWindow();
}

TEST_F(PageControlsTest, AutoCheckListTogglesOnAClickOnTheText) {
  CAutoCheckListBox list;
  // LBS_NOTIFY lets the list report to its parent; the notice counts below depend on it.
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(10, 10, 300, 200), &host, IDC_LIST));
  for (const char16_t* t : {u"订单号", u"款号", u"颜色"}) list.AddString(t);
  list.Enable(2, FALSE);
  EXPECT_TRUE(host.m_notices.empty());  // disabling an item is no check change
  CRect item;
  list.GetItemRect(1, &item);
  // The middle of item 1; one item height further down is the middle of item 2, the disabled one.
  const int y = item.CenterPoint().y;
  struct Case {
    const char* what;
    int x, y;
    int item;        // whose check is looked at
    int check;       // expected afterwards
    size_t notices;  // CLBN_CHKCHANGE sent so far
  };
  // The cases build on each other: item 1 goes on and off again for two notices, then the click
  // below the three items and the one on the disabled item change nothing, so the total stays at
  // 2.
  const Case cases[] = {
      {"text toggles on", 120, y, 1, 1, 1},
      {"text toggles off", 120, y, 1, 0, 2},
      {"past the items", 120, 190, 1, 0, 2},
      {"disabled item", 120, y + item.Height(), 2, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(c.check, list.GetCheck(c.item));
    ASSERT_EQ(c.notices, host.m_notices.size());
  }
  // The last two clicks did not move the selection either.
  EXPECT_EQ(1, list.GetCurSel());
  EXPECT_EQ(static_cast<UINT>(IDC_LIST), host.m_notices[0].id);
  EXPECT_EQ(CLBN_CHKCHANGE, host.m_notices[0].code);
  list.DestroyWindow();
}

TEST_F(PageControlsTest, MyTabCtrlHoldsItsTextTabs) {
  CMyTabCtrl tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 300, 120), &host, 4611));
  // Create was not given this style, so the control adds it itself.
  EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
  tabs.InsertItem(0, u"字段设置");
  tabs.InsertItem(1, u"类型设置");
  tabs.SetCurSel(1);
  EXPECT_EQ(1, static_cast<int>(tabs.SendMessage(TCM_GETCURSEL)));
  EXPECT_EQ(CString(u"类型设置"), tabs.GetItemText(1));
  ui::testing::SaveScreenshot(host, "controls_CMyTabCtrl");
  tabs.DestroyWindow();
}

TEST_F(PageControlsTest, HyperlinkOpensItsTargetOrTellsTheParent) {
  RecordShell();
  TempFolder folder;
  folder.Write("HelpVideo/入门.mp4", "video");
  const CString present = folder.Text(u"HelpVideo\\入门.mp4");
  const CString missing = folder.Text(u"HelpVideo\\系统配置-数据字典.mp4");
  struct Case {
    const char* what;
    CString url;
    BOOL notify;
    size_t opened;
    size_t notices;
    BOOL visited;
    size_t tips;  // the user is told that the file is missing
  };
  // Only a target that was really opened marks the link visited. In notify mode the parent is told
  // instead and the target is not looked at, so even a missing file brings no tip.
  const Case cases[] = {
      {"a web address", u"https://help.example/video/1", FALSE, 1, 0, TRUE, 0},
      {"a file path", present, FALSE, 1, 0, TRUE, 0},
      {"a missing file", missing, FALSE, 0, 0, FALSE, 1},
      {"no target", u"", FALSE, 0, 0, FALSE, 0},
      {"notify mode", u"https://help.example/video/1", TRUE, 0, 1, FALSE, 0},
      {"notify mode with a missing file", missing, TRUE, 0, 1, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both records are emptied for each case, so the expected numbers are per click and not
    // running totals.
    m_opened.clear();
    host.m_notices.clear();
    TipRecorder tips;
    CHyperlink link;
    ASSERT_TRUE(link.Create(u"帮助视频", WS_CHILD | WS_VISIBLE, CRect(10, 10, 120, 30), &host, IDC_LINK));
    link.SetURL(c.url);
    link.SetNotifyParent(c.notify);
    // The point (5, 5) lies inside the link, which is 110 by 20; the later release at x 300 lies
    // outside it.
    link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    ASSERT_EQ(c.opened, m_opened.size());
    if (c.opened) {
      EXPECT_EQ(c.url, m_opened[0]);
    }
    ASSERT_EQ(c.tips, tips.Tips().size());
    if (c.tips) {
      EXPECT_NE(tips.Tips()[0].text.find("系统配置-数据字典.mp4"), std::string::npos) << tips.Tips()[0].text;
      EXPECT_NE(tips.Tips()[0].text.find("不存在"), std::string::npos) << tips.Tips()[0].text;
    }
    ASSERT_EQ(c.notices, host.m_notices.size());
    if (c.notices) {
      EXPECT_EQ(static_cast<UINT>(IDC_LINK), host.m_notices[0].id);
    }
    EXPECT_EQ(c.visited, link.GetVisited());
    link.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 5));  // released outside: nothing
    EXPECT_EQ(c.opened, m_opened.size());
    link.DestroyWindow();
  }
}

TEST_F(PageControlsTest, HyperlinkColoursAndUnderlineFollowTheMouse) {
  CHyperlink link;
  ASSERT_TRUE(link.Create(u"帮助视频", WS_CHILD | WS_VISIBLE, CRect(10, 10, 120, 30), &host, IDC_LINK));
  // The first colour is the one at rest and the third the one under the mouse; the second does not
  // appear here, as the link is not clicked.
  link.SetColours(RGB(0, 0, 255), RGB(128, 0, 128), RGB(255, 0, 0));
  // Reads the font the link holds at that moment, so the same check serves before, during and
  // after hovering.
  auto underlined = [&] {
    LOGFONT lf{};
    link.GetFont()->GetLogFont(&lf);
    return lf.lfUnderline != 0;
  };
  EXPECT_TRUE(underlined());  // on by default
  struct Case {
    const char* what;
    std::function<void()> set;
    bool normal, hover;
  };
  // Each change is kept as a function and runs only when its turn comes. The last case sets the
  // two flags apart and gives underlined at rest but not under the mouse, which none of the three
  // modes does.
  const Case cases[] = {
      {"mode none", [&] { link.SetUnderline(CHyperlink::ulNone); }, false, false},
      {"mode hover", [&] { link.SetUnderline(CHyperlink::ulHover); }, false, true},
      {"mode always", [&] { link.SetUnderline(CHyperlink::ulAlways); }, true, true},
      {"normal only", [&] { link.SetUnderline(TRUE, FALSE); }, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(c.normal, underlined());
    EXPECT_EQ(RGB(0, 0, 255), link.CurrentColour());
    // The mouse over the link and away again, no button pressed.
    QWindow* window = host.GetWidget()->windowHandle();
    // The move is sent to the host's window, so the point is mapped from the link to the host.
    QTest::mouseMove(window, link.GetWidget()->mapTo(host.GetWidget(), QPoint(5, 5)));
    EXPECT_TRUE(link.IsHovering());
    EXPECT_EQ(c.hover, underlined());
    EXPECT_EQ(RGB(255, 0, 0), link.CurrentColour());
    // This point is outside the link, so hovering ends and the next case starts from the resting
    // state.
    QTest::mouseMove(window, QPoint(300, 150));
    EXPECT_FALSE(link.IsHovering());
    EXPECT_EQ(c.normal, underlined());
  }
  ui::testing::SaveScreenshot(host, "controls_CHyperlink");
  link.DestroyWindow();
}

TEST_F(PageControlsTest, SearchBoxSendsNmReturnFromItsButton) {
  // A second host on the same template, to see where the notice goes once another receiver is
  // named.
  CNoticeHost other;
  ASSERT_TRUE(other.Create(IDD_PAGEHOST));
  CMsgSearchEditCtrlEx box;
  ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host, IDC_SEARCH));
  box.OnSearch();
  EXPECT_TRUE(host.m_notices.empty());  // not in search mode yet
  box.EnableSearchMode(TRUE, u"输入订单号搜索");
  EXPECT_EQ(CString(u"输入订单号搜索"), box.GetCueBanner());
  // The button is a child of the search box. The pointer is used again after search mode is
  // switched off, so the button must then be hidden and not destroyed.
  CWnd* button = box.GetDlgItem(CMsgSearchEditCtrlEx::kSearchButtonId);
  ASSERT_NE(nullptr, button);
  static_cast<CButton*>(button)->Click();
  ASSERT_EQ(1u, host.m_notices.size());
  EXPECT_EQ(static_cast<UINT>(WM_NOTIFY), host.m_notices[0].message);
  EXPECT_EQ(static_cast<UINT>(IDC_SEARCH), host.m_notices[0].id);
  EXPECT_EQ(NM_RETURN, host.m_notices[0].code);
  // The named window replaces the parent as receiver: the host stays at one notice while the other
  // gets its first.
  box.SetNotifyWnd(&other);
  box.OnSearch();
  EXPECT_EQ(1u, host.m_notices.size());
  EXPECT_EQ(1u, other.m_notices.size());
  box.EnableSearchMode(FALSE);
  box.OnSearch();
  EXPECT_EQ(1u, other.m_notices.size());
  EXPECT_FALSE(button->IsWindowVisible());
  // Search mode is switched on again only so that the screenshot shows it.
  box.EnableSearchMode(TRUE, u"输入订单号搜索");
  ui::testing::SaveScreenshot(host, "controls_CMsgSearchEditCtrlEx");
  box.DestroyWindow();
  // The search box still refers to this window, so the box is destroyed first.
  other.DestroyWindow();
}

TEST_F(PageControlsTest, MakeSureDirectoryTreeCreatesEveryLevel) {
  // Several levels are asked for in one call; the check below looks for the deepest on the real
  // disk, under the test's root folder.
  const CString deep = UserFile("temp\\图片文件\\2026\\12");
  EXPECT_TRUE(MakeSureDirectoryTree(deep));
  EXPECT_TRUE(std::filesystem::is_directory(m_root / "用户文件" / "订单" / "temp" / "图片文件" / "2026" / "12"));
  // A folder that already exists counts as success, while an empty path is refused.
  EXPECT_TRUE(MakeSureDirectoryTree(deep));  // already there
  EXPECT_FALSE(MakeSureDirectoryTree(u""));
}

}  // namespace
