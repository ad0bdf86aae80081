// The registry of windows one page area opens for another: the opener of a request type gets the
// request and answers for the window; a type no area registered answers -1.
#include <gtest/gtest.h>

#include "PageHost.h"

namespace {

// Checks a registry that holds one opener per request type. RegisterAreaWindow stores the opener,
// and OpenAreaWindow passes it the parent and the request by reference and returns its answer.
// Registering nullptr removes the opener again.
struct PickWindow {
  static constexpr char kName[] = "pick";
  CString in;
  CString out;
};

struct OtherWindow {
  static constexpr char kName[] = "other";
  int calls = 0;
};

class AreaWindowsTest : public ::testing::Test {
 protected:
  // The registry outlives a single test, and an opener may have captured that test's locals by
  // reference, so both types are cleared.
  void TearDown() override {
    RegisterAreaWindow<PickWindow>(nullptr);
    RegisterAreaWindow<OtherWindow>(nullptr);
  }
};

TEST_F(AreaWindowsTest, TheRegisteredOpenerFillsTheRequestAndAnswers) {
  // Starts as a non-null marker that is never dereferenced, so finding null later proves the
  // opener received the parent.
  CWnd* seenParent = reinterpret_cast<CWnd*>(1);
  RegisterAreaWindow<PickWindow>([&](CWnd* parent, PickWindow& request) -> INT_PTR {
    seenParent = parent;
    request.out = request.in + u"-picked";
    return IDOK;
  });
  PickWindow request;
  request.in = u"A01";
  EXPECT_EQ(OpenAreaWindow(nullptr, request), IDOK);
  EXPECT_EQ(seenParent, nullptr);
  EXPECT_EQ(request.out, CString(u"A01-picked"));
}

TEST_F(AreaWindowsTest, AnUnregisteredOrRemovedWindowAnswersMinusOneAndLeavesTheRequest) {
  PickWindow request;
  request.in = u"A01";
  EXPECT_EQ(OpenAreaWindow(nullptr, request), -1);
  RegisterAreaWindow<PickWindow>([](CWnd*, PickWindow& r) -> INT_PTR {
    r.out = u"x";
    return IDOK;
  });
  RegisterAreaWindow<PickWindow>(nullptr);
  EXPECT_EQ(OpenAreaWindow(nullptr, request), -1);
  EXPECT_TRUE(request.out.IsEmpty());
}

TEST_F(AreaWindowsTest, EachRequestTypeReachesOnlyItsOwnOpener) {
  RegisterAreaWindow<OtherWindow>([](CWnd*, OtherWindow& r) -> INT_PTR {
    ++r.calls;
    return IDCANCEL;
  });
  PickWindow pick;
  EXPECT_EQ(OpenAreaWindow(nullptr, pick), -1);
  OtherWindow other;
  EXPECT_EQ(OpenAreaWindow(nullptr, other), IDCANCEL);
  EXPECT_EQ(other.calls, 1);
  // A later registration replaces the opener.
  RegisterAreaWindow<OtherWindow>([](CWnd*, OtherWindow& r) -> INT_PTR {
    r.calls += 10;
    return IDOK;
  });
  EXPECT_EQ(OpenAreaWindow(nullptr, other), IDOK);
  // 1 from the first opener plus 10 from the second; 12 would mean that both had run.
  EXPECT_EQ(other.calls, 11);
}

}  // namespace
