// The add pop-up and its partner input form against loomserve: the rows of each kind from the
// factory's field settings, the income form's counterpart cell that follows the type (and adds an
// issuer in place), the checks and saves of every kind, the remembered texts and positions.
#include <gtest/gtest.h>

#include <functional>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBFaDanFang.h"
#include "DBInComeMgn.h"
#include "DBMaterialCusMgn.h"
#include "DBSupplierMgn.h"
#include "DialogTemplate.h"
#include "DlgInputGridBase.h"
#include "DlgPopUpAdd.h"
#include "InputFormPickProbe.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageE2eTest.h"
#include "UserText.h"
#include "WaitUntil.h"

namespace {

constexpr UINT IDD_FORM_HOST = 9971;

// The form's owner: counts the changes the form hands on.
class CFormHost : public CDialog {
 public:
  CFormHost() : CDialog(IDD_FORM_HOST) {
    // The lookup keeps a second host in the same process from registering the template under this
    // id twice.
    if (!loom::ui::FindDialogTemplate(IDD_FORM_HOST))
      loom::ui::RegisterDialogTemplate(
          {IDD_FORM_HOST, CString(u"宿主"), 200, 300, loom::ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
  }
  // Raised only by OnItemChanged and read by the test directly, so a test can compare the count
  // before and after a message.
  int changes = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnItemChanged(WPARAM, LPARAM) {
    // The parameters are ignored: the count tells that a change was handed on, not which row or
    // column it came from.
    ++changes;
    return 0;
  }
};

// BCGM_GRID_ITEM_CHANGED gets its number at run time, so the map needs the registered-message
// entry; ON_MESSAGE is for constant ids.
BEGIN_MESSAGE_MAP(CFormHost, CDialog)
  ON_REGISTERED_MESSAGE(BCGM_GRID_ITEM_CHANGED, &CFormHost::OnItemChanged)
END_MESSAGE_MAP()

class PopUpAddE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    // A fatal failure here leaves SetUp before the text store is set and skips the test body, but
    // TearDown still runs; it only clears the store, so it copes with both cases.
    ASSERT_TRUE(OpenFrame());
    // The store is a member of the fixture, and gtest builds a new fixture for each test, so no
    // remembered text carries over from one test to the next.
    SetUserTextStore(&m_texts);
  }
  void TearDown() override {
    // The global pointer is cleared while m_texts still exists; otherwise it would point into a
    // destroyed fixture.
    SetUserTextStore(nullptr);
    PageE2eTest::TearDown();
  }

