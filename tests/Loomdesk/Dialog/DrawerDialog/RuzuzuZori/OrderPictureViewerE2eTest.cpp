// The floating order-picture window against loomserve: lookups of an order's
// main picture in the local library, the placeholder, the title, lookups that
// finish out of order, closing back to the main frame's box, its size limit.
#include <QCoreApplication>
#include <QImage>

#include <atomic>
#include <filesystem>
#include <future>
#include <memory>

#include "AppHelpers.h"
#include "DBGlobalSet.h"
#include "DBViewWeavingOrder.h"
#include "DlgViewPicture.h"
#include "FileHelpers.h"
#include "FrameTestSupport.h"
#include "HttpHelpers.h"
#include "HttpUrl.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskDocTemplate.h"
#include "MainFrm.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "RuzuzuZoriPages.h"
#include "Screenshot.h"
#include "StandardResult.h"
#include "WaitUntil.h"

namespace {

// Two orders of the search seed: SO00001 without a main picture, SO00002 with "SO00002.png".
constexpr char16_t kNoPicture[] = u"SO00001";
constexpr char16_t kWithPicture[] = u"SO00002";

class OrderPictureViewerE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  void SetUp() override {
    RuzuzuZoriFrameE2eFixture::SetUp();
    std::unique_ptr<CStandardResult> made(
        HttpPostGetResult(u"/basic/test/order/search/seed", CString(), HttpQueryParam(u"count", 2), TRUE));
    ASSERT_TRUE(made && made->IsSuccess());
    WritePng(GetModuleFolderPath(u"运行库\\订单模块\\res\\NoPic.png"), 30, 30, Qt::lightGray);
    std::filesystem::remove_all(DiskPath(LibraryFolder(kWithPicture)));
  }
  static CString LibraryFolder(const CString& order) {
    return GetModuleFolderPath(u"用户文件\\订单\\发织单库\\" + order + u"\\图片文件\\");
  }
  static void WritePng(const CString& path, int width, int height, Qt::GlobalColor colour) {
    std::filesystem::create_directories(DiskPath(path).parent_path());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(QString::fromStdString(DiskPath(path).string()), "PNG");
  }
  // Pumps until the viewer holds that order's id (the lookup came back).
  static bool WaitForId(CDlgViewPicture& viewer, int id) {
    return loom::testing::WaitUntil([&] {
      QCoreApplication::processEvents();
      return viewer.OrderId() == id;
    });
  }
  static int OrderId(const CString& order) {
    CDBViewWeavingOrderData row;
    row.RequestOne(order);
    return row.ID;
  }
};

TEST_F(OrderPictureViewerE2eTest, LooksUpTheOrdersMainPictureInTheLibrary) {
  CDlgViewPicture viewer;
  std::atomic<int> lookups = 0;
  viewer.m_fnBeforeLookup = [&lookups](const CString&) { ++lookups; };
  // Before the window exists only the number is kept.
  viewer.ShowPicture(kWithPicture);
  EXPECT_EQ(viewer.Order(), CString(kWithPicture));
  EXPECT_EQ(viewer.OrderId(), 0);
  EXPECT_EQ(lookups, 0);
  EXPECT_EQ(viewer.Title(), CString());
  ASSERT_TRUE(viewer.CreateWnd(nullptr));
  viewer.ShowWindow(SW_SHOW);
  EXPECT_EQ(viewer.Title(), CString(u"加工单图片-SO00002"));
  // The lookup starts with the window; the picture is not in the library: the view is empty.
  const int withPicture = OrderId(kWithPicture);
  ASSERT_GT(withPicture, 0);
  ASSERT_TRUE(WaitForId(viewer, withPicture));
  EXPECT_EQ(lookups, 1);
  EXPECT_EQ(viewer.ShownPicture(), nullptr);

  // Now in the library: shown at its own size on the canvas.
  WritePng(LibraryFolder(kWithPicture) + u"SO00002.png", 64, 32, Qt::darkRed);
  const struct {
    const char16_t* order;
    bool placeholder;
    int width;
  } cases[] = {{kWithPicture, false, 64}, {kNoPicture, true, 30}, {u"NOSUCH9", true, 30}};
  for (const auto& c : cases) {
    const int started = lookups;
    viewer.ShowPicture(c.order);
    EXPECT_EQ(viewer.OrderId(), 0);
    const int id = CString(c.order) == u"NOSUCH9" ? 0 : OrderId(c.order);
    if (id != 0) {
      ASSERT_TRUE(WaitForId(viewer, id)) << CString(c.order).ToUtf8();
    } else {
      // An unknown order: the lookup runs and leaves id 0.
      ASSERT_TRUE(loom::testing::WaitUntil([&] {
        QCoreApplication::processEvents();
        return lookups > started;
      }));
      for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
      EXPECT_EQ(viewer.OrderId(), 0);
    }
    ASSERT_NE(viewer.ShownPicture(), nullptr) << CString(c.order).ToUtf8();
    EXPECT_EQ(viewer.ShownPicture() == viewer.Placeholder(), c.placeholder) << CString(c.order).ToUtf8();
    EXPECT_EQ(static_cast<int>(viewer.ShownPicture()->GetWidth()), c.width) << CString(c.order).ToUtf8();
  }
  // A known picture file is shown at once, without a lookup.
  const int before = lookups;
  viewer.ShowPictures(kWithPicture, u"SO00002.png", CString(), withPicture);
  EXPECT_EQ(viewer.OrderId(), withPicture);
  ASSERT_NE(viewer.ShownPicture(), nullptr);
  EXPECT_EQ(viewer.ShownPicture()->GetWidth(), 64u);
  viewer.ShowPictures(kWithPicture, u"", CString(), withPicture);
  EXPECT_EQ(viewer.ShownPicture(), viewer.Placeholder());
  // A name that would leave the library is not read.
  viewer.ShowPictures(kWithPicture, u"..\\..\\secret.png", CString(), withPicture);
  EXPECT_EQ(viewer.ShownPicture(), viewer.Placeholder());
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(lookups, before);
  viewer.ShowPictures(kWithPicture, u"SO00002.png", CString(), withPicture);
  loom::ui::testing::SaveScreenshot(viewer, "picture_viewer");
  // Without an order the title is the caption alone; the window keeps at least 200 x 200.
  viewer.ShowPicture(CString());
  EXPECT_EQ(viewer.Title(), CString(u"加工单图片"));
  MINMAXINFO info{};
  viewer.SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize.x, 200);
  EXPECT_EQ(info.ptMinTrackSize.y, 200);
  EXPECT_EQ(viewer.m_strPosName, CString(u"CDlgViewPicture"));
  // The placement comes back with the next window.
  viewer.MoveWindow(120, 90, 320, 260);
  CRect placed;
  viewer.GetWindowRect(&placed);
  viewer.SendMessage(WM_CLOSE, 0, 0);
  viewer.DestroyWindow();
  CDlgViewPicture again;
  ASSERT_TRUE(again.CreateWnd(nullptr));
  CRect restored;
  again.GetWindowRect(&restored);
  EXPECT_EQ(restored.TopLeft(), placed.TopLeft()) << restored.left << "," << restored.top;
  EXPECT_EQ(restored.Size(), placed.Size()) << restored.Width() << "x" << restored.Height();
  again.DestroyWindow();
}

