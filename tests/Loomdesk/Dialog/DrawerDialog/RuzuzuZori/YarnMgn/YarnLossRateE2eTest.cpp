// 损耗率 through function 46 against loomserve: the three views with their rates and grids, the
// movements saved on 原料领用 behind them, paging, the left rows that select the right rows, the
// check-box timers, 合并数据 and its table styles, the current order, the splitter and the
// settings that outlive the program.
#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

#include "BCGPGridRow.h"
#include "BCGPGridTypes.h"
#include "DBYarnRecipientsRecord.h"
#include "DlgYarnLossInfo.h"
#include "DlgYarnLossRate.h"
#include "LoomdeskApp.h"
#include "ManualTimerClock.h"
#include "TableKeys.h"
#include "UserCtrlDefValue.h"
#include "YarnMgnE2eFixture.h"

namespace {

using Page = CDlgYarnLossRate;
// The seed's own movements are months old, on JG20260003, which has no receipts: 张三 draws 3.3 kg,
// 李四 1.5 kg and brings 2 kg back. The immediate view leaves them out; the other two count them.
constexpr char16_t kSeedOrder3[] = u"JG20260003";
constexpr char16_t kOverStockSetting[] = u"允许出库和领用超出纱线库存（根据色号和缸号）";

class YarnLossRateE2eTest : public YarnMgnE2eTest {
 protected:
  void SetUp() override {
    YarnMgnE2eTest::SetUp();
    ServiceSetting(kOverStockSetting, u"1");
    Setting(kOverStockSetting, u"1");
    m_responder.AnswerMessageBoxContaining(u"领纱量超出", IDYES);
  }
  // The suite shares one loomserve: the movements of a case go again, so each case sees only its own.
  void TearDown() override {
    if (!m_savedIds.IsEmpty()) {
      EXPECT_TRUE(CDBYarnRecipientsRecordList::RequestDelete(m_savedIds, u"admin", CString(Server().FactoryCode())));
    }
    ServiceSetting(kOverStockSetting, u"0");
    YarnMgnE2eTest::TearDown();
  }

