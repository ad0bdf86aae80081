// Which key messages count as Enter in a box.
#include "EnterKey.h"

#include <gtest/gtest.h>

namespace {

// A box standing for a made window (or, with a null handle, one not made yet).
class BoxOfHandle : public CWnd {
 public:
  explicit BoxOfHandle(HWND handle) { m_hWnd = handle; }
  ~BoxOfHandle() override { m_hWnd = nullptr; }
};

HWND Handle(std::uintptr_t value) { return reinterpret_cast<HWND>(value); }

TEST(EnterKeyTest, OnlyAKeyDownOfEnterAimedAtAMadeBoxCounts) {
  const struct {
    const char* name;
    UINT message;
    WPARAM key;
    HWND target;
    HWND box;
    bool enter;
  } cases[] = {
      {"Enter in the box", WM_KEYDOWN, VK_RETURN, Handle(0x10), Handle(0x10), true},
      {"Enter in another window", WM_KEYDOWN, VK_RETURN, Handle(0x20), Handle(0x10), false},
      {"another key in the box", WM_KEYDOWN, VK_TAB, Handle(0x10), Handle(0x10), false},
      {"Enter released in the box", WM_KEYUP, VK_RETURN, Handle(0x10), Handle(0x10), false},
      {"a message to no window while the box is not made", WM_KEYDOWN, VK_RETURN, nullptr, nullptr, false},
  };
  for (const auto& c : cases) {
    const BoxOfHandle box(c.box);
    MSG msg{};
    msg.hwnd = c.target;
    msg.message = c.message;
    msg.wParam = c.key;
    EXPECT_EQ(IsEnterIn(&msg, box), c.enter) << c.name;
  }
  EXPECT_FALSE(IsEnterIn(nullptr, BoxOfHandle(Handle(0x10)))) << "no message";
}

}  // namespace