  // Gives null when the dialog is not the add pop-up or has no form yet, so callers test the
  // result before they touch a cell.
  static CJumpGrid* FormGrid(CWnd& dialog) {
    auto* add = dynamic_cast<CDlgPopUpAdd*>(&dialog);
    return add && add->GetInputForm() ? add->GetInputForm()->m_pGrid : nullptr;
  }
  // The pop-up of the kind: `work` fills it, then 确定 is pressed; a pop-up still open afterwards
  // is cancelled. The result of DoModal and whether it stayed open after 确定.
  struct Outcome {
    INT_PTR result = 0;
    // Needed beside the result, because IDCANCEL comes back both from a refused save that had to
    // be cancelled and from a pop-up that closed itself without saving.
    bool stayed = false;
  };
  // `after` reads the form of a pop-up that stayed open.
  Outcome RunPopUp(int kind, const std::function<void(CJumpGrid&)>& work, CString* key = nullptr,
                   const std::function<void(CJumpGrid&)>& after = {}) {
    Outcome outcome;
    // The answer is registered before DoModal, which does not return until the pop-up closes. The
    // callback runs inside that call, so the locals it captures by reference are still alive.
    m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
      if (CJumpGrid* grid = FormGrid(dialog)) work(*grid);
      // SendMessage returns only after the confirm handler has run, so the visibility read next
      // already shows whether the save was accepted.
      dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_POPUP_ADD_CONFIRM, BN_CLICKED), 0);
      outcome.stayed = dialog.IsWindowVisible() != FALSE;
      if (CJumpGrid* grid = FormGrid(dialog); grid && outcome.stayed && after) after(*grid);
      // Closes a pop-up that is still open. One that the confirm has already ended keeps its own
      // result, which is why a successful save reports IDOK.
      return IDCANCEL;
    });
    CDlgPopUpAdd add(nullptr);
    add.SetPageKind(kind);
    outcome.result = add.DoModal();
    // Read after the window has closed but while the dialog object still exists. A refused add is
    // expected to leave the key empty.
    if (key) *key = add.GetAddedKey();
    return outcome;
  }
  // Compares the whole text, so a tip that merely contains the expected words does not count.
  static bool HasTip(const CString& text) {
    for (const CString& tip : TipTexts())
      if (tip == text) return true;
    return false;
  }
  static std::string AllTips() {
    std::string all;
    for (const CString& tip : TipTexts()) all += tip.ToUtf8() + " | ";
    return all;
  }
  // Asks the service for a new list, so it counts what was really stored. A count rather than a
  // yes or no lets a duplicate show up as 2.
  static int IssuersNamed(const CString& name) {
    CDBFaDanFangList list;
    list.RequestList();
    int count = 0;
    for (int i = 0; i < list.GetCount(); ++i)
      if (list.GetAtIndex(i)->cCusName == name) ++count;
    return count;
  }
  // A missing cell and a cell without options both give an empty list.
  static std::vector<CString> Options(CJumpGrid& grid, const char16_t* key) {
    std::vector<CString> options;
    if (CBCGPGridItem* item = GetInputGridValueItem(&grid, key))
      for (int i = 0; i < item->GetOptionCount(); ++i) options.push_back(item->GetOption(i));
    return options;
  }
  // An empty string stands for a plain text cell without a picker.
  static std::string PickClass(CJumpGrid& grid, const char16_t* key) {
    return ReadPickCell(GetInputGridValueItem(&grid, key)).popupClass.ToUtf8();
  }

  CUserTextList m_texts;
};

// The rows exist only while the pop-up is open, so they are checked inside the callback. Caption
// and row count are copied out and checked after DoModal; if the callback never ran or found no
// grid, the count would stay 0 and fail.
TEST_F(PopUpAddE2eTest, EachKindBuildsItsRowsAndCaption) {
  const std::vector<CString> noYes{u"否", u"是"};
  struct Case {
    int kind;
    const char* caption;
    const char16_t* comboKey;
    std::vector<CString> options;
    // Which rows are hidden depends on the kind: bDeleted is hidden for kind 1 but is the visible
    // combo of kind 9.
    const char16_t* hiddenKey;
  } cases[] = {
      {1, "添加发单方", u"bOurFactory", noYes, u"bDeleted"},
      {9, "添加客户", u"bDeleted", noYes, u"cCusCode"},
      {13, "添加收入", nullptr, {}, u"nType"},
      {14, "添加支出", nullptr, {}, u"nType"},
      {30, "添加供应商", u"cType", {u"", u"纱线厂家", u"辅料厂家"}, u"bInvalid"},
      {31, "添加原料客户", u"cType", {u"", u"纱线客户", u"原料客户"}, u"bInvalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CString caption;
    int rows = 0;
    m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
      dialog.GetWindowText(caption);
      CJumpGrid* grid = FormGrid(dialog);
      // Returning 0 leaves the answer at the one given to AnswerDialog, here IDCANCEL.
      if (!grid) return 0;
      rows = grid->GetRowCount();
      if (c.comboKey) {
        EXPECT_EQ(Options(*grid, c.comboKey), c.options);
      }
      // A hidden row is there and keeps what is written into it.
      CBCGPGridRow* hidden = FindInputGridRow(grid, c.hiddenKey);
      // An EXPECT with a null test, because the ASSERT macros need a function returning void and
      // this callback returns a number.
      EXPECT_TRUE(hidden && !hidden->IsItemVisible());
      SetInputGridValue(grid, c.hiddenKey, u"7");
      EXPECT_EQ(GetInputGridValue(grid, c.hiddenKey).ToUtf8(), "7");
      if (c.kind == 13 || c.kind == 14) {
        // This is the picker before any type is chosen; for income, a type change swaps it for
        // another.
        EXPECT_EQ(PickClass(*grid, u"cCode"), c.kind == 13 ? "CEditPopupDlg_FukuanRen" : "CEditPopupDlg_PayInput");
        // The form fills in the pay date itself; nothing in this test writes it.
        EXPECT_FALSE(GetInputGridValue(grid, u"dPayDate").IsEmpty());
      }
      if (c.kind == 1) loom::ui::testing::SaveScreenshot(dialog, "add_record_issuer");
      return 0;
    });
    CDlgPopUpAdd add(nullptr);
    add.SetPageKind(c.kind);
    EXPECT_EQ(add.DoModal(), IDCANCEL);
    EXPECT_EQ(caption.ToUtf8(), c.caption);
    EXPECT_GT(rows, 5);
  }
}

