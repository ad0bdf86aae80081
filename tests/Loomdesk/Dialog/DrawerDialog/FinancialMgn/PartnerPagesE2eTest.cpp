// The three partner management pages (原料客户管理, 供应商管理, 发单方管理) and the management pop-up
// against loomserve, through the frame: start-up, the modes, saves with their checks, void and
// restore, the issuer's default customer and login cells, and a service that is down or refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "Base64.h"
#include "DBFaDanFang.h"
#include "DBMaterialCusMgn.h"
#include "DBPersonInfo.h"
#include "DBSupplierMgn.h"
#include "DlgInputGridBase.h"
#include "DlgPopUpMgn.h"
#include "DlgTabFaDanFangMgn.h"
#include "DlgTabMaterialCusMgn.h"
#include "DlgTabSupplierMgn.h"
#include "FinancialMgnPages.h"
#include "GridPasswordItem.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "PageE2eTest.h"
#include "PageMessages.h"
#include "RequestLogSink.h"
#include "WaitUntil.h"

namespace {

// What tells the three pages apart in the tests.
struct PageCase {
  const char* name;
  // The number that OpenTab and ShowFunction take. The tests also compare it with 215 and 237
  // where the issuers' or the yarn customers' page differs from the others.
  int function;
  // The key of the name column, the same in the grid and in the input form.
  const char16_t* nameKey;
  // The column that reads 否 for a valid partner and 是 for a voided one; issuers keep it under a
  // key of their own.
  const char16_t* voidKey;
  const char16_t* existing;   // a valid partner of the seed
  // Null in the issuers' entry, so a test has to check it before entering a type.
  const char16_t* typeTaken;  // its type ("" for issuers)
  const char16_t* typeFree;   // another type that may repeat the name
  const char16_t* emptyNameTip;
  const char16_t* takenTip;
  const char* screenshot;
};

// The order counts: other tests pick entries by index (0 yarn customers, 1 suppliers, 2 issuers),
// and the void test pairs them with its own names by position.
const PageCase kPages[] = {
    {"yarn customers", 237, u"cMaterialCusName", u"bInvalid", u"临平毛衫店", u"原料客户", u"纱线客户",
     u"客户名称不能为空！", u"已存在相同的客户名称,请修改！", "partners_materialcus"},
    {"suppliers", 235, u"cSupplierName", u"bInvalid", u"义乌华达辅料", u"辅料厂家", u"纱线厂家",
     u"供应商名称不能为空！", u"已存在相同的供应商名称,请修改！", "partners_supplier"},
    {"issuers", 215, u"cCusName", u"bDeleted", u"杭州丝路服饰", nullptr, nullptr, u"发单方名称不能为空！",
     u"已存在相同的发单方名称,请修改！", "partners_issuer"},
};

// The helpers work a page through the messages its controls would send and read the results back
// from its grid and form. Row positions are looked up by name at the moment of use, because saves,
// voids and reloads may move rows. A test that visits several pages closes the frame before it
// opens the next one.
class PartnerPagesE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterFinancialMgnPages();
  }
  // Null when the opened tab is no partner page, so callers assert the result before they use it.
  CPartnerMgnFrame* Open(const PageCase& page) { return dynamic_cast<CPartnerMgnFrame*>(OpenTab(page.function)); }
  // The command goes straight to the page, so it also reaches the handler of a button that is
  // hidden at the moment; the outage test uses this for 取消作废. The handler has finished when the
  // call returns, so its effects can be checked on the next line.
  static void Click(CWnd& page, UINT id) { page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // A control the page does not have counts as not shown.
  static bool Shown(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    return control && control->IsWindowVisible();
  }
  static bool Enabled(CWnd& page, UINT id) {
    CWnd* control = page.GetDlgItem(static_cast<int>(id));
    return control && control->IsWindowEnabled();
  }
  // Fills a map of the caller's own, so a test can keep the rows from before an action and compare
  // them with those after it.
  static GridTableMap Rows(CPartnerMgnFrame& page) {
    GridTableMap rows;
    page.GridPanel()->GetTableData(rows);
    return rows;
  }
  static std::vector<CString> Names(CPartnerMgnFrame& page, const char16_t* key) {
    std::vector<CString> names;
    for (const auto& [number, row] : Rows(page)) names.push_back(PartnerRowText(row, key));
    return names;
  }
  // The position of the first row whose text matches exactly, or -1. A name may stand in two rows
  // with different types; the upper one is then found. The result is a grid position, not a key of
  // the map that Rows returns.
  static int IndexOf(CPartnerMgnFrame& page, const char16_t* key, const CString& name) {
    CBCGPGridCtrl* grid = page.GridPanel()->GetGrid();
    for (int r = 0; r < grid->GetRowCount(); ++r) {
      CString text;
      if (page.GridPanel()->GetCellText(text, r, key) && text == name) return r;
    }
    return -1;
  }
  // False when no row has the name, so that callers can assert it and not go on with an old
  // selection.
  static bool Select(CPartnerMgnFrame& page, const char16_t* key, const CString& name) {
    const int index = IndexOf(page, key, name);
    return index >= 0 && page.GridPanel()->SelectRow(index);
  }
  // Check boxes on, then these rows ticked.
  static void Tick(CPartnerMgnFrame& page, const char16_t* key, const std::vector<CString>& names) {
    tag_GridCtrl_TableAtrri attr;
    // The present attributes are read first and written back, so that nothing but the multiple
    // selection changes.
    page.GridPanel()->GetTableAttrFromGrid(attr);
    attr.isMultiRowSelect = 1;
    page.GridPanel()->SetTableAttr(attr, 2);
    page.GridPanel()->RefreshGrid(TRUE);
    std::vector<int> indexes;
    // Looked up after the refresh, so the positions fit the rows as they now stand. A name that is
    // not in the grid goes in as -1 and raises no failure here.
    for (const CString& name : names) indexes.push_back(IndexOf(page, key, name));
    page.GridPanel()->SetCheckedRows(indexes, TRUE);
  }
  static void DoubleClick(CPartnerMgnFrame& page, int row) {
    GridCellRecord hit;
    hit.nRow = row;
    hit.nColumn = 0;
    // The record lives on this function's stack. That works because SendMessage waits for the
    // handler; a posted message would arrive after the record is gone.
    page.SendMessage(UM_GRID_DBLCLK, 0, reinterpret_cast<LPARAM>(&hit));
  }
  // Searches all tips still open, in any order. An older tip with the same text would satisfy it
  // too, so tests call CloseTips before an action whose tip could be mistaken.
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
  static CString Input(CPartnerMgnFrame& page, const char16_t* key) { return GetInputGridValue(page.InputGrid(), key); }
  static void Enter(CPartnerMgnFrame& page, const char16_t* key, const CString& text) {
    SetInputGridValue(page.InputGrid(), key, text);
  }
};

