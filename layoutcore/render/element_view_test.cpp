// Element views: the drawing sequence, backgrounds, pieces and their
// origins, handle frames and the page captions' design labels, on the
// recording and raster surfaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/charts/sub_view.h"
#include "layoutcore/model/page_cap_fmt.h"
#include "layoutcore/model/report_page_fmt.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/interact/selection_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/render/element_view.h"
#include "layoutcore/render/element_view_testing.h"
#include "layoutcore/render/ff_table_layout_base.h"
#include "layoutcore/render/page_cap_layout.h"
#include "layoutcore/render/span_list.h"
#include "raster_fixture.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// An element view that logs what the drawing sequence asks of it; its
// content is a black rectangle in its own coordinates.
class LogView : public TXStubElementView {
 public:
  // May stay null: Log then drops its lines, so tests that look at pixels need not set it.
  std::vector<std::string>* log = nullptr;
  bool failLayout = false, failContent = false;
  // In the view's own twips, so the surface's shifted origin decides where it lands. The default
  // is empty, which keeps the content from covering the background where a test samples that.
  RECT ink{0, 0, 0, 0};
  TXPageCapFmt* caption = nullptr;  // named for the leading band of axis 0

  TXSuccess DrawContent(CGUIView* surface, const RECT& clip) override {
    // Logs the state that Draw has set up by now: the moved origin, the clip's top-left in view
    // coordinates, and the depth of the long-operation bracket, which is 0 once layout is over.
    Log("content origin " + Point(surface->GetOrigin()) + " clip " + Point({clip.left, clip.top}) +
        " long " + std::to_string(TXLongOperationDepth()));
    // Pattern 2 fills with the fore colour alone, so the ink comes out solid black.
    surface->SetPattern(2);
    surface->SetColors(RGB(0, 0, 0), RGB(255, 255, 255));
    surface->FillRect(ink);
    return failContent ? TXSuccess::Failure() : TXSuccess::Success();
  }
  TXSuccess LayoutContent(CGUIView*) override {
    Log("layout long " + std::to_string(TXLongOperationDepth()));
    return failLayout ? TXSuccess::Failure() : TXSuccess::Success();
  }
  // Replaces the block's own borders, so no border pixels mix into the ink bounds. The rectangle
  // is local, so its right and bottom equal the view's width and height.
  TXSuccess DrawFrame(CGUIView* surface, const RECT& rect) override {
    Log("frame origin " + Point(surface->GetOrigin()) + " " + Point({rect.right, rect.bottom}));
    return TXSuccess::Failure();  // a failed frame does not fail the draw
  }
  TXSuccess Update(int level) override {
    Log("update " + std::to_string(level));
    return TXSuccess::Success();
  }

 protected:
  // Answers for one of the four axis and side pairs; a piece of this view therefore gets a band
  // there and none at the other three.
  TXPageCapFmt* GetPageCaptionFormat(int axis, bool trailing) const override {
    return axis == 0 && !trailing ? caption : nullptr;
  }

