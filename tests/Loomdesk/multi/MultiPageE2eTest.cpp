// 批量发出 and 批量收回 against loomserve, opened as the program opens pages:
// the main frame asks the factory for function 50 or 51 and shows the page
// as a tab; the page keeps each user's options, reads the factory's switches
// and takes an order, a process and a worker under the factory's rules.
#include "BoundStaff.h"
#include "DBUserBindProcess.h"
#include "DlgStaffInfo.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "MultiPageE2eFixture.h"
#include "RecordingPictureViewer.h"
#include "StaffPickerFilter.h"
#include "SystemMgnPages.h"
#include "VoiceRecorder.h"

namespace {

TEST_F(MultiPageE2eTest, FiftyAndFiftyOneOpenAsTabsAndASecondRequestReactivates) {
  const struct {
    int function;
    const char16_t* tab;
    const char16_t* title;
    COLORREF colour;
    const char* screenshot;
  } cases[] = {{50, u"批量发出", u"发出", 0x9FFBFB, "multi_send"}, {51, u"批量收回", u"收回", 0xB5D8B5, "multi_recv"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    CDlgTabMultiNew* page = Open(c.function);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(View().GetTabLabel(TabIndex(page)), CString(c.tab));
    CString title;
    page->GetDlgItemText(IDC_MULTI_TITLE, title);
    EXPECT_EQ(title, CString(c.title));
    EXPECT_EQ(page->ModeColour(), c.colour);
    EXPECT_TRUE(page->IsWindowVisible());
    // The input grid: one row per field, the order first.
    CMultiInputGrid& grid = page->InputGrid();
    ASSERT_GE(grid.GetRowCount(), 3);
    EXPECT_EQ(grid.KeyOfRow(0), CString(u"cWeaveOrder"));
    EXPECT_EQ(grid.GetRow(0)->GetItem(CMultiInputGrid::CaptionColumn)->FormatItem(), CString(u"加工单号"));
    EXPECT_EQ(Status(*page), CString(u"总件数:0  累计已发出:0  累计已收回:0  "));
    const int tabs = View().GetTabCount();
    EXPECT_EQ(Open(c.function), page);
    EXPECT_EQ(View().GetTabCount(), tabs);
    // A fresh user: the ticket list and weights on, the count grid shown, input of unsent off.
    EXPECT_FALSE(page->GetDlgItem(IDC_MULTI_INPUT_UNSENT)->IsWindowEnabled());
    loom::ui::testing::SaveScreenshot(*m_frame, c.screenshot);
  }
}

TEST_F(MultiPageE2eTest, EachUsersOptionsComeFromItsSectionAndGoBackThere) {
  const struct {
    const char* name;
    const char16_t* value;  // every key of the section; null: none stored
    BOOL barCode, weight, others;
  } cases[] = {
      {"a fresh user", nullptr, TRUE, TRUE, FALSE},
      {"lower-case true", u"true", TRUE, TRUE, TRUE},
      {"mixed-case false", u"False", FALSE, FALSE, FALSE},
      {"a digit", u"1", TRUE, TRUE, FALSE},
  };
  const char16_t* keys[] = {u"SHOW_BAR_CODE",
                            u"AS_PACKAGE",
                            u"SCAN_WEIGHT",
                            u"SHOW_CUR_RECORD",
                            u"PRINT_PRODUCT",
                            u"PRINT_WHEN_SAVE",
                            u"INPUT_YARN",
                            u"IGNORE_SIZE",
                            u"INPUT_WEIGHT",
                            u"PreviewBeforePrint",
                            u"CONFIG_AUTO_CHANGE_ZHIPAI"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_data.reset();  // a user without a settings file
    m_data = std::make_unique<FrameDataRoot>();
    if (c.value)
      for (const char16_t* key : keys) WriteIniString(u"MultiSR_Recv", key, c.value);
    CDlgTabMultiNew* page = Open(51);
    ASSERT_NE(page, nullptr);
    const MultiSettings& s = page->Settings();
    EXPECT_EQ(s.m_bShowBarCode, c.barCode);
    EXPECT_EQ(s.m_bInputWeight, c.weight);
    for (BOOL flag : {s.m_bAsPackage, s.m_bShowCurRecord, s.m_bPrintProduct, s.m_bPrintWhenSave, s.m_bInputYarn,
                      s.m_bIgnoreSize, s.m_bPreviewBeforePrint, s.m_bAutoChangeAssignee})
      EXPECT_EQ(flag, c.others);
    // Weighing after a scan follows the weight entry once the ticket lists are prepared.
    EXPECT_EQ(s.m_bScanWeight, c.weight);
    EXPECT_TRUE(s.m_lastProcess.IsEmpty());
    EXPECT_EQ(s.m_nBarTopPixels, 0);
    EXPECT_TRUE(page->LastProcess().IsEmpty());
    // The receive page writes its own section only.
    page->Settings().m_bIgnoreSize = TRUE;
    page->Settings().m_bShowCountGrid = FALSE;
    View().CloseTabs(0);
    EXPECT_EQ(TabIndex(page), -1);
    EXPECT_EQ(Ini(u"MultiSR_Recv", u"IGNORE_SIZE"), CString(u"TRUE"));
    EXPECT_TRUE(Ini(u"MultiSR_Send", u"IGNORE_SIZE").IsEmpty());
    EXPECT_TRUE(Ini(u"MultiSR_Send", u"SHOW_BAR_CODE").IsEmpty());
    // The count grid is shown again on the next opening.
    page = Open(51);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Settings().m_bShowCountGrid);
    EXPECT_TRUE(page->Settings().m_bIgnoreSize);
    View().CloseTabs(0);
  }
}

TEST_F(MultiPageE2eTest, TheMenuMarksTheOptionsAndOffersWeightWarningsToManagersOnly) {
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  CMenu& menu = page->SettingsMenu();
  EXPECT_NE(menu.GetMenuState(ID_MULTI_WEIGHT_WARNING, MF_BYCOMMAND), static_cast<UINT>(-1));
  // Weights are entered and the count grid is shown for a fresh user; yarn waits for a yarn process.
  EXPECT_TRUE(menu.GetMenuState(ID_MULTI_INPUT_WEIGHT, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(ID_MULTI_SHOW_COUNT_GRID, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(menu.GetMenuState(ID_MULTI_IGNORE_SIZE, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(ID_MULTI_INPUT_YARN, MF_BYCOMMAND) & MF_GRAYED);

  const struct {
    const char16_t* userId;
    int isManager;
    bool offered;
  } users[] = {{u"ADMIN", 0, true}, {u"zhaoliu", 1, true}, {u"wenyuan", 0, false}};
  for (const auto& u : users) {
    SCOPED_TRACE(CString(u.userId).ToUtf8());
    theApp().m_currentUser.cUserID = u.userId;
    theApp().m_currentUser.isManager = u.isManager;
    page->BuildSettingsMenu();
    EXPECT_EQ(page->SettingsMenu().GetMenuState(ID_MULTI_WEIGHT_WARNING, MF_BYCOMMAND) != static_cast<UINT>(-1),
              u.offered);
  }
}

TEST_F(MultiPageE2eTest, SwitchesFollowTheFactoryAndSurviveAFailedFetch) {
  SetGlobal(u"重量预警_类型", u"1");
  SetGlobal(u"重量预警_数值", u"0.25");
  SetGlobal(u"工序收发条码重复行为", u"abc");
  SetGlobal(u"允许当前工序收回超过发出件数", u"2");
  CMultiDatasIns* switches = CMultiDatasIns::GetInstance();
  switches->ResetToDefaults();
  ASSERT_NE(Open(50), nullptr);  // the page loads them
  EXPECT_EQ(switches->weightWarningType, 1);
  EXPECT_DOUBLE_EQ(switches->weightWarningLimit, 0.25);
  EXPECT_EQ(switches->duplicateTicketMode, 0);
  EXPECT_EQ(switches->receiveOverSentMode, 2);
  UsePort(1);
  switches->LoadSwitches();
  EXPECT_EQ(switches->weightWarningType, 1);
  EXPECT_DOUBLE_EQ(switches->weightWarningLimit, 0.25);
  EXPECT_EQ(switches->receiveOverSentMode, 2);
  UsePort(Server().Port());
  SetGlobal(u"重量预警_类型", u"0");
  SetGlobal(u"工序收发条码重复行为", u"1");
  SetGlobal(u"允许当前工序收回超过发出件数", u"0");
  switches->ResetToDefaults();
}

TEST_F(MultiPageE2eTest, AnOrderHandedOverLoadsOnceAndTheSameOrderAgainSendsNothing) {
  tagWeaveOrderParam param;
  param.nType = 1;
  param.cWeaveOrder = u"M01";
  CDlgTabMultiNew* page = Open(50, &param);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CurrentOrder(), CString(u"M01"));
  EXPECT_EQ(m_requests.Count(kInfoForTrans), 1);
  EXPECT_EQ(Status(*page), CString(u"总件数:80  累计已发出:0  累计已收回:0  "));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cWeaveOrder"), CString(u"M01"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cKuanhao"), CString(u"KM-M01"));
  // The order's own processes are offered.
  EXPECT_EQ(page->InputGrid().GetInputOptions(u"cProName"), (std::vector<CString>{u"横机", u"套口", u"整烫"}));
  EXPECT_EQ(page->orderSizeList.size(), 3u);
  // Group 2 holds an M cell of no pieces.
  ASSERT_EQ(page->colourRows.GetCount(), 2);
  const CDBWeavingOrderDetailData* second = page->colourRows.FindByRowNo(2);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(second->m_quantities.count(u"M"), 1u);
  EXPECT_EQ(second->m_quantities.at(u"M"), CString(u"0"));
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_send_order");
  page->SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&param), 0);
  Commit(*page, u"cWeaveOrder", u"M01");
  EXPECT_EQ(m_requests.Count(kInfoForTrans), 1);
  // Without an order the recorded codes are not asked for.
  m_requests.Clear();
  std::map<CString, int> codes;
  CMultiForChild::LoadTransCodes(codes, CString(), 1, 0);
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 0);
  EXPECT_TRUE(codes.empty());
  // With one: the codes recorded (none yet for M01), the same list the order reply carries.
  CMultiForChild::LoadTransCodes(codes, u"M01", page->ProcessId(), 0);
  EXPECT_EQ(m_requests.Count("/order/trans/list/weav/datas"), 1);
  EXPECT_EQ(codes.size(), page->recordedCodes.size());
}

