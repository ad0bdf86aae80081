// The application's check of an order before a page uses it: the order read into the header,
// approval asked only while the global setting "加工单需要审核" is on.
#include <memory>

#include "DBGlobalSet.h"
#include "DBWeavingOrderRd.h"
#include "HttpsE2eSupport.h"
#include "LoomdeskApp.h"
#include "StandardResult.h"

namespace {

class OrderApprovalE2e : public httpstest::HttpsE2eTest {
 protected:
  void SetUp() override {
    httpstest::HttpsE2eTest::SetUp();
    theApp().g_factoryCode = CString(Server().FactoryCode());
  }
  void TearDown() override {
    theApp().ClearSessionLists();
    httpstest::HttpsE2eTest::TearDown();
  }
  static void RequireApproval(int on) {
    ASSERT_TRUE(theApp().SetGlobalSettingInt(u"加工单需要审核", on));
    ASSERT_TRUE(CDBGlobalSetList::GetShared()->RequestList(CString()));
  }
};

TEST_F(OrderApprovalE2e, ApprovalIsAskedOnlyWhileTheSettingIsOn) {
  CDBWeavingOrderRd draft;
  draft.cWeaveOrder = u"APPROVE-1";
  draft.cKuanhao = u"K-APP";
  draft.cUCode = u"DEMO01";
  std::unique_ptr<CStandardResult> added(
      HttpPostGetResult(u"/order/mgn/add", u"{\"rd\":" + draft.ToJson() + u"}", u"", TRUE));
  ASSERT_TRUE(added && added->IsSuccess());

  struct Case {
    int setting;
    const char16_t* order;
    int accepted;
  } cases[] = {
      {0, u"APPROVE-1", 1},   // not approved, but nobody asks
      {1, u"APPROVE-1", 0},   // 加工单未审核！
      {1, u"JG20260001", 1},  // the approved seed order
      {0, u"NO-SUCH", 0},     // 加工单不存在！
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(CString(c.order).ToUtf8() + " with the setting " + std::to_string(c.setting));
    RequireApproval(c.setting);
    CDBWeavingOrderRd header;
    header.cKuanhao = u"stale";
    EXPECT_EQ(theApp().CheckOrderApproval(c.order, header, 0, 0, 1), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(header.cWeaveOrder, CString(c.order));
    } else if (CString(c.order) == u"NO-SUCH") {
      EXPECT_TRUE(header.cKuanhao.IsEmpty());  // reset, nothing of an earlier order
    }
  }
  RequireApproval(0);
}

}  // namespace
