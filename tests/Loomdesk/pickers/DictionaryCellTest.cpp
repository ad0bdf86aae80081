// The dictionary cell's typed completion: candidates are the cell's own
// entries, then the category's names in the dictionary entry order.
#include "DBTreeClassSet.h"
#include "DlgDictionaryDropDown.h"
#include "GridPopupDlgItemDic.h"
#include "UiTest.h"

#include <QTest>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCategoryId = 78;

CDBDataDicData* Entry(const char16_t* name, const char16_t* code, const char16_t* sort) {
  auto* e = new CDBDataDicData;
  e->cTreeCate = u"测试颜色";
  e->cTreeName = name;
  e->cTreeCode = code;
  e->cSortCode = sort;
  return e;
}

class DictionaryCellTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The cell knows just the id 78, while the entries carry the category's name. This record
    // links the two, so its cTreeCate must equal the one Entry sets.
    auto* category = new CDBTreeClassSet;
    category->ID = kCategoryId;
    category->cTreeCate = u"测试颜色";
    CDBTreeClassSetList::GetShared()->AddTail(category);
    CDBDataDicList entries;
    // The codes, not this order, decide the candidate order: four-digit codes come first, then the
    // eight-digit ones below them, giving A, B, abc, Abd, A1, A2, B1.
    for (auto [name, code] : {std::pair{u"A", u"0001"},
                              {u"A1", u"00010001"},
                              {u"A2", u"00010002"},
                              {u"abc", u"0003"},
                              {u"Abd", u"0004"},
                              {u"B", u"0002"},
                              {u"B1", u"00020001"}})
      entries.AddTail(Entry(name, code, u""));
    CDBDicTreeItemList::GetShared()->AddEntries(entries);
    // Parent for the in-place editor, shown so that the editor can take the focus and key presses.
    host.CreateEx(0, nullptr, u"cell", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0);
    host.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    host.DestroyWindow();
    UiTest::TearDown();
  }
  CWnd host;
};

TEST_F(DictionaryCellTest, CompletesTypedTextCaseSensitively) {
  CGridPopupDlgItemDic cell(u"", RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN, 0, 0);
  cell.m_nCategoryID = kCategoryId;
  // The cell's own entry has an empty name, is offered as （空） and takes index 0. The dictionary
  // names therefore start at 1, which puts abc at 3, Abd at 4 and A1 at 5.
  cell.m_ownEntries.m_entries.AddTail(Entry(u"", u"", u""));
  const struct {
    const char16_t* typed;
    int index;
    const char16_t* full;
  } cases[] = {{u"ab", 3, u"abc"}, {u"AB", -1, u""}, {u"Ab", 4, u"Abd"}, {u"（", 0, u"（空）"}, {u"A1", 5, u"A1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.typed));
    CString full;
    EXPECT_EQ(cell.CompleteText(c.typed, full), c.index);
    if (c.index >= 0) {
      EXPECT_EQ(full, CString(c.full));
    }
  }
  CStringList list;
  EXPECT_TRUE(cell.FindCandidates(u"A", list));
  EXPECT_EQ(list.GetCount(), 4);  // A, A1, A2, Abd

  // The in-place editor shows the completion with the untyped tail selected.
  CDicItemEdit editor;
  // The editor gets its completions from this cell, so the link is made before any key is typed.
  editor.m_pOwnerItem = &cell;
  ASSERT_TRUE(editor.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 150, 60), &host, 1002));
  editor.SetFocus();
  QTest::keyClicks(editor.GetWidget(), u"ab"_s);
  PumpEvents();
  CString shown;
  editor.GetWindowText(shown);
  EXPECT_EQ(shown, CString(u"abc"));
  int start = 0;
  int end = 0;
  editor.GetSel(start, end);
  // Two characters were typed, so the selection covers only the added "c", from 2 to 3, and the
  // next key replaces it.
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 3);
  editor.DestroyWindow();
}

TEST_F(DictionaryCellTest, ANewEditOffersTheEntriesAddedSinceTheLastOne) {
  CGridPopupDlgItemDic cell(u"", RUNTIME_CLASS(CDlgDictionaryDropDown_Edit), IDD_DIC_DROPDOWN, 0, 0);
  cell.m_nCategoryID = kCategoryId;
  CString full;
  // Without an entry of its own the cell counts from 0: A, B, abc, Abd, hence 3 here and not 4.
  ASSERT_EQ(cell.CompleteText(u"Ab", full), 3);
  EXPECT_EQ(cell.CompleteText(u"Z", full), -1);
  // The dictionary changes while the grid stays open.
  CDBDataDicList entries;
  for (auto [name, code] : {std::pair{u"A", u"0001"}, {u"Abd", u"0004"}, {u"Zoe", u"0005"}})
    entries.AddTail(Entry(name, code, u""));
  // The new entries replace the category's old ones, so B, abc and the eight-digit names are no
  // longer offered.
  CDBDicTreeItemList::GetShared()->AddEntries(entries);
  // Starting a new edit is the step after which the cell offers the changed names. The caller owns
  // the returned editor.
  std::unique_ptr<CEdit> edit(cell.NewInPlaceEdit());
  ASSERT_NE(edit, nullptr);
  // The order is now A, Abd, Zoe, so Zoe has index 2.
  EXPECT_EQ(cell.CompleteText(u"Z", full), 2);
  EXPECT_EQ(full, CString(u"Zoe"));
  CStringList list;
  EXPECT_TRUE(cell.FindCandidates(u"A", list));
  EXPECT_EQ(list.GetCount(), 2);  // A, Abd: the names removed are gone too
}

}  // namespace
