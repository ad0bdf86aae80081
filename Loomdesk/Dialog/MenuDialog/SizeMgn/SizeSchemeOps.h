// The scheme operations both size dialogs run over their own state.
#pragma once

#include "SizeChart.h"

// Posts the new parts (nothing when there are none); a failure shows the
// message as a red tip and gives FALSE. Sent parts leave the new-part list, so
// a second save does not send them again.
BOOL InsertNewParts(SizeChartState& state, const CString& failureMessage);
// Sends the part numbers the shared part list does not hold and tells the
// outcome; refreshes the shared list when parts were added or numbers changed.
void UpdatePartSort(SizeChartState& state);
