// The 工序收发 page made as its host makes it (no parent, CreateTab(4561, host,
// no owner), WM_DESTROY and delete on a switch), against the suite's loomserve.
#pragma once

#include <memory>

#include "DBGlobalSet.h"
#include "DlgWeightReceiverNew.h"
#include "LoomdeskApp.h"
#include "LoomdeskDocTemplate.h"
#include "LoomdeskView.h"
#include "MainFrm.h"
#include "OrderViewE2eFixture.h"

// Open() gives a reference into m_page, so it holds until the next Open() or Close(), which delete
// that page.
class WeightReceiverPageE2eTest : public OrderViewE2eTest {
 protected:
  void SetUp() override {
    OrderViewE2eTest::SetUp();
    // The applied mode and the run's chosen mode outlive a page. They are reset here, or a mode
    // left by one test would decide how the next one starts.
    CDlgWeightReceiverNew::LastAppliedMode() = -1;
    theApp().m_runReceiveType.reset();
  }
  void TearDown() override {
    // The page goes before the base fixture tears down what the page was made in.
    Close();
    OrderViewE2eTest::TearDown();
  }

  static void SetGlobal(const CString& name, const CString& value) {
    ASSERT_TRUE(CDBGlobalSetData::RequestUpdate(name, CString(Server().FactoryCode()), value, u"测试"));
    // Loaded again so that a page opened next finds the new value in the shared list.
    CDBGlobalSetList::GetShared()->RequestList(CString());
  }
  static CString ServiceValue(const CString& name) {
    // A list of its own shows what the service holds, even where a test has changed the shared
    // list; a missing name gives "?".
    CDBGlobalSetList list;
    list.RequestList(name);
    return list.GetValue(name, u"?");
  }

  CDlgWeightReceiverNew& Open() {
    Close();
    m_page = std::make_unique<CDlgWeightReceiverNew>(nullptr);
    CWnd* host = m_template->GetView();
    EXPECT_TRUE(m_page->CreateTab(CDlgWeightReceiverNew::IDD, host, nullptr));
    m_page->MoveWindow(0, 0, kWidth, kHeight);
    return *m_page;
  }
  void Close() {
    if (!m_page) return;
    if (m_page->GetSafeHwnd()) m_page->SendMessage(WM_DESTROY);
    m_page.reset();
  }
  CString Text(UINT id) const {
    CString text;
    m_page->GetDlgItemText(id, text);
    return text;
  }
  CRect ChildRect(CWnd* child) const {
    CRect rect;
    child->GetWindowRect(&rect);
    m_page->ScreenToClient(&rect);
    return rect;
  }
  void Command(UINT id, UINT code) {
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code),
                        reinterpret_cast<LPARAM>(m_page->GetDlgItem(static_cast<int>(id))->GetSafeHwnd()));
  }
  static constexpr int kWidth = 1000;
  static constexpr int kHeight = 600;
  std::unique_ptr<CDlgWeightReceiverNew> m_page;
};
