/*
 * Merges two trees into a third: the second is copied whole, then the first adds the pages and
 * items it lacks and replaces tips that are shorter than its own. The inputs stay unchanged,
 * provided the output is a different list, since copying empties it first.
 */
#include "HelpMerge.h"

#include <memory>
#include <utility>
#include <vector>

#include "HelpData.h"

namespace {

// A page of the second file with the items it had there.
struct SecondPage {
  // The output list owns the page and its items; these pointers stay good because the merge
  // deletes neither.
  CHelpParentData* page;
  std::vector<CHelpSubData*> items;
};

}  // namespace

int MergeHelpLists(const CHelpParentDataList* first, const CHelpParentDataList* second, CHelpParentDataList* out) {
  if (!second || !out) return 0;
  CopyHelpParentDataList(*second, *out);
  if (!first) return 1;
  // Only what came from the second file is matched: pages and items added below are not.
  std::vector<SecondPage> secondPages;
  for (POSITION pos = out->GetHeadPosition(); pos; out->GetNext(pos)) {
    SecondPage entry{out->Page(pos), {}};
    for (POSITION at = entry.page->m_listSubs.GetHeadPosition(); at; entry.page->m_listSubs.GetNext(at))
      entry.items.push_back(entry.page->m_listSubs.Item(at));
    secondPages.push_back(std::move(entry));
  }
  for (POSITION pos = first->GetHeadPosition(); pos; first->GetNext(pos)) {
    const CHelpParentData& page = *first->Page(pos);
    SecondPage* match = nullptr;
    for (SecondPage& candidate : secondPages) {
      if (candidate.page->m_strParentId == page.m_strParentId) {
        match = &candidate;
        break;
      }
    }
    if (!match) {
      // Pages A and B missing from a second file that holds C give B, A, C.
      AddHelpParentCopyAtHead(*out, page);
      continue;
    }
    for (POSITION at = page.m_listSubs.GetHeadPosition(); at; page.m_listSubs.GetNext(at)) {
      const CHelpSubData& item = *page.m_listSubs.Item(at);
      CHelpSubData* found = nullptr;
      for (CHelpSubData* candidate : match->items) {
        if (candidate->m_strSubId == item.m_strSubId) {
          found = candidate;
          break;
        }
      }
      if (!found) {
        AddHelpSubCopyAtHead(match->page->m_listSubs, item);
      } else if (found->FirstTip().GetLength() < item.FirstTip().GetLength()) {
        // A tip of 4 characters yields to one of 6, while equal lengths keep the second file's.
        // The companion texts stay as they were.
        found->m_listStep.RemoveAll();
        found->m_listStep.AddTail(item.FirstTip());
      }
    }
  }
  return 1;
}
