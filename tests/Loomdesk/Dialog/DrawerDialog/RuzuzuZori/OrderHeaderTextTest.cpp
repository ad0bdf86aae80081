// The header grid's text of a stored order field: reals with the decimals their field type gives,
// without a string of zeros otherwise; other values as stored.
#include <gtest/gtest.h>

#include "DBGridFieldSet.h"
#include "DBWeavingOrderRd.h"
#include "DlgWeaveOrderNew.h"

namespace {

TEST(OrderHeaderText, RealsFollowTheirFieldsDecimalsAndOtherValuesStayAsStored) {
  const struct {
    const char16_t* field;
    const char16_t* value;
    int fieldType;
    const char16_t* shown;
  } cases[] = {
      {u"fSumPrice", u"0", kFieldText, u"0"},
      {u"fSumPrice", u"3600.5", kFieldText, u"3600.5"},
      {u"fWasteYarnWeight", u"0.33", kFieldText, u"0.33"},
      {u"fSumPrice", u"12.3456", kFieldDecimal1 + 1, u"12.35"},
      {u"fSumPrice", u"0", kFieldDecimal1 + 3, u"0.0000"},
      {u"fWasteYarnWeight", u"0.33", kFieldDecimal1, u"0.3"},
      {u"nTotalQuantity", u"80", kFieldText, u"80"},
      {u"cPihao", u"P001", kFieldText, u"P001"},
  };
  for (const auto& c : cases) {
    CDBWeavingOrderRd rd;
    ASSERT_TRUE(rd.SetValue(c.field, c.value)) << CString(c.field).ToUtf8();
    CDBGridFieldSet field;
    field.FieldName = c.field;
    field.FieldType = c.fieldType;
    EXPECT_EQ(HeaderRecordText(rd, c.field, field), CString(c.shown))
        << CString(c.field).ToUtf8() << " " << c.fieldType;
  }
}

}  // namespace
