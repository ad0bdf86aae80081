// The grid field settings without a service: the JSON both ways, the value
// constructor's rules, the look-up and the copies, the table names.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "DBGridFieldSet.h"

namespace {

// The whole text is compared, so a new field, another field order or a changed default fails here.
// Registration order is what makes the text predictable. Three defaults are not zero or empty:
// nFontSize 12, nClrBackground 16777215 and nItemRowHeight 50.
TEST(GridFieldSetRecord, NewRecordWritesItsDefaultsInFieldOrder) {
  const CDBGridFieldSet setting;
  EXPECT_EQ(setting.ToJson(CObjectReflectJson::MemberOrder::Registration),
            CString(u"{\"ID\":0,\"TableName\":\"\",\"FieldName\":\"\",\"ShowName\":\"\",\"bShow\":0,\"nSortId\":0,"
                    u"\"cUCode\":\"\",\"bShowWeb\":0,\"TreeCate\":\"\",\"FieldType\":0,\"MustFill\":0,"
                    u"\"sOrgName\":\"\",\"nFontSize\":12,\"nClrBackground\":16777215,\"nItemRowHeight\":50,"
                    u"\"nLevel\":0}"));
}

// The first ID needs more than 32 bits: cut to an unsigned 32-bit number, 5000000001 would read as
// 705032705. The second element names just ID and FieldName, so the rest of that record shows the
// defaults.
TEST(GridFieldSetRecord, ReplyReadsBackWithSixtyFourBitIdsAndWritesTheSameArray) {
  const char* reply =
      R"([{"ID":5000000001,"TableName":"WeavingOrderRd","FieldName":"cUserDefine1","ShowName":"尺码 *",)"
      R"("bShow":1,"nSortId":3,"cUCode":"DEMO01","bShowWeb":1,"TreeCate":"成衣尺码","FieldType":3,"MustFill":1,)"
      R"("sOrgName":"自定义1","nFontSize":14,"nClrBackground":255,"nItemRowHeight":30,"nLevel":2},)"
      R"({"ID":7,"FieldName":"cNote"}])";
  rapidjson::Document parsed;
  parsed.Parse(reply);
  CDBGridFieldSetList list;
  ASSERT_EQ(list.AddFromJsonArray(parsed, CDBGridFieldSetList::GetElementClass()), 2);
  const CDBGridFieldSet* first = list.GetAtIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ID, 5000000001LL);
  EXPECT_EQ(first->ShowName, CString(u"尺码 *"));
  EXPECT_EQ(first->TreeCate, CString(u"成衣尺码"));
  EXPECT_EQ(first->FieldType, 3);
  EXPECT_EQ(first->nClrBackground, 255);
  EXPECT_EQ(first->nLevel, 2);
  // A reply that leaves fields out gives their defaults, not zeros.
  const CDBGridFieldSet* second = list.GetAtIndex(1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->nFontSize, 12);
  EXPECT_EQ(second->nClrBackground, 16777215);
  EXPECT_EQ(second->nItemRowHeight, 50);

  // The written text is parsed again through UTF-8, so these checks compare values and do not
  // depend on spacing or member order.
  rapidjson::Document written;
  written.Parse(list.ToJson(CObjectReflectJson::MemberOrder::Registration).ToUtf8().c_str());
  ASSERT_TRUE(written.IsArray());
  ASSERT_EQ(written.Size(), 2u);
  EXPECT_EQ(written[0]["ID"].GetInt64(), 5000000001LL);
  EXPECT_STREQ(written[0]["FieldName"].GetString(), "cUserDefine1");
  EXPECT_EQ(written[1]["ID"].GetInt64(), 7);
}

