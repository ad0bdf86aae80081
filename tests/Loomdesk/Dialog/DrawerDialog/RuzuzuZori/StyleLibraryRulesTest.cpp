// The order page's style-library rules as data: the recent style numbers, the pick list's
// order, the header values of the same-field map, the matrix row of a style's colour lines,
// the style written from an order and the stale pictures after a replacement.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "StyleLibraryRules.h"
#include "WeaveOrderMatrix.h"

namespace {

// The lists own their records.
template <class Record, class List>
void Append(List& list, const Record& record) {
  // The unique_ptr holds the copy until release() hands it to the list, so a Copy that throws
  // leaks nothing.
  auto copy = std::make_unique<Record>();
  copy->Copy(record);
  list.AddTail(copy.release());
}

std::vector<CString> Texts(std::initializer_list<const char16_t*> texts) {
  std::vector<CString> out;
  for (const char16_t* t : texts) out.emplace_back(t);
  return out;
}

void AddStyle(CDBStyleMgnRdList& list, const char16_t* number, const char16_t* memo = u"") {
  CDBStyleMgnRdData style;
  style.cStyleNo = number;
  style.cStyleMemo = memo;
  Append(list, style);
}

// Each line carries 7 pieces, so a matrix row that took over the style's quantities would show up
// against the expected zeros.
void AddLine(CDBStyleMgnDeatilList& lines, const char16_t* main, const char16_t* mainInfo, const char16_t* match,
             const char16_t* matchInfo, const char16_t* size) {
  CDBStyleMgnDetailData line;
  line.cMainClrName = main;
  line.cMainClrInfo = mainInfo;
  line.cMatchClrName = match;
  line.cMatchClrInfo = matchInfo;
  line.cChiMa = size;
  line.nums = 7;
  Append(lines, line);
}

// Besides collecting the numbers, this checks that the row keys run 0, 1, 2 without a gap, so a
// caller may read the first row with at(0).
std::vector<CString> PickNumbers(const GridTableMap& rows) {
  std::vector<CString> numbers;
  std::int64_t expectedKey = 0;
  for (const auto& [key, row] : rows) {
    EXPECT_EQ(key, expectedKey++);
    numbers.push_back(MatrixCellText(row, u"cStyleNo"));
  }
  return numbers;
}

// The latest saved number goes to the front and an older entry of the same number is removed:
// saving A, B, A gives A, then B A, then A B.
TEST(StyleLibraryRules, SavedStyleNumbersComeFirstOnceEach) {
  const struct {
    std::vector<CString> saved;
    std::vector<CString> expected;
  } cases[] = {
      {Texts({u"A", u"B", u"A"}), Texts({u"A", u"B"})},
      {Texts({u"A", u"B", u"C"}), Texts({u"C", u"B", u"A"})},
      // An order without a style number leaves an empty entry.
      {Texts({u"A", u""}), Texts({u"", u"A"})},
      // Letter case counts.
      {Texts({u"a", u"A"}), Texts({u"A", u"a"})},
  };
  for (const auto& c : cases) {
    // The list is global, so it is emptied before each case and once more after the last;
    // otherwise numbers would carry over into the next case or test.
    g_recentStyleNos.clear();
    for (const CString& number : c.saved) RememberSavedStyleNo(number);
    EXPECT_EQ(g_recentStyleNos, c.expected);
  }
  g_recentStyleNos.clear();
}

// Recent numbers that match no style still use up a place among the eleven. In the last case X1 to
// X10 take ten, S3 is the eleventh and moves to the front, and S4 is the twelfth and keeps its
// place at the end.
TEST(StyleLibraryRules, PickListPutsTheFirstElevenRecentStylesFirst) {
  CDBStyleMgnRdList styles;
  for (const char16_t* n : {u"S1", u"S2", u"S3", u"A", u"B", u"b", u"S4"}) AddStyle(styles, n, u"说明");
  const struct {
    std::vector<CString> recent;
    std::vector<CString> expected;
  } cases[] = {
      {{}, Texts({u"S1", u"S2", u"S3", u"A", u"B", u"b", u"S4"})},
      {Texts({u"A", u"B"}), Texts({u"A", u"B", u"S1", u"S2", u"S3", u"b", u"S4"})},
      // An unknown number is skipped; case-sensitive.
      {Texts({u"X", u"b", u"S4"}), Texts({u"b", u"S4", u"S1", u"S2", u"S3", u"A", u"B"})},
      // Only the first eleven recent numbers count.
      {Texts({u"X1", u"X2", u"X3", u"X4", u"X5", u"X6", u"X7", u"X8", u"X9", u"X10", u"S3", u"S4"}),
       Texts({u"S3", u"S1", u"S2", u"A", u"B", u"b", u"S4"})},
  };
  for (const auto& c : cases) {
    const GridTableMap rows = StylePickRows(styles, c.recent);
    EXPECT_EQ(PickNumbers(rows), c.expected);
    // The memo is read from the first row to show that a moved style brings its other cells along.
    EXPECT_EQ(MatrixCellText(rows.at(0), u"cStyleMemo"), CString(u"说明"));
  }
  // A list with two styles of one number: the first is moved, the second stays in place.
  CDBStyleMgnRdList twice;
  // The two A styles differ in their memo, which tells below which of them was moved.
  AddStyle(twice, u"S1");
  AddStyle(twice, u"A", u"first");
  AddStyle(twice, u"A", u"second");
  const GridTableMap rows = StylePickRows(twice, Texts({u"A"}));
  EXPECT_EQ(PickNumbers(rows), Texts({u"A", u"S1", u"A"}));
  EXPECT_EQ(MatrixCellText(rows.at(0), u"cStyleMemo"), CString(u"first"));
}

TEST(StyleLibraryRules, SameFieldMapGivesTextsAndRealsOfTheCopiedStyleFields) {
  CDBStyleMgnRdData style;
  style.cNeedleType = u"12针";
  style.cStyleMemo = u"秋季";
  style.fPrice = 128.5;
  style.fWeight = 0.35;
  // The array counts from 0 and the field names from 1, so index 19 is read as cUserDefine20.
  style.cUserDefine[19] = u"二十";
  // Given a value on purpose: its absence from the result then shows that the field is not copied,
  // not merely that it was empty.
  style.cStyleName = u"不复制";
  // The key is the order's field and the value the style's field it is filled from. Two order
  // fields may name the same style field.
  const std::map<CString, CString> same{{u"cNeedleType", u"cNeedleType"}, {u"cUserDefine2", u"cNeedleType"},
                                        {u"fUnitPrice", u"fPrice"},       {u"fPerWeight", u"fWeight"},
                                        {u"cKuanMemo", u"cStyleMemo"},    {u"cMemo", u"cUserDefine20"},
                                        {u"cCusName", u"cStyleName"},     {u"cPihao", u"cneedletype"}};
  const std::vector<StyleHeaderValue> values = StyleHeaderValues(same, style);
  std::map<CString, CString> texts;
  std::map<CString, double> reals;
  for (const auto& v : values) {
    if (v.isReal)
      reals[v.key] = v.real;
    else
      texts[v.key] = v.text;
  }
  // Several order keys from one style field; a style field outside the copied ones (or in
  // another letter case) gives nothing.
  EXPECT_EQ(texts,
            (std::map<CString, CString>{
                {u"cNeedleType", u"12针"}, {u"cUserDefine2", u"12针"}, {u"cKuanMemo", u"秋季"}, {u"cMemo", u"二十"}}));
  // The reals can be compared exactly because they are passed on without any arithmetic.
  EXPECT_EQ(reals, (std::map<CString, double>{{u"fUnitPrice", 128.5}, {u"fPerWeight", 0.35}}));
}

TEST(StyleLibraryRules, MatrixRowTakesTheFirstLinesColoursAndEverySizeAtZero) {
  const std::set<CString> all{u"L", u"M", u"S", u"XL"};
  // The colours come from the first line, C01 with C02, while the sizes are gathered from both
  // colour groups. XXL is not among the known sizes and still gets its cell; S and XL are known
  // but not in the style, so they get none.
  CDBStyleMgnDeatilList two;
  AddLine(two, u"C01", u"藏青", u"C02", u"米白", u"M");
  AddLine(two, u"C01", u"藏青", u"C02", u"米白", u"L");
  AddLine(two, u"C09", u"大红", u"C03", u"黑", u"XXL");
  CDBStyleMgnDeatilList none;
  const struct {
    const char* name;
    const CDBStyleMgnDeatilList* lines;
    std::set<CString> startSizes;
    std::set<CString> expectedSizes;
    const char16_t* mainColor;
    const char16_t* matchInfo;
  } cases[] = {
      {"two colour groups", &two, {}, {u"L", u"M", u"XXL"}, u"C01", u"米白"},
      {"no lines: every size known", &none, {}, all, u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The set is passed in and changed by the call: it starts empty and comes back with the
    // style's sizes, or with all known sizes when the style has no lines.
    std::set<CString> sizes = c.startSizes;
    const GridRowMap row = StyleMatrixRow(*c.lines, all, sizes);
    EXPECT_EQ(sizes, c.expectedSizes);
    EXPECT_EQ(MatrixCellText(row, u"MainColor"), CString(c.mainColor));
    EXPECT_EQ(MatrixCellText(row, u"MatchColorInfo"), CString(c.matchInfo));
    for (const CString& size : c.expectedSizes) EXPECT_EQ(MatrixCellText(row, size), CString(u"0")) << size.ToUtf8();
    // Checks both directions: a known size has a cell exactly when it is expected, so a surplus
    // size fails as well as a missing one.
    for (const CString& size : all) {
      EXPECT_EQ(row.contains(size), c.expectedSizes.contains(size)) << size.ToUtf8();
    }
    // The total stays 0 although the style's lines hold 7 pieces each.
    EXPECT_EQ(MatrixRowTotal(row), 0);
  }
}

TEST(StyleLibraryRules, StyleFromOrderCopiesTheHeaderFields) {
  CDBWeavingOrderRd order;
  order.cKuanhao = u"KS-9";
  order.cNeedleType = u"7针";
  order.cUCode = u"DEMO01";
  order.fPerWeight = 0.42;
  order.cMainPic = u"a.jpg";
  order.fUnitPrice = 66.0;
  order.fWasteYarnWeight = 0.03;
  order.fWages = 12.5;
  order.cMemo = u"生产";
  order.cKuanMemo = u"款式";
  order.cUserDefine[0] = u"一";
  order.cUserDefine[9] = u"十";
  CDBStyleMgnRdData style;
  // The target is not blank before the call. Its ID must come back as 0 and its old yarn type
  // empty, so values left from an earlier style do not survive.
  style.ID = 9;
  style.cYarnType = u"旧";
  StyleFromOrder(order, style);
  const struct {
    const char16_t* field;
    const char16_t* expected;
  } texts[] = {{u"cStyleNo", u"KS-9"},   {u"cNeedleType", u"7针"},      {u"cUCode", u"DEMO01"},
               {u"cMainPic", u"a.jpg"},  {u"cProductionMemo", u"生产"}, {u"cStyleMemo", u"款式"},
               {u"cUserDefine1", u"一"}, {u"cUserDefine10", u"十"},     {u"cYarnType", u""},
               {u"cStyleName", u""},     {u"cUserDefine11", u""}};
  // Reads by field name, so the order's cMemo is seen to land in cProductionMemo and its cKuanMemo
  // in cStyleMemo. The first and tenth user fields keep their numbers, and the eleventh stays
  // empty.
  for (const auto& t : texts) EXPECT_EQ(style.GetValue(t.field), CString(t.expected)) << CString(t.field).ToUtf8();
  EXPECT_EQ(style.ID, 0);
  // These reals change their names on the way: fPerWeight becomes fWeight, fUnitPrice becomes
  // fPrice and fWages becomes fGongJia.
  EXPECT_DOUBLE_EQ(style.fWeight, 0.42);
  EXPECT_DOUBLE_EQ(style.fPrice, 66.0);
  EXPECT_DOUBLE_EQ(style.fWasteYarnWeight, 0.03);
  EXPECT_DOUBLE_EQ(style.fGongJia, 12.5);
}

TEST(StyleLibraryRules, StalePicturesAreTheOldOnesNotStoredAgain) {
  CDBFileInfoList before;
  // The first id is 2^32 + 5; cut to 32 bits it would read 5, so the expected text also checks
  // that ids keep their full width.
  const struct {
    long long id;
    const char16_t* name;
  } files[] = {{4294967301LL, u"a.jpg"}, {8, u"b-1.jpg"}, {9, u"c.jpg"}};
  for (const auto& f : files) {
    CDBFileInfoData file;
    file.ID = f.id;
    file.cFileName = f.name;
    Append(before, file);
  }
  const struct {
    std::set<CString> uploaded;
    const char16_t* expected;
  } cases[] = {
      {{}, u"4294967301,8,9"},
      {{u"b-1.jpg"}, u"4294967301,9"},
      {{u"a.jpg", u"b-1.jpg", u"c.jpg"}, u""},
      {{u"new.jpg"}, u"4294967301,8,9"},
  };
  // Old pictures are matched to the uploads by file name. The ids of the rest are joined with
  // commas in list order: with b-1.jpg stored again, 8 drops out and 4294967301,9 remains. An
  // upload with a new name spares none of them.
  for (const auto& c : cases) EXPECT_EQ(StalePictureIds(before, c.uploaded), CString(c.expected));
  // Without old pictures the result is empty, whatever was uploaded.
  EXPECT_EQ(StalePictureIds(CDBFileInfoList(), {u"a.jpg"}), CString());
}

}  // namespace
