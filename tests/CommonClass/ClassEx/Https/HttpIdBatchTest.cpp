// The client's id selections go to the service in parts within its limit of ids per request.
#include <gtest/gtest.h>

#include <vector>

#include "HttpIdBatch.h"

namespace {

TEST(HttpIdBatchTest, SelectionsAreSentInPartsWithinTheLimit) {
  EXPECT_TRUE(HttpIdBatches({}).empty());
  std::vector<long long> ids;
  // 2001 is two full parts of 1000 plus one id, so the sizes around both cuts are exercised and
  // the last part holds a single id.
  for (long long i = 1; i <= 2001; ++i) ids.push_back(i);
  const auto parts = HttpIdBatches(ids);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].size(), kHttpIdBatchLimit);
  EXPECT_EQ(parts[1].front(), 1001);
  EXPECT_EQ(parts[2], std::vector<long long>{2001});
  EXPECT_EQ(HttpIdBatches({7, 8}), (std::vector<std::vector<long long>>{{7, 8}}));

  // An empty text gives no part at all, not one empty part that would be sent as a request without
  // ids.
  EXPECT_TRUE(HttpIdListParts(CString()).empty());
  EXPECT_EQ(HttpIdListParts(u"3,4,5"), std::vector<CString>{u"3,4,5"});
  CString text;
  // The text runs "1,2,...,1001", one id over the limit, with no comma before the first id.
  for (int i = 1; i <= 1001; ++i) text += (i > 1 ? u"," : u"") + CString(std::to_string(i).c_str());
  const auto textParts = HttpIdListParts(text);
  ASSERT_EQ(textParts.size(), 2u);
  // The comma at the cut belongs to neither part: the first ends in ",1000" and the second is just
  // "1001".
  EXPECT_EQ(textParts[0].Right(5), CString(u",1000"));
  EXPECT_EQ(textParts[0].Left(2), CString(u"1,"));
  EXPECT_EQ(textParts[1], CString(u"1001"));
}

TEST(HttpIdBatch, ListPartsKeepWithinTheirIdsAndCharactersAndNeverCutAnId) {
  const struct {
    const char16_t* ids;
    std::size_t maxIds;
    int maxChars;
    std::vector<CString> parts;
  } cases[] = {
      {u"11,22,33,44,55", 2, 100, {u"11,22", u"33,44", u"55"}},
      {u"11,22,33,44,55", 10, 8, {u"11,22,33", u"44,55"}},
      {u"11,22,33", 10, 5, {u"11,22", u"33"}},
      {u"123456,7,8", 10, 3, {u"123456", u"7,8"}},  // an id longer than the bound goes alone
      {u"", 10, 3, {}},
  };
  // Both bounds are inclusive and commas count: "11,22,33" is exactly 8 characters and stays
  // whole, while adding ",44" would make 11.
  for (const auto& c : cases) {
    EXPECT_EQ(HttpIdListParts(c.ids, c.maxIds, c.maxChars), c.parts) << CString(c.ids).ToUtf8() << " / " << c.maxChars;
  }
}

TEST(HttpIdBatch, PartsGoUntilTheFirstRefusalAndTheRestStayUnsent) {
  const std::vector<CString> parts = {u"1,2", u"3,4", u"5"};
  const struct {
    std::size_t refused;  // the part refused (parts.size() for none)
    std::size_t sent, left, asked;
  } cases[] = {{3, 3, 0, 3}, {0, 0, 3, 1}, {1, 1, 2, 2}, {2, 2, 1, 3}};
  for (const auto& c : cases) {
    std::size_t asked = 0;
    // The counter is compared before it grows, so the part at index `refused` gets the false. With
    // refused = 1, two parts are asked, one is sent and two are left, the refused one among them.
    const HttpPartsOutcome outcome = SendPartsUntilRefused(parts, [&](const CString&) { return asked++ != c.refused; });
    EXPECT_EQ(asked, c.asked) << c.refused;
    ASSERT_EQ(outcome.sent.size(), c.sent) << c.refused;
    ASSERT_EQ(outcome.left.size(), c.left) << c.refused;
    EXPECT_EQ(outcome.AllSent(), c.left == 0);
    // In their order: what went, then what is left.
    for (std::size_t i = 0; i < parts.size(); ++i)
      EXPECT_EQ(i < c.sent ? outcome.sent[i] : outcome.left[i - c.sent], parts[i]);
  }
  EXPECT_TRUE(SendPartsUntilRefused({}, [](const CString&) { return false; }).AllSent());
}

}  // namespace
