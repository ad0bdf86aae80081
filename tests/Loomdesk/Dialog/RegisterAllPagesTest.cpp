// The program's registration as main runs it: every page of the page table that an area
// registers can be made by the factory, under its own class name, and the page areas' tool
// windows have their makers.
#include <algorithm>
#include <memory>
#include <vector>

#include "FunctionPageCache.h"
#include "PageHost.h"
#include "RegisterPages.h"
#include "TabDialog.h"
#include "UiTest.h"

namespace {

class RegisterAllPagesTest : public UiTest {};

TEST_F(RegisterAllPagesTest, EveryRegisteredPageOfThePageTableCanBeMade) {
  RegisterAllPages();
  const std::vector<int> ids = RegisteredFunctionIds();
  // The order search, tickets, production schedule, batch send and receive, order entry.
  for (int id : {41, 42, 49, 50, 51, 205}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  FunctionPageCache cache;
  for (int id : ids) {
    SCOPED_TRACE(id);
    UINT nIDTemplate = 0;
    CString title;
    CTabDialog* page = CreateFunctionDialog(cache, id, nIDTemplate, title);
    ASSERT_NE(page, nullptr) << FunctionPageClass(id);
    EXPECT_NE(nIDTemplate, 0u);
    EXPECT_FALSE(title.IsEmpty());
    // Registered under the class it makes.
    EXPECT_EQ(CString(page->GetRuntimeClass()->m_lpszClassName), FunctionPageClass(id));
  }
}

// No function of the page table is left without its page: an id with a row opens its page, and
// only ids without a row (员工任务管理, 225) open nothing.
TEST_F(RegisterAllPagesTest, EveryFunctionOfThePageTableHasItsPage) {
  RegisterAllPages();
  const std::vector<int> registered = RegisteredFunctionIds();
  std::vector<int> ids;
  for (int id = 40; id <= 56; ++id) ids.push_back(id);
  for (int id = 200; id <= 240; ++id) ids.push_back(id);
  FunctionPageCache cache;
  for (int id : ids) {
    SCOPED_TRACE(id);
    const bool hasRow = !FunctionPageClass(id).IsEmpty();
    EXPECT_EQ(std::find(registered.begin(), registered.end(), id) != registered.end(), hasRow) << FunctionPageClass(id);
    UINT nIDTemplate = 0;
    CString title;
    EXPECT_EQ(CreateFunctionDialog(cache, id, nIDTemplate, title) != nullptr, hasRow);
  }
  EXPECT_TRUE(FunctionPageClass(225).IsEmpty());
}

TEST_F(RegisterAllPagesTest, ThePageAreasRegisterTheProgramsToolWindows) {
  RegisterAllPages();
  for (const char16_t* key :
       {kMaterialWindowKey, kProductDetailsWindowKey, kStatisticsPopupKey, kOrderPictureWindowKey})
    EXPECT_TRUE(static_cast<bool>(ToolWindowMakerOf(key))) << CString(key);
}

}  // namespace
