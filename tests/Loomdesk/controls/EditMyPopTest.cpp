// The pop-up edit picked by keyboard: typing filters, Down/Up move, Enter
// picks and tells the parent {shown, key}; Escape closes without a pick.
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "EditMyPop.h"

namespace ui = loom::ui;

namespace {

// The host's constructor and the template registered in SetUp must use this same id, or the host
// has no template to be created from.
constexpr UINT IDD_POPHOST = 9721;
constexpr int IDC_POP = 3595;

// Parent dialog that only records what the edit reports, so a test can tell a pick, a close
// without a pick and the notice before the drop apart.
class CPopHost : public CDialogEx {
 public:
  CPopHost() : CDialogEx(IDD_POPHOST) {}
  std::vector<std::pair<CString, CString>> m_picks;
  int m_closedWithout = 0;
  int m_beforeDrop = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnPicked(WPARAM, LPARAM l) {
    // A null lParam means the list closed without a pick; otherwise it points to two strings, the
    // shown text first and the key second.
    if (!l) {
      ++m_closedWithout;
      return 0;
    }
    const CString* texts = reinterpret_cast<const CString*>(l);
    // Both strings are copied here, so the record does not depend on the sender's array once the
    // handler returns.
    m_picks.emplace_back(texts[0], texts[1]);
    return 0;
  }
  afx_msg LRESULT OnBeforeDrop(WPARAM, LPARAM) {
    ++m_beforeDrop;
    return 0;
  }
  static const UINT s_before;
};
// The message id comes from a call at run time, so it is kept in a static variable that the
// message map can refer to.
const UINT CPopHost::s_before = GetBeforeDropdownMessage();
BEGIN_MESSAGE_MAP(CPopHost, CDialogEx)
  ON_MESSAGE(UM_EDIT_PICKED, &CPopHost::OnPicked)
  ON_REGISTERED_MESSAGE(CPopHost::s_before, &CPopHost::OnBeforeDrop)
END_MESSAGE_MAP()

GridTableMap Suppliers() {
  GridTableMap rows;
  // Rows 0 and 2 share the first character and only row 2 goes on with 通, so typing can narrow
  // three rows to two and then to one.
  const char16_t* names[][2] = {{u"S01", u"恒丰纱线"}, {u"S02", u"华美辅料"}, {u"S03", u"恒通染整"}};
  std::int64_t key = 0;
  for (auto& n : names) {
    rows[key][u"cCode"].m_strText = n[0];
    rows[key][u"cName"].m_strText = n[1];
    ++key;
  }
  return rows;
}

class EditMyPopTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // The template must be registered before the host is created, and the edit can be subclassed
    // only once the host has made its controls.
    ui::RegisterDialogTemplate({IDD_POPHOST,
                                CString(u"供应商"),
                                200,
                                140,
                                ui::kPopupDialogStyle,
                                0,
                                CString(u"MS Shell Dlg"),
                                8,
                                {ui::EditText(IDC_POP, 10, 10, 120, 14)}});
    ASSERT_TRUE(host.Create(IDD_POPHOST));
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_POP, &host));
    // The first field is shown and filtered, the second is reported as the key: row 1 gives 华美辅料
    // and S02.
    edit.SetupPickList(Suppliers(), u"cName", u"cCode");
    host.ShowWindow(SW_SHOW);
    edit.SetFocus();
    PumpEvents();
  }
  void TearDown() override {
    // The edit object lets go of its window before the host destroys that window.
    edit.UnsubclassWindow();
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
  // Keys go to the host's top-level window, as from a real keyboard, so they reach the edit only
  // because SetUp gave it the focus.
  void Key(Qt::Key k) { QTest::keyClick(host.GetWidget()->windowHandle(), k); }
  CPopHost host;
  CEditMyPop edit;
};

TEST_F(EditMyPopTest, DownOpensArrowsMoveEnterPicks) {
  Key(Qt::Key_Down);
  ASSERT_TRUE(edit.IsDroppedDown());
  EXPECT_EQ(1, host.m_beforeDrop);
  EXPECT_EQ(3u, edit.ShownKeys().size());
  // The first Down only opened the list. Three more reach row 2, the last, and the Up then leaves
  // row 1 for Enter to pick.
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);
  Key(Qt::Key_Down);  // stays on the last
  Key(Qt::Key_Up);
  loom::ui::testing::SaveScreenshot(host, "controls_CEditMyPop_dropped");
  Key(Qt::Key_Return);
  EXPECT_FALSE(edit.IsDroppedDown());
  ASSERT_EQ(1u, host.m_picks.size());
  EXPECT_EQ(CString(u"华美辅料"), host.m_picks[0].first);
  EXPECT_EQ(CString(u"S02"), host.m_picks[0].second);
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(CString(u"华美辅料"), text);
}

