// The order's user-defined fields copied into an input grid: each shown one of the
// program's order fields goes to the row of the screen's field with the same caption,
// written as text, integer or real by that field's type.
#include <memory>
#include <vector>

#include "BCGPGridItem.h"
#include "BCGPGridRow.h"
#include "DBGridFieldSet.h"
#include "DBWeavingOrderRd.h"
#include "Dialog.h"
#include "DialogTemplate.h"
#include "InputGrid.h"
#include "JumpGrid.h"
#include "LoomdeskApp.h"
#include "UiTest.h"

namespace ui = loom::ui;

namespace {

constexpr UINT IDD_FORM = 9742;
const CString kUntouched = u"原值";

void AddField(CDBGridFieldSetList& list, const CString& name, const CString& caption, int type, int show = 1) {
  CDBGridFieldSet field(name, caption, show, 0);
  field.FieldType = type;
  list.AddCopy(field);
}

class UserDefinedFieldsTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::RegisterDialogTemplate(
        {IDD_FORM, CString(u"录入"), 260, 230, ui::kPopupDialogStyle, 0, CString(u"MS Shell Dlg"), 9, {}});
    ASSERT_TRUE(dlg.Create(IDD_FORM, nullptr));
    CreateInputGrid(&grid, &dlg, &dlg, CRect(0, 0, 300, 300), static_cast<UINT>(-1), 24, 90, 150);
    saved.AppendCopies(&theApp().m_gridFieldSet);
    theApp().m_gridFieldSet.DeleteAll();
  }
  void TearDown() override {
    theApp().m_gridFieldSet.DeleteAll();
    theApp().m_gridFieldSet.AppendCopies(&saved);
    dlg.DestroyWindow();
    UiTest::TearDown();
  }
  // A plain row of the key holding kUntouched, so what is written shows its own type.
  void AddRow(const CString& key) {
    CBCGPGridRow* row = grid.CreateRow(grid.GetColumnCount());
    InitInputGridRow(row, key, key, FALSE, TRUE, FALSE);
    grid.AddRow(row, FALSE);
    GetInputGridValueItem(&grid, key)->SetValue(_variant_t(kUntouched.GetString()), FALSE);
  }
  _variant_t Value(const CString& key) { return GetInputGridValueItem(&grid, key)->GetValue(); }

  CDBGridFieldSetList saved;
  CDialog dlg{IDD_FORM};
  CJumpGrid grid;
};

TEST_F(UserDefinedFieldsTest, EachTypeIsWrittenAsItsKindOfValue) {
  const struct {
    int type;
    const char16_t* text;
    VARTYPE kind;  // VT_EMPTY: the row keeps its value
    double number;
  } cases[] = {
      {0, u"A-01", VT_BSTR, 0},  {3, u"藏青", VT_BSTR, 0},  {1, u"12", VT_I4, 12},           {1, u"", VT_I4, 0},
      {2, u"1.5", VT_R8, 1.5},   {4, u"2.25", VT_R8, 2.25}, {5, u"0.125", VT_R8, 0.125},     {6, u"3", VT_R8, 3},
      {7, u"-4.5", VT_R8, -4.5}, {2, u"", VT_R8, 0},        {8, u"2026-03-01", VT_EMPTY, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " text " << CString(c.text).ToUtf8());
    grid.RemoveAll();
    theApp().m_gridFieldSet.DeleteAll();
    // The program's order field and the screen's field are paired by caption, not by name.
    AddField(theApp().m_gridFieldSet, u"cUserDefine2", u"批次", 0);
    CDBGridFieldSetList screen;
    AddField(screen, u"cUserDefine7", u"批次", c.type);
    AddRow(u"cUserDefine7");
    AddRow(u"cUserDefine2");
    CDBWeavingOrderRd order;
    order.cUserDefine[1] = c.text;
    theApp().CopyUserDefinedFields(screen, order, &grid);
    const _variant_t value = Value(u"cUserDefine7");
    EXPECT_EQ(Value(u"cUserDefine2").vt, VT_BSTR);
    EXPECT_EQ(CString(Value(u"cUserDefine2").bstrVal), kUntouched);
    if (c.kind == VT_EMPTY) {
      EXPECT_EQ(CString(value.bstrVal), kUntouched);
    } else if (c.kind == VT_BSTR) {
      ASSERT_EQ(value.vt, VT_BSTR);
      EXPECT_EQ(CString(value.bstrVal), CString(c.text));
    } else if (c.kind == VT_I4) {
      ASSERT_TRUE(value.vt == VT_I4 || value.vt == VT_INT) << value.vt;
      EXPECT_EQ(value.intVal, static_cast<int>(c.number));
    } else {
      ASSERT_EQ(value.vt, VT_R8);
      EXPECT_DOUBLE_EQ(value.dblVal, c.number);
    }
  }
}

TEST_F(UserDefinedFieldsTest, OnlyShownUserDefinedFieldsWithACaptionOnTheScreenAreCopied) {
  CDBGridFieldSetList& own = theApp().m_gridFieldSet;
  AddField(own, u"cUserDefine1", u"颜色批", 0);     // copied to the screen's cUserDefine4
  AddField(own, u"CUSERDEFINE3", u"件数", 0);       // copied: the name in any case
  AddField(own, u"cUserDefine5", u"客户款", 0, 0);  // hidden: left
  AddField(own, u"cUserDefine6", u"没有的", 0);     // no caption on the screen: left
  AddField(own, u"cKuanhao", u"款号", 0);           // not user-defined: left
  CDBGridFieldSetList screen;
  AddField(screen, u"cUserDefine4", u"颜色批", 0);
  AddField(screen, u"cUserDefine8", u"件数", 1);
  AddField(screen, u"cUserDefine9", u"客户款", 0);
  AddField(screen, u"cStyle", u"款号", 0);
  for (const char16_t* key : {u"cUserDefine4", u"cUserDefine8", u"cUserDefine9", u"cStyle", u"cUserDefine6"})
    AddRow(key);
  CDBWeavingOrderRd order;
  for (int i = 0; i < 10; ++i) order.cUserDefine[i].Format(u"%d", (i + 1) * 11);
  order.cKuanhao = u"KM-1";
  theApp().CopyUserDefinedFields(screen, order, &grid);
  const struct {
    const char16_t* key;
    const char16_t* label;
  } rows[] = {{u"cUserDefine4", u"11"},
              {u"cUserDefine8", u"33"},
              {u"cUserDefine9", kUntouched.GetString()},
              {u"cStyle", kUntouched.GetString()},
              {u"cUserDefine6", kUntouched.GetString()}};
  for (const auto& r : rows) {
    SCOPED_TRACE(CString(r.key).ToUtf8());
    EXPECT_EQ(GetInputGridValue(&grid, r.key), CString(r.label));
  }
  // Without a grid nothing is done.
  theApp().CopyUserDefinedFields(screen, order, nullptr);
}

}  // namespace
