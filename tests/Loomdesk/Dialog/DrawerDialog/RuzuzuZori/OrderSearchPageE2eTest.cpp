// The order search page (function 41) opened through the real frame against loomserve with the
// 60-order test seed: paging, the page's own body, the state commands with their questions,
// dialogs and refusals, settings and jumps, a reload after an order changed elsewhere, and a
// stopped service.
#include "OrderSearchE2eFixture.h"

#include "AreaWindows.h"
#include "DBWeavingOrderRd.h"
#include "DlgWeaveOrderCheck.h"
#include "DlgWeavingOrdSearchDetail.h"
#include "TempFolder.h"
#include "XlsExportCheck.h"

#include <array>

namespace {
using namespace ordersearchtest;

class OrderSearchPageE2eTest : public OrderSearchE2eFixture {};

TEST_F(OrderSearchPageE2eTest, TheTabListsAPageAtATimeAndPagesThroughTheService) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(m_template->GetView()->GetTabLabel(0), CString(u"加工单查询"));
  // No saved settings: every date, all orders (the 60 of the test seed and the eight of the
  // program's seed), 50 a page.
  CString caption;
  page->m_btnDate.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));
  EXPECT_EQ(page->ShowOption(), 1);
  EXPECT_EQ(page->RecordCount(), kAllOrders);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 50);
  EXPECT_EQ(Text(*page, IDC_ORDER_SEARCH_PAGE), CString(u"第 1/2 页"));
  EXPECT_FALSE(Enabled(*page, IDC_ORDER_SEARCH_PREV));
  EXPECT_TRUE(Enabled(*page, IDC_ORDER_SEARCH_NEXT));
  EXPECT_TRUE(page->IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*m_frame, "order_search_list");

  Click(*page, IDC_ORDER_SEARCH_NEXT);
  EXPECT_EQ(Text(*page, IDC_ORDER_SEARCH_PAGE), CString(u"第 2/2 页"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), kAllOrders - 50);
  EXPECT_FALSE(Enabled(*page, IDC_ORDER_SEARCH_NEXT));
  // Past the end: the first page.
  page->QueryOrders(5);
  EXPECT_EQ(page->CurrentPage(), 1);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 50);
  // 上一页 on the first page still asks again.
  Click(*page, IDC_ORDER_SEARCH_PREV);
  EXPECT_EQ(page->CurrentPage(), 1);
  // Nothing found: one empty page, no way on.
  SearchSeed(*page, u"没有这样的单");
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), 0);
  EXPECT_EQ(Text(*page, IDC_ORDER_SEARCH_PAGE), CString(u"第 1/1 页"));
  EXPECT_FALSE(Enabled(*page, IDC_ORDER_SEARCH_PREV));
  EXPECT_FALSE(Enabled(*page, IDC_ORDER_SEARCH_NEXT));
  EXPECT_EQ(m_responder.Shown().size(), 0u);
}

TEST_F(OrderSearchPageE2eTest, ThePageBuildsItsBodyFromItsControls) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->m_editSearch.SetWindowText(u"A01");
  CWeavSearchPageInfo info;
  info.nSize = page->GetGridPanel()->GetPageRows();
  page->BuildPageInfo(info);
  info.nDefaultSortType = page->SortOrder();
  CString body;
  info.ToRequestBody(body);
  EXPECT_EQ(body, CString(u"{\"nInvalid\":0,\"nFinished\":0,\"nPage\":1,\"nSize\":50,\"nShowAll\":1,\"cUCode\":"
                          u"\"DEMO01\",\"startDate\":\"\",\"endDate\":\"\",\"nDefaultSortType\":0,\"nFilterDateType\":"
                          u"0,\"fuzzymatchMap\":{},\"sortMap\":{},\"exactMatchMap\":{},\"searchBarMap\":{\"cCusName\":"
                          u"\"A01\",\"cKuanhao\":\"A01\",\"cPihao\":\"A01\",\"cWeaveOrder\":\"A01\"},\"statisticsMap\":"
                          u"{}}"));
  // The show options toggle back to none.
  page->SendMessage(WM_COMMAND, ID_ORDER_SHOW_VOID, 0);
  EXPECT_EQ(page->ShowOption(), 3);
  SearchSeed(*page);
  for (int i = 0; i < page->Orders().GetCount(); ++i)
    EXPECT_NE(static_cast<const CDBViewWeavingOrderData*>(page->Orders().GetAtIndex(i))->bInvalid, 0);
  page->SendMessage(WM_COMMAND, ID_ORDER_SHOW_VOID, 0);
  EXPECT_EQ(page->ShowOption(), 0);
}

