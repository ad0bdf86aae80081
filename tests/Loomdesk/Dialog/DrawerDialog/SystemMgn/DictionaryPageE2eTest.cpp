// 数据字典 (page 208) against loomserve: the tree built from the categories and the cached entries
// (order, left-out orphans, the first selection), the buttons of each mode, adding several names
// in one request or none, renames, deletions of entries and categories, moves that keep their
// subtree and new categories; every change tells the other open pages, and closing the tab asks
// while a typed name is not saved.
#include <functional>
#include <string>
#include <vector>

#include "DBDataDic.h"
#include "DBTreeClassSet.h"
#include "DialogTemplate.h"
#include "DlgDictionaryTab.h"
#include "DlgPopValueWithTipStaitc.h"
#include "FunctionPageCache.h"
#include "PageE2eTest.h"
#include "RequestLogSink.h"
#include "SearchEdits.h"
#include "SystemMgnPages.h"
#include "TabDialog.h"

namespace {

using loom::testing::PumpEvents;

constexpr int kDictionaryFunction = 208;

TEST(DictionaryRulesTest, EntriesSortByLengthThenParentThenValueThenSortCode) {
  const struct {
    const char16_t *sortA, *valueA, *sortB, *valueB;
    bool less;
  } cases[] = {
      {u"0002", u"", u"00010001", u"", true},  // shorter first
      {u"00010001", u"", u"0002", u"", false},
      {u"0001", u"b", u"0002", u"a", false},  // length 4: the value first
      {u"0002", u"a", u"0001", u"b", true},
      {u"0001", u"a", u"0002", u"a", true},           // equal values: the sort code
      {u"0002", u"a", u"0002", u"a", false},          // strict
      {u"00020001", u"a", u"00010002", u"b", false},  // length 8: the parent part first
      {u"00010002", u"a", u"00010001", u"b", true},   // same parent: the value
      {u"00010002", u"a", u"00010001", u"a", false},  // then the whole code
  };
  for (const auto& c : cases) {
    CDBDataDicData a, b;
    a.cSortCodeNew = c.sortA, a.m_strMemo2 = c.valueA;
    b.cSortCodeNew = c.sortB, b.m_strMemo2 = c.valueB;
    EXPECT_EQ(LessDicEntryBySortCode(&a, &b), c.less)
        << CString(c.sortA).ToUtf8() << "/" << CString(c.valueA).ToUtf8() << " < " << CString(c.sortB).ToUtf8();
  }
}

TEST(DictionaryRulesTest, NamesSplitAtBothCommasAndCodesPadToFourDigitSegments) {
  const struct {
    const char16_t* text;
    std::vector<CString> names;
  } splits[] = {
      {u"a，b , a,,c", {u"a", u"b", u"a", u"c"}},
      {u" ，, ,", {}},
      {u"单个", {u"单个"}},
      {u"q\"1&2, x y ", {u"q\"1&2", u"x y"}},
  };
  for (const auto& c : splits) EXPECT_EQ(CDlgDictionaryTab::SplitNames(c.text), c.names) << CString(c.text).ToUtf8();
  const struct {
    const char16_t *code, *padded;
  } pads[] = {{u"", u""}, {u"1", u"0001"}, {u"0001", u"0001"}, {u"10002", u"00010002"}};
  for (const auto& c : pads) EXPECT_EQ(CDlgDictionaryTab::PadCode(c.code), CString(c.padded));
}

class DictionaryPageE2eTest : public PageE2eTest {
 protected:
  void SetUp() override {
    PageE2eTest::SetUp();
    RegisterSystemMgnPages();
  }
  CDlgDictionaryTab* Open() { return OpenPage<CDlgDictionaryTab>(kDictionaryFunction); }
  // The page with a category of the test's own holding the names (the page's text) at its first
  // level, the category selected; null when that could not be had.
  CDlgDictionaryTab* OpenWith(const CString& category, const CString& names) {
    CDlgDictionaryTab* page = Open();
    if (!page || !CDBTreeClassSet::RequestAddRoot(category, u"DEMO01")) return nullptr;
    page->RebuildTree();
    if (!Select(*page, {category})) return nullptr;
    if (!names.IsEmpty()) AddChildren(*page, names);
    return page;
  }
  // The node reached by the texts from the root's children down; null when one is missing.
  static HTREEITEM Node(CDlgDictionaryTab& page, std::vector<CString> path) {
    CBCGPTreeCtrlEx& tree = page.Tree();
    HTREEITEM node = tree.GetRootItem();
    for (const CString& text : path) {
      HTREEITEM child = tree.GetChildItem(node);
      while (child && tree.GetItemText(child) != text) child = tree.GetNextSiblingItem(child);
      if (!child) return nullptr;
      node = child;
    }
    return node;
  }
  static std::vector<CString> Children(CDlgDictionaryTab& page, HTREEITEM node) {
    std::vector<CString> texts;
    for (HTREEITEM child = page.Tree().GetChildItem(node); child; child = page.Tree().GetNextSiblingItem(child))
      texts.push_back(page.Tree().GetItemText(child));
    return texts;
  }
  static bool Select(CDlgDictionaryTab& page, std::vector<CString> path) {
    HTREEITEM node = Node(page, std::move(path));
    return node && page.Tree().SelectItem(node);
  }
  static void Click(CDlgDictionaryTab& page, UINT id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    PumpEvents();
  }
  static bool Enabled(CDlgDictionaryTab& page, UINT id) {
    return page.GetDlgItem(static_cast<int>(id))->IsWindowEnabled() != FALSE;
  }
  static CString Text(CDlgDictionaryTab& page, UINT id) {
    CString text;
    page.GetDlgItemText(static_cast<int>(id), text);
    return text;
  }
  // The entry of that name in the category on the service (found false when there is none).
  struct ServiceEntry {
    bool found = false;
    CString code, sortCode;
  };
  static ServiceEntry OnService(const CString& category, const CString& name) {
    CDBDataDicList entries;
    EXPECT_TRUE(entries.RequestList(category, CString()));
    for (int i = 0; i < entries.GetCount(); ++i)
      if (const CDBDataDicData* e = entries.GetAtIndex(i); e->cTreeName == name)
        return {true, e->cTreeCodeNew, e->cSortCodeNew};
    return {};
  }
  static int ServiceCount(const CString& category) {
    CDBDataDicList entries;
    EXPECT_TRUE(entries.RequestList(category, CString()));
    return entries.GetCount();
  }
  // Adds the names (the page's text) as children of the selected node.
  static void AddChildren(CDlgDictionaryTab& page, const CString& names) {
    Click(page, IDC_DIC_ADD_CHILD);
    page.SetDlgItemText(IDC_DIC_NAME, names);
    Click(page, IDC_DIC_SAVE);
  }
};

TEST_F(DictionaryPageE2eTest, OpeningSelectsTheFirstEntryOfTheFirstCategory) {
  CDlgDictionaryTab* page = Open();
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page->CurrentEntry(), nullptr);
  EXPECT_EQ(page->CurrentEntry()->cTreeName, CString(u"S")) << "成衣尺码 comes first, S by its sort code";
  EXPECT_EQ(Text(*page, IDC_DIC_CODE), CString(u"0001"));
  EXPECT_EQ(Text(*page, IDC_DIC_PARENT), CString(u"成衣尺码")) << "a first-level entry shows its category";
  EXPECT_EQ(Children(*page, Node(*page, {u"成衣尺码"})), (std::vector<CString>{u"S", u"M", u"L", u"XL", u"XXL"}));
  int image = -2, selected = -2;
  page->Tree().GetItemImage(page->Tree().GetRootItem(), image, selected);
  EXPECT_EQ(page->Tree().GetItemText(page->Tree().GetRootItem()), CString(u"数据字典"));
  EXPECT_EQ(image, 0);
  EXPECT_EQ(page->Tree().GetItemData(Node(*page, {u"成衣尺码", u"M"})), 2u);
  EXPECT_NE(page->HelpVideoPath().Find(u"HelpVideo\\系统配置-数据字典.mp4"), -1);
  EXPECT_FALSE(page->GetDlgItem(IDC_DIC_DESCRIPTION)->IsWindowVisible());
  EXPECT_FALSE(page->GetDlgItem(IDC_DIC_VALUE)->IsWindowVisible());
  loom::ui::testing::SaveScreenshot(*page, "dictionary");
}

