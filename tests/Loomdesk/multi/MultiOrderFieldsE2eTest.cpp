// 批量收回 against loomserve with the factory's own data changed: an order's user-defined
// value reaches the input row of the screen's field of the same caption, and for a
// piece-work process the order's assigned workers lead the worker pop-up.
#include "DBBarCodeRd.h"
#include "DBGridFieldSet.h"
#include "DBProcess.h"
#include "DBWeavingOrderRd.h"
#include "MultiPageE2eFixture.h"

namespace {

// The settings of the table index with the named field shown under the caption, saved.
void ShowFieldAs(int index, const CString& field, const CString& caption) {
  CDBGridFieldSetList list;
  ASSERT_TRUE(list.RequestListByIndex(index));
  CDBGridFieldSet* found = nullptr;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    auto* setting = dynamic_cast<CDBGridFieldSet*>(list.GetNext(pos));
    if (setting && setting->FieldName == field) found = setting;
  }
  ASSERT_NE(found, nullptr) << field.ToUtf8();
  found->ShowName = caption;
  found->bShow = 1;
  found->FieldType = 0;
  found->nLevel = 0;
  ASSERT_TRUE(list.RequestUpdate());
}

TEST_F(MultiPageE2eTest, AnOrdersUserDefinedValueLandsInTheRowOfTheSameCaption) {
  // The order's 客户款号 is its cUserDefine2; the receive screen shows it as cUserDefine5.
  ShowFieldAs(0, u"cUserDefine2", u"客户款号");
  ShowFieldAs(kMultiRecvFieldTable, u"cUserDefine5", u"客户款号");
  CDBWeavingOrderRd rd;
  ASSERT_TRUE(rd.RequestOne(u"M01"));
  rd.cUserDefine[1] = u"KX-9";
  std::unique_ptr<CStandardResult> saved(
      HttpPostGetResult(u"/order/mgn/update", u"{\"rd\":" + rd.ToJson() + u"}", u"", TRUE));
  ASSERT_TRUE(saved && saved->IsSuccess());

  CDlgTabMultiNew* page = OpenReceiveWithM01();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cUserDefine5"), CString(u"KX-9"));
  EXPECT_TRUE(page->InputGrid().IsFieldShown(u"cUserDefine5"));
  // The row of the order field's own name takes its value by name.
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cUserDefine2"), CString(u"KX-9"));
  loom::ui::testing::SaveScreenshot(*m_frame, "multi_user_defined_field");
}

TEST_F(MultiPageE2eTest, APieceWorkOrdersAssigneesLeadTheWorkerPopUp) {
  CDlgTabMultiNew* page = Open(51);
  ASSERT_NE(page, nullptr);
  // 套口 binds zhangsan and lisi; it becomes a piece-work process.
  const CDBProcessData* listed = theApp().g_processList.FindByName(u"套口");
  ASSERT_NE(listed, nullptr);
  CDBProcessData process;
  process.Copy(*listed);
  process.nFlag = 1;
  ASSERT_TRUE(process.RequestUpdate());
  ASSERT_TRUE(theApp().g_processList.RequestList(0));
  const auto workerIds = [&] {
    GridTableMap rows;
    page->FillWorkerRows(rows);
    std::vector<CString> ids;
    for (const auto& [key, row] : rows) ids.push_back(row.at(u"cUserID").m_strText);
    return ids;
  };
  // Nobody assigned: the bound staff in staff order.
  Commit(*page, u"cProName", u"套口");
  Commit(*page, u"cWeaveOrder", u"M01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M01"));
  EXPECT_EQ(workerIds(), (std::vector<CString>{u"zhangsan", u"lisi"}));

  // Two of M01's tickets go to lisi; the order loaded again puts lisi first.
  ASSERT_TRUE(HttpPost(u"/order/barcode/generate", u"", HttpQueryParam(u"cWeave", u"M01"), TRUE));
  CDBBarCodeRdList tickets;
  ASSERT_TRUE(tickets.RequestListByWeav(u"M01"));
  ASSERT_GE(tickets.GetCount(), 2);
  ASSERT_TRUE(CDBBarCodeRdData::RequestAssign(
      u"lisi", {static_cast<int>(tickets.GetAtIndex(0)->ID), static_cast<int>(tickets.GetAtIndex(1)->ID)}));
  Commit(*page, u"cWeaveOrder", u"M02");
  Commit(*page, u"cWeaveOrder", u"M01");
  ASSERT_EQ(page->CurrentOrder(), CString(u"M01"));
  EXPECT_EQ(workerIds(), (std::vector<CString>{u"lisi", u"zhangsan"}));
  // A process change takes the first assignee as the worker.
  Commit(*page, u"cProName", u"横机");
  Commit(*page, u"cProName", u"套口");
  EXPECT_EQ(page->WorkerId(), CString(u"lisi"));
  EXPECT_EQ(page->InputGrid().GetInputValue(u"cUserID"), CString(u"李四"));
}

}  // namespace
