/*
 * Keeps the table of navigation groups, pages and commands and answers whether a user may open
 * them. The table is built once from constant rows, on first use, and its entries point to jump
 * parameters stored beside them. A menu id leads through its navigation record to a feature id and
 * from there to the entry that says what to open. Questions about commands and functions are
 * mostly reduced to feature ids too and put to a check function, either the caller's or the one in
 * the navigation context.
 */
#include "NavigationEntry.h"

#include <glog/logging.h>

#include <deque>
#include <memory>
#include <variant>

#include "DBNavigationInfo.h"
#include "LoomdeskView.h"
#include "NavigationContext.h"
#include "PageJumpParams.h"

namespace {

using Extra = std::variant<int, tagGridJumpParam, tagPageJumpParam, tagDuiZhangJumpParam>;

// Entries keep raw pointers into extras, so no extra may be removed while the entries exist.
// Appending to a deque leaves earlier elements in place, whereas a growing vector would move them
// and leave the pointers dangling.
struct Table {
  NavigationEntryTable entries;
  std::deque<Extra> extras;  // stable addresses for the entries' pointers
};

Table& TheTable() {
  static Table table;
  return table;
}

// One row of the table: the extra's kind (none, integer, grid, page or account record) and value.
enum class X { None, Int, Grid, Page, Income };
// functionId depends on kind: a page gives the function to open, the one command row gives a menu
// command id (33333). It is 0 for groups and for pages under the 20000 to 20005 groups. groupId is
// the featureId of a group row, or 0 for a group itself.
struct Row {
  int featureId;
  int kind;
  const char16_t* name;
  int groupId;
  int functionId;
  X extra;
  int extraValue;
};

constexpr int G = kNavigationGroup;
constexpr int P = kNavigationPage;
constexpr int C = kNavigationCommand;

// Feature ids are unique but names are not, so lookups go by id. Rows can share a function and
// differ only in the extra: function 43 serves rows 7, 9, 12, 13, 28 and 68 with the integers 1,
// 0, 2, 3, 4 and 6.
constexpr Row kRows[] = {
    {20000, G, u"主功能模块", 0, 0, X::None, 0},
    {20004, G, u"统计报表", 0, 0, X::None, 0},
    {20005, G, u"统计数据", 0, 0, X::None, 0},
    {20001, G, u"加工单管理", 0, 0, X::None, 0},
    {20002, G, u"成品库存管理", 0, 0, X::None, 0},
    {20003, G, u"收发货管理", 0, 0, X::None, 0},
    {10000, G, u"加工单管理", 0, 0, X::None, 0},
    {10002, G, u"生产管理", 0, 0, X::None, 0},
    {10003, G, u"成品库存管理", 0, 0, X::None, 0},
    {10001, G, u"物料管理", 0, 0, X::None, 0},
    {10004, G, u"财务管理", 0, 0, X::None, 0},
    {10005, G, u"收发货管理", 0, 0, X::None, 0},
    {10006, G, u"系统设置", 0, 0, X::None, 0},
    {1, P, u"加工单查询", 10000, 41, X::None, 0},
    {2, P, u"新建加工单", 10000, 41, X::Grid, 3},
    {3, P, u"物料准备", 10000, 41, X::Grid, 4},
    {61, P, u"生产进度图表", 10000, 48, X::None, 0},
    {63, P, u"订单详情生产进度", 10000, 49, X::None, 0},
    {4, P, u"牌仔管理", 10002, 42, X::None, 0},
    {60, P, u"员工任务管理", 10002, 225, X::None, 0},
    {6, P, u"工序管理", 10002, 216, X::None, 0},
    {7, P, u"工序收发", 10002, 43, X::Int, 1},
    {65, P, u"批量发出", 10002, 50, X::None, 0},
    {66, P, u"批量收回", 10002, 51, X::None, 0},
    {8, P, u"收发明细", 10002, 201, X::None, 0},
    {9, P, u"车间产量报表", 10002, 43, X::Int, 0},
    {10, P, u"工序待产表", 10002, 41, X::Grid, 5},
    {11, P, u"返工次品登记", 10002, 217, X::None, 0},
    {12, P, u"入库登记", 10003, 43, X::Int, 2},
    {13, P, u"出库登记", 10003, 43, X::Int, 3},
    {79, P, u"入库查询", 10003, 212, X::None, 0},
    {80, P, u"出库查询", 10003, 213, X::None, 0},
    {14, P, u"成衣库存查询", 10003, 214, X::None, 0},
    {163, P, u"库存调拨", 10003, 239, X::None, 0},
    {164, P, u"库存调拨记录", 10003, 240, X::None, 0},
    {70, P, u"批量出库", 10003, 53, X::None, 0},
    {71, P, u"批量入库", 10003, 52, X::None, 0},
    {75, P, u"库存盘点", 10003, 231, X::None, 0},
    {16, P, u"出入库登记", 10001, 46, X::Page, 3},
    {17, P, u"领用/退回登记", 10001, 46, X::Page, 8},
    {108, P, u"出入库记录查询", 10001, 46, X::Page, 11},
    {109, P, u"纱线销售", 10001, 46, X::Page, 12},
    {110, P, u"纱线销售记录", 10001, 46, X::Page, 13},
    {18, P, u"纱线色号管理", 10001, 218, X::None, 0},
    {76, P, u"辅料维护", 10001, 232, X::None, 0},
    {77, P, u"辅料出入库", 10001, 46, X::Page, 9},
    {78, P, u"辅料库存查询", 10001, 46, X::Page, 10},
    {19, P, u"纱线库存查询", 10001, 46, X::Page, 6},
    {20, P, u"原料损耗率查询", 10001, 46, X::Page, 2},
    {21, P, u"生产库存预警", 10001, 46, X::Page, 7},
    {22, P, u"添加收入", 10004, 44, X::Income, 0},
    {23, P, u"添加支出", 10004, 44, X::Income, 1},
    {24, P, u"工资明细", 10004, 203, X::None, 0},
    {25, P, u"工人产量", 10004, 45, X::None, 0},
    {26, P, u"账目查看", 10004, 44, X::None, 0},
    {57, P, u"工价结算单", 10004, 222, X::None, 0},
    {58, P, u"发货结算单", 10004, 223, X::None, 0},
    {59, P, u"结算记录", 10004, 224, X::None, 0},
    {67, P, u"客户对账管理", 10004, 228, X::None, 0},
    {82, P, u"供应商对账管理", 10004, 236, X::None, 0},
    {154, P, u"原料客户对账管理", 10004, 238, X::None, 0},
    {28, P, u"发货录入", 10005, 43, X::Int, 4},
    {68, P, u"退货录入", 10005, 43, X::Int, 6},
    {30, P, u"发货查询", 10005, 206, X::None, 0},
    {69, P, u"退货查询", 10005, 229, X::None, 0},
    {73, P, u"批量发货", 10005, 55, X::None, 0},
    {74, P, u"批量退货", 10005, 56, X::None, 0},
    {31, P, u"员工管理", 10006, 209, X::None, 0},
    {33, P, u"发单方管理", 10006, 215, X::None, 0},
    {81, P, u"供应商管理", 10006, 235, X::None, 0},
    {107, P, u"原料客户管理", 10006, 237, X::None, 0},
    {34, C, u"通知管理", 10006, 33333, X::None, 0},
    {64, P, u"款式管理", 10006, 227, X::None, 0},
    {37, P, u"加工单", 20000, 0, X::None, 0},
    {38, P, u"牌仔", 20000, 0, X::None, 0},
    {39, P, u"收发", 20000, 0, X::None, 0},
    {40, P, u"次品返工", 20000, 0, X::None, 0},
    {41, P, u"账目", 20000, 0, X::None, 0},
    {42, P, u"工人产量", 20000, 0, X::None, 0},
    {43, P, u"纱线", 20000, 0, X::None, 0},
    {44, P, u"发单方", 20000, 0, X::None, 0},
    {45, P, u"物料准备", 20000, 0, X::None, 0},
    {46, P, u"库存预警", 20000, 0, X::None, 0},
    {90, P, u"成衣库存", 20000, 0, X::None, 0},
    {47, P, u"工序统计", 20004, 0, X::None, 0},
    {48, P, u"工序待产", 20004, 0, X::None, 0},
    {49, P, u"账目分析", 20004, 0, X::None, 0},
    {50, P, u"加工单", 20004, 0, X::None, 0},
    {51, P, u"纱线损耗率", 20004, 0, X::None, 0},
    {89, P, u"生产进度图表", 20004, 0, X::None, 0},
    {52, P, u"加工单管理", 20005, 0, X::None, 0},
    {53, P, u"收发货管理", 20005, 0, X::None, 0},
    {54, P, u"出入库管理", 20005, 0, X::None, 0},
    {55, P, u"工人产量", 20005, 0, X::None, 0},
    {56, P, u"纱线收发管理", 20005, 0, X::None, 0},
    {83, P, u"新建加工单", 20001, 0, X::None, 0},
    {84, P, u"入库登记", 20002, 0, X::None, 0},
    {85, P, u"出库登记", 20002, 0, X::None, 0},
    {86, P, u"成衣库存查询", 20002, 0, X::None, 0},
    {87, P, u"收货录入", 20003, 0, X::None, 0},
    {88, P, u"发货录入", 20003, 0, X::None, 0},
};
static_assert(std::size(kRows) == 101);

// Stores the value in a new deque element and returns the untyped address of the object inside it,
// so the reader must know the type from the function. Row 2 (Grid, 3) yields a tagGridJumpParam
// with nKind 3. None yields null, unlike Int with 0, where the pointer is set and the number
// behind it is 0.
void* MakeExtra(Table& table, X kind, int value) {
  switch (kind) {
    case X::None:
      return nullptr;
    case X::Int:
      return &std::get<int>(table.extras.emplace_back(value));
    case X::Grid: {
      auto& grid = std::get<tagGridJumpParam>(table.extras.emplace_back(tagGridJumpParam{}));
      grid.nKind = value;
      return &grid;
    }
    case X::Page: {
      auto& page = std::get<tagPageJumpParam>(table.extras.emplace_back(tagPageJumpParam{}));
      page.nKind = value;
      return &page;
    }
    case X::Income: {
      // The account opens the add pop-up of the kind.
      auto& income = std::get<tagDuiZhangJumpParam>(table.extras.emplace_back(tagDuiZhangJumpParam{}));
      income.nAddKind = value;
      return &income;
    }
  }
  return nullptr;
}

// A command row counts as an item, not as a group. The result is null without a match; otherwise
// it points into the given table and holds only while that table stays unchanged.
const NavigationEntry* FindEntry(const NavigationEntryTable& table, int featureId, bool group) {
  for (const auto& entry : table) {
    if (entry.nFeatureID == featureId && (entry.nKind == kNavigationGroup) == group) return &entry;
  }
  return nullptr;
}

}  // namespace