// Walks each page through add mode, edit mode and back, and judges the mode by EditFlag, by which
// buttons are shown and by what the form holds.
TEST_F(PartnerPagesE2eTest, EachPageStartsWithTheServicesPartnersAndMovesBetweenItsModes) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    CPartnerMgnFrame* page = Open(c);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->InputGrid(), nullptr);
    // Only valid partners, the seeded voided one among none of them.
    const std::vector<CString> names = Names(*page, c.nameKey);
    EXPECT_NE(std::find(names.begin(), names.end(), CString(c.existing)), names.end());
    for (const auto& [number, row] : Rows(*page)) EXPECT_EQ(PartnerRowText(row, c.voidKey), CString(u"否"));
    // The field settings reach the form: the name is required, the void flag hidden and keeping
    // what is written into it.
    EXPECT_TRUE(IsInputGridRowRequired(FindInputGridRow(page->InputGrid(), c.nameKey)));
    CBCGPGridRow* hidden = FindInputGridRow(page->InputGrid(), c.voidKey);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsItemVisible());
    EXPECT_EQ(Input(*page, c.voidKey), CString(u"否"));
    // The administrator holds the rights of Edit, Void and Unvoid.
    for (const UINT id : {IDC_PARTNER_EDIT, IDC_PARTNER_VOID, IDC_PARTNER_UNVOID}) EXPECT_TRUE(Enabled(*page, id));
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_ADD));
    EXPECT_FALSE(Shown(*page, IDC_PARTNER_SAVE));
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_VOID));
    EXPECT_FALSE(Shown(*page, IDC_PARTNER_UNVOID));
    // The yarn customers' page, 237, is the one of the three that shows no help link.
    EXPECT_EQ(Shown(*page, IDC_PARTNER_HELP), c.function != 237);
    page->MoveWindow(0, 0, 1200, 640);
    loom::ui::testing::SaveScreenshot(*page, c.screenshot);

    // A cell editor opening in add mode shows 保存.
    page->SendMessage(BCGM_GRID_ITEM_BEGININPLACEEDIT, static_cast<WPARAM>(page->InputGrid()->GetDlgCtrlID()), 0);
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_SAVE));
    EXPECT_FALSE(Shown(*page, IDC_PARTNER_ADD));
    Click(*page, IDC_PARTNER_CANCEL);
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_ADD));
    // 添加 opens the name cell's editor.
    Click(*page, IDC_PARTNER_ADD);
    CBCGPGridItem* edited = page->InputGrid()->GetEditedItem();
    // The same item object has to be in edit, not merely some cell; the first half guards against
    // a null editor matching a null lookup.
    EXPECT_TRUE(edited && edited == GetInputGridValueItem(page->InputGrid(), c.nameKey));
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_SAVE));
    // The editor that 添加 opened is closed by hand, so the steps that follow do not work on a form
    // with a cell still in edit.
    page->InputGrid()->EndEditItem(FALSE);
    Click(*page, IDC_PARTNER_CANCEL);

    // A double-click on the header does nothing; on a row it edits that row.
    DoubleClick(*page, -1);
    // EditFlag is 0 in add mode and 1 while a partner is being edited.
    EXPECT_EQ(page->EditFlag(), 0);
    // A double-click by hand would select the row first; the message sent by the helper does not,
    // so the selection is made here.
    ASSERT_TRUE(Select(*page, c.nameKey, c.existing));
    DoubleClick(*page, IndexOf(*page, c.nameKey, c.existing));
    EXPECT_EQ(page->EditFlag(), 1);
    EXPECT_EQ(Input(*page, c.nameKey), CString(c.existing));
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_CANCEL));
    EXPECT_FALSE(Shown(*page, IDC_PARTNER_EDIT));
    // 取消 returns to add mode with empty inputs.
    Click(*page, IDC_PARTNER_CANCEL);
    EXPECT_EQ(page->EditFlag(), 0);
    EXPECT_TRUE(Input(*page, c.nameKey).IsEmpty());
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_EDIT));
    EXPECT_FALSE(Shown(*page, IDC_PARTNER_CANCEL));
    // Edit without a selected row.
    page->GridPanel()->GetGrid()->SetCurSel(CBCGPGridItemID(-1, -1));
    CloseTips();
    Click(*page, IDC_PARTNER_EDIT);
    // The grid may hold on to a current row in spite of the call above, so the tip is expected
    // only when really none is selected.
    if (page->GridPanel()->GetCurSelRowId() < 0) {
      EXPECT_TRUE(HasTip(u"请选中一行！")) << AllTips();
    }
    CloseFrame();
    CloseTips();
  }
}

