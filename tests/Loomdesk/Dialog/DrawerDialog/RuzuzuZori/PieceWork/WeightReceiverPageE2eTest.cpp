// 工序收发 against loomserve, made as its host makes it: no parent, CreateTab
// (4561, host, no owner), WM_DESTROY and delete on a switch.
#include <gtest/gtest.h>

#include <memory>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "BCGPGridRowMid.h"
#include "DBGlobalSet.h"
#include "DBRequests.h"
#include "DlgWeightReceiverNew.h"
#include "InputGrid.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "Screenshot.h"
#include "WeightReceiverE2eFixture.h"

namespace {

TEST_F(WeightReceiverPageE2eTest, FirstStartLaysOutAndBuildsTheRows) {
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& page = Open();
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_SEND), BST_CHECKED);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_RECEIVE), BST_UNCHECKED);
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_MACHINE_WEIGHT), BST_UNCHECKED);
  EXPECT_EQ(Text(IDC_WR_PROCESS), CString());
  EXPECT_EQ(page.ReceiveType(), 1);

  CRect client;
  page.GetClientRect(&client);
  ASSERT_NE(page.RecordGrid(), nullptr);
  // With nothing remembered the splitter stands at 225: the input grid reaches from x 5 to 225 and
  // the records begin to the right of it. The input grid's bottom is 80 + height - 115, which
  // leaves 35 pixels free below it.
  EXPECT_EQ(ChildRect(page.RecordGrid()), WeightReceiverRecordGridRect(225, client.Width(), client.Height()));
  EXPECT_EQ(ChildRect(page.InputGrid()), CRect(5, 80, 225, 80 + client.Height() - 115));
  EXPECT_TRUE(page.GetDlgItem(IDC_WR_DELETE)->IsWindowEnabled());  // the administrator holds 128
  EXPECT_TRUE(page.GetDlgItem(IDC_WR_SEND)->IsWindowEnabled());

  // The rows of the factory's settings: a required caption, a hidden row, the colour cell not typed into.
  CJumpGrid* grid = page.InputGrid();
  CBCGPGridRow* process = FindInputGridRow(grid, u"cProName");
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(process->GetItem(0)->FormatItem(), CString(u"工序名 *"));
  ASSERT_NE(FindInputGridRow(grid, u"cJihao"), nullptr);
  ASSERT_NE(FindInputGridRow(grid, u"cUserDefine1"), nullptr);
  ASSERT_NE(GetInputGridValueItem(grid, u"cMainClrName"), nullptr);
  EXPECT_FALSE(GetInputGridValueItem(grid, u"cMainClrName")->IsAllowEdit());
  EXPECT_TRUE(GetInputGridValueItem(grid, u"nReceiptNum")->IsAllowEdit());  // mode 1
  loom::ui::testing::SaveScreenshot(page, "piecework_page");
}

TEST_F(WeightReceiverPageE2eTest, ModeChangesWriteTheSettingForTheAdministrator) {
  SetGlobal(u"工序收发类型", u"1");
  CDlgWeightReceiverNew& page = Open();
  auto* modes = static_cast<CComboBox*>(page.GetDlgItem(IDC_WR_MODE));
  modes->SetCurSel(0);
  // SetCurSel sends no CBN_SELCHANGE of its own, so the notification is sent by hand, as it
  // follows a user's choice.
  Command(IDC_WR_MODE, CBN_SELCHANGE);
  EXPECT_EQ(page.ReceiveType(), 0);
  EXPECT_EQ(ServiceValue(u"工序收发类型"), CString(u"0"));
  EXPECT_FALSE(page.GetDlgItem(IDC_WR_SEND)->IsWindowEnabled());
  EXPECT_FALSE(GetInputGridValueItem(page.InputGrid(), u"nReceiptNum")->IsAllowEdit());
  EXPECT_TRUE(GetInputGridValueItem(page.InputGrid(), u"cBarCode")->IsAllowEdit());
  // The applied mode again writes nothing.
  SetGlobal(u"工序收发类型", u"2");
  // The list still stands at 0, the mode already applied. If this wrote the setting, the 2 on the
  // service would turn back into 0.
  Command(IDC_WR_MODE, CBN_SELCHANGE);
  EXPECT_EQ(ServiceValue(u"工序收发类型"), CString(u"2"));
}