TEST_F(MultiPageE2eTest, RefusedOrdersShowTheirTipAndLeaveTheLoadedOrder) {
  SetGlobal(u"加工单需要审核", u"1");
  VoiceRecorder voice;
  theApp().m_sysSet.sys_AudioTip = 1;
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  Commit(*page, u"cWeaveOrder", u"M01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M01"));
  const struct {
    const char* name;
    const char16_t* order;
    const char16_t* tip;  // null: taken
    bool stopped = false;
    bool refused = false;  // the service refuses the order's fetch
  } cases[] = {
      {"unaudited with audit on", u"M02", u"加工单未审核！"},
      {"finished", u"M03", u"加工单已完结！"},
      {"voided", u"M04", u"加工单已作废！"},
      {"locked", u"M05", u"加工单已锁定！"},
      {"unknown", u"NOPE", u"加工单不存在！"},
      {"refused by the service", u"M06", u"加工单不存在！", false, true},
      {"loomserve stopped", u"M06", u"加工单不存在！", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseTips();
    if (c.refused) {
      std::unique_ptr<CStandardResult> armed(HttpGetResult(
          u"/basic/test/next/reply",
          HttpQueryParam(u"path", u"/order/mgn/get/info/for/trans") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE,
          u""));
      ASSERT_TRUE(armed && armed->IsSuccess());
    }
    if (c.stopped) UsePort(1);
    voice.Clear();
    Commit(*page, u"cWeaveOrder", c.order);
    if (c.stopped) UsePort(Server().Port());
    const auto tips = TipTexts();
    EXPECT_NE(std::find(tips.begin(), tips.end(), CString(c.tip)), tips.end());
    EXPECT_EQ(voice.Spoken(), std::vector<CString>{u"操作失败"});
    EXPECT_EQ(page->CurrentOrder(), CString(u"M01"));
    EXPECT_EQ(page->OrderHeader().cWeaveOrder, CString(u"M01"));
    EXPECT_EQ(page->InputGrid().GetInputValue(u"cWeaveOrder"), CString(u"M01"));
    EXPECT_EQ(Status(*page), CString(u"总件数:80  累计已发出:0  累计已收回:0  "));
    // The refused order's processes are not offered either.
    EXPECT_EQ(page->InputGrid().GetInputOptions(u"cProName"), (std::vector<CString>{u"横机", u"套口", u"整烫"}));
  }
  // Audit off ("0") or absent: the unaudited order is taken.
  for (const char16_t* audit : {u"0", u""}) {
    SetGlobal(u"加工单需要审核", audit);
    Commit(*page, u"cWeaveOrder", u"M01");
    Commit(*page, u"cWeaveOrder", u"M02");
    EXPECT_EQ(page->CurrentOrder(), CString(u"M02"));
  }
  // An order without the current process.
  Commit(*page, u"cProName", u"套口");
  ASSERT_EQ(page->Process().cName, CString(u"套口"));
  CloseTips();
  voice.Clear();
  Commit(*page, u"cWeaveOrder", u"M06");
  const auto tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"所选择工序没有该加工单！")), tips.end());
  EXPECT_EQ(page->CurrentOrder(), CString(u"M02"));
  EXPECT_TRUE(voice.Spoken().empty());
  // With the sound switch off nothing reaches the voice.
  theApp().m_sysSet.sys_AudioTip = 0;
  Commit(*page, u"cWeaveOrder", u"NOPE");
  EXPECT_TRUE(voice.Spoken().empty());
  EXPECT_EQ(page->SpokenWords().back(), CString(u"操作失败"));
}

