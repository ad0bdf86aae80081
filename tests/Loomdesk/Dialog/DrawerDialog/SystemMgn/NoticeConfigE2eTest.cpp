// 消息和通知配置 through the frame's command 33333 against loomserve: kinds without a setting start
// off, the save sends the five kinds in order, an unchecked kind keeps its recipient, a recipient
// no longer listed is saved as none; a refused save keeps the dialog; a failed read leaves every
// kind off; the right to the command and loomserve's checks of the save.
#include <rapidjson/document.h>

#include <functional>
#include <optional>
#include <utility>

#include "DlgNoticeConfig.h"
#include "RequestLogSink.h"
#include "StaffE2eFixture.h"
#include "SystemMgnPages.h"

namespace {

using loom::ui::ModalKind;

class NoticeConfigE2eTest : public StaffE2eTest {
 protected:
  void SetUp() override {
    StaffE2eTest::SetUp();
    RegisterSystemMgnPages();
    m_firstId = AddLogin("noticeone1", "普通员工", "生产文员");
    m_secondId = AddLogin("noticetwo2", "普通员工", "生产文员");
    ASSERT_TRUE(OpenFrame());
    CDBPersonInfo_VList::GetShared()->RequestList(-1);
  }
  void TearDown() override {
    CDBPersonInfo_VList::GetShared()->DeleteAll();
    StaffE2eTest::TearDown();
  }
  // Runs 33333 with act working the open dialog; act returns the button to press.
  void RunDialog(std::function<int(CWnd&)> act) {
    bool shown = false;
    m_responder.AnswerDialog(u"CDlgNoticeConfig", IDCANCEL, [&](CWnd& dialog) {
      shown = true;
      return act(dialog);
    });
    m_frame->SendMessage(WM_COMMAND, CDlgNoticeConfig::kMenuCommand, 0);
    EXPECT_TRUE(shown);
  }
  static CComboBox& Combo(CWnd& dialog, std::size_t kind) {
    return *static_cast<CComboBox*>(dialog.GetDlgItem(static_cast<int>(CDlgNoticeConfig::kKinds[kind].comboId)));
  }
  static CButton& Check(CWnd& dialog, std::size_t kind) {
    return *static_cast<CButton*>(dialog.GetDlgItem(static_cast<int>(CDlgNoticeConfig::kKinds[kind].checkId)));
  }
  static void Click(CWnd& dialog, std::size_t kind) {
    Check(dialog, kind).SetCheck(Check(dialog, kind).GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgNoticeConfig::kKinds[kind].checkId, BN_CLICKED), 0);
  }
  static CString SelectedName(CWnd& dialog, std::size_t kind) {
    CString text;
    if (Combo(dialog, kind).GetCurSel() >= 0) Combo(dialog, kind).GetLBText(Combo(dialog, kind).GetCurSel(), text);
    return text;
  }
  static void Select(CWnd& dialog, std::size_t kind, const CString& name) {
    Combo(dialog, kind).SetCurSel(Combo(dialog, kind).FindStringExact(-1, name));
  }
  // The stored setting of a type (its bNotify and UID), nullopt when none.
  static std::optional<std::pair<int, int>> Stored(int type) {
    CDBNoticeConfig_VList list;
    EXPECT_TRUE(list.RequestList());
    const CDBNoticeConfig_VData* setting = list.FindByType(type);
    if (!setting) return std::nullopt;
    return std::make_pair(setting->bNotify, setting->UID);
  }
  int m_firstId = 0, m_secondId = 0;
};