TEST_F(WeightReceiverPageE2eTest, ProcessChanges) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = Open();
  // A name the process list does not know ends with no process chosen and a tip, so a later save
  // cannot run under it.
  page.OnProcessChanged(u"不存在的工序");
  EXPECT_EQ(page.m_strProcessName, CString());
  EXPECT_EQ(LastTip(), CString(u"获取工序信息失败，请重试！"));

  // A receive-only process forces 收回.
  page.OnProcessChanged(u"整烫");
  EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_RECEIVE), BST_CHECKED);
  EXPECT_FALSE(page.GetDlgItem(IDC_WR_RECEIVE)->IsWindowEnabled());
  EXPECT_EQ(Text(IDC_WR_PROCESS), CString(u"整烫"));

  // 横机 sends and receives; its bound worker becomes the worker.
  page.OnProcessChanged(u"横机");
  EXPECT_TRUE(page.GetDlgItem(IDC_WR_SEND)->IsWindowEnabled());
  EXPECT_EQ(page.m_strWorkerID, CString(u"zhangsan"));
  EXPECT_EQ(page.InputValue(u"cUserID"), CString(u"张三"));
  EXPECT_EQ(Text(IDC_WR_PROCESS), CString(u"横机"));
}

TEST_F(WeightReceiverPageE2eTest, SaveChecksTheEntry) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = Open();
  struct Case {
    const char16_t* process;
    const char16_t* tip;
  };
  // Pieces are not entered in either case. The empty process comes first and gets its own tip,
  // which shows that the process is checked before the pieces.
  for (const Case& c : {Case{u"", u"工序不能为空！"}, Case{u"横机", u"收发件数不能为0！"}}) {
    page.OnProcessChanged(c.process);
    // Tips of the process change are cleared, so the tip read below comes from the save.
    CloseTips();
    Command(IDC_WR_SAVE, BN_CLICKED);
    EXPECT_EQ(LastTip(), CString(c.tip));
  }
}

TEST_F(WeightReceiverPageE2eTest, PieceModeValuesFollowEachOther) {
  SetGlobal(u"工序收发类型", u"2");
  CDlgWeightReceiverNew& page = Open();
  auto number = [&](const char16_t* key) { return DBLeadingReal(page.InputValue(key)); };
  // Pieces 10 at the rate 1.5: the total wage 15.
  page.SetInputValue(u"fUnitGongJia", u"1.5");
  page.SetInputValue(u"nReceiptNum", u"10");
  page.OnPiecesChanged(u"10");
  EXPECT_DOUBLE_EQ(number(u"WeightReceive_fZongGongJia"), 15.0);
  // With pieces 0 the real unit weight is the weight.
  page.SetInputValue(u"nReceiptNum", u"0");
  // With pieces the real unit weight is the weight divided by them. At 0 pieces that division is
  // left out and the 2.5 is taken as it is.
  page.OnReceiptWeightChanged(u"2.5");
  EXPECT_DOUBLE_EQ(number(u"fUnitWeightReal"), 2.5);
}

TEST_F(WeightReceiverPageE2eTest, RememberedControlsComeBack) {
  struct Case {
    const char16_t* stored;
    int wantX;
  };
  // Of the stored positions only 300 leaves room on a page 1000 wide. 0, -4 and 990 are laid out
  // at the default 225, yet the edit shows the stored text again.
  for (const Case& c : {Case{u"300", 300}, Case{u"0", 225}, Case{u"-4", 225}, Case{u"990", 225}}) {
    Open();
    // Close() keeps the edit's text and the next opening lays out by it, so each case opens the
    // page twice.
    m_page->SetDlgItemText(IDC_WR_SPLITTER, c.stored);
    m_page->CheckDlgButton(IDC_WR_SEND, BST_UNCHECKED);
    m_page->CheckDlgButton(IDC_WR_RECEIVE, BST_CHECKED);
    Close();
    CDlgWeightReceiverNew& page = Open();
    EXPECT_EQ(Text(IDC_WR_SPLITTER), CString(c.stored));
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_WR_RECEIVE), BST_CHECKED) << c.wantX;
    CRect client;
    page.GetClientRect(&client);
    // The record grid starts 5 pixels to the right of the splitter: 300 gives 305, the default 225
    // gives 230.
    EXPECT_EQ(ChildRect(page.RecordGrid()).left, c.wantX + 5) << c.wantX;
  }
}

