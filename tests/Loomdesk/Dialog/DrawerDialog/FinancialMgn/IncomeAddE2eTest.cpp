// 添加收入 / 添加支出 against loomserve, opened as the income account opens it (kind, the range as
// texts, DoModal): the chosen counterpart's statements and earlier entries with their totals, typed
// names resolved or kept, the payee pick dialog, the splitters, the checks and the save.
#include <gtest/gtest.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <functional>
#include <set>

#include <QComboBox>
#include <QLineEdit>

#include "BCGPGridItem.h"
#include "BCGPGridItems.h"
#include "BCGPGridRow.h"
#include "DBInComeMgn.h"
#include "DBMaterialCusStatements.h"
#include "DBPersonInfo.h"
#include "DBSupplierMgn.h"
#include "DBSupplierStatements.h"
#include "Decimal.h"
#include "DlgBCGGrid.h"
#include "DlgInputGridBase.h"
#include "DlgPopUpAddIncome.h"
#include "HttpHelpers.h"
#include "IncomePickProbe.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageE2eTest.h"
#include "PageHost.h"
#include "RequestLogSink.h"
#include "UserText.h"
#include "WaitUntil.h"

namespace {

using Add = CDlgPopUpAddIncome;
using Cells = std::vector<std::pair<CString, CString>>;

// Fixture whose tests put statements and entries into the service, then open the modal pop-up with
// RunPopUp and check it from inside a callback. Values needed after the pop-up has closed are
// copied into variables declared outside that callback. The totals are compared as the texts the
// user sees, so their rounding to two places is checked too.
class IncomeAddE2eTest : public PageE2eTest {
 protected:
  // A failed assertion here makes GoogleTest skip the test body but still run TearDown, which must
  // therefore cope with a half-finished set-up.
  void SetUp() override {
    PageE2eTest::SetUp();
    ASSERT_TRUE(OpenFrame());
    SetUserTextStore(&m_texts);
  }
  // The store holds a plain pointer to m_texts, so it is cleared while that member still exists;
  // left set, it would dangle once the fixture is destroyed.
  void TearDown() override {
    SetUserTextStore(nullptr);
    PageE2eTest::TearDown();
  }

  // Live statements of the type for a counterpart, stored in one request.
  static void InsertStatements(const char* type, const char* code, const char* name, double je, int count = 1) {
    // The array is built whole and posted once, so the test with 1,000 statements makes one
    // request instead of 1,000.
    rapidjson::Document doc(rapidjson::kArrayType);
    auto& a = doc.GetAllocator();
    for (int i = 0; i < count; ++i) {
      rapidjson::Value statement(rapidjson::kObjectType);
      // StringRef keeps the pointer and copies nothing, so type, code and name must stay alive
      // until ToText has run. A temporary's c_str() passed as an argument is fine, since it lives
      // until the call returns.
      statement.AddMember("cType", rapidjson::StringRef(type), a);
      statement.AddMember("cCusCode", rapidjson::StringRef(code), a);
      statement.AddMember("cCusName", rapidjson::StringRef(name), a);
      statement.AddMember("JE", je, a);
      statement.AddMember("sfje", 0.0, a);
      statement.AddMember("bIsDeleted", 0, a);
      statement.AddMember("DateStart", "2024-03-01", a);
      statement.AddMember("DateEnd", "2024-03-31", a);
      doc.PushBack(statement, a);
    }
    // A fatal assertion in a static helper leaves only that helper: the test is marked failed but
    // carries on with its next line.
    ASSERT_TRUE(HttpPost(u"/basic/test/settle/bulk", CString::FromUtf8(ToText(doc)), CString(), TRUE));
  }
  static std::string ToText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
  }
  // Type 0 is an income and 1 an expense. The callers pass cusType 0 for an issuer (发单方), 2 for a
  // supplier and 3 for a yarn customer. The fixed pay date lies inside the March 2024 range that
  // RunPopUp sets, so the entry can appear in the pop-up's list.
  static void AddEntry(int type, const char16_t* code, const char16_t* name, int cusType, double money) {
    CDBInComeMgnData entry;
    entry.nType = type;
    entry.cType = u"货款";
    entry.cCusCode = code;
    entry.cCusName = name;
    entry.nCusType = cusType;
    entry.dPayDate = u"2024-03-05";
    entry.fMoney = money;
    ASSERT_TRUE(entry.RequestAdd());
  }