// The service's answer shapes the tree: a first category without entries leaves nothing selected,
// an entry whose parent is missing (or, in 成衣尺码, sorts after it) is left out.
TEST_F(DictionaryPageE2eTest, TheTreeLeavesOutEntriesWithoutAParentAndSelectsNothingInAnEmptyFirstCategory) {
  ASSERT_TRUE(OpenFrame());
  httpstest::StubServer stub(Server());
  stub.AnswerAll(R"({"code":"000000","mesg":"","data":[]})");
  stub.Answer("/basic/basic/treeclass/get/treecateset/list", R"({"code":"000000","mesg":"","data":[
      {"ID":1,"cTreeCate":"空类","cShowName":"空类","bSystem":0},
      {"ID":2,"cTreeCate":"成衣尺码","cShowName":"成衣尺码","bSystem":1},
      {"ID":3,"cTreeCate":"客户分类","cShowName":"客户","bSystem":0}]})");
  stub.Answer("/basic/basic/treeclass/get/treecate/list", R"({"code":"000000","mesg":"","data":[
      {"ID":11,"cTreeCate":"成衣尺码","cTreeCodeNew":"0001","cTreeName":"S","cSortCodeNew":"0002"},
      {"ID":12,"cTreeCate":"成衣尺码","cTreeCodeNew":"0002","cTreeName":"M","cSortCodeNew":"0001"},
      {"ID":13,"cTreeCate":"成衣尺码","cTreeCodeNew":"00010001","cTreeName":"S子","cSortCodeNew":"00010001"},
      {"ID":14,"cTreeCate":"成衣尺码","cTreeCodeNew":"00020001","cTreeName":"M子","cSortCodeNew":"0000"},
      {"ID":21,"cTreeCate":"客户分类","cTreeCodeNew":"0002","cTreeName":"乙","cSortCodeNew":"0002"},
      {"ID":22,"cTreeCate":"客户分类","cTreeCodeNew":"00030001","cTreeName":"孤","cSortCodeNew":"00030001"},
      {"ID":23,"cTreeCate":"客户分类","cTreeCodeNew":"00020001","cTreeName":"乙一","cSortCodeNew":"00020001"},
      {"ID":24,"cTreeCate":"客户分类","cTreeCodeNew":"0001","cTreeName":"甲","cSortCodeNew":"0001"}]})");
  UsePort(stub.Port());
  auto* page = dynamic_cast<CDlgDictionaryTab*>(ShowFunction(kDictionaryFunction));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->CurrentEntry(), nullptr);
  EXPECT_EQ(page->Tree().GetSelectedItem(), nullptr);
  EXPECT_TRUE(Children(*page, Node(*page, {u"空类"})).empty());
  EXPECT_EQ(Children(*page, Node(*page, {u"成衣尺码"})), (std::vector<CString>{u"M", u"S"}));
  EXPECT_EQ(Children(*page, Node(*page, {u"成衣尺码", u"S"})), std::vector<CString>{u"S子"});
  EXPECT_TRUE(Children(*page, Node(*page, {u"成衣尺码", u"M"})).empty()) << "M子 sorts before M";
  EXPECT_EQ(Children(*page, Node(*page, {u"客户分类"})), (std::vector<CString>{u"甲", u"乙"}));
  EXPECT_EQ(Children(*page, Node(*page, {u"客户分类", u"乙"})), std::vector<CString>{u"乙一"}) << "孤 has no parent";
  ASSERT_TRUE(Select(*page, {u"客户分类", u"乙", u"乙一"}));
  EXPECT_EQ(Text(*page, IDC_DIC_CODE), CString(u"00020001"));
  EXPECT_EQ(Text(*page, IDC_DIC_PARENT), CString(u"乙"));
  UsePort(Server().Port());
}

