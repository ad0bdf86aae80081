// The statement pop-ups against loomserve: the item dialog's amount texts, dates and dictionary
// category by kind (made once), the rate dialog in both modes, the amount dialog's refusal of an
// empty amount, and the keystrokes both number edits refuse.
#include <gtest/gtest.h>

#include "DBTreeClassSet.h"
#include "DlgAddItem.h"
#include "DlgModifyGj.h"
#include "DlgModifyPrice.h"
#include "PageE2eTest.h"
#include "SearchEdits.h"

namespace {

using loom::ui::testing::ModalResponder;

// DoModal does not return until the dialog is closed, so each test queues its answers on
// m_responder first. The queued function works on the open dialog; the dialog object's members are
// read after DoModal.
class StatementPopUpsE2eTest : public PageE2eTest {
 protected:
  static int CategoriesNamed(const CString& name) {
    CDBTreeClassSetList* list = CDBTreeClassSetList::GetShared();
    // Requested anew before counting, so that a category made by a dialog just closed is included.
    // Counting, unlike a lookup, also reveals a duplicate.
    list->RequestList();
    int count = 0;
    for (int i = 0; i < list->GetCount(); ++i)
      if (static_cast<const CDBTreeClassSet*>(list->GetAtIndex(i))->cTreeCate == name) ++count;
    return count;
  }
  // The texts a keystroke-filtered edit of the dialog would still take.
  // Ten characters with two decimals, or (a count) whole numbers only.
  static void ExpectNumberLimits(CWnd& dialog, UINT id, bool decimals = true) {
    // A missing control and one of another class both end as null here. The ASSERT leaves only
    // this helper, not the calling test.
    auto* edit = dynamic_cast<CEditDoubleNum*>(dialog.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    struct Case {
      const char16_t* text;
      // The point counts towards the ten characters: 1234567.89 just fits, while eleven digits do
      // not. A decimal needs a digit before its point, so .5 is refused.
      BOOL taken, takenWhole;
    } cases[] = {{u"1234567.89", TRUE, FALSE}, {u"12345678901", FALSE, FALSE}, {u"1.234", FALSE, FALSE},
                 {u"1.2.3", FALSE, FALSE},     {u".5", FALSE, FALSE},          {u"-3.5", TRUE, FALSE},
                 {u"1234567890", TRUE, TRUE},  {u"12.5", TRUE, FALSE}};
    for (const Case& c : cases)
      EXPECT_EQ(edit->IsAcceptable(c.text), decimals ? c.taken : c.takenWhole) << CString(c.text).ToUtf8();
  }
  ModalResponder m_responder;
};

TEST_F(StatementPopUpsE2eTest, AddItemReadsAmountsDatesAndTheCategoryOfItsKind) {
  // Text that is no number and an empty amount both become 0.00. Kind 0 uses the same category as
  // kind 3.
  struct Case {
    int kind;
    const char16_t* amount;
    const char* shown;
    const char16_t* category;
  } cases[] = {{1, u"abc", "0.00", u"款项名称(工价)"},
               {1, u"-5", "-5.00", u"款项名称(工价)"},
               {2, u"12.5", "12.50", u"款项名称(发货)"},
               {3, u"7", "7.00", u"款项名称(原料)"},
               {0, u"", "0.00", u"款项名称(原料)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Starts at -1 so that an answer that never ran does not look like a bound category.
    long long boundCategory = -1;
    m_responder.AnswerDialog(u"CDlgAddItem", IDOK, [&](CWnd& dialog) {
      dynamic_cast<CBCGPDateTimeCtrl*>(dialog.GetDlgItem(CDlgAddItem::IDC_ITEM_DATE))
          ->SetDate(COleDateTime(2024, 3, 5, 0, 0, 0));
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_NAME, u"扣款");
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_AMOUNT, c.amount);
      dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_REMARK, u"第一行\n第二行");
      // Read while the dialog is open, because the edit's window is gone once DoModal returns.
      boundCategory = dynamic_cast<CDataDicEdit*>(dialog.GetDlgItem(CDlgAddItem::IDC_ITEM_NAME))->m_nCategoryID;
      if (c.kind == 1 && CString(c.amount) == u"abc") loom::ui::testing::SaveScreenshot(dialog, "add_item");
      return IDOK;
    });
    CDlgAddItem dialog;
    dialog.m_nKind = c.kind;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strAmount.ToUtf8(), c.shown);
    EXPECT_EQ(dialog.m_strDate.ToUtf8(), "2024-3-5");
    EXPECT_EQ(dialog.m_strItemName.ToUtf8(), "扣款");
    // Looks for the second line alone, so the check does not depend on how the edit stores the
    // line break.
    EXPECT_NE(dialog.m_strRemark.Find(u"第二行"), -1);
    // Kind 1 opens twice, and kinds 3 and 0 share a name, so a dialog that made its category at
    // each opening would give 2 here.
    EXPECT_EQ(CategoriesNamed(c.category), 1);  // made at the first opening, found afterwards
    // Looked up after CategoriesNamed, which has just requested the shared list again.
    const CDBTreeClassSet* category = CDBTreeClassSetList::GetShared()->FindByCategory(c.category);
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(boundCategory, category->ID);
  }
}

