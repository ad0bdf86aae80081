// A second copy of the same program hands over to the first; another program file does not.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "SingleInstance.h"
#include "WaitUntil.h"

using loom::testing::CoreApplication;
using loom::win::SingleInstanceGuard;

namespace {

TEST(SingleInstance, SecondCopyBringsTheFirstToTheFront) {
  CoreApplication();
  QTemporaryDir dir;
  const CString folder(dir.path().toStdString());
  SingleInstanceGuard first(CString("Loomdesk"), CString("/opt/a/Loomdesk"), folder);
  int activations = 0;
  ASSERT_TRUE(first.Acquire());
  first.SetOnActivate([&] { ++activations; });

  SingleInstanceGuard second(CString("Loomdesk"), CString("/opt/a/Loomdesk"), folder);
  EXPECT_FALSE(second.Acquire());
  EXPECT_TRUE(second.BringRunningToFront());
  EXPECT_TRUE(loom::testing::WaitUntil([&] { return activations > 0; }));
  EXPECT_EQ(activations, 1);

  // A copy installed elsewhere runs alongside.
  SingleInstanceGuard elsewhere(CString("Loomdesk"), CString("/opt/b/Loomdesk"), folder);
  EXPECT_TRUE(elsewhere.Acquire());
}

TEST(SingleInstance, LockIsFreeAgainWhenTheFirstEnds) {
  CoreApplication();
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
