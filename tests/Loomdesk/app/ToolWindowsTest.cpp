// The application's four tool windows through its own calls, with stand-in windows: each made on
// its first show, hidden and shown again, made anew once its window is gone and released at exit;
// the orders reach a window only while it exists (the material window's is kept for its show).
// The notice tip, the application's own, the same way, filled with its notice when shown; a theme
// change reaches it while it exists.
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "Dialog.h"
#include "DialogTemplate.h"
#include "DlgNotify.h"
#include "LoomdeskApp.h"
#include "UiTest.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_TOOL = 9743;
int g_made = 0;

class CFakeDialog : public CDialog {
 public:
  static constexpr UINT IDD = IDD_TOOL;
  explicit CFakeDialog(CWnd*) : m_nNumber(++g_made) {}
  int m_nNumber;
  std::vector<CString> m_orders;
};

// A stand-in dialog with the application's interface I of a tool window.
template <class I>
class CFakeToolWindow : public CFakeDialog, public I {
 public:
  CFakeToolWindow() : CFakeDialog(nullptr) {}
  CWnd& Wnd() override { return *this; }
  BOOL CreateWnd(CWnd* pParent) override { return Create(IDD, pParent); }
};

class CFakeMaterialWindow : public CFakeToolWindow<IMaterialWindow> {
 public:
  void SetWeaveOrder(const CString& order) override { m_orders.push_back(order); }
  void OnChangeVisualManager() override { ++m_nThemes; }
  int m_nThemes = 0;
};

class CFakeOrderWindow : public CFakeToolWindow<IOrderToolWindow> {
 public:
  void SetWeaveOrder(const CString& order) override { m_orders.push_back(order); }
};

class CFakePictureViewer : public CFakeToolWindow<IOrderPictureViewer> {
 public:
  void ShowPicture(const CString& order) override { m_orders.push_back(order); }
  void ShowPictures(const CString& order, const CString& file, const CString&, int orderId) override {
    CString text;
    text.Format(u"%s/%s/%d", order, file, orderId);
    m_orders.push_back(text);
  }
};

CFakeDialog* Fake(CWnd* window) { return dynamic_cast<CFakeDialog*>(window); }
std::vector<CString> Orders(CWnd* window) { return Fake(window) ? Fake(window)->m_orders : std::vector<CString>{}; }
bool Shown(CWnd* window) { return window && window->GetSafeHwnd() && window->IsWindowVisible(); }

// Counts how often a window is hidden and shown while it is watched.
class ShowHideCounter : public QObject {
 public:
  explicit ShowHideCounter(CWnd& window) : m_widget(window.GetWidget()) {
    if (m_widget) m_widget->installEventFilter(this);
  }
  ~ShowHideCounter() override {
    if (m_widget) m_widget->removeEventFilter(this);
  }
  ShowHideCounter(const ShowHideCounter&) = delete;
  ShowHideCounter& operator=(const ShowHideCounter&) = delete;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++hides;
    if (event->type() == QEvent::Show) ++shows;
    return false;
  }
  int hides = 0;
  int shows = 0;

 private:
  QPointer<QWidget> m_widget;
};

class ToolWindowsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterDialogTemplate(
        {IDD_TOOL, CString(u"工具窗"), 200, 120, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
    app.ReleaseToolWindows();
    RegisterToolWindowMaker(kMaterialWindowKey, [] { return std::make_unique<CFakeMaterialWindow>(); });
    RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CFakePictureViewer>(); });
    RegisterToolWindowMaker(kProductDetailsWindowKey, [] { return std::make_unique<CFakeOrderWindow>(); });
    RegisterToolWindowMaker(kStatisticsPopupKey, [] { return std::make_unique<CToolDialog<CFakeDialog>>(); });
    app.SetMaterialWindowOrder(CString());
    m_showPic = app.m_sysSet.SYS_ShowPic;
  }
  void TearDown() override {
    app.ReleaseToolWindows();
    for (const char16_t* key :
         {kMaterialWindowKey, kOrderPictureWindowKey, kProductDetailsWindowKey, kStatisticsPopupKey})
      RegisterToolWindowMaker(key, {});
    app.SetMaterialWindowOrder(CString());
    app.m_sysSet.SYS_ShowPic = m_showPic;
    UiTest::TearDown();
  }
  CLoomdeskApp& app = theApp();
  int m_showPic = 0;
};