void BuildNavigationEntries() {
  Table& table = TheTable();
  if (!table.entries.empty()) return;
  table.entries.reserve(std::size(kRows));
  for (const Row& row : kRows) {
    // The entry takes its arguments in another order than Row lists them: the extra follows the
    // function, and name and group come last.
    table.entries.emplace_back(row.featureId, row.kind, row.functionId, MakeExtra(table, row.extra, row.extraValue),
                               CString(row.name), row.groupId);
  }
}

const NavigationEntryTable& GetNavigationEntries() {
  BuildNavigationEntries();
  return TheTable().entries;
}

const NavigationEntry* FindNavigationItem(const NavigationEntryTable& table, int nFeatureId) {
  return FindEntry(table, nFeatureId, false);
}

const NavigationEntry* FindNavigationGroup(const NavigationEntryTable& table, int nFeatureId) {
  return FindEntry(table, nFeatureId, true);
}

const std::vector<int>& GetDrawerGroupIds() {
  static const std::vector<int> ids{10000, 10001, 10002, 10003, 10004, 10005, 10006};
  return ids;
}

const std::vector<int>& GetHomeGroupIds() {
  static const std::vector<int> ids{20000, 20001, 20002, 20003, 20005, 20004};
  return ids;
}

NavigationContext& GetNavigationContext() {
  static NavigationContext context;
  return context;
}

