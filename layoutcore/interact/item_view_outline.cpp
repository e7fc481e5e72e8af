// The outline margin of the free-form layouts (the report body, page
// captions, free-form blocks): brackets and buttons over the outline trees,
// and the button protocol that folds one section instance.
#include <functional>

#include "calcweave/computed_block.h"
#include "layoutcore/charts/report_page_map.h"
#include "layoutcore/interact/item_view.h"
#include "layoutcore/interact/outline_node.h"
#include "layoutcore/interact/report_controller.h"
#include "layoutcore/model/block_fmt.h"
#include "layoutcore/model/report_page.h"
#include "layoutcore/model/section_fmt.h"
#include "layoutcore/render/outline_bar.h"
#include "layoutcore/render/span_list.h"
#include "widgetkit/draw/gui_view.h"

namespace {

// A view without a root owner counts as not being in the structure display, so its buttons still
// draw and react.
bool InStructure(const TXElementView* view) {
  const TXReportController* owner = view->GetRootOwner();
  return owner && owner->GetDisplayMode() == 2;
}

}  // namespace

// Looks up the page where the node's leading band crosses the leading band of the column tree's
// root. The result is null when the helper, the node, its leading band or the column tree is
// absent, so callers test it before use.
TXReportPage* TXItemView::GetNodeZone(const TXOutlineNode* node) const {
  TXReportPageMap* helper = GetOutlineHelper();
  TXOutlineNode* columns = GetColumnOutline();
  if (!helper || !node || !node->GetLeadingPart() || !columns) return nullptr;
  return helper->FindPage(node->GetLeadingPart(), columns->GetLeadingPart());
}

// Answers for one instance first: the cells are placed at the zone's axis position, and the
// section decides from them and the position's first entry.
bool TXItemView::IsNodeFolded(const TXOutlineNode* node) const {
  TXSectionFmt* section = node ? node->GetOwnerSection() : nullptr;
  if (!section) return false;
  TXReportPage* zone = GetNodeZone(node);
  TXComputedBlock cells;
  if (zone && zone->GetAxisPosition() && InitComputedBlock(cells).Succeeded()) {
    TXSectionFmt::PlaceAtInstance(cells, *zone->GetAxisPosition());
    return section->IsCollapsed(cells, zone->GetAxisPosition()->Get(0));
  }
  // Without a zone, an axis position or a computed block, the section's own collapsed flag
  // answers, the same for every instance.
  return (section->GetFlags() & TXSectionFmt::kCollapsedBit) != 0;
}

// Axis 0 selects the row tree here, although TXOutlineNode::Init takes 1 for rows.
TXSuccess TXItemView::DrawOutlineBar(CGUIView* surface, const RECT& rect, int axis, int zoom) {
  TXOutlineNode* tree = axis == 0 ? GetRowOutline() : GetColumnOutline();
  if (!surface || !tree) return TXSuccess::Failure();
  const bool structure = InStructure(this);
  // The walk needs a named std::function because it calls itself for the children, one level
  // deeper each time.
  std::function<void(TXOutlineNode*, int)> walk = [&](TXOutlineNode* node, int level) {
    int state = kTXButtonNone;
    // The root of the column tree gets a span but no button, while the root of the row tree can
    // have one.
    if (!structure && !(level == 0 && axis == 1) && TXSectionHasBreak(node->GetOwnerSection()))
      state = IsNodeFolded(node) ? kTXButtonFolded : kTXButtonUnfolded;
    // Offsets count from the start of the tree, so no parent offset is added: offset 300 with
    // total 500 spans 300 to 800 at any level.
    DrawOutlineSpan(surface, rect, axis, zoom, level, node->GetOffset(), node->GetOffset() + node->GetTotalSize(),
                    state);
    TXSpanList* children = node->GetChildren();
    for (int i = 0; children && i < children->GetCount(); ++i)
      if (TXOutlineNode* child = children->GetAt(i)) walk(child, level + 1);
  };
  walk(tree, 0);
  return TXSuccess::Success();
}

