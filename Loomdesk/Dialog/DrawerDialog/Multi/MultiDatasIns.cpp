/*
 * Keeps one shared set of switches and weight-warning values, filled from the global settings in
 * two ways. LoadSwitches fetches the whole list and hands it to ApplySettings, which matches
 * records by name and turns their text into numbers. ReloadWeightWarning asks for single values
 * and writes the three weight-warning fields alone, so the other switches stay as last loaded.
 */
#include "MultiDatasIns.h"
#include "GlobalSettingKeys.h"

#include <cstdlib>

#include "DBGlobalSet.h"

namespace {

// Leading blanks, an optional sign and the leading digits; 0 without digits.
int ReadInt(const CString& text) { return static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10)); }
double ReadReal(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }

}  // namespace

CMultiDatasIns* CMultiDatasIns::GetInstance() {
  static const std::shared_ptr<CMultiDatasIns> instance = std::make_shared<CMultiDatasIns>();
  return instance.get();
}

void CMultiDatasIns::LoadSwitches() {
  CDBGlobalSetList settings;
  if (!settings.RequestList(CString())) return;
  ApplySettings(settings);
}

void CMultiDatasIns::ApplySettings(const CDBGlobalSetList& settings) {
  // Both limits are held back until the loop ends, because the type record that chooses between
  // them may come later in the list. With ratio 5, value 0.3 and type 1 the limit becomes 0.3;
  // with type 0 it becomes 5.
  double percent = 0.0;
  double absolute = 0.0;
  const struct {
    const char16_t* name;
    int CMultiDatasIns::*field;
  } ints[] = {{globalkey::WeightWarningRight, &CMultiDatasIns::weightWarningEnforce},
              {globalkey::RepeatedCodeBehaviour, &CMultiDatasIns::duplicateTicketMode},
              {globalkey::ReceiveAboveSent, &CMultiDatasIns::receiveOverSentMode},
              {globalkey::TransceiveAboveOrderTotal, &CMultiDatasIns::allowOverOrderTotal},
              {globalkey::ReceiveAbovePreviousProcess, &CMultiDatasIns::allowOverPreviousProcess}};
  for (int i = 0; i < settings.GetCount(); ++i) {
    const CDBGlobalSetData* setting = settings.GetAtIndex(i);
    if (!setting) continue;
    const CString& name = setting->myName;
    if (name == globalkey::WeightWarningType) {
      weightWarningType = ReadInt(setting->myValue);
      if (weightWarningType < 0 || weightWarningType > 1) weightWarningType = 0;
    } else if (name == globalkey::WeightWarningRatio) {
      percent = ReadReal(setting->myValue);
    } else if (name == globalkey::WeightWarningValue) {
      absolute = ReadReal(setting->myValue);
    } else {
      // A name outside the table matches no entry, so unrelated settings pass without effect.
      for (const auto& entry : ints) {
        if (name == entry.name) this->*entry.field = ReadInt(setting->myValue);
      }
    }
  }
  weightWarningLimit = weightWarningType == 0 ? percent : absolute;
}

void CMultiDatasIns::ReloadWeightWarning() {
  const WeightWarningSettings settings =
      WeightWarningSettingsFromValues([](const CString& name) { return CDBGlobalSetData::RequestValue(name); });
  weightWarningType = settings.type;
  weightWarningLimit = settings.tolerance;
  weightWarningEnforce = settings.enforcement;
}