  Page* OpenLossPage() {
    m_host = OpenHost();
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kLossRate);
    loom::testing::PumpEvents();
    return m_host->GetLossRatePage();
  }
  // Two new orders: 王五 draws 1 kg for A and brings 0.25 kg back, 李四 draws 2 kg for B, all on
  // 原料领用 as a user enters them.
  void SaveMovesOnTheIssueTab() {
    static int s_orders = 0;
    m_orderA = AddFiveCellOrder("JGLOSS" + std::to_string(++s_orders));
    m_orderB = AddFiveCellOrder("JGLOSS" + std::to_string(++s_orders));
    m_host->ShowPage(CDlgTabYarnMgn::kIssueReturn);
    loom::testing::PumpEvents();
    CDlgYarnRecipients* issue = m_host->GetIssuePage();
    ASSERT_NE(issue, nullptr);
    // The workers as their pop-up lists them, so each typed name finds its number.
    GridTableMap staff;
    ASSERT_GT(issue->ListWorkers(staff), 0);
    auto save = [&](const CString& order, const CString& worker, const CString& weight) {
      Type(*issue, u"cWeaveOrder", order);
      Type(*issue, u"cPersonName", worker);
      Type(*issue, u"fWeight", weight);
      Click(*issue, IDC_YARNREC_SAVE);
      EXPECT_EQ(LastTip(), CString(u"保存成功！")) << worker.ToUtf8();
      CloseTips();
    };
    save(m_orderA, u"王五", u"1");
    save(m_orderB, u"李四", u"2");
    issue->CheckDlgButton(IDC_YARNREC_ISSUE, BST_UNCHECKED);
    issue->CheckDlgButton(IDC_YARNREC_RETURN, BST_CHECKED);
    Click(*issue, IDC_YARNREC_RETURN);
    save(m_orderA, u"王五", u"0.25");
    for (int mode = 0; mode < 2; ++mode)
      for (const CString& id : issue->GetSavedIds(mode)) m_savedIds += (m_savedIds.IsEmpty() ? u"" : u",") + id;
    m_host->ShowPage(CDlgTabYarnMgn::kLossRate);
    loom::testing::PumpEvents();
  }
  static CString Text(CWnd& page, UINT id) {
    CString text;
    if (CWnd* control = page.GetDlgItem(static_cast<int>(id))) control->GetWindowText(text);
    return text;
  }
  static bool Shown(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    return control && control->IsWindowVisible();
  }
  static void Choose(Page& page, UINT radio) {
    for (UINT id : {IDC_LOSS_MODE_IMMEDIATE, IDC_LOSS_MODE_STAFF, IDC_LOSS_MODE_ORDER})
      page.CheckDlgButton(id, id == radio ? BST_CHECKED : BST_UNCHECKED);
    Click(page, radio);
  }
  static void SetMerge(Page& page, bool on) {
    page.CheckDlgButton(IDC_LOSS_MERGE, on ? BST_CHECKED : BST_UNCHECKED);
    Click(page, IDC_LOSS_MERGE);
  }
  // The column's texts in order of text: the service orders the rows its own way.
  static std::vector<CString> SortedColumn(CDlgBCGGrid* panel, const CString& field) {
    std::vector<CString> texts = Column(panel, field);
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // Each row's texts of the two fields, joined, in order of text.
  static std::vector<CString> SortedPairs(CDlgBCGGrid* panel, const CString& first, const CString& second) {
    const std::vector<CString> a = Column(panel, first);
    const std::vector<CString> b = Column(panel, second);
    std::vector<CString> pairs;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) pairs.push_back(a[i] + u" " + b[i]);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
  }
  static std::vector<CString> Column(CDlgBCGGrid* panel, const CString& field) {
    std::vector<CString> texts;
    CDlgBCGGrid::DataMap rows;
    if (panel) panel->GetTableData(rows);
    for (const auto& [key, row] : rows) {
      const auto cell = row.find(field);
      texts.push_back(cell == row.end() ? CString(u"-") : cell->second.m_strText);
    }
    return texts;
  }
  // As a user ticks the row of the left grid whose cell holds the text.
  static void TickRow(CDlgBCGGrid* panel, const CString& field, const CString& text, bool on = true) {
    ASSERT_NE(panel, nullptr);
    CMarvoBCGGridCtrl* grid = panel->GetGrid();
    int column = -1;
    for (int c = 0; c < grid->GetColumnCount(); ++c)
      if (panel->GetColumnFieldId(c) == field) column = c;
    ASSERT_GE(column, 0) << field.ToUtf8();
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      CBCGPGridRow* row = grid->GetRow(r);
      CBCGPGridItem* item = row ? row->GetItem(column) : nullptr;
      if (!item || item->GetLabel() != text) continue;
      row->SetCheck(on ? 1 : 0);
      panel->SendMessage(BCGM_GRID_ROW_CHECKBOX_CLICK, IDC_GRID_PANEL_GRID, reinterpret_cast<LPARAM>(row));
      return;
    }
    ADD_FAILURE() << "no row " << text.ToUtf8();
  }
  // The left grid with its check boxes, as the panel's menu switches them on.
  static void ShowCheckBoxes(CDlgBCGGrid* panel) {
    tag_GridCtrl_TableAtrri attr = panel->m_tableAttr;
    attr.isMultiRowSelect = 1;
    panel->SetTableAttrEx(attr, 2);
    panel->ReloadGrid();
  }
  // The panel's 上一页/下一页 asking for a page.
  static void AskPage(Page& page, CDlgBCGGrid* panel, int wanted) {
    GridPageInfo info = panel->GetPageInfo();
    info.nCurPage = wanted;
    page.SendMessage(UM_GRID_PAGE_REQUEST, reinterpret_cast<WPARAM>(&info), reinterpret_cast<LPARAM>(panel));
    loom::testing::PumpEvents();
  }
  static bool ButtonEnabled(CDlgBCGGrid* panel, UINT id) {
    CWnd* button = panel->GetDlgItem(static_cast<int>(id));
    return button && button->IsWindowEnabled();
  }
  void Restart() {
    CloseFrame();
    theApp().SaveUserFiles();
    GetUserCtrlDefValueList().DeleteAll();
    theApp().LoadUserFiles();
  }

  CString m_orderA;
  CString m_orderB;
  CString m_savedIds;
};

