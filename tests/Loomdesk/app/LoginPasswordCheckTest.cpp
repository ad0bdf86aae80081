// The login password's check: only the text kept verifies, exactly as typed; a change replaces
// it; nothing verifies before a login or after Clear; the object holds no readable password.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "LoginPasswordCheck.h"

namespace {

TEST(LoginPasswordCheckTest, OnlyTheKeptTextVerifiesExactly) {
  CLoginPasswordCheck check;
  EXPECT_FALSE(check.Verify(u""));  // before any login
  check.Set(u" Loom-Pass 1 ");
  struct Case {
    const char16_t* typed;
    BOOL verifies;
  } const cases[] = {
      {u" Loom-Pass 1 ", TRUE},
      {u"Loom-Pass 1", FALSE},
      {u" loom-pass 1 ", FALSE},
      {u" Loom-Pass 1  ", FALSE},
      {u"", FALSE},
      {u" Loom-Pass 2 ", FALSE},
  };
  for (const Case& c : cases) EXPECT_EQ(check.Verify(c.typed), c.verifies) << CString(c.typed).ToUtf8();
}

TEST(LoginPasswordCheckTest, ANewPasswordReplacesTheOldAndClearForgetsIt) {
  CLoginPasswordCheck check;
  check.Set(u"密码一");
  EXPECT_TRUE(check.Verify(u"密码一"));
  check.Set(u"second");
  EXPECT_FALSE(check.Verify(u"密码一"));
  EXPECT_TRUE(check.Verify(u"second"));
  check.Clear();
  EXPECT_FALSE(check.IsSet());
  EXPECT_FALSE(check.Verify(u"second"));
}

TEST(LoginPasswordCheckTest, TheObjectHoldsNeitherThePasswordNorTheSameBytesForTwoLogins) {
  const char password[] = "Visible-Secret-42";
  CLoginPasswordCheck first, second;
  first.Set(CString(password));
  second.Set(CString(password));
  const auto* bytes = reinterpret_cast<const unsigned char*>(&first);
  const auto* end = bytes + sizeof(first);
  EXPECT_EQ(std::search(bytes, end, password, password + std::strlen(password)), end);
  // A fresh salt for each login: the same password leaves different bytes.
  EXPECT_NE(std::memcmp(&first, &second, sizeof(first)), 0);
  EXPECT_TRUE(first.Verify(CString(password)));
  EXPECT_TRUE(second.Verify(CString(password)));
}

}  // namespace