TEST_F(NoticeConfigE2eTest, KindsStartFromTheServiceAndAllFiveAreSavedInOrder) {
  // Nothing stored: every kind off, its combo disabled; checking enables it.
  ScopedRequestLog log;
  RunDialog([](CWnd& dialog) {
    for (std::size_t kind = 0; kind < CDlgNoticeConfig::kKinds.size(); ++kind) {
      EXPECT_EQ(Check(dialog, kind).GetCheck(), BST_UNCHECKED) << kind;
      EXPECT_FALSE(Combo(dialog, kind).IsWindowEnabled()) << kind;
    }
    Click(dialog, 0);
    EXPECT_TRUE(Combo(dialog, 0).IsWindowEnabled());
    Select(dialog, 0, u"noticeone1");
    Click(dialog, 3);
    Select(dialog, 3, u"noticetwo2");
    loom::ui::testing::SaveScreenshot(dialog, "notice_settings");
    return IDOK;
  });
  EXPECT_EQ(LastTip(), CString(u"保存成功！"));
  // The body: the five kinds in the order 4, 5, 7, 8, 9 with their fields in order.
  const std::string line = log.Last("/basic/notice/save");
  const std::size_t open = line.find("[{");
  ASSERT_NE(open, std::string::npos) << line;
  rapidjson::Document body;
  body.Parse(line.substr(open, line.rfind(']') - open + 1).c_str());
  ASSERT_TRUE(body.IsArray()) << line;
  const int types[] = {4, 5, 7, 8, 9};
  const int notify[] = {1, 0, 0, 1, 0};
  const int uids[] = {m_firstId, 0, 0, m_secondId, 0};
  ASSERT_EQ(body.Size(), 5u);
  for (rapidjson::SizeType i = 0; i < body.Size(); ++i) {
    const auto& s = body[i];
    EXPECT_EQ(s["nType"].GetInt(), types[i]);
    EXPECT_EQ(s["bNotify"].GetInt(), notify[i]) << types[i];
    EXPECT_EQ(s["nTime"].GetInt(), 0);
    EXPECT_EQ(s["nDay"].GetInt(), 1);
    EXPECT_EQ(s["UID"].GetInt(), uids[i]) << types[i];
  }
  // Stored: reopened, 4 shows its recipient; unchecked it keeps it and saves bNotify 0 with it.
  RunDialog([](CWnd& dialog) {
    EXPECT_EQ(Check(dialog, 0).GetCheck(), BST_CHECKED);
    EXPECT_EQ(SelectedName(dialog, 0), CString(u"noticeone1"));
    EXPECT_TRUE(Combo(dialog, 0).IsWindowEnabled());
    EXPECT_EQ(Check(dialog, 1).GetCheck(), BST_UNCHECKED);
    EXPECT_FALSE(Combo(dialog, 1).IsWindowEnabled());
    Click(dialog, 0);
    EXPECT_FALSE(Combo(dialog, 0).IsWindowEnabled());
    EXPECT_EQ(SelectedName(dialog, 0), CString(u"noticeone1"));
    // A new recipient of kind 8 replaces the old one: one setting per kind.
    Select(dialog, 3, u"noticeone1");
    return IDOK;
  });
  EXPECT_EQ(Stored(4), std::make_pair(0, m_firstId));
  EXPECT_EQ(Stored(8), std::make_pair(1, m_firstId));
  // A recipient no longer in the staff list: none selected, saved as 0.
  CDBPersonInfo_VList* staff = CDBPersonInfo_VList::GetShared();
  for (int i = staff->GetCount() - 1; i >= 0; --i)
    if (static_cast<const CDBPersonInfo_VData*>(staff->GetAtIndex(i))->ID == m_firstId) staff->ObListDeleteAt(i);
  RunDialog([](CWnd& dialog) {
    EXPECT_EQ(Combo(dialog, 3).GetCurSel(), -1);
    EXPECT_EQ(Check(dialog, 3).GetCheck(), BST_CHECKED);
    return IDOK;
  });
  EXPECT_EQ(Stored(8), std::make_pair(1, 0));
  // 取消 sends nothing.
  log.Clear();
  RunDialog([](CWnd& dialog) {
    Click(dialog, 2);
    return IDCANCEL;
  });
  EXPECT_EQ(log.Count("/basic/notice/save"), 0);
  EXPECT_EQ(Stored(7), std::make_pair(0, 0));
}

TEST_F(NoticeConfigE2eTest, ARefusedSaveKeepsTheDialogAndAFailedReadLeavesEveryKindOff) {
  // loomserve refuses a recipient that is no staff member of the factory, the whole list.
  CDBNoticeConfigData stranger;
  stranger.nType = 5;
  stranger.bNotify = 1;
  stranger.UID = 987654;
  stranger.cUCode = u"DEMO01";
  EXPECT_FALSE(CDBNoticeConfig_VList::RequestSave(CDBNoticeConfig_VList::SettingsText({&stranger})));
  EXPECT_EQ(HttpLastReplyStatus().strCode, CString(u"100409"));
  // A user without right 34 is refused by the command and by loomserve.
  AddLogin("noticeclerk3", "普通员工", "生产文员");
  CloseFrame();
  ASSERT_TRUE(LoginAs("noticeclerk3"));
  ASSERT_TRUE(OpenFrame(u"noticeclerk3"));
  m_frame->SendMessage(WM_COMMAND, CDlgNoticeConfig::kMenuCommand, 0);
  EXPECT_EQ(m_responder.Count(ModalKind::Dialog), 0);
  EXPECT_EQ(LastTip(), CString(u"无此功能权限，请联系管理员添加权限！"));
  bool stayed = false;
  m_responder.AnswerDialog(u"CDlgNoticeConfig", IDCANCEL, [&](CWnd& dialog) {
    CloseTips();
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    stayed = dialog.IsWindowVisible() != FALSE;
    EXPECT_EQ(LastTip(), CString(u"保存失败！无权执行此操作"));
    return IDCANCEL;
  });
  CDlgNoticeConfig direct(m_frame.get());
  direct.DoModal();
  EXPECT_TRUE(stayed);
  // A read that fails: every kind off, every combo disabled.
  UsePort(1);
  m_responder.AnswerDialog(u"CDlgNoticeConfig", IDCANCEL, [](CWnd& dialog) {
    for (std::size_t kind = 0; kind < CDlgNoticeConfig::kKinds.size(); ++kind) {
      EXPECT_EQ(Check(dialog, kind).GetCheck(), BST_UNCHECKED) << kind;
      EXPECT_FALSE(Combo(dialog, kind).IsWindowEnabled()) << kind;
    }
    return IDCANCEL;
  });
  CDlgNoticeConfig offline(m_frame.get());
  offline.DoModal();
}

}  // namespace