TEST_F(DictionaryPageE2eTest, EachModeEnablesItsButtons) {
  CDlgDictionaryTab* page = OpenWith(u"字典测模式", u"一,二,三");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(Children(*page, Node(*page, {u"字典测模式"})), (std::vector<CString>{u"一", u"三", u"二"}))
      << "several names go in in ordinal order";
  struct Expect {
    bool add, addChild, modify, remove, up, down, save;
  };
  const struct {
    const char* what;
    std::vector<CString> node;
    bool editing;
    Expect on;
  } cases[] = {
      {"the root", {}, false, {false, false, false, false, false, false, false}},
      {"a system category", {u"成衣尺码"}, false, {false, true, false, false, false, false, false}},
      {"a category of the factory", {u"字典测模式"}, false, {false, true, false, true, false, false, false}},
      {"the first child", {u"字典测模式", u"一"}, false, {true, true, true, true, false, true, false}},
      {"a middle child", {u"字典测模式", u"三"}, false, {true, true, true, true, true, true, false}},
      {"the last child", {u"字典测模式", u"二"}, false, {true, true, true, true, true, false, false}},
      {"adding", {u"字典测模式", u"三"}, true, {false, false, false, false, false, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.node.empty())
      page->Tree().SelectItem(page->Tree().GetRootItem());
    else
      ASSERT_TRUE(Select(*page, c.node));
    if (c.editing) Click(*page, IDC_DIC_ADD);
    EXPECT_EQ(page->Mode(), c.editing ? CDlgDictionaryTab::kAdd : CDlgDictionaryTab::kView);
    EXPECT_EQ(Enabled(*page, IDC_DIC_ADD), c.on.add);
    EXPECT_EQ(Enabled(*page, IDC_DIC_ADD_CHILD), c.on.addChild);
    EXPECT_EQ(Enabled(*page, IDC_DIC_MODIFY), c.on.modify);
    EXPECT_EQ(Enabled(*page, IDC_DIC_DELETE), c.on.remove);
    EXPECT_EQ(Enabled(*page, IDC_DIC_MOVE_UP), c.on.up);
    EXPECT_EQ(Enabled(*page, IDC_DIC_MOVE_DOWN), c.on.down);
    EXPECT_EQ(Enabled(*page, IDC_DIC_SAVE), c.on.save);
    EXPECT_EQ(Enabled(*page, IDC_DIC_CANCEL), c.on.save);
    EXPECT_EQ(page->Tree().IsWindowEnabled() != FALSE, !c.editing);
    EXPECT_EQ((page->GetDlgItem(IDC_DIC_NAME)->GetStyle() & ES_READONLY) == 0, c.editing);
    if (c.editing) Click(*page, IDC_DIC_CANCEL);
  }
  EXPECT_EQ(page->Mode(), CDlgDictionaryTab::kView);
  EXPECT_EQ(Text(*page, IDC_DIC_NAME), CString(u"三")) << "取消 shows the entry again";
}

TEST_F(DictionaryPageE2eTest, SeveralNamesGoInOneRequestOrNoneDoes) {
  const CString category = u"字典测添加";
  CDlgDictionaryTab* page = OpenWith(category, CString());
  ASSERT_NE(page, nullptr);
  {
    ScopedRequestLog log;
    Click(*page, IDC_DIC_ADD_CHILD);
    EXPECT_EQ(Text(*page, IDC_DIC_CODE), CString());
    EXPECT_EQ(Text(*page, IDC_DIC_PARENT), category);
    page->SetDlgItemText(IDC_DIC_NAME, u"a，b , a,,c");
    page->SetDlgItemText(IDC_DIC_DESCRIPTION, u"隐藏的描述");
    Click(*page, IDC_DIC_SAVE);
    EXPECT_EQ(log.Count("/basic/treeclass/add/child/node"), 1);
    const std::string sent = log.Last("/basic/treeclass/add/child/node");
    EXPECT_NE(sent.find(R"("ctreeName":"a,b,c")"), std::string::npos) << sent;
    EXPECT_NE(sent.find(R"("ntreeCodeLen":4)"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("隐藏的描述"), std::string::npos) << "the description is never sent";
  }
  EXPECT_EQ(LastTip(), CString(u"操作成功！"));
  EXPECT_EQ(page->Mode(), CDlgDictionaryTab::kView);
  EXPECT_EQ(Children(*page, Node(*page, {category})), (std::vector<CString>{u"a", u"b", u"c"}));
  ASSERT_TRUE(Select(*page, {category, u"a"}));
  AddChildren(*page, u"a1");
  ASSERT_NE(Node(*page, {category, u"a", u"a1"}), nullptr);

  const struct {
    const char* what;
    std::vector<CString> at;
    UINT button;
    const char16_t* names;
    const char16_t* tip;
    int mode;  // after the save
  } refusals[] = {
      {"b exists",
       {category, u"c"},
       IDC_DIC_ADD,
       u"b，d",
       u"名称：b添加失败，同级不能存在相同名称，且子节点数不能超过9999个",
       CDlgDictionaryTab::kView},
      {"a1 exists one level down",
       {category, u"c"},
       IDC_DIC_ADD,
       u"a1",
       u"名称：a1添加失败，同级不能存在相同名称，且子节点数不能超过9999个",
       CDlgDictionaryTab::kView},
      {"no name left", {category, u"c"}, IDC_DIC_ADD, u" ，, ,", u"没有内容可以添加！", CDlgDictionaryTab::kAdd},
      {"an empty name", {category, u"c"}, IDC_DIC_ADD, u"  ", u"数据字典名称不能为空！", CDlgDictionaryTab::kAdd},
  };
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Select(*page, c.at));
    ScopedRequestLog log;
    Click(*page, c.button);
    page->SetDlgItemText(IDC_DIC_NAME, c.names);
    Click(*page, IDC_DIC_SAVE);
    EXPECT_EQ(log.Count("/basic/treeclass/add/child/node"), 0);
    EXPECT_EQ(LastTip(), CString(c.tip));
    EXPECT_EQ(page->Mode(), c.mode);
    if (page->Mode() != CDlgDictionaryTab::kView) Click(*page, IDC_DIC_CANCEL);
  }
  EXPECT_FALSE(OnService(category, u"d").found);
  // A quote and "&" arrive intact, as a sibling of c.
  ASSERT_TRUE(Select(*page, {category, u"c"}));
  Click(*page, IDC_DIC_ADD);
  page->SetDlgItemText(IDC_DIC_NAME, u"q\"1&2");
  Click(*page, IDC_DIC_SAVE);
  const ServiceEntry quoted = OnService(category, u"q\"1&2");
  ASSERT_TRUE(quoted.found);
  EXPECT_EQ(quoted.code.GetLength(), 4);
  EXPECT_EQ(ServiceCount(category), 5);
}