bool NavHasPermission(int nFeatureId) {
  const NavigationContext& context = GetNavigationContext();
  // Calling an empty std::function throws, so a missing check is caught here and counts as a
  // refusal.
  if (!context.hasPermission) {
    LOG(WARNING) << "no user rights yet: feature " << nFeatureId << " refused";
    return false;
  }
  return context.hasPermission(nFeatureId);
}

namespace {

constexpr int kSystemGroup = 10006;
using K = CommandRightKind;

// Commands not listed here (the user's own password, look, scale and lock, help, updates,
// logout) are open to everyone. 全局配置 and 导航页设置 are left to their duty check and its tip.
constexpr CommandRight kCommandRights[] = {
    {32822, 0, K::kSystemGroup, 0},    // 打印配置
    {32871, 0, K::kSystemGroup, 0},    // 单据管理器
    {32872, 0, K::kSystemGroup, 0},    // 打印吊牌
    {32873, 0, K::kSystemGroup, 0},    // 单据设计器
    {33349, 0, K::kSystemGroup, 0},    // 打印模板库
    {33290, 208, K::kSystemGroup, 0},  // 数据字典
    {33493, 234, K::kSystemGroup, 0},  // 尺码管理
    {33272, 0, K::kSystemGroup, 0},    // 基础信息
    {33333, 0, K::kFeature, 34},       // 消息和通知配置: the drawer's 通知管理
    {33343, 0, K::kSystemGroup, 0},    // 字段设置
    {33463, 230, K::kSystemGroup, 0},  // 操作日志
    {32800, 204, K::kFunction, 0},     // 修改密码: the user's own
    {33292, 209, K::kFunction, 0},     // 员工管理
    {33291, 210, K::kFunction, 0},    {33294, 211, K::kFunction, 0}, {33299, 215, K::kFunction, 0},  // 发单方管理
    {33338, 217, K::kFunction, 0},  // 返工次品登记
};

// Whether any function of the 系统设置 group is held (the drawer then shows the group).
bool HoldsSystemGroup(const FeatureCheck& holds) {
  for (const auto& entry : GetNavigationEntries()) {
    // One held entry is enough: a user with only feature 64 passes for all kSystemGroup commands,
    // such as 32822. Command row 34 counts as well, the group row does not.
    if (entry.nKind != kNavigationGroup && entry.nGroupID == kSystemGroup && holds(entry.nFeatureID)) return true;
  }
  return false;
}

// Declared ahead because a kFunction row asks IsFunctionHeld, which may come back here with a row
// of another kind.
bool IsRowPermitted(const CommandRight& row, const FeatureCheck& holds);

// The drawer entries of a function; without one, the row of a command that opens it; else open.
bool IsFunctionHeld(int functionId, const FeatureCheck& holds) {
  // Separates a refused function from one that no page opens: 209 belongs to page 31 and needs
  // that feature, while 208 has no page and goes on to the command rows.
  bool named = false;
  for (const auto& entry : GetNavigationEntries()) {
    // Command rows are passed over because their number is a menu command id, not a function.
    if (entry.nKind != kNavigationPage || entry.nFunctionID != functionId) continue;
    named = true;
    if (holds(entry.nFeatureID)) return true;
  }
  if (named) return false;
  for (const CommandRight& row : kCommandRights) {
    // A kFunction row would lead straight back here without end, so it is skipped. 208 finds the
    // row of 33290 and asks for the system group; 204 has only a kFunction row and ends up open.
    if (row.functionId == functionId && row.kind != K::kFunction) return IsRowPermitted(row, holds);
  }
  return true;
}

bool IsRowPermitted(const CommandRight& row, const FeatureCheck& holds) {
  switch (row.kind) {
    case K::kFeature:
      return holds(row.featureId);
    case K::kFunction:
      return IsFunctionHeld(row.functionId, holds);
    case K::kSystemGroup:
      return HoldsSystemGroup(holds);
  }
  return false;
}

}  // namespace

