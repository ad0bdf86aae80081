// 物料管理 through function 46: its tabs by the user's rights, switches that respect them, the
// page jumps of other pages, the current order handed to the pages, the saved field settings
// reaching every page, and its layout.
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "Base64.h"
#include "DBRoleScheme.h"
#include "DlgFuliaoRkOrCk.h"
#include "DlgYarnRKorCK.h"
#include "DlgYarnRecipientsAndReturnRecordSearch.h"
#include "DlgYarnRkAndCkRecordSearch.h"
#include "DlgYarnSale.h"
#include "DlgYarnSaleSearch.h"
#include "DlgYarnStockRecordSearch.h"
#include "PageMessages.h"
#include "RegisteredMessages.h"
#include "YarnMgnE2eFixture.h"

namespace {

// The order is that of Host::Page, so a tab's position among all ten is also its index here; the
// switch test relies on that. A new or moved page has to change both.
const std::vector<CString> kAllTabs = {u"原料出入库", u"原料领用",     u"原料库存", u"出入库记录", u"领用/退回记录",
                                       u"辅料出入库", u"辅料库存查询", u"损耗率",   u"纱线销售",   u"纱线销售记录"};

using Host = CDlgTabYarnMgn;

class YarnMgnHostE2eTest : public YarnMgnE2eTest {};

TEST_F(YarnMgnHostE2eTest, AnAdministratorSeesAllTenTabsAndTheFirstIsActive) {
  Host* host = OpenHost();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(Captions(*host), kAllTabs);
  EXPECT_EQ(host->GetTabs().GetActiveTab(), 0);
  // The pages are expected to have windows as soon as the host is open, although only the first
  // has been active so far.
  for (int page = 0; page < Host::kPageCount; ++page)
    EXPECT_NE(host->GetPage(static_cast<Host::Page>(page))->GetSafeHwnd(), nullptr) << page;
  // The order box and label wait for a current order.
  EXPECT_FALSE(host->GetUseOrderBox().IsWindowVisible());
  EXPECT_FALSE(host->GetOrderLabel().IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_material_page");
}

// The seed's role 领料员 holds 领用 (17), stock (19), loss rate (20) and the accessories (77, 78),
// not 出入库 (16), 出入库记录 (108), 纱线销售 (109, 110) nor 删除 (119).
TEST_F(YarnMgnHostE2eTest, ARightMissingLeavesItsTabOutAndASwitchToItChangesNothing) {
  // The user has to exist in the service before OpenHost logs in as him. HttpPostGetResult hands
  // over a result that the caller owns, hence the unique_ptr.
  std::unique_ptr<CStandardResult> added(HttpPostGetResult(
      u"/basic/user/insert",
      u"{\"cUserID\":\"lingliao\",\"cUserName\":\"王领料\",\"cUserDuty\":\"领料员\",\"cPermissionScheme\":\"领料员\","
      u"\"iCanLogin\":0,\"isManager\":0,\"nLevel\":0}",
      CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  Host* host = OpenHost(u"lingliao");
  ASSERT_NE(host, nullptr);
  // Positions in this shorter strip differ from those among all ten: 领用/退回记录 is index 2 here but
  // position 4 for UM_SWITCH_TAB.
  EXPECT_EQ(Captions(*host), (std::vector<CString>{u"原料领用", u"原料库存", u"领用/退回记录", u"辅料出入库",
                                                   u"辅料库存查询", u"损耗率"}));
  EXPECT_EQ(ActiveCaption(*host), CString(u"原料领用"));
  // Starting from the third tab tells a refused switch, which stays put, from one that falls back
  // to the first tab.
  host->GetTabs().SetActiveTab(2);
  // Among all ten, 0 is 原料出入库 and 3 is 出入库记录, both left out for this role. Read as indexes of the
  // visible strip they would be 原料领用 and 辅料出入库, which the user may open.
  for (int position : {0, 3}) {
    SCOPED_TRACE(position);
    // Old tips go first, so the one read below comes from this switch.
    CloseTips();
    host->SendMessage(UM_SWITCH_TAB, static_cast<WPARAM>(position), 0);
    EXPECT_EQ(LastTip(), CString(u"无此功能权限！"));
    EXPECT_EQ(ActiveCaption(*host), CString(u"领用/退回记录"));
  }
  // A page the user holds opens by its position among all ten.
  host->SendMessage(UM_SWITCH_TAB, 7, 0);
  EXPECT_EQ(ActiveCaption(*host), CString(u"损耗率"));
}

// A user granted only 纱线库存查询 (19) sees that tab alone, its 删除库存 (123) and 修改缸号 (124)
// disabled and no 生产库存预警 (21); the other pages do not open, and a save the service refuses
// for a missing right reads in the program's words.
TEST_F(YarnMgnHostE2eTest, AUserGrantedOnlyTheYarnStockSeesOnlyThat) {
  // A role scheme is made in three steps: add it by name, read the list back to learn the roleId,
  // then save its menus under that id. The user inserted further down refers to the scheme by its
  // name, so both spellings must agree.
  CDBRoleSchemeData scheme;
  scheme.roleName = u"纱线库存查询";
  scheme.cUCode = u"DEMO01";
  ASSERT_TRUE(scheme.RequestAdd());
  CDBRoleSchemeList schemes;
  schemes.RequestList();
  int roleId = -1;
  for (int i = 0; i < schemes.GetCount(); ++i)
    if (const auto* one = static_cast<const CDBRoleSchemeData*>(schemes.GetAtIndex(i));
        one->roleName == scheme.roleName)
      roleId = one->roleId;
  // The menus go as text, here the single right 19.
  ASSERT_TRUE(CDBRoleSchemeData::RequestSaveRoleMenus(roleId, u"19"));
  // The password is sent as Base64 text, while the login further down takes it plain, so both
  // places must hold the same words.
  std::unique_ptr<CStandardResult> added(
      HttpPostGetResult(u"/basic/user/insert",
                        u"{\"cUserID\":\"kucun\",\"cUserName\":\"查库存\",\"cUserDuty\":\"仓管\",\"cPermissionScheme\":"
                        u"\"纱线库存查询\",\"iCanLogin\":1,\"cPassword\":\"" +
                            CBase64::EncodeText(u"Stock-Only1") + u"\",\"isManager\":0,\"nLevel\":0}",
                        CString(), TRUE));
  ASSERT_TRUE(added && added->IsSuccess());
  Host* host = OpenHost(u"kucun");
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(Captions(*host), std::vector<CString>{u"原料库存"});
  // Kind 6 leads to the stock page, the one page this user holds, so the jump succeeds where the
  // switches below are refused.
  Jump(*host, 6);
  EXPECT_EQ(host->GetActivePage(), Host::kStock);
  loom::testing::PumpEvents();
  CDlgYarnStockRecordSearch* stock = host->GetStockPage();
  ASSERT_NE(stock, nullptr);
  // A missing right shows in two ways on this page: the delete and lot buttons are disabled, while
  // the warning button is hidden altogether.
  EXPECT_FALSE(stock->GetDlgItem(IDC_YARN_STOCK_DELETE)->IsWindowEnabled());
  EXPECT_FALSE(stock->GetDlgItem(IDC_YARN_STOCK_MODIFY_LOT)->IsWindowEnabled());
  EXPECT_FALSE(stock->GetDlgItem(IDC_YARN_STOCK_WARNING)->IsWindowVisible());
  for (int position : {4, 5, 6, 8, 9}) {
    SCOPED_TRACE(position);
    CloseTips();
    host->SendMessage(UM_SWITCH_TAB, static_cast<WPARAM>(position), 0);
    EXPECT_EQ(LastTip(), CString(u"无此功能权限！"));
    EXPECT_EQ(host->GetActivePage(), Host::kStock);
  }
  loom::ui::testing::SaveScreenshot(*m_frame, "yarn_material_page_stock_only");
  // The service refuses an accessory movement of this user: "无权执行此操作", not its own text.
  ASSERT_TRUE(httpstest::LoginThroughRequestLayer("kucun", "Stock-Only1"));
  // The login just before makes kucun the user of this request. The refusal must read the same in
  // the returned result and in the last reply status.
  std::unique_ptr<CStandardResult> refused(HttpPostGetResult(u"/basic/material/add/record", u"", u"", TRUE));
  ASSERT_NE(refused, nullptr);
  EXPECT_FALSE(refused->IsSuccess());
  EXPECT_EQ(refused->mesg, CString(u"无权执行此操作"));
  EXPECT_EQ(HttpLastReplyStatus().strMesg, CString(u"无权执行此操作"));
}

TEST_F(YarnMgnHostE2eTest, SwitchesGoToThePageOfThePositionAndTenOrMoreDoNothing) {
  Host* host = OpenHost();
  ASSERT_NE(host, nullptr);
  for (int position = 0; position < Host::kPageCount; ++position) {
    host->SendMessage(UM_SWITCH_TAB, static_cast<WPARAM>(position), 0);
    // The caption and the page number are checked separately, since the strip and the active page
    // could otherwise disagree unnoticed.
    EXPECT_EQ(ActiveCaption(*host), kAllTabs[static_cast<size_t>(position)]) << position;
    EXPECT_EQ(host->GetActivePage(), position);
  }
  // The loop above ends on position 9, so 纱线销售记录 must still be active after 10, 11 and 200.
  for (int beyond : {10, 11, 200}) {
    host->SendMessage(UM_SWITCH_TAB, static_cast<WPARAM>(beyond), 0);
    EXPECT_EQ(ActiveCaption(*host), kAllTabs.back()) << beyond;
  }
  // A position out of range is passed over silently, unlike a missing right, which raises 无此功能权限！.
  EXPECT_TRUE(TipTexts().empty());
  // The issue page's two buttons post theirs.
  host->ShowPage(Host::kIssueReturn);
  loom::testing::PumpEvents();
  // Click pumps the event queue, so the posted switch has been handled by the time the caption is
  // read. The issue page is shown again before the second button because the first one leaves it.
  Click(*host->GetIssuePage(), IDC_YARNREC_STOCK);
  EXPECT_EQ(ActiveCaption(*host), CString(u"原料库存"));
  host->ShowPage(Host::kIssueReturn);
  Click(*host->GetIssuePage(), IDC_YARNREC_RECORDS);
  EXPECT_EQ(ActiveCaption(*host), CString(u"领用/退回记录"));
}

TEST_F(YarnMgnHostE2eTest, PageJumpsShowTheirPageAndCallItAsTheKindSays) {
  // The calls column is what the target page's placeholder should have logged; a page without a
  // placeholder is only checked for being active. For kind 4, number 1 expects ShowType(1, 1) and
  // number 2 ShowType(1, 0), while 0 just shows the page.
  const struct {
    int kind;
    int number;
    const char16_t* text;
    Host::Page page;
    std::vector<CString> calls;
  } cases[] = {
      {2, 1, u"张三", Host::kLossRate, {u"ShowView(1, 张三)"}},
      {2, 3, u"张三", Host::kLossRate, {}},
      {3, 0, u"", Host::kStockInOut, {}},
      {4, 0, u"", Host::kIssueReturnRecords, {}},
      {4, 1, u"", Host::kIssueReturnRecords, {u"ShowType(1, 1)"}},
      {4, 2, u"", Host::kIssueReturnRecords, {u"ShowType(1, 0)"}},
      {5, 0, u"", Host::kStock, {}},
      {6, 0, u"", Host::kStock, {}},
      {7, 0, u"", Host::kStock, {}},  // the stock list opens its warning (logged as left out)
      {8, 0, u"", Host::kIssueReturn, {}},
      {9, 0, u"", Host::kAccessoryInOut, {}},
      {10, 0, u"", Host::kAccessoryStock, {}},
      {11, 0, u"恒丰", Host::kInOutRecords, {}},
      {12, 0, u"", Host::kSale, {}},
      {13, 0, u"", Host::kSaleRecords, {}},
  };
  Host* host = OpenHost();
  ASSERT_NE(host, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " number " << c.number);
    host->SendMessage(UM_PAGE_OPEN_PARAM, 0, 0);  // a null jump: nothing
    // Another page is shown first, so the jump really has to switch. The start is 原料出入库, except
    // for the row that jumps there, which starts from 纱线销售记录.
    host->ShowPage(c.page == Host::kStockInOut ? Host::kSaleRecords : Host::kStockInOut);
    // Clearing comes after ShowPage and before the jump, so a call logged by an earlier row of the
    // same page cannot be counted again.
    if (CDlgYarnPagePlaceholder* page = host->GetPlaceholder(c.page)) page->ClearCalls();
    Jump(*host, c.kind, c.text, c.number);
    EXPECT_EQ(host->GetActivePage(), c.page);
    if (CDlgYarnPagePlaceholder* page = host->GetPlaceholder(c.page)) {
      EXPECT_EQ(page->Calls(), c.calls);
    }
  }
  // 11 with number 1: the supplier's records of the range.
  tagPageJumpParam param;
  // Jump fills in only the kind, the first text and the number, so this case builds the parameter
  // itself. It may live on the stack because SendMessage returns only after the host has handled
  // it.
  param.nKind = 11;
  param.nNumber = 1;
  param.strText1 = u"桐乡恒丰纱线";
  param.strText2 = u"本月";
  param.dtBegin.SetDate(2026, 12, 1);
  param.dtEnd.SetDate(2026, 12, 16);
  host->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&param), 0);
  CString range;
  host->GetInOutSearch()->DateButton()->GetWindowText(range);
  // The button takes its caption from strText2 rather than spelling out the two dates.
  EXPECT_EQ(range, CString(u"本月"));
  std::map<CString, std::pair<BYTE, CString>> filters;
  host->GetInOutSearch()->Grid()->GetFilterBarTexts(filters);
  // strText1 ends up in the filter bar under the supplier column. Were that column absent,
  // operator[] would add an empty entry and the comparison would fail without crashing.
  EXPECT_EQ(filters[u"cYarnFactoryName"].second, CString(u"桐乡恒丰纱线"));
  EXPECT_NE(dynamic_cast<CDlgFuliaoRkOrCk*>(host->GetPage(Host::kAccessoryInOut)), nullptr);
}

TEST_F(YarnMgnHostE2eTest, AnotherKindSetsTheCurrentOrderAndEightPagesHearOfIt) {
  Host* host = OpenHost();
  ASSERT_NE(host, nullptr);
  // Compares what the linked pages last received, written as flag, comma, blank and text: "1,
  // JG20260001" with an order, "0, " without one. The three record searches and the stock page are
  // read here; the issue, stock in/out and sale pages keep the order in getters of their own,
  // checked after the call.
  auto expectTold = [&](const CString& arguments) {
    const std::vector<CDlgYarnRecordSearch*> searches = {host->GetInOutSearch(), host->GetIssueReturnSearch(),
                                                         host->GetSaleSearch()};
    for (CDlgYarnRecordSearch* search : searches) {
      CString linked;
      linked.Format(u"%d, %s", search->LinkedFlag(), search->LinkedText().GetString());
      EXPECT_EQ(linked, arguments);
    }
    CString stockLinked;
    stockLinked.Format(u"%d, %s", host->GetStockPage()->LinkedFlag(), host->GetStockPage()->LinkedText().GetString());
    EXPECT_EQ(stockLinked, arguments);
    // The two accessory pages are the ones left out of the broadcast, so their logs must stay
    // empty.
    for (Host::Page quiet : {Host::kAccessoryInOut, Host::kAccessoryStock})
      if (CDlgYarnPagePlaceholder* page = host->GetPlaceholder(quiet)) {
        EXPECT_TRUE(page->Calls().empty());
      }
  };
  // This empties only the placeholders' logs; the flag and text held by the search pages stay
  // until the next broadcast.
  auto clear = [&] {
    for (int page = 0; page < Host::kPageCount; ++page)
      if (auto* p = host->GetPlaceholder(static_cast<Host::Page>(page))) p->ClearCalls();
  };
  // Kind 0 opens no page of its own but carries an order number, as do 1 and 99 further down. The
  // jump shows the label and the box and ticks the box.
  Jump(*host, 0, kSeedOrder);
  CString label;
  host->GetOrderLabel().GetWindowText(label);
  EXPECT_EQ(label, CString(kSeedOrder));
  EXPECT_TRUE(host->GetUseOrderBox().IsWindowVisible());
  EXPECT_EQ(host->GetUseOrderBox().GetCheck(), BST_CHECKED);
  expectTold(CString(u"1, ") + kSeedOrder);
  EXPECT_EQ(host->GetIssuePage()->GetCurrentOrderNumber(), CString(kSeedOrder));
  EXPECT_EQ(host->GetStockInOutPage()->GetPresetOrder(), CString(kSeedOrder));
  EXPECT_EQ(host->GetSalePage()->GetPresetOrder(), CString(kSeedOrder));

  // The box cleared by the user: (0, "").
  clear();
  // SetCheck changes the tick without notifying the host, and Click sends the notification without
  // changing the tick, so both are needed, in this order.
  host->GetUseOrderBox().SetCheck(BST_UNCHECKED);
  Click(*host, IDC_YARNMGN_USE_ORDER);
  expectTold(u"0, ");
  EXPECT_TRUE(host->GetIssuePage()->GetCurrentOrderNumber().IsEmpty());
  EXPECT_TRUE(host->GetStockInOutPage()->GetPresetOrder().IsEmpty());
  EXPECT_TRUE(host->GetSalePage()->GetPresetOrder().IsEmpty());

  // An empty text hides both and broadcasts by the box's state: cleared gives (0, "") ...
  clear();
  Jump(*host, 99, CString());
  EXPECT_FALSE(host->GetUseOrderBox().IsWindowVisible());
  EXPECT_FALSE(host->GetOrderLabel().IsWindowVisible());
  expectTold(u"0, ");
  // ... and a box still ticked gives (1, "").
  Jump(*host, 1, kSeedOrder);
  clear();
  // The order jump before this one ticked the box again. An empty text hides the box but leaves
  // its tick, so the pages get flag 1 with no order.
  Jump(*host, 0, CString());
  expectTold(u"1, ");
}

TEST_F(YarnMgnHostE2eTest, SavedFieldSettingsReachEveryHostedPage) {
  Host* host = OpenHost();
  ASSERT_NE(host, nullptr);
  // The issue page makes its grids when first shown, so it is opened once; the stock page is then
  // brought forward to leave it inactive when the settings change.
  host->ShowPage(Host::kIssueReturn);
  loom::testing::PumpEvents();
  host->ShowPage(Host::kStock);
  host->SendMessage(UM_FIELD_SETTINGS_CHANGED, 0, 0);
  for (int page = 0; page < Host::kPageCount; ++page)
    if (auto* p = host->GetPlaceholder(static_cast<Host::Page>(page))) {
      // One call exactly is expected, whether or not the page is the active one.
      EXPECT_EQ(p->Calls(), std::vector<CString>{u"FieldSettingsChanged()"}) << page;
    }
  // The issue page, not the active one, answers that it applied them.
  EXPECT_EQ(host->GetIssuePage()->SendMessage(UM_FIELD_SETTINGS_CHANGED, 0, 0), 1);
}

TEST_F(YarnMgnHostE2eTest, TheStripAndThePagesAreLaidOutBelowTheOrderBox) {
  Host* host = OpenHost();
  ASSERT_NE(host, nullptr);
  // A fixed size gives the layout known room; the expected places are still computed from the
  // client area, which a border could make smaller than 1200 by 800.
  host->SetWindowPos(nullptr, 0, 0, 1200, 800, SWP_NOZORDER | SWP_NOMOVE);
  loom::testing::PumpEvents();
  CRect client;
  host->GetClientRect(&client);
  // GetWindowRect answers in screen coordinates, so the rectangle is converted to the host's
  // client area before it is compared.
  auto placed = [host](CWnd& child) {
    CRect rect;
    child.GetWindowRect(&rect);
    host->ScreenToClient(&rect);
    return rect;
  };
  const CRect tabs = placed(host->GetTabs());
  EXPECT_EQ(tabs, CRect(5, 5, client.right - 5, 5 + 27));
  // All ten pages share one rectangle, the hidden ones too. The strip ends at y 32 and the pages
  // start at 35, which leaves a gap of 3.
  for (int page = 0; page < Host::kPageCount; ++page)
    EXPECT_EQ(placed(*host->GetPage(static_cast<Host::Page>(page))), CRect(5, 35, client.right - 5, client.bottom - 5))
        << page;
  // The box and the label are tied to the right edge and lie at the height of the strip. With a
  // client width of 1200 the box spans x 1010 to 1100 and the label 1105 to 1195; both are 90 by
  // 18, the label 3 lower.
  EXPECT_EQ(placed(host->GetUseOrderBox()), CRect(client.right - 190, 8, client.right - 100, 26));
  EXPECT_EQ(placed(host->GetOrderLabel()), CRect(client.right - 95, 11, client.right - 5, 29));
}

}  // namespace