// Opens each page twice as a clerk, once with the edit right and once with the void right, and
// expects the matching buttons alone to be enabled.
TEST_F(PartnerPagesE2eTest, EditVoidAndUnvoidFollowTheirRights) {
  struct Case {
    const char* name;
    int function, feature, editRight, voidRight;
  } cases[] = {
      {"yarn customers", 237, 107, 147, 146}, {"suppliers", 235, 81, 145, 144}, {"issuers", 215, 33, 143, 142}};
  for (const Case& c : cases) {
    for (const bool mayEdit : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (mayEdit ? " edit only" : " void only"));
      ASSERT_TRUE(OpenFrame());
      // A reference to the program's current user, changed after the frame has opened but before
      // ShowFunction brings up the page, so that the page meets the clerk and not the
      // administrator.
      CDBPersonInfoData& user = theApp().m_currentUser;
      user.cUserID = u"clerk98";
      user.cUserDuty = u"文员";
      user.isManager = 0;
      // The page's own feature is granted in both runs and one right is added to it. For 237,
      // {107, 147} enables 修改 and {107, 146} enables 作废 and 取消作废, which share one right.
      user.m_vecPermitFeatureIds = {c.feature, mayEdit ? c.editRight : c.voidRight};
      CWnd* page = ShowFunction(c.function);
      ASSERT_NE(page, nullptr);
      EXPECT_EQ(Enabled(*page, IDC_PARTNER_EDIT), mayEdit);
      EXPECT_EQ(Enabled(*page, IDC_PARTNER_VOID), !mayEdit);
      EXPECT_EQ(Enabled(*page, IDC_PARTNER_UNVOID), !mayEdit);
      // A double click on a row is 修改 by another road.
      auto* partners = dynamic_cast<CPartnerMgnFrame*>(page);
      ASSERT_NE(partners, nullptr);
      ASSERT_FALSE(Rows(*partners).empty());
      ASSERT_TRUE(partners->GridPanel()->SelectRow(0));
      DoubleClick(*partners, 0);
      // 保存 appears when the double-click has started an edit, so the row has to obey the same
      // right as the button.
      EXPECT_EQ(Shown(*page, IDC_PARTNER_SAVE), mayEdit);
      CloseFrame();
    }
  }
}