TEST_F(YarnLossRateE2eTest, EachViewShowsItsRateAndGridsAndTheDateControlsBelongToTheOrderView) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->IsFirstShowPending());
  EXPECT_EQ(page->GetMode(), 1);
  EXPECT_EQ(Text(*page, IDC_LOSS_FORMULA),
            CString(u"1、员工损耗率=(领用纱线重量-退回纱线重量-衣片收发重量)/(领用纱线重量-退回纱线重量)\n"
                    u"2、加工单损耗率=(领用纱线重量-退回纱线重量-成衣发货重量)/(领用纱线重量-退回纱线重量)"));
  // Only the seed's movements yet: (4.8 - 2 - 0) / (4.8 - 2), no piece back; one page of their three
  // with both buttons off.
  EXPECT_EQ(Text(*page, IDC_LOSS_RATE), CString(u"100.00%"));
  CDlgBCGGrid* right = page->GetRightPanel(1);
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(right->GetDataRowCount(), 3);
  EXPECT_EQ(right->GetPageInfo().nCurPage, 1);
  EXPECT_EQ(right->GetPageInfo().nPageCount, 1);
  EXPECT_FALSE(ButtonEnabled(right, IDC_GRID_PREV_PAGE));
  EXPECT_FALSE(ButtonEnabled(right, IDC_GRID_NEXT_PAGE));
  // Without a stored range the button reads 全部.
  EXPECT_EQ(Text(*page, IDC_LOSS_RANGE), CString(u"全部"));

  SaveMovesOnTheIssueTab();
  // No piece comes back: every rate is (drawn - returned) / (drawn - returned), whatever the returns
  // (over all 7.8 - 2.25, 王五 1 - 0.25, 李四 3.5 - 2 with the seed's, 张三 3.3 kg).
  const struct {
    UINT radio;
    int mode;
    const char16_t* rate;
    const char16_t* leftField;
    std::vector<CString> left;
    std::vector<CString> rates;
    size_t rightRows;
    bool dates;
  } cases[] = {
      {IDC_LOSS_MODE_IMMEDIATE, 0, u"100.00%", u"cPersonName", {u"王五", u"李四"}, {u"100.00%", u"100.00%"}, 3, false},
      {IDC_LOSS_MODE_STAFF,
       1,
       u"100.00%",
       u"cPersonName",
       {u"王五", u"李四", u"张三"},
       {u"100.00%", u"100.00%", u"100.00%"},
       6,
       false},
      {IDC_LOSS_MODE_ORDER,
       2,
       u"100.00%",
       u"cWeaveOrder",
       {m_orderA, m_orderB, kSeedOrder3},
       {u"100.00%", u"100.00%", u"100.00%"},
       6,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode);
    const int before = page->GetRightRequestCount();
    Choose(*page, c.radio);
    EXPECT_EQ(page->GetMode(), c.mode);
    EXPECT_EQ(page->GetRightRequestCount(), before + 1);
    EXPECT_EQ(page->GetLastRightRequest().page, 1);
    EXPECT_EQ(Text(*page, IDC_LOSS_RATE), CString(c.rate));
    std::vector<CString> expected;
    for (size_t i = 0; i < c.left.size(); ++i) expected.push_back(c.left[i] + u" " + c.rates[i]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(SortedPairs(page->GetLeftPanel(c.mode), c.leftField, u"LossRate"), expected);
    EXPECT_EQ(page->GetRightPanel(c.mode)->GetDataRowCount(), static_cast<int>(c.rightRows));
    for (int other = 0; other < 3; ++other) {
      EXPECT_EQ(page->GetLeftPanel(other)->IsWindowVisible() != FALSE, other == c.mode) << other;
      EXPECT_EQ(page->GetRightPanel(other)->IsWindowVisible() != FALSE, other == c.mode) << other;
    }
    for (UINT id : {IDC_LOSS_DATE_LABEL, IDC_LOSS_DATE_FIELD, IDC_LOSS_RANGE}) EXPECT_EQ(Shown(*page, id), c.dates);
  }
  loom::ui::testing::SaveScreenshot(*m_host, "yarn_loss_rate");

  // A resize in 加工单损耗 keeps the date controls and the chosen date field.
  page->GetDateFieldCombo().SetCurSel(1);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOSS_DATE_FIELD, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(page->GetDateFieldCombo().m_hWnd));
  CRect rect;
  m_host->GetWindowRect(&rect);
  m_host->SetWindowPos(nullptr, 0, 0, rect.Width() + 40, rect.Height() + 20, SWP_NOMOVE | SWP_NOZORDER);
  loom::testing::PumpEvents();
  EXPECT_EQ(page->GetDateFieldCombo().GetCurSel(), 1);
  EXPECT_TRUE(Shown(*page, IDC_LOSS_DATE_FIELD));
  EXPECT_TRUE(Shown(*page, IDC_LOSS_RANGE));

  // The statistics unanswered: the red tip and 0.00 %.
  CloseTips();
  UsePort(1);
  page->QueryMode();
  UsePort(Server().Port());
  EXPECT_TRUE(Tipped(u"损耗率数据获取失败!"));
  EXPECT_EQ(Text(*page, IDC_LOSS_RATE), CString(u"0.00%"));
}