TEST_F(OrderSearchPageE2eTest, EachStateCommandShowsTheNewStateInTheRequeriedRow) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, kPlainOrder);
  using State = int (*)(const CDBViewWeavingOrderData&);
  const struct {
    const char* name;
    UINT command;
    std::function<void(loom::ui::testing::ModalResponder&)> answer;
    const char16_t* tip;
    State state;
    int expected;
  } cases[] = {
      {"audit", ID_ORDER_AUDIT, [](auto& r) { r.AnswerMessageBox(IDYES); }, u"审核成功！",
       [](const auto& o) { return o.isChecked; }, 1},
      {"audit taken back", ID_ORDER_UNAUDIT, [](auto& r) { r.AnswerMessageBox(IDYES); }, u"取消审核成功！",
       [](const auto& o) { return o.isChecked; }, 0},
      {"urgent, level 2", ID_ORDER_URGENT,
       [](auto& r) {
         r.AnswerDialog(u"CDlgSetJiaJi", IDOK, [](CWnd& dialog) {
           dynamic_cast<CComboBox*>(dialog.GetDlgItem(IDC_JIAJI_LEVEL))->SetCurSel(1);
           dialog.SetDlgItemText(IDC_JIAJI_MEMO, u" 赶货 ");
           return 0;
         });
       },
       u"加急成功！", [](const auto& o) { return o.nJiaJi; }, 2},
      {"urgency taken back", ID_ORDER_UNURGENT, [](auto&) {}, u"取消加急成功！", [](const auto& o) { return o.nJiaJi; },
       0},
      {"lock", ID_ORDER_LOCK,
       [](auto& r) {
         r.AnswerDialog(u"CDlgSetLock", IDOK, [](CWnd& dialog) {
           dialog.SetDlgItemText(IDC_LOCK_MEMO, u"待客户确认");
           return 0;
         });
       },
       u"锁定成功！", [](const auto& o) { return o.nLock; }, 1},
      {"unlock", ID_ORDER_UNLOCK, [](auto&) {}, u"取消锁定成功！", [](const auto& o) { return o.nLock; }, 0},
      {"void", ID_ORDER_VOID, [](auto& r) { r.AnswerMessageBox(IDYES); }, u"作废成功！",
       [](const auto& o) { return o.bInvalid; }, 1},
      {"void taken back", ID_ORDER_UNVOID, [](auto& r) { r.AnswerMessageBox(IDYES); }, u"取消作废成功！",
       [](const auto& o) { return o.bInvalid; }, 0},
      {"finish on a day", ID_ORDER_FINISH,
       [](auto& r) {
         // One row below 100 %: the progress question, then the date.
         r.AnswerMessageBox(IDYES).AnswerDialog(u"CDlgSetFinishedTime", IDOK, [](CWnd& dialog) {
           loom::ui::testing::SaveScreenshot(dialog, "order_search_finish_date");
           return 0;
         });
       },
       u"设置完结成功！", [](const auto& o) { return o.isFinished; }, 1},
      {"finish taken back", ID_ORDER_UNFINISH, [](auto&) {}, u"取消完结成功！",
       [](const auto& o) { return o.isFinished; }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_GE(Select(*page, kPlainOrder), 0);
    c.answer(m_responder);
    page->SendMessage(WM_COMMAND, c.command, 0);
    EXPECT_EQ(m_responder.Pending(), 0u);
    EXPECT_EQ(LastTip(), CString(c.tip));
    const CDBViewWeavingOrderData* order = Order(*page, kPlainOrder);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(c.state(*order), c.expected);
  }
}