  // The pop-up of the kind, worked by `work` while it is open, then closed with what work returns
  // (0: cancelled).
  INT_PTR RunPopUp(int kind, const std::function<int(Add&)>& work) {
    // The answer is registered before DoModal, because DoModal does not return until the pop-up is
    // closed; the callback is the one place where a test can work on the open window.
    m_responder.AnswerDialog(u"CDlgPopUpAddIncome", IDCANCEL, [&](CWnd& dialog) {
      auto* add = dynamic_cast<Add*>(&dialog);
      const int result = add ? work(*add) : 0;
      // A callback that presses save also returns 0, yet its test expects IDOK from DoModal. That
      // IDOK comes from the pop-up closing itself on a successful save, and the IDCANCEL given
      // here afterwards does not replace it. A refused or failed save leaves the pop-up open, so
      // IDCANCEL is what ends it.
      return result == 0 ? IDCANCEL : result;
    });
    Add add(nullptr);
    add.SetPageKind(kind);
    add.m_strDateStart = u"2024-03-01";
    add.m_strDateEnd = u"2024-03-31";
    return add.DoModal();
  }
  static CJumpGrid& Form(Add& add) { return *add.GetInputForm()->m_pGrid; }
  static std::string Text(Add& add, UINT id) {
    CString text;
    add.GetDlgItemText(static_cast<int>(id), text);
    return text.ToUtf8();
  }
  // Zero covers three cases: no grid, table data that could not be read, and a table without rows.
  static size_t Rows(CDlgBCGGrid* grid) {
    GridTableMap rows;
    if (!grid || !grid->GetTableData(rows)) return 0;
    return rows.size();
  }
  // The cells stand for the row chosen in the drop-down grid of the counterpart cell, and their
  // field names depend on the list: cCuscode and cCusname for issuers and yarn customers, cUserID
  // and cUserName for suppliers.
  static bool Pick(Add& add, const Cells& cells) {
    return PickInCell(GetInputGridValueItem(&Form(add), u"cCode"), cells);
  }
  // A typed value of the counterpart cell, as the grid reports it.
  static void Type(Add& add, const CString& text) {
    CBCGPGridItem* item = GetInputGridValueItem(&Form(add), u"cCode");
    ASSERT_NE(item, nullptr);
    // The value goes in first and the change is reported second, so whoever handles the change
    // reads the new text. The tests read the counterpart straight after this call, so a name with
    // one match or none must be dealt with before it returns.
    item->SetValue(_variant_t(text), FALSE);
    item->SetItemChanged();
  }
  static void EndEdit(Add& add) {
    BCGPGRID_ITEM_INFO info;
    // This is the message a grid sends its parent when in-place editing ends, with the grid's
    // control ID as WPARAM. SendMessage returns only after it is handled, so a pointer to the
    // local info is valid for the whole call.
    add.GetInputForm()->SendMessage(BCGM_GRID_ITEM_ENDINPLACEEDIT, static_cast<WPARAM>(Form(add).GetDlgCtrlID()),
                                    reinterpret_cast<LPARAM>(&info));
  }
  // The date cell's calendar set to a day and closed, as a user picks it.
  static void PickDay(Add& add, const COleDateTime& day) {
    CBCGPGridItem* item = GetInputGridValueItem(&Form(add), u"dPayDate");
    // The in-place window exists only while the cell is being edited, so editing has to begin
    // before the calendar can be fetched. EndEditItem(TRUE) then commits the day to the cell.
    ASSERT_TRUE(item && Form(add).BeginEdit(item, nullptr, BeginEdit_F2));
    auto* calendar = dynamic_cast<CBCGPDateTimeCtrl*>(Form(add).GetInPlaceEditWnd());
    ASSERT_NE(calendar, nullptr);
    calendar->SetDate(day);
    ASSERT_TRUE(Form(add).EndEditItem(TRUE));
  }
  static bool HasTip(const CString& text) {
    for (const CString& tip : TipTexts())
      if (tip == text) return true;
    return false;
  }
  // Button presses of the pop-up's client area.
  static void Drag(Add& add, int from, int to) {
    // The splitter ends at the pointer's x, without keeping the distance between the press and the
    // line: pressing at 205 beside a splitter at 200 and moving to 250 puts it at 250, not 245.
    add.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from, 100));
    add.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to, 100));
    add.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to, 100));
  }

  // One list serves every pop-up of a test, so texts remembered by one save are offered by the
  // next pop-up, while each test starts with an empty list.
  CUserTextList m_texts;
};