TEST_F(ToolWindowsTest, EachIsMadeOnItsFirstShowRemadeOnceGoneAndReleasedAtExit) {
  const struct {
    const char* name;
    std::function<BOOL(BOOL)> show;
    std::function<CWnd*()> window;
  } cases[] = {
      {"material", [this](BOOL show) { return app.ShowMaterialWindow(show); },
       [this] { return app.GetMaterialWindow() ? &app.GetMaterialWindow()->Wnd() : nullptr; }},
      {"production details", [this](BOOL show) { return app.ShowScheduleDetailsWindow(show); },
       [this] { return app.GetProductDetailsWindow(); }},
      {"statistics", [this](BOOL show) { return app.ShowSendReceiveSumWindow(show); },
       [this] { return app.GetStatisticsPopup(); }},
      {"order picture", [this](BOOL show) { return app.ShowPictureWindow(show); },
       [this] { return app.GetOrderPictureViewer() ? &app.GetOrderPictureViewer()->Wnd() : nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.show(FALSE));
    ASSERT_TRUE(c.show(TRUE));
    CWnd* first = c.window();
    ASSERT_TRUE(Shown(first));
    const int number = Fake(first)->m_nNumber;
    ASSERT_TRUE(c.show(FALSE));
    EXPECT_FALSE(Shown(c.window()));
    ASSERT_TRUE(c.show(TRUE));
    EXPECT_EQ(Fake(c.window())->m_nNumber, number);
    // Its window went (as with the main window): the next show makes a new one.
    first->DestroyWindow();
    ASSERT_TRUE(c.show(TRUE));
    ASSERT_TRUE(Shown(c.window()));
    EXPECT_NE(Fake(c.window())->m_nNumber, number);
  }
  app.ReleaseToolWindows();
  EXPECT_EQ(app.GetMaterialWindow(), nullptr);
  EXPECT_EQ(app.GetProductDetailsWindow(), nullptr);
  EXPECT_EQ(app.GetStatisticsPopup(), nullptr);
  // The viewer is made again on use, without a window.
  IOrderPictureViewer* viewer = app.GetOrderPictureViewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->Wnd().GetSafeHwnd(), nullptr);
}

TEST_F(ToolWindowsTest, OrdersReachAWindowOnlyWhileItExists) {
  app.SetMaterialWindowOrder(u"JG1");
  app.SetScheduleDetailsOrder(u"JG1");
  EXPECT_EQ(app.GetMaterialWindow(), nullptr);
  EXPECT_EQ(app.GetProductDetailsWindow(), nullptr);
  // Shown, the material window gets the kept order; the details window gets later ones.
  ASSERT_TRUE(app.ShowMaterialWindow(TRUE));
  ASSERT_TRUE(app.ShowScheduleDetailsWindow(TRUE));
  app.SetMaterialWindowOrder(u"JG2");
  app.SetScheduleDetailsOrder(u"JG2");
  app.RefreshFloatingWindows();
  CWnd* material = &app.GetMaterialWindow()->Wnd();
  EXPECT_EQ(Orders(material), (std::vector<CString>{u"JG1", u"JG2"}));
  EXPECT_EQ(dynamic_cast<CFakeMaterialWindow*>(material)->m_nThemes, 1);
  EXPECT_EQ(Orders(app.GetProductDetailsWindow()), std::vector<CString>{u"JG2"});
  // With the window gone nothing is handed on; the material order is still kept.
  material->DestroyWindow();
  app.GetProductDetailsWindow()->DestroyWindow();
  app.SetMaterialWindowOrder(u"JG3");
  app.SetScheduleDetailsOrder(u"JG3");
  app.RefreshFloatingWindows();
  EXPECT_EQ(Orders(&app.GetMaterialWindow()->Wnd()), (std::vector<CString>{u"JG1", u"JG2"}));
  EXPECT_EQ(Orders(app.GetProductDetailsWindow()), std::vector<CString>{u"JG2"});
  ASSERT_TRUE(app.ShowMaterialWindow(TRUE));
  EXPECT_EQ(Orders(&app.GetMaterialWindow()->Wnd()), std::vector<CString>{u"JG3"});
}