TEST_F(DictionaryPageE2eTest, ARenameIsRefusedForItsOwnNameAndAsTheServiceRefuses) {
  const CString category = u"字典测改名";
  CDlgDictionaryTab* page = OpenWith(category, u"甲,乙");
  ASSERT_NE(page, nullptr);
  // System entries are neither renamed nor deleted.
  ASSERT_TRUE(Select(*page, {u"成衣尺码", u"M"}));
  Click(*page, IDC_DIC_MODIFY);
  EXPECT_EQ(LastTip(), CString(u"系统字典不允许修改"));
  EXPECT_EQ(page->Mode(), CDlgDictionaryTab::kView);
  Click(*page, IDC_DIC_DELETE);
  EXPECT_EQ(LastTip(), CString(u"系统字典不允许删除"));

  const struct {
    const char16_t* name;
    bool sent;
  } refused[] = {{u"甲", false}, {u"乙", false}};
  for (const auto& c : refused) {
    ASSERT_TRUE(Select(*page, {category, u"甲"}));
    ScopedRequestLog log;
    Click(*page, IDC_DIC_MODIFY);
    ASSERT_EQ(page->Mode(), CDlgDictionaryTab::kModify);
    page->SetDlgItemText(IDC_DIC_NAME, c.name);
    Click(*page, IDC_DIC_SAVE);
    EXPECT_EQ(log.Count("/basic/treeclass/update/node/name"), 0);
    EXPECT_EQ(LastTip(), CString(u"同级存在相同名称,不能保存！"));
    EXPECT_EQ(page->Mode(), CDlgDictionaryTab::kModify);
    Click(*page, IDC_DIC_CANCEL);
  }
  // A double click renames as 修改 does.
  ASSERT_TRUE(Select(*page, {category, u"甲"}));
  NMHDR click{};
  click.idFrom = IDC_DIC_TREE;
  click.code = NM_DBLCLK;
  page->SendMessage(WM_NOTIFY, IDC_DIC_TREE, reinterpret_cast<LPARAM>(&click));
  ASSERT_EQ(page->Mode(), CDlgDictionaryTab::kModify);
  page->SetDlgItemText(IDC_DIC_NAME, u"甲改");
  page->SetDlgItemText(IDC_DIC_VALUE, u"隐藏的值");
  {
    ScopedRequestLog log;
    Click(*page, IDC_DIC_SAVE);
    EXPECT_EQ(log.Last("/basic/treeclass/update/node/name").find("隐藏的值"), std::string::npos);
  }
  EXPECT_EQ(LastTip(), CString(u"操作成功！"));
  EXPECT_TRUE(OnService(category, u"甲改").found);
  EXPECT_NE(Node(*page, {category, u"甲改"}), nullptr);
  // Gone on the service meanwhile: the refused rename keeps the entry's texts.
  ASSERT_TRUE(Select(*page, {category, u"乙"}));
  const CString code = page->CurrentEntry()->cTreeCodeNew;
  ASSERT_TRUE(CDBDataDicData::RequestDeleteByCode(category, code, u"DEMO01"));
  Click(*page, IDC_DIC_MODIFY);
  page->SetDlgItemText(IDC_DIC_NAME, u"乙改");
  Click(*page, IDC_DIC_SAVE);
  EXPECT_EQ(page->Mode(), CDlgDictionaryTab::kView);
  ASSERT_NE(page->CurrentEntry(), nullptr);
  EXPECT_EQ(page->CurrentEntry()->cTreeName, CString(u"乙"));
  EXPECT_EQ(Text(*page, IDC_DIC_NAME), CString(u"乙"));
}