const CommandRight* FindCommandRight(UINT command) {
  for (const CommandRight& row : kCommandRights) {
    if (row.command == command) return &row;
  }
  return nullptr;
}

int FunctionOfCommand(UINT command) {
  const CommandRight* row = FindCommandRight(command);
  return row ? row->functionId : 0;
}

// Without a row the answer is yes, so a new command that needs a right must get one in
// kCommandRights. 33338 has a kFunction row for 217, which page 11 opens, so holds(11) decides.
bool IsCommandPermitted(UINT command, const FeatureCheck& holds) {
  const CommandRight* row = FindCommandRight(command);
  return !row || IsRowPermitted(*row, holds);
}

// Before the context has its rights check, functions with a page are refused, while those with
// neither a page nor a restricting row still pass.
bool IsFunctionPermitted(int nFunctionId) { return IsFunctionHeld(nFunctionId, NavHasPermission); }

bool IsFunctionDutyPermitted(int nFunctionId) {
  if (nFunctionId != kGlobalConfigFunction) return true;
  const NavigationContext& context = GetNavigationContext();
  // With no duty service the answer is no; otherwise the duty text must equal kGlobalConfigDuty
  // exactly.
  return context.userDuty && context.userDuty() == CString(kGlobalConfigDuty);
}

// target is written only when both lookups succeed, so it holds nothing new after FALSE. A record
// whose feature id names a group fails too, as only items are searched.
BOOL LookupNavigationTarget(const CDBNavigationInfoList& navigation, UINT nMenuId, CNavigationTarget& target) {
  const CDBNavigationInfoData* record = navigation.FindShownById(static_cast<int>(nMenuId));
  if (!record) return FALSE;
  const NavigationEntry* entry = FindNavigationItem(GetNavigationEntries(), record->nFeatureID);
  if (!entry) return FALSE;
  target.nFeatureID = entry->nFeatureID;
  target.nKind = entry->nKind;
  target.nFunctionID = static_cast<UINT>(entry->nFunctionID);
  // The extra still belongs to the table, so the receiver must not free it and has to cast it back
  // to the type MakeExtra stored. Feature 12 gives function 43 and a pointer to the int 2; 0 means
  // no extra.
  target.lExtra = reinterpret_cast<LPARAM>(entry->pExtra);
  return TRUE;
}