TEST_F(OrderPictureViewerE2eTest, ALookupThatFinishesLateIsDropped) {
  WritePng(LibraryFolder(kWithPicture) + u"SO00002.png", 64, 32, Qt::darkRed);
  CDlgViewPicture viewer;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  // The lookup of the order without a picture waits until the second one was applied.
  viewer.m_fnBeforeLookup = [released](const CString& order) {
    if (order == kNoPicture) released.wait();
  };
  ASSERT_TRUE(viewer.CreateWnd(nullptr));
  viewer.ShowPicture(kNoPicture);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  viewer.ShowPicture(kWithPicture);
  ASSERT_TRUE(WaitForId(viewer, OrderId(kWithPicture)));
  release.set_value();
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return viewer.DroppedLookups() == 1;
  }));
  EXPECT_EQ(viewer.Order(), CString(kWithPicture));
  EXPECT_EQ(viewer.OrderId(), OrderId(kWithPicture));
  ASSERT_NE(viewer.ShownPicture(), nullptr);
  EXPECT_EQ(viewer.ShownPicture()->GetWidth(), 64u);
  viewer.DestroyWindow();
}

TEST_F(OrderPictureViewerE2eTest, TheFramesBoxOpensTheWindowAndClosingClearsIt) {
  theApp().m_sysSet.SYS_ShowPic = 1;
  ASSERT_TRUE(OpenFrameFor(CString(Server().AdminUser()), u"演示针织厂", m_frame, m_template));
  IOrderPictureViewer* viewer = theApp().GetOrderPictureViewer();
  ASSERT_NE(viewer, nullptr);
  // On at start: the box is ticked and the window shown.
  ASSERT_TRUE(viewer->Wnd().GetSafeHwnd());
  EXPECT_TRUE(viewer->Wnd().IsWindowVisible());
  EXPECT_EQ(m_frame->CheckBox(IDC_SHOW_PICTURE).GetCheck(), BST_CHECKED);
  // A page's request reaches the same window.
  theApp().ShowOrderPicture(kWithPicture);
  EXPECT_EQ(dynamic_cast<CDlgViewPicture&>(viewer->Wnd()).Order(), CString(kWithPicture));
  // Closed: 5242 to the frame, which clears its box and the option.
  viewer->Wnd().SendMessage(WM_CLOSE, 0, 0);
  ASSERT_TRUE(loom::testing::WaitUntil([&] {
    QCoreApplication::processEvents();
    return m_frame->CheckBox(IDC_SHOW_PICTURE).GetCheck() == BST_UNCHECKED;
  }));
  EXPECT_EQ(theApp().m_sysSet.SYS_ShowPic, 0);
  EXPECT_FALSE(viewer->Wnd().IsWindowVisible());
  // With the option off a page's request only hands over the number.
  theApp().ShowOrderPicture(kNoPicture);
  EXPECT_FALSE(viewer->Wnd().IsWindowVisible());
  EXPECT_EQ(dynamic_cast<CDlgViewPicture&>(viewer->Wnd()).Order(), CString(kNoPicture));
  // The box again: shown.
  m_frame->CheckBox(IDC_SHOW_PICTURE).Click();
  EXPECT_EQ(theApp().m_sysSet.SYS_ShowPic, 1);
  EXPECT_TRUE(viewer->Wnd().IsWindowVisible());
  viewer->Wnd().DestroyWindow();
}

}  // namespace
