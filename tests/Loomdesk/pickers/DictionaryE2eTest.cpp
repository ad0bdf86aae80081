// The dictionary's add and delete flows against loomserve: an added entry
// reaches the service and the cache, a duplicate first-level name is refused
// before any request, and the delete dialog deletes ticked entries also
// inside collapsed branches.
#include "DBTreeClassSet.h"
#include "DlgDictionaryDropDown.h"
#include "GridPanelTestSupport.h"
#include "HttpsE2eSupport.h"
#include "PickerTestSupport.h"
#include "SearchEdits.h"
#include "TipDlgDictionary.h"
#include "UiHooks.h"

namespace pickerstest {
namespace {

using gridpaneltest::PumpEvents;

const CString kCategory = u"测试字典";

class DictionaryE2e : public gridpaneltest::PanelFixture<httpstest::HttpsE2eTest> {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    categoryId = EnsureDictionaryCategory(kCategory);
    ASSERT_NE(categoryId, 0);
  }
  // The add flow with the dialog filled in: the name and the parent's place in its list (0: first level).
  BOOL Add(const CString& name, int parent, CString& added) {
    // The parent as a pick in the dialog's parent picker would leave it.
    const CString parentCode = FirstLevelCode(kCategory, parent);
    responder->AnswerDialog(CString(), IDOK, [name, parentCode](CWnd& dialog) {
      auto& dlg = dynamic_cast<CTipDlgDictionary&>(dialog);
      dlg.m_editName.SetWindowText(name);
      dlg.ParentPicker().m_strPickedCode = parentCode;
      return IDOK;
    });
    return RunDictionaryAdd(&page, categoryId, FALSE, FALSE, added);
  }
  const CDBDataDicData* Cached(const CString& name) {
    const CDBDicTreeItem* category = CDBDicTreeItemList::GetShared()->FindByCategory(kCategory);
    for (int i = 0; category && i < category->m_entries.GetCount(); ++i)
      if (category->m_entries.GetAtIndex(i)->cTreeName == name) return category->m_entries.GetAtIndex(i);
    return nullptr;
  }
  int ServiceCount() {
    CDBDataDicList entries;
    EXPECT_TRUE(entries.RequestList(kCategory, CString()));
    return entries.GetCount();
  }
  // The parent list holds the first-level entries in cache order after "（第一级）"; 0 when none.
  static int ParentPlace(const CString& name) {
    const CDBDicTreeItem* category = CDBDicTreeItemList::GetShared()->FindByCategory(kCategory);
    int place = 0;
    for (int i = 0; category && i < category->m_entries.GetCount(); ++i) {
      const CDBDataDicData* e = category->m_entries.GetAtIndex(i);
      if (e->cTreeCode.GetLength() != kDicCodeStep) continue;
      ++place;
      if (e->cTreeName == name) return place;
    }
    return 0;
  }
  bool OnService(const CString& name) {
    CDBDataDicList entries;
    EXPECT_TRUE(entries.RequestList(kCategory, CString()));
    for (int i = 0; i < entries.GetCount(); ++i)
      if (entries.GetAtIndex(i)->cTreeName == name) return true;
    return false;
  }
  int categoryId = 0;
};

TEST_F(DictionaryE2e, AddedEntriesReachTheServiceAndTheCacheAndDuplicatesAreRefused) {
  CString added;
  ASSERT_TRUE(Add(u"甲", 0, added));
  EXPECT_EQ(added, CString(u"甲"));
  const CDBDataDicData* first = Cached(u"甲");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->cTreeCode.GetLength(), kDicCodeStep);
  // Under the first-level entry, with a quote in the name.
  ASSERT_TRUE(Add(u"甲\"1", 1, added));
  const CDBDataDicData* child = Cached(u"甲\"1");
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->cTreeCode.Left(kDicCodeStep), Cached(u"甲")->cTreeCode);
  // The same first-level name again: refused, nothing sent.
  const int before = ServiceCount();
  tips_.Clear();
  EXPECT_FALSE(Add(u"甲", 0, added));
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"添加失败，同级不能存在相同名称！"});
  EXPECT_EQ(ServiceCount(), before);
}