TEST_F(YarnLossRateE2eTest, CheckedLeftRowsSelectTheRightRowsAfterAQuietMomentAndThePagesFollow) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  SaveMovesOnTheIssueTab();
  Choose(*page, IDC_LOSS_MODE_STAFF);
  CDlgBCGGrid* left = page->GetLeftPanel(1);
  CDlgBCGGrid* right = page->GetRightPanel(1);
  ShowCheckBoxes(left);
  {
    loom::win::ManualTimerClock clock;
    const int before = page->GetRightRequestCount();
    TickRow(left, u"cPersonName", u"李四");
    clock.Advance(150);
    TickRow(left, u"cPersonName", u"王五");
    clock.Advance(150);
    EXPECT_EQ(page->GetRightRequestCount(), before);  // the second tick restarted the wait
    EXPECT_EQ(page->GetAllRowsFlag(), 0);
    clock.Advance(60);
    ASSERT_EQ(page->GetRightRequestCount(), before + 1);
    const CString persons = page->GetLastRightRequest().filter.persons;
    EXPECT_TRUE(persons == CString(u"wangwu,lisi") || persons == CString(u"lisi,wangwu")) << persons.ToUtf8();
    EXPECT_EQ(right->GetDataRowCount(), 5);  // 王五's two, 李四's drawing and the seed's two of his

    // Only 李四 ticked: his records, oldest first: the seed's drawing and return, then this one.
    TickRow(left, u"cPersonName", u"王五", false);
    clock.Advance(200);
    EXPECT_EQ(page->GetLastRightRequest().filter.persons, CString(u"lisi"));
    EXPECT_EQ(Column(right, u"fWeight"), (std::vector<CString>{u"1.5000", u"2.0000", u"2.0000"}));

    // The header check box: every record, whatever is ticked.
    left->SendMessage(BCGM_GRID_HEADERCHECKBOX_CLICK, 0, 0);
    clock.Advance(200);
    EXPECT_EQ(page->GetAllRowsFlag(), 1);
    EXPECT_EQ(page->GetLastRightRequest().filter.persons, CString());
    EXPECT_EQ(right->GetDataRowCount(), 6);
  }

  // Two rows a page: page 3 holds the fifth and sixth records; a page beyond a shrunken count is page 1.
  tag_GridCtrl_TableAtrri attr = right->m_tableAttr;
  attr.iPageRows = 2;
  right->SetTableAttrEx(attr, 2);
  AskPage(*page, right, 3);
  EXPECT_EQ(page->GetLastRightRequest().page, 3);
  EXPECT_EQ(right->GetDataRowCount(), 2);
  EXPECT_EQ(right->GetPageInfo().nPageCount, 3);
  EXPECT_TRUE(ButtonEnabled(right, IDC_GRID_PREV_PAGE));
  EXPECT_FALSE(ButtonEnabled(right, IDC_GRID_NEXT_PAGE));
  {
    // 李四 alone again: his three records, so page 3 is gone.
    loom::win::ManualTimerClock clock;
    TickRow(left, u"cPersonName", u"李四");
    AskPage(*page, right, 3);
    EXPECT_EQ(page->GetLastRightRequest().filter.persons, CString(u"lisi"));
    EXPECT_EQ(page->GetLastRightRequest().page, 1);
    EXPECT_EQ(right->GetPageInfo().nPageCount, 2);
  }
  // A page request of another panel fetches nothing.
  const int asked = page->GetRightRequestCount();
  AskPage(*page, page->GetLeftPanel(0), 2);
  EXPECT_EQ(page->GetRightRequestCount(), asked);
}

