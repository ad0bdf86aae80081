// The process-wide wait box: shown while a page works, closed at the poll
// after CancelWaitBox or the user's cancel, not stacked, and its poll thread
// ending when the page's window goes, closing the box then if a close was
// asked and giving way to the next box if not.
#include <memory>

#include "ControlsEx.h"
#include "DialogTemplate.h"
#include "ProgressDialogImplement.h"
#include "Screenshot.h"
#include "UiTest.h"

namespace {

constexpr UINT IDD_WAITPAGE = 9861;

// A page with a long operation: answers the poll as every user of the box does.
class CWaitPage : public CDialog, public CProgressDialog_Implement {
 public:
  CWaitPage() : CDialog(IDD_WAITPAGE) {
    if (!loom::ui::FindDialogTemplate(IDD_WAITPAGE))
      loom::ui::RegisterDialogTemplate(
          {IDD_WAITPAGE, CString(u"页"), 200, 100, loom::ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
  }
  void Show(const CString& caption) { ShowWaitBox(caption, GetSafeHwnd(), this); }
  // As pages opened in a tab do: the box over the main window.
  void ShowOverMain(const CString& caption) { ShowWaitBox(caption, GetSafeHwnd(), nullptr); }
  int polls = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnPoll(WPARAM wParam, LPARAM lParam) {
    ++polls;
    if (closeDuringPoll) {
      // The work ends on the UI thread while this poll is answered "keep waiting", as the
      // print's wait box is closed between polls.
      closeDuringPoll = false;
      EndGlobalWaitBox(1, 0);
      return 0;
    }
    return EndGlobalWaitBox(wParam, lParam);
  }

 public:
  bool closeDuringPoll = false;
};

BEGIN_MESSAGE_MAP(CWaitPage, CDialog)
  ON_MESSAGE(UM_WAIT_BOX_POLL, &CWaitPage::OnPoll)
END_MESSAGE_MAP()

CString BoxCaption() {
  CString text;
  if (CBCGPProgressDlg* box = loom::waitbox::CurrentBox()) box->GetWindowText(text);
  return text;
}

class WaitBoxTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    page = std::make_unique<CWaitPage>();
    ASSERT_TRUE(page->Create(IDD_WAITPAGE, nullptr));
    page->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // Leave no box for the next case.
    EndGlobalWaitBox(1, 0);
    page.reset();
    ASSERT_TRUE(WaitUntil([] { return loom::waitbox::RunningPollThreads() == 0; }));
    UiTest::TearDown();
  }
  static bool NoBox() { return loom::waitbox::CurrentBox() == nullptr; }

  std::unique_ptr<CWaitPage> page;
};

TEST_F(WaitBoxTest, ShownWhileWorkingAndClosedAtThePollAfterCancel) {
  page->Show(u"上传文件中...");
  CBCGPProgressDlg* box = loom::waitbox::CurrentBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsWindowVisible());
  EXPECT_EQ(BoxCaption(), CString(u"上传文件中..."));
  CString message;
  box->GetDlgItemText(IDC_BCGP_PROGRESS_MESSAGE, message);
  EXPECT_EQ(message, CString(u"请稍候..."));
  EXPECT_FALSE(box->IsDragClientAreaEnabled());
  EXPECT_EQ(loom::waitbox::CancelFlag(), 0);

  // Polls while the work goes on keep the box.
  ASSERT_TRUE(WaitUntil([&] { return page->polls >= 2; }));
  EXPECT_FALSE(NoBox());

  page->CancelWaitBox();
  EXPECT_EQ(loom::waitbox::CancelFlag(), 1);
  ASSERT_TRUE(WaitUntil(NoBox));
  EXPECT_TRUE(WaitUntil([] { return loom::waitbox::RunningPollThreads() == 0; }));
}

TEST_F(WaitBoxTest, UsersCancelClosesTheBox) {
  page->Show(u"正在上传图片/文件...");
  CBCGPProgressDlg* box = loom::waitbox::CurrentBox();
  ASSERT_NE(box, nullptr);
  box->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_TRUE(box->IsCancelled());
  ASSERT_TRUE(WaitUntil(NoBox));
}