TEST_F(DictionaryE2e, TheDeleteDialogDeletesTickedEntriesInsideCollapsedBranches) {
  CString added;
  ASSERT_TRUE(Add(u"乙", 0, added));
  const int parentPlace = ParentPlace(u"乙");
  ASSERT_GT(parentPlace, 0);
  ASSERT_TRUE(Add(u"乙1", parentPlace, added));
  TipDlgDictionaryDel dlg(&frame);
  dlg.m_nCategoryID = categoryId;
  ASSERT_TRUE(dlg.Create(IDD_TIP_DICTIONARY_DEL, &frame));
  dlg.ShowWindow(SW_SHOW);
  PumpEvents();
  HTREEITEM root = dlg.m_tree.GetRootItem();
  EXPECT_EQ(dlg.m_tree.GetItemText(root), kCategory);
  HTREEITEM parent = nullptr;
  for (HTREEITEM item = dlg.m_tree.GetChildItem(root); item; item = dlg.m_tree.GetNextSiblingItem(item))
    if (dlg.m_tree.GetItemText(item) == u"乙") parent = item;
  ASSERT_NE(parent, nullptr);
  HTREEITEM leaf = dlg.m_tree.GetChildItem(parent);
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(dlg.m_tree.GetItemText(leaf), CString(u"乙1"));
  // Ticking the root ticks the first level; clearing one first-level entry clears the root.
  dlg.ClickItem(root);
  dlg.m_tree.SetCheck(root, TRUE);
  EXPECT_TRUE(dlg.m_tree.GetCheck(parent));
  dlg.ClickItem(parent);
  dlg.m_tree.SetCheck(parent, FALSE);
  EXPECT_FALSE(dlg.m_tree.GetCheck(root));
  for (HTREEITEM item = dlg.m_tree.GetChildItem(root); item; item = dlg.m_tree.GetNextSiblingItem(item))
    dlg.m_tree.SetCheck(item, FALSE);
  // Nothing ticked: nothing sent, nothing shown.
  tips_.Clear();
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DIC_DEL_DELETE, BN_CLICKED), 0);
  EXPECT_TRUE(tips_.TipTexts().empty());
  // The leaf inside the collapsed branch is deleted.
  dlg.m_tree.Expand(parent, TVE_COLLAPSE);
  dlg.m_tree.SetCheck(leaf, TRUE);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DIC_DEL_DELETE, BN_CLICKED), 0);
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"删除成功！"});
  CDBDataDicList entries;
  ASSERT_TRUE(entries.RequestList(kCategory, CString()));
  bool leafLeft = false;
  for (int i = 0; i < entries.GetCount(); ++i) leafLeft = leafLeft || entries.GetAtIndex(i)->cTreeName == u"乙1";
  EXPECT_FALSE(leafLeft);
  loom::ui::testing::SaveScreenshot(dlg, "dict_delete");
  dlg.DestroyWindow();
}

TEST_F(DictionaryE2e, TheDropDownDeletesTheTickedEntriesOnlyAfterAskingByName) {
  CString added;
  ASSERT_TRUE(Add(u"丙", 0, added));
  ASSERT_TRUE(Add(u"丁", 0, added));
  ASSERT_TRUE(Add(u"丙1", ParentPlace(u"丙"), added));
  ASSERT_TRUE(Add(u"丙2", ParentPlace(u"丙"), added));
  CDlgDictionaryDropDown_Edit dlg(&frame);
  dlg.m_nCategoryID = categoryId;
  dlg.m_bMultiCheck = TRUE;
  dlg.m_bAllowEdit = TRUE;
  ASSERT_TRUE(dlg.Create(IDD_DIC_DROPDOWN, &frame));
  dlg.ShowWindow(SW_SHOW);
  PumpEvents();
  // The message boxes, answered as the user would: the confirmation by `answer`.
  std::vector<std::string> boxes;
  int answer = IDNO;
  struct Restore {
    UiHooks::MessageBoxFn previous;
    ~Restore() { UiHooks::SetMessageBox(previous); }
  } restore{UiHooks::SetMessageBox([&](const CString& text, const CString&, unsigned) {
    boxes.push_back(text.ToUtf8());
    return text.Find(u"确认删除") == 0 ? answer : IDOK;
  })};
  const auto pressDelete = [&] {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DIC_DELETE, BN_CLICKED), 0);
    PumpEvents();
  };
  // Nothing ticked: the user is told, nothing is asked or sent.
  pressDelete();
  EXPECT_EQ(boxes, std::vector<std::string>{"请勾选要删除的数据"});

  // 丙1 inside the collapsed 丙, and 丁; 丙 itself is only partly ticked.
  HTREEITEM parent = dlg.FindItem(u"丙");
  ASSERT_NE(parent, nullptr);
  dlg.m_tree.Expand(parent, TVE_COLLAPSE);
  dlg.m_tree.SetCheck(dlg.FindItem(u"丙1"), TRUE);
  dlg.m_tree.SetCheck(dlg.FindItem(u"丁"), TRUE);
  boxes.clear();
  pressDelete();
  EXPECT_EQ(boxes, std::vector<std::string>{"确认删除丙1、丁吗"});
  EXPECT_TRUE(OnService(u"丙1"));
  EXPECT_TRUE(OnService(u"丁"));

  tips_.Clear();
  answer = IDYES;
  pressDelete();
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"删除成功！"});
  EXPECT_FALSE(OnService(u"丙1"));
  EXPECT_FALSE(OnService(u"丁"));
  EXPECT_TRUE(OnService(u"丙"));
  EXPECT_TRUE(OnService(u"丙2"));
  EXPECT_EQ(dlg.FindItem(u"丁"), nullptr) << "the tree is loaded again";
  dlg.DestroyWindow();
}