TEST_F(MultiPageE2eTest, TheProcessAndTheWorkerFollowTheFactorysRules) {
  CDlgTabMultiNew* send = Open(50);
  ASSERT_NE(send, nullptr);
  Commit(*send, u"cWeaveOrder", u"M01");
  // A receive-only process is refused on the send page.
  Commit(*send, u"cProName", u"整烫");
  auto tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"此工序不支持发出！")), tips.end());
  EXPECT_TRUE(send->InputGrid().GetInputValue(u"cProName").IsEmpty());
  EXPECT_TRUE(send->LastProcess().IsEmpty());
  // A change re-fetches the order with that process's rate and date.
  m_requests.Clear();
  Commit(*send, u"cProName", u"套口");
  EXPECT_EQ(m_requests.Count(kInfoForTrans), 1);
  EXPECT_EQ(send->InputGrid().GetInputValue(u"fUnitGongJia"), CString(u"1.25"));
  EXPECT_EQ(send->InputGrid().GetInputValue(u"cDeliveryDate"), CString(u"2026-03-10"));
  EXPECT_GT(send->ProcessId(), 0);
  Commit(*send, u"cProName", u"横机");
  EXPECT_EQ(send->InputGrid().GetInputValue(u"fUnitGongJia"), CString(u"3.50"));
  EXPECT_EQ(send->InputGrid().GetInputValue(u"cDeliveryDate"), CString(u"2026-03-01"));

  // The worker bound only to 套口 moves the page there.
  Commit(*send, u"cUserID", u"李四");
  EXPECT_EQ(send->WorkerId(), CString(u"lisi"));
  EXPECT_EQ(send->InputGrid().GetInputValue(u"cProName"), CString(u"套口"));
  EXPECT_EQ(send->LastProcess(), CString(u"套口"));
  EXPECT_EQ(send->InputGrid().GetInputValue(u"fUnitGongJia"), CString(u"1.25"));
  // The same worker again sends nothing.
  m_requests.Clear();
  Commit(*send, u"cUserID", u"李四");
  EXPECT_EQ(m_requests.Count("/order/"), 0);
  EXPECT_EQ(m_requests.Count("/basic/"), 0);
  // The unbound worker leaves no process.
  Commit(*send, u"cUserID", u"孙七");
  EXPECT_EQ(send->WorkerId(), CString(u"sunqi"));
  EXPECT_TRUE(send->InputGrid().GetInputValue(u"cProName").IsEmpty());
  EXPECT_TRUE(send->LastProcess().IsEmpty());
  // An unknown name: the tip, no worker, the text from before the edit.
  CloseTips();
  Commit(*send, u"cUserID", u"无此人");
  tips = TipTexts();
  EXPECT_NE(std::find(tips.begin(), tips.end(), CString(u"员工不存在！")), tips.end());
  EXPECT_TRUE(send->WorkerId().IsEmpty());
  EXPECT_EQ(send->InputGrid().GetInputValue(u"cUserID"), CString(u"孙七"));

  // The receive page takes the receive-only process.
  CDlgTabMultiNew* receive = Open(51);
  ASSERT_NE(receive, nullptr);
  Commit(*receive, u"cProName", u"整烫");
  EXPECT_EQ(receive->Process().cName, CString(u"整烫"));
  EXPECT_TRUE(receive->ProcessReceiveOnly());
}

