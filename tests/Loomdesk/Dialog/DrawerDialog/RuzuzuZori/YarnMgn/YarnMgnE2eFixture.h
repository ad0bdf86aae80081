// 物料管理 (function 46) opened through the program's frame against loomserve, with helpers to
// reach its tabs, its 原料领用 page and that page's input grid as a user types into it.
#pragma once

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "BCGPGridItem.h"
#include "DBGlobalSet.h"
#include "DlgTabYarnMgn.h"
#include "DlgYarnPagePlaceholder.h"
#include "DlgYarnRecipients.h"
#include "InputGrid.h"
#include "PageHost.h"
#include "RequestLogSink.h"
#include "RuzuzuZoriFrameE2eFixture.h"
#include "UiTest.h"

class YarnMgnE2eTest : public RuzuzuZoriFrameE2eFixture {
 protected:
  static constexpr int kYarnFunction = 46;
  static constexpr char16_t kSeedOrder[] = u"JG20260001";

  CDlgTabYarnMgn* OpenHost(const CString& login = CString()) {
    return dynamic_cast<CDlgTabYarnMgn*>(OpenTab(kYarnFunction, 0, login));
  }
  // The host with 原料领用 shown once (its grids are made at the first show).
  CDlgYarnRecipients* OpenIssuePage(const CString& login = CString()) {
    m_host = OpenHost(login);
    if (!m_host) return nullptr;
    m_host->ShowPage(CDlgTabYarnMgn::kIssueReturn);
    loom::testing::PumpEvents();
    return m_host->GetIssuePage();
  }

  static std::vector<CString> Captions(CDlgTabYarnMgn& host) {
    std::vector<CString> captions;
    for (int i = 0; i < host.GetTabs().GetTabsNum(); ++i) {
      CString caption;
      host.GetTabs().GetTabLabel(i, caption);
      captions.push_back(caption);
    }
    return captions;
  }
  static CString ActiveCaption(CDlgTabYarnMgn& host) {
    CString caption;
    host.GetTabs().GetTabLabel(host.GetTabs().GetActiveTab(), caption);
    return caption;
  }
  static void Jump(CDlgTabYarnMgn& host, int kind, const CString& text = CString(), int number = 0) {
    tagPageJumpParam param;
    param.nKind = kind;
    param.strText1 = text;
    param.nNumber = number;
    host.SendMessage(UM_PAGE_OPEN_PARAM, reinterpret_cast<WPARAM>(&param), 0);
  }
  static void Click(CWnd& page, UINT id) {
    CWnd* button = page.GetDlgItem(static_cast<int>(id));
    ASSERT_NE(button, nullptr);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button->m_hWnd));
    loom::testing::PumpEvents();
  }
  // As a user types the value into the row and leaves the cell.
  static void Type(CDlgYarnRecipients& page, const CString& key, const CString& value) {
    CBCGPGridItem* item = GetInputGridValueItem(page.GetCurrentInputGrid(), key);
    ASSERT_NE(item, nullptr) << key.ToUtf8();
    SetInputGridValue(page.GetCurrentInputGrid(), key, value);
    item->SetItemChanged();
    loom::testing::PumpEvents();
  }
  static CString Value(CDlgYarnRecipients& page, const CString& key) { return page.InputValue(key); }
  static bool Tipped(const CString& text) {
    const auto all = TipTexts();
    return std::find(all.begin(), all.end(), text) != all.end();
  }
  static void Setting(const CString& name, const CString& value) {
    CDBGlobalSetData setting;
    setting.myName = name;
    setting.myValue = value;
    CDBGlobalSetList::GetShared()->AddCopy(setting);
  }
  static void ServiceSetting(const char16_t* name, const char16_t* value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(name, CString(Server().FactoryCode()), value, u"测试"));
  }

  // The makers ("cMaker" or "cmaker" members) in the logged bodies of the requests to the path.
  static std::vector<CString> MakersSent(RequestLogSink& log, const std::string& path) {
    static const std::regex maker(R"re("c[Mm]aker"\s*:\s*"([^"]*)")re");
    std::vector<CString> makers;
    for (const std::string& line : log.Lines(path)) {
      const std::size_t from = line.find(" body: ");
      if (from == std::string::npos) continue;
      const std::size_t to = line.find(" status: ", from);
      const std::string body = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
      for (std::sregex_iterator it(body.begin(), body.end(), maker), end; it != end; ++it)
        makers.push_back(CString::FromUtf8((*it)[1].str()));
    }
    return makers;
  }
  // Each path was sent with a maker, and every maker is the user's name, never the login id.
  static void ExpectTheUsersNameAsMaker(RequestLogSink& log, const std::vector<std::string>& paths) {
    const CString name = PageHost().m_currentUser.cUserName;
    ASSERT_FALSE(name.IsEmpty());
    ASSERT_NE(name, PageHost().m_currentUser.cUserID);
    for (const std::string& path : paths) {
      const std::vector<CString> makers = MakersSent(log, path);
      EXPECT_FALSE(makers.empty()) << path;
      for (const CString& maker : makers) EXPECT_EQ(maker, name) << path;
    }
  }

  CDlgTabYarnMgn* m_host = nullptr;
};