TEST_F(DictionaryE2e, AnAddUnderAParentTheServiceNoLongerHasIsRefused) {
  CString added;
  ASSERT_TRUE(Add(u"戊", 0, added));
  const int place = ParentPlace(u"戊");
  ASSERT_GT(place, 0);
  // Deleted on the service by someone else; this program's cache still offers it as a parent.
  const CDBDicTreeItem* category = CDBDicTreeItemList::GetShared()->FindByCategory(kCategory);
  CString code;
  for (int i = 0; i < category->m_entries.GetCount(); ++i)
    if (category->m_entries.GetAtIndex(i)->cTreeName == u"戊") code = category->m_entries.GetAtIndex(i)->cTreeCode;
  ASSERT_TRUE(CDBDataDicData::RequestDeleteByCode(kCategory, code, u"DEMO01"));
  tips_.Clear();
  EXPECT_FALSE(Add(u"戊1", place, added));
  EXPECT_FALSE(OnService(u"戊1"));
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"操作失败！"});
}

// What the add pop-up hands back: the name as typed, the hidden choice's code by its mode and the
// hidden picker's code unless the picker is hidden; only the name and the buttons show.
TEST_F(DictionaryE2e, ThePopupHandsBackTheNameAsTypedAndTheHiddenChoices) {
  using Siblings = std::vector<std::pair<CString, CString>>;
  const Siblings three = {{u"0001", u"甲"}, {u"0002", u"乙"}, {u"0003", u"丙"}};
  const struct {
    const char* what;
    Siblings siblings;
    BOOL parentFromList, hidePicker;
    const char16_t* name;
    int items, selected;
    const char16_t *parentCode, *chosenCode;
  } cases[] = {
      {"no siblings", {}, FALSE, FALSE, u"甲", 1, 0, u"0009", u""},
      {"three siblings, an insert position", three, FALSE, FALSE, u"甲", 4, 3, u"0009", u"0003"},
      {"three siblings, a parent choice", three, TRUE, FALSE, u"甲", 4, -1, u"0009", u""},
      {"a name of blanks, the picker hidden", three, FALSE, TRUE, u"   ", 4, 3, u"", u"0003"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CTipDlgDictionary dlg;
    dlg.SetPickerValue(categoryId);
    dlg.SetSiblingList(c.siblings);
    dlg.SetHideParentPicker(c.hidePicker);
    dlg.bParentFromList = c.parentFromList;
    int items = -2, selected = -2;
    std::vector<UINT> shown;
    responder->AnswerDialog(u"CTipDlgDictionary", IDOK, [&](CWnd& dialog) {
      items = dlg.m_comboChoice.GetCount();
      selected = dlg.m_comboChoice.GetCurSel();
      for (UINT id :
           {IDC_TIP_DIC_NAME, IDC_TIP_DIC_DESCRIPTION, IDC_TIP_DIC_VALUE, IDC_TIP_DIC_PARENT, IDC_TIP_DIC_PARENT_LABEL,
            IDC_TIP_DIC_CHOICE, IDC_TIP_DIC_CHOICE_LABEL, UINT(IDOK), UINT(IDCANCEL)})
        if (dialog.GetDlgItem(static_cast<int>(id))->IsWindowVisible()) shown.push_back(id);
      dlg.m_editName.SetWindowText(c.name);
      dlg.ParentPicker().m_strPickedCode = u"0009";  // as a pick would leave it
      if (c.siblings.size() == 3 && !c.hidePicker && !c.parentFromList)
        loom::ui::testing::SaveScreenshot(dialog, "dictionary_add_popup");
      return IDOK;
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(items, c.items);
    EXPECT_EQ(selected, c.selected);
    EXPECT_EQ(shown, (std::vector<UINT>{IDC_TIP_DIC_NAME, UINT(IDOK), UINT(IDCANCEL)}));
    CString parentCode, name, description, value, chosenCode;
    dlg.GetResult(&parentCode, &name, &description, &value, &chosenCode);
    EXPECT_EQ(parentCode, CString(c.parentCode));
    EXPECT_EQ(name, CString(c.name));
    EXPECT_EQ(description, CString());
    EXPECT_EQ(value, CString());
    EXPECT_EQ(chosenCode, CString(c.chosenCode));
  }
  // An empty name is asked for and keeps the pop-up open.
  std::vector<std::string> boxes;
  struct Restore {
    UiHooks::MessageBoxFn previous;
    ~Restore() { UiHooks::SetMessageBox(previous); }
  } restore{UiHooks::SetMessageBox([&](const CString& text, const CString&, unsigned) {
    boxes.push_back(text.ToUtf8());
    return IDOK;
  })};
  CTipDlgDictionary dlg;
  responder->AnswerDialog(u"CTipDlgDictionary", IDOK, [](CWnd&) { return IDOK; });
  responder->AnswerDialog(u"CTipDlgDictionary", IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes, std::vector<std::string>{"请输入字典的名称"});
  CString name = u"x";
  dlg.GetResult(nullptr, &name, nullptr, nullptr, nullptr);
  EXPECT_EQ(name, CString());
}

}  // namespace
}  // namespace pickerstest
