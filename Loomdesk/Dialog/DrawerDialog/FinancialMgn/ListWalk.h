// Walking a record list in order. The lists are linked, so GetAtIndex walks from the head on
// every call; a loop over indexes is quadratic in the list's length.
#pragma once

#include "DataListMid.h"

// Each element of a list in order, with its index among the elements.
template <class Element, class List, class Fn>
void ForEachOf(const List& list, Fn fn) {
  int index = 0;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
    if (const auto* element = dynamic_cast<const Element*>(list.GetNext(pos))) fn(index++, *element);
}