TEST_F(IncomeAddE2eTest, EachKindHasItsCaptionAndTheSplittersAreDraggedAndRemembered) {
  struct Case {
    int kind;
    const char* caption;
  } cases[] = {{13, "添加收入"}, {14, "添加支出"}};
  for (const Case& c : cases) {
    std::pair<int, int> first, afterDrag, reopened;
    // Each kind is opened twice: the first run drags the splitters, and the second reads their
    // positions before touching them, which shows that they outlived the first window.
    RunPopUp(c.kind, [&](Add& add) {
      CString caption;
      add.GetWindowText(caption);
      EXPECT_EQ(caption.ToUtf8(), c.caption);
      first = {add.SplitterX(1), add.SplitterX(2)};
      // Outside both hot zones nothing moves; in a zone the splitter follows.
      Drag(add, 400, 450);
      Drag(add, 205, 250);
      Drag(add, 595, 700);
      afterDrag = {add.SplitterX(1), add.SplitterX(2)};
      CRect grid;
      add.GetSettleGrid()->GetWindowRect(&grid);
      // GetWindowRect gives screen coordinates, while the splitter positions are client ones, so
      // the rectangle is converted before comparing. The grid starts 5 to the right of the first
      // splitter (250 + 5 = 255) and ends at the second (700), a width of 445.
      add.ScreenToClient(&grid);
      EXPECT_EQ(grid.left, 255);
      EXPECT_EQ(grid.Width(), 700 - 255);
      return 0;
    });
    RunPopUp(c.kind, [&](Add& add) {
      reopened = {add.SplitterX(1), add.SplitterX(2)};
      // Back to the defaults for the next case.
      Drag(add, 250, 200);
      Drag(add, 700, 600);
      return 0;
    });
    EXPECT_EQ(first, std::make_pair(200, 600)) << c.kind;
    EXPECT_EQ(afterDrag, std::make_pair(250, 700)) << c.kind;
    EXPECT_EQ(reopened, afterDrag) << c.kind;
  }
}

