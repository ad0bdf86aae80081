// A second copy of the same program hands over to the first; another program file does not.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "SingleInstance.h"

using loom::win::SingleInstanceGuard;

namespace {

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "platform_win_app_test";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

TEST(SingleInstance, SecondCopyBringsTheFirstToTheFront) {
  App();
  QTemporaryDir dir;
  const CString folder(dir.path().toStdString());
  SingleInstanceGuard first(CString("Loomdesk"), CString("/opt/a/Loomdesk"), folder);
  int activations = 0;
  ASSERT_TRUE(first.Acquire());
  first.SetOnActivate([&] { ++activations; });

  SingleInstanceGuard second(CString("Loomdesk"), CString("/opt/a/Loomdesk"), folder);
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(second.BringRunningToFront());
  QElapsedTimer timer;
  timer.start();
  while (activations == 0 && timer.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(activations, 1);

  // A copy installed elsewhere runs alongside.
  SingleInstanceGuard elsewhere(CString("Loomdesk"), CString("/opt/b/Loomdesk"), folder);
  EXPECT_TRUE(elsewhere.Acquire());
}

TEST(SingleInstance, LockIsFreeAgainWhenTheFirstEnds) {
  App();
  QTemporaryDir dir;
  const CString folder(dir.path().toStdString());
  {
    SingleInstanceGuard first(CString("Loomdesk"), CString("/opt/c/Loomdesk"), folder);
    ASSERT_TRUE(first.Acquire());
  }
  SingleInstanceGuard next(CString("Loomdesk"), CString("/opt/c/Loomdesk"), folder);
  EXPECT_TRUE(next.Acquire());
  // Nobody else runs: nothing to bring to the front.
  SingleInstanceGuard lone(CString("Loomdesk"), CString("/opt/d/Loomdesk"), folder);
  EXPECT_FALSE(lone.BringRunningToFront());
}

}  // namespace