// The form is created straight on the host, without the pop-up, so the messages it forwards reach
// a window that the test can count on.
TEST_F(PopUpAddE2eTest, TheOwnerHearsOfEveryChangeOfAnExistingRowOfTheFormsGrid) {
  CFormHost host;
  ASSERT_TRUE(host.Create(IDD_FORM_HOST, nullptr));
  CDlgInputGridBase form(nullptr);
  // The kind has to be set before Create, since the rows are built for it while the window is
  // being created.
  form.m_nKind = 30;
  ASSERT_TRUE(form.Create(CDlgInputGridBase::IDD, &host));
  ASSERT_NE(form.m_pGrid, nullptr);
  CBCGPGridItem* name = GetInputGridValueItem(form.m_pGrid, u"cSupplierName");
  ASSERT_NE(name, nullptr);
  name->SetValue(_variant_t(CString(u"某厂")));
  name->SetItemChanged();
  // Exactly one: SetValue and SetItemChanged together must hand on a single change.
  EXPECT_EQ(host.changes, 1);
  struct Case {
    WPARAM id;
    int row, column;
  } dropped[] = {{IDC_INPUT_GRID_PLACE, 999, 1}, {IDC_INPUT_GRID_PLACE, 0, -1}, {1234, 0, 1}};
  for (const Case& c : dropped) {
    BCGPGRID_ITEM_INFO info;
    info.nRow = c.row;
    info.nCol = c.column;
    // The address of a local is fine here because SendMessage is finished with it when it returns.
    form.SendMessage(BCGM_GRID_ITEM_CHANGED, c.id, reinterpret_cast<LPARAM>(&info));
  }
  EXPECT_EQ(host.changes, 1);
  form.DestroyWindow();
  host.DestroyWindow();
}

TEST_F(PopUpAddE2eTest, AKindWithoutAFormBuildsNoRowsAndSavesNothing) {
  // Starts at -1, so the 0 checked below can only come from the callback having seen an empty
  // grid.
  int rows = -1;
  const Outcome outcome = RunPopUp(5, [&](CJumpGrid& grid) { rows = grid.GetRowCount(); });
  EXPECT_EQ(rows, 0);
  EXPECT_EQ(outcome.result, IDCANCEL);
  EXPECT_FALSE(outcome.stayed);
  // Kind 9 does have rows, yet confirming it with a name filled in also ends in IDCANCEL, so
  // nothing counts as added.
  const Outcome customer = RunPopUp(9, [](CJumpGrid& grid) { SetInputGridValue(&grid, u"cCusName", u"某客户"); });
  EXPECT_EQ(customer.result, IDCANCEL);
}