TEST_F(DictionaryPageE2eTest, DeletionsAskAndSpareEntriesWithChildren) {
  const CString category = u"字典测删除";
  CDlgDictionaryTab* page = OpenWith(category, u"父,叶");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Select(*page, {category, u"父"}));
  AddChildren(*page, u"子");
  const struct {
    const char* what;
    std::vector<CString> node;
    int answer;  // to the question; 0: none asked
    const char16_t* tip;
    bool gone;
  } cases[] = {
      {"an entry with children", {category, u"父"}, 0, u"无法删除含有子节点的节点", false},
      {"a leaf, cancelled", {category, u"叶"}, IDCANCEL, nullptr, false},
      {"a leaf", {category, u"叶"}, IDOK, nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseTips();
    ASSERT_TRUE(Select(*page, c.node));
    const size_t asked = m_responder.MessageTexts().size();
    if (c.answer) m_responder.AnswerMessageBoxContaining(u"确定要删除选择的字典吗？", c.answer);
    ScopedRequestLog log;
    Click(*page, IDC_DIC_DELETE);
    EXPECT_EQ(m_responder.MessageTexts().size(), asked + (c.answer ? 1 : 0));
    EXPECT_EQ(log.Count("/basic/treeclass/delete/child/node"), c.answer == IDOK ? 1 : 0);
    EXPECT_EQ(LastTip(), c.tip ? CString(c.tip) : CString());
    EXPECT_EQ(!OnService(category, c.node.back()).found, c.gone);
    EXPECT_EQ(Node(*page, c.node) == nullptr, c.gone);
  }
  // The root: nothing to delete.
  page->Tree().SelectItem(page->Tree().GetRootItem());
  Click(*page, IDC_DIC_DELETE);
  EXPECT_EQ(LastTip(), CString(u"请选择要删除的字典"));
  // A category node sends only the category record; its entries go with it on the service.
  ASSERT_TRUE(Select(*page, {category}));
  m_responder.AnswerMessageBoxContaining(u"确定要删除选择的字典吗？", IDOK);
  {
    ScopedRequestLog log;
    Click(*page, IDC_DIC_DELETE);
    EXPECT_EQ(log.Count("/basic/treeclass/delete/root/node"), 1);
    EXPECT_EQ(log.Count("/basic/treeclass/delete/child/node"), 0);
  }
  EXPECT_EQ(LastTip(), CString(u"删除成功！"));
  EXPECT_EQ(Node(*page, {category}), nullptr);
  EXPECT_FALSE(CDBTreeClassSet::RequestByCategory(category));
  EXPECT_EQ(ServiceCount(category), 0);
  EXPECT_EQ(page->CurrentEntry()->cTreeName, CString(u"S")) << "back to the first entry of the first category";
}