TEST_F(OrderSearchPageE2eTest, AFailedOrderCheckCountShowsItsReasonAndKeepsTheList) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // Due within a week: some of the seed's orders.
  CString rules = CDlgWeaveOrderCheck::BuildConditionText(std::array{0, 0, 0, 1}.data(), std::array{3, 7, 3, 7}.data());
  page->SendMessage(UM_ORDERCHECK_FILTER, 0, reinterpret_cast<LPARAM>(&rules));
  ASSERT_TRUE(page->IsCheckMode());
  const int found = page->RecordCount(), rows = page->GetGridPanel()->GetDataRowCount();
  ASSERT_GT(found, 0);
  ASSERT_GT(rows, 0);
  const CString pageText = Text(*page, IDC_ORDER_SEARCH_PAGE);
  std::unique_ptr<CStandardResult> armed(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/mgn/get/ordercheck/count") + HttpQueryParam(u"mesg", u"检查条件无效"), TRUE,
      CString()));
  ASSERT_TRUE(armed && armed->IsSuccess());
  page->QueryOrderCheck(1);
  EXPECT_EQ(LastTip(), CString(u"检查条件无效"));
  EXPECT_EQ(page->RecordCount(), found);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), rows);
  EXPECT_EQ(Text(*page, IDC_ORDER_SEARCH_PAGE), pageText);
  // The next check counts again.
  page->QueryOrderCheck(1);
  EXPECT_EQ(page->RecordCount(), found);
}

TEST_F(OrderSearchPageE2eTest, RefusalsCancelsAndEmptySelectionsSendNothing) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, kPlainOrder);
  // The service refuses the lock: its reason follows the failure text, and the row keeps its state.
  std::unique_ptr<CStandardResult> armed(HttpGetResult(
      u"/basic/test/next/reply", HttpQueryParam(u"path", u"/order/mgn/lock") + HttpQueryParam(u"mesg", u"订单已发货"),
      TRUE, CString()));
  ASSERT_TRUE(armed && armed->IsSuccess());
  ASSERT_GE(Select(*page, kPlainOrder), 0);
  m_responder.AnswerDialog(u"CDlgSetLock", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_LOCK_MEMO, u"待确认");
    return 0;
  });
  page->SendMessage(WM_COMMAND, ID_ORDER_LOCK, 0);
  EXPECT_EQ(LastTip().Left(5), CString(u"锁定失败："));
  EXPECT_NE(LastTip().Find(u"订单已发货"), -1);
  EXPECT_EQ(Order(*page, kPlainOrder)->nLock, 0);

  // A cancelled date dialog sends nothing.
  ASSERT_GE(Select(*page, kPlainOrder), 0);
  m_responder.AnswerMessageBox(IDYES).AnswerDialog(u"CDlgSetFinishedTime", IDCANCEL);
  page->SendMessage(WM_COMMAND, ID_ORDER_FINISH, 0);
  page->QueryOrders(1);
  EXPECT_EQ(Order(*page, kPlainOrder)->isFinished, 0);
  // A blank lock reason is refused by the dialog itself, which then is cancelled.
  ASSERT_GE(Select(*page, kPlainOrder), 0);
  m_responder.AnswerDialog(u"CDlgSetLock", IDOK, [](CWnd& dialog) {
    dialog.SetDlgItemText(IDC_LOCK_MEMO, u"   ");
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    EXPECT_EQ(LastTip(), CString(u"锁定原因不能为空，请填写"));
    return IDCANCEL;
  });
  page->SendMessage(WM_COMMAND, ID_ORDER_LOCK, 0);
  EXPECT_EQ(Order(*page, kPlainOrder)->nLock, 0);

  // Nothing found, nothing selected: the commands say so and send nothing.
  const int asked = m_responder.Count(loom::ui::ModalKind::MessageBox);
  SearchSeed(*page, u"没有这样的单");
  page->SendMessage(WM_COMMAND, ID_ORDER_UNFINISH, 0);
  EXPECT_EQ(LastTip(), CString(u"请先选择加工单！"));
  page->SendMessage(WM_COMMAND, ID_ORDER_AUDIT, 0);
  EXPECT_EQ(LastTip(), CString(u"请选中加工单！"));
  page->SendMessage(WM_COMMAND, ID_ORDER_LOCK, 0);
  EXPECT_EQ(LastTip(), CString(u"请先选择加工单！"));
  Click(*page, IDC_ORDER_SEARCH_VOID);
  EXPECT_EQ(LastTip(), CString(u"请先选择需要作废的加工单"));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), asked);
}

