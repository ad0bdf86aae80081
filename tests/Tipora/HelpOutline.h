// A tips tree as lines "page: item=tip item=tip", for comparing in tests.
#pragma once

#include <string>
#include <vector>

#include "HelpData.h"

// Pages and items come out in list order, so a comparison also checks order. Companions and tips
// after the first do not show, and a page without items gives just "1:".
inline std::vector<std::string> HelpOutline(const CHelpParentDataList& list) {
  std::vector<std::string> lines;
  // GetNext is called only to move pos on; it becomes null after the last page and ends the loop.
  for (POSITION pos = list.GetHeadPosition(); pos; list.GetNext(pos)) {
    const CHelpParentData* page = list.Page(pos);
    std::string line = page->m_strParentId.ToUtf8() + ":";
    for (POSITION at = page->m_listSubs.GetHeadPosition(); at; page->m_listSubs.GetNext(at)) {
      const CHelpSubData* item = page->m_listSubs.Item(at);
      line += " " + item->m_strSubId.ToUtf8() + "=" + item->FirstTip().ToUtf8();
    }
    lines.push_back(line);
  }
  return lines;
}
