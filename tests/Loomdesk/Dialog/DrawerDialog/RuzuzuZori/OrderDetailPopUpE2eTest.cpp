// The order detail pop-up against loomserve: the embedded entry page in each of the three
// modes, the page covering the client area after a resize, the title-bar texts with and
// without the cost bit, the costs handed over, and how each way of closing ends it.
#include <QTest>

#include <functional>

#include "DlgWeaveOrderNew.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "FunctionPageCache.h"
#include "InputGrid.h"
#include "OrderViewE2eFixture.h"

namespace {

// The tests rely on this order being on the server with 80 pieces; the cost sums in the last test
// are worked out from it.
constexpr char16_t kSeedOrder[] = u"JG20260001";
using Act = std::function<void(CDlgWeavingOrdSearchDetail&)>;

// Each test drives the pop-up from inside its own modal loop: Run registers a callback with the
// responder, DoModal blocks, the callback works on the live window, and the checks on the result
// follow once it has closed.
class OrderDetailPopUpE2eTest : public OrderViewE2eTest {
 protected:
  void SetUp() override {
    OrderViewE2eTest::SetUp();
    // The operator's power lives in the application object, which outlasts the test, so it is kept
    // here and put back in TearDown. Otherwise a test that changes it would decide what later ones
    // see.
    m_power = theApp().m_currentUser.nOperatorPower;
  }
  void TearDown() override {
    theApp().m_currentUser.nOperatorPower = m_power;
    OrderViewE2eTest::TearDown();
  }

  // Runs a fresh pop-up; `act` works it, then `button` is pressed (none: act closes it).
  INT_PTR Run(int mode, const CString& order, int button, const Act& act) {
    CDlgWeavingOrdSearchDetail popUp;
    // Order and mode have to be set before DoModal, since the embedded page already reflects them
    // when the callback runs. An empty order leaves the pop-up without a call to SetWeaveOrder.
    if (!order.IsEmpty()) popUp.SetWeaveOrder(order);
    popUp.SetOpenMode(mode);
    // Must be registered before DoModal, which does not return until the pop-up is closed. With
    // button 0 nothing is pressed, so act has to close the window itself or the run would not end.
    m_responder.AnswerDialog(u"CDlgWeavingOrdSearchDetail", button, [act](CWnd& wnd) {
      // Lets pending events run first, so act finds the page laid out and loaded.
      loom::testing::PumpEvents();
      if (act) act(dynamic_cast<CDlgWeavingOrdSearchDetail&>(wnd));
      return 0;
    });
    const INT_PTR result = popUp.DoModal();
    // Copied out because the pop-up is destroyed when this function returns.
    m_fieldSetChanged = popUp.m_bFieldSetChanged;
    return result;
  }

  // An ASSERT here leaves only this helper, not the test that called it, so callers that go on to
  // use the page check the pointer again themselves.
  static void ExpectPageCoversClient(CDlgWeavingOrdSearchDetail& popUp) {
    CDlgWeaveOrderNew* page = popUp.OrderPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetSafeHwnd(), nullptr);
    EXPECT_EQ(page->GetParent(), &popUp);
    EXPECT_TRUE(page->IsWindowVisible());
    CRect client;
    CRect placed;
    popUp.GetClientRect(&client);
    page->GetWindowRect(&placed);
    // The page's rectangle arrives in screen coordinates. Once converted it must equal the client
    // rectangle, which starts at 0,0, so position and size are both checked.
    popUp.ScreenToClient(&placed);
    EXPECT_EQ(placed, client);
  }

  int m_power = 0;
  // Starts at -1, which matches neither 0 nor 1, so a check made before any Run fails.
  int m_fieldSetChanged = -1;
};

