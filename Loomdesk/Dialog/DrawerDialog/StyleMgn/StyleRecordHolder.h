// A style of the library with the details the library page attaches to it: the record the cards
// draw from (the card reads the holder as its CDBStyleMgnRdData) and a list the holder owns.
#pragma once

#include <memory>

#include "DBStyleMgn.h"

class CStyleRecordHolder : public CDBStyleMgnRdData {
 public:
  CStyleRecordHolder() = default;
  // The record's fields and a copy of the other's details.
  void CopyHolder(const CStyleRecordHolder& other) {
    Copy(other);
    m_details.DeleteAll();
    for (int i = 0; i < other.m_details.GetCount(); ++i) {
      const CDBStyleMgnDetailData* detail = other.m_details.GetAtIndex(i);
      if (detail == nullptr) continue;
      auto copy = std::make_unique<CDBStyleMgnDetailData>();
      copy->Copy(*detail);
      m_details.AddTail(copy.release());
    }
  }

  CDBStyleMgnDeatilList m_details;
};