TEST_F(StatementPopUpsE2eTest, AddItemWithoutANameStaysOpen) {
  bool stayed = false;
  // Queued ahead because the message box opens inside the IDOK command sent below, while the item
  // dialog is still up.
  m_responder.AnswerMessageBoxContaining(u"款项名称未填写！", IDOK);
  m_responder.AnswerDialog(u"CDlgAddItem", IDCANCEL, [&](CWnd& dialog) {
    dialog.SetDlgItemText(CDlgAddItem::IDC_ITEM_AMOUNT, u"10");
    // SendMessage returns only after the command is handled, so the next line sees whether the
    // refused OK left the dialog open.
    dialog.SendMessage(WM_COMMAND, IDOK);
    stayed = dialog.IsWindowVisible() != FALSE;
    return IDCANCEL;
  });
  CDlgAddItem dialog;
  dialog.m_nKind = 1;
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(stayed);
}

TEST_F(StatementPopUpsE2eTest, ModifyGjShowsItsTwoModesAndReturnsWhatWasTyped) {
  struct Case {
    int mode;
    const char16_t* typed;
    const char* caption;
    const char* label;
    bool question;
    const char* screenshot;
  } cases[] = {{CDlgModifyGj::kRateMode, u"", "修改工价", "新工价：", true, "modify_gj"},
               {CDlgModifyGj::kRateMode, u"1.2", "修改工价", "新工价：", true, nullptr},
               {CDlgModifyGj::kCountMode, u"12", "修改", "报单数", false, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    CString caption, label;
    bool question = false;
    m_responder.AnswerDialog(u"CDlgModifyGj", IDOK, [&](CWnd& dialog) {
      dialog.GetWindowText(caption);
      dialog.GetDlgItemText(CDlgModifyGj::IDC_GJ_LABEL, label);
      question = dialog.GetDlgItem(CDlgModifyGj::IDC_GJ_QUESTION)->IsWindowVisible() != FALSE;
      // The rate takes decimals, the count whole numbers only: 12.5 is accepted in the first mode
      // and refused in the second.
      ExpectNumberLimits(dialog, CDlgModifyGj::IDC_GJ_VALUE, c.mode == CDlgModifyGj::kRateMode);
      dialog.SetDlgItemText(CDlgModifyGj::IDC_GJ_VALUE, c.typed);
      if (c.screenshot) loom::ui::testing::SaveScreenshot(dialog, c.screenshot);
      return IDOK;
    });
    CDlgModifyGj dialog;
    // The rate cases leave m_nMode untouched, which also checks that a new dialog starts in rate
    // mode.
    if (c.mode != CDlgModifyGj::kRateMode) dialog.m_nMode = c.mode;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // The text comes back as typed: empty stays empty, without the 0.00 the item dialog gives, and
    // 1.2 gets no second decimal.
    EXPECT_EQ(dialog.m_strValue, CString(c.typed));
    EXPECT_EQ(caption.ToUtf8(), c.caption);
    EXPECT_EQ(label.ToUtf8(), c.label);
    EXPECT_EQ(question, c.question);
  }
}

TEST_F(StatementPopUpsE2eTest, ModifyPriceAsksForAnAmountBeforeItCloses) {
  bool stayed = false;
  m_responder.AnswerMessageBoxContaining(u"请输入金额", IDOK);
  m_responder.AnswerDialog(u"CDlgModifyPrice", IDOK, [&](CWnd& dialog) {
    ExpectNumberLimits(dialog, CDlgModifyPrice::IDC_PRICE_AMOUNT);
    // The first OK meets an empty amount and must leave the dialog open. Only then is 3.5 entered,
    // so that the closing IDOK is accepted.
    dialog.SetDlgItemText(CDlgModifyPrice::IDC_PRICE_AMOUNT, u"");
    dialog.SendMessage(WM_COMMAND, IDOK);
    stayed = dialog.IsWindowVisible() != FALSE;
    dialog.SetDlgItemText(CDlgModifyPrice::IDC_PRICE_AMOUNT, u"3.5");
    loom::ui::testing::SaveScreenshot(dialog, "modify_price");
    return IDOK;
  });
  CDlgModifyPrice dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(dialog.m_strAmount.ToUtf8(), "3.5");
  bool asked = false;
  // Searches everything the responder has shown, so the prompt's position among the windows does
  // not matter.
  for (const auto& shown : m_responder.Shown()) asked = asked || shown.text.Find(u"请输入金额") != -1;
  EXPECT_TRUE(asked);
}

}  // namespace