TEST_F(OrderSearchPageE2eTest, WithoutTheVoidRightTheButtonIsHiddenAndRefuses) {
  // The seeded clerk's role holds the search page but not 作废 (97).
  CDlgWeavingOrderSearch* page = OpenPage(u"wenyuan");
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(theApp().m_currentUser.HasPermission(97));
  EXPECT_FALSE(page->GetDlgItem(IDC_ORDER_SEARCH_VOID)->IsWindowVisible());
  CDlgBCGGrid* grid = page->GetGridPanel();
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(grid->GetTableAttrFromGrid(attr));
  attr.isMultiRowSelect = 1;
  grid->SetTableAttrEx(attr, 2);
  SearchSeed(*page, kPlainOrder);
  ASSERT_EQ(grid->GetDataRowCount(), 1);
  std::vector<int> first = {0};
  grid->SetCheckedRows(first, TRUE);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ORDER_SEARCH_VOID, BN_CLICKED), 0);
  EXPECT_EQ(LastTip(), CString(u"越权操作！"));
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), 0);
  page->QueryOrders(1);
  EXPECT_FALSE(Order(*page, kPlainOrder)->bInvalid);
}

TEST_F(OrderSearchPageE2eTest, LiteModeTakesFieldSettingsIntoTheStyleItShows) {
  theApp().m_bLiteMode = TRUE;
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TableKey(), CString(u"XmlConfigWeavingOrderSearch_ForBF"));
  {
    CDBGridFieldSetList list;
    ASSERT_TRUE(list.RequestListByIndex(0));
    CDBGridFieldSet* setting = list.FindByFieldName(u"cSalesCode");
    ASSERT_NE(setting, nullptr);
    setting->ShowName = u"销售单号（精简）";
    ASSERT_TRUE(list.RequestUpdate());
  }
  EXPECT_EQ(page->SendMessage(UM_GRID_FIELDS_CHANGED, 0, 0), 1);
  tag_GridCtrl_TableAtrri shown, stored;
  ASSERT_TRUE(page->GetGridPanel()->GetTableAttrFromGrid(shown));
  EXPECT_EQ(shown.mapColumns.at(u"cSalesCode").strColShowName, CString(u"销售单号（精简）"));
  // The lite style keeps its own two columns and the new caption.
  CGridCtrlTableAttributeOp::GetInstance()->GetTableAttr(u"XmlConfigWeavingOrderSearch_ForBF", &stored);
  EXPECT_EQ(stored.mapColumns.at(u"cSalesCode").strColShowName, CString(u"销售单号（精简）"));
  EXPECT_EQ(stored.mapColumns.count(u"cImportStyle"), 1u);
  ASSERT_TRUE(HttpPost(u"/basic/grid/field/reset", CString(), CString(), TRUE));
}

TEST_F(OrderSearchPageE2eTest, CheckedRowsAreFinishedAndVoidedTogether) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid* grid = page->GetGridPanel();
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(grid->GetTableAttrFromGrid(attr));
  attr.isMultiRowSelect = 1;  // check boxes
  grid->SetTableAttrEx(attr, 2);
  SearchSeed(*page, u"SO0002");  // SO00020 .. SO00029
  ASSERT_GE(grid->GetDataRowCount(), 4);

  // Three rows below 100 %: the progress question once, not the many-rows one; No sends nothing.
  std::vector<int> three = {0, 1, 2};
  grid->SetCheckedRows(three, TRUE);
  m_responder.AnswerMessageBox(IDNO);
  page->SendMessage(WM_COMMAND, ID_ORDER_FINISH, 0);
  EXPECT_EQ(m_responder.MessageTexts(), std::vector<CString>{u"选中的加工单中有生产进度未达到100%，确认全部完结?"});

  // The page button asks with the number of checked rows.
  std::vector<int> four = {0, 1, 2, 3};
  grid->SetCheckedRows(four, TRUE);
  m_responder.AnswerMessageBox(IDNO);
  Click(*page, IDC_ORDER_SEARCH_VOID);
  ASSERT_EQ(m_responder.MessageTexts().size(), 2u);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"是否作废选中的4条数据"));
  page->QueryOrders(1);
  for (int i = 0; i < page->Orders().GetCount(); ++i)
    EXPECT_EQ(static_cast<const CDBViewWeavingOrderData*>(page->Orders().GetAtIndex(i))->bInvalid,
              static_cast<const CDBViewWeavingOrderData*>(page->Orders().GetAtIndex(i))->cWeaveOrder == u"SO00027");
}

