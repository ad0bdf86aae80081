#include "GlobalConfigCatalogue.h"

#include "DBGlobalSet.h"
#include "DBRequests.h"

namespace {

using C = GlobalConfigControl;

GlobalConfigDefault Switch(const char16_t* value) { return {4, value, TRUE}; }
GlobalConfigDefault Number(const char16_t* value) { return {0, value, TRUE}; }

std::vector<GlobalConfigEntry> MakeCatalogue() {
  return {
      {u"删除已打印牌仔", 4093, C::CheckOnWhen1, u"重新生成牌仔时，已打印的牌仔不允许修改", Switch(u"0")},
      {u"删除已收发牌仔", 4094, C::CheckOnWhen1, u"重新生成牌仔时，已收发的牌仔不允许修改", Switch(u"0")},
      {u"加工单需要审核", 4095, C::CheckOnWhen1, u"加工单需要审核", Switch(u"0")},
      {u"少于6件合并", 4172, C::CheckOnWhen1, u"少于6件合并", Switch(u"0")},
      {u"加工单自动完结",
       4227,
       C::Choice,
       u"加工单自动完结:",
       Switch(u"1"),
       {u"手动完结", u"按工序收发", u"按发货完成"},
       1},
      {u"允许当前工序收回超过发出件数",
       4460,
       C::Choice,
       u"当前工序收回件数超过发出件数时:",
       Switch(u"0"),
       {u"不处理", u"弹窗提醒", u"禁止收发"},
       0},
      {u"自动使用成品仓库管理", 4437, C::CheckOnWhen1, u"自动使用成品仓库管理", Switch(u"0")},
      {u"移动端显示独立配置", 4147, C::CheckOnUnless0, u"移动端显示独立配置", Switch(u"1")},
      {u"工序收发:当前工序收回件数超过上一工序允许收发", 4149, C::CheckOnWhen1,
       u"工序收发:当前工序收回件数超过上一工序允许收发", Switch(u"1")},
      {u"允许收发管理总件数超过发织单总件数", 4151, C::CheckOnWhen1, u"允许收发管理总件数超过发织单总件数",
       Switch(u"1")},
      {u"工序收发条码重复行为",
       4461,
       C::ChoiceOneWhen1,
       u"工序收发，条码重复时：",
       Switch(u"1"),
       {u"更新数据", u"禁止收发"},
       0},
      {u"批量收发分条码保存", 4462, C::CheckOnUnless0, u"批量收发分条码保存", Switch(u"1")},
      {u"首页显示收入支出图表", 4188, C::CheckOnUnless0, u"收入支出", Switch(u"1")},
      {u"首页显示加工单产量", 4185, C::CheckOnUnless0, u"加工单统计", Switch(u"1")},
      {u"首页显示加工单分析", 4186, C::CheckOnUnless0, u"工序统计", Switch(u"1")},
      {u"首页显示加工单列表", 4189, C::CheckOnUnless0, u"加工单列表", Switch(u"1")},
      {u"首页显示工人产量统计", 4187, C::CheckOnUnless0, u"工人产量统计", Switch(u"1")},
      {u"首页显示纱线损耗统计", 4190, C::CheckOnUnless0, u"纱线损耗统计", Switch(u"1")},
      {u"发货审核时自动生成发货结算单", 4439, C::CheckOnWhen1, u"发货审核时自动生成发货结算单", Switch(u"1")},
      {u"允许出库和领用超出纱线库存（根据色号和缸号）", 3019, C::CheckOnWhen1,
       u"允许出库和领用超出纱线库存（根据色号和缸号）", Switch(u"0")},
      {u"自动更新款式信息", 4438, C::CheckOnWhen1, u"自动更新款式信息", Switch(u"0")},
      {u"加工单批号自动流水号", 4571, C::CheckOnWhen1, u"启用加工单批号自动流水号", Switch(u"0")},
      {u"默认交期", 4137, C::Number, u"默认交期(天):", Number(u"0"), {}, 0, 2, 0},
      {u"距交期提醒", 4138, C::Number, u"距交货提醒(天):", Number(u"3"), {}, 0, 2, 0},
      {u"每包件数", 4171, C::Number, u"每包件数：", Number(u"10"), {}, 0, 4, 0},
      {u"打印牌仔每页包数", 4173, C::Number, u"牌仔打印包数/页：", Number(u"10"), {}, 0, 2, 0},
      {u"纱线用量计算类型", 0, C::None, u"", Number(u"0")},
      {u"纸筒重量", 4139, C::Number, u"纸筒重量：", Number(u"0"), {}, 0, 10, 4},
      {u"(扫码)前道工序未收回时",
       4463,
       C::Choice,
       u"（扫码）前道工序未收回时：",
       Number(u"0"),
       {u"禁止收发", u"允许收发"},
       0},
  };
}

}  // namespace

const std::vector<GlobalConfigEntry>& GlobalConfigCatalogue() {
  static const std::vector<GlobalConfigEntry> catalogue = MakeCatalogue();
  return catalogue;
}

const GlobalConfigEntry* FindGlobalConfigEntry(const CString& name) {
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue())
    if (name == entry.szName) return &entry;
  return nullptr;
}

CString GlobalConfigEmptyValue(int nKind) {
  switch (nKind) {
    case 1:
      return CString();
    case 3:
      return u"RGB(255,255,255)";
    default:
      return u"0";
  }
}

std::map<CString, GlobalConfigItem> BuildGlobalConfigItems(const CDBGlobalSetList& fetched) {
  std::map<CString, GlobalConfigItem> items;
  for (const GlobalConfigEntry& entry : GlobalConfigCatalogue()) {
    GlobalConfigItem item;
    item.strName = entry.szName;
    if (const CDBGlobalSetData* stored = fetched.FindByName(item.strName)) {
      item.ID = stored->ID;
      item.strValue = stored->myValue;
      item.strMemo = stored->myMemo;
    }
    if (item.strValue.IsEmpty())
      item.strValue = entry.def.bHasDefault ? entry.def.strDefault : GlobalConfigEmptyValue(entry.def.nKind);
    items.emplace(item.strName, std::move(item));
  }
  return items;
}

int GlobalConfigStateFromValue(const GlobalConfigEntry& entry, const CString& value) {
  switch (entry.control) {
    case C::CheckOnWhen1:
      return value == u"1" ? 1 : 0;
    case C::CheckOnUnless0:
      return value == u"0" ? 0 : 1;
    case C::ChoiceOneWhen1:
      return value == u"1" ? 1 : 0;
    case C::Choice: {
      const int index = DBLeadingInt(value);
      return index >= 0 && index < static_cast<int>(entry.choices.size()) ? index : entry.nFallbackChoice;
    }
    default:
      return 0;
  }
}

CString GlobalConfigValueFromState(const GlobalConfigEntry& entry, int state) {
  if (entry.control == C::CheckOnWhen1 || entry.control == C::CheckOnUnless0) return state == 1 ? u"1" : u"0";
  CString text;
  text.Format(u"%d", state);
  return text;
}
