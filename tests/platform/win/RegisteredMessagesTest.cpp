/*
 * Checks that each message constant in one table equals the number RegisterWindowMessage returns
 * for the name beside it, and that no two of them share a number.
 */
#include "RegisteredMessages.h"

#include <gtest/gtest.h>

#include <set>

#include "WinMessages.h"

namespace {

// Each number is the one its name registers, and they differ from each other.
TEST(RegisteredMessagesTest, NumbersComeFromTheirNames) {
  struct Case {
    const char* what;
    UINT number;
    const char16_t* name;
  };
  const Case cases[] = {
      {"header sort", BCGM_GRID_HEADER_SORT, u"BCGM_GRID_HEADER_SORT"},
      {"header check box", BCGM_GRID_HEADERCHECKBOX_CLICK_END, u"BCGM_GRID_HEADERCHECKBOX_CLICK_END"},
      {"filter bar changed", BCGM_GRID_FILTER_BAR_CHANGED, u"BCGM_GRID_FILTER_BAR_CHANGED"},
      {"filter bar enter", BCGM_GRID_FILTER_BAR_ENTER_MSG, u"BCGM_GRID_FILTER_BAR_ENTER_MSG"},
      {"filter bar clear", BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN, u"BCGM_GRID_CLICK_FILTER_BAR_CLEAR_BTN"},
      {"file download", UM_FILE_DOWNLOAD, u"文件下载消息"},
      {"staff selected", UM_STAFF_SELECTED, u"员工选择回调处理消息"},
      {"supplier selected", UM_SUPPLIER_SELECTED, u"供应商选择回调处理消息"},
      {"yarn customer selected", UM_MATERIAL_CUSTOMER_SELECTED, u"原料客户选择回调处理消息"},
      {"switch tab", UM_SWITCH_TAB, u"切换标签页"},
      {"scan auto-save", UM_SCAN_TICKET_AUTOSAVE, u"扫牌仔条码自动保存"},
  };
  std::set<UINT> seen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // RegisterWindowMessage hands out numbers from 0xC000 up, so a lower one was not registered by
    // name.
    EXPECT_GE(c.number, 0xC000u);
    EXPECT_EQ(c.number, RegisterWindowMessage(c.name));
    // The second member of insert's result is false when the number is already in the set, so two
    // entries sharing one fail here.
    EXPECT_TRUE(seen.insert(c.number).second);
  }
  // This message has a fixed number below 0xC000, so it has no place in the table.
  EXPECT_EQ(0x151Du, UM_SESSION_EXPIRED);
}

}  // namespace
