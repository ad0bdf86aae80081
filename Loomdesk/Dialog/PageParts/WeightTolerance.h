// The weight-warning rule of the send/receive pages: the weight per piece handed
// in against the expected one, within the factory's (or the order's) tolerance.
// One rule for both pages; the page variant changes what an actual weight of 0
// means and how a refusal is announced.
#pragma once

#include <functional>

#include "CString.h"
#include "WinTypes.h"

class CDBWeavingOrderBase;
class CDBGlobalSetList;
class CWnd;

struct WeightWarningSettings {
  int type = 0;            // 0 a percentage of the reference, else an absolute weight (kg)
  double tolerance = 0.0;  // 0: no check
  int enforcement = 0;     // 0 the user may go on, else refused
};

// The order's own settings when its fWeightSingleEnable is 1, else the global ones.
WeightWarningSettings WeightWarningSettingsFor(const CDBWeavingOrderBase& base, const WeightWarningSettings& global);
// The four global settings read by name through `value` (empty when missing).
WeightWarningSettings WeightWarningSettingsFromValues(const std::function<CString(const CString&)>& value);

enum class WeightCheckPage {
  Multi,          // an actual weight of 0 passes; a refusal speaks 超重 or 重量不足
  SingleProcess,  // an actual weight of 0 is a 100 % deviation; a refusal plays the fail sound
};

// Whether the actual weight lies within the tolerance: weights compared in whole
// 0.0001 kg, percentages rounded to 0.000001.
bool WeightWithinTolerance(double actual, double reference, const WeightWarningSettings& settings,
                           WeightCheckPage page);

struct WeightCheckHooks {
  std::function<void(const CString&)> speak;  // the multi page's voice
  std::function<void()> playFail;             // the single-process page's sound, while sounds are on
  // The message box (text, caption, MB_ style) -> the answer; the program's box when empty.
  std::function<int(const CString&, const CString&, UINT)> messageBox;
  CWnd* owner = nullptr;
};

// TRUE when the send/receive may go on: within the tolerance, or the user said
// Yes to the warning; FALSE after the refusal box or the user's No.
BOOL CheckWeightTolerance(double actual, double reference, const WeightWarningSettings& settings, WeightCheckPage page,
                          const WeightCheckHooks& hooks);

// The fail sound of the single-process page under the installation folder.
CString WeightFailSoundPath();
