/*
 * Decides whether a weight handed in may pass. The settings come from the order or from named
 * global values, and the comparison runs on whole numbers so that binary fractions cannot tip a
 * borderline weight. CheckWeightTolerance asks WeightWithinTolerance first and shows a box when
 * that fails.
 */
#include "WeightTolerance.h"
#include "GlobalSettingKeys.h"

#include <cmath>
#include <cstdlib>

#include "AppHelpers.h"
#include "DBWeavingOrderColorScale.h"
#include "Decimal.h"
#include "PageHost.h"

namespace {

// Empty or non-numeric text gives 0, so missing settings end up as percentage type, tolerance 0
// and no check.
int ReadInt(const CString& text) { return static_cast<int>(std::strtol(text.ToUtf8().c_str(), nullptr, 10)); }
double ReadReal(const CString& text) { return std::strtod(text.ToUtf8().c_str(), nullptr); }

constexpr long long kMicro = 1000000;

}  // namespace

WeightWarningSettings WeightWarningSettingsFor(const CDBWeavingOrderBase& base, const WeightWarningSettings& global) {
  if (base.fWeightSingleEnable != 1) return global;
  WeightWarningSettings own;
  own.type = base.fWeightWarningFlag;
  own.enforcement = base.fWeightWarningEanble;
  own.tolerance = own.type == 0 ? base.fWeightWarningPecent : base.fWeightWarning;
  return own;
}

WeightWarningSettings WeightWarningSettingsFromValues(const std::function<CString(const CString&)>& value) {
  WeightWarningSettings settings;
  settings.type = ReadInt(value(globalkey::WeightWarningType));
  // Brought into range before the tolerance is picked, since the type selects which of the two
  // values applies.
  if (settings.type < 0 || settings.type > 1) settings.type = 0;
  const double percent = ReadReal(value(globalkey::WeightWarningRatio));
  const double absolute = ReadReal(value(globalkey::WeightWarningValue));
  settings.tolerance = settings.type == 0 ? percent : absolute;
  settings.enforcement = ReadInt(value(globalkey::WeightWarningRight));
  return settings;
}

bool WeightWithinTolerance(double actual, double reference, const WeightWarningSettings& settings,
                           WeightCheckPage page) {
  // A tolerance that rounds to 0 millionths turns the check off, before any weight is looked at.
  const long long tolerance = std::llround(settings.tolerance * kMicro);
  if (tolerance == 0) return true;
  const long long a = ToWeightUnits(actual);
  const long long r = ToWeightUnits(reference);
  long long deviation = 0;  // in millionths of a percent or of a kg
  if (settings.type == 0) {
    // No percentage can be formed of a zero reference, so it passes; this also keeps the division
    // below from dividing by 0.
    if (r == 0) return true;
    if (page == WeightCheckPage::Multi && a == 0) return true;
    // |a - r| * 100 / r percent, rounded to 0.000001.
    const long long numerator = std::llabs(a - r) * 100 * kMicro;
    // Adding half the divisor rounds to the nearest for a positive reference. 2.1 kg against 2 kg
    // is 21000 against 20000 units: 1000 * 100 * 1000000 / 20000 = 5000000, which is 5 %.
    deviation = (numerator + r / 2) / r;
  } else {
    deviation = std::llabs(a - r) * (kMicro / kWeightUnitsPerKg);
  }
  // Not above 0.00001 beyond the tolerance.
  return deviation - tolerance <= 10;
}

BOOL CheckWeightTolerance(double actual, double reference, const WeightWarningSettings& settings, WeightCheckPage page,
                          const WeightCheckHooks& hooks) {
  if (WeightWithinTolerance(actual, reference, settings, page)) return TRUE;
  const auto box = [&](const CString& text, const CString& caption, UINT type) {
    return hooks.messageBox ? hooks.messageBox(text, caption, type)
                            : ShowMessageBoxFor(hooks.owner, text, caption, type);
  };
  if (settings.enforcement != 0) {
    // The announcement comes before the box, because the box returns only once it has been
    // answered.
    if (page == WeightCheckPage::Multi) {
      if (hooks.speak) hooks.speak(ToWeightUnits(actual) > ToWeightUnits(reference) ? u"超重" : u"重量不足");
    } else if (hooks.playFail) {
      hooks.playFail();
    }
    box(u"收发重量误差超过最大值，收发失败！", u"错误", MB_OK | MB_ICONERROR);
    return FALSE;
  }
  return box(u"收发重量误差超过最大值，继续收发？", u"警告", MB_YESNO | MB_ICONQUESTION) == IDYES ? TRUE : FALSE;
}

CString WeightFailSoundPath() { return PageHost().m_strDataRoot + u"\\运行库\\订单模块\\res\\Audio\\Fail.wav"; }