// Mode 0 opens the order, 1 copies it and 2 starts a new one. A copy still hands over the source
// order's number, so the page's two flags are what tell it from an opened order; for a new order
// both flags are 0 and the number is empty.
TEST_F(OrderDetailPopUpE2eTest, EachModeHandsTheOrderToTheEmbeddedPage) {
  struct Case {
    int mode;
    int openExisting;
    int copy;
    const char16_t* pageOrder;
    const char* screenshot;
  };
  const Case cases[] = {
      {0, 1, 0, kSeedOrder, "order_detail_open"},
      {1, 0, 1, kSeedOrder, "order_detail_copy"},
      {2, 0, 0, u"", "order_detail_new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screenshot);
    const INT_PTR result =
        Run(c.mode, c.mode == 2 ? CString() : CString(kSeedOrder), IDCANCEL, [&](CDlgWeavingOrdSearchDetail& popUp) {
          CString title;
          popUp.GetWindowText(title);
          // The window text stays empty; the texts of the title bar come from CaptionTexts
          // instead.
          EXPECT_TRUE(title.IsEmpty());
          EXPECT_EQ(popUp.OpenMode(), c.mode);
          ExpectPageCoversClient(popUp);
          CDlgWeaveOrderNew* page = popUp.OrderPage();
          ASSERT_NE(page, nullptr);
          EXPECT_EQ(page->m_bOpenExisting, c.openExisting);
          EXPECT_EQ(page->m_bCopyMode, c.copy);
          EXPECT_EQ(page->m_strWeaveOrder, CString(c.pageOrder));
          // The page built its header grid from the service's field settings.
          EXPECT_GT(page->HeaderGrid().GetRowCount(), 0);
          loom::ui::testing::SaveScreenshot(popUp, c.screenshot);
        });
    EXPECT_EQ(result, IDCANCEL);
  }
}

TEST_F(OrderDetailPopUpE2eTest, ResizedThePageStillCoversTheClientArea) {
  Run(0, kSeedOrder, IDCANCEL, [](CDlgWeavingOrdSearchDetail& popUp) {
    CRect window;
    popUp.GetWindowRect(&window);
    // Two different sizes, one after the other, so the second step is a real change whatever size
    // the pop-up opened with.
    for (const CSize size : {CSize(700, 420), CSize(1300, 800)}) {
      popUp.MoveWindow(window.left, window.top, size.cx, size.cy);
      loom::testing::PumpEvents();
      ExpectPageCoversClient(popUp);
    }
  });
}

// The cost bit has the value 2: powers 0 and 1 lack it and get two texts, 2 and 3 have it and get
// ten.
TEST_F(OrderDetailPopUpE2eTest, TitleBarShowsCostsOnlyWithTheCostBit) {
  struct Case {
    int power;
    size_t texts;
  };
  const Case cases[] = {{0, 2}, {1, 2}, {2, 10}, {3, 10}};
  for (const Case& c : cases) {
    // Set before Run, so the pop-up is built and loaded under this power.
    theApp().m_currentUser.nOperatorPower = c.power;
    Run(0, kSeedOrder, IDCANCEL, [&](CDlgWeavingOrdSearchDetail& popUp) {
      // Gross profit is not passed in but derived: 100.00 - 12.50 - 30.25 = 57.25. The getters
      // return all four values for every power; only the list of caption texts depends on the bit.
      popUp.SetCosts(u"12.50", u"30.25", u"100.00");
      EXPECT_EQ(popUp.LabourCost(), CString(u"12.50"));
      EXPECT_EQ(popUp.MaterialCost(), CString(u"30.25"));
      EXPECT_EQ(popUp.TotalPrice(), CString(u"100.00"));
      EXPECT_EQ(popUp.GrossProfit(), CString(u"57.25"));
      popUp.SendMessage(WM_NCPAINT);  // paints without a caption of its own to paint on
      const auto texts = popUp.CaptionTexts(60);
      // Stops the callback on a wrong count, as the lines below index into the list.
      ASSERT_EQ(texts.size(), c.texts) << c.power;
      EXPECT_EQ(texts[0].text, CString(u"加工单详情"));
      EXPECT_EQ(texts[1].text, CString(kSeedOrder));
      if (c.texts == 10) {
        EXPECT_EQ(texts[3].text, CString(u"12.50"));
        EXPECT_EQ(texts[9].text, CString(u"57.25"));
      }
    });
  }
}

// Only CloseWith(TRUE) ends with IDOK. Changed field settings do not alter the result; the caller
// learns of them from the flag, which is 1 in that case alone.
TEST_F(OrderDetailPopUpE2eTest, WaysOfClosingAndTheirResults) {
  struct Case {
    const char* name;
    int button;
    Act act;
    INT_PTR result;
  };
  const Case cases[] = {
      {"saved", 0, [](CDlgWeavingOrdSearchDetail& p) { p.CloseWith(TRUE); }, IDOK},
      {"left", 0, [](CDlgWeavingOrdSearchDetail& p) { p.CloseWith(FALSE); }, IDCANCEL},
      {"close box", 0, [](CDlgWeavingOrdSearchDetail& p) { p.SendMessage(WM_CLOSE); }, IDCANCEL},
      {"Escape", IDCANCEL, {}, IDCANCEL},
      {"field settings changed", 0,
       [](CDlgWeavingOrdSearchDetail& p) {
         p.m_bFieldSetChanged = 1;
         p.SendMessage(WM_CLOSE);
       },
       IDCANCEL},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(0, kSeedOrder, c.button, c.act), c.result) << c.name;
    EXPECT_EQ(m_fieldSetChanged, CString(c.name) == CString(u"field settings changed") ? 1 : 0) << c.name;
  }
}