TEST_F(YarnLossRateE2eTest, AJumpShowsTheWorkersRecordsAndAnUnknownNameShowsThemAll) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  SaveMovesOnTheIssueTab();
  Jump(*m_host, 2, u"李四", 0);
  EXPECT_EQ(m_host->GetActivePage(), CDlgTabYarnMgn::kLossRate);
  EXPECT_EQ(page->GetMode(), 1);
  EXPECT_EQ(page->GetAllRowsFlag(), 0);
  EXPECT_EQ(page->GetLastRightRequest().filter.persons, CString(u"lisi"));
  EXPECT_EQ(page->GetRightPanel(1)->GetDataRowCount(), 3);  // with the seed's two of his

  Jump(*m_host, 2, u"无此人", 1);
  EXPECT_EQ(page->GetMode(), 0);
  EXPECT_EQ(page->GetAllRowsFlag(), 1);
  EXPECT_EQ(page->GetLastRightRequest().filter.persons, CString());
  EXPECT_EQ(page->GetRightPanel(0)->GetDataRowCount(), 3);

  Jump(*m_host, 2, CString(), 2);
  EXPECT_EQ(page->GetMode(), 2);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_LOSS_MODE_ORDER), BST_CHECKED);
}

TEST_F(YarnLossRateE2eTest, TheCurrentOrderLimitsTheOrderViewWhateverIsChecked) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  SaveMovesOnTheIssueTab();
  Choose(*page, IDC_LOSS_MODE_ORDER);
  CDlgBCGGrid* left = page->GetLeftPanel(2);
  EXPECT_EQ(left->GetDataRowCount(), 3);  // with the seed's JG20260003
  Jump(*m_host, 0, m_orderB);
  EXPECT_EQ(Column(left, u"cWeaveOrder"), std::vector<CString>{m_orderB});
  EXPECT_EQ(page->GetLastRightRequest().filter.orders, m_orderB);
  EXPECT_EQ(Column(page->GetRightPanel(2), u"cWeaveOrder"), std::vector<CString>{m_orderB});
  {
    loom::win::ManualTimerClock clock;
    ShowCheckBoxes(left);
    TickRow(left, u"cWeaveOrder", m_orderB);
    clock.Advance(200);
    EXPECT_EQ(page->GetLastRightRequest().filter.orders, m_orderB);
  }
  // The box cleared: no query until the page is shown again, then every order.
  const int asked = page->GetRightRequestCount();
  m_host->GetUseOrderBox().SetCheck(BST_UNCHECKED);
  Click(*m_host, IDC_YARNMGN_USE_ORDER);
  EXPECT_EQ(page->GetRightRequestCount(), asked);
  m_host->ShowPage(CDlgTabYarnMgn::kIssueReturn);
  m_host->ShowPage(CDlgTabYarnMgn::kLossRate);
  loom::testing::PumpEvents();
  EXPECT_EQ(left->GetDataRowCount(), 3);
  EXPECT_EQ(page->GetRightPanel(2)->GetDataRowCount(), 6);
}

TEST_F(YarnLossRateE2eTest, MergingSwitchesTheStyleAndEachStyleKeepsItsLayout) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  SaveMovesOnTheIssueTab();
  CDlgBCGGrid* right = page->GetRightPanel(1);
  EXPECT_EQ(right->m_strTableConfigName, CString(tablekey::XmlPersonYarnLossRateRight));
  EXPECT_NE(page->GetLastRightRequest().body.Find(u"\"nFlag1\":0}"), -1);
  right->GetGrid()->SetColumnWidth(0, 211);

  SetMerge(*page, true);
  EXPECT_EQ(page->GetMergeFlag(), 1);
  EXPECT_EQ(right->m_strTableConfigName, CString(tablekey::XmlPersonYarnLossRateRightMergy));
  EXPECT_NE(page->GetLastRightRequest().body.Find(u"\"nFlag1\":1}"), -1);
  // One row a worker, drawn less returned: 王五 0.75 kg, 李四 2 + 1.5 - 2 kg, 张三 the seed's 3.3 kg.
  EXPECT_EQ(SortedColumn(right, u"fWeight"), (std::vector<CString>{u"0.7500", u"1.5000", u"3.3000"}));
  loom::ui::testing::SaveScreenshot(*m_host, "yarn_loss_rate_merged");
  right->GetGrid()->SetColumnWidth(0, 97);

  SetMerge(*page, false);
  EXPECT_EQ(right->m_strTableConfigName, CString(tablekey::XmlPersonYarnLossRateRight));
  EXPECT_EQ(right->GetGrid()->GetColumnWidth(0), 211);
  SetMerge(*page, true);
  EXPECT_EQ(right->GetGrid()->GetColumnWidth(0), 97);
  // Another view and back keeps it too.
  Choose(*page, IDC_LOSS_MODE_ORDER);
  Choose(*page, IDC_LOSS_MODE_STAFF);
  EXPECT_EQ(right->GetGrid()->GetColumnWidth(0), 97);
}