TEST_F(DictionaryPageE2eTest, MovesSwapTheSortCodesAndKeepTheSubtree) {
  const CString category = u"字典测移动";
  CDlgDictionaryTab* page = OpenWith(category, u"a,b,c");
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(Select(*page, {category, u"b"}));
  AddChildren(*page, u"b1,b2");
  const auto sortOf = [&](const CString& name) { return OnService(category, name).sortCode; };
  const CString beforeA = sortOf(u"a"), beforeB = sortOf(u"b");
  ASSERT_TRUE(Select(*page, {category, u"b"}));
  page->Tree().Expand(Node(*page, {category, u"b"}), TVE_EXPAND);
  Click(*page, IDC_DIC_MOVE_UP);
  EXPECT_EQ(Children(*page, Node(*page, {category})), (std::vector<CString>{u"b", u"a", u"c"}));
  EXPECT_EQ(Children(*page, Node(*page, {category, u"b"})), (std::vector<CString>{u"b1", u"b2"}));
  EXPECT_EQ(page->Tree().GetItemText(page->Tree().GetSelectedItem()), CString(u"b")) << "up keeps the selection";
  EXPECT_FALSE(Enabled(*page, IDC_DIC_MOVE_UP)) << "now the first child";
  EXPECT_EQ(sortOf(u"a"), beforeB);
  EXPECT_EQ(sortOf(u"b"), beforeA);
  Click(*page, IDC_DIC_MOVE_DOWN);
  EXPECT_EQ(Children(*page, Node(*page, {category})), (std::vector<CString>{u"a", u"b", u"c"}));
  const HTREEITEM moved = Node(*page, {category, u"b"});
  EXPECT_EQ(page->Tree().GetSelectedItem(), moved) << "down selects the moved node";
  EXPECT_TRUE(page->Tree().GetItemState(moved, TVIS_EXPANDED)) << "it stays open";
  EXPECT_EQ(Children(*page, moved), (std::vector<CString>{u"b1", u"b2"}));
  ASSERT_NE(page->CurrentEntry(), nullptr);
  EXPECT_EQ(page->CurrentEntry()->cTreeName, CString(u"b"));
  // The service keeps the order for the next rebuild.
  page->RebuildTree();
  EXPECT_EQ(Children(*page, Node(*page, {category})), (std::vector<CString>{u"a", u"b", u"c"}));
  EXPECT_EQ(sortOf(u"a"), beforeA);
}

