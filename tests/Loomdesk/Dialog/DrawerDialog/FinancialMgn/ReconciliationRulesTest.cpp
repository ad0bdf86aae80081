// The reconciliation pages' own rules without a service: the order of the style detail's lines,
// the balances in exact decimals, the detail's request body and the jump records' defaults.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "DBListBody.h"
#include "PageJumpParams.h"
#include "ReconciliationFrame.h"

namespace {

// Checks the reconciliation rules by calling them directly with small literal inputs and comparing
// text. Order lines built by Line go through OrderStyleLines and come back as strings from Shown;
// signed money terms go through SignedSumText; a request body is serialised and parsed again with
// rapidjson. The jump records read a replaceable clock while they are constructed, so those tests
// install a JumpClock first and create the records inside its scope.
tagStyleOrderLine Line(const char16_t* style, const char16_t* colour, const char16_t* size, int pieces = 1,
                       const char16_t* colourName = u"红") {
  tagStyleOrderLine line;
  line.cKuanhao = style;
  line.cMainClrName = colour;
  line.cMainClrInfo = colourName;
  line.cChiMa = size;
  line.nJianshu = pieces;
  return line;
}

// The piece count ends each text and tells apart lines whose style, colour and size are equal. It
// is written as one character, u'0' + nJianshu, so test lines must keep their counts between 0 and
// 9.
std::vector<std::u16string> Shown(const std::vector<tagStyleOrderLine>& lines) {
  std::vector<std::u16string> texts;
  for (const auto& l : lines)
    texts.push_back(std::u16string(l.cKuanhao.GetString()) + u"-" + l.cMainClrName.GetString() + u"-" +
                    l.cChiMa.GetString() + u"-" + std::u16string(1, static_cast<char16_t>(u'0' + l.nJianshu)));
  return texts;
}

// The map iterates by ascending id, which makes the dictionary order S, M, L; sorted as text the
// sizes would run L, M, S.
const std::map<int, CString> kSML = {{59420, u"S"}, {59421, u"M"}, {59422, u"L"}};

struct OrderCase {
  const char* name;
  std::vector<tagStyleOrderLine> reply;
  std::map<int, CString> sizes;
  std::vector<std::u16string> shown;
};

// The cases together require a stable order. In the third, L is known and moves to the front,
// while XXL and F are both unknown and keep their places relative to each other. With an empty
// dictionary not even the groups are sorted: B stays ahead of A.
TEST(StyleDetailOrder, GroupsByStyleAndColoursThenSizeInDictionaryOrder) {
  const std::vector<OrderCase> cases = {
      {"sizes in dictionary order within a style and colour",
       {Line(u"A", u"red", u"M"), Line(u"A", u"red", u"S"), Line(u"B", u"red", u"S")},
       kSML,
       {u"A-red-S-1", u"A-red-M-1", u"B-red-S-1"}},
      {"equal keys keep the reply's order",
       {Line(u"A", u"red", u"S", 2), Line(u"A", u"red", u"S", 1), Line(u"A", u"red", u"S", 3)},
       kSML,
       {u"A-red-S-2", u"A-red-S-1", u"A-red-S-3"}},
      {"a size the dictionary lacks comes after the known ones, in reply order",
       {Line(u"A", u"red", u"XXL", 1), Line(u"A", u"red", u"F", 2), Line(u"A", u"red", u"L", 3)},
       kSML,
       {u"A-red-L-3", u"A-red-XXL-1", u"A-red-F-2"}},
      {"an empty dictionary keeps the reply's order",
       {Line(u"B", u"red", u"M"), Line(u"A", u"red", u"S")},
       {},
       {u"B-red-M-1", u"A-red-S-1"}},
      {"groups in ascending text order",
       {Line(u"B", u"blue", u"S"), Line(u"A", u"red", u"S"), Line(u"A", u"blue", u"S")},
       kSML,
       {u"A-blue-S-1", u"A-red-S-1", u"B-blue-S-1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(Shown(OrderStyleLines(c.reply, c.sizes)), c.shown) << c.name;
}

TEST(StyleDetailOrder, TextsThatJoinToTheSameTextStayInGroupsOfTheirOwn) {
  // ("AB", "C") and ("A", "BC") would be one group if the texts were joined without a separator.
  const tagStyleOrderLine first = Line(u"AB", u"C", u"M", 1, u"");
  const tagStyleOrderLine second = Line(u"A", u"BC", u"S", 2, u"");
  const tagStyleOrderLine third = Line(u"AB", u"C", u"S", 3, u"");
  EXPECT_NE(first.GroupKey(), second.GroupKey());
  // Style A sorts before AB, so the second line leads. Inside the AB and C group, S (59420)
  // precedes M (59421), which puts the line with 3 pieces ahead of the one with 1.
  EXPECT_EQ(Shown(OrderStyleLines({first, second, third}, kSML)),
            (std::vector<std::u16string>{u"A-BC-S-2", u"AB-C-S-3", u"AB-C-M-1"}));
}

TEST(StyleDetailOrder, ASizeListedTwiceInTheDictionaryShowsEachLineOnce) {
  // S stands under both 59420 and 59422. Collecting the matching lines once per dictionary entry
  // would show the S line twice; the expected result has it once, placed by its lower id ahead of
  // M.
  const std::map<int, CString> sizes = {{59420, u"S"}, {59421, u"M"}, {59422, u"S"}};
  EXPECT_EQ(Shown(OrderStyleLines({Line(u"A", u"red", u"M"), Line(u"A", u"red", u"S")}, sizes)),
            (std::vector<std::u16string>{u"A-red-S-1", u"A-red-M-1"}));
}

// Scale 6 leaves room for the smallest terms used below, such as 0.0025, so no rounding to cents
// happens before the sum.
Decimal Money(double value) { return Decimal::FromDouble(value, 6); }

TEST(ReconciliationBalances, AreSummedExactlyAndRoundedOnce) {
  struct Case {
    const char* name;
    // Each term is a sign, 1 or -1, and an amount. Rounding belongs to the total alone: 0.004 +
    // 0.004 = 0.008 gives 0.01, where rounding each term first would give 0.00. A total of -0.001
    // rounds to zero and must lose its minus sign.
    std::vector<std::pair<int, Decimal>> terms;
    const char* text;
  } cases[] = {
      {"shipped less returned", {{1, Money(1000)}, {-1, Money(100)}}, "900.00"},
      {"receivable", {{1, Money(1000)}, {-1, Money(300)}, {-1, Money(100)}}, "600.00"},
      {"supplier payable", {{1, Money(1000)}, {1, Money(200)}, {1, Money(50)}, {-1, Money(600)}}, "650.00"},
      {"with the real difference",
       {{1, Money(1000)}, {1, Money(200)}, {1, Money(50)}, {-1, Money(600)}, {1, Money(-30)}},
       "620.00"},
      {"tenths that a double sum would miss", {{1, Money(0.1)}, {1, Money(0.2)}, {-1, Money(0.3)}}, "0.00"},
      {"half a cent up, away from zero", {{1, Money(0.0025)}, {1, Money(0.0025)}}, "0.01"},
      {"half a cent down, away from zero", {{-1, Money(0.0025)}, {-1, Money(0.0025)}}, "-0.01"},
      {"rounded once, not per term", {{1, Money(0.004)}, {1, Money(0.004)}}, "0.01"},
      {"no negative zero", {{1, Money(0.001)}, {-1, Money(0.002)}}, "0.00"},
      {"nothing", {}, "0.00"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignedSumText(c.terms).ToUtf8(), c.text) << c.name;
}

TEST(StyleDetailBody, CarriesTheSearchEscapedAndTheMergeFlagLast) {
  struct Case {
    const char* name;
    CString search;
    int merge;
  } cases[] = {{"empty search", u"", 0}, {"merged", u"A01", 1}, {"a quote", u"A\"},\"nFlag1\": 9", 0}};
  // The last case's search text would, if pasted in unescaped, end its own string and add a second
  // nFlag1 of 9. It must instead come back whole as filterItem, with nFlag1 still 0. The fuzzy
  // value K"1 puts a quote into every body, so escaping is exercised even when the search is
  // empty.
  for (const auto& c : cases) {
    CDBListRequestBody body;
    body.AddFuzzy(u"cKuanhao", u"K\"1");
    body.SetFilterItem(c.search).SetFlag1(c.merge);
    const std::string json = body.ToJson().ToUtf8();
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // Stops here on a parse error, because the member lookups below need a parsed object.
    ASSERT_FALSE(doc.HasParseError()) << c.name << ": " << json;
    EXPECT_EQ(doc.HasMember("filterItem"), !c.search.IsEmpty()) << c.name;
    // An empty search leaves filterItem out altogether, and rapidjson's operator[] must not be
    // used on a missing member.
    if (!c.search.IsEmpty()) {
      EXPECT_EQ(CString::FromUtf8(doc["filterItem"].GetString()), c.search) << c.name;
    }
    ASSERT_TRUE(doc["nFlag1"].IsInt()) << c.name;
    EXPECT_EQ(doc["nFlag1"].GetInt(), c.merge) << c.name;
    // rapidjson keeps members in the order they were parsed, so the one before MemberEnd() is the
    // last one written.
    EXPECT_EQ((doc.MemberEnd() - 1)->name.GetString(), std::string("nFlag1")) << c.name;
    EXPECT_EQ(doc.MemberCount(), c.search.IsEmpty() ? 5u : 6u) << c.name;
  }
}

// The records' clock set for one test.
class JumpClock {
 public:
  // The old clock is saved in the initialiser list, before the body replaces it. The source is
  // shared state, so nested instances must end in reverse order for the right clock to return.
  explicit JumpClock(JumpRecordClock clock) : m_saved(JumpRecordClockSource()) { JumpRecordClockSource() = clock; }
  ~JumpClock() { JumpRecordClockSource() = m_saved; }

 private:
  JumpRecordClock m_saved;
};

// The fields are local time: month 2 is March, and tm_isdst of -1 lets mktime work out daylight
// saving. The local text is therefore 2024-03-15 12:00 whatever the time zone of the machine.
std::time_t Noon() {
  struct tm t {};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 15;
  t.tm_hour = 12;
  t.tm_isdst = -1;
  return std::mktime(&t);
}
// With a 64-bit time_t this lies so far ahead that its year does not fit the int in struct tm, so
// the conversion to local time fails.
std::time_t Unrepresentable() { return std::numeric_limits<std::time_t>::max(); }

TEST(JumpRecords, ConstructorDefaults) {
  {
    // Must precede the records, which take their dates from the clock as they are constructed. The
    // block's end restores the previous clock before the next one is installed.
    JumpClock clock(&Noon);
    const tagPageJumpParam page;
    const tagIncomeJumpParam income;
    const tagFuliaoJumpParam fuliao;
    for (const COleDateTime* date :
         {&page.dtBegin, &page.dtEnd, &income.dtBegin, &income.dtEnd, &fuliao.dtBegin, &fuliao.dtEnd}) {
      EXPECT_EQ(date->GetStatus(), COleDateTime::valid);
      EXPECT_EQ(date->Format(u"%Y-%m-%d %H:%M"), u"2024-03-15 12:00");
    }
    EXPECT_EQ(page.nKind, 0);
    EXPECT_EQ(page.nNumber, 0);
    EXPECT_TRUE(page.strText1.IsEmpty() && page.strText2.IsEmpty());
    EXPECT_EQ(fuliao.nKind, 0);
    EXPECT_TRUE(fuliao.strText1.IsEmpty() && fuliao.strText2.IsEmpty());
  }
  {
    // A time that cannot be made local leaves the current-time dates invalid.
    JumpClock clock(&Unrepresentable);
    const tagPageJumpParam page;
    const tagIncomeJumpParam income;
    const tagFuliaoJumpParam fuliao;
    EXPECT_EQ(page.dtBegin.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(income.dtEnd.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(fuliao.dtBegin.GetStatus(), COleDateTime::invalid);
    // The order search's record starts on the zero date whatever the clock says.
    const tagGridJumpParam grid;
    // The status is checked along with the value, since a date of 0.0 is a valid COleDateTime and
    // must not be confused with the failed conversions above.
    EXPECT_EQ(grid.dtBegin.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(static_cast<double>(grid.dtBegin), 0.0);
    EXPECT_EQ(static_cast<double>(grid.dtEnd), 0.0);
  }
  const tagSettleJumpParam settle{};
  EXPECT_EQ(settle.nKind, 0);
  EXPECT_EQ(settle.nNumber, 0);
  EXPECT_TRUE(settle.strText.IsEmpty());
  // One record serves the accessory records page under both names.
  EXPECT_TRUE((std::is_same_v<tagSupplierRecordJump, tagFuliaoJumpParam>));
}

}  // namespace