// The first run leaves a customer code in its page. The second opens in new-order mode, where
// these fields should be empty, so a page reused between openings would show the old text.
TEST_F(OrderDetailPopUpE2eTest, EveryOpeningBuildsAFreshPage) {
  Run(0, kSeedOrder, IDCANCEL, [&](CDlgWeavingOrdSearchDetail& popUp) { popUp.OrderPage()->m_strCusCode = u"留下的"; });
  Run(2, CString(), IDCANCEL, [&](CDlgWeavingOrdSearchDetail& popUp) {
    EXPECT_TRUE(popUp.OrderPage()->m_strCusCode.IsEmpty());
    EXPECT_TRUE(popUp.OrderPage()->m_strWeaveOrder.IsEmpty());
  });
}

// The pages the order entry jumps to, standing in for theirs.
class CJumpTargetStandIn : public CTabDialog {
 public:
  CJumpTargetStandIn() : CTabDialog(1015) {}
};

// The page leaves its host with IDCANCEL: its 取消 button, and the jumps to process management and
// to the stock query once confirmed (the pages being there).
TEST_F(OrderDetailPopUpE2eTest, ThePageEndsItsHostWhenItLeavesTheOrder) {
  ASSERT_TRUE(RegisterPage<CJumpTargetStandIn>(u"CDlgTabProcessMgn"));
  ASSERT_TRUE(RegisterPage<CJumpTargetStandIn>(u"CDlgKuCunSearch"));
  const struct {
    const char* name;
    Act act;
  } cases[] = {
      {"取消",
       [](CDlgWeavingOrdSearchDetail& p) {
         // Sends what a real click sends: the control's id with BN_CLICKED, and the button's
         // handle in LPARAM.
         p.OrderPage()->SendMessage(
             WM_COMMAND, MAKEWPARAM(IDC_WEAVNEW_CANCEL, BN_CLICKED),
             reinterpret_cast<LPARAM>(p.OrderPage()->GetDlgItem(IDC_WEAVNEW_CANCEL)->GetSafeHwnd()));
       }},
      {"管理", [](CDlgWeavingOrdSearchDetail& p) { p.OrderPage()->GoToProcessManagement(); }},
      {"查看库存", [](CDlgWeavingOrdSearchDetail& p) { p.OrderPage()->GoToStockQuery(); }},
  };
  // Answers the question each jump asks before it leaves.
  m_responder.SetDefault(loom::ui::ModalKind::MessageBox, IDOK);
  for (const auto& c : cases) {
    const INT_PTR result = Run(0, kSeedOrder, 0, [&](CDlgWeavingOrdSearchDetail& p) {
      c.act(p);
      // Tells the two outcomes apart: if the page did not end its host, the pop-up is still
      // visible and is closed here with IDOK, which fails the check for IDCANCEL. It also keeps a
      // failing case from hanging in the modal loop.
      if (p.IsWindowVisible()) p.CloseWith(TRUE);  // still open: ends with IDOK
    });
    EXPECT_EQ(result, IDCANCEL) << c.name;
  }
  RegisterFunctionPageClass(u"CDlgTabProcessMgn", {});
  RegisterFunctionPageClass(u"CDlgKuCunSearch", {});
}

