// The two-line header of a count grid panel: each group's caption on the first line over its
// fields' columns (the send/receive and the batch stock pages).
#pragma once

#include <vector>

#include "MultiCountGrid.h"

class CDlgBCGGrid;

// The panel's header items replaced by the groups; a field the panel lacks is left out, and a
// group without any of its fields gets no caption. Nothing when the panel has no such grid.
void ApplyCountHeaderGroups(CDlgBCGGrid* panel, const std::vector<CountHeaderGroup>& groups);