// The same type is tried in both kinds. With 加工单 the income cell gets the weave order picker and
// loses 旧值, while the expense cell keeps both its picker and its text.
TEST_F(PopUpAddE2eTest, TheIncomeCounterpartFollowsTheTypeAndTheExpenseOneNever) {
  struct Case {
    int kind;
    const char16_t* type;
    const char* pick;  // empty: a plain text cell
  } cases[] = {
      {13, u"加工单", "CEditPopupDlg_WeaveOrder"},
      {13, u"发单方", "CEditPopupDlg_FaDanFang"},
      {13, u"其他", ""},
      {14, u"加工单", "CEditPopupDlg_PayInput"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.type).ToUtf8() + " " + std::to_string(c.kind));
    RunPopUp(c.kind, [&](CJumpGrid& grid) {
      SetInputGridValue(&grid, u"cCode", u"旧值");
      CBCGPGridItem* type = GetInputGridValueItem(&grid, u"cType");
      // The callback returns void, so ASSERT is allowed, but it leaves only the callback: RunPopUp
      // still presses confirm afterwards.
      ASSERT_NE(type, nullptr);
      type->SetValue(_variant_t(CString(c.type)));
      // The counterpart cell reacts to the change notice, so the new type is announced as if a
      // user had picked it.
      type->SetItemChanged();
      EXPECT_EQ(PickClass(grid, u"cCode"), c.pick);
      if (c.kind == 13) {
        EXPECT_TRUE(GetInputGridValue(&grid, u"cCode").IsEmpty());
      } else {
        EXPECT_EQ(GetInputGridValue(&grid, u"cCode").ToUtf8(), "旧值");
      }
      SetInputGridValue(&grid, u"cType", CString());  // refused: stays, then cancelled
    });
  }
}

TEST_F(PopUpAddE2eTest, TheIssuerCellsAddButtonAddsAnIssuerInPlace) {
  CString written, afterManage;
  m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
    CJumpGrid* grid = FormGrid(dialog);
    if (!grid) return 0;
    CBCGPGridItem* type = GetInputGridValueItem(grid, u"cType");
    type->SetValue(_variant_t(CString(u"发单方")));
    type->SetItemChanged();
    // Fetched after the type change, because that change decides which picker and buttons the cell
    // has.
    CBCGPGridItem* cell = GetInputGridValueItem(grid, u"cCode");
    const PickCellState state = ReadPickCell(cell);
    EXPECT_TRUE(state.add && state.manage);
    if (!PressPickCellButton(cell, 2)) return 0;  // 管理: nothing
    // Lets anything the press has queued run first; otherwise the cell could look empty merely
    // because it was read too early.
    QCoreApplication::processEvents();
    afterManage = GetInputGridValue(grid, u"cCode");
    PressPickCellButton(cell, 1);
    // Waits for the name instead of reading at once, so the test does not depend on the cell being
    // filled before the press returns.
    loom::testing::WaitUntil([&] { return !GetInputGridValue(grid, u"cCode").IsEmpty(); });
    written = GetInputGridValue(grid, u"cCode");
    return 0;
  });
  // Answers are used in the order they are registered: the first serves the income pop-up, this
  // one the issuer pop-up opened from within it. Swapping them would break the test.
  m_responder.AnswerDialog(u"CDlgPopUpAdd", IDC_POPUP_ADD_CONFIRM, [&](CWnd& dialog) {
    if (CJumpGrid* grid = FormGrid(dialog)) SetInputGridValue(grid, u"cCusName", u"表单新增发单方");
    return 0;
  });
  CDlgPopUpAdd income(nullptr);
  income.SetPageKind(13);
  income.DoModal();
  EXPECT_TRUE(afterManage.IsEmpty());
  EXPECT_EQ(written.ToUtf8(), "表单新增发单方");
  // The issuer is stored although the income pop-up around it was cancelled.
  EXPECT_EQ(IssuersNamed(u"表单新增发单方"), 1);
}