// Each case varies just the default caption and the level. An empty default caption is replaced by
// the caption, so u"" with u"数量" stores u"数量"; levels 1 and 2 are kept, while 3 and -1 become 0.
TEST(GridFieldSetRecord, ValueConstructorFillsTheCaptionAndKeepsLevelsInRange) {
  struct Case {
    const char* name;
    const char16_t* orgName;
    int level;
    const char16_t* storedOrgName;
    int storedLevel;
  } cases[] = {
      {"empty default caption takes the caption", u"", 1, u"数量", 1},
      {"given default caption kept", u"件数", 2, u"件数", 2},
      {"level 3 stored as 0", u"", 3, u"数量", 0},
      {"negative level stored as 0", u"", -1, u"数量", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 9000000000 does not fit in 32 bits, so the ID check below also shows that the constructor
    // passes it on whole.
    const CDBGridFieldSet setting(u"nQty", u"数量", 1, 4, 9000000000LL, 1, 1, u"", u"StyleMgn", u"DEMO01", 1, c.orgName,
                                  10, 255, 40, c.level);
    EXPECT_EQ(setting.sOrgName, CString(c.storedOrgName));
    EXPECT_EQ(setting.nLevel, c.storedLevel);
    EXPECT_EQ(setting.ID, 9000000000LL);
    EXPECT_EQ(setting.TableName, CString(u"StyleMgn"));
    EXPECT_EQ(setting.nItemRowHeight, 40);
  }
  // The four-argument form follows the same caption rule and leaves the font size and background
  // at the defaults of a new record.
  const CDBGridFieldSet shortForm(u"cNote", u"备注", 0, 2);
  EXPECT_EQ(shortForm.sOrgName, CString(u"备注"));
  EXPECT_EQ(shortForm.nFontSize, 12);
  EXPECT_EQ(shortForm.nClrBackground, 16777215);
}

TEST(GridFieldSetList, FindIgnoresCaseAndCopiesAreOwnRecords) {
  CDBGridFieldSetList list;
  // The first and third names differ only in case, so a look-up of "cuserdefine1" fits both and
  // ShowName tells which record came back.
  list.AddCopy(CDBGridFieldSet(u"cUserDefine1", u"尺码", 1, 1));
  list.AddCopy(CDBGridFieldSet(u"", u"空", 0, 2));
  list.AddCopy(CDBGridFieldSet(u"CUSERDEFINE1", u"第二个", 1, 3));
  ASSERT_NE(list.FindByFieldName(u"cuserdefine1"), nullptr);
  EXPECT_EQ(list.FindByFieldName(u"cuserdefine1")->ShowName, CString(u"尺码"));  // the first in order
  // An empty name is searched like any other: it finds the record whose FieldName is empty and is
  // no shorthand for "not found".
  ASSERT_NE(list.FindByFieldName(u""), nullptr);
  EXPECT_EQ(list.FindByFieldName(u"")->ShowName, CString(u"空"));
  EXPECT_EQ(list.FindByFieldName(u"cUserDefine2"), nullptr);

  CDBGridFieldSetList other;
  other.AddCopy(CDBGridFieldSet(u"cNote", u"备注", 1, 1));
  // Copies go behind the records already there: one plus three gives four, with the first record
  // of list at index 1. A null source adds nothing.
  other.AppendCopies(&list);
  other.AppendCopies(nullptr);
  ASSERT_EQ(other.GetCount(), 4);
  EXPECT_EQ(other.GetAtIndex(1)->ShowName, CString(u"尺码"));
  // The source record is changed after the copy. If both lists shared the record, the new caption
  // would show up in other as well.
  list.GetAtIndex(0)->ShowName = u"改过";
  EXPECT_EQ(other.GetAtIndex(1)->ShowName, CString(u"尺码"));

  CDBGridFieldSet copy;
  copy.Copy(*other.GetAtIndex(0));
  // Setting the data type after the copy must leave the copied fields as they were.
  copy.SetDataType(0);
  EXPECT_EQ(copy.FieldName, CString(u"cNote"));
  EXPECT_EQ(copy.sOrgName, CString(u"备注"));
}

// Indexes 0 to 32 are sampled at both ends and in between; 33 to 35 and -1 have no table and give
// an empty name.
TEST(GridFieldSetTables, NamesByIndexAndBack) {
  struct Case {
    int index;
    const char16_t* name;
  } cases[] = {{0, u"WeavingOrderRd"},
               {7, u"YarnRecipientsRd"},
               {18, u"StyleMgn"},
               {19, u"WeavingOrderDetail"},
               {32, u"YarnMgnSale"},
               {33, u""},
               {34, u""},
               {35, u""},
               {-1, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GridFieldTableName(c.index), CString(c.name));
    // The way back is tried for real names only, for example 18 to "StyleMgn" to 18. The empty
    // name stands for several indexes and so has no single one to return to; it gives -1.
    if (*c.name != u'\0') {
      EXPECT_EQ(GridFieldTableIndex(c.name), c.index);
    }
  }
  EXPECT_EQ(GridFieldTableIndex(u""), -1);
  // Table names are matched with their case, unlike the field names in FindByFieldName.
  EXPECT_EQ(GridFieldTableIndex(u"stylemgn"), -1);
}

}  // namespace