TEST_F(IncomeAddE2eTest, APickedIssuerShowsItsShippingStatementsAndEntriesWithExactTotals) {
  // 1,000 statements of 0.10 sum to 100.00 exactly; a piece-rate statement is not the issuer's.
  InsertStatements("发货结算单", "PK001", "拣选发单方", 0.10, 1000);
  InsertStatements("工价结算单", "PK001", "拣选发单方", 55);
  AddEntry(0, u"PK001", u"拣选发单方", 0, 30.25);
  AddEntry(0, u"PK001", u"拣选发单方", 0, 12.5);
  AddEntry(1, u"PK001", u"拣选发单方", 0, 99);  // an expense: not listed
  RunPopUp(13, [&](Add& add) {
    // Of the 1,001 statements stored for PK001 only the shipping ones may be listed. The entries
    // give 30.25 + 12.50 = 42.75, and the balance is 100.00 - 42.75 = 57.25; counting the expense
    // of 99 would change both.
    EXPECT_TRUE(Pick(add, {{u"cType", u"发单方"}, {u"cCuscode", u"PK001"}, {u"cCusname", u"拣选发单方"}}));
    EXPECT_EQ(add.GetCounterpart().code.ToUtf8(), "PK001");
    EXPECT_EQ(Rows(add.GetSettleGrid()), 1000u);
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应收款：100.00");
    EXPECT_EQ(Rows(add.GetEntriesGrid()), 2u);
    EXPECT_EQ(Text(add, Add::IDC_ENTRIES_TEXT), "实收款：42.75");
    EXPECT_EQ(Text(add, Add::IDC_BALANCE_TEXT), "欠款:57.25");
    loom::ui::testing::SaveScreenshot(add, "income_add");
    return 0;
  });
}

TEST_F(IncomeAddE2eTest, AYarnCustomerShowsItsReceivableAndNoStatements) {
  AddEntry(0, u"YK002", u"桐乡纱线回收", 3, 20);
  // The flag tells a failed request from a receivable that really is zero; without it a failure
  // could pass as an expected 0.00.
  BOOL answered = FALSE;
  const double receivable =
      CDBMaterialCusStatementsList::RequestReceivables(u"YK002", u"2024-03-01", u"2024-03-31", &answered);
  ASSERT_TRUE(answered);
  // The expected amount is asked of the service instead of being written down, so the test does
  // not depend on which yarn sales it holds. Decimal(-2000, 2) is -20.00, the entry added above: a
  // receivable of 50.00 would give a balance of 30.00.
  const Decimal expected = Decimal::FromDouble(receivable, 2);
  RunPopUp(13, [&](Add& add) {
    EXPECT_TRUE(Pick(add, {{u"cType", u"原料客户"}, {u"cCuscode", u"YK002"}, {u"cCusname", u"桐乡纱线回收"}}));
    EXPECT_EQ(Rows(add.GetSettleGrid()), 0u);
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应收款：" + expected.Text());
    EXPECT_EQ(Text(add, Add::IDC_ENTRIES_TEXT), "实收款：20.00");
    EXPECT_EQ(Text(add, Add::IDC_BALANCE_TEXT), "欠款:" + expected.Plus(Decimal(-2000, 2)).Text());
    return 0;
  });
}

TEST_F(IncomeAddE2eTest, TypedNamesAreResolvedOrKeptAndASecondTypingAfterAnEditIsNot) {
  InsertStatements("发货结算单", "KH002", "嘉兴旧客贸易", 7);
  // This statement has a name but no code, so it can be found only when the pop-up asks by name.
  InsertStatements("发货结算单", "", "无名客户", 3);
  CString savedName, savedCode = u"x";
  const INT_PTR result = RunPopUp(13, [&](Add& add) {
    Type(add, u"嘉兴旧客贸易");
    EXPECT_EQ(add.GetCounterpart().code.ToUtf8(), "KH002");
    EXPECT_EQ(Rows(add.GetSettleGrid()), 1u);
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应收款：7.00");
    // Nobody of that name: the text is the name, both lists are asked by it.
    Type(add, u"无名客户");
    EXPECT_TRUE(add.GetCounterpart().code.IsEmpty());
    EXPECT_EQ(add.GetCounterpart().name.ToUtf8(), "无名客户");
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应收款：3.00");
    // After an edit ended a typed change is not resolved and reloads nothing.
    EndEdit(add);
    EXPECT_TRUE(add.IsEditEnded());
    Type(add, u"嘉兴旧客贸易");
    EXPECT_EQ(add.GetCounterpart().name.ToUtf8(), "无名客户");
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应收款：3.00");
    // Type and amount are filled in so that the save passes its checks. The date cell is left
    // alone, which works because the form already opens with a date.
    SetInputGridValue(&Form(add), u"cType", u"其他");
    SetInputGridValue(&Form(add), u"fMoney", u"8.5");
    add.SendMessage(WM_COMMAND, MAKEWPARAM(Add::IDC_SAVE, BN_CLICKED), 0);
    savedName = add.GetCounterpart().name;
    savedCode = add.GetCounterpart().code;
    return 0;
  });
  EXPECT_EQ(result, IDOK);
  CDBInComeMgnList entries;
  // The kept counterpart has no code to ask by, so the incomes are searched for its name.
  ASSERT_TRUE(entries.RequestDetail(0, CString(), 0));
  bool found = false;
  for (int i = 0; i < entries.GetCount(); ++i)
    if (entries.At(i)->cCusName == u"无名客户") {
      found = true;
      EXPECT_TRUE(entries.At(i)->cCusCode.IsEmpty());
      EXPECT_DOUBLE_EQ(entries.At(i)->fMoney, 8.5);
    }
  EXPECT_TRUE(found);
}