TEST_F(MultiPageE2eTest, ClosingAsksOnlyWithUnsavedInputAndTheButtonsOpenTheirPages) {
  // The staff editor is the administration's window, opened through the page host.
  RegisterSystemMgnPages();
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  View().CloseTabs(0);
  EXPECT_EQ(m_responder.Count(loom::ui::ModalKind::MessageBox), 0);
  EXPECT_EQ(TabIndex(page), -1);

  page = Open(50);
  ASSERT_NE(page, nullptr);
  page->SetInputDirty(TRUE);
  // Yes: nothing can be saved yet, so the tab stays with the counts.
  m_responder.AnswerMessageBox(IDYES);
  View().CloseTabs(0);
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"有未保存数据，是否保存?"));
  EXPECT_EQ(m_responder.Shown().back().caption, CString(u"提示"));
  EXPECT_NE(TabIndex(page), -1);
  m_responder.AnswerMessageBox(IDNO);
  View().CloseTabs(0);
  EXPECT_EQ(TabIndex(page), -1);

  page = Open(50);
  ASSERT_NE(page, nullptr);
  const int tabs = View().GetTabCount();
  page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_MULTI_DETAILS, BN_CLICKED),
                    reinterpret_cast<LPARAM>(page->GetDlgItem(IDC_MULTI_DETAILS)->GetSafeHwnd()));
  ASSERT_EQ(View().GetTabCount(), tabs + 1);
  EXPECT_EQ(View().GetTabLabel(tabs), FunctionTitle(201));
  page->SendMessage(UM_STAFF_SELECTED, 0, 2);
  ASSERT_EQ(View().GetTabCount(), tabs + 2);
  EXPECT_EQ(View().GetTabLabel(tabs + 1), FunctionTitle(209));
  // Adding staff opens the staff editor; cancelled, nothing else opens.
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
  const size_t shown = m_responder.Shown().size();
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  ASSERT_EQ(m_responder.Shown().size(), shown + 1);
  EXPECT_EQ(m_responder.Shown().back().className, CString(u"CDlgStaffInfo"));
  EXPECT_EQ(View().GetTabCount(), tabs + 2);
}

TEST_F(MultiPageE2eTest, TheReceivePageShowsM01SizesInDictionaryOrderUnderATwoLineHeader) {
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  std::vector<CString> captions;
  for (const auto& group : page->CountHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"S", u"M", u"L", u"不分尺码"}));
  auto* grid = dynamic_cast<CBCGPMultiLineHeaderGridCtrl*>(page->CountGrid()->GetGrid());
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetColumnsInfoEx().GetHeaderLineCount(), 2);
  EXPECT_EQ(grid->GetColumnsInfoEx().GetHeaderItemCount(), 4);
  EXPECT_EQ(grid->GetColumnsInfoEx().GetHeaderItemLabel(0), CString(u"S"));
  int s = -1, m = -1;
  ASSERT_TRUE(page->CountGrid()->GetFieldColumn(s, u"SnJianshu"));
  ASSERT_TRUE(page->CountGrid()->GetFieldColumn(m, u"MnJianshu"));
  EXPECT_LT(s, m);
  ASSERT_EQ(page->CountGrid()->GetDataRowCount(), 2);
  EXPECT_EQ(CountCell(*page, 0, u"fWeightSingle"), CString(u"0.3000"));
  EXPECT_EQ(CountCell(*page, 0, u"MainColor"), CString(u"C01"));
  EXPECT_EQ(CountCell(*page, 1, u"MainColorInfo"), CString(u"酒红"));
  // Group 2 has no M: a grey read-only dash, also after the grid is built again.
  for (int rebuild = 0; rebuild < 2; ++rebuild) {
    SCOPED_TRACE(rebuild);
    EXPECT_EQ(CountCell(*page, 1, u"MnJianshu"), CString(u"-"));
    CBCGPGridItem* dash = page->CountGrid()->GetGrid()->GetRow(1)->GetItem(m);
    EXPECT_TRUE(dash->IsReadOnly());
    EXPECT_FALSE(dash->IsAllowEdit());
    EXPECT_FALSE(page->CountGrid()->GetGrid()->GetRow(0)->GetItem(m)->IsReadOnly());
    page->RebuildCountGrid();
  }
  // The yarn grid has its ten columns from the start, and no rows.
  int column = -1;
  for (const char16_t* field :
       {u"cColorName", u"cColorInfo", u"YarnEstimateWeight", u"cColorCylinder", u"fWeight", u"YarnCurrentStock",
        u"fPaperTubeWeight", u"fNetWeight", u"nPaperTubeNum", u"cLocation"})
    EXPECT_TRUE(page->YarnGrid()->GetFieldColumn(column, field)) << CString(field).ToUtf8();
  EXPECT_EQ(page->YarnGrid()->GetGrid()->GetColumnCount(), 10);
  EXPECT_EQ(page->YarnGrid()->GetDataRowCount(), 0);
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_count_grid");
}