// Enters one partner per case and checks the tip, the number of rows and the form. The cases share
// one service, so a partner saved by an earlier case is still there for the later ones.
TEST_F(PartnerPagesE2eTest, SavesCheckTheNameAndItsTypeAndTellTheOutcome) {
  struct Case {
    const char* name;
    int page;  // index into kPages
    CString entered;
    const char16_t* type;
    CString opening;
    const char16_t* tip;  // null: the required-field tip
    bool saved;
  } cases[] = {
      {"required name missing", 0, u"", u"原料客户", u"", nullptr, false},
      {"a name of blanks", 0, u"   ", u"原料客户", u"", u"客户名称不能为空！", false},
      {"the name of a 原料客户 again", 0, u"临平毛衫店", u"原料客户", u"", u"已存在相同的客户名称,请修改！", false},
      {"blanks around it", 0, u"  临平毛衫店 ", u"原料客户", u"", u"已存在相同的客户名称,请修改！", false},
      {"the same name as a 纱线客户", 0, u"临平毛衫店", u"纱线客户", u"12.5", u"保存成功！", true},
      {"an opening amount that is no number", 0, u"新余纱客户", u"原料客户", u"abc", u"保存成功！", true},
      {"supplier name missing", 1, u" ", u"辅料厂家", u"", u"供应商名称不能为空！", false},
      {"the name of a 辅料厂家 again", 1, u"义乌华达辅料", u"辅料厂家", u"", u"已存在相同的供应商名称,请修改！", false},
      {"the same name as a 纱线厂家", 1, u"义乌华达辅料", u"纱线厂家", u"", u"保存成功！", true},
      {"issuer name of blanks", 2, u"  ", nullptr, u"", u"发单方名称不能为空！", false},
      {"an issuer's name again", 2, u" 杭州丝路服饰", nullptr, u"", u"已存在相同的发单方名称,请修改！", false},
      {"a new issuer", 2, u"绍兴新客", nullptr, u"abc", u"保存成功！", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PageCase& p = kPages[c.page];
    CPartnerMgnFrame* page = Open(p);
    ASSERT_NE(page, nullptr);
    const size_t before = Rows(*page).size();
    Click(*page, IDC_PARTNER_ADD);
    // 添加 leaves the name cell's editor open; it is closed so that the texts below go into cells
    // that are not being edited.
    page->InputGrid()->EndEditItem(FALSE);
    Enter(*page, p.nameKey, c.entered);
    if (c.type) Enter(*page, u"cType", c.type);
    // Issuers keep the opening amount under fYuE, the other two kinds under fOpeningArrears.
    Enter(*page, c.page == 2 ? u"fYuE" : u"fOpeningArrears", c.opening);
    CloseTips();
    Click(*page, IDC_PARTNER_SAVE);
    const std::vector<CString> tips = TipTexts();
    ASSERT_FALSE(tips.empty());
    // An empty name is caught by the required-field check. A name of blanks passes that check and
    // is caught by the name check, which is why the two cases expect different tips.
    if (c.tip)
      EXPECT_TRUE(HasTip(c.tip)) << AllTips();
    else
      EXPECT_EQ(tips.back().Find(u"有必填项"), 0) << AllTips();
    EXPECT_EQ(Rows(*page).size(), before + (c.saved ? 1 : 0));
    if (c.saved) {
      // The inputs are cleared, 添加 and 修改 shown again.
      EXPECT_TRUE(Input(*page, p.nameKey).IsEmpty());
      EXPECT_TRUE(Shown(*page, IDC_PARTNER_ADD));
      EXPECT_TRUE(Shown(*page, IDC_PARTNER_EDIT));
      EXPECT_FALSE(Shown(*page, IDC_PARTNER_SAVE));
      // Names are stored without the blanks around them, so the row is searched by the trimmed
      // text.
      const CString name = CString(c.entered).Trim();
      // A mark that no amount can equal: if no row matches below, it stays and the comparison
      // fails.
      CString opening = u"?";
      for (const auto& [number, row] : Rows(*page))
        if (PartnerRowText(row, p.nameKey) == name && (!c.type || PartnerRowText(row, u"cType") == c.type))
          opening = PartnerRowText(row, c.page == 2 ? u"fYuE" : u"fOpeningArrears");
      // 12.5 is shown with two decimals as 12.50. An empty amount and "abc" both end as 0.00, so a
      // text that is no number does not stop the save.
      EXPECT_EQ(opening, c.opening == u"12.5" ? CString(u"12.50") : CString(u"0.00"));
    } else {
      // The blanks stay as well: the check compares a trimmed name, but the form keeps the text as
      // it was typed.
      EXPECT_EQ(Input(*page, p.nameKey), c.entered) << "the inputs stay";
    }
    CloseFrame();
    CloseTips();
  }
}

// Saves an edit, adds a partner after a cancelled edit, lets the service refuse a name, and then
// does an issuer's edit. Results are read from the grid, the shared list or the service, depending
// on which of them the step should have changed.
TEST_F(PartnerPagesE2eTest, EditsUpdateTheirPartnerAndAnAddAfterAnEditTakesNothingOfIt) {
  CPartnerMgnFrame* page = Open(kPages[0]);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Select(*page, u"cMaterialCusName", u"桐乡纱线回收"));
  Click(*page, IDC_PARTNER_EDIT);
  ASSERT_EQ(page->EditFlag(), 1);
  // An unchanged name passes its own check.
  Enter(*page, u"cPhone", u"0573-1");
  Click(*page, IDC_PARTNER_SAVE);
  EXPECT_TRUE(HasTip(u"保存成功！")) << AllTips();
  CString phone;
  // The position is looked up anew, as the save may have moved the row.
  page->GridPanel()->GetCellText(phone, IndexOf(*page, u"cMaterialCusName", u"桐乡纱线回收"), u"cPhone");
  EXPECT_EQ(phone, CString(u"0573-1"));

  // Edit, cancel, add: the new customer gets a code of its own from loomserve.
  ASSERT_TRUE(Select(*page, u"cMaterialCusName", u"桐乡纱线回收"));
  Click(*page, IDC_PARTNER_EDIT);
  Click(*page, IDC_PARTNER_CANCEL);
  Click(*page, IDC_PARTNER_ADD);
  page->InputGrid()->EndEditItem(FALSE);
  Enter(*page, u"cMaterialCusName", u"编辑后新增");
  Enter(*page, u"cType", u"纱线客户");
  Click(*page, IDC_PARTNER_SAVE);
  CDBMaterialCusMgnList* shared = CDBMaterialCusMgnList::GetShared();
  // Both pointers lead into the shared list, so they are used right here, before later steps
  // change that list.
  const CDBMaterialCusMgnData* added = shared->FindByNameAndType(u"编辑后新增", u"纱线客户");
  const CDBMaterialCusMgnData* edited = shared->FindByNameAndType(u"桐乡纱线回收", u"纱线客户");
  ASSERT_TRUE(added && edited);
  EXPECT_NE(added->cMaterialCusCode, edited->cMaterialCusCode);
  // A different ID and code show that the cancelled edit left neither behind in the page;
  // otherwise this add could have overwritten 桐乡纱线回收. The empty phone below shows the same for the
  // inputs.
  EXPECT_NE(added->ID, edited->ID);
  EXPECT_EQ(edited->cPhone, CString(u"0573-1")) << "the edited one kept its phone";
  EXPECT_TRUE(added->cPhone.IsEmpty());

  // loomserve refuses a name another office took meanwhile: the inputs and the mode stay.
  CDBMaterialCusMgnData other;
  other.cMaterialCusName = u"别处新增";
  other.cType = u"纱线客户";
  other.cUCode = CString(Server().FactoryCode());
  // Added through the service without the page, whose list therefore does not know the name. Its
  // own check for duplicates passes, and the refusal has to come from the service.
  ASSERT_TRUE(other.RequestAdd());
  ASSERT_TRUE(Select(*page, u"cMaterialCusName", u"编辑后新增"));
  Click(*page, IDC_PARTNER_EDIT);
  Enter(*page, u"cMaterialCusName", u"别处新增");
  CloseTips();
  Click(*page, IDC_PARTNER_SAVE);
  // The refusal says why: the service's words follow.
  const std::vector<CString> tips = TipTexts();
  EXPECT_TRUE(std::any_of(tips.begin(), tips.end(), [](const CString& tip) {
    // The tip begins with the page's words, and the name comes later in it, which it can only have
    // from the service's answer.
    return tip.Find(u"保存失败！") == 0 && tip.Find(u"别处新增") > 0;
  })) << AllTips();
  EXPECT_EQ(page->EditFlag(), 1);
  EXPECT_EQ(Input(*page, u"cMaterialCusName"), CString(u"别处新增"));
  // The page goes with its frame, so the pointer is assigned anew before its next use.
  CloseFrame();

  // An issuer's edit shows and keeps its address, and keeps what it never reads (the account).
  page = Open(kPages[2]);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Select(*page, u"cCusName", u"杭州丝路服饰"));
  Click(*page, IDC_PARTNER_EDIT);
  EXPECT_EQ(Input(*page, u"cAddr"), CString(u"杭州市余杭区"));
  Enter(*page, u"cCusPhone", u"0571-2");
  CloseTips();
  Click(*page, IDC_PARTNER_SAVE);
  EXPECT_TRUE(HasTip(u"保存成功！")) << AllTips();
  CDBFaDanFangData fetched;
  // Fetched from the service, not read from the page, to see what the save really wrote. The
  // account and the level were not touched in the form, so the seed's values must still be there.
  ASSERT_TRUE(fetched.RequestByName(u"杭州丝路服饰"));
  EXPECT_EQ(fetched.cCusPhone, CString(u"0571-2"));
  EXPECT_EQ(fetched.cAddr, CString(u"杭州市余杭区"));
  EXPECT_EQ(fetched.cLoginAccount, CString(u"silu"));
  EXPECT_EQ(fetched.iLevel, 1);
}