TEST_F(OrderSearchPageE2eTest, SettingsGoToTheUserIniOfTheDataRootAlsoBeforeItsFolderExists) {
  EXPECT_EQ(DiskPath(OrderSearchIniPath()), DiskPath(m_data->UserFile("Loomdesk.ini")));
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  page->SendMessage(WM_COMMAND, ID_ORDER_SHOW_PRODUCING, 0);
  // A fresh user folder: "用户文件\订单" is not there yet when the page closes.
  std::filesystem::remove_all(m_data->UserFolder());
  ClosePage();
  CString text;
  ReadIniString(kOrderSearchSection, u"SHOWTYPE", text, m_data->UserFile("Loomdesk.ini"));
  EXPECT_EQ(text, CString(u"2"));
}

TEST_F(OrderSearchPageE2eTest, SettingsSurviveARestartAndJumpsPresetTheQuery) {
  {
    CDlgWeavingOrderSearch* page = OpenPage();
    ASSERT_NE(page, nullptr);
    page->SendMessage(WM_COMMAND, ID_ORDER_SHOW_PRODUCING, 0);
    EXPECT_EQ(page->ShowOption(), 2);
    ClosePage();
  }
  const CString ini = OrderSearchIniPath();
  CString text;
  ReadIniString(kOrderSearchSection, u"SHOWTYPE", text, ini);
  EXPECT_EQ(text, CString(u"2"));
  // A start without an end: every date.
  WriteIniString(kOrderSearchSection, u"DATACTRL_TYPE", u"本月", ini);
  WriteIniString(kOrderSearchSection, u"DATACTRL_START", u"2026-12-01", ini);
  WriteIniString(kOrderSearchSection, u"DATACTRL_END", u"", ini);
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->ShowOption(), 2);
  CString caption;
  page->m_btnDate.GetWindowText(caption);
  EXPECT_EQ(caption, CString(u"全部"));

  // Jump 6: one customer's orders over every date, in the filter bar the style shows.
  tag_GridCtrl_TableAtrri attr;
  ASSERT_TRUE(page->GetGridPanel()->GetTableAttrFromGrid(attr));
  attr.isShowSortBar = 1;  // the filter bar
  page->GetGridPanel()->SetTableAttrEx(attr, 2);
  page->QueryOrders(1);
  tagOrderSearchJump customer;
  customer.nKind = 6;
  customer.strText2 = u"KH002";
  page->SendMessage(UM_PAGE_JUMP, reinterpret_cast<WPARAM>(&customer), 0);
  ASSERT_GT(page->Orders().GetCount(), 0);
  for (int i = 0; i < page->Orders().GetCount(); ++i)
    EXPECT_EQ(static_cast<const CDBViewWeavingOrderData*>(page->Orders().GetAtIndex(i))->cCusCode, CString(u"KH002"));
  std::map<CString, CString> bar;
  page->GetGridPanel()->SaveFilterBarTexts(bar);
  EXPECT_EQ(bar[u"cCusCode"], CString(u"KH002"));
}

TEST_F(OrderSearchPageE2eTest, MainPicturesComeIntoTheLibraryOnce) {
  const CString picture = GetModuleFolderPath(u"用户文件\\订单\\发织单库\\SO00002\\图片文件\\SO00002.png");
  std::filesystem::remove(DiskPath(picture));
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, u"SO0000");  // SO00001 .. SO00009: the even ones have a picture
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PendingDownloads() == 0; }));
  page->WaitForDownloads();
  ASSERT_TRUE(std::filesystem::exists(DiskPath(picture)));
  const int row = Select(*page, u"SO00002");
  ASSERT_GE(row, 0);
  CString cell;
  page->GetGridPanel()->GetCellText(cell, row, u"cMainPic");
  EXPECT_EQ(CString(DiskPath(cell).string()), CString(DiskPath(picture).string()));
  // A copy whose digest matches is not fetched again.
  const auto written = std::filesystem::last_write_time(DiskPath(picture));
  SearchSeed(*page, u"SO0000");
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PendingDownloads() == 0; }));
  page->WaitForDownloads();
  EXPECT_EQ(std::filesystem::last_write_time(DiskPath(picture)), written);
}

