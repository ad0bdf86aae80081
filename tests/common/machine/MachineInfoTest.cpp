/*
 * Checks the shape of what the machine queries return: an address inet_pton can parse, and an id
 * that a second call repeats exactly.
 */
#include "MachineInfo.h"

#include <arpa/inet.h>

#include <gtest/gtest.h>

namespace {

TEST(MachineInfoTest, LocalIpIsAnIpv4Address) {
  const CString ip = GetLocalIp();
  in_addr address{};
  EXPECT_EQ(inet_pton(AF_INET, ip.ToUtf8().c_str(), &address), 1) << ip;
}

TEST(MachineInfoTest, CpuIdIsSixteenUpperCaseHexDigitsAndStable) {
  const CString id = GetCpuId();
  EXPECT_EQ(id.GetLength(), 16) << id;
  EXPECT_EQ(id.SpanIncluding(u"0123456789ABCDEF"), id);
  EXPECT_EQ(GetCpuId(), id);
}

}  // namespace