TEST_F(IncomeAddE2eTest, ASuppliersPayableIsItsLastStatementsBalance) {
  CDBSupplierMgnData supplier;
  supplier.cSupplierName = u"结算测试纱厂";
  supplier.cType = u"纱线厂家";
  supplier.fOpeningArrears = 100;
  ASSERT_TRUE(supplier.RequestAdd());
  CDBSupplierMgnList suppliers;
  // The new record was sent without a code, so the list is read back to learn which one the
  // supplier was given.
  ASSERT_TRUE(suppliers.RequestList());
  const CDBSupplierMgnData* added = suppliers.FindByNameAndType(u"结算测试纱厂", u"纱线厂家");
  ASSERT_NE(added, nullptr);
  const CString code = added->cSupplierCode;
  AddEntry(1, code, u"结算测试纱厂", 2, 30);
  // A decoy: the supplier's payable must stay 70.00, so these 5 may neither be added to it nor
  // appear as a second row.
  InsertStatements("工价结算单", code.ToUtf8().c_str(), "结算测试纱厂", 5);
  RunPopUp(14, [&](Add& add) {
    EXPECT_TRUE(Pick(add, {{u"cType", u"供应商"}, {u"cUserID", code}, {u"cUserName", u"结算测试纱厂"}}));
    EXPECT_EQ(Rows(add.GetSettleGrid()), 1u);
    // 100 opening + 0 yarn + 0 accessories - 30 paid.
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应付款：70.00");
    EXPECT_EQ(Text(add, Add::IDC_ENTRIES_TEXT), "实付款：30.00");
    EXPECT_EQ(Text(add, Add::IDC_BALANCE_TEXT), "欠款:40.00");
    return 0;
  });
}