TEST_F(MultiPageE2eTest, TypedPiecesTakeTheNetUnitWeightAndTheTotalsFollow) {
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(page->IsInputDirty());
  // M01's yarn of M: 0.21 + 0.105 kg with a loss rate of 5 %, so 0.3 kg net a piece.
  CommitCount(*page, 0, u"MnJianshu", u"10");
  EXPECT_EQ(CountCell(*page, 0, u"MfWeight"), CString(u"3.0000"));
  EXPECT_TRUE(page->IsInputDirty());
  EXPECT_EQ(Total(*page), CString(u"10"));
  EXPECT_EQ(page->TotalLabel().GetTextColour(), RGB(255, 0, 0));
  // Group 2's L has no yarn weight: the weight received at this process stands in.
  CommitCount(*page, 1, u"LnJianshu", u"2");
  EXPECT_EQ(CountCell(*page, 1, u"LfWeight"), CString(u"0.7000"));
  EXPECT_EQ(Total(*page), CString(u"12"));
  Commit(*page, u"fUnitGongJia", u"0.333");
  EXPECT_EQ(page->InputGrid().GetInputValue(u"WeightReceive_fZongGongJia"), CString(u"4.00"));
  CommitCount(*page, 1, u"LnJianshu", u"0");
  EXPECT_EQ(page->InputGrid().GetInputValue(u"WeightReceive_fZongGongJia"), CString(u"3.33"));
  EXPECT_EQ(Total(*page), CString(u"10"));
  // Fewer pieces than the cell's tickets put the ticket count back; entries by count do not count.
  ScanRecord ticket;
  ticket.code = u"T-M01-1";
  ticket.nSeZu = 1;
  ticket.cChiMa = u"M";
  ticket.pieces = 6;
  page->currentTickets[ticket.code] = ticket;
  ScanRecord count = ticket;
  count.pieces = 40;
  page->currentTickets[CString(countEntryMarker) + u"1M"] = count;
  CommitCount(*page, 0, u"MnJianshu", u"2");
  EXPECT_EQ(CountCell(*page, 0, u"MnJianshu"), CString(u"6"));
  EXPECT_EQ(CountCell(*page, 0, u"MfWeight"), CString(u"1.8000"));
  // A ticket taken off twice counts once.
  ticket.weight = 1.8;
  page->RemoveTicketFromCountGrid(ticket);
  page->RemoveTicketFromCountGrid(ticket);
  EXPECT_EQ(CountCell(*page, 0, u"MnJianshu"), CString(u"0"));
  EXPECT_EQ(CountCell(*page, 0, u"MfWeight"), CString(u"0.0000"));
  // With 不分尺码 only the row totals count.
  page->Settings().m_bIgnoreSize = TRUE;
  page->RebuildCountGrid();
  EXPECT_EQ(page->CountHeaderGroups().front().caption, CString(u"不分尺码"));
  int all = -1;
  ASSERT_TRUE(page->CountGrid()->GetFieldColumn(all, u"nAllJianshu"));
  CommitCount(*page, 0, u"nAllJianshu", u"7");
  EXPECT_EQ(CountCell(*page, 0, u"fAllWeight"), CString(u"2.1000"));
  EXPECT_EQ(Total(*page), CString(u"7"));
  // Without weights: no weight columns.
  page->Settings().m_bIgnoreSize = FALSE;
  page->Settings().m_bInputWeight = FALSE;
  page->RebuildCountGrid();
  int weight = -1;
  EXPECT_FALSE(page->CountGrid()->GetFieldColumn(weight, u"MfWeight"));
  EXPECT_FALSE(page->CountGrid()->GetFieldColumn(weight, u"fWeightSingle"));
  page->Settings().m_bInputWeight = TRUE;
}

TEST_F(MultiPageE2eTest, InputRowsComeFromEachScreensFieldSettings) {
  CDlgTabMultiNew* receive = Open(51);
  ASSERT_NE(receive, nullptr);
  CMultiInputGrid& grid = receive->InputGrid();
  // The capital CUSERID gets the staff pop-up; the hidden row is still read and written by key.
  const int worker = grid.FindRowByKey(u"cUserID");
  ASSERT_GE(worker, 0);
  EXPECT_EQ(grid.KeyOfRow(worker), CString(u"CUSERID"));
  for (const char16_t* key : {u"cUserID", u"cWeaveOrder"})
    EXPECT_STREQ(grid.ValueItem(key)->GetRuntimeClass()->m_lpszClassName, "CGridPopupDlgItemUserDlg");
  EXPECT_FALSE(grid.IsFieldShown(u"fWasteYarnWeight"));
  EXPECT_TRUE(grid.SetInputValue(u"fWasteYarnWeight", u"0.1250"));
  EXPECT_EQ(grid.GetInputValue(u"fWasteYarnWeight"), CString(u"0.1250"));
  EXPECT_TRUE(grid.IsFieldRequired(u"cProName"));
  EXPECT_FALSE(grid.IsFieldRequired(u"cWeaveOrder"));
  for (const char16_t* key : {u"WeightReceive_fZongGongJia", u"cPihao"}) EXPECT_FALSE(grid.IsFieldEditable(key));
  EXPECT_TRUE(grid.IsFieldEditable(u"fUnitGongJia"));
  // The row above a plain user's level is hidden from that user only.
  for (int level : {0, 3}) {
    SCOPED_TRACE(level);
    theApp().m_currentUser.nLevel = level;
    receive->BuildInputGridRows(grid);
    EXPECT_EQ(grid.IsFieldShown(u"cUserDefine1"), level >= 3);
  }
  // The send page has its own rows.
  CDlgTabMultiNew* send = Open(50);
  ASSERT_NE(send, nullptr);
  EXPECT_EQ(send->InputGrid().KeyOfRow(send->InputGrid().FindRowByKey(u"cUserID")), CString(u"cUserID"));
  EXPECT_TRUE(send->InputGrid().IsFieldShown(u"fWasteYarnWeight"));
  EXPECT_FALSE(send->InputGrid().IsFieldRequired(u"cProName"));

  // 添加 and 管理 only for an administrator who holds permission 31.
  CDBPersonInfoData user;
  user.cUserID = u"wenyuan";
  EXPECT_FALSE(MayManageStaffFromPopup(user));
  user.m_vecPermitFeatureIds = {31};
  EXPECT_FALSE(MayManageStaffFromPopup(user));
  user.isManager = 1;
  EXPECT_TRUE(MayManageStaffFromPopup(user));
  user.isManager = 0;
  user.cUserDuty = u"系统管理员";
  EXPECT_TRUE(MayManageStaffFromPopup(user));
}