// Adds two partners per page, voids both with one click and restores them the same way. Copies of
// the grid and the request log show that nothing else changed and that no needless request was
// sent.
TEST_F(PartnerPagesE2eTest, VoidAndUnvoidChangeTheTickedPartnersInOneRequest) {
  struct Names {
    const char16_t* first;
    const char16_t* second;
  } added[] = {{u"作废甲", u"作废乙"}, {u"作废丙", u"作废丁"}, {u"作废戊", u"作废己"}};
  // One index runs through both arrays, so a page added to kPages also needs its pair of names in
  // `added`.
  for (size_t i = 0; i < std::size(kPages); ++i) {
    const PageCase& c = kPages[i];
    SCOPED_TRACE(c.name);
    CPartnerMgnFrame* page = Open(c);
    ASSERT_NE(page, nullptr);
    for (const char16_t* name : {added[i].first, added[i].second}) {
      Click(*page, IDC_PARTNER_ADD);
      page->InputGrid()->EndEditItem(FALSE);
      Enter(*page, c.nameKey, name);
      if (c.typeTaken) Enter(*page, u"cType", c.typeTaken);
      Click(*page, IDC_PARTNER_SAVE);
    }
    const size_t before = Rows(*page).size();
    // The rows a void leaves: every other one, under its own key and with its own cells.
    GridTableMap others = Rows(*page);
    // Taken before the void, this copy is what the grid must hold afterwards; the two new partners
    // are removed from it by name, and the remaining entries keep their keys.
    std::erase_if(others, [&](const auto& entry) {
      const CString name = PartnerRowText(entry.second, c.nameKey);
      return name == added[i].first || name == added[i].second;
    });
    // Started after the adds, so that their requests are not counted.
    ScopedRequestLog log;
    // Nothing ticked or selected.
    page->GridPanel()->GetGrid()->SetCurSel(CBCGPGridItemID(-1, -1));
    CloseTips();
    Click(*page, IDC_PARTNER_VOID);
    if (page->GridPanel()->GetCurSelRowId() < 0) {
      EXPECT_TRUE(HasTip(u"请选中一行！")) << AllTips();
    }
    // Cancelled: nothing.
    Tick(*page, c.nameKey, {added[i].first, added[i].second});
    // The ticks outlast the cancelled question, so the second click below works on the same two
    // rows without ticking them again.
    m_responder.AnswerMessageBox(IDCANCEL);
    Click(*page, IDC_PARTNER_VOID);
    EXPECT_EQ(Rows(*page).size(), before);
    // OK: one request with both, the rows gone without a reload, the shared list loaded again.
    const int lists = log.Count(c.function == 215 ? "/basic/fadanfang/get/list" : "/get/list");
    m_responder.AnswerMessageBox(IDOK);
    CloseTips();
    Click(*page, IDC_PARTNER_VOID);
    EXPECT_TRUE(HasTip(u"作废成功！")) << AllTips();
    EXPECT_EQ(Rows(*page).size(), before - 2);
    {
      const GridTableMap left = Rows(*page);
      ASSERT_EQ(left.size(), others.size());
      // The sizes were asserted to be equal, so walking both maps in step cannot run past the end
      // of either. The cells of a row are walked the same way.
      for (auto [l, o] = std::pair(left.begin(), others.begin()); l != left.end(); ++l, ++o) {
        EXPECT_EQ(l->first, o->first);
        ASSERT_EQ(l->second.size(), o->second.size());
        for (auto [lc, oc] = std::pair(l->second.begin(), o->second.begin()); lc != l->second.end(); ++lc, ++oc)
          EXPECT_TRUE(lc->first == oc->first && lc->second.m_strText == oc->second.m_strText) << lc->first.ToUtf8();
      }
    }
    EXPECT_EQ(log.Count("/invalid"), 1);
    EXPECT_EQ(log.Count(c.function == 215 ? "/basic/fadanfang/get/list" : "/get/list"), lists + 1);
    const std::string body = log.Last("/invalid");
    if (c.function == 215) {
      // The issuers' request has other field names than the other two pages' (bdeleted and cucode,
      // not bInvalid and cUCode) and carries its IDs as a list of strings. The search text
      // includes the order of the fields, so changing that order fails here.
      EXPECT_NE(body.find("\"bdeleted\":1,\"cucode\":\"DEMO01\",\"ids\":[\""), std::string::npos) << body;
      EXPECT_EQ(CDBFaDanFangList::GetShared()->FindByName(added[i].first)->bDeleted, 1) << "the pickers see it";
    } else {
      EXPECT_NE(body.find("\"bInvalid\":1"), std::string::npos) << body;
      EXPECT_NE(body.find("\"cUCode\":\"DEMO01\""), std::string::npos) << body;
    }
    // 显示作废: voided ones only, 取消作废 in place of 作废; a save keeps that view.
    page->CheckDlgButton(IDC_PARTNER_SHOW_VOIDED, BST_CHECKED);
    Click(*page, IDC_PARTNER_SHOW_VOIDED);
    EXPECT_TRUE(Shown(*page, IDC_PARTNER_UNVOID));
    EXPECT_FALSE(Shown(*page, IDC_PARTNER_VOID));
    for (const auto& [number, row] : Rows(*page)) EXPECT_EQ(PartnerRowText(row, c.voidKey), CString(u"是"));
    // The number of voided rows, the base for two checks: adding a valid partner must not change
    // it, and restoring two must lower it by two.
    const size_t voided = Rows(*page).size();
    Click(*page, IDC_PARTNER_ADD);
    page->InputGrid()->EndEditItem(FALSE);
    Enter(*page, c.nameKey, CString(added[i].first) + u"新");
    if (c.typeTaken) Enter(*page, u"cType", c.typeTaken);
    Click(*page, IDC_PARTNER_SAVE);
    EXPECT_EQ(Rows(*page).size(), voided) << "the new valid one is not among the voided";
    // Restore both.
    Tick(*page, c.nameKey, {added[i].first, added[i].second});
    m_responder.AnswerMessageBox(IDOK);
    CloseTips();
    Click(*page, IDC_PARTNER_UNVOID);
    EXPECT_TRUE(HasTip(u"取消作废成功！")) << AllTips();
    // Restored partners are valid again and leave this view at once.
    EXPECT_EQ(Rows(*page).size(), voided - 2);
    CloseFrame();
    CloseTips();
  }
}