TEST_F(OrderSearchPageE2eTest, CardModeShowsAPageOfCardsInTheListsPlace) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  m_responder.AnswerMenu(ID_ORDER_CARD_MODE);
  Click(*page, IDC_ORDER_SEARCH_MORE);
  ASSERT_TRUE(page->IsCardMode());
  CMyVirtualWeaveOrderSearchGridCtrl* cards = page->GetCardGrid();
  ASSERT_NE(cards, nullptr);
  EXPECT_TRUE(cards->IsWindowVisible());
  EXPECT_FALSE(page->GetGridPanel()->IsWindowVisible());
  CRect client;
  cards->GetClientRect(&client);
  const int perRow = cards->m_nCardsPerRow;
  EXPECT_EQ(page->CardOrderCount(), std::min(kAllOrders, CardPageSize(client.Height(), 200, perRow)));
  EXPECT_EQ(cards->GetColumnCount(), perRow);
  ASSERT_TRUE(loom::testing::WaitUntil([&] { return page->PendingDownloads() == 0; }));
  loom::ui::testing::SaveScreenshot(*m_frame, "order_search_cards");
  // 卡片显示设置: 款号 hidden and the picture off; the cards take the saved choice and are queried again.
  m_responder.AnswerMenu(ID_ORDER_CARD_SETTINGS);
  m_responder.AnswerDialog(u"CDlgCardGridSet", IDOK, [](CWnd& dialog) {
    auto* list = static_cast<CCheckListBox*>(dialog.GetDlgItem(IDC_CARDSET_FIELDS));
    EXPECT_EQ(list->GetCount(), 5);
    list->SetCheck(0, 0);
    dialog.CheckDlgButton(IDC_CARDSET_PICTURE, BST_UNCHECKED);
    return 0;
  });
  Click(*page, IDC_ORDER_SEARCH_MORE);
  const WeaveOrderCardSettings& shown = cards->GetCardSettings();
  EXPECT_EQ(shown.vecShowFields, (std::vector<CString>{u"cPihao", u"cCusName", u"nTotalQuantity", u"dJiaohuoDate"}));
  EXPECT_FALSE(shown.bShowPicture);
  EXPECT_EQ(GetCardCtrlTableAttri().LoadCardAttr(u"XML_CARD_WEAVINGORDERSEARCH").ShownFieldIds(), shown.vecShowFields);
  EXPECT_EQ(page->CardOrderCount(), std::min(kAllOrders, CardPageSize(client.Height(), 200, perRow)));
  // Back to the list.
  m_responder.AnswerMenu(ID_ORDER_CARD_MODE);
  Click(*page, IDC_ORDER_SEARCH_MORE);
  EXPECT_FALSE(page->IsCardMode());
  EXPECT_TRUE(page->GetGridPanel()->IsWindowVisible());
}

TEST_F(OrderSearchPageE2eTest, TheOrderCheckFilterKeepsPagingInCheckMode) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  // 加工单检查 (更多) makes its window once, beside the page and aimed at it.
  for (int round = 0; round < 2; ++round) {
    m_responder.AnswerMenu(ID_ORDER_CHECK_RULES);
    Click(*page, IDC_ORDER_SEARCH_MORE);
  }
  CDlgWeaveOrderCheck* check = page->GetOrderCheck();
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->IsWindowVisible());
  EXPECT_EQ(check->m_pOwnerPage, page);
  EXPECT_EQ(check->GetParent(), page);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::PopupMenu), 2);
  const CString empty;
  page->SendMessage(UM_ORDERCHECK_FILTER, 0, reinterpret_cast<LPARAM>(&empty));
  EXPECT_FALSE(page->IsCheckMode());
  // Due within seven days: the seed's orders due in two days that are neither void nor finished.
  const CString rules =
      u"\"bunfinished\":0,\"unfinishedDay\":3,\"bunshipped\":0,\"unshippeDay\":7,\"bstagnant\":0,"
      u"\"stagnantDay\":3,\"bdelivery\":1,\"deliveryDay\":7";
  page->SendMessage(UM_ORDERCHECK_FILTER, 0, reinterpret_cast<LPARAM>(&rules));
  ASSERT_TRUE(page->IsCheckMode());
  const int checked = page->RecordCount();
  EXPECT_GT(checked, 0);
  EXPECT_LT(checked, kAllOrders);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), checked);
  // 查询 runs the normal query; paging afterwards is the order check's again.
  Click(*page, IDC_ORDER_SEARCH_QUERY);
  EXPECT_EQ(page->RecordCount(), kAllOrders);
  Click(*page, IDC_ORDER_SEARCH_NEXT);
  EXPECT_TRUE(page->IsCheckMode());
  EXPECT_EQ(page->RecordCount(), checked);
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), checked);
}

