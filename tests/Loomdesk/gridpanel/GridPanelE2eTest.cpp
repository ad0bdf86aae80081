// A staff page's panel against loomserve: the staff list over HTTPS becomes
// the panel's rows; with the service gone the rows stay and the request
// layer says why.
#include "DBPersonInfo.h"
#include "GridPanelTestSupport.h"
#include "HttpHelpers.h"
#include "HttpsE2eSupport.h"
#include "UiHooks.h"

namespace gridpaneltest {
namespace {

const CString kStaffKey = u"XML_TEST_STAFF_PANEL";

class StaffPanelE2e : public PanelFixture<httpstest::HttpsE2eTest> {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    tag_GridCtrl_TableAtrri attr;
    AddColumn(attr, 1, u"cUserID", u"工号", 100, 1, 0);
    AddColumn(attr, 2, u"cUserName", u"姓名", 120, 1, 0);
    AddColumn(attr, 3, u"cUserMemo", u"备注", 160, 1, 0);
    attr.isShowSortBar = 1;
    WriteUserStyle(kStaffKey, attr);
  }
  // What the page does on 刷新: fetch the staff and hand the panel new rows only when the list came;
  // a failed request is told as the request layer reports it (a refusal has shown its own tip).
  bool Reload(CDlgBCGGrid& panel) {
    CDBPersonInfo_VList staff;
    if (!staff.RequestList(1)) {
      const CHttpReplyStatus& status = HttpLastReplyStatus();
      if (status.kind == HttpReplyKind::TransportFailed) UiHooks::Tip(u"网络连接失败，请检查网络！", 1, 2000);
      return false;
    }
    GridTableMap rows;
    staff.ToTableRows(rows);
    panel.SetTableData(rows);
    panel.RefreshGrid(TRUE);
    return true;
  }
  static std::vector<CString> Column(CDlgBCGGrid& panel, const CString& field) {
    std::vector<CString> texts;
    int column = -1;
    if (!panel.GetFieldColumn(column, field)) return texts;
    for (int r = 0; r < panel.GetGrid()->GetRowCount(); ++r)
      texts.push_back(panel.GetGrid()->GetRow(r)->GetItem(column)->GetLabel());
    return texts;
  }
};

TEST_F(StaffPanelE2e, ThePanelShowsTheStaffTheServiceListsAndKeepsThemWhenItIsGone) {
  CDlgBCGGrid& panel = MakePanel(kStaffKey, {});
  ASSERT_TRUE(Reload(panel));
  CDBPersonInfo_VList expected;
  ASSERT_TRUE(expected.RequestList(1));
  ASSERT_GT(expected.GetCount(), 0);
  std::vector<CString> names;
  for (int i = 0; i < expected.GetCount(); ++i) names.push_back(expected.GetAtIndex(i)->cUserName);
  EXPECT_EQ(Column(panel, u"cUserName"), names);
  const std::vector<CString> shown = Column(panel, u"cUserName");
  EXPECT_NE(std::find(shown.begin(), shown.end(), CString(u"张三")), shown.end());
  EXPECT_EQ(panel.GetDataRowCount(), expected.GetCount());
  loom::ui::testing::SaveScreenshot(panel, "grid_panel_staff");

  // The service goes away: the refresh fails, the rows stay, and the request layer's message shows.
  tips_.Clear();
  Server().Stop();
  EXPECT_FALSE(Reload(panel));
  EXPECT_EQ(Column(panel, u"cUserName"), names);
  EXPECT_EQ(panel.GetDataRowCount(), expected.GetCount());
  EXPECT_EQ(HttpLastReplyStatus().kind, HttpReplyKind::TransportFailed);
  EXPECT_EQ(tips_.TipTexts(), std::vector<std::string>{"网络连接失败，请检查网络！"});
  Server().Restart();
}

}  // namespace
}  // namespace gridpaneltest
