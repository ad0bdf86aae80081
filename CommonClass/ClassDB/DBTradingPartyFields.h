// The fields of a trading party the factory keeps by code and name (suppliers,
// yarn customers): the same record, only the code and name fields are named
// after the party. A party is never deleted, only voided (bInvalid).
#pragma once

#define LOOM_TRADING_PARTY_FIELDS(F, CodeField, NameField) \
  F(long long, ID, 0)                                      \
  F(CString, CodeField, u"")                               \
  F(CString, NameField, u"")                               \
  F(CString, cPhone, u"")                                  \
  F(CString, cMemo, u"")                                   \
  F(double, fOpeningArrears, 0.0)                          \
  F(CString, cUCode, u"")                                  \
  F(int, bInvalid, 0)                                      \
  F(CString, cAddr, u"")                                   \
  F(CString, cType, u"")
