/*
 * Keeps one fixed table of settings and the conversions around it, with no window or service call.
 * BuildGlobalConfigItems walks the table rather than the fetched list, so a fetched setting the
 * table lacks is left out, and a missing or empty one still gets a value.
 * GlobalConfigStateFromValue and GlobalConfigValueFromState then choose the conversion by the
 * entry's control kind, which must suit the texts already stored under that name.
 */
#include "GlobalConfigCatalogue.h"
#include "GlobalSettingKeys.h"

#include "DBGlobalSet.h"
#include "DBRequests.h"

namespace {

using C = GlobalConfigControl;

// Both helpers set bHasDefault, so for each entry of the table the text given here replaces an
// empty value, and GlobalConfigEmptyValue is not asked.
GlobalConfigDefault Switch(const char16_t* value) { return {4, value, TRUE}; }
GlobalConfigDefault Number(const char16_t* value) { return {0, value, TRUE}; }

// The position of a text in the choices is the number that gets stored, so inserting or reordering
// choices changes the meaning of saved values. Trailing fields may be left out and then keep the
// defaults of GlobalConfigEntry.
std::vector<GlobalConfigEntry> MakeCatalogue() {
  return {
      {globalkey::DeletePrintedTickets, 4093, C::CheckOnWhen1, u"重新生成牌仔时，已打印的牌仔不允许修改", Switch(u"0")},
      {globalkey::DeleteTransceivedTickets, 4094, C::CheckOnWhen1, u"重新生成牌仔时，已收发的牌仔不允许修改",
       Switch(u"0")},
      {globalkey::OrderNeedsApproval, 4095, C::CheckOnWhen1, globalkey::OrderNeedsApproval, Switch(u"0")},
      {globalkey::MergeBelowSixPieces, 4172, C::CheckOnWhen1, globalkey::MergeBelowSixPieces, Switch(u"0")},
      {globalkey::OrderAutoFinish,
       4227,
       C::Choice,
       u"加工单自动完结:",
       Switch(u"1"),
       {u"手动完结", u"按工序收发", u"按发货完成"},
       1},
      {globalkey::ReceiveAboveSent,
       4460,
       C::Choice,
       u"当前工序收回件数超过发出件数时:",
       Switch(u"0"),
       {u"不处理", u"弹窗提醒", u"禁止收发"},
       0},
      {globalkey::AutoFinishedGoodsStock, 4437, C::CheckOnWhen1, globalkey::AutoFinishedGoodsStock, Switch(u"0")},
      {globalkey::MobileOwnLayout, 4147, C::CheckOnUnless0, globalkey::MobileOwnLayout, Switch(u"1")},
      {globalkey::ReceiveAbovePreviousProcess, 4149, C::CheckOnWhen1, globalkey::ReceiveAbovePreviousProcess,
       Switch(u"1")},
      {globalkey::TransceiveAboveOrderTotal, 4151, C::CheckOnWhen1, globalkey::TransceiveAboveOrderTotal, Switch(u"1")},
      {globalkey::RepeatedCodeBehaviour,
       4461,
       C::ChoiceOneWhen1,
       u"工序收发，条码重复时：",
       Switch(u"1"),
       {u"更新数据", u"禁止收发"},
       0},
      {globalkey::BatchSaveByCode, 4462, C::CheckOnUnless0, globalkey::BatchSaveByCode, Switch(u"1")},
      {globalkey::HomeIncomeChart, 4188, C::CheckOnUnless0, u"收入支出", Switch(u"1")},
      {globalkey::HomeOrderOutput, 4185, C::CheckOnUnless0, u"加工单统计", Switch(u"1")},
      {globalkey::HomeOrderAnalysis, 4186, C::CheckOnUnless0, u"工序统计", Switch(u"1")},
      {globalkey::HomeOrderList, 4189, C::CheckOnUnless0, u"加工单列表", Switch(u"1")},
      {globalkey::HomeWorkerOutput, 4187, C::CheckOnUnless0, u"工人产量统计", Switch(u"1")},
      {globalkey::HomeYarnLoss, 4190, C::CheckOnUnless0, u"纱线损耗统计", Switch(u"1")},
      {globalkey::ShipmentSettlementOnApproval, 4439, C::CheckOnWhen1, globalkey::ShipmentSettlementOnApproval,
       Switch(u"1")},
      {globalkey::YarnOverStock, 3019, C::CheckOnWhen1, globalkey::YarnOverStock, Switch(u"0")},
      {globalkey::AutoUpdateStyleInfo, 4438, C::CheckOnWhen1, globalkey::AutoUpdateStyleInfo, Switch(u"0")},
      {globalkey::OrderBatchSerialNumber, 4571, C::CheckOnWhen1, u"启用加工单批号自动流水号", Switch(u"0")},
      {globalkey::DefaultDeliveryDays, 4137, C::Number, u"默认交期(天):", Number(u"0"), {}, 0, 2, 0},
      {globalkey::DeliveryReminderDays, 4138, C::Number, u"距交货提醒(天):", Number(u"3"), {}, 0, 2, 0},
      {globalkey::PiecesPerBundle, 4171, C::Number, u"每包件数：", Number(u"10"), {}, 0, 4, 0},
      {globalkey::BundlesPerTicketPage, 4173, C::Number, u"牌仔打印包数/页：", Number(u"10"), {}, 0, 2, 0},
      {globalkey::YarnUsageCalculation, 0, C::None, u"", Number(u"0")},
      {globalkey::TubeWeight, 4139, C::Number, u"纸筒重量：", Number(u"0"), {}, 0, 10, 4},
      {globalkey::ScanPreviousNotReceived,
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
  // Built on the first call and not changed afterwards, so entry pointers from
  // FindGlobalConfigEntry stay valid while the program runs.
  static const std::vector<GlobalConfigEntry> catalogue = MakeCatalogue();
  return catalogue;
}

// Compares the exact name; a name outside the table gives nullptr, which the caller has to test.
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
    // An empty stored text counts as no value but keeps its ID and memo: a stored PiecesPerBundle
    // with empty text becomes "10" under its old ID.
    if (item.strValue.IsEmpty())
      item.strValue = entry.def.bHasDefault ? entry.def.strDefault : GlobalConfigEmptyValue(entry.def.nKind);
    // The pair copies its key from strName before it takes the item over, so the move does not
    // empty the key.
    items.emplace(item.strName, std::move(item));
  }
  return items;
}

int GlobalConfigStateFromValue(const GlobalConfigEntry& entry, const CString& value) {
  switch (entry.control) {
    case C::CheckOnWhen1:
      return value == u"1" ? 1 : 0;
    case C::CheckOnUnless0:
      // Anything but "0" switches the box on, even a text that is not a number.
      return value == u"0" ? 0 : 1;
    case C::ChoiceOneWhen1:
      return value == u"1" ? 1 : 0;
    case C::Choice: {
      const int index = DBLeadingInt(value);
      // OrderAutoFinish has three choices and fallback 1: index 2 is kept, while 3 lies outside
      // and gives 1.
      return index >= 0 && index < static_cast<int>(entry.choices.size()) ? index : entry.nFallbackChoice;
    }
    default:
      return 0;
  }
}

CString GlobalConfigValueFromState(const GlobalConfigEntry& entry, int state) {
  // A check state other than 1 is written as "0", so the third state of a check box cannot reach
  // the stored value.
  if (entry.control == C::CheckOnWhen1 || entry.control == C::CheckOnUnless0) return state == 1 ? u"1" : u"0";
  CString text;
  text.Format(u"%d", state);
  return text;
}
