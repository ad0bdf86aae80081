// Send/receive record ids above 2^31 from here on: loomserve's history seed takes its next
// record id from the base (one order "<prefix>01" of one ticket sent and received by the worker
// at the process, which the caller's checks leave aside).
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "HttpHelpers.h"
#include "StandardResult.h"

inline constexpr long long kTransIdsAbove32Bits = (1LL << 32) + 17;

inline void RaiseTransRecordIds(const CString& prefix, const CString& process, const CString& worker,
                                long long base = kTransIdsAbove32Bits) {
  CString idBase;
  idBase.Format(u"%lld", base);
  std::unique_ptr<CStandardResult> made(
      HttpGetResult(u"/basic/test/trans/history",
                    HttpQueryParam(u"prefix", prefix) + HttpQueryParam(u"orders", 1) + HttpQueryParam(u"tickets", 1) +
                        HttpQueryParam(u"processes", process) + HttpQueryParam(u"workers", worker) +
                        HttpQueryParam(u"idBase", idBase),
                    FALSE, u""));
  ASSERT_TRUE(made && made->IsSuccess()) << (made ? made->mesg.ToUtf8() : std::string("no reply"));
}