TEST_F(YarnLossRateE2eTest, TheSplitterMovesBothGridsAndItsPlaceTheMergeAndTheRangeOutliveTheProgram) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  CRect client;
  page->GetClientRect(&client);
  // Nothing stored: a third of the width the page had when first laid out.
  EXPECT_GT(page->GetSplitter().left, 0);
  EXPECT_LT(page->GetSplitter().right, client.Width());
  EXPECT_EQ(page->GetSplitter().Width(), 5);

  // A drag from the bar to x 300.
  const CPoint grab(page->GetSplitter().left + 2, 60);
  page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
  page->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(300, 60));
  page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(300, 60));
  loom::testing::PumpEvents();
  EXPECT_EQ(page->GetSplitter().left, 297);
  CRect left, right;
  page->GetLeftPanel(1)->GetWindowRect(&left);
  page->GetRightPanel(1)->GetWindowRect(&right);
  page->ScreenToClient(&left);
  page->ScreenToClient(&right);
  EXPECT_EQ(left.left, 5);
  EXPECT_EQ(left.right, 297);
  EXPECT_EQ(right.left, 302);

  SetMerge(*page, true);
  COleDateTime start, end;
  start.SetDate(2026, 11, 1);
  end.SetDate(2026, 11, 30);
  page->GetRangeButton().SetDateRange(start, end);
  page->GetRangeButton().SetWindowText(u"2026-11-01_2026-11-30");

  Restart();
  page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetSplitter().left, 297);
  EXPECT_EQ(page->GetMergeFlag(), 1);
  EXPECT_EQ(page->IsDlgButtonChecked(IDC_LOSS_MERGE), BST_CHECKED);
  CString begin, finish;
  page->GetRangeButton().GetDateRangeText(begin, finish);
  EXPECT_EQ(begin, CString(u"2026-11-01"));
  EXPECT_EQ(finish, CString(u"2026-11-30"));
}

// "?" shows the formulas: the eight pieces in their order, line feeds as written.
TEST_F(YarnLossRateE2eTest, TheHelpButtonShowsTheFormulas) {
  Page* page = OpenLossPage();
  ASSERT_NE(page, nullptr);
  const CString expected =
      u"1、员工实时损耗率 = (领用纱线重量-退回纱线重量-衣片收发净重量)/ (领用纱线重量-退回纱线重量)\n\n"
      u"2、员工损耗率 = (领用纱线重量-退回纱线重量-衣片收发净重量)/ (领用纱线重量-退回纱线重量)\n\n"
      u"3、加工单损耗率 = (领用纱线重量-退回纱线重量-衣片收发净重量)/ (领用纱线重量-退回纱线重量)\n\n"
      u"注：\n1. 员工实时损耗率计算 ：在最近生产或完成的加工单中，员工的损耗率"
      u"\n2. 员工损耗率计算 ：员工参与的所有完结的加工单中，员工的平均损耗率"
      u"\n3. 加工单损耗率 ：参与本加工单的所有员工共同产生的纱线损耗，除以领用退回之差"
      u"\n4. 衣片收发净重量 = 收发重量-单件废纱重量*收发件数";
  EXPECT_EQ(DlgYarnLossInfo::FormulaText(), expected);
  bool shown = false;
  m_responder.AnswerDialog(u"DlgYarnLossInfo", IDOK, [&](CWnd& wnd) {
    CString text;
    wnd.GetDlgItem(static_cast<int>(IDC_YARNLOSSINFO_TEXT))->GetWindowText(text);
    EXPECT_EQ(text, expected);
    shown = true;
    loom::ui::testing::SaveScreenshot(wnd, "loss_rate_formulas");
    return 0;
  });
  Click(*page, IDC_LOSS_INFO);
  EXPECT_TRUE(shown);
}

}  // namespace
