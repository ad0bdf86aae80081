// The records of a record list as a vector, for the print builders' loops.
#pragma once

#include <vector>

#include "DataListMid.h"

// The records of a list in list order, leaving out elements that are not of its class; one
// walk over the list, where GetAtIndex walks it from the head for every index.
template <class List>
std::vector<typename List::ElementClass*> ListRecords(const List& list) {
  std::vector<typename List::ElementClass*> records;
  records.reserve(static_cast<size_t>(list.GetCount()));
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    if (auto* record = dynamic_cast<typename List::ElementClass*>(list.GetNext(pos))) records.push_back(record);
  }
  return records;
}
