// The factory's send/receive switches and weight-warning values that both
// multi-order pages follow, read from the global settings.
#pragma once

#include <memory>

#include "WeightTolerance.h"

class CDBGlobalSetList;

class CMultiDatasIns {
 public:
  // The one object of the program, made with the defaults on first use.
  static CMultiDatasIns* GetInstance();

  // Every field from one fetch of the global settings; a failed fetch keeps them.
  void LoadSwitches();
  // The fields from a list of settings (the later of two records of a name wins).
  void ApplySettings(const CDBGlobalSetList& settings);
  // The three weight-warning values again, each setting asked for by its name;
  // a value the service does not give reads 0.
  void ReloadWeightWarning();
  WeightWarningSettings WeightWarning() const { return {weightWarningType, weightWarningLimit, weightWarningEnforce}; }
  // Back to the defaults.
  void ResetToDefaults() { *this = CMultiDatasIns(); }

  int weightWarningType = 0;  // 0 percentage, 1 absolute weight
  double weightWarningLimit = 0.0;
  int weightWarningEnforce = 0;
  int duplicateTicketMode = 1;       // 0 a re-scan replaces, else refused
  int receiveOverSentMode = 0;       // 2 refused, 1 asked, else allowed
  int allowOverOrderTotal = 0;       // 0 refused, else asked
  int allowOverPreviousProcess = 1;  // 0 refused, else asked
};