TEST_F(PopUpAddE2eTest, AnIssuerIsRefusedWhenItsNameIsHeldOrEmpty) {
  struct Case {
    const char16_t* name;
    const char* tip;
  } cases[] = {
      {u"杭州丝路服饰", "已存在相同的发单方名称,请修改！"},
      {u"  杭州丝路服饰 ", "已存在相同的发单方名称,请修改！"},
      {u"", "有必填项[发单方名称]未填或值为空，请填写！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    // The first two cases expect the same text, so a tip left over from one would let the next
    // pass wrongly.
    CloseTips();
    CString key;
    const Outcome outcome = RunPopUp(
        1, [&](CJumpGrid& grid) { SetInputGridValue(&grid, u"cCusName", c.name); }, &key);
    EXPECT_TRUE(outcome.stayed);
    EXPECT_EQ(outcome.result, IDCANCEL);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_TRUE(HasTip(CString::FromUtf8(c.tip))) << AllTips();
  }
  // The name was there before the test; still finding it once shows that neither refusal stored a
  // second issuer.
  EXPECT_EQ(IssuersNamed(u"杭州丝路服饰"), 1);
}

TEST_F(PopUpAddE2eTest, AnAddedIssuerIsSavedWithItsFlagsAndLeavesItsName) {
  CString key;
  const Outcome outcome = RunPopUp(
      1,
      [](CJumpGrid& grid) {
        SetInputGridValue(&grid, u"cCusName", u"新发单方甲");
        SetInputGridValue(&grid, u"fYuE", u"12.5");
        SetInputGridValue(&grid, u"bOurFactory", u"是");
      },
      &key);
  EXPECT_EQ(outcome.result, IDOK);
  EXPECT_EQ(key.ToUtf8(), "新发单方甲");
  EXPECT_TRUE(HasTip(u"添加成功！"));
  CDBFaDanFangList list;
  list.RequestList();
  // Looked up in a list requested after the save, so the values come from the service and not from
  // the form. The cell text 是 must arrive as 1.
  const CDBFaDanFangData* added = list.FindByName(u"新发单方甲");
  ASSERT_NE(added, nullptr);
  EXPECT_DOUBLE_EQ(added->fYuE, 12.5);
  EXPECT_EQ(added->bOurFactory, 1);
}

TEST_F(PopUpAddE2eTest, IncomeAndExpenseCheckTypeAmountAndDateAndRememberTheirTexts) {
  struct Case {
    int kind;
    const char16_t* type;
    const char16_t* money;
    const char* tip;  // null: saved
  } cases[] = {
      {13, u"", u"10", "类型不能为空！"},     {13, u"其他", u"0.000001", "金额不能为0！"},
      {14, u"工资", u"abc", "金额不能为0！"}, {13, u"其他", u"0.000002", nullptr},
      {14, u"工资", u"-35.5", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.money).ToUtf8());
    CloseTips();
    // Starts with a text, so the empty key checked below proves that it was overwritten. Income
    // and expense leave no key even when they are saved.
    CString key = u"x";
    const Outcome outcome = RunPopUp(
        c.kind,
        [&](CJumpGrid& grid) {
          SetInputGridValue(&grid, u"cType", c.type);
          SetInputGridValue(&grid, u"fMoney", c.money);
          SetInputGridValue(&grid, u"cCode", u"记账对象");
          SetInputGridValue(&grid, u"cMemo", c.kind == 13 ? u"收入备注" : u"支出备注");
          // The grid sits in the form and the form in the pop-up, so two steps up reach the whole
          // window.
          if (c.kind == 13 && !c.tip)
            loom::ui::testing::SaveScreenshot(*grid.GetParent()->GetParent(), "add_record_income");
        },
        &key);
    EXPECT_EQ(outcome.result, c.tip ? IDCANCEL : IDOK);
    EXPECT_EQ(outcome.stayed, c.tip != nullptr);
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_TRUE(HasTip(c.tip ? CString::FromUtf8(c.tip) : CString(u"添加成功！"))) << AllTips();
  }
  CDBInComeMgnList saved;
  // The saved income and expense share this counterpart. Only the record of -35.5 may come back,
  // so the first argument 1 selects the expense side.
  ASSERT_TRUE(saved.RequestDetail(1, u"记账对象", 0));
  ASSERT_EQ(saved.GetCount(), 1);
  EXPECT_DOUBLE_EQ(saved.At(0)->fMoney, -35.5);
  // Counterparts and memos are remembered per direction; the memo is offered on the next opening.
  std::vector<CString> texts;
  m_texts.GetTexts(kPopUpAddTextDialog, 1, texts);
  // The counterpart was entered twice for expenses, in a refused and in a saved add, yet it is
  // remembered once.
  EXPECT_EQ(texts, std::vector<CString>{u"记账对象"});
  for (const int kind : {13, 14}) {
    // Each direction must offer its own memo alone; a store shared by both would list two.
    std::vector<CString> memos;
    m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
      if (CJumpGrid* grid = FormGrid(dialog)) memos = Options(*grid, u"cMemo");
      return 0;
    });
    CDlgPopUpAdd add(nullptr);
    add.SetPageKind(kind);
    add.DoModal();
    EXPECT_EQ(memos, std::vector<CString>{kind == 13 ? u"收入备注" : u"支出备注"}) << kind;
  }
}

