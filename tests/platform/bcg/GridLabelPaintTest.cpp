// Cut cell labels as the grid paints them, checked by pixels against the
// plain way of drawing a label (one DrawText with an end ellipsis in the cell
// less its margins) for every alignment and width, in their cells' colours;
// and after a column is narrowed or widened, the font or the zoom changes, a
// grid draws the same picture as a grid built that way from the start.
#include <QImage>
#include <memory>
#include <vector>

#include "GridFixture.h"

using gridtest::GridFixture;
using gridtest::PumpEvents;

namespace {

// A label drawn the plain way, for the grid's own drawing to be compared
// with; it notes whether the label had to be cut.
class CPlainLabelItem : public CBCGPGridItem {
 public:
  explicit CPlainLabelItem(const CString& text) : CBCGPGridItem(_variant_t(text)) {}
  void OnDrawValue(CDC* pDC, CRect rect) override {
    const COLORREF text = OnFillBackground(pDC, rect);
    const CString label = GetLabel();
    rect.DeflateRect(TextMargin(), 0);
    m_bCut = false;
    if (label.IsEmpty() || rect.Width() <= 0) return;
    m_bCut = pDC->GetTextExtent(label).cx > rect.Width();
    const int align = GetOwnerList()->GetColumnAlign(GetColumnId());
    const UINT horizontal = align == HDF_RIGHT ? DT_RIGHT : align == HDF_CENTER ? DT_CENTER : DT_LEFT;
    pDC->SetTextColor(text);
    pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(label, &rect, horizontal | GetVertAlign() | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  bool m_bCut = false;
};

// How many pixels differ between two pictures of one size.
int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

struct ColumnCase {
  int width;
  int align;
};

// Widths from roomy to narrower than an ellipsis, each alignment.
constexpr ColumnCase kColumns[] = {
    {140, HDF_LEFT}, {60, HDF_LEFT}, {60, HDF_RIGHT}, {60, HDF_CENTER}, {37, HDF_RIGHT}, {22, HDF_LEFT}, {9, HDF_LEFT},
};

// Labels that fit, that are cut, in Chinese, mixed, with a combining accent and ligatures.
const char16_t* const kTexts[] = {
    u"r1",
    u"JG20240001-XXL-藏青",
    u"绍兴纺织有限公司",
    u"12345678.90",
    u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301",
    u"office fiffle waffle",
    u"iiiiiiiiiiiiiiiiiiiiiiiiiiii",
    u"WWWWWWWW",
};

// What a step changes in the grid; a fresh grid built with it draws the same.
struct Look {
  const char* name;
  int widthPercent = 100;
  int fontHeight = 0;  // pixels; 0 keeps the grid's font
  int fontWeight = FW_NORMAL;
  double zoom = 1.0;
};

const Look kSteps[] = {
    {"first paint"},
    {"painted again"},
    {"columns narrowed", 66},
    {"columns as they were", 100},
    {"a bigger font", 100, -19},
    {"a bold font", 100, -13, FW_BOLD},
    {"narrowed in the bold font", 80, -13, FW_BOLD},
    {"zoomed in", 80, -13, FW_BOLD, 1.25},
};

class GridLabelPaintTest : public GridFixture<> {
 protected:
  void SetUp() override {
    width = 560;
    GridFixture::SetUp();
  }
  // Each text in two rows, the grid's own item above a plain one, in every column.
  static void BuildPairs(CBCGPGridCtrl& g) {
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
      CString caption;
      caption.Format(u"C%d", c);
      g.InsertColumn(c, caption, kColumns[c].width);
      g.SetColumnAlign(c, kColumns[c].align);
    }
    g.SendMessage(WM_SETREDRAW, FALSE);
    for (const char16_t* text : kTexts) {
      CBCGPGridRow* own = g.CreateRow(0);
      CBCGPGridRow* plain = g.CreateRow(0);
      for (size_t c = 0; c < std::size(kColumns); ++c) {
        own->AddItem(new CBCGPGridItem(_variant_t(CString(text))));
        plain->AddItem(new CPlainLabelItem(CString(text)));
      }
      g.AddRow(own, FALSE);
      g.AddRow(plain, FALSE);
    }
    g.SendMessage(WM_SETREDRAW, TRUE);
    g.AdjustLayout();
  }
  void Apply(CBCGPGridCtrl& g, const Look& look) {
    for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c)
      g.SetColumnWidth(c, kColumns[c].width * look.widthPercent / 100);
    if (look.fontHeight != 0) {
      auto font = std::make_unique<CFont>();
      ASSERT_TRUE(font->CreateFont(look.fontHeight, 0, 0, 0, look.fontWeight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                   FF_SWISS, u"微软雅黑"));
      g.SetFont(font.get());
      fonts.push_back(std::move(font));
    }
    if (g.GetScale() != look.zoom) {
      ASSERT_TRUE(g.SetScale(look.zoom));
    }
    g.AdjustLayout();
  }
  // Every cut label of the grid's rows against the plain row under it; the cells counted.
  int ExpectCutAsPlain(CBCGPGridCtrl& g, const QImage& image) {
    const int rowHeight = g.GetRowHeight();
    int compared = 0;
    for (size_t t = 0; t < std::size(kTexts); ++t) {
      for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
        const CRect cell = g.GetRow(static_cast<int>(2 * t))->GetItem(c)->GetRect();
        const auto* plainItem = static_cast<CPlainLabelItem*>(g.GetRow(static_cast<int>(2 * t + 1))->GetItem(c));
        if (cell.IsRectEmpty() || cell.bottom + rowHeight > image.height() || !plainItem->m_bCut) continue;
        const QImage own = image.copy(cell.left, cell.top, cell.Width(), cell.Height());
        const QImage plain = image.copy(cell.left, cell.top + rowHeight, cell.Width(), cell.Height());
        EXPECT_EQ(DifferingPixels(own, plain), 0)
            << "text " << t << ", column " << c << " of " << cell.Width() << " px";
        ++compared;
      }
    }
    return compared;
  }
  std::vector<std::unique_ptr<CFont>> fonts;  // the grids keep only their handles
};

