// Walking a record list in order. The lists are linked, so GetAtIndex walks from the head on
// every call; a loop over indexes is quadratic in the list's length.
#pragma once

#include <vector>

#include "DataListMid.h"

// Each element of a list in order, with its index among the elements.
template <class Element, class List, class Fn>
void ForEachOf(const List& list, Fn fn) {
  int index = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* element = dynamic_cast<const Element*>(list.GetNext(pos))) fn(index++, *element);
}

// The lines of the list in order, whose texts the caller may take.
template <class Line, class List>
std::vector<Line*> LinesOf(List& lines) {
  std::vector<Line*> all;
  all.reserve(static_cast<std::size_t>(lines.GetCount()));
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;)
    if (auto* line = dynamic_cast<Line*>(lines.GetNext(pos))) all.push_back(line);
  return all;
}
