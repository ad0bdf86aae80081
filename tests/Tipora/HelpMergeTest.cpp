// Merging two tips trees.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HelpData.h"
#include "HelpMerge.h"
#include "HelpOutline.h"

namespace {

// "1: a=甲 b=乙" for a page "1" with items a and b.
void Build(CHelpParentDataList& list, const std::vector<std::string>& outline) {
  // Each line needs its colon: the text before it becomes the page id, the rest is cut into items
  // at blanks. Nothing looks for an earlier page of the same id, so a repeated id gives two pages,
  // which the "9:" case relies on.
  for (const std::string& line : outline) {
    auto page = std::make_unique<CHelpParentData>();
    const size_t colon = line.find(':');
    page->m_strParentId = CString::FromUtf8(line.substr(0, colon));
    size_t at = colon + 1;
    while (at < line.size()) {
      while (at < line.size() && line[at] == ' ') ++at;
      if (at >= line.size()) break;
      // find() gives npos for the last item, so min() puts its end at the line's length. In "1:
      // a=x b=y" the first item runs from 3 to 6 and the second from 7 to 10.
      const size_t end = std::min(line.find(' ', at), line.size());
      const std::string entry = line.substr(at, end - at);
      const size_t eq = entry.find('=');
      auto item = std::make_unique<CHelpSubData>();
      item->m_strSubId = CString::FromUtf8(entry.substr(0, eq));
      item->m_listExplain.AddTail(CString(u"注") + CString::FromUtf8(line.substr(0, colon)));
      // With "a=" nothing follows the equals sign, so the tip list stays without an entry instead
      // of holding one empty text.
      if (eq + 1 < entry.size()) item->m_listStep.AddTail(CString::FromUtf8(entry.substr(eq + 1)));
      // release() because the list keeps the bare pointer; the unique_ptr would otherwise delete
      // the item at the end of the pass.
      page->m_listSubs.AddTail(item.release());
      at = end;
    }
    list.AddTail(page.release());
  }
}

}  // namespace

TEST(HelpMerge, MergesPagesAndItemsAsTheTable) {
  struct Case {
    const char* name;
    std::vector<std::string> first, second, merged;
  };
  // Pages or items found only in the first tree go to the head one by one, which turns their order
  // round: 1 and 2 end up as 2, 1 before the second tree's 3. Matched ones keep the second tree's
  // place, so merging a file with itself changes no order.
  const std::vector<Case> cases = {
      {"pages only in the first come first, each at the head",
       {"1: a=x", "2: b=y"},
       {"3: c=z"},
       {"2: b=y", "1: a=x", "3: c=z"}},
      {"no common pages gives all of both", {"1: a=x"}, {"2: b=y", "3: c=z"}, {"1: a=x", "2: b=y", "3: c=z"}},
      {"items only in the first go to the head of the page", {"1: a=x b=y"}, {"1: c=z"}, {"1: b=y a=x c=z"}},
      {"the longer tip wins", {"1: a=长长的"}, {"1: a=短"}, {"1: a=长长的"}},
      {"a shorter tip keeps the second's", {"1: a=短"}, {"1: a=长长的"}, {"1: a=长长的"}},
      {"equal length keeps the second's", {"1: a=甲乙"}, {"1: a=丙丁"}, {"1: a=丙丁"}},
      {"an empty tip list counts as empty", {"1: a=有"}, {"1: a="}, {"1: a=有"}},
      {"a file with itself", {"1: a=x b=y", "2: c=z"}, {"1: a=x b=y", "2: c=z"}, {"1: a=x b=y", "2: c=z"}},
      {"ids match exactly", {"P: a=x"}, {"p: A=y"}, {"P: a=x", "p: A=y"}},
      {"pages added from the first are not matched again",
       {"9: a=x", "9: a=yyy"},
       {"1: z=z"},
       {"9: a=yyy", "9: a=x", "1: z=z"}},
      {"items added from the first are not matched again", {"1: a=x a=yyy"}, {"1: c=z"}, {"1: a=yyy a=x c=z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHelpParentDataList first, second, out;
    Build(first, c.first);
    Build(second, c.second);
    ASSERT_EQ(1, MergeHelpLists(&first, &second, &out));
    EXPECT_EQ(c.merged, HelpOutline(out));
    EXPECT_EQ(c.second.size(), static_cast<size_t>(second.GetCount()));  // the inputs stay as they were
  }
}

TEST(HelpMerge, TheLongerTipReplacesOnlyTheTipTexts) {
  CHelpParentDataList first, second, out;
  Build(first, {"1: a=很长的提示"});
  Build(second, {"1: a=短"});
  // Build gives both items the same companion 注1, so the first one is changed here to show whose
  // companion ends up beside the longer tip.
  static_cast<CHelpSubData*>(first.Page(first.GetHeadPosition())->m_listSubs.GetHead())->m_listExplain.GetHead() =
      u"第一份的注";
  ASSERT_EQ(1, MergeHelpLists(&first, &second, &out));
  const auto* item = static_cast<const CHelpSubData*>(out.Page(out.GetHeadPosition())->m_listSubs.GetHead());
  EXPECT_EQ(CString(u"很长的提示"), item->FirstTip());
  EXPECT_EQ(CString(u"注1"), item->FirstCompanion());
  // The first tree's tip takes the place of 短 and is not added after it.
  EXPECT_EQ(1, item->m_listStep.GetCount());
}

TEST(HelpMerge, AMissingListMergesNothing) {
  CHelpParentDataList first, second, out;
  Build(first, {"1: a=x"});
  // Either a missing second list or a missing output gives 0, where a finished merge gives 1.
  EXPECT_EQ(0, MergeHelpLists(&first, nullptr, &out));
  EXPECT_EQ(0, MergeHelpLists(&first, &second, nullptr));
  EXPECT_TRUE(out.IsEmpty());
}