// Begins an edit, takes the service away, and then tries a save, both void buttons and a reload,
// each of which must leave the rows as they were.
TEST_F(PartnerPagesE2eTest, AServiceThatIsDownOrRefusesKeepsRowsInputsAndMode) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    CPartnerMgnFrame* page = Open(c);
    ASSERT_NE(page, nullptr);
    const GridTableMap rows = Rows(*page);
    ASSERT_TRUE(Select(*page, c.nameKey, c.existing));
    Click(*page, IDC_PARTNER_EDIT);
    Enter(*page, u"cMemo", u"断线时的备注");
    Enter(*page, u"cCusMemo", u"断线时的备注");
    // From here on the program asks a port where the service does not listen. The page is loaded
    // and the edit begun before that, so the failures below belong to the actions and not to the
    // start.
    UsePort(9);
    CloseTips();
    Click(*page, IDC_PARTNER_SAVE);
    EXPECT_TRUE(HasTip(u"保存失败！网络异常-7")) << AllTips();
    EXPECT_EQ(page->EditFlag(), 1);
    EXPECT_EQ(Input(*page, c.nameKey), CString(c.existing));
    // 取消作废 is hidden in this view, but the command reaches the page all the same, so both
    // directions are tried on one valid partner.
    for (const UINT id : {IDC_PARTNER_VOID, IDC_PARTNER_UNVOID}) {
      ASSERT_TRUE(Select(*page, c.nameKey, c.existing));
      m_responder.AnswerMessageBox(IDOK);
      CloseTips();
      Click(*page, id);
      EXPECT_TRUE(HasTip(id == IDC_PARTNER_VOID ? u"作废失败！" : u"取消作废失败！")) << AllTips();
    }
    // The list stays as shown.
    page->LoadList();
    EXPECT_EQ(Rows(*page).size(), rows.size());
    // Set back before the frame is closed, since the next page in the loop has to load from the
    // running service.
    UsePort(Server().Port());
    CloseFrame();
    CloseTips();
  }
}