// M01's tickets are assigned to sunqi, then zhangsan: at the piece-work process 横机 the first
// assignee becomes the worker; elsewhere the bound rule holds.
TEST_F(MultiPageE2eTest, AtThePieceWorkProcessTheOrdersFirstAssigneeIsTheWorker) {
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  Commit(*page, u"cProName", u"套口");
  ASSERT_EQ(page->WorkerId(), CString(u"lisi"));
  Commit(*page, u"cWeaveOrder", u"M01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M01"));
  Commit(*page, u"cProName", u"横机");
  EXPECT_EQ(page->WorkerId(), CString(u"sunqi"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cUserID"), CString(u"孙七"));
  // 套口 is not piece work: the smallest bound user again.
  Commit(*page, u"cProName", u"套口");
  EXPECT_EQ(page->WorkerId(), CString(u"lisi"));
}

TEST_F(MultiPageE2eTest, AProcessChangeMakesTheSmallestBoundUserTheWorker) {
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  // 套口 binds lisi and zhangsan: lisi is the smallest.
  Commit(*page, u"cProName", u"套口");
  EXPECT_EQ(page->WorkerId(), CString(u"lisi"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cUserID"), CString(u"李四"));
  EXPECT_EQ(page->InputGrid().GetInputOptions(u"cUserID"), (std::vector<CString>{u"李四", u"张三"}));
  // 横机 binds zhangsan only.
  Commit(*page, u"cProName", u"横机");
  EXPECT_EQ(page->WorkerId(), CString(u"zhangsan"));
  // A worker who is bound stays.
  Commit(*page, u"cProName", u"套口");
  EXPECT_EQ(page->WorkerId(), CString(u"zhangsan"));
  // A process nobody is bound to: neither a name nor an id is left.
  page->PrepareWorkerCell(u"套口", u"张三", 0);
  EXPECT_TRUE(page->InputGrid().GetInputValue(u"cUserID").IsEmpty());
  EXPECT_TRUE(page->WorkerId().IsEmpty());
  EXPECT_TRUE(page->InputGrid().GetInputOptions(u"cUserID").empty());
  // No process: all staff offered, the worker kept.
  Commit(*page, u"cProName", u"横机");
  page->PrepareWorkerCell(CString(), u"张三", 0);
  EXPECT_EQ(page->WorkerId(), CString(u"zhangsan"));
  // The seed's seven staff who are no managers (two of them named 陈明) and the demo department head.
  EXPECT_EQ(page->InputGrid().GetInputOptions(u"cUserID").size(), 8u);
  // The pop-up's rows: the bound staff of the process only.
  GridTableMap rows;
  Commit(*page, u"cProName", u"套口");
  EXPECT_EQ(page->FillWorkerRows(rows), 2);
  std::vector<CString> ids;
  for (const auto& [key, row] : rows) ids.push_back(row.at(u"cUserID").m_strText);
  EXPECT_EQ(ids, (std::vector<CString>{u"zhangsan", u"lisi"}));
}

TEST_F(MultiPageE2eTest, AnOrderLeftAndTakenAgainBringsItsTypedInputBack) {
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  // Not saved now (the question's default answer); leaving with nothing typed keeps nothing.
  Commit(*page, u"cWeaveOrder", u"M02");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M02"));
  Commit(*page, u"cWeaveOrder", u"M01");
  EXPECT_EQ(page->orderInputs.count(u"M01"), 0u);
  EXPECT_EQ(page->orderInputs.count(u"M02"), 0u);

  CommitCount(*page, 0, u"MnJianshu", u"10");
  Commit(*page, u"fUnitGongJia", u"0.5");
  page->InputGrid().SetInputValue(u"cKuanhao", u"K-EDIT");
  page->InputGrid().SetInputValue(u"cPihao", u"P-EDIT");
  page->InputGrid().SetInputValue(u"cDeliveryDate", u"2026-04-01");
  Commit(*page, u"cWeaveOrder", u"M02");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M02"));
  EXPECT_EQ(page->orderInputs.count(u"M01"), 1u);
  EXPECT_TRUE(CountCell(*page, 0, u"MnJianshu").IsEmpty());
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cKuanhao"), CString(u"KM-M02"));
  Commit(*page, u"cWeaveOrder", u"M01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M01"));
  EXPECT_EQ(CountCell(*page, 0, u"MnJianshu"), CString(u"10"));
  EXPECT_EQ(CountCell(*page, 0, u"MfWeight"), CString(u"3.0000"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"fUnitGongJia"), CString(u"0.50"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cKuanhao"), CString(u"K-EDIT"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cPihao"), CString(u"P-EDIT"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cDeliveryDate"), CString(u"2026-04-01"));
  EXPECT_EQ(Total(*page), CString(u"10"));
  EXPECT_EQ(CountCell(*page, 1, u"MnJianshu"), CString(u"-"));
}

TEST_F(MultiPageE2eTest, WeightsWithoutPiecesAndZeroWeightsAskBeforeLeaving) {
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  // A weight without pieces in each group: the second question repeats the first lines.
  CommitCount(*page, 0, u"SfWeight", u"0.5");
  CommitCount(*page, 1, u"SfWeight", u"0.2");
  m_responder.AnswerMessageBoxContaining(u"有重量数据但件数为0", IDYES);
  m_responder.AnswerMessageBoxContaining(u"有重量数据但件数为0", IDYES);
  const size_t before = m_responder.MessageTexts().size();
  Commit(*page, u"cWeaveOrder", u"M02");
  // The save question first (not now), then the two questions.
  const std::vector<CString> texts = m_responder.MessageTexts();
  ASSERT_EQ(texts.size(), before + 3);
  EXPECT_EQ(texts[before], CString(u"有未保存数据，是否保存?"));
  const CString first = u"加工单M01 C01/S 有重量数据但件数为0;\n是否继续操作？";
  EXPECT_EQ(texts[before + 1], first);
  EXPECT_EQ(texts[before + 2], first + u"加工单M01 C03/S 有重量数据但件数为0;\n是否继续操作？");
  EXPECT_EQ(page->CurrentOrder(), CString(u"M02"));
  Commit(*page, u"cWeaveOrder", u"M01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M01"));

  // No to the question keeps nothing and stays.
  m_responder.AnswerMessageBoxContaining(u"有重量数据但件数为0", IDNO);
  page->orderInputs.clear();
  CommitCount(*page, 0, u"SfWeight", u"0.5");
  Commit(*page, u"cWeaveOrder", u"M02");
  EXPECT_EQ(page->CurrentOrder(), CString(u"M01"));
  EXPECT_TRUE(page->orderInputs.empty());
  CommitCount(*page, 0, u"SfWeight", u"0");
}

// M07 has sizes without yarn weights: 3XL in group 1 (its first cell, before S), 4XL in group 2.
TEST_F(MultiPageE2eTest, SizesWithoutYarnWeightsTakeNoWeightAndAskBeforeLeaving) {
  CDlgTabMultiNew* page = OpenReceiveWith(u"M07");
  ASSERT_NE(page, nullptr);
  std::vector<CString> captions;
  for (const auto& group : page->CountHeaderGroups()) captions.push_back(group.caption);
  EXPECT_EQ(captions, (std::vector<CString>{u"S", u"M", u"3XL", u"4XL", u"不分尺码"}));
  ASSERT_EQ(page->CountGrid()->GetDataRowCount(), 2);
  // Neither size has a yarn weight nor a weight received at this process; the pieces still count.
  const struct {
    int row;
    const char16_t* pieces;
    const char16_t* weight;
  } cells[] = {{0, u"3XLnJianshu", u"3XLfWeight"}, {1, u"4XLnJianshu", u"4XLfWeight"}};
  for (const auto& cell : cells) {
    SCOPED_TRACE(CString(cell.pieces).ToUtf8());
    CommitCount(*page, cell.row, cell.pieces, u"3");
    EXPECT_EQ(CountCell(*page, cell.row, cell.weight), CString(u"0.0000"));
  }
  EXPECT_EQ(Total(*page), CString(u"6"));
  Commit(*page, u"fUnitGongJia", u"0.333");
  EXPECT_EQ(page->InputGrid().GetInputValue(u"WeightReceive_fZongGongJia"), CString(u"2.00"));
  for (const auto& cell : cells) CommitCount(*page, cell.row, cell.pieces, u"0");
  EXPECT_EQ(Total(*page), CString(u"0"));
  page->orderInputs.clear();

  // 横机 must be weighed: with weighing after scans on, pieces whose weights are all 0 ask; No changes nothing.
  page->Settings().m_bScanWeight = TRUE;
  m_responder.AnswerMessageBoxContaining(u"收发重量为0是否继续？", IDNO);
  CommitCount(*page, 0, u"3XLnJianshu", u"5");
  const size_t asked = m_responder.MessageTexts().size();
  Commit(*page, u"cWeaveOrder", u"M02");
  ASSERT_EQ(m_responder.MessageTexts().size(), asked + 2);
  EXPECT_EQ(m_responder.MessageTexts()[asked + 1], CString(u"收发重量为0是否继续？"));
  EXPECT_EQ(page->CurrentOrder(), CString(u"M07"));
  EXPECT_TRUE(page->orderInputs.empty());
  EXPECT_EQ(CountCell(*page, 0, u"3XLnJianshu"), CString(u"5"));
}

TEST_F(MultiPageE2eTest, PlannedPiecesAskOncePerOrderAndAFailureIsAskedAgain) {
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  m_requests.Clear();
  int sizePieces = 0;
  EXPECT_EQ(page->GetPlannedPiecesOfSize(u"M01", 1, u"M", sizePieces), 60);
  EXPECT_EQ(sizePieces, 20);
  EXPECT_EQ(page->GetPlannedPieces(u"M01", 2), 20);
  EXPECT_EQ(page->GetPlannedPieces(u"M01", 7), 0);
  EXPECT_EQ(m_requests.Count("/order/mgn/get/detail/2"), 1);
  // A refused fetch is not kept.
  std::unique_ptr<CStandardResult> set(HttpGetResult(
      u"/basic/test/next/reply",
      HttpQueryParam(u"path", u"/order/mgn/get/detail/2") + HttpQueryParam(u"mesg", u"测试拒绝"), FALSE, u""));
  ASSERT_TRUE(set && set->IsSuccess());
  EXPECT_EQ(page->GetPlannedPieces(u"M02", 1), std::nullopt);
  EXPECT_EQ(page->GetPlannedPieces(u"M02", 1), 10);
  EXPECT_EQ(m_requests.Count("/order/mgn/get/detail/2"), 3);
}

TEST_F(MultiPageE2eTest, TheTemplateComboListsTheFilesOfTheTemplateFolder) {
  CDlgTabMultiNew* page = Open(50);
  ASSERT_FALSE(theApp().m_strDataRoot.IsEmpty());
  const std::filesystem::path folder = DiskPath(CDlgTabMultiNew::TemplateFolder());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->TemplateCombo().GetCount(), 0);
  std::filesystem::create_directories(folder / "sub");
  std::ofstream(folder / "a.repx") << "x";
  std::ofstream(folder / "sub" / "b.repx") << "x";
  page->FillTemplateList();
  ASSERT_EQ(page->TemplateCombo().GetCount(), 1);
  CString text;
  page->TemplateCombo().GetLBText(0, text);
  EXPECT_EQ(text, CString(u"a"));
  std::filesystem::remove_all(folder);
}

TEST_F(MultiPageE2eTest, TheWeightWarningIsReadAgainSettingBySetting) {
  SetGlobal(u"重量预警_类型", u"1");
  SetGlobal(u"重量预警_数值", u"0.05");
  SetGlobal(u"重量预警_权限", u"1");
  CMultiDatasIns* switches = CMultiDatasIns::GetInstance();
  switches->ResetToDefaults();
  switches->ReloadWeightWarning();
  EXPECT_EQ(switches->weightWarningType, 1);
  EXPECT_DOUBLE_EQ(switches->weightWarningLimit, 0.05);
  EXPECT_EQ(switches->weightWarningEnforce, 1);
  SetGlobal(u"重量预警_类型", u"0");
  SetGlobal(u"重量预警_数值", u"0");
  SetGlobal(u"重量预警_权限", u"0");
  switches->ReloadWeightWarning();
  EXPECT_EQ(switches->weightWarningEnforce, 0);
  switches->ResetToDefaults();
}

}  // namespace

TEST_F(MultiPageE2eTest, TheStaffPopUpFollowsTheProcessAndANewMemberIsOfferedAtOnce) {
  // The staff editor is the administration's window, opened through the page host.
  RegisterSystemMgnPages();
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  const auto names = [&] {
    GridTableMap rows;
    page->FillWorkerRows(rows);
    std::vector<CString> list;
    for (const auto& [key, row] : rows) list.push_back(row.at(u"cUserName").m_strText);
    return list;
  };
  // The pop-up's own search asks for the staff of the page's process.
  g_staffPickerFilter = 7;
  names();
  EXPECT_EQ(g_staffPickerFilter, 0);
  Commit(*page, u"cProName", u"套口");
  ASSERT_EQ(page->Process().cName, CString(u"套口"));
  EXPECT_EQ(g_staffPickerFilter, 1);
  EXPECT_EQ(g_staffPickerProcessId, static_cast<int>(page->Process().ID));
  g_staffPickerProcessId = 0;
  names();
  EXPECT_EQ(g_staffPickerProcessId, static_cast<int>(page->Process().ID));

  // 添加员工: a member saved through the staff editor is in the list at once; a cancel changes nothing.
  Commit(*page, u"cProName", u"");
  const auto before = names();
  EXPECT_EQ(std::find(before.begin(), before.end(), CString(u"郑新")), before.end());
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDCANCEL);
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  EXPECT_EQ(names(), before);
  m_responder.AnswerDialog(u"CDlgStaffInfo", IDOK, [](CWnd& dialog) {
    auto& editor = dynamic_cast<CDlgStaffInfo&>(dialog);
    SetInputGridValue(editor.InputGrid(), u"cUserID", u"zhengxin");
    SetInputGridValue(editor.InputGrid(), u"cUserName", u"郑新");
    return 0;
  });
  page->SendMessage(UM_STAFF_SELECTED, 0, 1);
  EXPECT_EQ(m_responder.Pending(), 0u);
  const auto after = names();
  EXPECT_NE(std::find(after.begin(), after.end(), CString(u"郑新")), after.end());
  EXPECT_EQ(after.size(), before.size() + 1);
}
namespace {

TEST_F(MultiPageE2eTest, ALoadedOrderShowsItsMainPictureInThePictureWindow) {
  RegisterToolWindowMaker(kOrderPictureWindowKey, [] { return std::make_unique<CRecordingPictureViewer>(); });
  CRecordingPictureViewer::Requests().clear();
  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(CRecordingPictureViewer::Requests().size(), 1u);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].order, CString(u"M01"));
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].pictureFile, page->OrderHeader().cMainPic);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].uCode, page->OrderHeader().cUCode);
  EXPECT_EQ(CRecordingPictureViewer::Requests()[0].orderId, page->OrderHeader().ID);
  EXPECT_GT(CRecordingPictureViewer::Requests()[0].orderId, 0);
  RegisterToolWindowMaker(kOrderPictureWindowKey, {});
}