TEST_F(WeightReceiverPageE2eTest, ADraggedSplitterAndTheProcessComeBackAtTheNextOpening) {
  SetGlobal(u"工序收发类型", u"2");
  Open().OnProcessChanged(u"横机");
  CRect client;
  m_page->GetClientRect(&client);
  const int w = client.Width();
  // The edit and the layout have separate expectations, because a position too near the right edge
  // is stored as dragged but laid out at 225.
  struct Case {
    const char* name;
    int dropX;
    int wantEdit;  // written into edit 4020
    int wantX;     // the layout's splitter
  };
  // The press lands 3 pixels left of the records, which is 2 right of the splitter, and the
  // dropped splitter ends 3 left of the pointer: 300 gives 297, 40 gives 37. The cases run in this
  // order on purpose, since each starts from the position the one before left: the third expects
  // the 37 of the second.
  const Case cases[] = {
      {"to the right", 300, 297, 297},
      {"to the left", 40, 37, 37},
      {"outside the page: the splitter stays", w + 200, 37, 37},
      {"too near the right edge: laid out at 225", w - 5, w - 8, 225},
      {"from 225 again", 500, 497, 497},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pressed inside the splitter, between the input grid and the records.
    const int pressX = ChildRect(m_page->RecordGrid()).left - 3;
    // The press point is taken from the current layout, so it hits the splitter wherever the last
    // case has put it.
    m_page->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pressX, 100));
    m_page->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.dropX, 100));
    m_page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.dropX, 100));
    CString edit;
    edit.Format(u"%d", c.wantEdit);
    EXPECT_EQ(Text(IDC_WR_SPLITTER), edit);
    EXPECT_EQ(ChildRect(m_page->RecordGrid()).left, c.wantX + 5);
    EXPECT_EQ(ChildRect(m_page->InputGrid()).Width(), c.wantX - 5);
    // The next opening lays out at the dragged splitter, with the process.
    Close();
    // This deletes the page just dragged and makes a new one, so all values below come from what
    // was remembered. The process was chosen once before the loop and has to survive every
    // reopening.
    CDlgWeightReceiverNew& page = Open();
    EXPECT_EQ(Text(IDC_WR_SPLITTER), edit);
    EXPECT_EQ(ChildRect(page.RecordGrid()).left, c.wantX + 5);
    EXPECT_EQ(Text(IDC_WR_PROCESS), CString(u"横机"));
    EXPECT_EQ(page.InputValue(u"cProName"), CString(u"横机"));
  }
}

TEST_F(WeightReceiverPageE2eTest, TheRowsFollowTheFactorysFieldSettings) {
  SetGlobal(u"工序收发类型", u"0");
  CDlgWeightReceiverNew& page = Open();
  struct Case {
    const char16_t* key;
    bool shown;
    const char16_t* caption;
    bool red;
  };
  // A required field has " *" after its caption and red text. A hidden field still has its row and
  // caption and is merely not visible, so code that looks it up by key finds it.
  for (const Case& c : {Case{u"cJihao", false, u"机号", false}, Case{u"cProName", true, u"工序名 *", true},
                        Case{u"cUserID", true, u"工号", false}, Case{u"cUserDefine1", true, u"交货日期", false},
                        Case{u"cUserDefine2", false, u"自定义字段2", false}}) {
    SCOPED_TRACE(CString(c.key).ToUtf8());
    auto* row = dynamic_cast<CBCPGridRowMid*>(FindInputGridRow(page.InputGrid(), c.key));
    ASSERT_NE(row, nullptr);
    // The comparison turns a BOOL into a bool, so that any non-zero answer equals true.
    EXPECT_EQ(row->IsItemVisible() != FALSE, c.shown);
    EXPECT_EQ(row->GetItem(0)->FormatItem(), CString(c.caption));
    EXPECT_EQ(row->GetItem(0)->GetTextColor() == RGB(255, 0, 0), c.red);
  }
  // The colour details are shown, never typed into, in the ticket mode.
  for (const char16_t* key :
       {u"cMainClrInfo", u"cMainClrCylinder", u"cMatchClrName", u"cMatchClrInfo", u"cMatchClrCylinder"}) {
    CBCGPGridItem* item = GetInputGridValueItem(page.InputGrid(), key);
    ASSERT_NE(item, nullptr) << CString(key).ToUtf8();
    EXPECT_TRUE(item->IsReadOnly()) << CString(key).ToUtf8();
  }
}

}  // namespace