// A name is refused only if it is held under the entered type, or if no type is entered. 桐乡恒丰纱线 is
// refused as 纱线厂家 but saved as 辅料厂家, and 义乌华达辅料 is refused with an empty type.
TEST_F(PopUpAddE2eTest, SuppliersAndYarnCustomersAreCheckedByTheEnteredType) {
  // The pop-up looks for duplicates in these shared lists, so they are loaded before the first
  // case.
  CDBSupplierMgnList::GetShared()->RequestList();
  CDBMaterialCusMgnList::GetShared()->RequestList();
  struct Case {
    int kind;
    const char16_t* nameKey;
    const char16_t* name;
    const char16_t* type;
    bool saved;
    const char* tip;
  } cases[] = {
      // 桐乡恒丰纱线 is a 纱线厂家, 义乌华达辅料 a 辅料厂家; 临平毛衫店 a 原料客户, 桐乡纱线回收 a 纱线客户.
      {30, u"cSupplierName", u"桐乡恒丰纱线", u"纱线厂家", false, "已存在相同的供应商名称,请修改！"},
      {30, u"cSupplierName", u"义乌华达辅料", u"", false, "已存在相同的供应商名称,请修改！"},
      {30, u"cSupplierName", u"桐乡恒丰纱线", u"辅料厂家", true, "保存成功！"},
      {31, u"cMaterialCusName", u"临平毛衫店", u"原料客户", false, "已存在相同的客户名称,请修改！"},
      {31, u"cMaterialCusName", u"桐乡纱线回收", u"", false, "已存在相同的客户名称,请修改！"},
      {31, u"cMaterialCusName", u"临平毛衫店", u"纱线客户", true, "保存成功！"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8() + " " + CString(c.type).ToUtf8());
    CloseTips();
    CString key;
    const Outcome outcome = RunPopUp(
        c.kind,
        [&](CJumpGrid& grid) {
          SetInputGridValue(&grid, c.nameKey, c.name);
          SetInputGridValue(&grid, u"cType", c.type);
        },
        &key);
    EXPECT_EQ(outcome.result, c.saved ? IDOK : IDCANCEL);
    // For these two kinds a saved add leaves the entered name as its key, and a refused one leaves
    // nothing.
    EXPECT_EQ(key, c.saved ? CString(c.name) : CString());
    EXPECT_TRUE(HasTip(CString::FromUtf8(c.tip))) << AllTips();
  }
}

