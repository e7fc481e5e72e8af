// The chart scene: hit tests and handles of each shape, groups and frames
// under the three hit modes, the scene's modes and selection overlays, and
// drags whose outlines leave nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "layoutcore/charts/context_graphic.h"
#include "layoutcore/charts/graph_sel_item.h"
#include "layoutcore/charts/graphic_scene.h"
#include "layoutcore/charts/shared_graphic_contexts.h"
#include "widgetkit/draw/chart_surface.h"
#include "widgetkit/draw/gui_view.h"
#include "win32/gdi/surface.h"

namespace {

// Copies row by row through Row(y) and takes only width pixels of each, so the result is one flat
// list that two snapshots can be compared by with a plain ==.
std::vector<uint32_t> PixelsOf(TXRasterSurface& surface) {
  const TXPixelView v = surface.Pixels();
  std::vector<uint32_t> out;
  for (int y = 0; y < v.height; ++y) out.insert(out.end(), v.Row(y), v.Row(y) + v.width);
  return out;
}

// Needed by tests that draw marks or outlines, since those use the shared tracking context.
// TearDown runs after the test body's locals are gone, so scenes and elements let go of their
// contexts before the shared ones are ended.
class SharedContexts : public ::testing::Test {
 protected:
  void SetUp() override { InitSharedGraphicContexts(); }
  void TearDown() override { TermSharedGraphicContexts(); }
};

using SceneTest = SharedContexts;

TEST(SceneGeometry, ShapesAreHitWhereTheirOutlinesSay) {
  // Angles run counterclockwise from the right although y points down. From the centre (100, 100),
  // the point (130, 152) lies 30 right and 52 below, a hair under 300 degrees, and (130, 48) a
  // hair over 60.
  TXArcElement arc(RECT{0, 0, 200, 200}, 300, 120);          // 300 degrees to 60 (as 420)
  TXSectorElement sector(RECT{0, 0, 200, 200}, 0, 90, true, true);
  // With half axes 200 and 50, (390, 50) gives 0.95 squared, about 0.90, and is inside; (390, 10)
  // adds 0.8 squared for about 1.54, which is beyond 1.
  TXEllipseElement ellipse(RECT{0, 0, 400, 100});
  TXPolygonElement triangle({{0, 0}, {100, 0}, {0, 100}}, true);
  // The distance from this diagonal is the coordinate difference over the root of 2: about 2.1 for
  // (500, 503) and 14.1 for (500, 520).
  TXLineElement line(0, 0, 1000, 1000);
  TXRectElement rect(RECT{10, 10, 20, 20});
  struct Case {
    TXGraphicElement* shape;
    POINT point;
    bool hit;
    const char* what;
  } cases[] = {
      {&arc, {190, 110}, true, "arc at 350 degrees"},
      {&arc, {170, 50}, true, "arc at 30 degrees, taken as 390"},
      {&arc, {130, 152}, false, "arc just before its start, 300 degrees"},
      {&arc, {130, 48}, false, "arc just past its end, 60 degrees"},
      {&arc, {20, 100}, false, "arc opposite its sweep"},
      {&sector, {150, 50}, true, "sector at 45 degrees"},
      {&sector, {50, 150}, false, "sector at 225 degrees"},
      {&ellipse, {390, 50}, true, "inside a flat ellipse near its end"},
      {&ellipse, {390, 10}, false, "in its bounds but outside the curve"},
      {&triangle, {20, 20}, true, "inside a triangle"},
      {&triangle, {80, 80}, false, "beyond its long edge"},
      {&line, {500, 503}, true, "on a diagonal line within the tolerance"},
      {&line, {500, 520}, false, "off the line"},
      {&line, {1100, 1100}, false, "on its extension"},
      {&rect, {10, 10}, true, "a rectangle's top-left"},
      {&rect, {20, 20}, false, "its excluded bottom-right"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.shape->HitTest(c.point), c.hit) << c.what;
  // A single point is dropped by the constructor, so HitTest has to cope with an empty point list.
  TXPolygonElement empty(std::vector<POINT>{{5, 5}}, true);
  EXPECT_TRUE(empty.GetPoints().empty()) << "fewer than two points keep none";
  EXPECT_FALSE(empty.HitTest(POINT{5, 5}));
}

TEST(SceneGeometry, HandlesAndResizeScales) {
  TXRectElement rect(RECT{0, 0, 100, 50});
  // Clockwise from the top-left, corners alternating with side midpoints; for a rectangle the
  // handle index and the kind are the same number.
  const POINT expected[8] = {{0, 0}, {50, 0}, {100, 0}, {100, 25}, {100, 50}, {50, 50}, {0, 50}, {0, 25}};
  POINT p;
  int kind = 0;
  for (int i = 0; i < 8; ++i) {
    ASSERT_TRUE(rect.GetHandle(i, p, kind));
    EXPECT_EQ(p.x, expected[i].x) << i;
    EXPECT_EQ(p.y, expected[i].y) << i;
    EXPECT_EQ(kind, i);
  }
  EXPECT_FALSE(rect.GetHandle(8, p, kind));
  TXLineElement line(1, 2, 30, 40);
  ASSERT_TRUE(line.GetHandle(1, p, kind));
  // Line handles have the kinds 8 and 9, so index 1 answers 9 here, not 1 as a rectangle would.
  EXPECT_EQ(kind, 9);
  // The right bound is exclusive: the larger x, 30, plus 1.
  EXPECT_EQ(line.GetBounds().right, 31) << "lines keep their last pixel";
  // Kind 0 of (0, 0, 100, 50) dragged by (10, 5): scales 0.9 and an offset
  // truncated as computed.
  POINT offset;
  double sx = 0, sy = 0;
  // The left edge moves 10 inward, leaving 90 of 100, and the top edge 5, leaving 45 of 50; both
  // scales are 0.9.
  ComputeResizeScale(RECT{0, 0, 100, 50}, POINT{10, 5}, 0, offset, sx, sy);
  EXPECT_DOUBLE_EQ(sx, 0.9);
  EXPECT_DOUBLE_EQ(sy, 0.9);
  EXPECT_EQ(offset.x, 9);
  EXPECT_EQ(offset.y, 4);
  // Kind -1 is a move, so the scales stay 1 and the delta passes through whole.
  ComputeResizeScale(RECT{0, 0, 100, 50}, POINT{10, 5}, -1, offset, sx, sy);
  EXPECT_EQ(offset.x, 10);
  EXPECT_EQ(sx, 1);
  // A polygon resized by its bottom-right handle scales about its top-left.
  TXPolygonElement square(RECT{0, 0, 100, 100});
  // The width grows from 100 to 200, a scale of 2 about x = 0. Point 0 is the right-top corner, so
  // its x goes from 100 to 200, and the exclusive bound is 201.
  ASSERT_TRUE(square.ApplyDrag(4, POINT{100, 0}));
  EXPECT_EQ(square.GetPoints()[0].x, 200);
  EXPECT_EQ(square.GetBounds().right, 201);
  EXPECT_FALSE(square.ApplyDrag(12, POINT{1, 1}));
  // A line dragged by its left side moves the end with the smaller x.
  TXLineElement diagonal(0, 0, 100, 100);
  (void)diagonal.ApplyDrag(7, POINT{-20, 0});
  EXPECT_EQ(diagonal.GetStart().x, -20);
  EXPECT_EQ(diagonal.GetEnd().x, 100);
}

TEST(SceneGeometry, GroupsAndFramesUnderTheirHitModes) {
  TXGraphicScene scene;
  TXGraphicGroup& root = scene.GetRoot();
  auto* empty = new TXGraphicGroup("empty");
  root.AddChild(empty);
  EXPECT_EQ(empty->GetBounds().right, 0) << "no children, no bounds";
  auto* frame = new TXGraphicFrame(RECT{1000, 1000, 3000, 2000}, "frame");
  root.AddChild(frame);
  // At scale 1 an inner point q lands at q - (100, 0) + (1000, 1000). The inner group's rectangle
  // covers (1000, 1100) to (1400, 1500), and the frame's own one (1900, 1500) to (2100, 1700).
  frame->GetOffsetRef() = POINT{100, 0};
  auto* inner = new TXGraphicGroup("inner");
  frame->AddChild(inner);
  inner->AddChild(new TXRectElement(RECT{100, 100, 500, 500}));  // at (1000, 1100) outside
  frame->AddChild(new TXRectElement(RECT{1000, 500, 1200, 700}));
  // Starts as true so that the false expected below must have been written by ElementAt.
  bool selected = true;
  EXPECT_EQ(scene.ElementAt(POINT{1200, 1200}, selected), nullptr) << "a new frame is never hit";
  frame->SetHitMode(1);
  EXPECT_EQ(scene.ElementAt(POINT{1200, 1200}, selected), inner) << "the hit child group";
  EXPECT_FALSE(selected);
  EXPECT_EQ(scene.ElementAt(POINT{2000, 1600}, selected), frame) << "a primitive of the frame: the frame";
  EXPECT_EQ(scene.ElementAt(POINT{2900, 1900}, selected), frame) << "nothing of it under the point";
  EXPECT_EQ(scene.ElementAt(POINT{500, 500}, selected), nullptr);
  inner->SetHitMode(0);
  EXPECT_EQ(scene.ElementAt(POINT{1200, 1200}, selected), inner) << "hit as a whole";
  inner->SetFlag(TXGraphicElement::kVisible, false);
  // Compares addresses: a hidden group answers the shared empty rectangle itself, not its own
  // bounds set to zero.
  EXPECT_EQ(&inner->GetBounds(), &GetSharedEmptyRect());
  // Hiding a group affects its bounds but not the search by name.
  EXPECT_EQ(scene.GetRoot().FindByName("inner"), inner);
  // The child is deleted here, so inner must not be dereferenced afterwards.
  frame->RemoveChild(inner);
  EXPECT_EQ(scene.GetRoot().FindByName("inner"), nullptr);
}

TEST_F(SceneTest, ModesQueueMarksAndADragNeedsAStartOnTheSelection) {
  TXGraphicScene scene;
  TXRecordingSurface rec;
  TXChartSurface device(&rec);
  scene.SetDevice(&device);
  EXPECT_EQ(scene.SetMode(1, POINT{0, 0}, 0), 1) << "mode 1 with nothing selected";
  EXPECT_EQ(scene.GetMode(), 1);
  EXPECT_EQ(scene.SetMode(1, POINT{0, 0}, 0), 0) << "the same mode changes nothing";
  auto* frame = new TXGraphicFrame(RECT{100, 100, 500, 300}, "box");
  scene.GetRoot().AddChild(frame);
  scene.SelectList({frame});
  ASSERT_EQ(scene.GetPending().size(), 1u);
  EXPECT_EQ(scene.GetPending()[0].kind, 4);
  // The anchor lies outside the box, which ends at (500, 300), so the drag finds no selected
  // element to start on.
  scene.SetAnchor(POINT{2000, 2000});
  EXPECT_EQ(scene.SetMode(2, POINT{2000, 2000}, 0), 1) << "back in mode 1 after the refused drag";
  EXPECT_EQ(scene.GetMode(), 1);
  // Empties the queue so that the single entry checked below can only come from DeselectAt.
  scene.DeleteOverlays();
  scene.DeselectAt(0);
  EXPECT_EQ(scene.GetMode(), 0) << "deselecting the last leaves the selection mode";
  ASSERT_EQ(scene.GetPending().size(), 1u);
  EXPECT_EQ(scene.GetPending()[0].kind, 6);
  // An element leaving the tree leaves the selection and the overlays.
  scene.SelectList({frame});
  // The frame is deleted here; an entry left in the selection or the overlays would be a dangling
  // pointer.
  scene.GetRoot().RemoveChild(frame);
  EXPECT_TRUE(scene.GetSelection().empty());
  EXPECT_TRUE(scene.GetPending().empty());
}

TEST_F(SceneTest, CoincidingHandlesAreDrawnOnce) {
  TXGraphicScene scene;
  TXRecordingSurface rec;
  TXChartSurface device(&rec);
  auto* group = new TXGraphicGroup("g");
  scene.GetRoot().AddChild(group);
  group->AddChild(new TXRectElement(RECT{100, 100, 100, 100}));  // zero size: eight handles on one point
  scene.SelectList({group});
  // Drops the calls recorded so far, so only those made by Draw are counted.
  rec.Clear();
  scene.Draw(&device, RECT{0, 0, 1000, 1000});
  int handles = 0;
  for (const TXGdiCall& c : rec.Calls()) handles += c.name == "ChartHandle";
  EXPECT_EQ(handles, 1);
}

// Moving a selected frame on a raster: the outline of each step erases the
// last, and the end erases the last outline before the frame moves.
TEST_F(SceneTest, DragOutlinesLeaveNoPixelBehind) {
  TXRasterSurface page(200, 200, 96);
  CGUIView view;
  ASSERT_TRUE(view.AttachSurface(&page));
  TXChartSurface device(&view);
  TXGraphicScene scene;
  auto* context = new TXContextGraphic(1, 1, 0);
  GRAInterior fill;
  fill.SetFlag(1);
  fill.SetForeColor(TXColor{0x8000, 0xC000, 0x4000});
  context->SetInterior(fill);
  auto* frame = new TXGraphicFrame(RECT{300, 300, 1500, 1200}, "box", context);
  // The frame took its own reference in its constructor, so the creator's is given back and the
  // context lives as long as the frame needs it.
  TXContextGraphic::Release(context);
  // The default element flags do not include kMovable, so it is set before the drag.
  frame->SetFlag(TXGraphicElement::kMovable, true);
  scene.GetRoot().AddChild(frame);
  frame->AddChild(new TXRectElement(RECT{0, 0, 1200, 900}));  // a frame is hit through its children
  // Painted without marks, so the snapshot below holds the tree alone.
  scene.DrawEx(&device, RECT{0, 0, 3000, 3000}, false);
  const std::vector<uint32_t> before = PixelsOf(page);
  scene.SelectList({frame});
  scene.DeleteOverlays();
  // The drag begins at the anchor, which must lie on the selected frame; (600, 600) is inside
  // (300, 300) to (1500, 1200).
  scene.SetAnchor(POINT{600, 600});
  ASSERT_TRUE(scene.Track(POINT{600, 600}, 0, 0));
  // The outline is drawn at the very start, while the delta is still zero.
  EXPECT_NE(PixelsOf(page), before) << "the outline shows";
  ASSERT_TRUE(scene.Track(POINT{900, 750}, 1, 0));
  ASSERT_TRUE(scene.Track(POINT{1200, 1300}, 1, 0));
  ASSERT_TRUE(scene.Track(POINT{1250, 1350}, 3, 0));
  // Holds although the frame has moved: ending the drag only erases the outline, and nothing here
  // repaints the tree at its new place.
  EXPECT_EQ(PixelsOf(page), before);
  // The move is the end point less the anchor, 1250 - 600 = 650 and 1350 - 600 = 750, not the sum
  // of the steps.
  EXPECT_EQ(frame->GetBounds().left, 300 + 650);
  EXPECT_EQ(frame->GetBounds().top, 300 + 750);
}

TEST(SceneParts, PartsAreSharedByReferenceAndNameTheirGroups) {
  auto* part = new TXGraphPlotAreaItem(nullptr);
  {
    // The inner scope ends the group before the last count is read. With an empty name the group
    // takes the part's key text.
    TXGraphicGroup group(TXString(), nullptr, part);
    EXPECT_EQ(group.GetName().str(), "Plot Area");
    EXPECT_EQ(part->GetReferenceCount(), 2);
  }
  EXPECT_EQ(part->GetReferenceCount(), 1);
  // Gives back the creator's reference, the last one, so part must not be used after this.
  TXGraphSelItem::Release(part);
}

}  // namespace