TEST_F(WaitBoxTest, SecondShowKeepsTheFirstBoxAndCaption) {
  page->Show(u"第一");
  CBCGPProgressDlg* first = loom::waitbox::CurrentBox();
  page->Show(u"第二");
  EXPECT_EQ(loom::waitbox::CurrentBox(), first);
  EXPECT_EQ(BoxCaption(), CString(u"第一"));
}

TEST_F(WaitBoxTest, PollWithoutBoxAnswersOneAndCancelWithoutBoxKeepsTheFlag) {
  EXPECT_EQ(EndGlobalWaitBox(0, 0), 1);
  EXPECT_EQ(page->SendMessage(UM_WAIT_BOX_POLL), 1);
  page->CancelWaitBox();
  EXPECT_EQ(loom::waitbox::CancelFlag(), 1);
  page->Show(u"上传文件中...");
  EXPECT_EQ(loom::waitbox::CancelFlag(), 0);
  // A poll with done set closes the box at once.
  EXPECT_EQ(EndGlobalWaitBox(1, 0), 1);
  EXPECT_TRUE(NoBox());
}

TEST_F(WaitBoxTest, PollThreadEndsWhenItsWindowIsGone) {
  CWaitPage other;
  ASSERT_TRUE(other.Create(IDD_WAITPAGE, nullptr));
  other.Show(u"上传文件中...");
  ASSERT_TRUE(WaitUntil([&] { return other.polls >= 1; }));
  EXPECT_EQ(loom::waitbox::RunningPollThreads(), 1);
  other.DestroyWindow();
  // The box stays for the page's own close; the thread stops polling the gone window.
  ASSERT_TRUE(WaitUntil([] { return loom::waitbox::RunningPollThreads() == 0; }));
  EXPECT_FALSE(NoBox());
}

TEST_F(WaitBoxTest, ShowInTheStaleStateShowsANewBox) {
  page->Show(u"旧");
  loom::waitbox::CurrentBox()->DestroyWindow();
  // A poll in the stale state answers 1 and leaves it stale.
  EXPECT_EQ(EndGlobalWaitBox(0, 0), 1);
  EXPECT_FALSE(NoBox());
  page->Show(u"新");
  CBCGPProgressDlg* box = loom::waitbox::CurrentBox();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(IsWindow(box->GetSafeHwnd()));
  EXPECT_EQ(BoxCaption(), CString(u"新"));
  EXPECT_EQ(loom::waitbox::CancelFlag(), 0);
}

// A page that asks the box to close and is destroyed before the next poll
// reaches it: the box closes all the same, and the next page's box opens and
// closes as usual.
TEST_F(WaitBoxTest, OwnerDestroyedAfterAskingTheCloseLeavesNoBoxOpen) {
  const struct {
    const char* name;
    bool overMain;     // else the page is the box's parent
    bool usersCancel;  // else CancelWaitBox
  } cases[] = {
      {"over main, CancelWaitBox", true, false},
      {"over main, user's cancel", true, true},
      {"over the page, CancelWaitBox", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWaitPage owner;
    ASSERT_TRUE(owner.Create(IDD_WAITPAGE, nullptr));
    if (c.overMain)
      owner.ShowOverMain(u"上传文件中...");
    else
      owner.Show(u"上传文件中...");
    CBCGPProgressDlg* box = loom::waitbox::CurrentBox();
    ASSERT_NE(box, nullptr);
    const HWND boxWindow = box->GetSafeHwnd();
    ASSERT_TRUE(WaitUntil([&] { return owner.polls >= 1; }));
    // No message runs between the two steps, so no poll comes in between.
    if (c.usersCancel)
      box->SendMessage(WM_COMMAND, IDCANCEL);
    else
      owner.CancelWaitBox();
    owner.DestroyWindow();
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(boxWindow); }));
    EXPECT_TRUE(WaitUntil([] { return loom::waitbox::RunningPollThreads() == 0; }));

    page->ShowOverMain(u"正在下载文件...");
    CBCGPProgressDlg* next = loom::waitbox::CurrentBox();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsWindowVisible());
    EXPECT_EQ(BoxCaption(), CString(u"正在下载文件..."));
    EXPECT_EQ(loom::waitbox::CancelFlag(), 0);
    page->CancelWaitBox();
    EXPECT_TRUE(WaitUntil(NoBox));
  }
}