TEST_F(PopUpAddE2eTest, ARefusedSupplierOrCustomerAddStaysOpen) {
  // The shared lists are loaded before the service holds the names: the service refuses.
  CDBSupplierMgnList::GetShared()->RequestList();
  CDBMaterialCusMgnList::GetShared()->RequestList();
  CDBSupplierMgnData supplier;
  supplier.cSupplierName = u"后来的辅料厂";
  supplier.cType = u"辅料厂家";
  supplier.cUCode = theApp().g_factoryCode;
  // Added straight through the service, so the shared lists loaded above do not know the name. The
  // pop-up's own check lets it pass, and the refusal comes back as 保存失败 instead of the duplicate
  // tip.
  ASSERT_TRUE(supplier.RequestAdd());
  CDBMaterialCusMgnData customer;
  customer.cMaterialCusName = u"后来的纱线客户";
  customer.cType = u"纱线客户";
  customer.cUCode = theApp().g_factoryCode;
  ASSERT_TRUE(customer.RequestAdd());
  struct Case {
    int kind;
    const char16_t* nameKey;
    const char16_t* name;
  } cases[] = {{30, u"cSupplierName", u"后来的辅料厂"}, {31, u"cMaterialCusName", u"后来的纱线客户"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CString typed, key;
    const Outcome outcome = RunPopUp(
        c.kind,
        [&](CJumpGrid& grid) {
          SetInputGridValue(&grid, c.nameKey, c.name);
          SetInputGridValue(&grid, u"cPhone", u"0571-1");
        },
        &key, [&](CJumpGrid& grid) { typed = GetInputGridValue(&grid, u"cPhone"); });
    EXPECT_EQ(outcome.result, IDCANCEL);
    EXPECT_TRUE(outcome.stayed);
    EXPECT_EQ(typed.ToUtf8(), "0571-1");
    EXPECT_TRUE(key.IsEmpty());
    EXPECT_TRUE(HasTip(u"保存失败！")) << AllTips();
  }
}

TEST_F(PopUpAddE2eTest, EachKindReopensWhereItWasClosed) {
  struct Case {
    int kind;
    CRect rect;
  } cases[] = {{1, CRect(40, 40, 400, 440)}, {13, CRect(120, 30, 520, 430)}};
  // Both kinds are moved and closed before either is reopened. If they shared one remembered
  // place, kind 1 would come up at the rectangle of kind 13.
  for (const Case& c : cases) {
    m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
      dialog.MoveWindow(&c.rect);
      return 0;
    });
    CDlgPopUpAdd add(nullptr);
    add.SetPageKind(c.kind);
    add.DoModal();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CRect shown;
    m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
      // Gives the outer rectangle with the frame, the same measure MoveWindow takes, so the two
      // can be compared directly.
      dialog.GetWindowRect(&shown);
      return 0;
    });
    CDlgPopUpAdd add(nullptr);
    add.SetPageKind(c.kind);
    add.DoModal();
    // Where it was and as large: the frame does not come on top of the saved size.
    EXPECT_EQ(shown, c.rect);
  }
}

TEST_F(PopUpAddE2eTest, ConfirmedFieldSettingsClearTheFormAndACancelKeepsIt) {
  struct Case {
    int answer;
    bool cleared;
  } cases[] = {{IDCANCEL, false}, {IDOK, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    CString after;
    // Starts at -1, which is neither TRUE nor FALSE, so the check fails if the callback never
    // runs.
    BOOL rebuilt = -1;
    m_responder.AnswerDialog(u"CDlgPopUpAdd", IDCANCEL, [&](CWnd& dialog) {
      auto& add = dynamic_cast<CDlgPopUpAdd&>(dialog);
      SetInputGridValue(add.GetInputForm()->m_pGrid, u"cCusName", u"打了一半");
      // Registered from inside the open pop-up, just before the call that opens the settings
      // dialog.
      m_responder.AnswerDialog(u"CDlgFieldSet", c.answer);
      rebuilt = add.GetInputForm()->EditFieldSettings();
      // The grid is taken from the form again instead of being kept from before, since confirmed
      // settings rebuild the form.
      after = GetInputGridValue(add.GetInputForm()->m_pGrid, u"cCusName");
      return 0;
    });
    CDlgPopUpAdd add(nullptr);
    add.SetPageKind(1);
    add.DoModal();
    EXPECT_EQ(rebuilt, c.cleared ? TRUE : FALSE);
    EXPECT_EQ(after.IsEmpty(), c.cleared);
  }
}

TEST_F(PopUpAddE2eTest, WithoutTheServiceTheFormIsEmptyAndTheNameIsAskedFor) {
  // The port is changed before the pop-up opens, so the field settings that define the rows cannot
  // be fetched.
  UsePort(9);
  int rows = -1;
  const Outcome outcome = RunPopUp(1, [&](CJumpGrid& grid) { rows = grid.GetRowCount(); });
  // Restored before the checks, so that whatever runs after them reaches the service again.
  UsePort(Server().Port());
  EXPECT_EQ(rows, 0);
  EXPECT_TRUE(outcome.stayed);
  // Without rows there is no required field to complain about, so the tip differs from the one for
  // an empty name in a filled form: here the name itself is asked for.
  EXPECT_TRUE(HasTip(u"发单方名称不能为空！")) << AllTips();
}

}  // namespace
