// The combo box object of the visual container: the window classes it
// accepts, the drop-down list it makes and its grey prompt while empty.
#include <QImage>
#include <algorithm>
#include <memory>

#include "BCGPComboBoxVisualObject.h"
#include "MarvoGridTestSupport.h"
#include "Screenshot.h"

namespace {

// Real combo boxes are hosted in a container window and examined from outside, by runtime class,
// style bits and painted pixels. SetUp makes the owner before the container that sits in it, Add
// configures an object and hands it over, and DarkestInField boils the painted field down to one
// number that tells black text, grey prompt and blank field apart. CPeriodComboBox adds nothing to
// its base, so only its runtime class shows that the requested class was used.
class CPeriodComboBox : public CBCGPComboBox {
  DECLARE_DYNCREATE(CPeriodComboBox)
};
IMPLEMENT_DYNCREATE(CPeriodComboBox, CBCGPComboBox)

class ComboBoxObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    loom::ui::testing::TestApplication();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"看板", WS_POPUP, CRect(0, 0, 400, 200), nullptr, 0));
    ASSERT_TRUE(container.Create(CRect(0, 0, 400, 200), &owner, 7101));
    owner.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    container.DestroyWindow();
    owner.DestroyWindow();
    loom::testing::FlushDeferredDeletes();
  }
  // The container takes ownership, so the returned pointer is borrowed. Class and text are set
  // before hosting, so the combo box read right after Add already reflects both.
  CBCGPComboBoxVisualObject* Add(CRuntimeClass* pClass, const CString& text = u"选择期间") {
    auto object = std::make_unique<CBCGPComboBoxVisualObject>(&container, 7102);
    object->SetWndClass(pClass);
    object->SetText(text);
    return dynamic_cast<CBCGPComboBoxVisualObject*>(container.AddHost(std::move(object), kRect));
  }
  // The darkest channel value over the left half of the combo box's field.
  int DarkestInField(CBCGPComboBox& combo) {
    loom::testing::PumpEvents();
    const QImage image = loom::ui::testing::GrabImage(combo.GetWidget());
    int darkest = 255;
    // Eleven rows around the middle, from x = 6 to half the width, keep the frame and the
    // drop-down button out. A 200 x 24 grab gives rows 7 to 17 and columns 6 to 99.
    for (int y = image.height() / 2 - 5; y <= image.height() / 2 + 5; ++y)
      for (int x = 6; x < image.width() / 2; ++x) {
        const QColor c = image.pixelColor(x, y);
        darkest = std::min({darkest, c.red(), c.green(), c.blue()});
      }
    return darkest;
  }

  static constexpr CRect kRect{10, 10, 210, 34};
  marvotest::CNoteOwner owner;
  CBCGPVisualContainerCtrl container;
};

TEST_F(ComboBoxObjectTest, WindowClassDecidesWhatIsMade) {
  struct Case {
    CRuntimeClass* pClass;
    bool made;
    CRuntimeClass* expected;
  };
  // No class falls back to the library's combo box and a class derived from it is taken; CComboBox
  // is refused although it is a combo box too.
  for (const Case c :
       {Case{nullptr, true, RUNTIME_CLASS(CBCGPComboBox)},
        Case{RUNTIME_CLASS(CPeriodComboBox), true, RUNTIME_CLASS(CPeriodComboBox)},
        Case{RUNTIME_CLASS(CComboBox), false, nullptr}, Case{RUNTIME_CLASS(CBCGPChartCtrl), false, nullptr}}) {
    SCOPED_TRACE(c.pClass ? c.pClass->m_lpszClassName : "none");
    CBCGPComboBoxVisualObject* object = Add(c.pClass);
    ASSERT_NE(object, nullptr);
    CBCGPComboBox* combo = object->GetComboBox();
    EXPECT_EQ(combo != nullptr, c.made);
    EXPECT_EQ(object->GetHostedWnd() != nullptr, c.made);
    if (!combo) continue;
    EXPECT_EQ(combo->GetRuntimeClass(), c.expected);
    EXPECT_TRUE(combo->GetSafeHwnd());
    EXPECT_EQ(combo->GetParent(), &container);
    EXPECT_EQ(combo->GetDlgCtrlID(), 7102);
    const DWORD style = combo->GetStyle();
    // CBS_DROPDOWNLIST is the two-bit value 3, so the masked style must equal the constant. A
    // nonzero test would also pass for CBS_DROPDOWN, which is 2.
    for (DWORD bit : {WS_CHILD, WS_VISIBLE, WS_TABSTOP, CBS_DROPDOWNLIST, CBS_OWNERDRAWFIXED, CBS_HASSTRINGS})
      EXPECT_EQ(style & bit, bit) << bit;
    EXPECT_TRUE(combo->m_bVisualManagerStyle);
    EXPECT_EQ(combo->GetPrompt(), CString(u"选择期间"));
    EXPECT_EQ(combo->GetPromptColor(), CBCGPComboBox::kDefaultPromptColor);
  }
}

TEST_F(ComboBoxObjectTest, DynamicCreationHostsNothingUntilMade) {
  // Nothing hosts this object, so the unique_ptr has to free it.
  std::unique_ptr<CObject> made(CRuntimeClass::CreateObject("CBCGPComboBoxVisualObject"));
  auto* object = dynamic_cast<CBCGPComboBoxVisualObject*>(made.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->GetID(), 0u);
  EXPECT_EQ(object->GetComboBox(), nullptr);
}

TEST_F(ComboBoxObjectTest, EmptyListShowsTheTextAsGreyPrompt) {
  CBCGPComboBox* combo = Add(nullptr)->GetComboBox();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 0);
  const int prompt = DarkestInField(*combo);
  loom::ui::testing::SaveScreenshot(container, "combo_prompt");
  EXPECT_GE(prompt, 100);  // grey, not black
  EXPECT_LE(prompt, 160);  // but something is drawn

  combo->AddString(u"本月");
  combo->AddString(u"上月");
  // The prompt depends on the selection, not on the item count: two items with none selected still
  // show it.
  EXPECT_GE(DarkestInField(*combo), 100);  // nothing chosen yet: still the prompt
  combo->SetCurSel(1);
  EXPECT_LT(DarkestInField(*combo), 60);  // the chosen item in black

  combo->SetPrompt(u"");
  // Dropping the selection alone would bring the prompt back, so its text is cleared first.
  combo->SetCurSel(-1);
  EXPECT_GT(DarkestInField(*combo), 200);  // no prompt: an empty field
}

}  // namespace