TEST_F(DictionaryPageE2eTest, ANewCategoryIsAddedOnceByItsName) {
  CDlgDictionaryTab* page = Open();
  ASSERT_NE(page, nullptr);
  const auto answerName = [this](const CString& name) {
    m_responder.AnswerDialog(u"CDlgPopValueWithTipStaitc", IDOK, [name](CWnd& dialog) {
      dialog.SetDlgItemText(IDC_POPTIP_EDIT, name);
      return 0;
    });
  };
  answerName(u" 字典测新增 ");
  Click(*page, IDC_DIC_NEW_CATEGORY);
  EXPECT_EQ(LastTip(), CString(u"添加成功！"));
  EXPECT_TRUE(CDBTreeClassSet::RequestByCategory(u"字典测新增"));
  EXPECT_NE(Node(*page, {u"字典测新增"}), nullptr);
  answerName(u"字典测新增");
  ScopedRequestLog log;
  Click(*page, IDC_DIC_NEW_CATEGORY);
  EXPECT_EQ(log.Count("/basic/treeclass/add/root/node"), 0);
  ASSERT_FALSE(m_responder.MessageTexts().empty());
  EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"字典名称已存在，添加失败！"));
}

}  // namespace

// ---- the other open pages ------------------------------------------------------------------

const UINT kDictionaryChanged = GetUpdateDictionaryMessage();

// Stands in for an open page that copied dictionary entries: counts the dictionary notices.
class CDictionaryCopyProbe : public CTabDialog {
 public:
  static constexpr UINT kTemplate = 1038;
  static inline int s_notices = 0;
  CDictionaryCopyProbe() : CTabDialog(kTemplate) {
    using namespace loom::ui;
    if (!FindDialogTemplate(kTemplate))
      RegisterDialogTemplate({kTemplate, CString(), 200, 100, kChildDialogStyle, 0, u"MS Shell Dlg", 9, {}});
  }

