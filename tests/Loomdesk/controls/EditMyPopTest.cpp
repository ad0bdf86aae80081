// The pop-up edit picked by keyboard: typing filters, Down/Up move, Enter
// picks and tells the parent {shown, key}; Escape closes without a pick.
#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "EditMyPop.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_POPHOST = 9721;
constexpr int IDC_POP = 3595;

class CPopHost : public CDialogEx {
 public:
  CPopHost() : CDialogEx(IDD_POPHOST) {}
  std::vector<std::pair<CString, CString>> m_picks;
  int m_closedWithout = 0;
  int m_beforeDrop = 0;

 protected:
  DECLARE_MESSAGE_MAP()
  afx_msg LRESULT OnPicked(WPARAM, LPARAM l) {
    if (!l) {
      ++m_closedWithout;
      return 0;
    }
    const CString* texts = reinterpret_cast<const CString*>(l);
    m_picks.emplace_back(texts[0], texts[1]);
    return 0;
  }
  afx_msg LRESULT OnBeforeDrop(WPARAM, LPARAM) {
    ++m_beforeDrop;
    return 0;
  }
  static const UINT s_before;
};
const UINT CPopHost::s_before = GetBeforeDropdownMessage();
BEGIN_MESSAGE_MAP(CPopHost, CDialogEx)
  ON_MESSAGE(UM_EDIT_PICKED, &CPopHost::OnPicked)
  ON_REGISTERED_MESSAGE(CPopHost::s_before, &CPopHost::OnBeforeDrop)
END_MESSAGE_MAP()

GridTableMap Suppliers() {
  GridTableMap rows;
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
    ui::RegisterDialogTemplate({IDD_POPHOST, CString(u"供应商"), 200, 140, ui::kPopupDialogStyle, 0,
                                CString(u"MS Shell Dlg"), 8, {ui::EditText(IDC_POP, 10, 10, 120, 14)}});
    ASSERT_TRUE(host.Create(IDD_POPHOST));
    ASSERT_TRUE(edit.SubclassDlgItem(IDC_POP, &host));
    edit.SetupPickList(Suppliers(), u"cName", u"cCode");
    host.ShowWindow(SW_SHOW);
    edit.SetFocus();
    Pump();
  }
  void TearDown() override {
    edit.UnsubclassWindow();
    host.DestroyWindow();
    ControlsTest::TearDown();
  }
  void Key(Qt::Key k) { QTest::keyClick(host.GetWidget()->windowHandle(), k); }
  CPopHost host;
  CEditMyPop edit;
};

TEST_F(EditMyPopTest, DownOpensArrowsMoveEnterPicks) {
  Key(Qt::Key_Down);
  ASSERT_TRUE(edit.IsDroppedDown());
  EXPECT_EQ(1, host.m_beforeDrop);
  EXPECT_EQ(3u, edit.ShownKeys().size());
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

}  // namespace
