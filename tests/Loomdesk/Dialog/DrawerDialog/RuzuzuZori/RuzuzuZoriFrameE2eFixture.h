// A RuzuzuZori page in the program's frame against loomserve: the page fixture with the area's
// pages registered and the program's settings list emptied, all taken down after each case.
#pragma once

#include <cstdlib>
#include <memory>

#include "DBGlobalSet.h"
#include "FrameTestSupport.h"
#include "HttpHelpers.h"
#include "LoomdeskView.h"
#include "PageE2eTest.h"
#include "RegisterPages.h"
#include "Screenshot.h"
#include "StandardResult.h"

class RuzuzuZoriFrameE2eFixture : public PageE2eTest {
 protected:
  // A screen's name keeps a program's offscreen desktop apart; none keeps the default.
  explicit RuzuzuZoriFrameE2eFixture(const char* screen = nullptr) : PageE2eTest({.screen = screen}) {}

  void SetUp() override {
    PageE2eTest::SetUp();
    // Every area, as the program registers them: the order pages open the other areas' windows
    // (staff, imports, sizes, stock documents) through the page host. The frame opens without
    // the home page, so that the page asked for is its first tab.
    RegisterAllPages();
    RegisterHomePageClass({});
    CDBGlobalSetList::GetShared()->DeleteAll();
  }
  void TearDown() override {
    CloseFrame();
    CDBGlobalSetList::GetShared()->DeleteAll();
    ::unsetenv("LOOMREPORT_SETTINGS");
    PageE2eTest::TearDown();
  }
  // Group 0: S 10, M 20, L 30; group 1: S 5, M 15 (no L): the cells of the orders the tests add.
  static constexpr const char* kFiveCells =
      R"([{"nRowNo":0,"nQuantity":10,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cChiMa":"S"},)"
      R"({"nRowNo":0,"nQuantity":20,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cChiMa":"M"},)"
      R"({"nRowNo":0,"nQuantity":30,"cMainClrName":"C01","cMainClrInfo":"藏青","cMatchClrName":"C02","cChiMa":"L"},)"
      R"({"nRowNo":1,"nQuantity":5,"cMainClrName":"C03","cMainClrInfo":"酒红","cMatchClrName":"C02","cChiMa":"S"},)"
      R"({"nRowNo":1,"nQuantity":15,"cMainClrName":"C03","cMainClrInfo":"酒红","cMatchClrName":"C02","cChiMa":"M"}])";
  // A new audited order of those cells, without tickets, stored through the service; its number.
  static CString AddFiveCellOrder(const std::string& number, const std::string& style = "K-E2E",
                                  const std::string& batch = "PE", int perPack = 10) {
    std::unique_ptr<CStandardResult> added(HttpPostGetResult(
        u"/order/mgn/add",
        CString::FromUtf8(R"({"rd":{"cWeaveOrder":")" + number + R"(","cKuanhao":")" + style + R"(","cPihao":")" +
                          batch + R"(","cCusName":"杭州丝路服饰","nTotalQuantity":80,"nQuantityPerPack":)" +
                          std::to_string(perPack) + R"(,"isChecked":1},"details":)" + kFiveCells + "}"),
        CString(), TRUE));
    EXPECT_TRUE(added && added->IsSuccess());
    return CString::FromUtf8(number);
  }
};