TEST_F(EditMyPopTest, TypingFiltersAndEscapeClosesWithoutPick) {
  edit.SetWindowText(u"");
  // ReplaceSel inserts at the caret like typing, so the second call below makes the text 恒通 and
  // leaves only row 2.
  edit.ReplaceSel(u"恒");
  ASSERT_TRUE(edit.IsDroppedDown());
  EXPECT_EQ((std::vector<std::int64_t>{0, 2}), edit.ShownKeys());
  edit.ReplaceSel(u"通");
  EXPECT_EQ((std::vector<std::int64_t>{2}), edit.ShownKeys());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(edit.IsDroppedDown());
  EXPECT_EQ(1, host.m_closedWithout);
  EXPECT_TRUE(host.m_picks.empty());
  EXPECT_TRUE(host.IsWindowVisible());  // Escape went to the list, not the dialog
}

TEST_F(EditMyPopTest, ProviderSuppliesRowsWhenSelfFetchIsOff) {
  // With self-fetch off the provider's rows replace those given in SetUp; key 7 lies outside their
  // range of 0 to 2, so the two sets cannot be confused.
  edit.m_bSelfFetch = 0;
  edit.m_fnProvider = [](GridTableMap& rows, LPARAM) {
    rows[7][u"cName"].m_strText = u"新供应商";
    rows[7][u"cCode"].m_strText = u"S99";
    return 1;
  };
  edit.OpenDropDown();
  ASSERT_EQ((std::vector<std::int64_t>{7}), edit.ShownKeys());
  Key(Qt::Key_Return);
  ASSERT_EQ(1u, host.m_picks.size());
  EXPECT_EQ(CString(u"S99"), host.m_picks[0].second);
}

// A search pop-up as the pick-list subsystem makes them: dynamically creatable.
constexpr UINT IDD_SEARCHPOP = 9763;
// The edit creates this class from its runtime class, so it needs a default constructor; the
// template id is 0 here and must have become IDD_SEARCHPOP by the time the hook below reads it.
class CTestSearchPopup : public CDialog {
  DECLARE_DYNCREATE(CTestSearchPopup)

 public:
  CTestSearchPopup() : CDialog(0) {}
};
IMPLEMENT_DYNCREATE(CTestSearchPopup, CDialog)

class CSearchEdit : public CEditMyPop {
 public:
  void OnBeforeShowPopupDlg(CDialog* pDlg) override {
    m_shown = pDlg;
    m_template = pDlg->m_nIDTemplate;
    m_rowsHanded = GetRows().size();
  }
  CDialog* m_shown = nullptr;
  UINT m_template = 0;
  size_t m_rowsHanded = 0;
};

TEST_F(EditMyPopTest, PopupDialogClassAnswersThroughClosePopupDlg) {
  ui::RegisterDialogTemplate(
      {IDD_SEARCHPOP, CString(), 200, 100, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 8, {}});
  CSearchEdit search;
  ASSERT_TRUE(search.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 60, 200, 84), &host, 3596));
  tag_GridCtrl_TableAtrri attr;
  search.SetupPickListWithDialog(attr, Suppliers(), u"cName", u"cCode", 0, u"", RUNTIME_CLASS(CTestSearchPopup),
                                 IDD_SEARCHPOP);
  EXPECT_EQ(CString(u"cName"), search.GetShowField());
  struct Case {
    const char* what;
    const char16_t* text;
    BOOL ok;
    size_t picks;
    int closedWithout;
    const char16_t* key;
  };
  // The counts are running totals over the cases. Accepting an empty text is still a pick, but its
  // key arrives empty although the callback passes S02.
  const Case cases[] = {
      {"a pick", u"华美辅料", TRUE, 1, 0, u"S02"},
      {"accepted empty", u"", TRUE, 2, 0, u""},
      {"cancelled", u"x", FALSE, 2, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer must be set up before OpenDropDown, because the callback runs while the pop-up is
    // open.
    m_responder.AnswerDialog(u"CTestSearchPopup", IDCANCEL, [&](CWnd&) {
      CString key(u"S02");
      search.ClosePopupDlg(c.text, c.ok, reinterpret_cast<DWORD_PTR>(&key));
      return 0;
    });
    const int before = host.m_beforeDrop;
    search.OpenDropDown();
    EXPECT_EQ(before + 1, host.m_beforeDrop);
    ASSERT_NE(nullptr, search.m_shown);
    EXPECT_EQ(IDD_SEARCHPOP, search.m_template);
    EXPECT_EQ(3u, search.m_rowsHanded);
    ASSERT_EQ(c.picks, host.m_picks.size());
    EXPECT_EQ(c.closedWithout, host.m_closedWithout);
    // After a cancel the last recorded pick belongs to the case before, so it is not compared.
    if (c.key) {
      EXPECT_EQ(CString(c.text), host.m_picks.back().first);
      EXPECT_EQ(CString(c.key), host.m_picks.back().second);
      CString shown;
      search.GetWindowText(shown);
      EXPECT_EQ(CString(c.text), shown);
    }
  }
  search.SetFocus();
  search.ReplaceSel(u"恒");  // typing opens no pop-up dialog
  EXPECT_EQ(0u, m_responder.Pending());
  EXPECT_FALSE(search.IsDroppedDown());
  search.DestroyWindow();
}

}  // namespace
