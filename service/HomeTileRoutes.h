#pragma once
// The handlers of the process backlog, the production progress page and the yarn loss tiles, for
// the home tiles' route table (HomeTileHandlers.cpp).
namespace loomserve {

struct Context;
struct Reply;

namespace homepage {

// ProcessBacklogHandlers.cpp
Reply ProcessBacklog(Context& c);

// ProgressChartHandlers.cpp; the scanned grid and count read every order's cells and links afresh,
// for the tests.
Reply ProgressChart(Context& c);
Reply ProgressGridCount(Context& c);
Reply ProgressGrid(Context& c);
Reply TestProgressGridScannedCount(Context& c);
Reply TestProgressGridScanned(Context& c);

// LossRateHandlers.cpp
Reply WorkerAverageLoss(Context& c);
Reply OrderLoss(Context& c);
Reply WorkerImmediateLoss(Context& c);

}  // namespace homepage
}  // namespace loomserve