 private:
  static std::string Point(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
  void Log(const std::string& line) {
    if (log) log->push_back(line);
  }
};

// Turns page edges into position and size. SetPosition takes the vertical coordinate first, so top
// goes before left.
void Place(TXViewItem& item, RECT r) {
  item.SetPosition(r.top, r.left);
  item.SetWidth(r.right - r.left);
  item.SetHeight(r.bottom - r.top);
}

// The images are for looking at after a run; no check reads them back.
std::string PngPath(const std::string& name) { return ::testing::TempDir() + name + ".png"; }

class ElementViewTest : public TXRasterFixture {
 protected:
  void SetUp() override {
    TXRasterFixture::SetUp();
    // The bracket counters outlive a single test, so they start from zero here; otherwise one
    // unbalanced test would also fail those after it.
    TXLongOperationResetForTests();
  }
  void TearDown() override {
    // Holds for failing draws too: a draw that returns early must still have closed its
    // long-operation bracket.
    EXPECT_EQ(TXLongOperationDepth(), 0);
    EXPECT_EQ(TXLongOperationUnbalanced(), 0);
    TXRasterFixture::TearDown();
  }
};

TEST_F(ElementViewTest, DrawLaysOutOnceThenShiftsPaintsAndRestores) {
  TXRecordingSurface rec;
  CGUIView surface;
  surface.AttachSurface(&rec);
  TXBlockFmt model;
  std::vector<std::string> log;
  LogView view;
  view.log = &log;
  ASSERT_TRUE(view.Init(&model, nullptr).Succeeded());
  // Origin (1000, 500), size 2000 by 1000; the log lines below follow from these numbers.
  Place(view, RECT{1000, 500, 3000, 1500});

  ASSERT_TRUE(view.Draw(&surface, RECT{0, 0, 20000, 20000}).Succeeded());
  // The second draw logs no layout line, as the first left the laid-out flag set. Its clip starts
  // at (1500, 600), which less the position (1000, 500) is the logged (500, 100).
  ASSERT_TRUE(view.Draw(&surface, RECT{1500, 600, 2000, 700}).Succeeded());
  EXPECT_EQ(log, (std::vector<std::string>{"layout long 1", "content origin 1000,500 clip -1000,-500 long 0",
                                           "frame origin 1000,500 2000,1000",
                                           "content origin 1000,500 clip 500,100 long 0",
                                           "frame origin 1000,500 2000,1000"}));
  EXPECT_EQ(surface.GetOrigin(), (POINT{0, 0}));
  EXPECT_TRUE(view.IsLaidOut());

  // A clip that misses the view draws nothing and succeeds.
  log.clear();
  EXPECT_TRUE(view.Draw(&surface, RECT{5000, 5000, 6000, 6000}).Succeeded());
  EXPECT_TRUE(log.empty());

  // Failures stop the sequence with the origin put back.
  struct Case {
    bool failLayout, failContent;
    std::vector<std::string> log;
  } cases[] = {
      {true, false, {"layout long 1"}},
      {false, true, {"layout long 1", "content origin 1000,500 clip -1000,-500 long 0"}},
  };
  // Failed layout ends the draw before the content, and failed content ends it before the frame,
  // so neither log holds a frame line.
  for (const Case& c : cases) {
    log.clear();
    // The draws above left the flag set; without clearing it the layout step would be skipped and
    // failLayout would have no effect.
    view.SetLaidOut(false);
    view.failLayout = c.failLayout;
    view.failContent = c.failContent;
    EXPECT_FALSE(view.Draw(&surface, RECT{0, 0, 20000, 20000}).Succeeded());
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(surface.GetOrigin(), (POINT{0, 0}));
    // A content failure keeps the finished layout, while a layout failure leaves the flag off so
    // that the next draw tries again.
    EXPECT_EQ(view.IsLaidOut(), !c.failLayout);
  }
}

TEST_F(ElementViewTest, BackgroundFollowsThePatternAndColourRules) {
  const TXRptColor red(0xFF00, 0, 0), blue(0, 0, 0xFF00);
  TXRptColor automatic;
  automatic.SetAutoBackColor();
  struct Case {
    uint32_t pattern;
    bool backSet, foreSet;
    COLORREF centre;
  } cases[] = {
      {0, true, true, RGB(255, 255, 255)},    // no pattern
      {1, false, true, RGB(255, 255, 255)},   // back colour automatic
      {1, true, false, RGB(255, 0, 0)},
      {2, true, false, RGB(255, 255, 255)},   // fore colour automatic
      {2, false, true, RGB(0, 0, 255)},
  };
  // Pattern 1 paints the back colour and pattern 2 the fore colour. A colour the case does not set
  // stays automatic, and the pattern that needs it then paints nothing, leaving the raster white.
  for (const Case& c : cases) {
    Make(100, 100);
    CGUIView surface;
    surface.AttachDC(m_dc);
    // At 96 dots per inch a pixel is 15 twips, so the view of 1440 twips covers 96 pixels and (48,
    // 48) is its centre.
    surface.SetResolution(96, 96);
    TXBlockFmt model;
    model.m_nFillWord = c.pattern;
    if (c.backSet) model.m_backColor = red;
    if (c.foreSet) model.m_foreColor = blue;
    LogView view;
    EXPECT_TRUE(view.Init(&model, nullptr).Succeeded());
    Place(view, RECT{0, 0, 1440, 1440});
    ASSERT_TRUE(view.Draw(&surface, RECT{0, 0, 1440, 1440}).Succeeded());
    EXPECT_EQ(m_surface->GetPixel(48, 48), c.centre) << c.pattern << c.backSet << c.foreSet;
  }
  // Both colours in a two-colour pattern, and nothing outside the clip.
  Make(100, 100);
  CGUIView surface;
  surface.AttachDC(m_dc);
  TXBlockFmt model;
  model.m_nFillWord = 11;
  model.m_backColor = red;
  LogView view;
  EXPECT_TRUE(view.Init(&model, nullptr).Succeeded());
  Place(view, RECT{0, 0, 1440, 1440});
  // The clip starts at x 2000, right of the rectangle's edge at 1440, so the two do not meet.
  view.DrawBackground(&surface, RECT{0, 0, 1440, 1440}, RECT{2000, 0, 3000, 1000});
  // With no ink on the raster the bounds come back inverted, left greater than right; that is the
  // test for an untouched surface.
  EXPECT_GT(TXInkBounds(*m_surface).left, TXInkBounds(*m_surface).right);
  view.DrawBackground(&surface, RECT{0, 0, 1440, 1440}, RECT{0, 0, 1440, 1440});
  int reds = 0, blacks = 0;
  for (int x = 0; x < 16; ++x) {
    reds += m_surface->GetPixel(x, 20) == RGB(255, 0, 0);
    blacks += m_surface->GetPixel(x, 20) == RGB(0, 0, 0);  // automatic fore: black
  }
  // Each of the 16 pixels is one of the two colours, so no white shows through. The product below
  // is above zero just when both colours occur.
  EXPECT_EQ(reds + blacks, 16);
  EXPECT_GT(reds * blacks, 0);
}

TEST_F(ElementViewTest, PiecesBindToTheirViewOrFail) {
  LogView unbound;  // no model: the bind fails and no piece is left
  // A non-null start value, never dereferenced, shows that the failing call itself writes null to
  // the out pointer.
  TXSubView* piece = reinterpret_cast<TXSubView*>(1);
  EXPECT_FALSE(unbound.CreatePiece(&piece, 0).Succeeded());
  EXPECT_EQ(piece, nullptr);

  TXBlockFmt model;
  TXPageCapFmt caption(TXPageCapFmt::kPageHeader);
  caption.SetCaptionHeight(450);
  LogView view;
  EXPECT_TRUE(view.Init(&model, nullptr).Succeeded());
  view.caption = &caption;
  for (int variant : {0, 1}) {
    ASSERT_TRUE(view.CreatePiece(&piece, variant).Succeeded());
    // The caller owns a new piece, so each round deletes its own; the raw pointer is used for the
    // checks while this one holds it.
    std::unique_ptr<TXSubView> owned(piece);
    EXPECT_EQ(piece->GetElementView(), &view);
    EXPECT_EQ(piece->GetModelObject(), &model);
    EXPECT_EQ(piece->GetItemKind(), 3);
    // A piece answers 1 here just as its view does; the item kind, 3 against 2, is what tells them
    // apart.
    EXPECT_EQ(piece->IsElementView(), 1);
    EXPECT_EQ(piece->IsOwnedForm(), variant);
    ASSERT_TRUE(piece->GetBand(0, false));
    EXPECT_EQ(piece->GetBand(0, false)->GetHeight(), 450);
    EXPECT_FALSE(piece->GetBand(0, true));
    EXPECT_FALSE(piece->GetBand(1, false));
  }
}

TEST_F(ElementViewTest, PieceOriginIsTheFirstPieceWhenContinuousElseTheLeast) {
  TXBlockFmt model, other;
  TXPagePos rows, columns;
  TXReportPage page;
  EXPECT_TRUE(page.Init(&rows, &columns).Succeeded());
  auto* view = new LogView;
  EXPECT_TRUE(view->Init(&model, nullptr).Succeeded());
  EXPECT_TRUE(page.AddItem(view).Succeeded());
  // Starts away from zero, so the (0, 0) below must have been written by the call.
  POINT origin{5, 5};
  EXPECT_EQ(view->GetPieceOrigin(&origin), 0);
  EXPECT_EQ(origin, (POINT{0, 0}));  // no pieces

  // A second view with another model on the same page. Its piece at (0, 0) would pull the minimum
  // down to (0, 0) if pieces were not matched to their view.
  auto* foreign = new LogView;
  EXPECT_TRUE(foreign->Init(&other, nullptr).Succeeded());
  EXPECT_TRUE(page.AddItem(foreign).Succeeded());
  // The least x and the least y come from different pieces: 1000 from the second and 200 from the
  // first. The paged answer (1000, 200) is thus a point where neither piece starts.
  for (RECT r : {RECT{3000, 200, 4000, 300}, RECT{1000, 900, 2000, 1000}}) {
    TXSubView* piece = nullptr;
    ASSERT_TRUE(view->CreatePiece(&piece, 0).Succeeded());
    Place(*piece, r);
    EXPECT_TRUE(page.AddItem(piece).Succeeded());
  }
  TXSubView* elsewhere = nullptr;
  EXPECT_TRUE(foreign->CreatePiece(&elsewhere, 0).Succeeded());
  Place(*elsewhere, RECT{0, 0, 10, 10});
  EXPECT_TRUE(page.AddItem(elsewhere).Succeeded());

  // The view has no owner yet, and without one the paged rule applies.
  EXPECT_EQ(view->GetPieceOrigin(&origin), 0);  // paged: the least x and y
  EXPECT_EQ(origin, (POINT{1000, 200}));
  TXReportController controller;
  controller.SetPageGridMode(1);  // continuous
  view->SetTopOwner(&controller);
  EXPECT_EQ(view->GetRootOwner(), &controller);
  // Now the order of adding counts: the first piece's own corner (3000, 200) is the answer, though
  // the second lies further left.
  EXPECT_EQ(view->GetPieceOrigin(&origin), 1);
  EXPECT_EQ(origin, (POINT{3000, 200}));
  // The owner's selection tells whether the view is selected.
  EXPECT_FALSE(view->IsInSelection());
  // The entry names the model, not the view; the view finds itself selected through its root owner
  // and its model.
  controller.GetSelection()->Add(&model, RECT{});
  EXPECT_TRUE(view->IsSelectedItem());
  EXPECT_FALSE(foreign->IsInSelection());  // no owner
}

TEST_F(ElementViewTest, AFreeFormLayoutUpdatesTheChangedViewsOnItsPages) {
  TXBlockFmt rootModel, changed, unchanged;
  // The model's level decides whether its view is updated: 1 means changed, and 4 does not count.
  TXBlockFmt::PropagateChangeLevel(&changed, 1);
  TXBlockFmt::PropagateChangeLevel(&unchanged, 4);
  TXFFTableLayoutBase layout;
  ASSERT_TRUE(layout.BuildOutlines(&rootModel, nullptr).Succeeded());
  TXPagePos rows, columns;
  ASSERT_TRUE(layout.GetOutlineHelper()->AddPage(&rows, &columns).Succeeded());
  // The page is looked up by the same pair of axis positions it was added under.
  TXReportPage* page = layout.GetOutlineHelper()->FindPage(&rows, &columns);
  std::vector<std::string> log;
  for (TXBlockFmt* model : {&changed, &unchanged}) {
    auto* view = new LogView;
    view->log = &log;
    EXPECT_TRUE(view->Init(model, &layout).Succeeded());
    EXPECT_TRUE(page->AddItem(view).Succeeded());
    TXSubView* piece = nullptr;
    ASSERT_TRUE(view->CreatePiece(&piece, 0).Succeeded());
    EXPECT_TRUE(page->AddItem(piece).Succeeded());  // pieces are not views of their own
  }
  // The 4 is handed on to Update as its argument, as the log line shows; it is not compared with
  // the models' levels. One line in the log also means that the piece did not trigger a second
  // update.
  ASSERT_TRUE(layout.UpdateIfChanged(4).Succeeded());
  EXPECT_EQ(log, (std::vector<std::string>{"update 4"}));
  EXPECT_EQ(layout.GetSpanList(1)->GetAxis(), 1);
  // Span list 0 starts with the column outline, so axis 0 is the column axis.
  EXPECT_EQ(layout.GetSpanList(0)->GetAt(0), layout.GetColumnOutline());
}

TEST_F(ElementViewTest, APieceShowsItsOffsetPointAtItsTopLeft) {
  Make(300, 300);
  CGUIView surface;
  surface.AttachDC(m_dc);
  TXBlockFmt model;
  LogView view;
  EXPECT_TRUE(view.Init(&model, nullptr).Succeeded());
  Place(view, RECT{0, 0, 3000, 3000});
  view.ink = RECT{500, 300, 800, 600};
  TXSubView* raw = nullptr;
  ASSERT_TRUE(view.CreatePiece(&raw, 0).Succeeded());
  std::unique_ptr<TXSubView> piece(raw);
  Place(*piece, RECT{1500, 750, 3000, 2250});
  // The view's point (500, 300) now falls on the piece's corner (1500, 750). The ink starts at
  // that point, so it lands at pixel 1500 / 15 = 100 across and 750 / 15 = 50 down, and its 300
  // twips make 20 pixels.
  piece->SetOffset(POINT{500, 300});
  ASSERT_TRUE(piece->Draw(&surface, RECT{0, 0, 4500, 4500}).Succeeded());
  m_surface->WritePng(PngPath("piece_offset"));
  EXPECT_EQ(TXInkBounds(*m_surface), (RECT{100, 50, 120, 70}));  // 15 twips a pixel
  EXPECT_EQ(surface.GetOrigin(), (POINT{0, 0}));
  // Content before the offset stays outside the piece.
  m_surface->Clear(RGB(255, 255, 255));
  // Ink over the whole view runs past the piece on all sides; what remains is the piece's 1500
  // twips, 100 pixels each way.
  view.ink = RECT{0, 0, 3000, 3000};
  ASSERT_TRUE(piece->Draw(&surface, RECT{0, 0, 4500, 4500}).Succeeded());
  EXPECT_EQ(TXInkBounds(*m_surface), (RECT{100, 50, 200, 150}));
}

// Pixels of a raster.
std::vector<COLORREF> Snapshot(const TXRasterSurface& s) {
  // Row by row from the top, so two snapshots of one raster can be compared as plain vectors.
  std::vector<COLORREF> px;
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x) px.push_back(s.GetPixel(x, y));
  return px;
}

