// A staff member added on the service and bound to one process, for tests that need staff of
// their own.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DBPersonInfo.h"
#include "DBUserBindProcess.h"

inline void AddBoundStaff(const CString& code, const CString& name, const CString& factoryCode, long long processId) {
  CDBPersonInfoData member;
  member.cUserID = code;
  member.cUserName = name;
  member.cUCode = factoryCode;
  ASSERT_TRUE(member.RequestAdd()) << code.ToUtf8();
  CDBPersonInfoData stored;
  stored.cUserID = code;
  ASSERT_TRUE(stored.RequestByUserId());
  CDBUserBindProcessList bindings;
  auto binding = std::make_unique<CDBUserBindProcessData>();
  binding->nProcessID = processId;
  bindings.AddTail(binding.release());
  ASSERT_EQ(bindings.RequestInsertBind(stored.ID), 1);
}