TEST_F(IncomeAddE2eTest, ANameOfTwoStaffAsksWhichOneIsMeant) {
  for (const char16_t* id : {u"twinA", u"twinB"}) {
    // Staff who already exist are left as they are, so running this again on the same data still
    // gives exactly two people of that name.
    if (CDBPersonInfoData::RequestInfo(id)) continue;
    CDBPersonInfoData user;
    user.cUCode = PageHost().g_factoryCode;
    user.cUserID = id;
    user.cUserName = u"同名员工";
    user.cUserDuty = u"挡车工";
    ASSERT_TRUE(user.RequestAdd());
  }
  int refusedTips = 0;
  // 确定 without a choice is refused; then the second candidate is chosen.
  m_responder.AnswerDialog(u"CDlgAddIncomePersonSel", IDCANCEL, [&](CWnd& dialog) {
    auto* pick = dynamic_cast<CDlgAddIncomePersonSel*>(&dialog);
    if (!pick) return 0;
    loom::ui::testing::SaveScreenshot(*pick, "income_payee_pick");
    pick->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Both halves matter: the tip shows that the press was noticed, and the visible window shows
    // that it did not close the dialog.
    if (HasTip(u"请选择收款人!") && dialog.IsWindowVisible()) ++refusedTips;
    EXPECT_EQ(pick->m_candidates.GetCount(), 2);
    pick->GetGrid()->FindRowByFieldValue(u"cUserID", u"twinB");
    return IDOK;
  });
  RunPopUp(14, [&](Add& add) {
    Type(add, u"同名员工");
    EXPECT_EQ(add.GetMatches().GetCount(), 2);
    // The chosen person may reach the pop-up only after Type has returned, so the code is waited
    // for. The name could not tell the two candidates apart; only the code can.
    EXPECT_TRUE(loom::testing::WaitUntil([&] { return add.GetCounterpart().code == u"twinB"; }));
    EXPECT_EQ(add.GetCounterpart().name.ToUtf8(), "同名员工");
    return 0;
  });
  EXPECT_EQ(refusedTips, 1);
}

TEST_F(IncomeAddE2eTest, SavingChecksInOrderSendsTheRecordAndRemembersItsTexts) {
  // The rows fix the order of the checks: type, then amount, then date. The first row breaks all
  // three and must report the type; the second breaks amount and date and must report the amount.
  // Text that is no number, and an amount as small as 0.0000001, count as 0.
  struct Case {
    const char16_t* type;
    const char16_t* money;
    bool noDate;      // the calendar's "no date" day picked: the cell shows empty
    const char* tip;  // null: saved
  } cases[] = {
      {u"", u"abc", true, "类型不能为空！"},           {u"其他", u"0", true, "金额不能为0！"},
      {u"其他", u"0.0000001", false, "金额不能为0！"}, {u"其他", u"abc", false, "金额不能为0！"},
      {u"其他", u"12.3", true, "日期不能为空！"},      {u"其他", u"12.3", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.money).ToUtf8() + (c.noDate ? " without a date" : ""));
    // Several rows expect the same tip, so one left over from the previous row would satisfy the
    // check even if the current save had shown none.
    CloseTips();
    bool stayed = false;
    const INT_PTR result = RunPopUp(13, [&](Add& add) {
      // The counterpart is picked before the type is set, since changing the type alters the
      // counterpart cell. The saved record must still carry SAVE01 and its name.
      Pick(add, {{u"cType", u"发单方"}, {u"cCuscode", u"SAVE01"}, {u"cCusname", u"保存客户"}});
      SetInputGridValue(&Form(add), u"cType", c.type);
      // The counterpart cell follows the type; the picked counterpart stays the pop-up's.
      SetInputGridValue(&Form(add), u"fMoney", c.money);
      SetInputGridValue(&Form(add), u"cMemo", u"保存备注");
      if (c.noDate) {
        PickDay(add, COleDateTime(1971, 1, 1, 0, 0, 0));
        EXPECT_TRUE(GetInputGridValue(&Form(add), u"dPayDate").IsEmpty());
      }
      add.SendMessage(WM_COMMAND, MAKEWPARAM(Add::IDC_SAVE, BN_CLICKED), 0);
      // Read inside the callback, because returning from it closes the pop-up in any case.
      stayed = add.IsWindowVisible() != FALSE;
      return 0;
    });
    EXPECT_EQ(result, c.tip ? IDCANCEL : IDOK);
    EXPECT_EQ(stayed, c.tip != nullptr);
    EXPECT_TRUE(HasTip(c.tip ? CString::FromUtf8(c.tip) : CString(u"添加成功！")));
  }
  CDBInComeMgnList saved;
  ASSERT_TRUE(saved.RequestDetail(0, u"SAVE01", 0));
  // Six saves were tried and one record exists, so the five refused ones sent nothing.
  ASSERT_EQ(saved.GetCount(), 1);
  const CDBInComeMgnData& entry = *saved.At(0);
  EXPECT_EQ(entry.cCusName.ToUtf8(), "保存客户");
  EXPECT_EQ(entry.nCusType, 0);
  EXPECT_EQ(entry.cMaker, PageHost().m_currentUser.cUserName);
  // The date was never typed in the saved row, so this is the form's own default; ten characters
  // is the length of a date such as 2024-03-05, with no time after it.
  EXPECT_EQ(entry.dPayDate.GetLength(), 10);
  EXPECT_DOUBLE_EQ(entry.fMoney, 12.3);
  std::vector<CString> codes, memos;
  // List 1 holds the counterpart codes and kIncomeMemoList the memos, both under the same dialog
  // key.
  m_texts.GetTexts(kPopUpAddTextDialog, 1, codes);
  m_texts.GetTexts(kPopUpAddTextDialog, kIncomeMemoList, memos);
  EXPECT_EQ(codes, std::vector<CString>{u"SAVE01"});
  EXPECT_EQ(memos, std::vector<CString>{u"保存备注"});
  // The memo drop-down offers it the next time.
  RunPopUp(13, [&](Add& add) {
    CBCGPGridItem* memo = GetInputGridValueItem(&Form(add), u"cMemo");
    EXPECT_TRUE(memo && memo->GetOptionCount() == 1 && memo->GetOption(0) == CString(u"保存备注"));
    return 0;
  });
}