TEST_F(ToolWindowsTest, ThePictureOptionDecidesWhetherTheViewersWindowIsShown) {
  app.m_sysSet.SYS_ShowPic = 0;
  app.ShowOrderPicture(u"JG1");
  CWnd* window = &app.GetOrderPictureViewer()->Wnd();
  EXPECT_EQ(window->GetSafeHwnd(), nullptr);
  app.m_sysSet.SYS_ShowPic = 1;
  app.ShowOrderPictureEx(u"JG2", u"JG2.png", u"F01", 7);
  // The same viewer, now with its window.
  EXPECT_EQ(&app.GetOrderPictureViewer()->Wnd(), window);
  EXPECT_TRUE(Shown(window));
  EXPECT_EQ(Orders(window), (std::vector<CString>{u"JG1", u"JG2/JG2.png/7"}));
}

TEST_F(ToolWindowsTest, TheNoticeTipIsFilledAndShownRemadeOnceGoneAndReleasedAtExit) {
  CDBSysNotices notice;
  notice.ID = 71;
  notice.nType = 1;
  notice.title = u"排单";
  ASSERT_TRUE(app.ShowNoticeTip(FALSE, nullptr));
  EXPECT_EQ(app.GetNoticeTip(), nullptr);
  ASSERT_TRUE(app.ShowNoticeTip(TRUE, &notice));
  CDlgNotifyTip* tip = app.GetNoticeTip();
  ASSERT_TRUE(Shown(tip));
  EXPECT_EQ(tip->NoticeId(), 71);
  EXPECT_EQ(tip->ButtonText(), CString(u"[排单]\n点击查看"));
  ASSERT_TRUE(app.ShowNoticeTip(FALSE, nullptr));
  EXPECT_FALSE(Shown(app.GetNoticeTip()));
  // Shown again without a notice: the same tip with its notice.
  ASSERT_TRUE(app.ShowNoticeTip(TRUE, nullptr));
  ASSERT_TRUE(Shown(app.GetNoticeTip()));
  EXPECT_EQ(app.GetNoticeTip()->NoticeId(), 71);
  // Its window went: the next show makes a fresh tip, which the next notice fills.
  app.GetNoticeTip()->DestroyWindow();
  ASSERT_TRUE(app.ShowNoticeTip(TRUE, nullptr));
  ASSERT_TRUE(Shown(app.GetNoticeTip()));
  EXPECT_EQ(app.GetNoticeTip()->NoticeId(), -1);
  app.GetNoticeTip()->DestroyWindow();
  notice.ID = 72;
  ASSERT_TRUE(app.ShowNoticeTip(TRUE, &notice));
  ASSERT_TRUE(Shown(app.GetNoticeTip()));
  EXPECT_EQ(app.GetNoticeTip()->NoticeId(), 72);
  app.ReleaseToolWindows();
  EXPECT_EQ(app.GetNoticeTip(), nullptr);
}

TEST_F(ToolWindowsTest, AThemeChangeReachesTheNoticeTipOnlyWhileItExists) {
  // None yet: the change makes none.
  app.RefreshFloatingWindows();
  EXPECT_EQ(app.GetNoticeTip(), nullptr);
  CDBSysNotices notice;
  notice.ID = 73;
  const struct {
    const char* name;
    BOOL shown;
    int hidesAndShows;  // a shown tip is hidden and shown again to repaint in the new theme
  } cases[] = {{"shown", TRUE, 1}, {"hidden", FALSE, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(app.ShowNoticeTip(TRUE, &notice));
    ASSERT_TRUE(app.ShowNoticeTip(c.shown, nullptr));
    CDlgNotifyTip* tip = app.GetNoticeTip();
    ASSERT_NE(tip, nullptr);
    ShowHideCounter counter(*tip);
    app.RefreshFloatingWindows();
    EXPECT_EQ(counter.hides, c.hidesAndShows);
    EXPECT_EQ(counter.shows, c.hidesAndShows);
    EXPECT_EQ(Shown(tip), c.shown != FALSE);
    // The same tip, with its notice.
    EXPECT_EQ(app.GetNoticeTip(), tip);
    EXPECT_EQ(tip->NoticeId(), 73);
  }
  // Its window gone: nothing is shown, and no tip is made for the change.
  app.GetNoticeTip()->DestroyWindow();
  app.RefreshFloatingWindows();
  EXPECT_FALSE(Shown(app.GetNoticeTip()));
  app.ReleaseToolWindows();
  app.RefreshFloatingWindows();
  EXPECT_EQ(app.GetNoticeTip(), nullptr);
}

}  // namespace