TEST_F(MultiPageE2eTest, TheLabelsTakeTheirFontsAndTheTotalsAreRed) {
  CDlgTabMultiNew* page = Open(50);
  ASSERT_NE(page, nullptr);
  const auto font = [&](UINT id) {
    LOGFONT lf{};
    CFont* used = page->GetDlgItem(static_cast<int>(id))->GetFont();
    if (used) used->GetLogFont(&lf);
    return std::make_pair(CString(lf.lfFaceName), static_cast<int>(lf.lfHeight));
  };
  const struct {
    UINT id;
    int height;
  } cases[] = {{IDC_MULTI_STATUS, 18},     {IDC_MULTI_TOTAL_CAPTION, 18},  {IDC_MULTI_TOTAL, 18},
               {IDC_MULTI_YARN_FIRST, 15}, {IDC_MULTI_YARN_FIRST + 6, 15}, {IDC_MULTI_TITLE, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(font(c.id), std::make_pair(CString(u"宋体"), c.height));
  }
  EXPECT_EQ(page->TotalLabel().GetTextColour(), RGB(255, 0, 0));
  // The input grid: 宋体 at the settings' font size, every cell on the grid's background.
  CMultiInputGrid& grid = page->InputGrid();
  const auto* last = dynamic_cast<const CDBGridFieldSet*>(page->FieldSettings().GetTail());
  ASSERT_NE(last, nullptr);
  LOGFONT lf{};
  ASSERT_NE(grid.GetFont(), nullptr);
  grid.GetFont()->GetLogFont(&lf);
  EXPECT_EQ(CString(lf.lfFaceName), CString(u"宋体"));
  EXPECT_EQ(static_cast<int>(lf.lfHeight), last->nFontSize);
  for (int r = 0; r < grid.GetRowCount(); ++r)
    for (int c = 0; c < CMultiInputGrid::NumberOfColumns; ++c)
      EXPECT_EQ(grid.GetRow(r)->GetItem(c)->GetBackgroundColor(), grid.GetBkColor()) << r << "," << c;
}

TEST_F(MultiPageE2eTest, AWorkerWhoseNameMatchesABoundOneOnlyInLetterCaseIsReplaced) {
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  CDBProcessData linking;
  linking.cName = u"缝盘";
  ASSERT_GT(linking.RequestAdd(), 0);
  theApp().g_processList.RequestList(0);
  const CDBProcessData* sewing = theApp().g_processList.FindByName(u"缝盘");
  ASSERT_NE(sewing, nullptr);
  const long long sewingId = sewing->ID;
  // Amy and Bob, both bound to a new process.
  for (const auto& [id, name] : {std::pair{u"caseamy", u"Amy"}, std::pair{u"casebob", u"Bob"}})
    AddBoundStaff(id, name, theApp().g_factoryCode, sewingId);
  const struct {
    const char16_t* worker;
    const char16_t* shown;
  } cases[] = {{u"Bob", u"Bob"}, {u"bob", u"Amy"}, {u"BOB", u"Amy"}, {u"", u"Amy"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.worker).ToUtf8());
    page->PrepareWorkerCell(u"缝盘", c.worker, sewingId);
    EXPECT_EQ(page->InputGrid().GetInputValue(u"cUserID"), CString(c.shown));
    EXPECT_EQ(page->InputGrid().GetInputOptions(u"cUserID"), (std::vector<CString>{u"Amy", u"Bob"}));
  }
  EXPECT_EQ(page->WorkerId(), CString(u"caseamy"));
}

}  // namespace