TEST_F(GridLabelPaintTest, CutLabelsLookAsThePlainDrawingAndFollowWidthFontAndZoom) {
  BuildPairs(*grid);
  for (const Look& look : kSteps) {
    SCOPED_TRACE(look.name);
    Apply(*grid, look);
    const QImage image = Grab();
    EXPECT_GT(ExpectCutAsPlain(*grid, image), 10);
    // A grid that never drew before, built with the step's look, draws the same picture.
    CProgramGrid fresh;
    ASSERT_TRUE(fresh.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &owner, gridtest::kGridId + 1));
    BuildPairs(fresh);
    for (const Look* step = kSteps; step <= &look; ++step) Apply(fresh, *step);
    const QImage freshImage = loom::ui::testing::GrabImage(fresh.GetWidget());
    ASSERT_EQ(freshImage.size(), image.size());
    EXPECT_EQ(DifferingPixels(freshImage, image), 0);
  }
}

TEST_F(GridLabelPaintTest, CutLabelsKeepTheColoursOfTheirCells) {
  BuildPairs(*grid);
  for (int r : {0, 1}) {
    grid->GetRow(r + 2)->GetItem(1)->SetTextColor(RGB(200, 0, 0), FALSE);
    grid->GetRow(r + 2)->GetItem(2)->SetBackgroundColor(RGB(255, 240, 200), FALSE);
    grid->GetRow(r + 4)->GetItem(3)->SetBackgroundColor(RGB(30, 30, 90), FALSE);
    grid->GetRow(r + 4)->GetItem(3)->SetTextColor(RGB(255, 255, 255), FALSE);
    grid->GetRow(r + 6)->Enable(FALSE);
  }
  grid->EnableAlternateRows(FALSE);
  grid->AdjustLayout();
  {
    SCOPED_TRACE("coloured");
    EXPECT_GT(ExpectCutAsPlain(*grid, Grab()), 10);
  }
  // A block over both rows of pairs, without the frame of the current cell.
  grid->SetHighlightActiveItem(FALSE);
  grid->SetCurSel(CBCGPGridItemID(2, 1), SM_SINGLE_ITEM | SM_SET_ACTIVE_ITEM);
  grid->SetCurSel(CBCGPGridItemID(5, 4), SM_CONTINUE_SEL_GROUP);
  PumpEvents();
  SCOPED_TRACE("selected");
  EXPECT_GT(ExpectCutAsPlain(*grid, Grab()), 10);
}

}  // namespace
