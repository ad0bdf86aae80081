// The production progress page (生产进度图表): its chart of the processes and its grid of one
// process's rows.
#pragma once

// Makes the area's page classes available to the page factory.
void RegisterProgressReportPages();