TEST_F(IncomeAddE2eTest, ASecondIncomeOfTheDayTypesItsOwnMemoAndEachIncomeIsItsOwnRow) {
  const Cells counterpart = {{u"cType", u"发单方"}, {u"cCuscode", u"DAY01"}, {u"cCusname", u"同日客户"}};
  // The memo typed into the cell's own editor, as a user types it, also when earlier memos are offered.
  const auto typeMemo = [&](Add& add, const char* text) {
    CBCGPGridItem* memo = GetInputGridValueItem(&Form(add), u"cMemo");
    ASSERT_NE(memo, nullptr);
    ASSERT_TRUE(Form(add).BeginEdit(memo, nullptr, BeginEdit_F2));
    CWnd* editor = Form(add).GetInPlaceEditWnd();
    ASSERT_NE(editor, nullptr);
    // The editor is a plain line edit while no memo is remembered and a combo box once there are
    // some, so both kinds are reduced to the line edit inside. A combo box that is not editable
    // has none, and the assertion below then reports it.
    QLineEdit* line = qobject_cast<QLineEdit*>(editor->GetWidget());
    if (auto* combo = qobject_cast<QComboBox*>(editor->GetWidget())) line = combo->lineEdit();
    ASSERT_NE(line, nullptr) << "the memo cannot be typed";
    line->clear();
    line->insert(QString::fromUtf8(text));  // as an input method commits it
    ASSERT_TRUE(Form(add).EndEditItem(TRUE));
    EXPECT_EQ(GetInputGridValue(&Form(add), u"cMemo").ToUtf8(), text);
  };
  // The second call is the interesting one: the first save has put its memo in m_texts, so the
  // cell now has a drop-down, and the new memo must still be typed and stored as its own text.
  const auto save = [&](const char16_t* money, const char* memo) {
    return RunPopUp(13, [&](Add& add) {
      EXPECT_TRUE(Pick(add, counterpart));
      SetInputGridValue(&Form(add), u"cType", u"其他");
      SetInputGridValue(&Form(add), u"fMoney", money);
      typeMemo(add, memo);
      add.SendMessage(WM_COMMAND, MAKEWPARAM(Add::IDC_SAVE, BN_CLICKED), 0);
      return 0;
    });
  };
  EXPECT_EQ(save(u"22500", "首笔货款"), IDOK);
  EXPECT_EQ(save(u"0.30", "尾款零头"), IDOK);
  CDBInComeMgnList saved;
  ASSERT_TRUE(saved.RequestDetail(0, u"DAY01", 0));
  ASSERT_EQ(saved.GetCount(), 2);
  EXPECT_EQ(saved.At(0)->dPayDate, saved.At(1)->dPayDate);
  // Sets are compared so that the test does not depend on the order in which the two incomes come
  // back.
  std::set<std::string> memos;
  for (int i = 0; i < saved.GetCount(); ++i) memos.insert(saved.At(i)->cMemo.ToUtf8());
  EXPECT_EQ(memos, (std::set<std::string>{"首笔货款", "尾款零头"}));
  // The next pop-up lists both incomes of the day, each on its own row of the grid.
  RunPopUp(13, [&](Add& add) {
    EXPECT_TRUE(Pick(add, counterpart));
    CDlgBCGGrid* entries = add.GetEntriesGrid();
    EXPECT_EQ(Rows(entries), 2u);
    // ASSERT macros return without a value and cannot be used in a callback that returns int, so
    // the missing grid is reported by hand and the callback left before the pointer is used.
    if (!entries || !entries->GetGrid()) {
      ADD_FAILURE() << "no entries grid";
      return 0;
    }
    // Rows counts the table data and this counts the rows the grid displays; both must be two, so
    // neither income may be merged into the other on the way to the screen.
    EXPECT_EQ(entries->GetGrid()->GetRowCount(), 2);
    std::set<std::string> amounts;
    for (int row = 0; row < entries->GetDataRowCount(); ++row) {
      CString text;
      entries->GetCellText(text, row, u"fMoney");
      amounts.insert(text.ToUtf8());
    }
    EXPECT_EQ(amounts, (std::set<std::string>{"22500.00", "0.30"}));
    // 22500.00 + 0.30 = 22500.30: the small amount must still show beside the large one.
    EXPECT_EQ(Text(add, Add::IDC_ENTRIES_TEXT), "实收款：22500.30");
    return 0;
  });
}