// Follows two issuers through one open page, the default customer 本厂备货 and one with a login. The
// steps build on each other: the edit begun on the login issuer has to survive a refused edit of
// the default one.
TEST_F(PartnerPagesE2eTest, TheIssuerPageGuardsItsDefaultCustomerAndItsLogins) {
  // The default issuer and one that may log in with a password.
  CDBFaDanFangData standard;
  standard.cCusName = u"本厂备货";
  standard.cCusCode = u"BC-STOCK";
  ASSERT_TRUE(standard.RequestAdd());
  CDBFaDanFangData login;
  login.cCusName = u"湖州登入客户";
  login.cCusCode = u"KH-LOGIN";
  login.iAllowLogin = 1;
  login.cLoginAccount = u"huzhou";
  // The record holds the password in Base64, so it is encoded here by hand; further down, the
  // form's cell is given plain text.
  login.cLoginPassword = CBase64::EncodeText(u"Huzhou-Pass1");
  ASSERT_TRUE(login.RequestAdd());

  // Opened after both issuers were added, so that its first list already holds them.
  auto* page = OpenPage<CDlgTabFaDanFangMgn>(215);
  ASSERT_NE(page, nullptr);
  CBCGPGridCtrl* form = page->InputGrid();
  // The 优先级 choice and the closed login cells after a clear.
  CBCGPGridItem* level = GetInputGridValueItem(form, u"iLevel");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetOptionCount(), 6);
  EXPECT_EQ(GetInputGridValue(form, u"iLevel"), CString(u"0"));
  EXPECT_FALSE(GetInputGridValueItem(form, u"cLoginAccount")->IsAllowEdit());
  auto* password = dynamic_cast<CGridPasswordItem*>(GetInputGridValueItem(form, u"cLoginPassword"));
  ASSERT_NE(password, nullptr);
  EXPECT_FALSE(password->IsAllowEdit());
  // The grid shows the password's mask only.
  CString shown;
  page->GridPanel()->GetCellText(shown, IndexOf(*page, u"cCusName", u"湖州登入客户"), u"cLoginPassword");
  EXPECT_EQ(shown, CString(kGridSecretMask));

  // 允许登入 是 opens the password cell and marks an empty account; 否 closes it, the account stays.
  CBCGPGridItem* allow = GetInputGridValueItem(form, u"iAllowLogin");
  allow->SetValue(_variant_t(CString(u"是")));
  // SetValue puts the text into the cell, and SetItemChanged reports it as a change by hand would,
  // so that the password and account cells react.
  allow->SetItemChanged();
  EXPECT_TRUE(password->IsAllowEdit());
  EXPECT_EQ(GetInputGridValue(form, u"cLoginAccount"), CString(u"(由系统自动生成)"));
  EXPECT_EQ(GetInputGridValueItem(form, u"cLoginAccount")->GetTextColor(), RGB(127, 127, 127));
  allow->SetValue(_variant_t(CString(u"否")));
  allow->SetItemChanged();
  EXPECT_FALSE(password->IsAllowEdit());
  EXPECT_EQ(GetInputGridValue(form, u"cLoginAccount"), CString(u"(由系统自动生成)"));
  Click(*page, IDC_PARTNER_CANCEL);

  // Edit the login issuer, then try 本厂备货: refused, the edit stays and its save updates it.
  ASSERT_TRUE(Select(*page, u"cCusName", u"湖州登入客户"));
  Click(*page, IDC_PARTNER_EDIT);
  // The cell receives the mask and not the password. Left as it is, the mask tells the save to
  // keep the stored password.
  EXPECT_EQ(password->GetSecret(), CString(kGridSecretMask));
  EXPECT_EQ(password->FormatItem(), CString(kGridSecretMask));
  EXPECT_TRUE(password->IsAllowEdit());
  EXPECT_EQ(GetInputGridValue(form, u"cLoginAccount"), CString(u"huzhou"));
  Enter(*page, u"cCusMemo", u"改过");
  Enter(*page, u"iLevel", u"4");
  // Selecting another row does not end the edit, so the form still belongs to 湖州登入客户 when 修改 is
  // refused for this one.
  ASSERT_TRUE(Select(*page, u"cCusName", u"本厂备货"));
  CloseTips();
  Click(*page, IDC_PARTNER_EDIT);
  EXPECT_TRUE(HasTip(u"该默认客户不允许修改!")) << AllTips();
  EXPECT_EQ(page->EditFlag(), 1);
  EXPECT_EQ(Input(*page, u"cCusName"), CString(u"湖州登入客户"));
  ScopedRequestLog log;
  // 本厂备货 is the selected row by now, so this also shows that the save goes to the partner being
  // edited and not to the selection.
  Click(*page, IDC_PARTNER_SAVE);
  EXPECT_TRUE(HasTip(u"保存成功！")) << AllTips();
  CDBFaDanFangData fetched;
  ASSERT_TRUE(fetched.RequestByName(u"湖州登入客户"));
  EXPECT_EQ(fetched.cCusMemo, CString(u"改过"));
  EXPECT_EQ(fetched.iLevel, 4);
  EXPECT_EQ(fetched.cLoginAccount, CString(u"huzhou")) << "the account is never read from the form";
  EXPECT_EQ(fetched.cLoginPassword, CString(u"******")) << "the marker kept the password";

  // A typed password replaces it, a cleared cell removes it; neither appears in a log line.
  for (const CString& typed : {CString(u" Neu-Pass7 "), CString()}) {
    SCOPED_TRACE(typed.ToUtf8());
    ASSERT_TRUE(Select(*page, u"cCusName", u"湖州登入客户"));
    Click(*page, IDC_PARTNER_EDIT);
    password->SetSecret(typed);
    Click(*page, IDC_PARTNER_SAVE);
    ASSERT_TRUE(fetched.RequestByName(u"湖州登入客户"));
    // The service answers ****** in place of a stored password, so the first round shows that
    // there is one but not which; the second, with an empty cell, shows that it was removed.
    EXPECT_EQ(fetched.cLoginPassword, typed.IsEmpty() ? CString() : CString(u"******"));
  }
  EXPECT_TRUE(log.Lines("Neu-Pass7").empty());
  EXPECT_TRUE(log.Lines(CBase64::EncodeText(u"Neu-Pass7").ToUtf8()).empty());
  EXPECT_TRUE(log.Lines("Huzhou-Pass1").empty());

  // A selection that holds 本厂备货 voids nothing; restoring it is allowed.
  Tick(*page, u"cCusName", {u"杭州丝路服饰", u"本厂备货"});
  m_responder.AnswerMessageBox(IDOK);
  CloseTips();
  log.Clear();
  Click(*page, IDC_PARTNER_VOID);
  EXPECT_TRUE(HasTip(u"默认客户【本厂备货】不允许作废!")) << AllTips();
  EXPECT_EQ(log.Count("/invalid"), 0);
  // The page will not void this issuer, so it is voided through the service to have something to
  // restore.
  ASSERT_TRUE(CDBFaDanFangList::RequestSetInvalid({standard.ID}, 1));
  page->CheckDlgButton(IDC_PARTNER_SHOW_VOIDED, BST_CHECKED);
  Click(*page, IDC_PARTNER_SHOW_VOIDED);
  ASSERT_TRUE(Select(*page, u"cCusName", u"本厂备货"));
  m_responder.AnswerMessageBox(IDOK);
  CloseTips();
  Click(*page, IDC_PARTNER_UNVOID);
  EXPECT_TRUE(HasTip(u"取消作废成功！")) << AllTips();

  // 1048 loads the list again; the help link's target.
  page->CheckDlgButton(IDC_PARTNER_SHOW_VOIDED, BST_UNCHECKED);
  Click(*page, IDC_PARTNER_SHOW_VOIDED);
  log.Clear();
  page->SendMessage(UM_GRID_REQUERY, 0, 0);
  EXPECT_EQ(log.Count("/basic/fadanfang/get/list"), 1);
  EXPECT_TRUE(page->HelpLink().GetURL().Find(u"HelpVideo\\常用功能-发单方管理.mp4") > 0)
      << page->HelpLink().GetURL().ToUtf8();
  // Voids both issuers again, so the service's valid partners no longer include them when the test
  // ends.
  ASSERT_TRUE(CDBFaDanFangList::RequestSetInvalid({standard.ID, login.ID}, 1));
}

