// The program's message boxes pressed through their own buttons, the
// status bar placing controls in its panes, and the badge of the notice
// button.
#include "ControlsTestSupport.h"
#include "DlgMessageBox.h"
#include "Gdi.h"
#include "MyStatusBar.h"

namespace {

// Adds nothing of its own; the tests take their set-up and m_responder from ControlsTest.
class MessageBoxAndBarsTest : public ControlsTest {};

TEST_F(MessageBoxAndBarsTest, ButtonsOfTheBoxEndItWithTheirAnswer) {
  struct Case {
    UINT type;
    int press;
  };
  const Case cases[] = {{MB_OK, IDOK},
                        {MB_YESNOCANCEL, IDNO},
                        {MB_YESNOCANCEL, IDCANCEL},
                        {MB_RETRYCANCEL, IDRETRY},
                        {MB_ABORTRETRYIGNORE, IDABORT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    // Set up before DoModal, which does not return until the box is answered; the captured case is
    // still alive then.
    m_responder.AnswerWith([&c](const loom::ui::ModalRequest& request, loom::ui::ModalAnswer& answer) {
      if (request.kind != loom::ui::ModalKind::MessageBox) return false;
      // In four of the five cases this differs from the expected result, so a match there shows
      // that the pressed button decided the answer.
      answer.result = IDOK;
      answer.act = [&c](CWnd& box) {
        // Every button of the style is there, with its text.
        for (const auto& [id, text] : MessageBoxButtons(c.type)) {
          CString shown;
          // A missing button leaves the text empty, so the comparison reports it.
          if (CWnd* button = box.GetDlgItem(id)) button->GetWindowText(shown);
          EXPECT_EQ(shown, text);
        }
        static_cast<CButton*>(box.GetDlgItem(c.press))->Click();
        return 0;
      };
      return true;
    });
    CDlgMessageBox box;
    box.m_strCaption = u"提示";
    box.m_strText = u"内容";
    box.m_nType = c.type | MB_ICONQUESTION;
    EXPECT_EQ(box.DoModal(), c.press);
    EXPECT_EQ(box.m_nResult, c.press);
  }
}

TEST_F(MessageBoxAndBarsTest, StatusBarPlacesControlsInsideItsPanes) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"框", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 200), nullptr, 0));
  CMyStatusBar bar;
  ASSERT_TRUE(bar.Create(&parent, WS_VISIBLE, 0xE801));
  // The width of 600 holds the three panes of 200 exactly.
  bar.MoveWindow(0, 0, 600, CBCGPStatusBar::kHeight);
  const UINT ids[] = {1, 2, 3};
  bar.SetIndicators(ids, 3);
  for (int i = 0; i < 3; ++i) bar.SetPaneInfo(i, ids[i], SBPS_NORMAL, 200);
  CButton box;
  // The check box starts with an empty rectangle, so its final place comes from PlaceInPane alone.
  ASSERT_TRUE(box.Create(u"勾", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 0, 0), &bar, 3844));
  for (const auto& [pane, inset] : {std::pair{1, 2}, std::pair{2, 5}}) {
    SCOPED_TRACE(pane);
    bar.PlaceInPane(box, pane, inset);
    CRect paneRect, placed;
    bar.GetItemRect(pane, &paneRect);
    box.GetWindowRect(&placed);
    // The window rectangle is in screen coordinates and the pane's in those of the bar, so one
    // must be converted before they are compared.
    bar.ScreenToClient(&placed);
    // The inset applies to the left and right only: with 5, a pane 200 wide leaves 190 for the
    // control, at full pane height.
    EXPECT_EQ(placed.left, paneRect.left + inset);
    EXPECT_EQ(placed.right, paneRect.right - inset);
    EXPECT_EQ(placed.top, paneRect.top);
    EXPECT_EQ(placed.bottom, paneRect.bottom);
  }
  parent.DestroyWindow();
}

TEST_F(MessageBoxAndBarsTest, NoticeButtonDrawsItsCountAsABadge) {
  // Zero and negative counts give no text, and anything above 99 is cut to 99+.
  const std::pair<int, const char16_t*> texts[] = {{0, u""}, {-2, u""}, {1, u"1"}, {99, u"99"}, {100, u"99+"}};
  for (const auto& [count, text] : texts) EXPECT_EQ(CMyNotifyButton::BadgeText(count), CString(text)) << count;
  // The badge is drawn in red at the top right; without a count nothing red.
  for (int count : {0, 5}) {
    SCOPED_TRACE(count);
    CDC dc;
    CBitmap bitmap;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    ASSERT_TRUE(bitmap.CreateBitmap(44, 30, 1, 32, nullptr));
    CBitmap* old = dc.SelectObject(&bitmap);
    CRect rect(0, 0, 44, 30);
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    // Drawing goes through a clone, so the count must survive the copy.
    std::unique_ptr<CBCGPToolbarButton> button = CMyNotifyButton(33518, 0, count).Clone();
    EXPECT_EQ(static_cast<CMyNotifyButton*>(button.get())->m_nCount, count);
    button->OnDraw(dc, rect, FALSE);
    int red = 0;
    // Only the top right part is searched, 26 by 20 pixels, and only the exact badge colour
    // counts, so blended edge pixels are left out.
    for (int x = 18; x < 44; ++x)
      for (int y = 0; y < 20; ++y) red += dc.GetPixel(x, y) == RGB(0xE5, 0x39, 0x35);
    EXPECT_EQ(red > 20, count > 0);
    // The old bitmap goes back first, because the new one is destroyed before the device context.
    dc.SelectObject(old);
  }
}

}  // namespace
