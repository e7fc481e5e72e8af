// The cell-measuring writer and the fitting of block content to it.
#include "layoutcore/render/cell_measure_writer.h"

#include <gtest/gtest.h>

#include "cubestore/typed_value.h"
#include "layoutcore/document/number_format_context.h"
#include "layoutcore/document/process_registries.h"
#include "layoutcore/render/fit_block_content.h"
#include "layoutcore/render/report_writer_testing.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

// Expected extents are measured on the same view the writer uses, so the tests don't rest on the
// metrics of one font.
class MeasureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)view.AttachSurface(&page);
    // The expected side of a check may be measured before the writer has set a font, since C++
    // leaves the order of EXPECT_EQ's arguments open.
    view.SetFont("Arial", 10);
  }
  void TearDown() override { TXCellFmt::ResetForTests(); }
  int32_t Measure(const TXCellFmt* cell, int heightMode) {
    TXCellMeasureWriter writer(cell, heightMode);
    writer.SetOutputView(&view);
    writer.Write(&f.controller, &f.root);
    return writer.GetMaxExtent();
  }
  // Declared before the view because members are destroyed in reverse order: the attached surface
  // has to outlive the view.
  TXRasterSurface page{400, 400, 96};
  CGUIView view;
  TXWriterFixture f;
};

TEST_F(MeasureTest, WidthsAndHeightsOverTheRowsThatShowACell) {
  TXTestTable table(TXBlockFmt::kTable, 1);
  TXCellFmt* title = TXTestTable::Put(table.Alt(table.rows[0]->GetHeaderBand()), TXTestTextCell("Region"), 0);
  // At 600 twips this text needs several lines, which makes it taller than the title in the height
  // check below.
  TXCellFmt* longer = TXTestTable::Put(table.Alt(table.rows[1]->GetHeaderBand()),
                                       TXTestTextCell("a much longer text that wraps", 600), 0);
  TXCellFmt* free = TXTestTextCell("free");
  f.AddFreeCell(f.Page(0), free, 0, 0);
  f.AddTable(f.Page(0), table);
  EXPECT_EQ(Measure(title, 0), view.GetTextWidth("Region") + 80);
  EXPECT_EQ(Measure(longer, 1), view.GetWrappedHeight("a much longer text that wraps", 600) + 40);
  EXPECT_GT(Measure(longer, 1), Measure(title, 1));
  EXPECT_EQ(Measure(free, 0), 0);  // outside every table

  // Fitting: the column takes the widest text, each line the tallest.
  TXFitBlocks(&f.controller, &view, &f.rootModel);
  EXPECT_EQ(title->GetWidth(), view.GetTextWidth("a much longer text that wraps") + 80);
  EXPECT_EQ(longer->GetWidth(), title->GetWidth());
  // The word fits on one line both at 1000 twips and at the fitted width, so the two heights
  // agree.
  EXPECT_EQ(title->GetHeight(), view.GetWrappedHeight("Region", 1000) + 40);
  EXPECT_EQ(table.block->GetChangeLevel(), 4);
  EXPECT_EQ(view.GetZoom(), 100);
  EXPECT_TRUE(FitBlockContent(&f.controller).Succeeded());  // no report: nothing to fit
  EXPECT_TRUE(FitBlockContent(nullptr).Failed());
}

TEST_F(MeasureTest, ValuesThatMustNotBeCutGetTheWiderMargin) {
  TXNumberFormatContext formats;
  formats.BuildBuiltinFormats();
  // The global will point at the local formats object, so the previous context has to be put back
  // before this test returns.
  TXNumberFormatContext* previous = Get_GblNumberFormatContext();
  Set_GblNumberFormatContext(&formats);
  // Gives 12345 whatever is asked for, so the number cell shows the same five characters as the
  // text cell and only the margins can differ.
  TXCellFmt::SetValueReaderForTests([](const TXComputedBlock*, uint32_t, int32_t, int32_t, TXTypedValue& out, int32_t) {
    out = TXTypedValue::FromLong(12345);
    return TXSuccess::Success();
  });
  std::unique_ptr<TXCellFmt> number(TXTestTextCell(""));
  number->GetValueCreator()->SetType(TXValueCreator::kVariableValue);
  number->GetValueCreator()->Bind(0xFFFFFFFFu, nullptr);
  std::unique_ptr<TXCellFmt> text(TXTestTextCell("12345"));
  TXComputedBlock accessor;
  struct Case {
    TXCellFmt* cell;
    const TXComputedBlock* accessor;
    bool oldPrintFont;
    int margin;
  } cases[] = {
      {text.get(), nullptr, false, 80},         // a formula text keeps the fit flag
      {number.get(), &accessor, false, 140},    // a number
      {number.get(), &accessor, true, 80},      // the old print font: no further margin
  };
  for (const Case& c : cases) {
    CGUIView::m_bOldPrintFont = c.oldPrintFont;
    // A new writer for each case, because the maximum never falls: the 140 margin of the second
    // case would hide the 80 of the third.
    TXCellMeasureWriter writer(c.cell, 0);
    writer.SetOutputView(&view);
    int32_t running = 0;
    // Called without a walk, so the accessor can be chosen per case; the null layout and context
    // and the -1 indexes go to parameters that WriteCell ignores.
    writer.WriteCell(c.cell, c.accessor, 0, 0, running, nullptr, -1, -1, nullptr);
    EXPECT_EQ(writer.GetMaxExtent(), view.GetTextWidth("12345") + c.margin);
  }
  // The option is static and would otherwise stay on for later tests, as the last case sets it.
  CGUIView::m_bOldPrintFont = false;
  Set_GblNumberFormatContext(previous);
}

}  // namespace
