// The main frame runs the dictionary's add and delete pop-ups when a
// dictionary drop-down hands the request to it: what the user confirms
// reaches loomserve and the cache, a cancel or a duplicate sends nothing.
#include "DlgDesktop.h"
#include "FrameTestSupport.h"
#include "ModalResponder.h"
#include "PageE2eTest.h"
#include "PickerTestSupport.h"
#include "SearchEdits.h"
#include "TipDlgDictionary.h"
#include "UiHooks.h"
#include "WaitUntil.h"

namespace pickerstest {
namespace {

const CString kCategory = u"测试字典";

// The page fixture with a bare frame (no document), the requests on the UI thread.
class DictionaryFrameE2e : public PageE2eTest {
 protected:
  DictionaryFrameE2e() : PageE2eTest({.windowHooks = false}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    categoryId = EnsureDictionaryCategory(kCategory);
    ASSERT_NE(categoryId, 0);
    m_frame = std::make_unique<CMainFrame>();
    m_frame->SetFactoryName(u"演示工厂");
    ASSERT_TRUE(m_frame->CreateFrame());
  }
  // The frame's add flow, its pop-up answered with the name, the parent (empty: first level) and `button`.
  void AddThroughFrame(const CString& name, int button, const CString& parent = CString()) {
    // The parent as a pick in the dialog's parent picker would leave it.
    const CString parentCode = FirstLevelCode(kCategory, ParentPlace(parent));
    m_responder.AnswerDialog(u"CTipDlgDictionary", button, [name, parentCode, button](CWnd& dialog) {
      auto& dlg = dynamic_cast<CTipDlgDictionary&>(dialog);
      dlg.m_editName.SetWindowText(name);
      dlg.ParentPicker().m_strPickedCode = parentCode;
      return button;
    });
    m_frame->SendMessage(UM_DICT_ADD_ENTRY, 0, categoryId);
  }
  // The parent list holds the first-level entries in cache order after "（第一级）"; 0 for none.
  static int ParentPlace(const CString& name) {
    const CDBDicTreeItem* category = CDBDicTreeItemList::GetShared()->FindByCategory(kCategory);
    int place = 0;
    for (int i = 0; !name.IsEmpty() && category && i < category->m_entries.GetCount(); ++i) {
      const CDBDataDicData* e = category->m_entries.GetAtIndex(i);
      if (e->cTreeCode.GetLength() != kDicCodeStep) continue;
      ++place;
      if (e->cTreeName == name) return place;
    }
    return 0;
  }
  // The tips the frame shows the user, oldest first.
  static std::vector<std::string> Tips() {
    std::vector<std::string> texts;
    for (const CString& tip : TipTexts()) texts.push_back(tip.ToUtf8());
    return texts;
  }
  int OnService(const CString& name) {
    CDBDataDicList entries;
    EXPECT_TRUE(entries.RequestList(kCategory, CString()));
    int count = 0;
    for (int i = 0; i < entries.GetCount(); ++i) count += entries.GetAtIndex(i)->cTreeName == name;
    return count;
  }
  static bool Cached(const CString& name) {
    const CDBDicTreeItem* category = CDBDicTreeItemList::GetShared()->FindByCategory(kCategory);
    for (int i = 0; category && i < category->m_entries.GetCount(); ++i)
      if (category->m_entries.GetAtIndex(i)->cTreeName == name) return true;
    return false;
  }

  int categoryId = 0;
};

TEST_F(DictionaryFrameE2e, TheFramesAddRunsThePopupAndSendsOnlyWhatIsConfirmed) {
  const struct {
    const char* what;
    const char16_t *name, *parent;
    int button;
    int onService;  // entries of that name afterwards
    std::vector<std::string> tips;
  } cases[] = {
      {"cancelled", u"己", u"", IDCANCEL, 0, {}},
      {"confirmed", u"己", u"", IDOK, 1, {"操作成功！"}},
      {"the same first-level name again", u"己", u"", IDOK, 1, {"添加失败，同级不能存在相同名称！"}},
      {"a quote in the name", u"己\"庚", u"", IDOK, 1, {"操作成功！"}},
      // The level is the parent's: the same name one level down is another entry, but not twice.
      {"the name under its namesake", u"己", u"己", IDOK, 2, {"操作成功！"}},
      {"the same name under the same parent", u"己", u"己", IDOK, 2, {"添加失败，同级不能存在相同名称！"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseTips();
    AddThroughFrame(c.name, c.button, c.parent);
    EXPECT_EQ(OnService(c.name), c.onService);
    EXPECT_EQ(Cached(c.name), c.onService > 0);
    EXPECT_EQ(Tips(), c.tips);
    EXPECT_EQ(m_responder.Pending(), 0u);
  }
}

TEST_F(DictionaryFrameE2e, TheFramesDeleteRunsTheDeleteDialogOfTheCategory) {
  AddThroughFrame(u"辛", IDOK);
  ASSERT_EQ(OnService(u"辛"), 1);
  CString shownRoot;
  m_responder.AnswerDialog(u"TipDlgDictionaryDel", IDCANCEL, [&](CWnd& dialog) {
    auto& dlg = dynamic_cast<TipDlgDictionaryDel&>(dialog);
    HTREEITEM root = dlg.m_tree.GetRootItem();
    shownRoot = dlg.m_tree.GetItemText(root);
    for (HTREEITEM item = dlg.m_tree.GetChildItem(root); item; item = dlg.m_tree.GetNextSiblingItem(item))
      if (dlg.m_tree.GetItemText(item) == u"辛") dlg.m_tree.SetCheck(item, TRUE);
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DIC_DEL_DELETE, BN_CLICKED), 0);
    return IDCANCEL;
  });
  CloseTips();
  m_frame->SendMessage(UM_DICT_DELETE_ENTRY, 0, categoryId);
  EXPECT_EQ(shownRoot, kCategory);
  EXPECT_EQ(Tips(), std::vector<std::string>{"删除成功！"});
  EXPECT_EQ(OnService(u"辛"), 0);
}

}  // namespace
}  // namespace pickerstest