// 取消 on a page with input not saved asks first: No keeps the pop-up and the input, Yes leaves;
// a page left as it opened goes without a question.
TEST_F(OrderDetailPopUpE2eTest, CancelAsksBeforeDroppingWhatWasTyped) {
  const auto cancel = [](CDlgWeavingOrdSearchDetail& p) {
    p.OrderPage()->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WEAVNEW_CANCEL, BN_CLICKED),
                               reinterpret_cast<LPARAM>(p.OrderPage()->GetDlgItem(IDC_WEAVNEW_CANCEL)->GetSafeHwnd()));
  };
  const struct {
    const char* name;
    int mode;
    const char16_t* order;
    const char16_t* typedStyle;  // null: nothing typed
  } cases[] = {{"new order typed", 2, u"", u"K-TYPED"},
               {"opened order changed", 0, kSeedOrder, u"K-CHANGED"},
               {"new order untouched", 2, u"", nullptr},
               {"opened order untouched", 0, kSeedOrder, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool keptOnNo = false;
    CString keptStyle;
    // The responder's list of messages keeps growing across the cases, so the number of questions
    // is taken as a difference from here.
    const size_t asked = m_responder.MessageTexts().size();
    const INT_PTR result = Run(c.mode, c.order, 0, [&](CDlgWeavingOrdSearchDetail& p) {
      if (c.typedStyle) {
        SetInputGridValue(&p.OrderPage()->HeaderGrid(), u"cKuanhao", c.typedStyle);
        // The answer has to be waiting before the click, because the message box opens and closes
        // inside that SendMessage.
        m_responder.AnswerMessageBoxContaining(u"未保存", IDNO);
        cancel(p);
        // Read between the two clicks, while No is the only answer given: the window must still be
        // there and the style still as typed.
        keptOnNo = p.IsWindowVisible() != FALSE;
        keptStyle = GetInputGridValue(&p.OrderPage()->HeaderGrid(), u"cKuanhao");
        // Queued for the second click below, which leaves the page.
        m_responder.AnswerMessageBoxContaining(u"未保存", IDYES);
      }
      cancel(p);
      if (p.IsWindowVisible()) p.CloseWith(TRUE);  // still open: ends with IDOK
    });
    EXPECT_EQ(result, IDCANCEL);
    const auto texts = m_responder.MessageTexts();
    // A typed case asks twice, once for No and once for Yes; an untouched one does not ask at all.
    EXPECT_EQ(texts.size() - asked, c.typedStyle ? 2u : 0u);
    if (c.typedStyle) {
      EXPECT_TRUE(keptOnNo);
      EXPECT_EQ(keptStyle, CString(c.typedStyle));
      EXPECT_EQ(texts.back(), CString(u"加工单还未保存，确定放弃已输入的内容吗？"));
    }
  }
}

// After loading, the page hands the order's costs to the title bar; a user without the cost bit
// gets "0.00" for each.
TEST_F(OrderDetailPopUpE2eTest, TheLoadedOrdersCostsReachTheTitleBar) {
  // Power 2 has only the cost bit and 0 has none, so the two runs differ in nothing but that bit.
  for (const int power : {2, 0}) {
    theApp().m_currentUser.nOperatorPower = power;
    Run(0, kSeedOrder, IDCANCEL, [&](CDlgWeavingOrdSearchDetail& popUp) {
      if (power & 2) {
        // 80 pieces x (3.5 + 1.2 + 0.8) and 80 x 45.
        EXPECT_EQ(popUp.LabourCost(), CString(u"440.00"));
        EXPECT_EQ(popUp.TotalPrice(), CString(u"3600.00"));
        CString profit;
        // The material cost is not fixed by this test, so the profit is worked out from the value
        // shown: 3600 - 440 = 3160, less the material.
        profit.Format(u"%.2f", 3600.0 - 440.0 - _wtof(popUp.MaterialCost()));
        EXPECT_EQ(popUp.GrossProfit(), profit);
      } else {
        for (const CString& cost : {popUp.LabourCost(), popUp.MaterialCost(), popUp.TotalPrice(), popUp.GrossProfit()})
          EXPECT_EQ(cost, CString(u"0.00"));
      }
      // Holds for both powers, so without the bit the page's own cost fields read "0.00" as well,
      // not just the title bar's.
      EXPECT_EQ(popUp.LabourCost(), popUp.OrderPage()->m_strWagesCost) << power;
      EXPECT_EQ(popUp.MaterialCost(), popUp.OrderPage()->m_strMaterialCost) << power;
      EXPECT_EQ(popUp.TotalPrice(), popUp.OrderPage()->m_strOrderTotal) << power;
    });
  }
}

}  // namespace