namespace {

// The row node of `level` whose button a margin point can press: none in
// the structure display or for a section without break variables.
TXOutlineNode* PressableNode(const TXItemView* view, int zoom, POINT p, int level) {
  if (InStructure(view)) return nullptr;
  // Node offsets are unzoomed, so the point's y is unzoomed before the search.
  TXOutlineNode* node = FindOutlineNode(view->GetRowOutline(), TXOutlineUnzoom(p.y, zoom), level);
  return node && TXSectionHasBreak(node->GetOwnerSection()) ? node : nullptr;
}

}  // namespace

// Only draws the pressed look and answers 1 to take the press; the section changes in
// OutlineBarRelease.
int TXItemView::OutlineBarPress(int axis, int zoom, CGUIView* surface, POINT point, int level) {
  TXOutlineNode* node = PressableNode(this, zoom, point, level);
  if (!node || !surface) return 0;
  DrawOutlineButton(surface, 0, level, TXOutlineZoom(node->GetOffset(), zoom), kTXButtonPressed, true);
  (void)axis;  // presses work on the row tree whatever the pane's axis
  return 1;
}

int TXItemView::OutlineBarDrag(int, int zoom, CGUIView* surface, POINT start, POINT previous, POINT current,
                               int level) {
  // The pressed node is found again from the start point, since nothing is stored between press,
  // drag and release.
  TXOutlineNode* pressed = PressableNode(this, zoom, start, level);
  if (!pressed || !surface) return 0;
  const int cell = TXOutlineButtonCell(surface, 0, start);
  // The point must hit the same node and the same button cell, as a node extends well beyond its
  // button.
  auto on = [&](POINT p) { return PressableNode(this, zoom, p, level) == pressed && TXOutlineButtonCell(surface, 0, p) == cell; };
  const bool was = on(previous), now = on(current);
  // Redraws only when the pointer crosses the button's edge; moves that stay inside or outside
  // draw nothing.
  if (was != now) {
    const int normal = IsNodeFolded(pressed) ? kTXButtonFolded : kTXButtonUnfolded;
    DrawOutlineButton(surface, 0, level, TXOutlineZoom(pressed->GetOffset(), zoom), now ? kTXButtonPressed : normal,
                      true);
  }
  return 1;
}

int TXItemView::OutlineBarRelease(int, int zoom, CGUIView* surface, POINT start, POINT end, int level) {
  TXOutlineNode* pressed = PressableNode(this, zoom, start, level);
  if (!pressed || !surface) return 0;
  // Releasing elsewhere cancels: the zone stays null and the code falls through to the redraw at
  // the end.
  const bool same = PressableNode(this, zoom, end, level) == pressed &&
                    TXOutlineButtonCell(surface, 0, end) == TXOutlineButtonCell(surface, 0, start);
  TXReportPage* zone = same ? GetNodeZone(pressed) : nullptr;
  TXComputedBlock cells;
  if (zone && zone->GetAxisPosition() && InitComputedBlock(cells).Succeeded()) {
    // The cells must stand at the instance before SetKeyState, which gets the same cells and first
    // entry that IsNodeFolded later reads with.
    TXSectionFmt::PlaceAtInstance(cells, *zone->GetAxisPosition());
    pressed->GetOwnerSection()->SetKeyState(cells, zone->GetAxisPosition()->Get(0));
    // Announces a geometry-level change, because folding alters sizes; this path returns without
    // drawing the button.
    TXBlockFmt::PropagateChangeLevel(dynamic_cast<TXBlockFmt*>(GetModelObject()), TXBlockFmt::kLevelGeometry);
    return 1;
  }
  // No state was changed, so the pressed look is replaced by the node's current one.
  DrawOutlineButton(surface, 0, level, TXOutlineZoom(pressed->GetOffset(), zoom),
                    IsNodeFolded(pressed) ? kTXButtonFolded : kTXButtonUnfolded, true);
  return 1;
}