 protected:
  DECLARE_MESSAGE_MAP()
  LRESULT OnDictionaryChanged(WPARAM, LPARAM) {
    ++s_notices;
    return 1;
  }
};
BEGIN_MESSAGE_MAP(CDictionaryCopyProbe, CTabDialog)
  ON_REGISTERED_MESSAGE(kDictionaryChanged, &CDictionaryCopyProbe::OnDictionaryChanged)
END_MESSAGE_MAP()

constexpr int kProbeFunction = 230;  // the probe stands in for 操作日志

TEST_F(DictionaryPageE2eTest, EveryChangeTellsTheOtherOpenPagesAndARefusalDoesNot) {
  RegisterPage<CDictionaryCopyProbe>(u"CDlgWorkLog");
  CDictionaryCopyProbe::s_notices = 0;
  ASSERT_NE(dynamic_cast<CDictionaryCopyProbe*>(OpenTab(kProbeFunction)), nullptr);
  auto* page = dynamic_cast<CDlgDictionaryTab*>(ShowFunction(kDictionaryFunction));
  ASSERT_NE(page, nullptr);
  const CString category = u"字典测通知";
  ASSERT_TRUE(CDBTreeClassSet::RequestAddRoot(category, u"DEMO01"));
  page->RebuildTree();
  ASSERT_TRUE(Select(*page, {category}));
  const struct {
    const char* what;
    std::function<void()> act;
    int notices;  // after the step
  } steps[] = {
      {"two names added", [&] { AddChildren(*page, u"通知甲,通知乙"); }, 1},
      {"a name that exists",
       [&] {
         ASSERT_TRUE(Select(*page, {category}));
         AddChildren(*page, u"通知甲");
       },
       1},
      {"a rename",
       [&] {
         ASSERT_TRUE(Select(*page, {category, u"通知乙"}));
         Click(*page, IDC_DIC_MODIFY);
         page->SetDlgItemText(IDC_DIC_NAME, u"通知丙");
         Click(*page, IDC_DIC_SAVE);
       },
       2},
      {"a move",
       [&] {
         const std::vector<CString> before = Children(*page, Node(*page, {category}));
         ASSERT_EQ(before.size(), 2u);
         ASSERT_TRUE(Select(*page, {category, before[1]}));
         Click(*page, IDC_DIC_MOVE_UP);
         EXPECT_EQ(Children(*page, Node(*page, {category})), (std::vector<CString>{before[1], before[0]}));
       },
       3},
      {"a deletion",
       [&] {
         ASSERT_TRUE(Select(*page, {category, u"通知甲"}));
         m_responder.AnswerMessageBoxContaining(u"确定要删除选择的字典吗？", IDOK);
         Click(*page, IDC_DIC_DELETE);
       },
       4},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(CDictionaryCopyProbe::s_notices, step.notices);
  }
}

TEST_F(DictionaryPageE2eTest, ClosingTheTabAsksWhileANameIsTyped) {
  const CString category = u"字典测关闭";
  CDlgDictionaryTab* page = OpenWith(category, u"旧名");
  ASSERT_NE(page, nullptr);
  const struct {
    const char* what;
    std::function<void()> act;
    bool asks;
  } cases[] = {
      {"nothing typed", [] {}, false},
      {"an add without a name", [&] { Click(*page, IDC_DIC_ADD); }, false},
      {"an add with a name", [&] { page->SetDlgItemText(IDC_DIC_NAME, u"新名"); }, true},
      {"a rename with the name unchanged",
       [&] {
         Click(*page, IDC_DIC_CANCEL);
         ASSERT_TRUE(Select(*page, {category, u"旧名"}));
         Click(*page, IDC_DIC_MODIFY);
       },
       false},
      {"a rename with a new name", [&] { page->SetDlgItemText(IDC_DIC_NAME, u"改名"); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    const size_t asked = m_responder.MessageTexts().size();
    m_responder.AnswerMessageBox(IDNO);
    EXPECT_EQ(page->SendMessage(UM_PAGE_QUERY_CLOSE), c.asks ? 1 : 0);
    ASSERT_EQ(m_responder.MessageTexts().size(), asked + (c.asks ? 1 : 0));
    if (c.asks) {
      EXPECT_EQ(m_responder.MessageTexts().back(), CString(u"当前界面有数据未保存，确定继续关闭？"));
    }
  }
}