TEST_F(ElementViewTest, HandleFramesHaveBandsOfFourPixelsWithInvertedSquares) {
  for (int dpi : {96, 144}) {
    // 15 at 96 dots per inch and 10 at 144. Sizes given as multiples of it cover the same pixels
    // at both, so one set of expected numbers serves.
    const int t = 1440 / dpi;  // twips a pixel
    Make(120, 120);
    CGUIView surface;
    surface.AttachDC(m_dc);
    surface.SetResolution(dpi, dpi);
    LogView view;
    // 95 pixels square: the inner frame runs from pixel 4 to 92.
    const TXHandleFrame leftOnly{RECT{0, 0, 95 * t, 95 * t}, 2 | 4 | 8};
    // The three flags drop the right, top and bottom bands. The left one is 4 pixels wide and,
    // without squares, runs unbroken from 4 to 92.
    view.DrawHandleFrame(&surface, leftOnly, 0);
    EXPECT_EQ(TXInkBounds(*m_surface), (RECT{4, 4, 8, 92})) << dpi;
    EXPECT_EQ(surface.GetPattern(), 2);

    m_surface->Clear(RGB(255, 255, 255));
    view.DrawHandleFrame(&surface, TXHandleFrame{RECT{0, 0, 95 * t, 95 * t}, 0}, 1);
    m_surface->WritePng(PngPath("handle_frame_" + std::to_string(dpi)));
    const TXRasterSurface& s = *m_surface;
    EXPECT_EQ(TXInkBounds(s), (RECT{4, 4, 92, 92})) << dpi;
    // Squares of 4 x 4 pixels, inverted from white: the corners and the
    // middles (46 to 49) of each edge.
    for (POINT sq : {POINT{4, 4}, POINT{88, 4}, POINT{4, 88}, POINT{88, 88}, POINT{4, 46}, POINT{88, 46},
                     POINT{46, 4}, POINT{46, 88}})
      for (int dy = 0; dy < 4; ++dy)
        for (int dx = 0; dx < 4; ++dx) ASSERT_EQ(s.GetPixel(sq.x + dx, sq.y + dy), RGB(0, 0, 0)) << sq.x << "," << sq.y;
    // A pixel of white between each square and its band segments.
    for (int x = 4; x < 8; ++x) {
      // Rows 8 and 87 adjoin the corner squares (4 to 7 and 88 to 91), rows 45 and 50 the middle
      // square (46 to 49).
      EXPECT_EQ(s.GetPixel(x, 8), RGB(255, 255, 255));
      EXPECT_EQ(s.GetPixel(x, 45), RGB(255, 255, 255));
      EXPECT_EQ(s.GetPixel(x, 50), RGB(255, 255, 255));
      EXPECT_EQ(s.GetPixel(x, 87), RGB(255, 255, 255));
    }
    EXPECT_EQ(s.GetPixel(8, 5), RGB(255, 255, 255));
    EXPECT_EQ(s.GetPixel(50, 5), RGB(255, 255, 255));
    // Counts black along one column of the left band, over the 36 rows between the gaps at 8 and
    // 45.
    int striped = 0;
    for (int y = 9; y < 45; ++y) striped += s.GetPixel(5, y) == RGB(0, 0, 0);
    EXPECT_GT(striped, 5);   // the band is patterned,
    EXPECT_LT(striped, 31);  // not solid
    EXPECT_EQ(s.GetPixel(40, 40), RGB(255, 255, 255));

    // Inverting an intersection twice gives every pixel back.
    const std::vector<COLORREF> before = Snapshot(s);
    TXItemView::ApplyIntersection(&surface, RECT{0, 0, 60 * t, 60 * t}, RECT{2 * t, 2 * t, 200 * t, 200 * t});
    // Without this check a call that did nothing would pass the round trip below.
    EXPECT_NE(Snapshot(s), before);
    TXItemView::ApplyIntersection(&surface, RECT{0, 0, 60 * t, 60 * t}, RECT{2 * t, 2 * t, 200 * t, 200 * t});
    EXPECT_EQ(Snapshot(s), before);
  }
}