// A box closed by its work, not by a poll: its poll thread leaves without sending again, so
// nothing goes to a window that is torn down right after.
TEST_F(WaitBoxTest, ABoxClosedBetweenPollsIsPolledNoMore) {
  page->Show(u"正在打印...");
  ASSERT_TRUE(WaitUntil([&] { return page->polls >= 1; }));
  page->closeDuringPoll = true;
  const int polls = page->polls;
  ASSERT_TRUE(WaitUntil([&] { return page->polls == polls + 1; }));
  EXPECT_TRUE(NoBox());
  ASSERT_TRUE(WaitUntil([] { return loom::waitbox::RunningPollThreads() == 0; }));
  EXPECT_EQ(page->polls, polls + 1) << "no poll after the close";
}

// A box whose poll window went without asking anything stays, but does not
// keep the next page's box from opening.
TEST_F(WaitBoxTest, BoxOfAGoneOwnerGivesWayToTheNextBox) {
  CWaitPage owner;
  ASSERT_TRUE(owner.Create(IDD_WAITPAGE, nullptr));
  owner.ShowOverMain(u"获取款式图片中...");
  const HWND stale = loom::waitbox::CurrentBox()->GetSafeHwnd();
  owner.DestroyWindow();
  ASSERT_TRUE(WaitUntil([] { return loom::waitbox::RunningPollThreads() == 0; }));
  EXPECT_TRUE(IsWindow(stale));

  page->ShowOverMain(u"上传文件中...");
  EXPECT_FALSE(IsWindow(stale));
  CBCGPProgressDlg* next = loom::waitbox::CurrentBox();
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(next->IsWindowVisible());
  EXPECT_EQ(BoxCaption(), CString(u"上传文件中..."));
  // Its own poll keeps it while the work goes on and closes it after the cancel.
  const int before = page->polls;
  ASSERT_TRUE(WaitUntil([&] { return page->polls >= before + 2; }));
  EXPECT_EQ(loom::waitbox::CurrentBox(), next);
  page->CancelWaitBox();
  EXPECT_TRUE(WaitUntil(NoBox));
}

}  // namespace

namespace {

// A box that remembers the header band it was asked to paint.
class CHeaderProbeBox : public CBCGPProgressDlg {
 public:
  CRect painted;

 protected:
  void OnDrawHeader(CDC* pDC, CRect rect) override {
    painted = rect;
    CBCGPProgressDlg::OnDrawHeader(pDC, rect);
  }
};

TEST_F(WaitBoxTest, TheBarKeepsInsideItsRangeAndTheHeaderBandIsPainted) {
  CHeaderProbeBox box;
  CBCGPProgressDlgParams params;
  params.m_strCaption = u"打印中";
  params.m_bShowCancel = FALSE;
  params.m_bShowProgress = TRUE;
  params.m_nRangeMax = 3;
  params.m_nHeaderHeight = 30;
  ASSERT_TRUE(box.Create(params, page.get()));
  auto* bar = dynamic_cast<CProgressCtrl*>(box.GetDlgItem(IDC_BCGP_PROGRESS_BAR));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(box.GetDlgItem(IDCANCEL), nullptr);
  const struct {
    int set;  // -1: one step
    int pos;
  } moves[] = {{-1, 1}, {-1, 2}, {5, 3}, {-1, 3}, {-4, 0}};
  for (const auto& m : moves) {
    if (m.set == -1)
      box.StepIt();
    else
      box.SetPos(m.set);
    EXPECT_EQ(box.GetPos(), m.pos) << m.set;
    EXPECT_EQ(bar->GetPos(), m.pos) << m.set;
  }
  loom::ui::testing::GrabImage(box.GetWidget());
  EXPECT_EQ(box.painted.Height(), 30);
  CRect barRect;
  bar->GetWindowRect(&barRect);
  box.ScreenToClient(&barRect);
  EXPECT_GE(barRect.top, 30);  // the controls sit below the band
}

}  // namespace