TEST_F(IncomeAddE2eTest, WithTheServiceStoppedTheListsAreEmptyAndASaveFailsKeepingTheInput) {
  // Stored while the service still runs, so the 0 rows and 0.00 below come from requests that got
  // no answer, not from a counterpart without statements.
  InsertStatements("发货结算单", "DOWN01", "停机客户", 9);
  bool stayed = false;
  CString money;
  const INT_PTR result = RunPopUp(13, [&](Add& add) {
    // The form is the factory's: the service goes away once it is built.
    Server().Stop();
    Pick(add, {{u"cType", u"发单方"}, {u"cCuscode", u"DOWN01"}, {u"cCusname", u"停机客户"}});
    EXPECT_EQ(Rows(add.GetSettleGrid()), 0u);
    EXPECT_EQ(Text(add, Add::IDC_RECEIVABLE_TEXT), "应收款：0.00");
    EXPECT_EQ(Text(add, Add::IDC_BALANCE_TEXT), "欠款:0.00");
    SetInputGridValue(&Form(add), u"cType", u"其他");
    SetInputGridValue(&Form(add), u"fMoney", u"5");
    // Tips raised while the lists were loading are cleared, so what is found afterwards belongs to
    // the save.
    CloseTips();
    add.SendMessage(WM_COMMAND, MAKEWPARAM(Add::IDC_SAVE, BN_CLICKED), 0);
    stayed = add.IsWindowVisible() != FALSE;
    // The amount is read after the failed save and must still be the "5" that was entered, so the
    // user can try again without retyping.
    money = GetInputGridValue(&Form(add), u"fMoney");
    EXPECT_TRUE(HasTip(u"添加失败！"));
    return 0;
  });
  // The service is started again outside the callback, once the pop-up has closed, so everything
  // checked inside it ran without a service.
  Server().Restart();
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(money.ToUtf8(), "5");
}

}  // namespace
