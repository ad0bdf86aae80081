// The owner of a tool window: made on first need, its window on the first show, made anew once
// its window is gone, not kept when its window could not be made, released on demand; its window
// can be made without showing it, to be filled first.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "ToolWindowOwner.h"
#include "Wnd.h"

namespace {

// Runs CToolWindowOwner against fakes that count what happens to them. Each fake object and its
// window hold a reference to one Events record, where they note being made, created, shown,
// destroyed and deleted. A row of the table is a string of one-letter steps played against a fresh
// owner; the results and counters are then compared with the row. Numbers listed in failing make
// CreateWnd fail for just those objects, which shows whether the owner drops them.
struct Events {
  int made = 0, created = 0, destroyed = 0, deleted = 0;
  std::vector<int> shows;
  std::set<int> failing;  // objects (by number) whose window cannot be made
  CWnd* parent = nullptr;
};

// Stands in for a window; a null m_hWnd means that it does not exist.
class CFakeWnd {
 public:
  explicit CFakeWnd(Events& events) : m_events(events) {}
  HWND GetSafeHwnd() const { return m_hWnd; }
  BOOL ShowWindow(int nCmdShow) {
    m_events.shows.push_back(nCmdShow);
    return TRUE;
  }
  BOOL DestroyWindow() {
    // Only a live handle counts, so "gr" expects 0 destroyed whether or not the owner calls this
    // on an object without a window.
    if (m_hWnd) ++m_events.destroyed;
    m_hWnd = nullptr;
    return TRUE;
  }
  HWND m_hWnd = nullptr;

 private:
  Events& m_events;
};

class CFakeToolWindow {
 public:
  // The number is taken after the increment, so objects count from 1 and 0 is free to mean no
  // object.
  explicit CFakeToolWindow(Events& events) : m_events(events), m_number(++events.made), m_wnd(events) {}
  // Does not count a destroyed window, so the 1 expected for "sr" must come from the owner calling
  // DestroyWindow itself.
  ~CFakeToolWindow() { ++m_events.deleted; }
  CFakeWnd& Wnd() { return m_wnd; }
  BOOL CreateWnd(CWnd* parent) {
    // Noted before the failure check, since the parent is also compared in rows whose creation
    // fails.
    m_events.parent = parent;
    if (m_events.failing.count(m_number)) return FALSE;
    ++m_events.created;
    // Numbers start at 1, so the handle is never null.
    m_wnd.m_hWnd = HandleFromValue<HWND>(static_cast<std::uintptr_t>(m_number));
    return TRUE;
  }
  int Number() const { return m_number; }