TEST_F(ElementViewTest, DesignLabelsHangHalfOverTheirCaptionEdge) {
  for (int kind : {TXPageCapFmt::kPageHeader, TXPageCapFmt::kPageFooter}) {
    Make(500, 200);
    CGUIView surface;
    surface.AttachDC(m_dc);
    // An arbitrary pattern set beforehand, so that the check at the end can tell whether the label
    // drawing put it back.
    surface.SetPattern(7);
    TXPageCapFmt caption(kind);
    TXPageCapLayout layout;
    ASSERT_TRUE(layout.Init(&caption, nullptr).Succeeded());
    // Header: the caption starts at 1500 twips (100 px); footer: it ends there.
    const RECT rect = kind == TXPageCapFmt::kPageHeader ? RECT{0, 1500, 6000, 2700} : RECT{0, 300, 6000, 1500};
    // Grey 192 lies above the threshold of 128 used below, so the caption's outline is not taken
    // for label text.
    surface.SetLine(RGB(192, 192, 192), 0, 0);  // the caption in light grey, under the label
    surface.FrameRect(rect);
    layout.DrawDesignLabel(&surface, rect);
    m_surface->WritePng(PngPath(kind == TXPageCapFmt::kPageHeader ? "label_header" : "label_footer"));
    // Starts inverted, so the first dark pixel sets all four edges. If no text was drawn, top
    // stays 1000 and the first check fails.
    RECT ink{1000, 1000, -1, -1};  // the bounds of the dark (text) pixels
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 500; ++x)
        if (GetRValue(m_surface->GetPixel(x, y)) < 128)
          ink = RECT{std::min<LONG>(ink.left, x), std::min<LONG>(ink.top, y), std::max<LONG>(ink.right, x + 1),
                     std::max<LONG>(ink.bottom, y + 1)};
    EXPECT_LT(ink.top, 100) << kind;
    EXPECT_GT(ink.bottom, 100) << kind;
    // Both kinds share the edge at pixel row 100 (1500 / 15). The text must cross it, with its
    // middle at most 3 pixels away.
    EXPECT_LE(std::abs((ink.top + ink.bottom) / 2 - 100), 3) << kind;
    EXPECT_GE(ink.left, 205 / 15);
    EXPECT_EQ(surface.GetPattern(), 7);  // the state is as before
    EXPECT_EQ(surface.GetSaveDepth(), 0);
  }
}

}  // namespace