// Types a name that is never saved and uses it as a marker: it stays when the field dialog is
// cancelled and is gone once the form has been rebuilt or cleared.
TEST_F(PartnerPagesE2eTest, FieldSettingsRebuildTheFormAndReapplyToTheGrid) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.name);
    CPartnerMgnFrame* page = Open(c);
    ASSERT_NE(page, nullptr);
    // Taken before the dialog is used, since rebuilding must neither lose nor double an input row.
    const int rows = page->InputGrid()->GetRowCount();
    const size_t partners = Rows(*page).size();
    // Cancel changes nothing.
    Enter(*page, c.nameKey, u"未保存");
    m_responder.AnswerDialog(u"CDlgFieldSet", IDCANCEL);
    Click(*page, IDC_PARTNER_FIELDS);
    EXPECT_EQ(Input(*page, c.nameKey), CString(u"未保存"));
    // OK rebuilds the input rows (cleared) and loads the grid with its style.
    m_responder.AnswerDialog(u"CDlgFieldSet", IDOK);
    Click(*page, IDC_PARTNER_FIELDS);
    EXPECT_TRUE(Input(*page, c.nameKey).IsEmpty());
    EXPECT_EQ(page->InputGrid()->GetRowCount(), rows);
    EXPECT_EQ(Rows(*page).size(), partners);
    // 1050: cleared after the rebuild, so the issuer's 优先级 is the choice of six.
    Enter(*page, c.nameKey, u"未保存");
    page->SendMessage(UM_GRID_FIELDSET_CHANGED, 0, 0);
    EXPECT_TRUE(Input(*page, c.nameKey).IsEmpty());
    EXPECT_EQ(page->EditFlag(), 0);
    if (c.function == 215) {
      EXPECT_EQ(GetInputGridValueItem(page->InputGrid(), u"iLevel")->GetOptionCount(), 6);
    }
    // 5262 re-applies the service's field settings to the grid and keeps its rows.
    EXPECT_EQ(page->SendMessage(UM_FIELD_SETTINGS_CHANGED, 0, 0), 1);
    EXPECT_EQ(Rows(*page).size(), partners);
    CloseFrame();
  }
}

// Runs the pop-up for a kind that has a page and for one that has none. Caption, page and size are
// noted inside the callback, because the windows no longer exist once DoModal has returned.
TEST_F(PartnerPagesE2eTest, ThePopUpHostsTheIssuerPageForKindOne) {
  ASSERT_TRUE(OpenFrame());
  struct Case {
    int kind;
    const char* caption;
    bool hosts;
  } cases[] = {{1, "发单方管理", true}, {3, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    CString caption;
    bool hosted = false;
    bool follows = false;
    m_responder.AnswerDialog(u"CDlgPopUpMgn", IDCANCEL, [&](CWnd& dialog) {
      dialog.GetWindowText(caption);
      auto& popup = dynamic_cast<CDlgPopUpMgn&>(dialog);
      CTabDialog* page = popup.GetHostedPage();
      hosted = page && page->GetSafeHwnd();
      if (hosted) {
        // Moved to a new size while open: the page must then be exactly as large as the dialog's
        // client area, which shows that it follows a resize.
        dialog.MoveWindow(10, 10, 900, 600);
        CRect client, placed;
        dialog.GetClientRect(&client);
        page->GetClientRect(&placed);
        follows = placed.Width() == client.Width() && placed.Height() == client.Height();
        loom::ui::testing::SaveScreenshot(dialog, "partners_issuer_popup");
      }
      return IDCANCEL;
    });
    CDlgPopUpMgn popup(nullptr);
    // Set before DoModal, since the dialog needs the kind when it opens and creates its page.
    popup.SetPageKind(c.kind);
    popup.DoModal();
    EXPECT_EQ(caption.ToUtf8(), c.caption);
    EXPECT_EQ(hosted, c.hosts);
    // `follows` stays false when nothing is hosted, so one comparison serves both kinds.
    EXPECT_EQ(follows, c.hosts);
    // The same for both kinds, even where no page is hosted.
    EXPECT_EQ(popup.m_strPosName, CString(u"CDlgTabFaDanFangMgn"));
  }
}

}  // namespace