// The orders-changed flag (set when an order's detail pop-up on the home page closes with OK)
// reloads the list on the next visit to the tab, once; a reload that fails keeps it.
TEST_F(OrderSearchPageE2eTest, ComingBackAfterAnOrderChangedElsewhereReloadsTheListOnce) {
  OrdersChangedFlag() = FALSE;
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  SearchSeed(*page, kPlainOrder);
  const CDBViewWeavingOrderData* shown = Order(*page, kPlainOrder);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->nLock, 0);
  // Locks or unlocks the order behind the page's back.
  auto setLock = [id = shown->ID](bool lock) {
    tagOrderBatchParam param;
    param.cucode = theApp().g_factoryCode;
    param.ids = {id};
    param.cmemo = u"待客户确认";
    CString reply;
    using Command = CDBWeavingOrderRd::StateCommand;
    return CDBWeavingOrderRd::RequestStateCommand(lock ? Command::Lock : Command::Unlock, param.ToJson(), &reply);
  };
  auto shownLock = [&] {
    const CDBViewWeavingOrderData* order = Order(*page, kPlainOrder);
    return order ? order->nLock : -1;
  };

  ASSERT_TRUE(setLock(true));
  page->SendMessage(UM_TAB_ACTIVATED);
  EXPECT_EQ(shownLock(), 0) << "no flag: the page keeps its rows";

  OrdersChangedFlag() = TRUE;
  page->SendMessage(UM_TAB_ACTIVATED);
  EXPECT_EQ(shownLock(), 1);
  EXPECT_FALSE(OrdersChangedFlag());
  ASSERT_TRUE(setLock(false));
  page->SendMessage(UM_TAB_ACTIVATED);
  EXPECT_EQ(shownLock(), 1) << "the flag serves one reload";

  OrdersChangedFlag() = TRUE;
  Server().Stop();
  page->SendMessage(UM_TAB_ACTIVATED);
  EXPECT_EQ(LastTip(), CString(u"网络异常！"));
  EXPECT_TRUE(OrdersChangedFlag()) << "the next visit tries again";
  EXPECT_EQ(shownLock(), 1);
  Server().Restart();
  OrdersChangedFlag() = FALSE;
}

// Last: it stops the suite's service.
TEST_F(OrderSearchPageE2eTest, AStoppedServiceKeepsTheRowsAndSaysSo) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  const int rows = page->GetGridPanel()->GetDataRowCount();
  ASSERT_GT(rows, 0);
  Server().Stop();
  Click(*page, IDC_ORDER_SEARCH_QUERY);
  EXPECT_EQ(LastTip(), CString(u"网络异常！"));
  EXPECT_EQ(page->GetGridPanel()->GetDataRowCount(), rows);
  Server().Restart();
}

}  // namespace

namespace {
using namespace ordersearchtest;

class OrderSearchExportE2eTest : public OrderSearchE2eFixture {};

// 导出Excel of the order list: counts and prices are number cells with the grid's decimals, the
// state badges their words, the texts text, the captions without their trailing blanks.
TEST_F(OrderSearchExportE2eTest, TheExportHoldsNumbersAsNumbersAndTheBadgesAsTheirWords) {
  CDlgWeavingOrderSearch* page = OpenPage();
  ASSERT_NE(page, nullptr);
  CDlgBCGGrid& panel = *page->GetGridPanel();
  ASSERT_GT(panel.GetDataRowCount(), 0);
  panel.CheckAllRows(TRUE, FALSE);
  const TempFolder folder;  // the export and its read-back script, removed with it
  const std::filesystem::path file = folder.Disk("export.xls");
  const xlsexport::Sheet sheet = xlsexport::Export(panel, m_responder, file);
  const xlsexport::Kinds kinds = xlsexport::CheckAgainstGrid(panel, sheet);
  // Every kind of column the list shows.
  std::map<std::string, int> met;
  for (const auto& [caption, kind] : kinds) ++met[kind];
  EXPECT_GT(met["number 0"], 0);
  EXPECT_GT(met["number 0.00"], 0);
  EXPECT_GT(met["text"], 0);
  EXPECT_EQ(met["badge"], 1);
  EXPECT_EQ(kinds.count("承制日期"), 1u) << "the caption's blank is trimmed";
  // A badge shown in the grid is in the file.
  bool someBadge = false;
  for (size_t r = 1; r < sheet.size(); ++r)
    for (size_t c = 0; c < sheet[r].size(); ++c)
      if (sheet[0][c].value == "加工单状态" && !sheet[r][c].value.empty()) someBadge = true;
  EXPECT_TRUE(someBadge);
}

}  // namespace
