// The table report of a grid: its shown columns with their widths, its rows, its statistics
// row last, the title and the column headers on every page, upright or landscape.
//
// Column set: root "GridDataSet", one child per column with the children "Name" (the column
// of the rows), optionally "Caption" (the header, else the name) and "Width" (pixels).
// Row set: root "GridDataSet", one child per row, a child per column named after it.
// Statistics set: root "GridStatisticSet", one row of the same kind.
#pragma once

#include <memory>

#include "ReportDataSet.h"
#include "ReportTemplate.h"

namespace loomreport {

inline constexpr const char16_t* kGridRowTable = u"GridRow";
inline constexpr const char16_t* kGridStatisticTable = u"GridStatistic";

// The template and, in data, the rows under kGridRowTable and the statistics under
// kGridStatisticTable; false with the reason when a set is not XML.
bool BuildGridReport(const QString& title, const QString& columns, const QString& rows, const QString& statistics,
                     bool landscape, std::shared_ptr<ReportTemplate>& layout, DataSet& data, QString* error);

}  // namespace loomreport