 private:
  Events& m_events;
  int m_number;
  CFakeWnd m_wnd;
};

// s: show, h: hide, w: with its window (not shown), g: get, x: the window destroyed from outside
// (its parent went), r: release.
struct Case {
  const char* name;
  const char* steps;
  std::set<int> failing;
  const char* results;  // of each show, hide and with-window, T or F
  int made, created, destroyed, deleted;
  int current;  // the object's number, 0 for none
  bool windowExists;
  std::vector<int> shows;
};

TEST(ToolWindowOwner, MakesOnFirstNeedRemakesWhatIsGoneAndKeepsNoFailedWindow) {
  // In "sxs" the second show finds object 1 without its window, deletes it and makes object 2: two
  // made, two created, one destroyed, one deleted. In "sxh" the hide leaves object 1 held, so
  // nothing is deleted.
  const Case cases[] = {
      {"the first show makes the object and its window", "s", {}, "T", 1, 1, 0, 0, 1, true, {SW_SHOW}},
      {"later shows and hides reuse them", "shs", {}, "TTT", 1, 1, 0, 0, 1, true, {SW_SHOW, SW_HIDE, SW_SHOW}},
      {"a hide before any show makes nothing", "h", {}, "T", 0, 0, 0, 0, 0, false, {}},
      {"an object made before its window gets the window", "gs", {}, "T", 1, 1, 0, 0, 1, true, {SW_SHOW}},
      {"a use before any window makes no window", "gg", {}, "", 1, 0, 0, 0, 1, false, {}},
      {"a destroyed window is made anew on the next show", "sxs", {}, "TT", 2, 2, 1, 1, 2, true, {SW_SHOW, SW_SHOW}},
      {"a destroyed window's object is made anew on the next use", "sxg", {}, "T", 2, 1, 1, 1, 2, false, {SW_SHOW}},
      {"a hide after the window was destroyed makes nothing", "sxh", {}, "TT", 1, 1, 1, 0, 1, false, {SW_SHOW}},
      {"a window that failed to make is not kept", "s", {1}, "F", 1, 0, 0, 1, 0, false, {}},
      {"the next show after a failure makes another", "ss", {1}, "FT", 2, 1, 0, 1, 2, true, {SW_SHOW}},
      {"release destroys the window and drops the object", "sr", {}, "T", 1, 1, 1, 1, 0, false, {SW_SHOW}},
      {"a show after release makes both anew", "srs", {}, "TT", 2, 2, 1, 1, 2, true, {SW_SHOW, SW_SHOW}},
      {"release of an object without window drops it", "gr", {}, "", 1, 0, 0, 1, 0, false, {}},
      {"a window made to be filled is not shown", "w", {}, "T", 1, 1, 0, 0, 1, true, {}},
      {"the show after it reuses that window", "wws", {}, "TTT", 1, 1, 0, 0, 1, true, {SW_SHOW}},
      {"a window gone is made anew to be filled", "swxw", {}, "TTT", 2, 2, 1, 1, 2, true, {SW_SHOW}},
      {"a window that failed to make is not kept to be filled", "ws", {1}, "FT", 2, 1, 0, 1, 2, true, {SW_SHOW}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the owner so that it outlives it: a fake still held at the end writes here
    // when deleted.
    Events events;
    events.failing = c.failing;
    ToolWindowMaker<CFakeToolWindow> maker;
    // maker is still empty here, so the owner has to read it when an object is needed, not copy it
    // now.
    CToolWindowOwner<CFakeToolWindow> owner("the fake window", maker);
    // Registered after the owner was made, as the page areas do.
    maker = [&events] { return std::make_unique<CFakeToolWindow>(events); };
    CWnd parent;
    std::string results;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 's':
          results += owner.Show(TRUE, &parent) ? 'T' : 'F';
          break;
        case 'h':
          results += owner.Show(FALSE, &parent) ? 'T' : 'F';
          break;
        case 'w':
          results += owner.WithWindow(&parent) ? 'T' : 'F';
          break;
        case 'g':
          ASSERT_NE(owner.Get(), nullptr);
          break;
        case 'x':
          // Current makes no object, so this step needs one already held; each row with an x has a
          // show before it.
          owner.Current()->Wnd().DestroyWindow();
          break;
        case 'r':
          owner.Release();
          break;
      }
    }
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(events.made, c.made);
    EXPECT_EQ(events.created, c.created);
    EXPECT_EQ(events.destroyed, c.destroyed);
    // Read while the owner is alive, so an object it still holds is not counted: "s" expects 0.
    EXPECT_EQ(events.deleted, c.deleted);
    EXPECT_EQ(owner.Current() ? owner.Current()->Number() : 0, c.current);
    // Existing asks for a live window, Current only for an object: after "sxh" Current gives
    // object 1 and Existing gives null.
    EXPECT_EQ(owner.Existing() != nullptr, c.windowExists);
    EXPECT_EQ(events.shows, c.shows);
    // Rows starting with h or g are left out because in "h", "gg" and "gr" no window is created
    // and parent stays null.
    if (*c.steps == 's' || *c.steps == 'w') {
      EXPECT_EQ(events.parent, &parent);
    }
  }
}

TEST(ToolWindowOwner, WithoutAMakerOrWithAMakerThatMakesNothingNothingIsShown) {
  const struct {
    const char* name;
    bool registered;
  } cases[] = {{"no maker", false}, {"a maker that makes nothing", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolWindowMaker<CFakeToolWindow> maker;
    // A maker is set but returns null, so the owner must check the result too.
    if (c.registered) maker = [] { return std::unique_ptr<CFakeToolWindow>(); };
    CToolWindowOwner<CFakeToolWindow> owner("the fake window", maker);
    EXPECT_FALSE(owner.Show(TRUE, nullptr));
    // Hiding what does not exist counts as done, hence TRUE where the show fails.
    EXPECT_TRUE(owner.Show(FALSE, nullptr));
    EXPECT_EQ(owner.WithWindow(nullptr), nullptr);
    EXPECT_EQ(owner.Get(), nullptr);
    EXPECT_EQ(owner.Existing(), nullptr);
  }
}

}  // namespace
